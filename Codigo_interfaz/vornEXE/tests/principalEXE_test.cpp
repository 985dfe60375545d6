// The execution window over the real engine: hand-off files, answer browsing, engine failures.
#include <memory>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "aplicacion_prueba.h"
#include "entornoEXE.h"
#include "vbsp.h"

namespace {

// The translation of a small program, as vorn writes it: lines end in CR.
const std::string programaCompilado =
    ":- dynamic par/1, impar/1, color/1, crece/1, luego/1, todo/1.\r\r"
    "par(A) :- \r         A = 0.\r"
    "impar(B) :- \r         \\+ par(C),\r         B = A,\r         C = A.\r"
    "color(A) :- \r         A = rojo.\r"
    "color(A) :- \r         A = verde.\r"
    "color(A) :- \r         A = azul.\r"
    "crece(B) :- \r         crece(C),\r         B = A,\r         C = f(A).\r"
    "luego(A) :- \r         A = a.\r"
    "luego(B) :- \r         crece(C),\r         B = A,\r         C = A.\r"
    "todo(B) :- \r         B = A.\r";

const std::string ecoPrograma = "par(0).\rimpar(X):-\r          ! par(X).\r";
const std::string ecoPregunta = "impar(X).";

// The compiled goal of a one-argument predicate called with a variable.
std::string preguntaUnaVariable(const std::string& predicado) {
    return "pregunta_VB(([" + predicado + "(C)],resp([C],[B],[])),([B],['X']),A)";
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

    v.salir->click();
    EXPECT_FALSE(existeArchivo("vorn.pl"));
    EXPECT_EQ(entorno.finales, std::vector<int>{0});
    EXPECT_TRUE(entorno.avisos.isEmpty());
}

TEST_F(VentanaEXE, RecorreLasRespuestasHastaElNoYVuelveAEmpezar) {
    PrincipalEXE& v = abrir(preguntaUnaVariable("color"));
    v.buscarRespuesta->click();
    EXPECT_EQ(respuesta(), "X = rojo;");
    EXPECT_EQ(numero(), "1");
    EXPECT_TRUE(v.siguiente->isEnabled());
    EXPECT_EQ(v.textRespuesta->textCursor().position(), 0);
    EXPECT_FALSE(v.textRespuesta->textCursor().hasSelection());

    v.siguiente->click();
    EXPECT_EQ(respuesta(), "X = verde;");
    EXPECT_EQ(numero(), "2");
    v.siguiente->click();
    EXPECT_EQ(respuesta(), "X = azul;");
    EXPECT_EQ(numero(), "3");
    v.siguiente->click();
    EXPECT_EQ(respuesta(), "no");
    EXPECT_EQ(numero(), "3");  // the number of the last answer shown
    EXPECT_FALSE(v.siguiente->isEnabled());

    // A fresh engine load and a new query: answer 1 again.
    v.buscarRespuesta->click();
    EXPECT_EQ(respuesta(), "X = rojo;");
    EXPECT_EQ(numero(), "1");
    EXPECT_TRUE(v.siguiente->isEnabled());
    v.siguiente->click();
    EXPECT_EQ(respuesta(), "X = verde;");
    EXPECT_EQ(numero(), "2");
    EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    EXPECT_TRUE(entorno.finales.empty());
}

TEST_F(VentanaEXE, MuestraLaDesigualdadDeUnaNegacion) {
    PrincipalEXE& v = abrir(preguntaUnaVariable("impar"));
    v.buscarRespuesta->click();
    EXPECT_EQ(respuesta(), QString::fromStdU32String(U"X = _A, _A \u2260 0;"));
    EXPECT_EQ(numero(), "1");
    v.siguiente->click();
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
        v.buscarRespuesta->click();
        EXPECT_EQ(respuesta(), c.primera);
        EXPECT_EQ(numero(), c.numero);
        EXPECT_EQ(v.siguiente->isEnabled(), c.siguiente);
        EXPECT_TRUE(entorno.avisos.isEmpty()) << entorno.avisos.join('\n').toStdString();
    }
}

// A goal that never ends is stopped by the engine's limits and reported as an error, not as
// "no"; the window stays usable.
TEST_F(VentanaEXE, UnaMetaDesbocadaTerminaEnSuMensaje) {
    PrologFijarLimiteTiempo(1.0);
    {
        PrincipalEXE& v = abrir(preguntaUnaVariable("crece"));
        v.textRespuesta->setPlainText("antes");
        v.buscarRespuesta->click();
        ASSERT_EQ(entorno.avisos.size(), 1);
        EXPECT_TRUE(entorno.avisos[0].startsWith("Error getting the answer:  ")) << entorno.avisos[0].toStdString();
        EXPECT_GT(entorno.avisos[0].size(), QString("Error getting the answer:  ").size());
        EXPECT_EQ(respuesta(), "antes");
        EXPECT_EQ(numero(), "0");
        EXPECT_FALSE(v.siguiente->isEnabled());
        EXPECT_TRUE(entorno.finales.empty());
    }
    entorno.avisos.clear();
    {
        PrincipalEXE& v = abrir(preguntaUnaVariable("luego"));
        v.buscarRespuesta->click();
        EXPECT_EQ(respuesta(), "X = a;");
        v.siguiente->click();
        ASSERT_EQ(entorno.avisos.size(), 1);
        EXPECT_TRUE(entorno.avisos[0].startsWith("Error getting the solution:  ")) << entorno.avisos[0].toStdString();
        EXPECT_EQ(respuesta(), "X = a;");
        EXPECT_EQ(numero(), "1");
        EXPECT_FALSE(v.siguiente->isEnabled());
        // Still usable: a new first answer runs the goal from the start.
        v.buscarRespuesta->click();
        EXPECT_EQ(respuesta(), "X = a;");
        EXPECT_EQ(numero(), "1");
        EXPECT_TRUE(entorno.finales.empty());
    }
    PrologFijarLimiteTiempo(limiteTiempoSegundos);
}

// Goals that vorn never writes, as a person could pass them by hand: each ends in its message,
// not in "no", and the window goes on.
TEST_F(VentanaEXE, UnaMetaQueNoDaRespuestaEsUnError) {
    struct Caso { int linea; const char* pregunta; const char* aviso; };
    const Caso casos[] = {
        {__LINE__, "true", "Error getting the answer:  The goal has no variable A"},
        {__LINE__, "", "Error getting the answer:  Syntax error: the goal is empty"},
        {__LINE__, "pregunta_VB((", "Error getting the answer:  Syntax error"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        entorno.avisos.clear();
        PrincipalEXE& v = abrir(c.pregunta);
        v.buscarRespuesta->click();
        ASSERT_EQ(entorno.avisos.size(), 1);
        EXPECT_TRUE(entorno.avisos[0].startsWith(c.aviso)) << entorno.avisos[0].toStdString();
        EXPECT_EQ(numero(), "0");
        EXPECT_FALSE(v.siguiente->isEnabled());
        EXPECT_TRUE(entorno.finales.empty());
    }
}

// An answer the reader rejects: its number and message, the engine's text left in the box, and
// the end of the program.
TEST_F(VentanaEXE, UnaRespuestaIlegibleTerminaElPrograma) {
    // Only a goal written by hand gets an atom that needs quotes into an answer.
    PrincipalEXE& v = abrir("pregunta_VB(([todo(C)],resp([C,B],[B,'a b'],[])),([B],['X']),A)");
    v.buscarRespuesta->click();
    ASSERT_EQ(entorno.avisos.size(), 1);
    EXPECT_EQ(entorno.avisos[0], "Error 0x8004020F: ']' expected. 'function (not number)' found.");
    EXPECT_EQ(respuesta(), "resp([X],[a b],[])");
    EXPECT_EQ(entorno.finales, std::vector<int>{1});
}

TEST_F(VentanaEXE, FaltaUnArchivoDeLaEntrega) {
    struct Caso { int linea; const char* falta; };
    const Caso casos[] = {{__LINE__, "programa.wri"}, {__LINE__, "pregunta.wri"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EntornoPrueba propio;
        escribirEntrega();
        QFile::remove(rutaPrueba(c.falta));
        PrincipalEXE v(propio, carpetaPrueba(), preguntaUnaVariable("impar"));
        v.Form_Load();
        ASSERT_EQ(propio.avisos.size(), 1);
        EXPECT_TRUE(propio.avisos[0].contains(c.falta)) << propio.avisos[0].toStdString();
        EXPECT_EQ(propio.finales, std::vector<int>{1});
        EXPECT_FALSE(v.isVisible());
    }
}

TEST_F(VentanaEXE, ElProgramaCompiladoDesaparece) {
    // Before "First answer": the reload reports it and ends.
    PrincipalEXE& v = abrir(preguntaUnaVariable("impar"));
    QFile::remove(rutaPrueba("vorn.pl"));
    v.buscarRespuesta->click();
    EXPECT_EQ(entorno.avisos, QStringList{"'vorn.pl' can't be loaded"});
    EXPECT_EQ(entorno.finales, std::vector<int>{1});

    // Before "Exit": reported, and the program ends all the same.
    EntornoPrueba otro;
    escribirEntrega();
    PrincipalEXE w(otro, carpetaPrueba(), preguntaUnaVariable("impar"));
    w.Form_Load();
    QFile::remove(rutaPrueba("vorn.pl"));
    w.salir->click();
    ASSERT_EQ(otro.avisos.size(), 1);
    EXPECT_TRUE(otro.avisos[0].contains("vorn.pl")) << otro.avisos[0].toStdString();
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
    ventana->buscarRespuesta->click();
    EXPECT_EQ(respuesta(), "X = rojo;");
    ventana->salir->click();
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
