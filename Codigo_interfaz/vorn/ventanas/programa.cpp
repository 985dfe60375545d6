// The program editor: layout, opening and hand-over of a program.
#include "programa.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "principal.h"

Programa::Programa(Principal& principal_)
    : Editor(principal_, QStringLiteral("programa"),
             {QStringLiteral("Edit program"), QStringLiteral("Do you want to delete the program?"),
              QStringLiteral("ZEB! Program Files (*.pzb)|*.pzb"),
              QStringLiteral("ZEB! Program Files (*.pzb)|*.pzb|All Files (*.*)|*.*"),
              QStringLiteral("The program has been loaded successfully"),
              QStringLiteral("The program has been saved successfully"),
              QStringLiteral("The program hasn't been compiled successfully")}) {
    etiPrograma = nuevaEtiqueta(QStringLiteral("etiPrograma"), QStringLiteral("The program:"), this);
    textPrograma = new CajaTexto(QStringLiteral("textPrograma"), this);
    textPrograma->filtrarTeclado(true);
    abrir->setText(QStringLiteral("Open program"));
    guardar->setText(QStringLiteral("Save program"));
    compilar->setText(QStringLiteral("Compile program"));
    borrar->setText(QStringLiteral("Delete program"));
    textoError->setMinimumHeight(textoError->fontMetrics().lineSpacing() * 6 + 12);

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
    rejilla->addLayout(pie, 4, 0, 1, 2);
    rejilla->setRowStretch(1, 3);
    rejilla->setRowStretch(3, 1);
    rejilla->setColumnStretch(0, 1);
    rejilla->setRowMinimumHeight(4, 44);
    resize(720, 600);

    conectar(textPrograma);
}

void Programa::cargarDePrincipal() { copiarContenido(*textPrograma, *principal.programaOriginal); }

void Programa::compilarTexto() { principal.compilador.compilarPrograma(textPrograma->textoPlano(), compilado); }

// Handing a program over always withdraws the goal. A text left as it came hands over again the
// program the main window holds: the translator's last results may be those of a text that was
// compiled and then not handed over.
void Programa::entregar() {
    Principal& p = principal;
    if (traducido)
        p.ponerTextoPrograma(p.compilador.programaEco);
    copiarContenido(*p.programaOriginal, *textPrograma);
    if (traducido) {
        p.ponerProgramaGuardar(p.compilador.programaCompilado);
        p.ponerFuncionesPrograma(p.compilador.funcionesPrograma);
    }
    p.ponerEnUso(true);
    if (!p.textoPrograma().empty())
        p.editarPregunta->setEnabled(true);
    p.ejecutar->setEnabled(false);
    p.ponerTextoPregunta(Texto());
}
