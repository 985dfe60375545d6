// What the program editor and the goal editor share: the flag compilado and its change rule, the
// Open, Save, Delete, Compile and Next commands, the closing rule and the layout's bottom row.
#pragma once

#include <QString>
#include <QWidget>

#include "cajas.h"
#include "logo.h"

class Principal;

// The texts in which the two editors differ.
struct TextosEditor {
    QString tituloVentana;   // "Edit program"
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
    // Opening rule: shows the window, takes the main window out of use, loads the texts from it
    // and sets compilado last, since loading is a change.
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

protected:
    Editor(Principal& principal, const QString& nombre, TextosEditor textos);
    // Called by the editor's constructor once it has made its editable box.
    void conectar(CajaTexto* editable);

    virtual void cargarDePrincipal() = 0;  // steps of the opening rule that read the main window
    virtual void compilarTexto() = 0;      // calls the translator with editable's plain text
    virtual void entregar() = 0;           // hand-over to the main window, in its order

    void closeEvent(QCloseEvent* evento) override;

    Principal& principal;
    // A compilation ran in this visit. With compilado it means the translator's results are those
    // of the text in the editor; without, compilado only says the text is the one the main window
    // gave, whose results the main window holds.
    bool traducido = false;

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
    bool cerrado = false;
};
