// Lines broken between tokens, and the read-only box that shows its text in them.
#include "cajaLectura.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>

#include "controles.h"

std::optional<bool> saltoDeCaja(const QKeyEvent& evento) {
    const auto modificadores = evento.modifiers();
    if (!(modificadores & Qt::ControlModifier) || (modificadores & (Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    if (evento.key() == Qt::Key_Backtab || (evento.key() == Qt::Key_Tab && (modificadores & Qt::ShiftModifier)))
        return false;
    if (evento.key() == Qt::Key_Tab)
        return true;
    return std::nullopt;
}

namespace {

enum class Clase { blanco, nombre, simbolo, suelto };

Clase claseDe(QChar c) {
    if (c == u' ' || c == u'\t')
        return Clase::blanco;
    if (c.isLetterOrNumber() || c == u'_' || c.isSurrogate() || c.isMark())
        return Clase::nombre;
    if (QStringView(u"+-*/\\^<>=~:.?@#&$").contains(c))
        return Clase::simbolo;
    return Clase::suelto;   // ( ) [ ] , | ; ! ≠ and the rest: a token each
}

enum Corte { ninguno, entreTokens, natural };

// Whether a line may begin at texto[i] (0 < i < size).
Corte corteAntesDe(QStringView texto, qsizetype i) {
    const QChar a = texto[i - 1], b = texto[i];
    const Clase ca = claseDe(a), cb = claseDe(b);
    // a line never begins with a blank, nor with what closes or follows: ) ] , ; | and the period
    if (b.isLowSurrogate() || b.isMark() || cb == Clase::blanco || QStringView(u")]},;|.").contains(b))
        return ninguno;
    if (ca == Clase::blanco)
        return natural;
    if (ca == cb && ca != Clase::suelto)
        return ninguno;
    // *B, a variable that a disequality quantifies; "*" after a symbol is one of a run
    if (a == u'*' && cb == Clase::nombre && (i < 2 || claseDe(texto[i - 2]) != Clase::simbolo))
        return ninguno;
    return QStringView(u",;|").contains(a) ? natural : entreTokens;
}

bool esBlanco(QChar c) { return claseDe(c) == Clase::blanco; }

}  // namespace

std::vector<qsizetype> cortesDeLineas(QStringView texto, int ancho) {
    ancho = std::max(ancho, 2);
    std::vector<qsizetype> cortes;
    const qsizetype n = texto.size();
    for (qsizetype desde = 0; desde < n;) {
        qsizetype fin = texto.indexOf(u'\n', desde);
        if (fin < 0)
            fin = n;
        qsizetype p = desde;
        while (fin - p > ancho) {
            qsizetype hasta = p + ancho;   // the last place a line may begin, blanks hanging past the end
            while (hasta < fin && esBlanco(texto[hasta]))
                ++hasta;
            if (hasta == fin)
                break;
            qsizetype corte = 0, otro = 0;
            for (qsizetype i = hasta; i > p && corte == 0; --i) {
                const Corte c = corteAntesDe(texto, i);
                if (c == natural && i - p >= ancho / 2)
                    corte = i;
                else if (c != ninguno && otro == 0)
                    otro = i;
            }
            if (corte == 0)
                corte = otro;
            if (corte == 0) {   // one token longer than the line
                corte = p + ancho;
                if (texto[corte].isLowSurrogate())
                    --corte;
            }
            cortes.push_back(corte);
            p = corte;
        }
        desde = fin + 1;
    }
    return cortes;
}

namespace {

QString conCortes(const QString& texto, const std::vector<qsizetype>& cortes) {
    if (cortes.empty())
        return texto;
    QString r;
    r.reserve(texto.size() + qsizetype(cortes.size()));
    qsizetype desde = 0;
    for (qsizetype corte : cortes) {
        r += QStringView(texto).mid(desde, corte - desde);
        r += u'\n';
        desde = corte;
    }
    r += QStringView(texto).mid(desde);
    return r;
}

}  // namespace

QString enLineasCortas(const QString& texto, int ancho) { return conCortes(texto, cortesDeLineas(texto, ancho)); }

CajaLectura::CajaLectura(const QString& nombre, QWidget* padre) : QTextEdit(padre) {
    setObjectName(nombre);
    setReadOnly(true);
    // A caret shows where the focus is, and the keys move through the text.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAcceptRichText(false);
    setFont(fuenteCaja());
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);   // lines fit; hanging blanks may pass
    // A text set in the box's own way is taken as the text, and broken at once.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (poniendo)
            return;
        original = toPlainText();
        cortes.clear();
        ancho = 0;
        QMetaObject::invokeMethod(this, [this] { reajustar(); }, Qt::QueuedConnection);
    });
}

void CajaLectura::ponerTexto(const QString& texto) {
    original = texto;
    ancho = caracteresPorLinea();
    cortes = cortesDeLineas(original, ancho);
    mostrarPartido();
}

int CajaLectura::altoParaLineas(int lineas) const {
    const int margenes = 2 * (frameWidth() + int(document()->documentMargin()));
    return QFontMetrics(font()).lineSpacing() * lineas + margenes;
}

// The width with the vertical scroll bar in place, whether it shows or not: a bar that comes
// with the breaks then takes no characters from the lines.
int CajaLectura::caracteresPorLinea() const {
    const qreal barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const qreal libre = contentsRect().width() - barra - 2 * document()->documentMargin() - cursorWidth() - 1;
    const qreal caracter = QFontMetricsF(font()).horizontalAdvance(u'M');
    return std::max(4, int(libre / caracter));
}

void CajaLectura::mostrarPartido() {
    poniendo = true;
    setPlainText(conCortes(original, cortes));
    poniendo = false;
}

void CajaLectura::resizeEvent(QResizeEvent* evento) {
    QTextEdit::resizeEvent(evento);
    reajustar();
}

// The caret and the first line in view stay on the same characters.
void CajaLectura::reajustar() {
    const int porLinea = caracteresPorLinea();
    if (porLinea == ancho)
        return;
    ancho = porLinea;
    std::vector<qsizetype> nuevos = cortesDeLineas(original, ancho);
    if (nuevos == cortes)
        return;
    const qsizetype caret = enTexto(textCursor().position());
    const qsizetype arriba = enTexto(cursorForPosition(QPoint(0, 0)).position());
    cortes = std::move(nuevos);
    mostrarPartido();
    QTextCursor cursor(document());
    cursor.setPosition(int(std::min(enCaja(caret), qsizetype(document()->characterCount() - 1))));
    setTextCursor(cursor);
    const QTextBlock bloque = document()->findBlock(int(enCaja(arriba)));
    verticalScrollBar()->setValue(int(document()->documentLayout()->blockBoundingRect(bloque).top()));
}

// The i-th break stands at cortes[i] + i in the document.
qsizetype CajaLectura::enTexto(qsizetype enCajaPos) const {
    std::size_t antes = 0, hasta = cortes.size();
    while (antes < hasta) {
        const std::size_t medio = (antes + hasta) / 2;
        if (cortes[medio] + qsizetype(medio) < enCajaPos)
            antes = medio + 1;
        else
            hasta = medio;
    }
    return std::min(enCajaPos - qsizetype(antes), original.size());
}

qsizetype CajaLectura::enCaja(qsizetype enTextoPos) const {
    return enTextoPos + (std::upper_bound(cortes.begin(), cortes.end(), enTextoPos) - cortes.begin());
}

void CajaLectura::keyPressEvent(QKeyEvent* evento) {
    if (const auto adelante = saltoDeCaja(*evento)) {
        QWidget::focusNextPrevChild(*adelante);
        evento->accept();
        return;
    }
    QTextEdit::keyPressEvent(evento);
}

QMimeData* CajaLectura::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    const qsizetype desde = enTexto(cursor.selectionStart()), hasta = enTexto(cursor.selectionEnd());
    auto* datos = new QMimeData;
    datos->setText(original.mid(desde, hasta - desde));
    return datos;
}
