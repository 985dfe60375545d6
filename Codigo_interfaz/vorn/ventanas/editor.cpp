// The commands and rules that both editors share.
#include "editor.h"

#include <string>

#include <QCloseEvent>
#include <QDir>
#include <QScrollBar>
#include <QTextCursor>

#include "archivos.h"
#include "documento.h"
#include "rtf.h"

Editor::Editor(QWidget* principal, Compilador& compilador_, Dialogos& dialogos_, const QString& nombre,
               TextosEditor textos_)
    : QWidget(principal, Qt::Window), compilador(compilador_), dialogos(dialogos_),
      textos(std::move(textos_)) {
    setObjectName(nombre);
    setWindowTitle(textos.tituloVentana);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    etiCompilacion = nuevaEtiqueta(QStringLiteral("etiCompilacion"), QStringLiteral("Compilation messages:"), this);
    textoError = new CajaTexto(QStringLiteral("textoError"), this);
    textoError->soloLectura();
    textoError->setLineWrapMode(QTextEdit::WidgetWidth);  // long reports stay readable
    abrir = nuevoBoton(QStringLiteral("abrir"), textos.abrir, this);
    guardar = nuevoBoton(QStringLiteral("guardar"), textos.guardar, this);
    compilar = nuevoBoton(QStringLiteral("compilar"), textos.compilar, this);
    borrar = nuevoBoton(QStringLiteral("borrar"), textos.borrar, this);
    salir = nuevoBoton(QStringLiteral("salir"), QStringLiteral("Next"), this);
    logo = new Logo(this);
    connect(abrir, &QPushButton::clicked, this, &Editor::abrir_Click);
    connect(guardar, &QPushButton::clicked, this, &Editor::guardar_Click);
    connect(borrar, &QPushButton::clicked, this, &Editor::borrar_Click);
    connect(compilar, &QPushButton::clicked, this, &Editor::compilar_Click);
    connect(salir, &QPushButton::clicked, this, &Editor::salir_Click);
}

void Editor::conectar(CajaTexto* editable_) {
    editable = editable_;
    connect(editable, &QTextEdit::textChanged, this, &Editor::editable_Change);
}

void Editor::Form_Load() {
    show();
    emit abierto();
    cargarTextos();
    editable->document()->clearUndoRedoStacks();  // undo never goes back past the opening
    editable->moveCursor(QTextCursor::End);
    activateWindow();
    editable->setFocus();
    compilado = true;
    traducido = false;
}

void Editor::editable_Change() { compilado = false; }

void Editor::abrir_Click() {
    if (!editable->document()->isEmpty() && !dialogos.preguntar(textos.preguntaBorrar))
        return;
    const auto ruta = dialogos.archivoParaAbrir(textos.filtroAbrir);
    if (!ruta)
        return;
    // A file that cannot be read ends the command silently, with the text as it was.
    if (!cargarArchivo(*ruta).isEmpty())
        return;
    dialogos.informar(textos.cargado);
}

void Editor::abrirArchivo(const QString& ruta) {
    const QString motivo = cargarArchivo(ruta);
    if (!motivo.isEmpty())
        dialogos.avisarError(QStringLiteral("The file %1 could not be read:\r\n%2")
                                 .arg(QDir::toNativeSeparators(ruta), motivo));
}

// Replaces the editable text with the file's, RTF or plain. Only a regular file is read, not one
// far larger than any program, which would only exhaust memory, and only text or RTF is taken.
QString Editor::cargarArchivo(const QString& ruta) {
    std::string bytes;
    const QString motivo = leerArchivo(ruta, bytes);
    if (!motivo.isEmpty())
        return motivo;
    if (!esTextoORtf(bytes))
        return QStringLiteral("It is neither text nor RTF");
    auto* documento = new QTextDocument;
    documento->setDefaultFont(editable->font());
    ponerDocumento(*documento, leerRtf(bytes));
    reemplazarDocumento(*editable, documento);
    return {};
}

// A failed save leaves the file that was there whole, and says so.
void Editor::guardar_Click() {
    const auto ruta = dialogos.archivoParaGuardar(textos.filtroGuardar);
    if (!ruta)
        return;
    const QString error = guardarArchivo(*ruta, escribirRtf(documentoDe(*editable->document())));
    if (!error.isEmpty()) {
        dialogos.avisarError(QStringLiteral("The file %1 could not be saved:\r\n%2")
                                 .arg(QDir::toNativeSeparators(*ruta), error));
        return;
    }
    dialogos.informar(textos.guardado);
}

// Undoable, like any edit; the messages in textoError stay.
void Editor::borrar_Click() {
    if (!dialogos.preguntar(textos.preguntaBorrar))
        return;
    QTextCursor cursor(editable->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
}

void Editor::compilar_Click() {
    traducido = true;
    try {
        compilarTexto();
    } catch (const std::bad_alloc&) {
        compilado = false;
        dialogos.avisarError(QStringLiteral("The compilation could not be finished:\r\nnot enough memory"));
        return;
    } catch (const std::exception& e) {
        compilado = false;
        dialogos.avisarError(QStringLiteral("The compilation could not be finished:\r\n%1")
                                 .arg(QString::fromUtf8(e.what())));
        return;
    }
    textoError->mostrar(compilador.mensaje);
    // The report ends in its verdict: in view, whole, however long the report.
    textoError->moveCursor(QTextCursor::End);
    textoError->ensureCursorVisible();
    textoError->verticalScrollBar()->setValue(textoError->verticalScrollBar()->maximum());
}

void Editor::salir_Click() { close(); }

// "Next" and the close box both come here.
void Editor::closeEvent(QCloseEvent* evento) {
    if (cerrado || Form_QueryUnload()) {
        cerrado = true;
        evento->accept();
    } else {
        evento->ignore();
    }
}

bool Editor::Form_QueryUnload() {
    if (!compilado) {
        if (!dialogos.preguntar(textos.noCompilado + QStringLiteral("\rDo you want to exit?")))
            return false;
        emit abandonado();
        return true;
    }
    emit entregado(traducido);
    return true;
}
