// What the program editor and the goal editor share: the flag compilado and its change rule, the
// Open, Save, Delete, Compile and Next commands, the closing rule and the layout's bottom row.
// An editor knows nothing of the main window: it is given the translator, the dialogs and the
// texts to start from, and says when it opens and how it closes, which the main window acts on.
#pragma once

#include <QString>
#include <QWidget>

#include "cajas.h"
#include "compilador.h"
#include "dialogos.h"
#include "logo.h"

// The texts in which the two editors differ.
struct TextosEditor {
    QString tituloVentana;   // "Edit program"
    QString abrir, guardar, compilar, borrar;  // the captions of the buttons: "Open program" ...
    QString preguntaBorrar;  // "Do you want to delete the program?"
    QString filtroAbrir;
    QString filtroGuardar;
    QString cargado;         // "The program has been loaded successfully"
    QString guardado;
    QString noCompilado;     // first line of the closing question
};

class Editor : public QWidget {
    Q_OBJECT
public:
    // Opening rule: shows the window, says it is open, loads the texts and sets compilado last,
    // since loading is a change.
    void Form_Load();
    // Loads a file as "Open" does once it is chosen, and shows a stop box when it can't be read.
    void abrirArchivo(const QString& ruta);

    bool compilado = false;

    QLabel* etiCompilacion;
    CajaTexto* textoError;
    QPushButton* abrir;
    QPushButton* guardar;
    QPushButton* compilar;
    QPushButton* borrar;
    QPushButton* salir;
    Logo* logo;

signals:
    void abierto();  // the main window goes out of use
    // Closing with compilado: the text is handed over. traducido says that the translator's last
    // results are those of the text; otherwise the text is the one the main window gave.
    void entregado(bool traducido);
    void abandonado();  // closing without compilado, after Yes: nothing is handed over

protected:
    // principal is the parent window; the editor is a window of its own over it.
    Editor(QWidget* principal, Compilador& compilador, Dialogos& dialogos, const QString& nombre,
           TextosEditor textos);
    // Called by the editor's constructor once it has made its editable box.
    void conectar(CajaTexto* editable);

    virtual void cargarTextos() = 0;   // steps of the opening rule that load the texts
    virtual void compilarTexto() = 0;  // calls the translator with editable's plain text

    void closeEvent(QCloseEvent* evento) override;

    Compilador& compilador;
    Dialogos& dialogos;

private:
    void abrir_Click();
    void guardar_Click();
    void borrar_Click();
    void compilar_Click();
    void salir_Click();
    void editable_Change();
    bool Form_QueryUnload();  // closing rule; false cancels the closing
    QString cargarArchivo(const QString& ruta);  // empty when loaded; otherwise why not

    const TextosEditor textos;
    CajaTexto* editable = nullptr;
    // A compilation ran in this visit. With compilado it means the translator's results are those
    // of the text in the editor; without, compilado only says the text is the one the main window
    // gave, whose results the main window holds.
    bool traducido = false;
    bool cerrado = false;
};
