// The program editor: its boxes, its layout and the compilation of a program.
#include "programa.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds the program editor on top of Editor, which takes the window's wording and supplies the
// shared buttons, messages box and compiled flag. The constructor creates the boxes before the
// layout and the connections, since both use those pointers. The source text is kept by reference,
// so it must outlive the editor.
Programa::Programa(QWidget* principal, Compilador& compilador, Dialogos& dialogos, const QTextEdit& original_)
    : Editor(principal, compilador, dialogos, QStringLiteral("programa"),
             {QStringLiteral("Edit program"), QStringLiteral("Open program"), QStringLiteral("Save program"),
              QStringLiteral("Compile program"), QStringLiteral("Delete program"),
              QStringLiteral("Do you want to delete the program?"),
              QStringLiteral("ZEB! Program Files (*.pzb)|*.pzb"),
              QStringLiteral("ZEB! Program Files (*.pzb)|*.pzb|All Files (*.*)|*.*"),
              QStringLiteral("The program has been loaded successfully"),
              QStringLiteral("The program has been saved successfully"),
              QStringLiteral("The program hasn't been compiled successfully")}),
      original(original_) {
    crearCajas();
    disponer();
    conectar(textPrograma);
}

void Programa::crearCajas() {
    etiPrograma = nuevaEtiqueta(QStringLiteral("etiPrograma"), QStringLiteral("The program:"), this);
    textPrograma = new CajaTexto(QStringLiteral("textPrograma"), this);
    // Filters typing only: pasted text enters whole, so the box can still hold characters such as
    // a semicolon.
    textPrograma->filtrarTeclado(true);
    // Room for six lines plus 12 pixels: a line spacing of 15 gives 102.
    textoError->setMinimumHeight(textoError->fontMetrics().lineSpacing() * 6 + 12);
}

// The program over the messages on the left; Open, Save and the logo beside the program, Compile
// and Delete beside the messages; Next at the bottom centre.
void Programa::disponer() {
    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(12, 10, 12, 12);
    rejilla->setHorizontalSpacing(12);
    rejilla->addWidget(etiPrograma, 0, 0);
    rejilla->addWidget(textPrograma, 1, 0);
    rejilla->addWidget(etiCompilacion, 2, 0);
    rejilla->addWidget(textoError, 3, 0);
    auto* arriba = new QVBoxLayout;
    arriba->setSpacing(8);
    arriba->addWidget(abrir);
    arriba->addWidget(guardar);
    arriba->addSpacing(8);
    arriba->addWidget(logo);
    arriba->addStretch();
    rejilla->addLayout(arriba, 1, 1);
    auto* abajo = new QVBoxLayout;
    abajo->setSpacing(8);
    abajo->addWidget(compilar);
    abajo->addWidget(borrar);
    abajo->addStretch();
    rejilla->addLayout(abajo, 3, 1);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(salir);
    pie->addStretch();
    // Spans both columns, so the button is centred in the window and not just under the boxes.
    rejilla->addLayout(pie, 4, 0, 1, 2);
    // Height is shared three to one between the program and the messages.
    rejilla->setRowStretch(1, 3);
    rejilla->setRowStretch(3, 1);
    rejilla->setColumnStretch(0, 1);
    rejilla->setRowMinimumHeight(4, 44);
    // Without this, Tab would follow the order of creation.
    ordenDeTabulacion({textPrograma, abrir, guardar, textoError, compilar, borrar, salir});
    resize(720, 600);
}

// Copies formatting too, so bold or italic text survives between visits.
void Programa::cargarTextos() { copiarContenido(*textPrograma, original); }

// The verdict lands in compilado, which decides whether leaving hands the program over or asks
// first.
void Programa::compilarTexto() { compilador.compilarPrograma(textPrograma->textoPlano(), compilado); }
