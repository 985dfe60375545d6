// Lines broken between tokens, and the read-only box that shows a text in them.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QClipboard>
#include <QStyle>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include "cajaLectura.h"

namespace {

TEST(EnLineasCortas, ParteEntreTokens) {
    struct Caso { int linea; QString texto; int ancho; QString partido; };
    const Caso casos[] = {
        {__LINE__, "X = f(a,b);", 20, "X = f(a,b);"},
        {__LINE__, "abcdefghij", 4, "abcd\nefgh\nij"},            // a name longer than a line is cut
        {__LINE__, "aa,bb,cc,dd", 6, "aa,bb,\ncc,dd"},
        {__LINE__, "a,bcdefghij", 6, "a,\nbcdefg\nhij"},          // a name goes whole to the next line first
        {__LINE__, "ab\ncdefg\n", 3, "ab\ncde\nfg\n"},            // lines already short stay
        {__LINE__, QString::fromUtf8("ab\xF0\x9F\x98\x80" "cd"), 3, QString::fromUtf8("ab\n\xF0\x9F\x98\x80" "c\nd")},
        {__LINE__, "connection(amsterdam,rotterdam,thirtyfiveminutes,intercity).", 40,
         "connection(amsterdam,rotterdam,\nthirtyfiveminutes,intercity)."},
        {__LINE__, "connection(amsterdam,rotterdam,thirtyfiveminutes,intercity).", 14,
         "connection(\namsterdam,\nrotterdam,\nthirtyfiveminu\ntes,\nintercity)."},
        // _A and *B are names, ":-" one symbol; blanks and closing tokens end a line, never begin one
        {__LINE__, QString::fromUtf8("X = _A, _A \u2260 f(*B);"), 6, QString::fromUtf8("X = \n_A, _A \n\u2260 f(\n*B);")},
        {__LINE__, "impar(X):-!par(X).", 10, "impar(X):-\n!par(X)."},
        {__LINE__, "ab      cd", 4, "ab      \ncd"},
        {__LINE__, "f(abc|Tail)", 6, "f(abc|\nTail)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(enLineasCortas(c.texto, c.ancho), c.partido);
    }
}

// A box in a window of its own beside another box, to move the focus between them.
class Caja : public ::testing::Test {
protected:
    void SetUp() override {
        auto* columna = new QVBoxLayout(&ventana);
        columna->addWidget(caja);
        columna->addWidget(otra);
        ventana.show();
    }
    // The widths of the box for n characters a line.
    void ancho(int caracteres) {
        const int letra = caja->fontMetrics().horizontalAdvance(u'M');
        const int barra = caja->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        ventana.resize(caracteres * letra + barra + 2 * caja->frameWidth() + 36, 300);
        QCoreApplication::processEvents();
    }
    QStringList lineas() const { return caja->toPlainText().split(u'\n'); }

    QWidget ventana;
    CajaLectura* caja = new CajaLectura("caja", &ventana);
    CajaLectura* otra = new CajaLectura("otra", &ventana);
};

const QString hecho = "connection(amsterdam,rotterdam,thirtyfiveminutes,intercity).";
const QStringList ciudades = {"amsterdam", "rotterdam", "thirtyfiveminutes", "intercity"};

// Shown in lines as wide as the box and broken again when it changes width; the text is kept as
// given, and a copied selection has it without the box's breaks.
TEST_F(Caja, PartePorSuAnchoYGuardaElTexto) {
    ancho(40);
    caja->ponerTexto(hecho + "\n" + hecho);
    const QStringList estrechas = lineas();
    EXPECT_GT(estrechas.size(), 2) << caja->toPlainText().toStdString();
    for (const QString& linea : estrechas)
        EXPECT_LE(linea.size(), 40) << linea.toStdString();
    for (const QString& ciudad : ciudades)
        EXPECT_EQ(caja->toPlainText().count(ciudad), 2) << ciudad.toStdString();   // no name cut
    EXPECT_EQ(caja->texto(), hecho + "\n" + hecho);
    for (const QString& linea : estrechas)
        EXPECT_TRUE(caja->viewport()->rect().width() >= caja->fontMetrics().horizontalAdvance(linea.trimmed()))
            << linea.toStdString();

    QTextCursor seleccion(caja->document());
    seleccion.setPosition(5);
    seleccion.setPosition(caja->document()->characterCount() - 6, QTextCursor::KeepAnchor);
    caja->setTextCursor(seleccion);
    caja->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), caja->texto().mid(5, caja->texto().size() - 10));

    ancho(100);
    EXPECT_EQ(caja->toPlainText(), hecho + "\n" + hecho);
    ancho(20);
    EXPECT_GT(lineas().size(), estrechas.size());
    for (const QString& ciudad : ciudades)
        EXPECT_EQ(caja->toPlainText().count(ciudad), 2) << ciudad.toStdString();
    EXPECT_EQ(caja->texto(), hecho + "\n" + hecho);

    // A text set as any box's is taken as the text, and broken too.
    caja->setPlainText(hecho);
    QCoreApplication::processEvents();
    EXPECT_EQ(caja->texto(), hecho);
    EXPECT_GT(lineas().size(), 1);
}

// Tab and Ctrl+Tab leave the box forwards, Shift+Tab and Ctrl+Shift+Tab backwards.
TEST_F(Caja, ElTabuladorSaleDeLaCaja) {
    struct Caso { int linea; Qt::Key tecla; Qt::KeyboardModifiers modificadores; bool adelante; };
    const Caso casos[] = {
        {__LINE__, Qt::Key_Tab, Qt::NoModifier, true},
        {__LINE__, Qt::Key_Tab, Qt::ControlModifier, true},
        {__LINE__, Qt::Key_Backtab, Qt::ShiftModifier, false},
        {__LINE__, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false},
        {__LINE__, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        CajaLectura* desde = c.adelante ? caja : otra;
        desde->setFocus();
        ASSERT_EQ(ventana.focusWidget(), desde);
        QTest::keyClick(desde, c.tecla, c.modificadores);
        EXPECT_EQ(ventana.focusWidget(), c.adelante ? otra : caja);
    }
    // A caret shows where the focus is.
    EXPECT_TRUE(caja->textInteractionFlags() & Qt::TextSelectableByKeyboard);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication aplicacion(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
