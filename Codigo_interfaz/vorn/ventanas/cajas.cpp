// The editors' keyboard rules and the line ends at the edge of a box.
#include "cajas.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTextCursor>

#include "documento.h"

bool caracterAdmitido(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return true;
    return std::u32string_view(U"ñÑ()_-:.,!=[]|/*% ").find(c) != std::u32string_view::npos;
}

namespace {

// Keys and controls that are not typed characters (Backspace, Enter, Delete, Escape, Ctrl+C ...)
// carry control codes and keep their usual meaning.
bool esImprimible(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0); }

bool todosAdmitidos(const QString& texto) {
    for (char32_t c : texto.toStdU32String())
        if (esImprimible(c) && !caracterAdmitido(c))
            return false;
    return true;
}

}  // namespace

CajaTexto::CajaTexto(const QString& nombre, QWidget* padre) : QTextEdit(padre) {
    setObjectName(nombre);
    setFont(fuenteCaja());
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::NoWrap);
}

void CajaTexto::filtrarTeclado(bool tabEnEspacios_) {
    filtrar = true;
    tabEnEspacios = tabEnEspacios_;
}

void CajaTexto::soloLectura() {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

Texto CajaTexto::textoPlano() const { return conSaltosCRLF(toPlainText().toStdU32String()); }

void CajaTexto::mostrar(const Texto& texto) {
    auto* documento = new QTextDocument;
    documento->setDefaultFont(font());
    documento->setPlainText(QString::fromStdU32String(conSaltosLF(texto)));
    reemplazarDocumento(*this, documento);
}

void CajaTexto::keyPressEvent(QKeyEvent* evento) {
    // QTextEdit keeps the focus in an editable box; QWidget moves it along the window's chain.
    if (const auto adelante = saltoDeCaja(*evento)) {
        QWidget::focusNextPrevChild(*adelante);
        evento->accept();
        return;
    }
    if (!filtrar || isReadOnly()) {
        QTextEdit::keyPressEvent(evento);
        return;
    }
    const auto modificadores = evento->modifiers();
    const bool conControl = modificadores & (Qt::ControlModifier | Qt::MetaModifier);
    if (evento->key() == Qt::Key_Tab || evento->key() == Qt::Key_Backtab) {
        // A plain Tab types three spaces or nothing; with Shift or Alt it types nothing either.
        if (tabEnEspacios && evento->key() == Qt::Key_Tab && modificadores == Qt::NoModifier)
            textCursor().insertText(QStringLiteral("   "));  // as typed: replaces a selection
        evento->accept();
        return;
    }
    // Ctrl shortcuts pass; Ctrl+Alt is AltGr on some systems and types characters.
    const bool atajo = conControl && !(modificadores & Qt::AltModifier);
    if (!atajo && !todosAdmitidos(evento->text())) {
        evento->accept();
        return;
    }
    QTextEdit::keyPressEvent(evento);
}

// Characters composed by an input method (dead keys, compose) are typed too.
void CajaTexto::inputMethodEvent(QInputMethodEvent* evento) {
    if (!filtrar || isReadOnly() || todosAdmitidos(evento->commitString())) {
        QTextEdit::inputMethodEvent(evento);
        return;
    }
    QString admitido;
    for (char32_t c : evento->commitString().toStdU32String())
        if (!esImprimible(c) || caracterAdmitido(c))
            admitido += QString::fromStdU32String(std::u32string(1, c));
    QInputMethodEvent filtrado(evento->preeditString(), evento->attributes());
    filtrado.setCommitString(admitido, evento->replacementStart(), evento->replacementLength());
    QTextEdit::inputMethodEvent(&filtrado);
    evento->accept();
}

void reemplazarDocumento(QTextEdit& caja, QTextDocument* documento) {
    const QPointer<QTextDocument> anterior = caja.document();
    documento->setParent(&caja);
    documento->setDefaultFont(caja.font());
    caja.setDocument(documento);  // says textChanged; deletes the box's first document, Qt's own
    if (anterior && anterior->parent() == &caja)
        delete anterior;
}

// Through DocumentoRtf: it keeps what a file keeps, and is faster than QTextDocument::clone.
void copiarContenido(QTextEdit& destino, const QTextEdit& origen) {
    auto* documento = new QTextDocument;
    documento->setDefaultFont(destino.font());
    ponerDocumento(*documento, documentoDe(*origen.document()));
    reemplazarDocumento(destino, documento);
}
