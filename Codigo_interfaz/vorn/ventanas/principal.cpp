// The main window: layout, button states and the Execute hand-off.
#include "principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

#include "archivos.h"
#include "pregunta.h"
#include "programa.h"

Principal::Principal(Compilador& compilador_, Dialogos& dialogos_, Lanzador& lanzador_,
                     QString carpetaAplicacion_, QWidget* padre)
    : QWidget(padre), compilador(compilador_), dialogos(dialogos_),
      carpetaAplicacion(std::move(carpetaAplicacion_)), lanzador(lanzador_) {
    setObjectName(QStringLiteral("principal"));
    setWindowTitle(QStringLiteral("Main"));
    marco = new QWidget(this);
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    exterior->addWidget(marco);

    etiPrograma = nuevaEtiqueta(QStringLiteral("etiPrograma"), QStringLiteral("The program:"), marco);
    textPrograma = new CajaTexto(QStringLiteral("textPrograma"), marco);
    textPrograma->setReadOnly(true);
    etiPregunta = nuevaEtiqueta(QStringLiteral("etiPregunta"), QStringLiteral("The goal:"), marco);
    textPregunta = new CajaTexto(QStringLiteral("textPregunta"), marco);
    textPregunta->setReadOnly(true);
    textPregunta->setFixedHeight(textPregunta->fontMetrics().lineSpacing() * 5 + 12);
    editarPrograma = nuevoBoton(QStringLiteral("editarPrograma"), QStringLiteral("Edit program"), marco);
    editarPregunta = nuevoBoton(QStringLiteral("editarPregunta"), QStringLiteral("Edit goal"), marco);
    ejecutar = nuevoBoton(QStringLiteral("ejecutar"), QStringLiteral("Execute"), marco);
    salir = nuevoBoton(QStringLiteral("salir"), QStringLiteral("Exit"), marco);
    logo = new Logo(marco);
    programaOriginal = new CajaTexto(QStringLiteral("programaOriginal"), marco);
    preguntaOriginal = new CajaTexto(QStringLiteral("preguntaOriginal"), marco);
    programaGuardar = new CajaTexto(QStringLiteral("programaGuardar"), marco);
    for (CajaTexto* oculta : {programaOriginal, preguntaOriginal, programaGuardar})
        oculta->hide();

    auto* rejilla = new QGridLayout(marco);
    rejilla->setContentsMargins(12, 10, 12, 12);
    rejilla->setHorizontalSpacing(12);
    rejilla->addWidget(etiPrograma, 0, 0);
    rejilla->addWidget(textPrograma, 1, 0);
    rejilla->addWidget(etiPregunta, 2, 0);
    rejilla->addWidget(textPregunta, 3, 0);
    auto* columnaPrograma = new QVBoxLayout;
    columnaPrograma->setSpacing(8);
    columnaPrograma->addWidget(editarPrograma);
    columnaPrograma->addSpacing(8);
    columnaPrograma->addWidget(logo);
    columnaPrograma->addStretch();
    rejilla->addLayout(columnaPrograma, 1, 1);
    auto* columnaPregunta = new QVBoxLayout;
    columnaPregunta->setSpacing(8);
    columnaPregunta->addWidget(editarPregunta);
    columnaPregunta->addWidget(ejecutar);
    columnaPregunta->addStretch();
    rejilla->addLayout(columnaPregunta, 3, 1);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(salir);
    pie->addStretch();
    rejilla->addLayout(pie, 4, 0, 1, 2);
    rejilla->setRowStretch(1, 1);
    rejilla->setColumnStretch(0, 1);
    rejilla->setRowMinimumHeight(4, 44);
    resize(720, 520);

    connect(editarPrograma, &QPushButton::clicked, this, &Principal::editarPrograma_Click);
    connect(editarPregunta, &QPushButton::clicked, this, &Principal::editarPregunta_Click);
    connect(ejecutar, &QPushButton::clicked, this, &Principal::ejecutar_Click);
    connect(salir, &QPushButton::clicked, this, &Principal::salir_Click);
    Form_Load();
}

void Principal::Form_Load() {
    editarPregunta->setEnabled(false);
    ejecutar->setEnabled(false);
}

void Principal::ponerTextoPrograma(const Texto& texto) {
    listadoPrograma = texto;
    textPrograma->mostrar(texto);
}

void Principal::ponerTextoPregunta(const Texto& texto) {
    listadoPregunta = texto;
    textPregunta->mostrar(texto);
}

void Principal::ponerProgramaGuardar(const Texto& texto) {
    traduccionPrograma = texto;
    programaGuardar->mostrar(texto);
}

void Principal::aceptarPregunta(const Texto& eco, const Texto& consulta) {
    ecoAceptado = eco;
    consultaAceptada = consulta;
    ponerTextoPregunta(eco);
}

void Principal::ponerEnUso(bool enUso) { marco->setEnabled(enUso); }

bool Principal::enUso() const { return marco->isEnabled(); }

void Principal::editarPrograma_Click() {
    if (!enUso())
        return;
    (new Programa(*this))->Form_Load();
}

void Principal::editarPregunta_Click() {
    if (!enUso())
        return;
    if (compilador.programaCompilado.empty()) {
        dialogos.avisarError(QStringLiteral("You must enter first a program"));
        editarPregunta->setEnabled(false);
        ejecutar->setEnabled(false);
        return;
    }
    auto* editor = new Pregunta(*this);
    editor->Form_Load();
    if (!preguntaPendiente.isEmpty())
        editor->abrirArchivo(std::exchange(preguntaPendiente, QString()));
}

void Principal::abrirArchivos(const ArchivosInicio& archivos) {
    preguntaPendiente = archivos.pregunta;
    if (!archivos.programa.isEmpty()) {
        auto* editor = new Programa(*this);
        editor->Form_Load();
        editor->abrirArchivo(archivos.programa);
    }
    if (!archivos.sobrantes.isEmpty())
        dialogos.avisarError(QStringLiteral("Only one program file and one goal file can be opened. Left out:\r\n%1")
                                 .arg(archivos.sobrantes.join(QStringLiteral("\r\n"))));
}

// The three files go into a fresh folder of this run's own, which vornEXE receives in its
// environment and removes when it ends; the accepted goal's query is its one argument. Nothing
// is written in the application folder, so neither a second executor nor a link planted there
// can change the files of a running one. A file that cannot be written stops the hand-off, so
// the executor never starts on a stale or partial file.
void Principal::ejecutar_Click() {
    QString error;
    const QString entrega = crearCarpetaPrivada(error);
    if (entrega.isEmpty()) {
        dialogos.avisarError(error);
        return;
    }
    const QStringList archivos = {QStringLiteral("vorn.pl"), QStringLiteral("programa.wri"),
                                  QStringLiteral("pregunta.wri")};
    if (!escribirArchivo(entrega, archivos[0], traduccionPrograma)
        || !escribirArchivo(entrega, archivos[1], listadoPrograma)
        || !escribirArchivo(entrega, archivos[2], listadoPregunta)) {
        borrarCarpeta(entrega, archivos);
        return;
    }
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(variableCarpetaEntrega), entrega);
    const QString ejecutor = QDir(carpetaAplicacion).filePath(QStringLiteral("vornEXE"));
    if (!lanzador.iniciar(ejecutor, {QString::fromStdU32String(consultaAceptada)},
                          carpetaAplicacion, entorno)) {
        borrarCarpeta(entrega, archivos);
        dialogos.avisarError(QStringLiteral("The executor could not be started:\r\n%1")
                                 .arg(QDir::toNativeSeparators(ejecutor)));
    }
}

bool Principal::escribirArchivo(const QString& carpeta, const QString& nombre, const Texto& texto) {
    const QString ruta = QDir(carpeta).filePath(nombre);
    const QString error = guardarArchivo(ruta, aUtf8(texto));
    if (error.isEmpty())
        return true;
    dialogos.avisarError(QStringLiteral("The file %1 could not be written:\r\n%2")
                             .arg(QDir::toNativeSeparators(ruta), error));
    return false;
}

void Principal::salir_Click() { QApplication::quit(); }

// The close box works as "Exit", except while an editor is open.
void Principal::closeEvent(QCloseEvent* evento) {
    if (!enUso()) {
        evento->ignore();
        return;
    }
    evento->accept();
    QApplication::quit();
}
