// The goal editor "Edit goal".
#pragma once

#include "editor.h"

class Pregunta : public Editor {
    Q_OBJECT
public:
    // funcionesAceptadas: the predicates of the accepted program, against which goals are
    // checked; programa: the main window's program, shown for reference; original: the goal
    // text that every visit starts from.
    Pregunta(QWidget* principal, Compilador& compilador, Dialogos& dialogos, TablaFunciones& funcionesAceptadas,
             const QTextEdit& programa, const QTextEdit& original);

    QLabel* etiPrograma;
    CajaTexto* textPrograma;   // the main window's program, for reference
    QLabel* etiPregunta;
    CajaTexto* textPregunta;   // the goal source; Tab types nothing

protected:
    void cargarTextos() override;
    void compilarTexto() override;

private:
    void crearCajas();
    void disponer();

    TablaFunciones& funcionesAceptadas;
    const QTextEdit& programa;
    const QTextEdit& original;
};
