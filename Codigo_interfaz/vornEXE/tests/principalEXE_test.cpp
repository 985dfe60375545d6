// The execution window over the real engine: hand-off files, answer browsing, engine failures.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include "aplicacion_prueba.h"
#include "copia_aplicacion.h"
#include "entornoEXE.h"
#include "entrega.h"
#include "vbsp.h"

namespace {

// The translation of a small program, as vorn writes it: lines end in CR.
const std::string programaCompilado =
    ":- dynamic par/1, impar/1, color/1, crece/1, hondo/1, luego/1, todo/1, bits/1, b/1.\r\r"
    "par(A) :- \r         A = 0.\r"
    "impar(B) :- \r         \\+ par(C),\r         B = A,\r         C = A.\r"
    "color(A) :- \r         A = rojo.\r"
    "color(A) :- \r         A = verde.\r"
    "color(A) :- \r         A = azul.\r"
    "crece(B) :- \r         crece(C),\r         B = A,\r         C = f(A).\r"
    "hondo(B) :- \r         hondo(C),\r         hondo(D),\r         B = f(A),\r         C = A,\r         D = A.\r"
    "luego(A) :- \r         A = a.\r"
    "luego(B) :- \r         crece(C),\r         B = A,\r         C = A.\r"
    "todo(B) :- \r         B = A.\r"
    "bits(A) :- \r         A = [].\r"
    "bits(C) :- \r         bits(D),\r         b(E),\r         C = .(A,B),\r         D = B, \r         E = A.\r"
    "b(A) :- \r         A = 0.\r"
    "b(A) :- \r         A = 1.\r";

const std::string ecoPrograma = "par(0).\rimpar(X):-\r          ! par(X).\r";
const std::string ecoPregunta = "impar(X).";

// The compiled goal of a one-argument predicate called with a variable.
std::string preguntaUnaVariable(const std::string& predicado) {
    return "pregunta_VB(([" + predicado + "(C)],resp([C],[B],[])),([B],['X']),A)";
}

// Clicks the button and waits for the engine calls it starts.
void pulsar(PrincipalEXE& v, QPushButton* boton) {
    boton->click();
    v.esperar();
}

void escribirEntrega() {
    escribirArchivo(rutaPrueba("vorn.pl"), programaCompilado);
    escribirArchivo(rutaPrueba("programa.wri"), ecoPrograma);
    escribirArchivo(rutaPrueba("pregunta.wri"), ecoPregunta);
}

class VentanaEXE : public ::testing::Test {
protected:
    // Writes the hand-off files and loads a window for the goal.
    PrincipalEXE& abrir(const std::string& pregunta) {
        escribirEntrega();
        ventana = std::make_unique<PrincipalEXE>(entorno, carpetaPrueba(), pregunta);
        ventana->Form_Load();
        return *ventana;
    }
    // The same with a program of the test's own: its translation and its listing.
    PrincipalEXE& abrirPrograma(const std::string& compilado, const std::string& listado,
                                const std::string& pregunta, const std::string& listadoPregunta = ecoPregunta) {
        escribirArchivo(rutaPrueba("vorn.pl"), compilado);
        escribirArchivo(rutaPrueba("programa.wri"), listado);
        escribirArchivo(rutaPrueba("pregunta.wri"), listadoPregunta);
        ventana = std::make_unique<PrincipalEXE>(entorno, carpetaPrueba(), pregunta);
        ventana->Form_Load();
        return *ventana;
    }
    QString respuesta() const { return ventana->textRespuesta->toPlainText(); }
    QString numero() const { return ventana->numeroRespuesta->text(); }

    EntornoPrueba entorno;
    std::unique_ptr<PrincipalEXE> ventana;
};

TEST_F(VentanaEXE, MuestraLaEntregaYBorraSusListados) {
    PrincipalEXE& v = abrir(preguntaUnaVariable("impar"));
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    EXPECT_TRUE(entorno.finales.empty());
    EXPECT_EQ(v.windowTitle(), "Execution");
    EXPECT_EQ(v.textPrograma->toPlainText(), "par(0).\nimpar(X):-\n          ! par(X).\n");
    EXPECT_EQ(v.textPregunta->toPlainText(), "impar(X).");
    EXPECT_FALSE(existeArchivo("programa.wri"));
    EXPECT_FALSE(existeArchivo("pregunta.wri"));
    EXPECT_TRUE(existeArchivo("vorn.pl"));
    EXPECT_EQ(numero(), "0");
    EXPECT_TRUE(v.buscarRespuesta->isEnabled());
    EXPECT_FALSE(v.siguiente->isEnabled());
    EXPECT_TRUE(v.isVisible());

    pulsar(v, v.salir);
    EXPECT_FALSE(existeArchivo("vorn.pl"));
    EXPECT_EQ(entorno.finales, std::vector<int>{0});
    EXPECT_TRUE(entorno.avisos.isEmpty());
}

// The application folder holds motor_nativo.so, as it ships, so the engine reads vorn.pl and
// writes answers natively; a library that is there and does not load is a fault, not a fallback.
TEST_F(VentanaEXE, CargaLaBibliotecaNativa) {
    PrincipalEXE& v = abrir(preguntaUnaVariable("impar"));
    ASSERT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(rutaPrueba("motor_nativo.so")));
    EXPECT_EQ(PrologQueryCutFail(objetivoNativoCargado), 1);
    pulsar(v, v.buscarRespuesta);
    EXPECT_EQ(PrologQueryCutFail(objetivoNativoCargado), 1);
    pulsar(v, v.salir);
}

TEST_F(VentanaEXE, RecorreLasRespuestasHastaElNoYVuelveAEmpezar) {
    PrincipalEXE& v = abrir(preguntaUnaVariable("color"));
    pulsar(v, v.buscarRespuesta);
    EXPECT_EQ(respuesta(), "X = rojo;");
    EXPECT_EQ(numero(), "1");
    EXPECT_TRUE(v.siguiente->isEnabled());
    EXPECT_EQ(v.textRespuesta->textCursor().position(), 0);
    EXPECT_FALSE(v.textRespuesta->textCursor().hasSelection());

    pulsar(v, v.siguiente);
    EXPECT_EQ(respuesta(), "X = verde;");
    EXPECT_EQ(numero(), "2");
    pulsar(v, v.siguiente);
    EXPECT_EQ(respuesta(), "X = azul;");
    EXPECT_EQ(numero(), "3");
    pulsar(v, v.siguiente);
    EXPECT_EQ(respuesta(), "no");
    EXPECT_EQ(numero(), "3");  // the number of the last answer shown
    EXPECT_FALSE(v.siguiente->isEnabled());

    // A fresh engine load and a new query: answer 1 again.
    pulsar(v, v.buscarRespuesta);
    EXPECT_EQ(respuesta(), "X = rojo;");
    EXPECT_EQ(numero(), "1");
    EXPECT_TRUE(v.siguiente->isEnabled());
    pulsar(v, v.siguiente);
    EXPECT_EQ(respuesta(), "X = verde;");
    EXPECT_EQ(numero(), "2");
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    EXPECT_TRUE(entorno.finales.empty());
}

TEST_F(VentanaEXE, MuestraLaDesigualdadDeUnaNegacion) {
    PrincipalEXE& v = abrir(preguntaUnaVariable("impar"));
    pulsar(v, v.buscarRespuesta);
    EXPECT_EQ(respuesta(), QString::fromStdU32String(U"X = _A, _A \u2260 0;"));
    EXPECT_EQ(numero(), "1");
    pulsar(v, v.siguiente);
    EXPECT_EQ(respuesta(), "no");
    EXPECT_EQ(numero(), "1");
    EXPECT_FALSE(v.siguiente->isEnabled());
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
}

TEST_F(VentanaEXE, PreguntaSinVariablesOSinRespuestas) {
    struct Caso { int linea; const char* pregunta; const char* primera; const char* numero; bool siguiente; };
    const Caso casos[] = {
        {__LINE__, "pregunta_VB(([impar(B)],resp([B],[1],[])),([],[]),A)", "true;", "1", true},
        {__LINE__, "pregunta_VB(([par(B)],resp([B],[1],[])),([],[]),A)", "no", "0", false},
        {__LINE__, "pregunta_VB(([impar(B)],resp([B],[0],[])),([],[]),A)", "no", "0", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        PrincipalEXE& v = abrir(c.pregunta);
        pulsar(v, v.buscarRespuesta);
        EXPECT_EQ(respuesta(), c.primera);
        EXPECT_EQ(numero(), c.numero);
        EXPECT_EQ(v.siguiente->isEnabled(), c.siguiente);
        EXPECT_EQ(v.porque->isEnabled(), c.siguiente);   // only while an answer is shown
        EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    }
}

// Every item of the tree, depth first.
std::vector<QTreeWidgetItem*> itemsDe(QTreeWidget* arbol) {
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator i(arbol); *i; ++i)
        items.push_back(*i);
    return items;
}

// The first item whose literal or clause holds the text.
QTreeWidgetItem* itemCon(QTreeWidget* arbol, const QString& texto) {
    for (QTreeWidgetItem* item : itemsDe(arbol))
        if (item->text(VentanaPorque::columnaLiteral).contains(texto) ||
            item->text(VentanaPorque::columnaClausula).contains(texto))
            return item;
    return nullptr;
}

// "Why?" explains the answer on display in a window of its own, and the goal's next answers come
// as if it had not been asked. The answer X = _A, _A ≠ 0 of impar(X) holds by clause 2, its
// negation of par(_A) excluding clause 1, par(0), by _A ≠ 0.
TEST_F(VentanaEXE, PorQueExplicaLaRespuestaMostrada) {
    PrincipalEXE& v = abrir(preguntaUnaVariable("impar"));
    EXPECT_EQ(v.porque->text(), "Why?");
    EXPECT_FALSE(v.porque->isEnabled());
    pulsar(v, v.buscarRespuesta);
    ASSERT_TRUE(v.porque->isEnabled());
    pulsar(v, v.porque);
    ASSERT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    VentanaPorque* w = v.ventanaPorque;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Why?");
    EXPECT_EQ(w->profundidad->value(), 20);
    EXPECT_EQ(w->textRespuesta->texto(), respuesta());
    QTreeWidgetItem* par0 = itemCon(w->arbol, "par(0)");
    ASSERT_NE(par0, nullptr);
    EXPECT_EQ(par0->text(VentanaPorque::columnaClausula), "1: par(0).");
    EXPECT_EQ(par0->text(VentanaPorque::columnaLinea), "1");
    EXPECT_FALSE(par0->toolTip(VentanaPorque::columnaLiteral).isEmpty());
    ASSERT_NE(par0->parent(), nullptr);   // below the step that refutes par(_A)
    EXPECT_TRUE(par0->parent()->isExpanded());
    QTreeWidgetItem* raiz = w->arbol->topLevelItem(0);
    ASSERT_NE(raiz, nullptr);
    EXPECT_TRUE(raiz->text(VentanaPorque::columnaLiteral).contains("impar(")) << raiz->text(0).toStdString();
    EXPECT_EQ(raiz->text(VentanaPorque::columnaClausula), "2: impar(X):- ! par(X).");
    EXPECT_EQ(raiz->text(VentanaPorque::columnaLinea), "2");

    // Asked again at a smaller depth: the tree is cut below its first step.
    const std::size_t pasos = itemsDe(w->arbol).size();
    w->profundidad->setValue(1);
    v.esperar();
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    EXPECT_LT(itemsDe(w->arbol).size(), pasos);
    EXPECT_EQ(w->arbol->topLevelItemCount(), 1);
    w->cerrar->click();
    EXPECT_FALSE(w->isVisible());

    pulsar(v, v.siguiente);
    EXPECT_EQ(respuesta(), "no");
    EXPECT_FALSE(v.porque->isEnabled());

    // Between answers of a goal with several: each explained, none lost.
    PrincipalEXE& c = abrir(preguntaUnaVariable("color"));
    pulsar(c, c.buscarRespuesta);
    pulsar(c, c.siguiente);
    EXPECT_EQ(respuesta(), "X = verde;");
    pulsar(c, c.porque);
    ASSERT_NE(c.ventanaPorque, nullptr);
    EXPECT_NE(itemCon(c.ventanaPorque->arbol, "verde"), nullptr);
    pulsar(c, c.siguiente);
    EXPECT_FALSE(c.ventanaPorque->isVisible());   // the answer it explained is gone
    EXPECT_EQ(respuesta(), "X = azul;");
    EXPECT_EQ(numero(), "3");
    pulsar(c, c.siguiente);
    EXPECT_EQ(respuesta(), "no");
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
}

// Every text of the tree: the cells and their tooltips.
QStringList textosDe(QTreeWidget* arbol) {
    QStringList textos;
    for (QTreeWidgetItem* item : itemsDe(arbol))
        for (int c = 0; c < arbol->columnCount(); ++c)
            textos << item->text(c) << item->toolTip(c);
    return textos;
}

// An answer of a third of a megabyte: "Why?" opens no larger than the screen with Close in it,
// all four columns in view and the words the widest; long cells are cut, whole in their tooltip;
// Escape closes it.
TEST_F(VentanaEXE, PorQueDeUnaRespuestaGrandeCabeEnLaPantalla) {
    std::string ancho = "f(abcd";
    for (int i = 1; i < 65000; ++i)
        ancho += ", abcd";
    ancho += ")";
    PrincipalEXE& v = abrirPrograma(":- dynamic dato/1.\r\rdato(A) :- \r         A = " + ancho + ".\r",
                                    "dato(" + ancho + ").\r", preguntaUnaVariable("dato"));
    pulsar(v, v.buscarRespuesta);
    pulsar(v, v.porque);
    ASSERT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').left(300).toStdString();
    VentanaPorque* w = v.ventanaPorque;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    QCoreApplication::processEvents();
    const QSize pantalla = w->screen()->availableGeometry().size();
    EXPECT_LE(w->frameGeometry().width(), pantalla.width());
    EXPECT_LE(w->frameGeometry().height(), pantalla.height());
    EXPECT_TRUE(w->rect().contains(w->cerrar->geometry()));
    EXPECT_EQ(w->textRespuesta->texto(), v.textRespuesta->texto());

    const QHeaderView* cabecera = w->arbol->header();
    for (int c = VentanaPorque::columnaLiteral; c <= VentanaPorque::columnaTexto; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(cabecera->sectionViewportPosition(c), 0);
        EXPECT_LE(cabecera->sectionViewportPosition(c) + cabecera->sectionSize(c), w->arbol->viewport()->width());
        EXPECT_GT(cabecera->sectionSize(c), 0);
        if (c != VentanaPorque::columnaTexto) {
            EXPECT_GT(cabecera->sectionSize(VentanaPorque::columnaTexto), cabecera->sectionSize(c));
        }
    }
    EXPECT_EQ(w->arbol->horizontalScrollBar()->maximum(), 0);

    int cortadas = 0;
    for (QTreeWidgetItem* item : itemsDe(w->arbol))
        for (int c = 0; c < w->arbol->columnCount(); ++c) {
            const QString celda = item->text(c);
            EXPECT_LE(celda.size(), VentanaPorque::largoCelda + 1);
            EXPECT_FALSE(item->toolTip(c).isEmpty());
            if (!celda.endsWith(QChar(0x2026)))
                continue;
            ++cortadas;
            EXPECT_TRUE(QString(item->toolTip(c)).remove('\n').startsWith(celda.chopped(1)));
            for (const QString& linea : item->toolTip(c).split('\n'))
                EXPECT_LE(linea.size(), VentanaPorque::anchoNota + 1);
        }
    EXPECT_GT(cortadas, 0);

    QTest::keyClick(w->arbol, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    pulsar(v, v.porque);
    ASSERT_TRUE(w->isVisible());
    QTest::keyClick(w->profundidad, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(entorno.avisos.isEmpty());
}

// The variables that a disequality quantifies have the names the answer gives them, never the
// engine's $VAR(...), though the engine counts them apart and in another order.
TEST_F(VentanaEXE, PorQueNombraLasVariablesComoLaRespuesta) {
    PrincipalEXE& v = abrirPrograma(
        ":- dynamic efe/1, dos/2, g/1.\r\r"
        "efe(B) :- \r         B = f(A).\r"
        "dos(B, D) :- \r         \\+ efe(E),\r         \\+ g(F),\r         B = A, \r         D = C,\r"
        "         E = A, \r         F = C.\r"
        "g(C) :- \r         C = h(A, B).\r",
        "efe(f(X)).\rdos(X, Y):-\r          ! efe(X),\r          ! g(Y).\rg(h(Z, W)).\r",
        "pregunta_VB(([dos(C,E)],resp([C,E],[B,D],[])),([B,D],['X','Y']),A)", "dos(X, Y).");
    pulsar(v, v.buscarRespuesta);
    ASSERT_EQ(respuesta(), QString::fromStdU32String(U"X = _A, Y = _B, _A \u2260 f(*C), _B \u2260 h(*D,*E);"));
    pulsar(v, v.porque);
    ASSERT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    VentanaPorque* w = v.ventanaPorque;
    ASSERT_NE(w, nullptr);
    const QStringList textos = textosDe(w->arbol);
    for (const QString& texto : textos)
        EXPECT_FALSE(texto.contains("$VAR")) << texto.toStdString();
    QTreeWidgetItem* raiz = w->arbol->topLevelItem(0);
    ASSERT_NE(raiz, nullptr);
    EXPECT_EQ(raiz->text(VentanaPorque::columnaLiteral),
              QString::fromStdU32String(U"dos(_A, _B), _A \u2260 f(*C), _B \u2260 h(*D, *E)"));
    EXPECT_NE(itemCon(w->arbol, QString::fromStdU32String(U"!g(_B), _B \u2260 h(*D, *E)")), nullptr);
}

#ifdef ZEB_VORNRUN
// What vornrun prints on standard output for its arguments; fails the test when it does not end well.
QString salidaVornrun(const QStringList& argumentos) {
    QProcess vornrun;
    vornrun.start(QStringLiteral(ZEB_VORNRUN), argumentos);
    const bool bien = vornrun.waitForFinished(120000) && vornrun.exitStatus() == QProcess::NormalExit
                      && vornrun.exitCode() == 0;
    EXPECT_TRUE(bien) << argumentos.join(' ').toStdString() << ": " << vornrun.readAllStandardError().toStdString();
    return QString::fromUtf8(vornrun.readAllStandardOutput());
}

// A program written over several lines, with comments, blank lines and two clauses on one line,
// handed over as vorn hands it: its translation and listings, which vornrun writes as vorn's
// translator does, and its text as typed. "Why?" gives each step the line where its clause
// begins in that text, and the clause as written there, exactly as vornrun --why does: line 5
// for odd's rule, which begins on line 4 of the listing.
TEST_F(VentanaEXE, PorQueDaLasLineasDelProgramaComoSeEscribio) {
    const std::string texto = "% numbers\n"
                              "nat(0). nat(s(X)) :- nat(X).\n"
                              "\n"
                              "% odd ones, over several lines\n"
                              "odd(s(X)) :-\n"
                              "    nat(X),\n"
                              "    !odd(X).\n";
    const QString meta = QStringLiteral("odd(X).");
    QTemporaryDir propia;
    ASSERT_TRUE(propia.isValid());
    const QString programa = propia.filePath("odd.txt");
    escribirArchivo(programa, texto);
    const QString listado = salidaVornrun({"--print-echo", programa});
    const QString listados = salidaVornrun({"--print-echo", programa, "--goal", meta});
    ASSERT_TRUE(listados.startsWith(listado)) << listados.toStdString();
    escribirArchivo(propia.filePath("vorn.pl"), salidaVornrun({"--print-program", programa}).toStdString());
    escribirArchivo(propia.filePath("programa.wri"), listado.toStdString());
    escribirArchivo(propia.filePath("pregunta.wri"), listados.mid(listado.size()).toStdString());
    escribirArchivo(propia.filePath("programa.txt"), texto);
    const QString pregunta = salidaVornrun({"--print-goal", programa, "--goal", meta});
    PrincipalEXE v(entorno, carpetaPrueba(), pregunta.toStdString(), propia.path());
    v.Form_Load();
    ASSERT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(propia.filePath("programa.txt")));   // read, then deleted

    // vornrun's steps, one a line under each answer, each "line L: CLAUSE", or "" without a line.
    QList<QStringList> porRespuesta;
    static const QRegularExpression conLinea(QStringLiteral(" \\[line ([0-9]+): (.*)\\]$"));
    for (const QString& l : salidaVornrun({"--why", "--max", "2", programa, "--goal", meta}).split('\n', Qt::SkipEmptyParts)) {
        if (!l.startsWith("  ")) {
            porRespuesta.append(QStringList());
            continue;
        }
        ASSERT_FALSE(porRespuesta.isEmpty()) << l.toStdString();
        const QRegularExpressionMatch m = conLinea.match(l);
        porRespuesta.back() << (m.hasMatch() ? m.captured(1) + ": " + m.captured(2) : QString());
    }
    ASSERT_EQ(porRespuesta.size(), 2);
    EXPECT_TRUE(porRespuesta[0].contains("5: odd(s(X)) :- nat(X), !odd(X).")) << porRespuesta[0].join('|').toStdString();
    EXPECT_TRUE(porRespuesta[0].contains("2: nat(0).")) << porRespuesta[0].join('|').toStdString();

    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        pulsar(v, n == 0 ? v.buscarRespuesta : v.siguiente);
        pulsar(v, v.porque);
        ASSERT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
        QStringList enVentana;
        for (QTreeWidgetItem* item : itemsDe(v.ventanaPorque->arbol)) {
            const QString linea = item->text(VentanaPorque::columnaLinea);
            const QString clausula = item->text(VentanaPorque::columnaClausula);
            enVentana << (linea.isEmpty() ? QString() : linea + ": " + clausula.mid(clausula.indexOf(": ") + 2));
        }
        EXPECT_EQ(enVentana, porRespuesta[n]);
    }
}
#endif

// The engine's names of quantified variables against the answer's: matched through the
// answer's disequalities, and otherwise names that nothing shows.
TEST(NombresCuantificados, ComoLosDaLaRespuesta) {
    const QString ne = QString(QChar(0x2260));
    struct Caso { int linea; QString respuesta; QStringList raices, otros; QHash<QString, QString> nombres; };
    const Caso casos[] = {
        {__LINE__, "X = _A, _A " + ne + " f(*B);", {"q(_A), _A " + ne + " f($VAR(*A))"}, {}, {{"*A", "*B"}}},
        {__LINE__, "X = _A, Y = _B, _A " + ne + " f(*C), _B " + ne + " h(*D,*E);",
         {"dos(_A, _B), _A " + ne + " f($VAR(*C)), _B " + ne + " h($VAR(*A), $VAR(*B))"}, {},
         {{"*C", "*C"}, {"*A", "*D"}, {"*B", "*E"}}},
        // one in a clause's disequality alone: the first name no text uses
        {__LINE__, "X = _A, _A " + ne + " f(*B);", {"q(_A), _A " + ne + " f($VAR(*A))"},
         {"p(_C), _C " + ne + " g($VAR(*B))"}, {{"*A", "*B"}, {"*B", "*D"}}},
        // the engine's free names are not the answer's: nothing matches
        {__LINE__, "X = _A, _A " + ne + " f(*B);", {"q(_B), _B " + ne + " f($VAR(*A))"}, {},
         {{"*A", "*C"}}},
        {__LINE__, "X = a;", {"q(a)"}, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(nombresCuantificados(c.respuesta, c.raices, c.raices + c.otros), c.nombres);
    }
    EXPECT_EQ(conNombres("_A " + ne + " h($VAR(*A), $VAR(*B)), $VAR(x)", {{"*A", "*D"}, {"*B", "*E"}}),
              "_A " + ne + " h(*D, *E), x");
}

// A goal that never ends is stopped by the engine's limits and reported as an error, not as
// "no"; the window stays usable.
TEST_F(VentanaEXE, UnaMetaDesbocadaTerminaEnSuMensaje) {
    PrologFijarLimiteTiempo(1.0);
    {
        PrincipalEXE& v = abrir(preguntaUnaVariable("crece"));
        v.textRespuesta->setPlainText("antes");
        pulsar(v, v.buscarRespuesta);
        ASSERT_EQ(entorno.avisos.size(), 1);
        EXPECT_TRUE(entorno.avisos[0].startsWith("Error getting the answer:  ")) << entorno.avisos[0].toStdString();
        EXPECT_GT(entorno.avisos[0].size(), QString("Error getting the answer:  ").size());
        EXPECT_EQ(respuesta(), "antes");
        EXPECT_EQ(numero(), "0");
        EXPECT_FALSE(v.siguiente->isEnabled());
        EXPECT_FALSE(v.porque->isEnabled());
        EXPECT_TRUE(entorno.finales.empty());
    }
    entorno.avisos.clear();
    {
        PrincipalEXE& v = abrir(preguntaUnaVariable("luego"));
        pulsar(v, v.buscarRespuesta);
        EXPECT_EQ(respuesta(), "X = a;");
        pulsar(v, v.siguiente);
        ASSERT_EQ(entorno.avisos.size(), 1);
        EXPECT_TRUE(entorno.avisos[0].startsWith("Error getting the solution:  ")) << entorno.avisos[0].toStdString();
        EXPECT_EQ(respuesta(), "X = a;");
        EXPECT_EQ(numero(), "1");
        EXPECT_FALSE(v.siguiente->isEnabled());
        EXPECT_FALSE(v.porque->isEnabled());
        // Still usable: a new first answer runs the goal from the start.
        pulsar(v, v.buscarRespuesta);
        EXPECT_EQ(respuesta(), "X = a;");
        EXPECT_EQ(numero(), "1");
        EXPECT_TRUE(entorno.finales.empty());
    }
    PrologFijarLimiteTiempo(limiteTiempoSegundos);
}

// While the engine looks for an answer the window says so where the answer will be, with the
// busy cursor over all of it, boxes included; a search that ends in a message gives the box back
// as it was.
TEST_F(VentanaEXE, MientrasBuscaLoDiceDondeIraLaRespuesta) {
    PrologFijarLimiteTiempo(1.0);
    PrincipalEXE& v = abrir(preguntaUnaVariable("luego"));
    v.buscarRespuesta->click();
    EXPECT_EQ(respuesta(), "Searching...");
    v.esperar();
    ASSERT_EQ(respuesta(), "X = a;");
    v.siguiente->click();   // the second clause of luego recurses until the time limit
    ASSERT_TRUE(v.ocupado());
    EXPECT_EQ(respuesta(), "Searching...");
    EXPECT_EQ(v.cursor().shape(), Qt::BusyCursor);
    for (QTextEdit* caja : {v.textPrograma, v.textPregunta, v.textRespuesta})
        EXPECT_EQ(caja->viewport()->cursor().shape(), Qt::BusyCursor) << caja->objectName().toStdString();
    EXPECT_TRUE(v.salir->isEnabled());
    EXPECT_FALSE(v.siguiente->isEnabled());
    v.esperar();
    ASSERT_EQ(entorno.avisos.size(), 1);
    EXPECT_TRUE(entorno.avisos[0].startsWith("Error getting the solution:  ")) << entorno.avisos[0].toStdString();
    EXPECT_EQ(respuesta(), "X = a;");
    EXPECT_EQ(numero(), "1");
    for (QTextEdit* caja : {v.textPrograma, v.textPregunta, v.textRespuesta})
        EXPECT_NE(caja->viewport()->cursor().shape(), Qt::BusyCursor) << caja->objectName().toStdString();
    EXPECT_NE(v.cursor().shape(), Qt::BusyCursor);
    PrologFijarLimiteTiempo(limiteTiempoSegundos);
}

// From the keyboard alone: the window opens on "First answer", Space asks, and the focus comes
// back to the button pressed, or to "First answer" when that one is disabled; meanwhile it
// waits in the answer box, never on "Exit", where a second Space would end the program.
TEST_F(VentanaEXE, ElTecladoRecorreLasRespuestas) {
    PrincipalEXE& v = abrir(preguntaUnaVariable("color"));
    ASSERT_EQ(v.focusWidget(), v.buscarRespuesta);
    QTest::keyClick(v.buscarRespuesta, Qt::Key_Space);
    EXPECT_TRUE(v.ocupado());
    EXPECT_EQ(v.focusWidget(), v.textRespuesta);
    v.esperar();
    EXPECT_EQ(respuesta(), "X = rojo;");
    EXPECT_EQ(v.focusWidget(), v.buscarRespuesta);
    QTest::keyClick(v.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(v.focusWidget(), v.siguiente);
    for (const char* siguiente : {"X = verde;", "X = azul;", "no"}) {
        QTest::keyClick(v.focusWidget(), Qt::Key_Space);
        EXPECT_NE(v.focusWidget(), v.salir);
        v.esperar();
        EXPECT_EQ(respuesta(), siguiente);
    }
    EXPECT_FALSE(v.siguiente->isEnabled());
    EXPECT_EQ(v.focusWidget(), v.buscarRespuesta);
    EXPECT_TRUE(entorno.finales.empty());
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
}

// How many times each name stands whole in the text.
std::vector<qsizetype> cuentas(const QString& texto, const QStringList& nombres) {
    std::vector<qsizetype> n;
    for (const QString& nombre : nombres)
        n.push_back(texto.count(nombre));
    return n;
}

// The program, goal and answer boxes break their lines between tokens, never inside a name, in
// lines that fit the box, and again when the window changes width; each keeps its text.
TEST_F(VentanaEXE, LasCajasPartenLasLineasEntreTokens) {
    const std::string hecho = "connection(amsterdam,rotterdam,thirtyfiveminutes,intercity).";
    std::string lista = "[amsterdam";
    for (int i = 0; i < 12; ++i)
        lista += ",rotterdam,thirtyfiveminutes,intercity,amsterdam";
    lista += "]";
    PrincipalEXE& v = abrirPrograma(":- dynamic ruta/1.\r\rruta(A) :- \r         A = " + lista + ".\r",
                                    hecho + "\r" + hecho + "\r", preguntaUnaVariable("ruta"),
                                    "ruta(X), connection(amsterdam,rotterdam,thirtyfiveminutes,intercity).");
    pulsar(v, v.buscarRespuesta);
    ASSERT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    const QStringList ciudades = {"amsterdam", "rotterdam", "thirtyfiveminutes", "intercity"};
    const QString listado = QString::fromStdString(hecho + "\n" + hecho + "\n");
    const QString pregunta = "ruta(X), connection(amsterdam,rotterdam,thirtyfiveminutes,intercity).";
    const QString mostrada = QString::fromStdString("X = " + lista + ";");
    struct Caja { CajaLectura* caja; QString texto; };
    const Caja cajas[] = {{v.textPrograma, listado}, {v.textPregunta, pregunta}, {v.textRespuesta, mostrada}};
    const int estrecha = v.width();
    std::map<CajaLectura*, qsizetype> cortesEstrecha;
    for (int ancho : {estrecha, estrecha + 400, estrecha}) {
        v.resize(ancho, v.height());
        QCoreApplication::processEvents();
        for (const auto& c : cajas) {
            SCOPED_TRACE(c.caja->objectName().toStdString() + " at " + std::to_string(ancho));
            EXPECT_EQ(c.caja->texto(), c.texto);
            const QString caja = c.caja->toPlainText();
            const qsizetype cortes = caja.count('\n') - c.texto.count('\n');
            if (ancho == estrecha) {
                EXPECT_GT(cortes, 0);   // longer than the box: broken
                cortesEstrecha[c.caja] = cortes;
            } else {
                EXPECT_LT(cortes, cortesEstrecha[c.caja]);   // broken again, in fewer lines
            }
            EXPECT_EQ(cuentas(caja, ciudades), cuentas(c.texto, ciudades)) << caja.toStdString();
            EXPECT_EQ(QString(caja).remove('\n'), QString(c.texto).remove('\n'));
            for (const QString& linea : caja.split('\n'))
                EXPECT_LE(c.caja->fontMetrics().horizontalAdvance(linea.trimmed()), c.caja->viewport()->width())
                    << linea.toStdString();
        }
    }
}

// Enlarged, the window gives the answer box room too; "Why?" stands beside "Next answer"; the
// window has the program's icon.
TEST_F(VentanaEXE, LaVentanaReparteSuSitio) {
    PrincipalEXE& v = abrir(preguntaUnaVariable("impar"));
    QCoreApplication::processEvents();
    const int respuesta = v.textRespuesta->height(), programa = v.textPrograma->height();
    v.resize(v.width(), v.height() + 300);
    QCoreApplication::processEvents();
    EXPECT_GT(v.textRespuesta->height(), respuesta + 60);
    EXPECT_GT(v.textPrograma->height(), programa + 60);
    EXPECT_EQ(v.porque->geometry().top(), v.siguiente->geometry().top());
    EXPECT_GT(v.porque->geometry().left(), v.siguiente->geometry().right());
    EXPECT_LE(v.porque->geometry().bottom(), v.textRespuesta->geometry().bottom());
    EXPECT_FALSE(v.windowIcon().isNull());
}

// The resident size of the process, in KB.
long residenteKB() {
    std::ifstream statm("/proc/self/statm");
    long paginas = 0, residentes = 0;
    statm >> paginas >> residentes;
    return residentes * (sysconf(_SC_PAGESIZE) / 1024);
}

// "Next answer" keeps nothing of the answers before: ten times the answers take no more memory.
TEST_F(VentanaEXE, LasRespuestasSiguientesNoSeAcumulan) {
    PrincipalEXE& v = abrir(preguntaUnaVariable("bits"));
    pulsar(v, v.buscarRespuesta);
    auto siguientes = [&](int n) {
        for (int i = 0; i < n; ++i) pulsar(v, v.siguiente);
    };
    siguientes(2000);
    const long antes = residenteKB();
    siguientes(20000);
    EXPECT_EQ(numero(), "22001");
    EXPECT_LT(residenteKB() - antes, 4096) << antes << " KB before";
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
}

// A goal that takes more memory than it may ends in the message that says so, in a box; the
// window stays usable, and the next goal has its memory again.
TEST_F(VentanaEXE, UnaMetaSinMemoriaTerminaEnSuMensaje) {
    PrologFijarLimiteTiempo(60);
    PrologFijarLimiteMemoria(64);
    PrincipalEXE& v = abrir(preguntaUnaVariable("luego"));
    pulsar(v, v.buscarRespuesta);
    EXPECT_EQ(respuesta(), "X = a;");
    pulsar(v, v.siguiente);
    ASSERT_EQ(entorno.avisos.size(), 1);
    EXPECT_EQ(entorno.avisos[0].toStdString(), "Error getting the solution:  Not enough memory for this goal (64 MB)");
    EXPECT_EQ(numero(), "1");
    EXPECT_FALSE(v.siguiente->isEnabled());
    pulsar(v, v.buscarRespuesta);
    EXPECT_EQ(respuesta(), "X = a;");
    EXPECT_EQ(numero(), "1");
    EXPECT_EQ(entorno.avisos.size(), 1);
    EXPECT_TRUE(entorno.finales.empty());
    PrologFijarLimiteMemoria(limiteMemoriaMegas);
    PrologFijarLimiteTiempo(limiteTiempoSegundos);
}

// Goals that vorn never writes, as a person could pass them by hand: each ends in its message,
// not in "no", and the window goes on.
TEST_F(VentanaEXE, UnaMetaQueNoDaRespuestaEsUnError) {
    struct Caso { int linea; const char* pregunta; const char* aviso; };
    const Caso casos[] = {
        {__LINE__, "true", "Error getting the answer:  The goal is not one of the program: it is not a compiled goal"},
        {__LINE__, "", "Error getting the answer:  Syntax error: the goal is empty"},
        {__LINE__, "pregunta_VB((", "Error getting the answer:  Syntax error"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        entorno.avisos.clear();
        PrincipalEXE& v = abrir(c.pregunta);
        pulsar(v, v.buscarRespuesta);
        ASSERT_EQ(entorno.avisos.size(), 1);
        EXPECT_TRUE(entorno.avisos[0].startsWith(c.aviso)) << entorno.avisos[0].toStdString();
        EXPECT_EQ(numero(), "0");
        EXPECT_FALSE(v.siguiente->isEnabled());
        EXPECT_FALSE(v.porque->isEnabled());
        EXPECT_TRUE(entorno.finales.empty());
    }
}

// The command line may hold any text, from a link or a script: only a goal of the program's own
// form and predicates runs, anything else is refused in a message box and the window goes on.
TEST_F(VentanaEXE, SoloCorreUnaMetaDelPrograma) {
    const QString marca = rutaPrueba("marca");
    QFile::remove(marca);
    const std::string tocar = "shell('touch " + marca.toStdString() + "')";
    struct Caso { int linea; std::string pregunta; const char* por; };
    const Caso casos[] = {
        {__LINE__, tocar, "it is not a compiled goal"},
        {__LINE__, "halt", "it is not a compiled goal"},
        {__LINE__, "pregunta_VB(([" + tocar + "],resp([],[],[])),([],[]),A)", "shell/1 is not a predicate of the program"},
        {__LINE__, "pregunta_VB(([call(C)],resp([C],[" + tocar + "],[])),([],[]),A)",
         "call/1 is not a predicate of the program"},
        {__LINE__, "pregunta_VB(([halt],resp([],[],[])),([],[]),A)", "halt/0 is not a predicate of the program"},
        {__LINE__, "pregunta_VB(([impar(C)],resp([C],[B],[])),A)", "it is not a compiled goal"},
        {__LINE__, preguntaUnaVariable("impar") + ", " + tocar, "it is not a compiled goal"},
        {__LINE__, preguntaUnaVariable("impar") + ". " + tocar + ".", "something follows the compiled goal"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        entorno.avisos.clear();
        PrincipalEXE& v = abrir(c.pregunta);
        pulsar(v, v.buscarRespuesta);
        ASSERT_EQ(entorno.avisos.size(), 1);
        EXPECT_TRUE(entorno.avisos[0].startsWith("Error getting the answer:  The goal is not one of the program: "))
            << entorno.avisos[0].toStdString();
        EXPECT_TRUE(entorno.avisos[0].contains(c.por)) << entorno.avisos[0].toStdString();
        EXPECT_EQ(numero(), "0");
        EXPECT_FALSE(v.siguiente->isEnabled());
        EXPECT_TRUE(entorno.finales.empty());
        EXPECT_FALSE(QFile::exists(marca));
    }
    entorno.avisos.clear();
    PrincipalEXE& v = abrir("pregunta_VB(([impar(C), \\+ par(D)],resp([C,D],[1,B],[])),([B],['X']),A)");
    pulsar(v, v.buscarRespuesta);
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    EXPECT_EQ(respuesta(), QString::fromStdU32String(U"X = _A, _A \u2260 0;"));
}

// A compiled program that the engine can't take: the message names the clause by its line in the
// program's text as typed, or in the listing when the hand-off has no such text, and never the
// folder of the hand-off.
TEST_F(VentanaEXE, UnaClausulaQueElMotorNoTomaSeNombraPorSuLinea) {
    struct Caso { int linea; const char* texto; const char* fin; };
    const Caso casos[] = {
        {__LINE__, nullptr, "[line 2: ! p(a).]"},
        {__LINE__, "par(0).\r\n\r\n% negated\r\n!p(a\r\n).\r\n", "[line 4: !p(a ).]"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        QTemporaryDir propia;
        ASSERT_TRUE(propia.isValid());
        escribirArchivo(propia.filePath("vorn.pl"),
                        ":- dynamic par/1, p/1.\r\rpar(A) :- \r         A = 0.\r\\+ p(A) :- \r         A = a.\r");
        escribirArchivo(propia.filePath("programa.wri"), "par(0).\r! p(a).\r");
        escribirArchivo(propia.filePath("pregunta.wri"), ecoPregunta);
        if (c.texto)
            escribirArchivo(propia.filePath("programa.txt"), c.texto);
        entorno = EntornoPrueba();
        PrincipalEXE v(entorno, carpetaPrueba(), preguntaUnaVariable("par"), propia.path());
        v.Form_Load();
        ASSERT_EQ(entorno.avisos.size(), 1);
        EXPECT_EQ(entorno.avisos[0], QString("'vorn.pl' can't be loaded: a clause head cannot be negated ") + c.fin);
        EXPECT_EQ(entorno.finales, std::vector<int>{1});
    }
}

// An answer the reader rejects: its number and message, the engine's text left in the box, and
// the end of the program.
TEST_F(VentanaEXE, UnaRespuestaIlegibleTerminaElPrograma) {
    // Only a goal written by hand gets an atom that needs quotes into an answer.
    PrincipalEXE& v = abrir("pregunta_VB(([todo(C)],resp([C,B],[B,'a b'],[])),([B],['X']),A)");
    pulsar(v, v.buscarRespuesta);
    ASSERT_EQ(entorno.avisos.size(), 1);
    EXPECT_EQ(entorno.avisos[0], "Error 0x8004020F: ']' expected. 'function (not number)' found.");
    EXPECT_EQ(respuesta(), "resp([X],[a b],[])");
    EXPECT_EQ(entorno.finales, std::vector<int>{1});
}

// Missing, a FIFO that no one writes (reading it would block), or larger than any listing.
TEST_F(VentanaEXE, UnArchivoDeLaEntregaQueFaltaONoSeLee) {
    enum Como { falta, fifo, grande };
    struct Caso { int linea; const char* falta; Como como; const char* por; };
    const Caso casos[] = {{__LINE__, "programa.wri", falta, "No such file or directory"},
                          {__LINE__, "pregunta.wri", falta, "No such file or directory"},
                          {__LINE__, "programa.wri", fifo, "It is not a regular file"},
                          {__LINE__, "pregunta.wri", grande, "It is larger than 64 MB"},
                          {__LINE__, "programa.txt", fifo, "It is not a regular file"}};   // it may be missing
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EntornoPrueba propio;
        escribirEntrega();
        QFile::remove(rutaPrueba(c.falta));
        if (c.como == fifo) {
            ASSERT_EQ(mkfifo(QFile::encodeName(rutaPrueba(c.falta)).constData(), 0600), 0);
        } else if (c.como == grande) {
            QFile f(rutaPrueba(c.falta));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(qint64(65) << 20));   // sparse: no disk is used
        }
        PrincipalEXE v(propio, carpetaPrueba(), preguntaUnaVariable("impar"));
        v.Form_Load();
        ASSERT_EQ(propio.avisos.size(), 1);
        EXPECT_EQ(propio.avisos[0], QString("The file %1 can't be read: %2").arg(c.falta, c.por));
        EXPECT_EQ(propio.finales, std::vector<int>{1});
        EXPECT_FALSE(v.isVisible());
        QFile::remove(rutaPrueba(c.falta));   // writing the next hand-off into a FIFO would block
    }
}

TEST_F(VentanaEXE, ElProgramaCompiladoDesaparece) {
    // Before "First answer": the reload reports it and ends.
    PrincipalEXE& v = abrir(preguntaUnaVariable("impar"));
    QFile::remove(rutaPrueba("vorn.pl"));
    pulsar(v, v.buscarRespuesta);
    EXPECT_EQ(entorno.avisos, QStringList{"'vorn.pl' can't be loaded: the file vorn.pl does not exist"});
    EXPECT_EQ(entorno.finales, std::vector<int>{1});

    // Before "Exit": reported, and the program ends all the same.
    EntornoPrueba otro;
    escribirEntrega();
    PrincipalEXE w(otro, carpetaPrueba(), preguntaUnaVariable("impar"));
    w.Form_Load();
    QFile::remove(rutaPrueba("vorn.pl"));
    pulsar(w, w.salir);
    ASSERT_EQ(otro.avisos.size(), 1);
    EXPECT_EQ(otro.avisos[0], "The file vorn.pl can't be deleted: No such file or directory");
    EXPECT_EQ(otro.finales, std::vector<int>{1});
}

// With a hand-off folder of its own the window reads, loads and deletes the files there, and
// nothing in the application folder: another run's vorn.pl there changes nothing.
TEST_F(VentanaEXE, LaEntregaEnUnaCarpetaPropia) {
    QTemporaryDir propia(QDir::temp().filePath("entrega 'a\\b'-XXXXXX"));  // quotes and all
    ASSERT_TRUE(propia.isValid());
    const std::string otroPrograma = ":- dynamic color/1.\r\rcolor(A) :- \r         A = negro.\r";
    escribirArchivo(rutaPrueba("vorn.pl"), otroPrograma);
    escribirArchivo(rutaPrueba("programa.wri"), "color(negro).");
    escribirArchivo(propia.filePath("vorn.pl"), programaCompilado);
    escribirArchivo(propia.filePath("programa.wri"), ecoPrograma);
    escribirArchivo(propia.filePath("pregunta.wri"), ecoPregunta);
    ventana = std::make_unique<PrincipalEXE>(entorno, carpetaPrueba(), preguntaUnaVariable("color"), propia.path());
    ventana->Form_Load();
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    EXPECT_EQ(ventana->textPregunta->toPlainText(), "impar(X).");
    EXPECT_FALSE(QFile::exists(propia.filePath("programa.wri")));
    EXPECT_FALSE(QFile::exists(propia.filePath("pregunta.wri")));
    pulsar(*ventana, ventana->buscarRespuesta);
    EXPECT_EQ(respuesta(), "X = rojo;");
    pulsar(*ventana, ventana->salir);
    EXPECT_FALSE(QFile::exists(propia.filePath("vorn.pl")));
    EXPECT_EQ(entorno.finales, std::vector<int>{0});
    EXPECT_TRUE(existeArchivo("vorn.pl"));
    EXPECT_TRUE(existeArchivo("programa.wri"));
    QFile::remove(rutaPrueba("programa.wri"));
}

// The folder named in the environment is taken only when it is this user's alone, and goes at
// the end with the hand-off files left in it; without the variable the files are in the
// application folder, which stays.
TEST(CarpetaEntrega, SoloUnaCarpetaPropiaYSeVaAlFinal) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString privada = base.filePath("privada"), abierta = base.filePath("abierta");
    ASSERT_TRUE(QDir().mkdir(privada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir().mkdir(abierta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::link(privada, base.filePath("enlace")));
    escribirArchivo(base.filePath("archivo"), "");
    struct Caso { int linea; QString nombrada; const char* defecto; };
    const Caso casos[] = {
        {__LINE__, abierta, "other users can enter it"},
        {__LINE__, base.filePath("enlace"), "it is a link"},
        {__LINE__, base.filePath("archivo"), "it is not a folder"},
        {__LINE__, base.filePath("ninguna"), "No such file or directory"},
        {__LINE__, "privada", "it is not a full path"},
        {__LINE__, "", "it is not a full path"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        qputenv(variableCarpetaEntrega, c.nombrada.toUtf8());
        const CarpetaEntrega entrega(carpetaPrueba());
        EXPECT_EQ(entrega.ruta, "");
        EXPECT_EQ(entrega.error, "The hand-off folder " + c.nombrada + " can't be used: " + c.defecto);
    }
    EXPECT_TRUE(QFileInfo(privada).isDir());

    qputenv(variableCarpetaEntrega, privada.toUtf8());
    for (const char* dejado : {"vorn.pl", "programa.wri"})
        escribirArchivo(QDir(privada).filePath(dejado), "x");
    {
        const CarpetaEntrega entrega(carpetaPrueba());
        EXPECT_EQ(entrega.ruta, privada);
        EXPECT_TRUE(entrega.error.isEmpty());
        EXPECT_TRUE(QFileInfo(privada).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(privada));

    qunsetenv(variableCarpetaEntrega);
    {
        const CarpetaEntrega entrega(carpetaPrueba());
        EXPECT_EQ(entrega.ruta, carpetaPrueba());
    }
    EXPECT_TRUE(QFileInfo(carpetaPrueba()).isDir());
}

// While the engine works the window goes on: events are handled, it shows that it is busy, and
// "First answer" and "Next answer" take no click. "Exit" stops the call and ends the program.
TEST_F(VentanaEXE, MientrasElMotorTrabajaSoloSalirActua) {
    PrologFijarLimiteTiempo(60);
    PrincipalEXE& v = abrir(preguntaUnaVariable("crece"));
    const auto inicio = std::chrono::steady_clock::now();
    v.buscarRespuesta->click();
    EXPECT_TRUE(v.ocupado());
    EXPECT_FALSE(v.buscarRespuesta->isEnabled());
    EXPECT_FALSE(v.siguiente->isEnabled());
    EXPECT_FALSE(v.porque->isEnabled());
    EXPECT_TRUE(v.salir->isEnabled());
    EXPECT_EQ(v.cursor().shape(), Qt::BusyCursor);
    int vueltas = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] { ++vueltas; });
    reloj.start(10);
    while (vueltas < 20)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(v.ocupado());
    v.buscarRespuesta->click();   // disabled: nothing happens
    v.salir->click();
    const auto tardanza = std::chrono::steady_clock::now() - inicio;
    EXPECT_LT(tardanza, std::chrono::seconds(30));   // stopped, not run to its limit
    EXPECT_EQ(entorno.finales, std::vector<int>{0});
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    EXPECT_FALSE(existeArchivo("vorn.pl"));
    EXPECT_EQ(PrologQueryCutFail("true"), prologExcepcion);   // the engine stays stopped
    PrologReanudar();
    EXPECT_EQ(PrologQueryCutFail("true"), 1);
    PrologFijarLimiteTiempo(limiteTiempoSegundos);
}

// A runaway recursion in the user's words.
TEST_F(VentanaEXE, UnaRecursionSinFinSeNombraComoLaEscribioElUsuario) {
    PrologFijarLimiteTiempo(60);
    PrincipalEXE& v = abrir(preguntaUnaVariable("hondo"));
    pulsar(v, v.buscarRespuesta);
    EXPECT_EQ(entorno.avisos, QStringList{"Error getting the answer:  Stack limit (256 MB) exceeded: "
                                          "the goal recurses without end (in hondo/1)"});
    PrologFijarLimiteTiempo(limiteTiempoSegundos);
}

// Data thousands of levels deep, and an answer of hundreds of kilobytes: shown whole, in lines
// short enough to lay out at once.
TEST_F(VentanaEXE, DatosHondosYRespuestasGrandes) {
    std::string lista = "[a";
    for (int i = 1; i < 15000; ++i)
        lista += ",a";
    lista += "]";
    std::string ancho = "f(abcd";
    for (int i = 1; i < 65000; ++i)
        ancho += ",abcd";
    ancho += ")";
    struct Caso { int linea; std::string valor; };
    const Caso casos[] = {{__LINE__, lista}, {__LINE__, ancho}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        escribirEntrega();
        escribirArchivo(rutaPrueba("vorn.pl"), ":- dynamic dato/1.\r\rdato(A) :- \r         A = " + c.valor + ".\r");
        EntornoPrueba propio;
        PrincipalEXE v(propio, carpetaPrueba(), preguntaUnaVariable("dato"));
        v.Form_Load();
        pulsar(v, v.buscarRespuesta);
        EXPECT_TRUE(propio.avisos.isEmpty()) << propio.avisos.join('\n').toStdString();
        const QString caja = v.textRespuesta->toPlainText();
        EXPECT_EQ(QString(caja).remove('\n'), QString::fromStdString("X = " + c.valor + ";"));
        for (const QString& linea : caja.split('\n'))
            ASSERT_LE(linea.size(), 1000);
        EXPECT_EQ(v.textRespuesta->textCursor().position(), 0);
    }
}

TEST(PreguntaDeArgumentos, UneLosArgumentosConUnBlanco) {
    struct Caso { int linea; std::vector<const char*> argumentos; std::string pregunta; };
    const Caso casos[] = {
        {__LINE__, {"vornEXE"}, ""},
        {__LINE__, {"vornEXE", "pregunta_VB(([p(C,D), \\+ q(C)],resp([C,D],[B,a],[])),([B],['X']),A)"},
         "pregunta_VB(([p(C,D), \\+ q(C)],resp([C,D],[B,a],[])),([B],['X']),A)"},
        {__LINE__, {"vornEXE", "pregunta_VB(([p(C,D),", "\\+", "q(C)],resp([C,D],[B,a],[])),([B],['X']),A)"},
         "pregunta_VB(([p(C,D), \\+ q(C)],resp([C,D],[B,a],[])),([B],['X']),A)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        std::vector<char*> argv;
        for (const char* a : c.argumentos)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(preguntaDeArgumentos(int(argv.size()), argv.data()), c.pregunta);
    }
}

}  // namespace

int main(int argc, char** argv) { return ejecutarPruebas(argc, argv); }
