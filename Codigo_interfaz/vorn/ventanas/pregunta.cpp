// The goal editor: layout, opening and hand-over of a goal.
#include "pregunta.h"

#include <utility>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "principal.h"

Pregunta::Pregunta(Principal& principal_)
    : Editor(principal_, QStringLiteral("pregunta"),
             {QStringLiteral("Edit goal"), QStringLiteral("Do you want to delete the goal?"),
              QStringLiteral("ZEB! Goal Files (*.qzb)|*.qzb"),
              QStringLiteral("ZEB! Goal Files (*.qzb)|*.qzb|All Files (*.*)|*.*"),
              QStringLiteral("The goal has been loaded successfully"),
              QStringLiteral("The goal has been saved successfully"),
              QStringLiteral("The goal hasn't been compiled successfully")}) {
    etiPrograma = nuevaEtiqueta(QStringLiteral("etiPrograma"), QStringLiteral("The program:"), this);
    textPrograma = new CajaTexto(QStringLiteral("textPrograma"), this);
    textPrograma->setReadOnly(true);
    etiPregunta = nuevaEtiqueta(QStringLiteral("etiPregunta"), QStringLiteral("The goal"), this);
    textPregunta = new CajaTexto(QStringLiteral("textPregunta"), this);
    textPregunta->filtrarTeclado(false);
    abrir->setText(QStringLiteral("Open goal"));
    guardar->setText(QStringLiteral("Save goal"));
    compilar->setText(QStringLiteral("Compile goal"));
    borrar->setText(QStringLiteral("Delete goal"));
    const int linea = textPregunta->fontMetrics().lineSpacing();
    textPregunta->setMinimumHeight(linea * 4 + 12);
    textoError->setMinimumHeight(linea * 5 + 12);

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
    rejilla->addLayout(pie, 6, 0, 1, 2);
    rejilla->setRowStretch(1, 3);
    rejilla->setRowStretch(3, 1);
    rejilla->setRowStretch(5, 1);
    rejilla->setColumnStretch(0, 1);
    rejilla->setRowMinimumHeight(6, 44);
    resize(720, 640);

    conectar(textPregunta);
}

void Pregunta::cargarDePrincipal() {
    copiarContenido(*textPrograma, *principal.textPrograma);
    copiarContenido(*textPregunta, *principal.preguntaOriginal);
}

// Goals are checked against the program handed over, which the translator's last compilation
// need not be: the main window lends its table to the translator for the compilation.
void Pregunta::compilarTexto() {
    struct Prestamo {
        TablaFunciones& traductor;
        TablaFunciones& aceptadas;
        Prestamo(TablaFunciones& t, TablaFunciones& a) : traductor(t), aceptadas(a) {
            std::swap(traductor, aceptadas);
        }
        ~Prestamo() { std::swap(traductor, aceptadas); }
    } prestamo(principal.compilador.funcionesPrograma, principal.funcionesPrograma());
    principal.compilador.compilarPregunta(textPregunta->textoPlano(), compilado);
}

// The goal travels without its formatting, its query with it. A text left as it came accepts the
// goal the main window accepted before, as with a program.
void Pregunta::entregar() {
    Principal& p = principal;
    if (traducido)
        p.aceptarPregunta(p.compilador.preguntaEco, p.compilador.preguntaCompilada);
    else
        p.aceptarPregunta(p.ecoPregunta(), p.consultaPregunta());
    p.preguntaOriginal->setPlainText(textPregunta->toPlainText());
    p.ponerEnUso(true);
    p.ejecutar->setEnabled(true);
}
