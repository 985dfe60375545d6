// The goal editor: its boxes, its layout and the compilation of a goal.
#include "pregunta.h"

#include <utility>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds the goal window on top of Editor, which has already made the buttons, the logo and the
// message box when this body runs. Boxes come first, since the layout places them and conectar
// needs textPregunta. Form_Load later calls cargarTextos, and the Compile button reaches
// compilarTexto. The table and the two source boxes are held by reference, so they must outlive
// the editor.
Pregunta::Pregunta(QWidget* principal, Compilador& compilador, Dialogos& dialogos,
                   TablaFunciones& funcionesAceptadas_, const QTextEdit& programa_, const QTextEdit& original_)
    : Editor(principal, compilador, dialogos, QStringLiteral("pregunta"),
             {QStringLiteral("Edit goal"), QStringLiteral("Open goal"), QStringLiteral("Save goal"),
              QStringLiteral("Compile goal"), QStringLiteral("Delete goal"),
              QStringLiteral("Do you want to delete the goal?"),
              QStringLiteral("ZEB! Goal Files (*.qzb)|*.qzb"),
              QStringLiteral("ZEB! Goal Files (*.qzb)|*.qzb|All Files (*.*)|*.*"),
              QStringLiteral("The goal has been loaded successfully"),
              QStringLiteral("The goal has been saved successfully"),
              QStringLiteral("The goal hasn't been compiled successfully")}),
      funcionesAceptadas(funcionesAceptadas_), programa(programa_), original(original_) {
    crearCajas();
    disponer();
    conectar(textPregunta);
}

void Pregunta::crearCajas() {
    etiPrograma = nuevaEtiqueta(QStringLiteral("etiPrograma"), QStringLiteral("The program:"), this);
    textPrograma = new CajaTexto(QStringLiteral("textPrograma"), this);
    textPrograma->soloLectura();
    etiPregunta = nuevaEtiqueta(QStringLiteral("etiPregunta"), QStringLiteral("The goal"), this);
    textPregunta = new CajaTexto(QStringLiteral("textPregunta"), this);
    textPregunta->filtrarTeclado(false);
    // Heights follow the font: at a line spacing of 15 pixels the goal box gets at least 72 and
    // the message box 87.
    const int linea = textPregunta->fontMetrics().lineSpacing();
    textPregunta->setMinimumHeight(linea * 4 + 12);
    textoError->setMinimumHeight(linea * 5 + 12);
}

// The program, the goal and the messages on the left, one over the other; the logo, Open and
// Save, Compile and Delete beside them; Next at the bottom centre.
void Pregunta::disponer() {
    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(12, 10, 12, 12);
    rejilla->setHorizontalSpacing(12);
    rejilla->addWidget(etiPrograma, 0, 0);
    rejilla->addWidget(textPrograma, 1, 0);
    rejilla->addWidget(etiPregunta, 2, 0);
    rejilla->addWidget(textPregunta, 3, 0);
    rejilla->addWidget(etiCompilacion, 4, 0);
    rejilla->addWidget(textoError, 5, 0);
    auto* arriba = new QVBoxLayout;
    arriba->setSpacing(8);
    arriba->addWidget(logo);
    arriba->addStretch();
    rejilla->addLayout(arriba, 1, 1);
    auto* medio = new QVBoxLayout;
    medio->setSpacing(8);
    medio->addWidget(abrir);
    medio->addWidget(guardar);
    medio->addStretch();
    rejilla->addLayout(medio, 3, 1);
    auto* abajo = new QVBoxLayout;
    abajo->setSpacing(8);
    abajo->addWidget(compilar);
    abajo->addWidget(borrar);
    abajo->addStretch();
    rejilla->addLayout(abajo, 5, 1);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(salir);
    pie->addStretch();
    // Spans both columns, so the stretches on either side centre the button across the window and
    // not just under the boxes.
    rejilla->addLayout(pie, 6, 0, 1, 2);
    // Spare height is shared about 3:1:1 among program, goal and messages; the other rows have no
    // stretch.
    rejilla->setRowStretch(1, 3);
    rejilla->setRowStretch(3, 1);
    rejilla->setRowStretch(5, 1);
    rejilla->setColumnStretch(0, 1);
    rejilla->setRowMinimumHeight(6, 44);
    ordenDeTabulacion({textPrograma, textPregunta, abrir, guardar, textoError, compilar, borrar, salir});
    resize(720, 640);
}

// Works on copies, so edits reach the main window only through entregado. Filling textPregunta
// fires textChanged and clears compilado, which Form_Load sets again afterwards.
void Pregunta::cargarTextos() {
    copiarContenido(*textPrograma, programa);
    copiarContenido(*textPregunta, original);
}

// Goals are checked against the program handed over, which the translator's last compilation
// need not be: the main window lends its table to the translator for the compilation.
void Pregunta::compilarTexto() {
    // Swaps the tables on construction and back on destruction, so they return to their owners
    // even when compilarPregunta throws and compilar_Click catches it. If the translator holds
    // table B and the main window A, the goal is checked against A, and afterwards each has its
    // own again.
    struct Prestamo {
        TablaFunciones& traductor;
        TablaFunciones& aceptadas;
        Prestamo(TablaFunciones& t, TablaFunciones& a) : traductor(t), aceptadas(a) {
            std::swap(traductor, aceptadas);
        }
        ~Prestamo() { std::swap(traductor, aceptadas); }
    } prestamo(compilador.funcionesPrograma, funcionesAceptadas);
    // compilar_Click changes compilado only on an exception, so after a normal return the flag
    // stays as this call left it.
    compilador.compilarPregunta(textPregunta->textoPlano(), compilado);
}
