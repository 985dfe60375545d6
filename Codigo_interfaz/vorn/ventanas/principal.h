// The main window "Main": the accepted program and goal, the doors to the two editors, the rules
// of their hand-overs, and the hand-off to vornEXE.
#pragma once

#include <QString>
#include <QWidget>

#include "arranque.h"
#include "cajas.h"
#include "compilador.h"
#include "dialogos.h"
#include "lanzador.h"
#include "logo.h"
#include "texto.h"

class Editor;
class Programa;
class Pregunta;

class Principal : public QWidget {
    Q_OBJECT
public:
    // carpetaAplicacion holds vornEXE, which starts there.
    Principal(Compilador& compilador, Dialogos& dialogos, Lanzador& lanzador, QString carpetaAplicacion,
              QWidget* padre = nullptr);

    QLabel* etiPrograma;
    CajaTexto* textPrograma;     // echo listing of the accepted program
    QLabel* etiPregunta;
    CajaTexto* textPregunta;     // echo listing of the accepted goal
    QPushButton* editarPrograma;
    QPushButton* editarPregunta;
    QPushButton* ejecutar;
    QPushButton* salir;
    Logo* logo;

    // The hand-overs of the editors, each with its rules; both put the window back in use.
    // traducido: the translator's last results are those of the text handed over; otherwise the
    // text is the one this window gave, and what was accepted with it is accepted again.
    // Accepting a program always withdraws the goal and disables "Execute"; accepting a goal
    // enables it.
    void aceptarPrograma(const QTextEdit& texto, bool traducido);
    void aceptarPregunta(const QString& texto, bool traducido);

    // The texts of the boxes exactly, with the translator's own line ends: a box shows its text
    // with a line per line, and these go into the hand-off files.
    const Texto& textoPrograma() const { return listadoPrograma; }
    const Texto& textoPregunta() const { return listadoPregunta; }
    const Texto& textoProgramaGuardar() const { return traduccionPrograma; }

    // Out of use, the window takes no commands: its controls are disabled while an editor is open.
    bool enUso() const;

    // vorn FILE...: the program opens in the program editor at once; the goal is loaded into the
    // goal editor the first time that opens.
    void abrirArchivos(const ArchivosInicio& archivos);

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void crearCajas();
    void crearBotones();
    void disponer();
    void Form_Load();
    void editarPrograma_Click();
    void editarPregunta_Click();
    void ejecutar_Click();
    void salir_Click();
    Programa* abrirPrograma();
    Pregunta* abrirPregunta();
    void fueraDeUsoMientras(Editor* editor);
    void ponerEnUso(bool enUso);
    bool escribirArchivo(const QString& carpeta, const QString& nombre, const Texto& texto);

    Compilador& compilador;
    Dialogos& dialogos;
    Lanzador& lanzador;
    const QString carpetaAplicacion;

    QWidget* marco;  // every control of the window
    CajaTexto* programaOriginal;  // hidden: the program editor's text, formatted
    CajaTexto* preguntaOriginal;  // hidden: the goal editor's text, plain
    CajaTexto* programaGuardar;   // hidden: translation of the accepted program

    Texto listadoPrograma, listadoPregunta, traduccionPrograma;
    QString preguntaPendiente;  // goal file named at the start, until the goal editor opens
    // What was handed over besides the boxes: the accepted program's predicates, against which
    // goals are checked, and the accepted goal's echo listing and query, which Execute sends.
    // The goal's stay when a program hand-over empties the goal box, since leaving the goal
    // editor unchanged accepts that goal again.
    TablaFunciones funcionesAceptadas;
    Texto ecoAceptado, consultaAceptada;
};
