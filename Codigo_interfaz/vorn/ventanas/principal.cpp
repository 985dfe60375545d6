// The main window: layout, the editors' hand-overs with the button states, and the Execute
// hand-off.
#include "principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

#include "archivos.h"
#include "entrega.h"
#include "pregunta.h"
#include "programa.h"

Principal::Principal(Compilador& compilador_, Dialogos& dialogos_, Lanzador& lanzador_,
                     QString carpetaAplicacion_, QWidget* padre)
    : QWidget(padre), compilador(compilador_), dialogos(dialogos_), lanzador(lanzador_),
      carpetaAplicacion(std::move(carpetaAplicacion_)) {
    setObjectName(QStringLiteral("principal"));
    setWindowTitle(QStringLiteral("Main"));
    marco = new QWidget(this);
    crearCajas();
    crearBotones();
    disponer();
    connect(editarPrograma, &QPushButton::clicked, this, &Principal::editarPrograma_Click);
    connect(editarPregunta, &QPushButton::clicked, this, &Principal::editarPregunta_Click);
    connect(ejecutar, &QPushButton::clicked, this, &Principal::ejecutar_Click);
    connect(salir, &QPushButton::clicked, this, &Principal::salir_Click);
    Form_Load();
}

void Principal::crearCajas() {
    etiPrograma = nuevaEtiqueta(QStringLiteral("etiPrograma"), QStringLiteral("The program:"), marco);
    textPrograma = new CajaTexto(QStringLiteral("textPrograma"), marco);
    textPrograma->soloLectura();
    etiPregunta = nuevaEtiqueta(QStringLiteral("etiPregunta"), QStringLiteral("The goal:"), marco);
    textPregunta = new CajaTexto(QStringLiteral("textPregunta"), marco);
    textPregunta->soloLectura();
    textPregunta->setFixedHeight(textPregunta->fontMetrics().lineSpacing() * 5 + 12);
    programaOriginal = new CajaTexto(QStringLiteral("programaOriginal"), marco);
    preguntaOriginal = new CajaTexto(QStringLiteral("preguntaOriginal"), marco);
    programaGuardar = new CajaTexto(QStringLiteral("programaGuardar"), marco);
    for (CajaTexto* oculta : {programaOriginal, preguntaOriginal, programaGuardar})
        oculta->hide();
}

void Principal::crearBotones() {
    editarPrograma = nuevoBoton(QStringLiteral("editarPrograma"), QStringLiteral("Edit program"), marco);
    editarPregunta = nuevoBoton(QStringLiteral("editarPregunta"), QStringLiteral("Edit goal"), marco);
    ejecutar = nuevoBoton(QStringLiteral("ejecutar"), QStringLiteral("Execute"), marco);
    salir = nuevoBoton(QStringLiteral("salir"), QStringLiteral("Exit"), marco);
    logo = new Logo(marco);
}

// The program over the goal on the left; "Edit program" and the logo beside the program, "Edit
// goal" and "Execute" beside the goal; "Exit" at the bottom centre.
void Principal::disponer() {
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    exterior->addWidget(marco);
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
    ordenDeTabulacion({textPrograma, editarPrograma, textPregunta, editarPregunta, ejecutar, salir});
    resize(720, 520);
}

void Principal::Form_Load() {
    editarPregunta->setEnabled(false);
    ejecutar->setEnabled(false);
}

// Handing a program over always withdraws the goal. A text left as it came hands over again the
// program this window holds: the translator's last results may be those of a text that was
// compiled and then not handed over.
void Principal::aceptarPrograma(const QTextEdit& texto, bool traducido) {
    if (traducido) {
        listadoPrograma = compilador.programaEco;
        textPrograma->mostrar(listadoPrograma);
    }
    copiarContenido(*programaOriginal, texto);
    if (traducido) {
        traduccionPrograma = compilador.programaCompilado;
        programaGuardar->mostrar(traduccionPrograma);
        funcionesAceptadas = compilador.funcionesPrograma;
    }
    ponerEnUso(true);
    if (!listadoPrograma.empty())
        editarPregunta->setEnabled(true);
    ejecutar->setEnabled(false);
    listadoPregunta.clear();
    textPregunta->mostrar(listadoPregunta);
}

// The goal travels without its formatting, its query with it. A text left as it came accepts the
// goal accepted before, as with a program.
void Principal::aceptarPregunta(const QString& texto, bool traducido) {
    if (traducido) {
        ecoAceptado = compilador.preguntaEco;
        consultaAceptada = compilador.preguntaCompilada;
    }
    listadoPregunta = ecoAceptado;
    textPregunta->mostrar(listadoPregunta);
    preguntaOriginal->setPlainText(texto);
    ponerEnUso(true);
    ejecutar->setEnabled(true);
}

void Principal::ponerEnUso(bool enUso) { marco->setEnabled(enUso); }

bool Principal::enUso() const { return marco->isEnabled(); }

// Out of use from the editor's opening; back in use when it closes, through a hand-over or not.
void Principal::fueraDeUsoMientras(Editor* editor) {
    connect(editor, &Editor::abierto, this, [this] { ponerEnUso(false); });
    connect(editor, &Editor::abandonado, this, [this] { ponerEnUso(true); });
}

Programa* Principal::abrirPrograma() {
    auto* editor = new Programa(this, compilador, dialogos, *programaOriginal);
    fueraDeUsoMientras(editor);
    connect(editor, &Editor::entregado, this,
            [this, editor](bool traducido) { aceptarPrograma(*editor->textPrograma, traducido); });
    editor->Form_Load();
    return editor;
}

Pregunta* Principal::abrirPregunta() {
    auto* editor = new Pregunta(this, compilador, dialogos, funcionesAceptadas, *textPrograma, *preguntaOriginal);
    fueraDeUsoMientras(editor);
    connect(editor, &Editor::entregado, this, [this, editor](bool traducido) {
        aceptarPregunta(editor->textPregunta->toPlainText(), traducido);
    });
    editor->Form_Load();
    return editor;
}

void Principal::editarPrograma_Click() {
    if (enUso())
        abrirPrograma();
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
    Pregunta* editor = abrirPregunta();
    if (!preguntaPendiente.isEmpty())
        editor->abrirArchivo(std::exchange(preguntaPendiente, QString()));
}

void Principal::abrirArchivos(const ArchivosInicio& archivos) {
    preguntaPendiente = archivos.pregunta;
    if (!archivos.programa.isEmpty())
        abrirPrograma()->abrirArchivo(archivos.programa);
    if (!archivos.sobrantes.isEmpty())
        dialogos.avisarError(QStringLiteral("Only one program file and one goal file can be opened. Left out:\r\n%1")
                                 .arg(archivos.sobrantes.join(QStringLiteral("\r\n"))));
}

// The hand-off files go into a fresh folder of this run's own, which vornEXE receives in its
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
    const QStringList archivos = {QString::fromLatin1(archivoProgramaCompilado),
                                  QString::fromLatin1(archivoListadoPrograma),
                                  QString::fromLatin1(archivoListadoPregunta),
                                  QString::fromLatin1(archivoTextoPrograma)};
    if (!escribirArchivo(entrega, archivos[0], traduccionPrograma)
        || !escribirArchivo(entrega, archivos[1], listadoPrograma)
        || !escribirArchivo(entrega, archivos[2], listadoPregunta)
        || !escribirArchivo(entrega, archivos[3], programaOriginal->textoPlano())) {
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
