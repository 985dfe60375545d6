// The main window "Main": the accepted program and goal, the doors to the two editors, and the
// hand-off to vornEXE.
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

class Principal : public QWidget {
    Q_OBJECT
public:
    // carpetaAplicacion holds vornEXE, which starts there.
    Principal(Compilador& compilador, Dialogos& dialogos, Lanzador& lanzador, QString carpetaAplicacion,
              QWidget* padre = nullptr);

    Compilador& compilador;
    Dialogos& dialogos;

    QLabel* etiPrograma;
    CajaTexto* textPrograma;     // echo listing of the accepted program
    QLabel* etiPregunta;
    CajaTexto* textPregunta;     // echo listing of the accepted goal
    QPushButton* editarPrograma;
    QPushButton* editarPregunta;
    QPushButton* ejecutar;
    QPushButton* salir;
    Logo* logo;
    CajaTexto* programaOriginal;  // hidden: the program editor's text, formatted
    CajaTexto* preguntaOriginal;  // hidden: the goal editor's text, plain
    CajaTexto* programaGuardar;   // hidden: translation of the accepted program

    // What the editors call. A box shows its text with a line per line; the exact text, with the
    // translator's own line ends, is kept beside it for the hand-off files.
    void ponerTextoPrograma(const Texto& texto);
    void ponerTextoPregunta(const Texto& texto);
    void ponerProgramaGuardar(const Texto& texto);
    const Texto& textoPrograma() const { return listadoPrograma; }
    const Texto& textoPregunta() const { return listadoPregunta; }
    const Texto& textoProgramaGuardar() const { return traduccionPrograma; }

    // What was handed over besides the boxes: the accepted program's predicates, against which
    // goals are checked, and the accepted goal's echo listing and query, which Execute sends.
    // The goal's stay when a program hand-over empties the goal box, since leaving the goal
    // editor unchanged accepts that goal again.
    void ponerFuncionesPrograma(const TablaFunciones& funciones) { funcionesAceptadas = funciones; }
    TablaFunciones& funcionesPrograma() { return funcionesAceptadas; }
    void aceptarPregunta(const Texto& eco, const Texto& consulta);  // shows the echo in textPregunta
    const Texto& ecoPregunta() const { return ecoAceptado; }
    const Texto& consultaPregunta() const { return consultaAceptada; }

    // Out of use, the window takes no commands: its controls are disabled while an editor is open.
    void ponerEnUso(bool enUso);
    bool enUso() const;

    // vorn FILE...: the program opens in the program editor at once; the goal is loaded into the
    // goal editor the first time that opens.
    void abrirArchivos(const ArchivosInicio& archivos);

    const QString carpetaAplicacion;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void Form_Load();
    void editarPrograma_Click();
    void editarPregunta_Click();
    void ejecutar_Click();
    void salir_Click();
    bool escribirArchivo(const QString& carpeta, const QString& nombre, const Texto& texto);

    Lanzador& lanzador;
    QWidget* marco;  // every control of the window
    Texto listadoPrograma, listadoPregunta, traduccionPrograma;
    QString preguntaPendiente;  // goal file named at the start, until the goal editor opens
    TablaFunciones funcionesAceptadas;
    Texto ecoAceptado, consultaAceptada;
};
