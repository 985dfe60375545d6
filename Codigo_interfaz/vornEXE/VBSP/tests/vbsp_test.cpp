// The bridge against the real engine, started once in main. Tiny Prolog files go to a temporary
// folder that serves as the application folder.
#include "vbsp.h"

#ifdef ZEB_SESION
#include "modulos_motor.h"
#include "sesion.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

fs::path carpeta;   // the application folder of the tests

void escribir(const fs::path& archivo, const std::string& contenido) {
    std::ofstream(archivo, std::ios::binary) << contenido;
}

std::string excepcion() {
    std::string texto;
    PrologGetException(texto);
    return texto;
}

// Every solution's value of the variable, until the query has no more.
std::vector<std::string> valores(const std::string& objetivo, const std::string& variable) {
    std::vector<std::string> resultado;
    std::int32_t id = PrologOpenQuery(objetivo);
    EXPECT_NE(id, 0) << excepcion();
    while (PrologNextSolution(id) == 1) {
        std::string texto;
        EXPECT_EQ(PrologGetString(id, variable, texto), 1) << excepcion();
        resultado.push_back(texto);
    }
    return resultado;
}

long usoDePilas() {
    std::int32_t id = PrologOpenQuery(
        "garbage_collect, statistics(globalused, G), statistics(localused, L), "
        "statistics(trailused, T), U is G + L + T");
    long uso = -1;
    EXPECT_EQ(PrologNextSolution(id), 1) << excepcion();
    EXPECT_EQ(PrologGetLong(id, "U", uso), 1);
    return uso;
}

// Puts the default limit back whatever a test did.
struct Limite {
    explicit Limite(double s) { PrologFijarLimiteTiempo(s); }
    ~Limite() { PrologFijarLimiteTiempo(limiteTiempoSegundos); }
};

}  // namespace

TEST(Vbsp, InitAgainKeepsTheEngineAndMovesApp) {
    fs::path otra = carpeta / "otra";
    fs::create_directories(otra);
    escribir(carpeta / "m.pl", "donde(primera).\n");
    escribir(otra / "m.pl", "en_la_otra(si).\n");

    ASSERT_EQ(PrologQueryCutFail("assertz(sigue_viva)"), 1);
    EXPECT_EQ(PrologInit(otra.string()), 1);
    EXPECT_EQ(PrologQueryCutFail("sigue_viva"), 1);   // same engine
    EXPECT_EQ(PrologQueryCutFail("load_files(app('m.pl'))"), 1) << excepcion();
    EXPECT_EQ(PrologQueryCutFail("en_la_otra(si)"), 1) << excepcion();

    EXPECT_EQ(PrologInit(carpeta.string()), 1);
    EXPECT_EQ(PrologQueryCutFail("load_files(app('m.pl'))"), 1) << excepcion();
    EXPECT_EQ(valores("donde(X)", "X"), std::vector<std::string>{"primera"});   // replaced

    escribir(carpeta / "m.pl", "donde(cambiada).\n");
    EXPECT_EQ(PrologQueryCutFail("load_files(app('m.pl'))"), 1) << excepcion();
    EXPECT_EQ(valores("donde(X)", "X"), std::vector<std::string>{"cambiada"});
}

TEST(Vbsp, QueryCutFailTellsSuccessFailureAndException) {
    escribir(carpeta / "roto.pl", "bien(1).\nmal( :- .\n");
    escribir(carpeta / "aviso.pl", "p(X) :- true.\n");   // a warning only
    struct Caso { int linea; const char* objetivo; std::int16_t resultado; const char* texto; };
    const Caso casos[] = {
        {__LINE__, "true", 1, ""},
        {__LINE__, "member(X, [a, b]), X == b", 1, ""},
        {__LINE__, "fail", 0, "The goal failed: fail"},
        {__LINE__, "throw(bum)", prologExcepcion, "Unhandled exception: bum"},
        {__LINE__, "X is 1 / 0", prologExcepcion, "Arithmetic: evaluation error"},
        {__LINE__, "no_existe_en_ninguna_parte", prologExcepcion, "Unknown procedure: no_existe_en_ninguna_parte/0"},
        {__LINE__, "f(", prologExcepcion, "Syntax error"},
        {__LINE__, "  ", prologExcepcion, "Syntax error: the goal is empty"},
        {__LINE__, "load_files(app('falta.pl'))", prologExcepcion, "falta.pl"},
        {__LINE__, "load_files(app('roto.pl'))", prologExcepcion, "roto.pl:2"},
        {__LINE__, "load_files(app('aviso.pl'))", 1, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(PrologQueryCutFail(c.objetivo), c.resultado);
        EXPECT_NE(excepcion().find(c.texto), std::string::npos) << excepcion();
    }
    EXPECT_EQ(PrologQueryCutFail("bien(1)"), 1);   // what came before the error did load
}

TEST(Vbsp, QueriesGiveEverySolutionAndThenNoMore) {
    EXPECT_EQ(valores("member(X, [a, 'b c', \"s\", [1, 2], f(x, 'Y'), 1.5, 'A' - b])", "X"),
              (std::vector<std::string>{"a", "b c", "[115]", "[1,2]", "f(x,Y)", "1.5", "A-b"}));
    // The engine's answers come as an atom; written, they lose the quotes.
    EXPECT_EQ(valores("A = 'resp([X],[[0]],[])'", "A"), std::vector<std::string>{"resp([X],[[0]],[])"});
    // A dot list reads as a list.
    EXPECT_EQ(valores("A = .(a, .(b, []))", "A"), std::vector<std::string>{"[a,b]"});
    EXPECT_EQ(valores("fail", "X"), std::vector<std::string>{});

    std::int32_t id = PrologOpenQuery("member(X, ['b c', f(Y)]), N = 7");
    ASSERT_EQ(PrologNextSolution(id), 1);
    std::string texto;
    long n = 0;
    EXPECT_EQ(PrologGetStringQuoted(id, "X", texto), 1);
    EXPECT_EQ(texto, "'b c'");
    EXPECT_EQ(PrologGetLong(id, "N", n), 1);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(PrologGetLong(id, "X", n), 0);          // not an integer
    EXPECT_EQ(PrologGetString(id, "Z", texto), 0);    // not in the goal
    EXPECT_NE(excepcion().find("no variable Z"), std::string::npos) << excepcion();
    ASSERT_EQ(PrologNextSolution(id), 1);
    EXPECT_EQ(PrologGetString(id, "X", texto), 1);
    EXPECT_TRUE(std::regex_match(texto, std::regex("f\\(_[0-9A-Z]+\\)"))) << texto;
    EXPECT_EQ(PrologNextSolution(id), 0);
    EXPECT_EQ(PrologNextSolution(id), 0);             // asking again after the end is safe
    EXPECT_EQ(PrologGetString(id, "X", texto), 0);
    EXPECT_EQ(PrologCloseQuery(id), 1);
    EXPECT_EQ(PrologCloseQuery(id), 0);               // closing twice is refused, not a crash
}

TEST(Vbsp, AnExceptionIsToldApartFromFailure) {
    std::int32_t id = PrologOpenQuery("member(X, [1, 2, 3]), (X == 2 -> throw(bum) ; true)");
    ASSERT_NE(id, 0);
    EXPECT_EQ(PrologNextSolution(id), 1);
    EXPECT_EQ(PrologNextSolution(id), prologExcepcion);
    EXPECT_EQ(excepcion(), "Unhandled exception: bum");
    EXPECT_EQ(PrologNextSolution(id), 0);             // the query is over
    EXPECT_EQ(excepcion(), "");

    id = PrologOpenQuery("member(X, [1]), X > 1");
    EXPECT_EQ(PrologNextSolution(id), 0);
    EXPECT_EQ(excepcion(), "");

    // A goal that can't be read gives no handle; asking for its solution repeats the reason.
    EXPECT_EQ(PrologOpenQuery("member(X, [1]"), 0);
    EXPECT_NE(excepcion().find("Syntax error"), std::string::npos) << excepcion();
    EXPECT_EQ(PrologNextSolution(0), prologExcepcion);
    EXPECT_NE(excepcion().find("Syntax error"), std::string::npos) << excepcion();
}

// The executor's "First answer": reload the files while the last query is still open, then
// drop that query by opening a new one. Over thousands of rounds the stacks must not grow.
TEST(Vbsp, DroppedQueriesLeakNothing) {
    escribir(carpeta / "cuenta.pl", "cuenta(N) :- between(1, inf, N).\n");
    ASSERT_EQ(PrologQueryCutFail("load_files(app('cuenta.pl'))"), 1) << excepcion();
    std::int32_t anterior = 0;
    long antes = 0;
    for (int vuelta = 0; vuelta < 3000; ++vuelta) {
        if (vuelta == 100) antes = usoDePilas();
        ASSERT_EQ(PrologInit(carpeta.string()), 1);
        ASSERT_EQ(PrologQueryCutFail("load_files(app('cuenta.pl'))"), 1) << excepcion();
        std::int32_t id = PrologOpenQuery("cuenta(N), atom_length(abc, L)");
        ASSERT_NE(id, 0);
        for (int i = 1; i <= 3; ++i) {
            long n = 0;
            ASSERT_EQ(PrologNextSolution(id), 1);
            ASSERT_EQ(PrologGetLong(id, "N", n), 1);
            ASSERT_EQ(n, i);
        }
        if (anterior) {   // the dropped query's handle is dead
            std::string texto;
            ASSERT_EQ(PrologGetString(anterior, "N", texto), 0);
        }
        anterior = id;
    }
    EXPECT_LT(usoDePilas() - antes, 64 * 1024);
}

TEST(Vbsp, RunawayGoalsEndInAnExceptionThatSaysWhy) {
    ASSERT_EQ(PrologQueryCutFail("assertz((crece(X) :- crece(f(X)))), "
                                 "assertz((hondo(N) :- M is N + 1, hondo(M), true))"), 1);
    {
        Limite limite(0.3);
        EXPECT_EQ(PrologQueryCutFail("repeat, fail"), prologExcepcion);
        EXPECT_EQ(excepcion(), "Time limit exceeded (0.3 s)");
        // A limit that the goal takes and drops comes again, until the call is back.
        EXPECT_EQ(PrologQueryCutFail("catch((repeat, fail), time_limit_exceeded, true), repeat, fail"),
                  prologExcepcion);
        EXPECT_EQ(excepcion(), "Time limit exceeded (0.3 s)");

        std::int32_t id = PrologOpenQuery("crece(a)");
        EXPECT_EQ(PrologNextSolution(id), prologExcepcion);
        EXPECT_TRUE(excepcion() == "Time limit exceeded (0.3 s)" ||
                    excepcion().rfind("Stack limit (256 MB) exceeded", 0) == 0) << excepcion();

        // Each solution has the whole limit, and the time between solutions does not count.
        id = PrologOpenQuery("member(X, [1, 2, 3]), sleep(0.2)");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(PrologNextSolution(id), 1) << excepcion();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        EXPECT_EQ(PrologNextSolution(id), 0) << excepcion();

        id = PrologOpenQuery("member(X, [1, 2]), (X == 2 -> repeat, fail ; true)");
        EXPECT_EQ(PrologNextSolution(id), 1);
        EXPECT_EQ(PrologNextSolution(id), prologExcepcion);
        EXPECT_EQ(excepcion(), "Time limit exceeded (0.3 s)");

        // The limit passes while a cleanup handler runs, however it was reached: the goal that
        // then runs on still ends at the limit (an alarm of the host's is lost there).
        ASSERT_EQ(PrologQueryCutFail("assertz((ocupado(S) :- get_time(T0), repeat, get_time(T), "
                                     "T - T0 > S, !))"), 1);
        for (const char* limpieza : {"setup_call_cleanup(true, true, ocupado(0.6))",
                                     "setup_call_cleanup(true, member(_, [1, 2]), ocupado(0.6)), !",
                                     "catch(setup_call_cleanup(true, throw(x), ocupado(0.6)), x, true)"}) {
            SCOPED_TRACE(limpieza);
            EXPECT_EQ(PrologQueryCutFail(std::string(limpieza) + ", repeat, fail"), prologExcepcion);
            EXPECT_EQ(excepcion(), "Time limit exceeded (0.3 s)");
        }
    }
    {
        Limite sinLimite(0);
        std::int32_t id = PrologOpenQuery("hondo(0)");
        EXPECT_EQ(PrologNextSolution(id), prologExcepcion);
        EXPECT_EQ(excepcion(), "Stack limit (256 MB) exceeded: the goal recurses without end (in hondo/1)");

        // ~290 MB of list: too much for a solution, fine for a goal run once (a load).
        const char* grande = "length(L, 12000000)";
        id = PrologOpenQuery(grande);
        EXPECT_EQ(PrologNextSolution(id), prologExcepcion);
        EXPECT_EQ(PrologQueryCutFail(grande), 1) << excepcion();
    }
    EXPECT_EQ(PrologQueryCutFail("true"), 1);   // the engine goes on
    {
        // Limits beyond the clock's range are taken as its ends, never as "already over".
        Limite enorme(1e10);
        EXPECT_EQ(PrologQueryCutFail("true"), 1) << excepcion();
        Limite diminuto(1e-10);
        EXPECT_EQ(PrologQueryCutFail("true"), 1) << excepcion();
    }
}

// Calls from another thread run on the engine's own; PrologDetener, from any thread, ends the
// call running and refuses the next ones until PrologReanudar.
TEST(Vbsp, ACallIsStoppedFromAnotherThread) {
    Limite sinLimite(0);
    std::int16_t resultado = 0;
    std::string texto;
    std::thread otro([&] {
        resultado = PrologQueryCutFail("repeat, fail");
        PrologGetException(texto);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PrologDetener();
    otro.join();
    EXPECT_EQ(resultado, prologExcepcion);
    EXPECT_EQ(texto, "The engine call was stopped");
    EXPECT_EQ(PrologOpenQuery("true"), 0);
    EXPECT_EQ(excepcion(), "The engine call was stopped");
    PrologReanudar();
    EXPECT_EQ(PrologQueryCutFail("true"), 1) << excepcion();
}

// A value whose shared parts write out to terabytes is refused, at no more cost than the limit.
TEST(Vbsp, AValueTooLargeToWriteIsRefused) {
    std::int32_t id = PrologOpenQuery("length(L, 40), foldl([_, T0, f(T0, T0)]>>true, L, a, X), Y = f(a, [b])");
    ASSERT_EQ(PrologNextSolution(id), 1) << excepcion();
    std::string texto;
    EXPECT_EQ(PrologGetString(id, "X", texto), 0);
    EXPECT_EQ(excepcion(), "The value of X is larger than 16 MB of text");
    EXPECT_EQ(PrologGetString(id, "Y", texto), 1) << excepcion();
    EXPECT_EQ(texto, "f(a,[b])");
}

// The engine's own resources in plain words: the memory and the tables of a goal.
TEST(Vbsp, TablesTooLargeAreNamed) {
    EXPECT_EQ(PrologQueryCutFail("throw(error(resource_error(memoria), context(tabulada/1, 1048576)))"),
              prologExcepcion);
    EXPECT_EQ(excepcion(), "Not enough memory for this goal (1 MB)");
    EXPECT_EQ(PrologQueryCutFail("throw(error(resource_error(tablas), context(tabulada/1, cuantas(524288))))"),
              prologExcepcion);
    EXPECT_EQ(excepcion(), "Not enough resources: the goal makes more than 524288 tables");
    EXPECT_EQ(PrologQueryCutFail("throw(error(resource_error(tablas), context(tabulada/1, _)))"),
              prologExcepcion);
    EXPECT_EQ(excepcion(), "Not enough resources: tablas");
}

TEST(Vbsp, TextsCrossAsUtf8) {
    escribir(carpeta / "palabras.pl", "palabra('año').\npalabra('Ñu').\n");
    ASSERT_EQ(PrologQueryCutFail("load_files(app('palabras.pl'))"), 1) << excepcion();
    EXPECT_EQ(valores("palabra(X)", "X"), (std::vector<std::string>{"año", "Ñu"}));
    std::int32_t id = PrologOpenQuery("palabra(X), atom_length(X, N), X == 'año', Y = 'x≠y'");
    ASSERT_EQ(PrologNextSolution(id), 1);
    long n = 0;
    std::string y;
    EXPECT_EQ(PrologGetLong(id, "N", n), 1);
    EXPECT_EQ(n, 3);   // characters, not bytes
    EXPECT_EQ(PrologGetString(id, "Y", y), 1);
    EXPECT_EQ(y, "x≠y");
    EXPECT_EQ(PrologQueryCutFail("throw(señal)"), prologExcepcion);
    EXPECT_EQ(excepcion(), "Unhandled exception: señal");
}

// Runs of digits too long for the host's reader are read apart in a goal, and only where they
// stand as numbers: inside quotes, or as part of another token, they stay as written.
TEST(Vbsp, LongNumbersInAGoalReadAsTheyStand) {
    const std::string digitos(1000, '7');
    const std::string objetivo = "X = f(" + digitos + ", '" + digitos + " " + digitos + "', [" + digitos +
                                 "|_]), Y = \"a\\\"" + digitos + "\", Z = " + digitos + "0";
    std::int32_t id = PrologOpenQuery(objetivo + ", atom_length(" + digitos + ", N)");
    ASSERT_EQ(PrologNextSolution(id), 1) << excepcion();
    std::string x, z;
    long n = 0;
    ASSERT_EQ(PrologGetString(id, "X", x), 1);
    EXPECT_EQ(x.rfind("f(" + digitos + "," + digitos + " " + digitos + ",[" + digitos + "|_", 0), 0u) << x;
    ASSERT_EQ(PrologGetString(id, "Z", z), 1);
    EXPECT_EQ(z, digitos + "0");
    EXPECT_EQ(PrologGetLong(id, "N", n), 1);
    EXPECT_EQ(n, 1000);
    EXPECT_EQ(PrologGetString(id, "_VbspNumero1", z), 0);   // no name of the reader's own
}

// The explanation runs as a query nested in the open one, over its goal with the solution's
// bindings; whatever it binds, and however it ends, the open query goes on to its next solution.
// A stand-in for the engine's explicar_VB/3 says what it was given, binds all it can, and fails,
// raises or runs on for some solutions.
TEST(Vbsp, AnExplanationLeavesTheOpenQueryAsItWas) {
    escribir(carpeta / "explicar.pl",
             "explicar_VB(G, P, J) :-\n"
             "    G = (member(X, _), _),\n"
             "    (   X == nada -> fail\n"
             "    ;   X == boom -> throw(bum)\n"
             "    ;   X == lento -> repeat, fail\n"
             "    ;   true\n"
             "    ),\n"
             "    format(atom(J), '~w ~w', [X, P]),\n"
             "    numbervars(G, 0, _).\n");
    ASSERT_EQ(PrologQueryCutFail("load_files(app('explicar.pl'))"), 1) << excepcion();
    std::string json = "antes";
    EXPECT_EQ(PrologExplicar(0, 20, json), 0);
    EXPECT_NE(excepcion().find("No open query"), std::string::npos) << excepcion();

    Limite limite(0.3);
    std::int32_t id = PrologOpenQuery("member(X, [f(Y), nada, boom, lento, c]), atom(a)");
    ASSERT_NE(id, 0) << excepcion();
    EXPECT_EQ(PrologExplicar(id, 20, json), 0);
    EXPECT_EQ(excepcion(), "The query has no solution to explain");

    ASSERT_EQ(PrologNextSolution(id), 1);
    ASSERT_EQ(PrologExplicar(id, 7, json), 1) << excepcion();
    EXPECT_TRUE(std::regex_match(json, std::regex("f\\(_[0-9A-Z]+\\) 7"))) << json;
    std::string x;
    EXPECT_EQ(PrologGetString(id, "X", x), 1);
    EXPECT_TRUE(std::regex_match(x, std::regex("f\\(_[0-9A-Z]+\\)"))) << x;   // not numbered
    EXPECT_EQ(PrologExplicar(id, 0, json), 0);
    EXPECT_EQ(excepcion(), "The depth of an explanation must be 1 or more, not 0");

    struct Caso { int linea; const char* x; std::int16_t resultado; const char* texto; };
    const Caso casos[] = {
        {__LINE__, "nada", 0, "The engine gave no explanation of the solution"},
        {__LINE__, "boom", prologExcepcion, "Unhandled exception: bum"},
        {__LINE__, "lento", prologExcepcion, "Time limit exceeded (0.3 s)"},
        {__LINE__, "c", 1, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        ASSERT_EQ(PrologNextSolution(id), 1) << excepcion();
        EXPECT_EQ(PrologExplicar(id, 20, json), c.resultado);
        EXPECT_EQ(excepcion(), c.texto);
        EXPECT_EQ(PrologGetString(id, "X", x), 1);
        EXPECT_EQ(x, c.x);
    }
    EXPECT_EQ(json, "c 20");
    EXPECT_EQ(PrologNextSolution(id), 0);
    EXPECT_EQ(PrologExplicar(id, 20, json), 0);
    EXPECT_EQ(excepcion(), "The query has no solution to explain");
    ASSERT_EQ(PrologQueryCutFail("abolish(user:explicar_VB/3)"), 1) << excepcion();
}

#ifdef ZEB_SESION
// The engine session over the engine's modules from the application folder and a compiled
// program in the tests' folder.
class Sesion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(ZEB_CARPETA_APLICACION) / compiladosMotor.back()))
            GTEST_SKIP() << "the engine's modules are not in " << ZEB_CARPETA_APLICACION;
    }
    // Puts app(...) back in the tests' folder for the other tests.
    void TearDown() override { ASSERT_EQ(PrologInit(carpeta.string()), 1); }

    // Loads the program into the session's engine; false with the failure reported.
    bool cargar(SesionMotor& sesion, const std::string& vorn) {
        escribir(carpeta / programaCompiladoMotor, vorn);
        CargaMotor carga = sesion.cargarMotor();
        if (carga.bien()) carga = sesion.cargarPrograma();
        EXPECT_TRUE(carga.bien()) << carga.paso << " " << carga.archivo << ": " << carga.excepcion;
        return carga.bien();
    }
};

const char programaParImpar[] =
    ":- dynamic par/1, impar/1.\r\rpar(A) :- \r         A = 0.\r"
    "impar(B) :- \r         \\+ par(C),\r         B = A,\r         C = A.\r";

TEST_F(Sesion, RunsTheEngineOnTheTypicalExample) {
    SesionMotor sesion(ZEB_CARPETA_APLICACION, carpeta.string());
    ASSERT_TRUE(cargar(sesion, programaParImpar));
    RespuestaMotor r = sesion.primeraRespuesta("pregunta_VB(([impar(C)],resp([C],[B],[])),([B],['X']),A)");
    ASSERT_EQ(r.tipo, RespuestaMotor::respuesta) << r.texto;
    EXPECT_TRUE(std::regex_match(r.texto, std::regex(R"(resp\(\[X\],\[(_\w+)\],\[ec_inec\(\1,\[\],0\)\]\))")))
        << r.texto;
    EXPECT_EQ(sesion.siguienteRespuesta().tipo, RespuestaMotor::noHayMas);

    r = sesion.primeraRespuesta("pregunta_VB(([impar(B)],resp([B],[1],[])),([],[]),A)");
    EXPECT_EQ(r.tipo, RespuestaMotor::respuesta);
    EXPECT_EQ(r.texto, "true");
    EXPECT_EQ(sesion.primeraRespuesta("pregunta_VB(([impar(B)],resp([B],[0],[])),([],[]),A)").tipo,
              RespuestaMotor::noHayMas);

    // Loaded again in the same engine, a changed program replaces the old one.
    ASSERT_TRUE(cargar(sesion, ":- dynamic impar/1.\r\rimpar(A) :- \r         A = 7.\r"));
    r = sesion.primeraRespuesta("pregunta_VB(([impar(C)],resp([C],[B],[])),([B],['X']),A)");
    EXPECT_EQ(r.texto, "resp([X],[7],[])");
}

// Each way an answer can't be had says where it broke off and why.
TEST_F(Sesion, AnExceptionSaysWhereTheAnswerBrokeOff) {
    SesionMotor sesion(ZEB_CARPETA_APLICACION, carpeta.string());
    ASSERT_TRUE(cargar(sesion, programaParImpar));
    struct Caso { int linea; const char* pregunta; RespuestaMotor::Paso paso; const char* texto; };
    const Caso casos[] = {
        {__LINE__, "pregunta_VB((", RespuestaMotor::apertura, "Syntax error"},
        {__LINE__, "throw(bum)", RespuestaMotor::apertura, "The goal is not one of the program"},
        {__LINE__, "true", RespuestaMotor::apertura, "The goal is not one of the program"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const RespuestaMotor r = sesion.primeraRespuesta(c.pregunta);
        EXPECT_EQ(r.tipo, RespuestaMotor::excepcion);
        EXPECT_EQ(r.paso, c.paso);
        EXPECT_NE(r.texto.find(c.texto), std::string::npos) << r.texto;
    }
}

// Only a goal of the form the translator writes, calling the program's own predicates, is run;
// any other text is refused before anything of it runs.
TEST_F(Sesion, OnlyAGoalOfTheProgramRuns) {
    SesionMotor sesion(ZEB_CARPETA_APLICACION, carpeta.string());
    ASSERT_TRUE(cargar(sesion, programaParImpar));
    const fs::path marca = carpeta / "marca";
    fs::remove(marca);
    const std::string tocar = "shell('touch " + marca.string() + "')";
    const std::string bien = "pregunta_VB(([impar(C), \\+ par(D)],resp([C,D],[1,1],[])),([],[]),A)";
    struct Caso { int linea; std::string pregunta; const char* texto; };
    const Caso casos[] = {
        {__LINE__, tocar, "it is not a compiled goal"},
        {__LINE__, "(" + tocar + ", A = x)", "it is not a compiled goal"},
        {__LINE__, "pregunta_VB(([" + tocar + "],resp([],[],[])),([],[]),A)", "shell/1 is not a predicate of the program"},
        {__LINE__, "pregunta_VB(([call(C)],resp([C],[" + tocar + "],[])),([],[]),A)",
         "call/1 is not a predicate of the program"},
        {__LINE__, "pregunta_VB(([atom_length(C,D)],resp([C,D],[a,B],[])),([B],['N']),A)",
         "atom_length/2 is not a predicate of the program"},
        {__LINE__, "pregunta_VB(([impar(C,D)],resp([C,D],[a,B],[])),([B],['N']),A)",
         "impar/2 is not a predicate of the program"},
        {__LINE__, "pregunta_VB(([\\+ \\+ par(C)],resp([C],[0],[])),([],[]),A)", "(\\+)/1 is not a predicate"},
        {__LINE__, "pregunta_VB(([par(0)],resp([],[],[])),([],[]),A)", "the arguments of par/1 are not variables"},
        {__LINE__, "pregunta_VB(([par(C)],resp([C],[0],[x])),([],[]),A)", "equations or its variables"},
        {__LINE__, "pregunta_VB(([par(C)],resp([C],[0,1],[])),([],[]),A)", "equations or its variables"},
        {__LINE__, "pregunta_VB(([par(C)],resp([C],[0],[])),([B],[X]),A)", "equations or its variables"},
        {__LINE__, "pregunta_VB(([],resp([],[],[])),([],[]),A)", "no list of literals"},
        {__LINE__, "pregunta_VB(([par(C)],resp([C],[0],[])),([],[]),x)", "not a variable A of its own"},
        {__LINE__, "pregunta_VB(([par(A)],resp([A],[0],[])),([],[]),A)", "not a variable A of its own"},
        {__LINE__, "pregunta_VB(([par(C)],resp([C],[0],[])),([],[]))", "it is not a compiled goal"},
        {__LINE__, bien + ", " + tocar, "it is not a compiled goal"},
        {__LINE__, bien + ". " + tocar + ".", "something follows the compiled goal"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const RespuestaMotor r = sesion.primeraRespuesta(c.pregunta);
        EXPECT_EQ(r.tipo, RespuestaMotor::excepcion);
        EXPECT_EQ(r.paso, RespuestaMotor::apertura);
        EXPECT_EQ(r.texto.rfind("The goal is not one of the program: ", 0), 0u) << r.texto;
        EXPECT_NE(r.texto.find(c.texto), std::string::npos) << r.texto;
        EXPECT_FALSE(fs::exists(marca));
    }
    const RespuestaMotor r = sesion.primeraRespuesta(bien);
    ASSERT_EQ(r.tipo, RespuestaMotor::respuesta) << r.texto;
    EXPECT_EQ(r.texto, "true");
}

// Goals of a program that run on without growing the stacks end at the time limit, in its words.
TEST_F(Sesion, RunawayGoalsEndAtTheTimeLimit) {
    Limite limite(0.3);
    struct Caso { int linea; const char* programa; const char* pregunta; };
    const char* nat = ":- dynamic nat/1.\r\rnat(A) :- \r         A = 0.\r"
                      "nat(B) :- \r         nat(C),\r         B = s(A),\r         C = A.\r";
    const Caso casos[] = {
        // Endless candidates, none of them an answer.
        {__LINE__, nat, "pregunta_VB(([nat(C), \\+ nat(C)],resp([C],[B],[])),([B],['X']),A)"},
        {__LINE__, nat, "pregunta_VB(([\\+ nat(C), nat(C)],resp([C],[B],[])),([B],['X']),A)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        SesionMotor sesion(ZEB_CARPETA_APLICACION, carpeta.string());
        ASSERT_TRUE(cargar(sesion, c.programa));
        const RespuestaMotor r = sesion.primeraRespuesta(c.pregunta);
        EXPECT_EQ(r.tipo, RespuestaMotor::excepcion);
        EXPECT_EQ(r.paso, RespuestaMotor::busqueda);
        EXPECT_EQ(r.texto, "Time limit exceeded (0.3 s)");
    }
}

// The engine's explanation of an answer, between that answer and the next.
TEST_F(Sesion, AnAnswerIsExplainedAndTheNextOneComesAsBefore) {
    SesionMotor sesion(ZEB_CARPETA_APLICACION, carpeta.string());
    ASSERT_TRUE(cargar(sesion, ":- dynamic par/1, impar/1, color/1.\r\rpar(A) :- \r         A = 0.\r"
                               "impar(B) :- \r         \\+ par(C),\r         B = A,\r         C = A.\r"
                               "color(A) :- \r         A = rojo.\r"
                               "color(A) :- \r         A = verde.\r"));
    EXPECT_FALSE(sesion.explicarRespuesta(20).hecha);

    RespuestaMotor r = sesion.primeraRespuesta("pregunta_VB(([impar(C)],resp([C],[B],[])),([B],['X']),A)");
    ASSERT_EQ(r.tipo, RespuestaMotor::respuesta) << r.texto;
    ExplicacionMotor e = sesion.explicarRespuesta(20);
    ASSERT_TRUE(e.hecha) << e.texto;
    EXPECT_EQ(e.texto.rfind("{", 0), 0u) << e.texto;
    EXPECT_NE(e.texto.find("impar(_A)"), std::string::npos) << e.texto;
    EXPECT_NE(e.texto.find("\"clause\":1,"), std::string::npos) << e.texto;   // par(0), refuted
    EXPECT_EQ(sesion.siguienteRespuesta().tipo, RespuestaMotor::noHayMas);
    e = sesion.explicarRespuesta(20);
    EXPECT_FALSE(e.hecha);
    EXPECT_EQ(e.texto, "The query has no solution to explain");

    r = sesion.primeraRespuesta("pregunta_VB(([color(C)],resp([C],[B],[])),([B],['X']),A)");
    EXPECT_EQ(r.texto, "resp([X],[rojo],[])");
    for (int profundidad : {1, 20}) {
        e = sesion.explicarRespuesta(profundidad);
        EXPECT_TRUE(e.hecha) << e.texto;
        EXPECT_NE(e.texto.find("rojo"), std::string::npos) << e.texto;
    }
    EXPECT_EQ(sesion.siguienteRespuesta().texto, "resp([X],[verde],[])");
    EXPECT_EQ(sesion.siguienteRespuesta().tipo, RespuestaMotor::noHayMas);
}

// The explanation as the session gives it: the engine's JSON on one line without blanks, its
// members in their order, and "line" after "clause" in every step, however deep, whose clause
// has a line in the table; a text that is no explanation is refused with the reason.
TEST(SesionLineas, EachStepGetsTheLineOfItsClause) {
    struct Caso { int linea; std::string json; std::vector<int> lineas; std::string esperado; };
    const Caso casos[] = {
        // As the host's library writes it: blanks, and "/" after "<" escaped.
        {__LINE__,
         R"({"answer":"X", "steps": [ {"kind":"holds", "clause":2, "instance":"a<\/b", "children": [ )"
         R"({"kind":"head", "clause":1, "children": []},  {"kind":"negation", "clause":0, "children": []} ]} ]})",
         {4, 7},
         R"({"answer":"X","steps":[{"kind":"holds","clause":2,"line":7,"instance":"a</b","children":[)"
         R"({"kind":"head","clause":1,"line":4,"children":[]},{"kind":"negation","clause":0,"children":[]}]}]})"},
        // A clause past the table, or no table: no line. Texts stay as they are.
        {__LINE__, R"({"answer":"\u2260\n", "steps":[{"clause":3, "text":"_A ≠ 0"}]})", {1, 2},
         R"({"answer":"≠\n","steps":[{"clause":3,"text":"_A ≠ 0"}]})"},
        {__LINE__, R"({"answer":"a", "steps":[{"clause":1}]})", {}, R"({"answer":"a","steps":[{"clause":1}]})"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(explicacionConLineas(c.json, c.lineas), c.esperado);
    }

    std::string hondo = R"({"clause":1,"children":[]})";
    for (int i = 0; i < 3000; ++i) hondo = R"({"clause":0,"children":[)" + hondo + "]}";
    const std::string dado = explicacionConLineas(R"({"answer":"a","steps":[)" + hondo + "]}", {9});
    EXPECT_NE(dado.find(R"({"clause":1,"line":9,"children":[]})"), std::string::npos);

    for (const char* ilegible : {"", "{\"answer\":\"a\"", "{\"answer\":\"a\"}", "[1]", "{\"steps\":{}}"}) {
        SCOPED_TRACE(ilegible);
        EXPECT_THROW(explicacionConLineas(ilegible, {1}), ExplicacionIlegible);
    }
}

// A message that names a clause by its number names it by its line and text, when the session's
// table has that clause.
TEST(SesionLineas, AMessageNamesTheClauseByItsLine) {
    SesionMotor sesion("", "");
    sesion.clausulas = {{1, 4}, {"par(0).", "p :- !q."}};
    struct Caso { int linea; const char* mensaje; const char* esperado; };
    const Caso casos[] = {
        {__LINE__, "a clause head cannot be negated [clause 2]", "a clause head cannot be negated [line 4: p :- !q.]"},
        {__LINE__, "no such clause [clause 3]", "no such clause [clause 3]"},
        {__LINE__, "the file vorn.pl does not exist", "the file vorn.pl does not exist"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(sesion.nombrarPorLinea(c.mensaje), c.esperado);
    }
}

TEST_F(Sesion, ALoadStopsAtTheFirstFileThatFails) {
    // An application folder without the engine's modules: the first one fails.
    fs::path vacia = carpeta / "sin_modulos";
    fs::create_directories(vacia);
    CargaMotor carga = SesionMotor(vacia.string(), carpeta.string()).cargarMotor();
    EXPECT_EQ(carga.paso, CargaMotor::modulo);
    EXPECT_EQ(carga.archivo, modulosMotor.front());
    EXPECT_NE(carga.excepcion.find(modulosMotor.front()), std::string::npos) << carga.excepcion;

    // vorn.pl elsewhere, by its full path, quotes and all; then missing, and broken.
    fs::path otra = carpeta / "entrega 'a\\b'";
    fs::create_directories(otra);
    SesionMotor aparte(ZEB_CARPETA_APLICACION, otra.string());
    escribir(otra / programaCompiladoMotor, programaParImpar);
    EXPECT_TRUE(aparte.cargarMotor().bien());
    // The texts name the file and the clause, never the folder, which is the run's own.
    fs::remove(otra / programaCompiladoMotor);
    carga = aparte.cargarMotor();
    EXPECT_EQ(carga.paso, CargaMotor::programa);
    EXPECT_EQ(carga.archivo, programaCompiladoMotor);
    EXPECT_EQ(carga.excepcion, "the file vorn.pl does not exist");
    escribir(otra / programaCompiladoMotor, ":- dynamic p/0.\r\rp :- \r");
    carga = aparte.cargarMotor();
    EXPECT_EQ(carga.paso, CargaMotor::programa);
    EXPECT_EQ(carga.excepcion, "term expected at the end of the text [clause 1]");
}

// Texts of vorn.pl that the translator can write and the engine can't take: each names the
// clause by its number, which the callers turn into the line in the program.
TEST_F(Sesion, AClauseTheEngineCantTakeIsNamedByItsNumber) {
    const std::string muchos = [] {
        std::string a = "A";
        for (int i = 1; i < 1024; ++i) a += ",A";
        return a;
    }();
    struct Caso { int linea; std::string vorn; const char* texto; };
    const Caso casos[] = {
        {__LINE__, ":- dynamic q/0, p/1.\r\rq.\r\\+ p(A) :- \r         A = a.\r",
         "a clause head cannot be negated [clause 2]"},
        {__LINE__, ":- dynamic p/1024.\r\rp(" + muchos + ").\r",
         "p/1024 has more arguments than a predicate may have (1023) [clause 1]"},
        {__LINE__, ":- dynamic q/0.\r\rq :- \r         r(" + muchos + ").\r",
         "r/1024 has more arguments than a predicate may have (1023) [clause 1]"},
        {__LINE__, ":- dynamic q/0 r/0.\r\rq.\r", "\".\" or \",\" expected, found 'r' [vorn.pl, line 1]"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        SesionMotor sesion(ZEB_CARPETA_APLICACION, carpeta.string());
        escribir(carpeta / programaCompiladoMotor, c.vorn);
        const CargaMotor carga = sesion.cargarMotor();
        EXPECT_EQ(carga.paso, CargaMotor::programa);
        EXPECT_EQ(carga.excepcion, c.texto);
    }
}
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string plantilla = (fs::temp_directory_path() / "vbsp_test_XXXXXX").string();
    if (!mkdtemp(plantilla.data())) return 2;
    carpeta = plantilla;
    if (PrologInit(carpeta.string()) != 1) {
        std::fprintf(stderr, "PrologInit: %s\n", excepcion().c_str());
        return 2;
    }
    int r = RUN_ALL_TESTS();
    fs::remove_all(carpeta);
    return r;
}
