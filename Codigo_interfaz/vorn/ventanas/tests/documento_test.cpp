// The editor's document and the file's rich text, both ways; the file dialogs' filters.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>

#include "cajas.h"
#include "dialogos.h"
#include "documento.h"

namespace {

// Prints each run as [text|font points b i u #colour] for failure messages. The colour comes out
// in decimal: 0xC00000 reads #12582912.
std::string mostrar(const DocumentoRtf& d) {
    std::string s;
    for (const auto& t : d.tramos)
        s += "[" + aUtf8(t.texto) + "|" + t.formato.fuente + " " + std::to_string(t.formato.puntos)
             + (t.formato.negrita ? " b" : "") + (t.formato.cursiva ? " i" : "") + (t.formato.subrayado ? " u" : "")
             + " #" + std::to_string(t.formato.color) + "]";
    return s;
}

TEST(Documento, IdaYVueltaConservaElFormato) {
    FormatoRtf normal;
    FormatoRtf titulo{"Times New Roman", 14, true, true, true, 0x1F4E79};
    FormatoRtf rojo;
    rojo.color = 0xC00000;
    rojo.subrayado = true;
    DocumentoRtf original;
    // The runs mix the three line endings, \r\n, \n and a lone \r, and the first one ends in a
    // break, so the format of a break is tested too.
    original.tramos = {{U"% números\n", titulo},
                       {U"par(0).\r\n\nimpar(X) :- ", normal},
                       {U"!par(X)", rojo},
                       {U".\rfin\t≠", normal}};
    QTextDocument documento;
    documento.setDefaultFont(fuenteCaja());
    ponerDocumento(documento, original);
    // Each ending counts as one break: "\r\n\n" gives two, hence one empty line, and the lone \r
    // before "fin" gives one.
    EXPECT_EQ(documento.toPlainText().toStdString(), "% números\npar(0).\n\nimpar(X) :- !par(X).\nfin\t≠");

    DocumentoRtf esperado;
    // Only the line endings differ from original; the runs keep their limits and formats, and the
    // title's break stays in the title's run.
    esperado.tramos = {{U"% números\n", titulo},
                       {U"par(0).\n\nimpar(X) :- ", normal},
                       {U"!par(X)", rojo},
                       {U".\nfin\t≠", normal}};
    const DocumentoRtf leido = documentoDe(documento);
    EXPECT_EQ(leido, esperado) << mostrar(leido);

    QTextDocument copia;  // and again, through a second document
    copia.setDefaultFont(fuenteCaja());
    // leido already has plain \n breaks, so a second pass must change nothing: the same esperado
    // holds.
    ponerDocumento(copia, leido);
    EXPECT_EQ(documentoDe(copia), esperado) << mostrar(documentoDe(copia));
}

// Text typed without explicit formatting takes the box's font; line separators are breaks.
TEST(Documento, TextoSinFormatoTomaLaFuenteDeLaCaja) {
    QTextDocument documento;
    documento.setDefaultFont(fuenteCaja());
    QTextCursor cursor(&documento);
    // U+2028 breaks a line inside a paragraph, without starting a new block, so it is a separate
    // case from \n.
    cursor.insertText(QString::fromUtf8("a\u2028b"));
    // An image takes up one character in a QTextDocument; the expectations below want it left out
    // of the text, with no run of its own.
    cursor.insertImage(QImage(2, 2, QImage::Format_RGB32));
    const DocumentoRtf leido = documentoDe(documento);
    // An ASSERT, because the lines below index tramos[0].
    ASSERT_EQ(leido.tramos.size(), 1u) << mostrar(leido);
    EXPECT_EQ(leido.tramos[0].texto, U"a\nb");
    EXPECT_EQ(leido.tramos[0].formato, FormatoRtf{});

    // The document still holds the text from above, so an empty DocumentoRtf has to replace the
    // content, not add to it.
    ponerDocumento(documento, DocumentoRtf{});
    EXPECT_TRUE(documento.isEmpty());
    EXPECT_TRUE(documentoDe(documento).tramos.empty());
}

// The input alternates descriptions and patterns, separated by |; Qt wants "description
// (patterns)" entries joined by ;;.
TEST(Dialogos, FiltrosComoLosTomaQt) {
    EXPECT_EQ(filtroQt("ZEB! Program Files (*.pzb)|*.pzb"), "ZEB! Program Files (*.pzb)");
    // *.* becomes *, because in Qt *.* would miss names without a dot.
    EXPECT_EQ(filtroQt("ZEB! Goal Files (*.qzb)|*.qzb|All Files (*.*)|*.*"),
              "ZEB! Goal Files (*.qzb);;All Files (*)");
    // A description without parentheses gets its patterns appended, with the ; between them turned
    // into a space.
    EXPECT_EQ(filtroQt("Text|*.txt;*.text"), "Text (*.txt *.text)");
}

}  // namespace
