// QTextDocument <-> DocumentoRtf.
#include "documento.h"

#include <QTextBlock>
#include <QTextCursor>

namespace {

// Converts between Qt's blocks and fragments and a flat list of formatted runs. Reading walks the
// blocks in order and sends each fragment through formatoDe and anadir, which joins neighbours of
// equal format; writing inserts each run with the result of formatoQt. Block breaks travel as line
// feeds inside the runs, so paragraph formatting has no place there.
FormatoRtf formatoDe(const QTextCharFormat& caracteres, const QFont& base) {
    // Properties the fragment leaves unset come from the document's default font.
    const QFont fuente = caracteres.font().resolve(base);
    FormatoRtf formato;
    formato.fuente = fuente.family().toStdString();
    if (fuente.pointSizeF() > 0)
        formato.puntos = fuente.pointSizeF();
    // Any weight from DemiBold up counts as bold and comes back as Bold.
    formato.negrita = fuente.weight() >= QFont::DemiBold;
    formato.cursiva = fuente.italic();
    formato.subrayado = fuente.underline();
    const QBrush tinta = caracteres.foreground();
    // No brush reads as 0, and the mask drops alpha: 0xFF102030 gives 0x102030.
    formato.color = tinta.style() == Qt::NoBrush ? 0u : (tinta.color().rgb() & 0xFFFFFFu);
    return formato;
}

QTextCharFormat formatoQt(const FormatoRtf& formato) {
    QTextCharFormat caracteres;
    caracteres.setFontFamilies({QString::fromStdString(formato.fuente)});
    if (formato.puntos > 0)
        caracteres.setFontPointSize(formato.puntos);
    caracteres.setFontWeight(formato.negrita ? QFont::Bold : QFont::Normal);
    caracteres.setFontItalic(formato.cursiva);
    caracteres.setFontUnderline(formato.subrayado);
    // Colour 0 sets no foreground, so such text, explicit black included, is drawn in the box's
    // own text colour.
    if (formato.color != 0)
        caracteres.setForeground(QColor::fromRgb(formato.color));
    return caracteres;
}

void anadir(DocumentoRtf& rtf, Texto texto, const FormatoRtf& formato) {
    if (texto.empty())
        return;
    if (!rtf.tramos.empty() && rtf.tramos.back().formato == formato)
        rtf.tramos.back().texto += texto;
    else
        rtf.tramos.push_back({std::move(texto), formato});
}

}  // namespace

DocumentoRtf documentoDe(const QTextDocument& documento) {
    DocumentoRtf rtf;
    const QFont base = documento.defaultFont();
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next()) {
        // Breaks go between blocks, so three blocks give two line feeds and the last line gains
        // none.
        if (bloque != documento.begin()) {
            // The break takes the format of the text before it, so it joins that run.
            const FormatoRtf formato = rtf.tramos.empty() ? formatoDe(bloque.charFormat(), base)
                                                           : rtf.tramos.back().formato;
            anadir(rtf, U"\n", formato);
        }
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragmento = it.fragment();
            Texto texto;
            for (char32_t c : fragmento.text().toStdU32String()) {
                if (c == 0x2028 || c == 0x2029)
                    texto += U'\n';
                else if (c != 0xFFFC)  // embedded objects have no text
                    texto += c;
            }
            anadir(rtf, std::move(texto), formatoDe(fragmento.charFormat(), base));
        }
    }
    return rtf;
}

void ponerDocumento(QTextDocument& documento, const DocumentoRtf& rtf) {
    QTextCursor cursor(&documento);
    // Groups the removal and all the insertions into a single undo step.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setCharFormat(QTextCharFormat());
    for (const TramoRtf& tramo : rtf.tramos) {
        // insertText makes a block of every "\n"; CR LF and a lone CR are breaks too.
        QString texto = QString::fromStdU32String(tramo.texto);
        // CR LF must go first; replacing lone CRs before it would turn "a\r\nb" into two breaks.
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        cursor.insertText(texto, formatoQt(tramo.formato));
    }
    cursor.endEditBlock();
}
