// vornrun end to end: the real binary from the application folder, with the fixtures of datos/.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "copia_aplicacion.h"

namespace fs = std::filesystem;

namespace {

struct Salida {
    int estado = -1;
    std::string out, err;
    long picoKB = -1;   // the peak resident size of the run
};

std::string leer(const fs::path& archivo) {
    std::ifstream f(archivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Runs vornrun with the arguments (fixture names resolved against datos/), standard input from
// the given text, and TMPDIR set to a folder of the test's own.
Salida correr(std::vector<std::string> argumentos, const std::string& entrada = "",
              const fs::path& tmp = fs::temp_directory_path()) {
    const fs::path carpeta = fs::temp_directory_path() / ("vornrun_test_" + std::to_string(getpid()));
    fs::create_directories(carpeta);
    std::ofstream(carpeta / "in", std::ios::binary) << entrada;
    std::vector<char*> argv{const_cast<char*>(ZEB_VORNRUN)};
    for (auto& a : argumentos) {
        if (fs::exists(fs::path(ZEB_DATOS) / a)) a = (fs::path(ZEB_DATOS) / a).string();
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t hijo = fork();
    if (hijo == 0) {
        int in = open((carpeta / "in").c_str(), O_RDONLY);
        int out = open((carpeta / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open((carpeta / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("TMPDIR", tmp.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int estado = 0;
    rusage uso{};
    wait4(hijo, &estado, 0, &uso);
    Salida s{WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado),
             leer(carpeta / "out"), leer(carpeta / "err"), uso.ru_maxrss};
    fs::remove_all(carpeta);
    return s;
}

// The peak resident size of a vornrun run with the arguments, in KB; -1 when it did not end well.
long picoResidente(std::vector<std::string> argumentos) {
    const Salida s = correr(std::move(argumentos));
    return s.estado == 0 ? s.picoKB : -1;
}

// Runs a shell command line; its standard output, and its status in estado.
std::string salidaDe(const std::string& orden, int& estado) {
    std::string out;
    FILE* p = popen(orden.c_str(), "r");
    if (!p) {
        estado = -1;
        return out;
    }
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    estado = pclose(p);
    return out;
}

bool contiene(const std::string& texto, const std::string& parte) {
    return texto.find(parte) != std::string::npos;
}

const std::string parCompilado =
    ":- dynamic par/1, impar/1.\r\r"
    "par(A) :- \r         A = 0.\r"
    "impar(B) :- \r         \\+ par(C),\r         B = A,\r         C = A.\r";

}  // namespace

TEST(Vornrun, CompileModesPrintTheTranslatorsTexts) {
    struct Caso { int linea; std::vector<std::string> args; std::string entrada; int estado; std::string out, err; };
    const Caso casos[] = {
        {__LINE__, {"--print-program", "par.txt"}, "", 0, parCompilado,
         "The program has been compiled successfully"},
        {__LINE__, {"--print-program", "par.pzb"}, "", 0, parCompilado,
         "The program has been compiled successfully"},
        {__LINE__, {"--print-program", "-"}, "par(0).\r\nimpar(X) :- !par(X).", 0, parCompilado, ""},
        {__LINE__, {"--print-program", "-"}, "\xEF\xBB\xBFpar(0).\nimpar(X) :- !par(X).", 0, parCompilado, ""},
        {__LINE__, {"--print-program", "sin_par.txt"}, "", 1, "",
         "The function par/1 is undefined\r\n\r\nProgram compiled with 1 error(s)"},
        {__LINE__, {"--print-goal", "par.txt", "impar_x.qzb"}, "", 0,
         "pregunta_VB(([impar(C)],resp([C],[B],[])),([B],['X']),A)",
         "The program has been compiled successfully\r\nThe goal has been compiled successfully"},
        {__LINE__, {"--print-goal", "par.txt", "-"}, "impar(X)", 1, "", "'.' expected. 'end' found."},
        {__LINE__, {"--print-echo", "par.pzb"}, "", 0, "par(0).\rimpar(X):-\r          ! par(X).\r", ""},
        {__LINE__, {"--print-echo", "par.txt", "impar_1.txt"}, "", 0,
         "par(0).\rimpar(X):-\r          ! par(X).\rimpar(1).", ""},
        {__LINE__, {"--answer", "resp([X,Y],[f(_G1,[a,b|_G2]),_G1],[ec_inec(_G1,[_G3],g(_G3)),ec_inec(_G2,[],[])])"},
         "", 0, "X = f(_A,[a,b|_B]), Y = _A, _A \u2260 g(*C), _B \u2260 [];\n", ""},
        {__LINE__, {"--answer", "true"}, "", 0, "true;\n", ""},
        {__LINE__, {"--answer", "True"}, "", 1, "", "Error 0x80040213: Function resp/3 expected. 'variable' found."},
        {__LINE__, {"--answer", "undefined"}, "", 0, "undefined;\n", ""},
        {__LINE__, {"--answer", "resp([X],[a],[],undefined)"}, "", 0, "X = a (undefined);\n", ""},
        {__LINE__, {"--answer", "resp([X],[_G1],[ec_inec(_G1,[],a)],undefined)"}, "", 0,
         "X = _A, _A \u2260 a (undefined);\n", ""},
        {__LINE__, {"--answer", "resp([X],[a],[],true)"}, "", 1, "",
         "Error 0x80040215: Atom undefined expected. 'function (not number)' found."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        Salida s = correr(c.args, c.entrada);
        EXPECT_EQ(s.estado, c.estado) << s.err;
        EXPECT_EQ(s.out, c.out);
        EXPECT_TRUE(contiene(s.err, c.err)) << s.err;
    }
}

TEST(Vornrun, UsageAndFileErrorsExitWith2) {
    struct Caso { int linea; std::vector<std::string> args; std::string err; };
    const Caso casos[] = {
        {__LINE__, {}, "no program file"},
        {__LINE__, {"par.txt"}, "a program file and a goal file are needed"},
        {__LINE__, {"--print-program", "no_hay.txt"}, "can't read"},
        {__LINE__, {"--print-program", "/"}, "it is a folder"},
        {__LINE__, {"--print-goal", "par.txt"}, "--print-goal takes"},
        {__LINE__, {"--max", "0", "par.txt", "impar_1.txt"}, "--max needs"},
        {__LINE__, {"--max", "2x", "par.txt", "impar_1.txt"}, "--max needs"},
        {__LINE__, {"--time-limit", "-1", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--time-limit", "1e10", "par.txt", "impar_1.txt"}, "from 0.1 to 1000000, not '1e10'"},
        {__LINE__, {"--time-limit", "1e-10", "par.txt", "impar_1.txt"}, "from 0.1 to 1000000, not '1e-10'"},
        {__LINE__, {"--time-limit", "nan", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        // Only a plain decimal number: no base, blank, sign, unit, exponent or word.
        {__LINE__, {"--time-limit", "0x10", "par.txt", "impar_1.txt"}, "from 0.1 to 1000000, not '0x10'"},
        {__LINE__, {"--time-limit", " 5", "par.txt", "impar_1.txt"}, "from 0.1 to 1000000, not ' 5'"},
        {__LINE__, {"--time-limit", "5 ", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--time-limit", "+5", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--time-limit", "5s", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--time-limit", "1e1", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--time-limit", "1e400", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--time-limit", "inf", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--time-limit", "5.", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--time-limit", ".5", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--time-limit", "", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--time-limit", "1000000.5", "par.txt", "impar_1.txt"}, "--time-limit needs"},
        {__LINE__, {"--max", "0x10", "par.txt", "impar_1.txt"}, "--max needs"},
        {__LINE__, {"--max", " 5", "par.txt", "impar_1.txt"}, "--max needs"},
        {__LINE__, {"--max", "+5", "par.txt", "impar_1.txt"}, "--max needs"},
        {__LINE__, {"--max", "2.0", "par.txt", "impar_1.txt"}, "--max needs"},
        {__LINE__, {"--max", "99999999999999999999", "par.txt", "impar_1.txt"}, "--max needs"},
        {__LINE__, {"--why", "--why-depth", "0x5", "par.txt", "impar_1.txt"}, "--why-depth needs"},
        {__LINE__, {"--why", "--why-depth", " 5", "par.txt", "impar_1.txt"}, "--why-depth needs"},
        {__LINE__, {"--why", "--why-depth", "5e0", "par.txt", "impar_1.txt"}, "--why-depth needs"},
        {__LINE__, {"--time-limit"}, "--time-limit needs a value"},
        {__LINE__, {"--raw", "--print-program", "par.txt"}, "are for running a goal"},
        {__LINE__, {"-", "-"}, "standard input can be read only once"},
        {__LINE__, {"--frobnicate", "par.txt"}, "unknown option '--frobnicate'"},
        {__LINE__, {"--why-depth", "0", "--why", "par.txt", "impar_1.txt"}, "from 1 to 1000, not '0'"},
        {__LINE__, {"--why", "--why-depth", "1001", "par.txt", "impar_1.txt"}, "from 1 to 1000, not '1001'"},
        {__LINE__, {"--why-depth", "5", "par.txt", "impar_1.txt"}, "--why-depth goes with --why"},
        {__LINE__, {"--why=xml", "par.txt", "impar_1.txt"}, "--why takes no value or =json, not 'xml'"},
        {__LINE__, {"--why", "--print-program", "par.txt"}, "are for running a goal"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        Salida s = correr(c.args);
        EXPECT_EQ(s.estado, 2);
        EXPECT_EQ(s.out, "");
        EXPECT_TRUE(contiene(s.err, c.err)) << s.err;
    }
    Salida ayuda = correr({"--help"});
    EXPECT_EQ(ayuda.estado, 0);
    EXPECT_TRUE(contiene(ayuda.out, "Usage:")) << ayuda.out;
}

TEST(Vornrun, RunsGoalsAsTheExecutorDoes) {
    const fs::path tmp = fs::temp_directory_path() / ("vornrun_tmp_" + std::to_string(getpid()));
    fs::create_directories(tmp);
    struct Caso { int linea; std::vector<std::string> args; std::string entrada; int estado; std::string out; };
    const Caso casos[] = {
        {__LINE__, {"par.pzb", "impar_x.qzb"}, "", 0, "X = _A, _A \u2260 0;\nno\n"},
        {__LINE__, {"par.txt", "--goal", "impar(1)."}, "", 0, "true;\nno\n"},
        {__LINE__, {"par.txt", "--goal", "impar(0)."}, "", 0, "no\n"},
        {__LINE__, {"par.txt", "-"}, "par(X).", 0, "X = 0;\nno\n"},
        {__LINE__, {"--max", "3", "nat.txt", "--goal", "nat(X)."}, "", 0, "X = 0;\nX = s(0);\nX = s(s(0));\n"},
        {__LINE__, {"--max", "5", "par.txt", "--goal", "impar(1)."}, "", 0, "true;\nno\n"},
        {__LINE__, {"sin_par.txt", "--goal", "impar(1)."}, "", 1, ""},
        {__LINE__, {"par.txt", "--goal", "nada(1)."}, "", 1, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        Salida s = correr(c.args, c.entrada, tmp);
        EXPECT_EQ(s.estado, c.estado) << s.err;
        EXPECT_EQ(s.out, c.out) << s.err;
        EXPECT_TRUE(fs::is_empty(tmp));   // the private folder is gone
    }
    // --raw gives the engine's own text, which --answer renders the same way.
    Salida crudo = correr({"--raw", "par.txt", "impar_x.qzb"}, "", tmp);
    ASSERT_EQ(crudo.estado, 0) << crudo.err;
    ASSERT_EQ(crudo.out.rfind("resp([X],", 0), 0u) << crudo.out;
    const std::string respuesta = crudo.out.substr(0, crudo.out.find('\n'));
    EXPECT_EQ(crudo.out, respuesta + "\nno\n");
    EXPECT_EQ(correr({"--answer", respuesta}).out, "X = _A, _A \u2260 0;\n");
    fs::remove_all(tmp);
}

TEST(Vornrun, RunawayGoalEndsWithExit3AndSaysWhy) {
    // Endless candidates, none of them an answer.
    Salida s = correr({"--time-limit", "0.5", "bucle.txt", "--goal", "nat(X), !nat(X)."});
    EXPECT_EQ(s.estado, 3);
    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(contiene(s.err, "Time limit exceeded (0.5 s)") || contiene(s.err, "Stack limit")) << s.err;
    EXPECT_FALSE(contiene(s.err, "Warning")) << s.err;   // the bridge's own loads say nothing
}

// The application folder is the one vornrun runs from: a copy with a broken fourth module.
// An engine that cannot start says why in one line of standard error, and exits with 3: a
// module that does not load is named with the place of its error; without its native library
// the engine names the library and the reason.
TEST(Vornrun, AnEngineThatCannotStartSaysWhyInOneLine) {
    struct Caso { int linea; std::string archivo, contenido; std::vector<std::string> dice; };
    const fs::path carpeta = fs::temp_directory_path() / ("vornrun_app_" + std::to_string(getpid()));
    const std::string biblioteca = (carpeta / "motor_nativo.so").string();
    const Caso casos[] = {
        {__LINE__, "desigualdades.pl", ":- module(desigualdades, []).\nroto( :- .\n",
         {"'desigualdades' can't be loaded", "desigualdades.pl:2"}},
        {__LINE__, "motor_nativo.so", "",
         {"'tablas' can't be loaded: the engine's native library " + biblioteca +
          " can't be loaded: there is no such file\n"}},
        {__LINE__, "motor_nativo.so", "not a library",
         {"'tablas' can't be loaded: the engine's native library " + biblioteca + " can't be loaded: ",
          "file too short"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        ASSERT_EQ(copiarAplicacion(carpeta, {ZEB_VORNRUN}), "");
        if (c.contenido.empty()) {
            fs::remove(carpeta / c.archivo);
        } else {
            const auto antes = fs::last_write_time(carpeta / c.archivo);
            std::ofstream(carpeta / c.archivo, std::ios::trunc) << c.contenido;
            // Edited after it was compiled (file times may be too coarse to tell by themselves).
            fs::last_write_time(carpeta / c.archivo, antes + std::chrono::seconds(1));
        }
        const std::string orden = "'" + (carpeta / "vornrun").string() + "' '" +
                                  (fs::path(ZEB_DATOS) / "par.txt").string() +
                                  "' --goal 'impar(1).' 2>&1 >/dev/null";
        int estado = 0;
        const std::string err = salidaDe(orden, estado);
        EXPECT_EQ(WEXITSTATUS(estado), 3);
        const std::string ultima = err.substr(err.find("The goal has been compiled successfully") + 41);
        for (const auto& parte : c.dice) EXPECT_TRUE(contiene(ultima, parte)) << err;
        if (c.archivo == "motor_nativo.so") EXPECT_EQ(std::count(ultima.begin(), ultima.end(), '\n'), 1) << err;
    }
    fs::remove_all(carpeta);
}

// Endless answers into a reader that stops: the broken pipe ends vornrun, and its private
// folder goes with it.
TEST(Vornrun, ABrokenPipeLeavesNoTemporaryFolder) {
    const fs::path tmp = fs::temp_directory_path() / ("vornrun_tubo_" + std::to_string(getpid()));
    fs::create_directories(tmp);
    const std::string orden = "TMPDIR='" + tmp.string() + "' '" + ZEB_VORNRUN + "' '" +
                              (fs::path(ZEB_DATOS) / "nat.txt").string() +
                              "' --goal 'nat(X).' 2>/dev/null | head -n 2";
    int estado = 0;
    const std::string out = salidaDe(orden, estado);
    EXPECT_EQ(out, "X = 0;\nX = s(0);\n");
    EXPECT_TRUE(fs::is_empty(tmp));
    fs::remove_all(tmp);
}

// Only regular files, or standard input, are read, and no more than 64 MB of them: a device, a
// FIFO (which could block for ever) or an oversized file is a file error.
TEST(Vornrun, OnlyRegularFilesOfBoundedSizeAreRead) {
    const fs::path carpeta = fs::temp_directory_path() / ("vornrun_archivos_" + std::to_string(getpid()));
    fs::create_directories(carpeta);
    ASSERT_EQ(mkfifo((carpeta / "fifo").c_str(), 0600), 0);
    std::ofstream(carpeta / "grande.txt").close();
    fs::resize_file(carpeta / "grande.txt", (std::uintmax_t(64) << 20) + 1);  // sparse, no disk taken
    fs::create_symlink("/dev/zero", carpeta / "cero.txt");
    const std::string par = (fs::path(ZEB_DATOS) / "par.txt").string();
    struct Caso { int linea; std::string args; std::string err; };
    const Caso casos[] = {
        {__LINE__, "--print-program /dev/zero", "can't read '/dev/zero': it is not a regular file"},
        {__LINE__, "--print-program cero.txt", "can't read 'cero.txt': it is not a regular file"},
        {__LINE__, "--print-program /proc/self/mem", "can't read '/proc/self/mem': Input/output error"},
        {__LINE__, "--print-program fifo", "can't read 'fifo': it is not a regular file"},
        {__LINE__, "'" + par + "' fifo", "can't read 'fifo': it is not a regular file"},
        {__LINE__, "--print-program grande.txt", "can't read 'grande.txt': it is larger than 64 MB"},
        {__LINE__, "--print-program - </dev/zero", "can't read standard input: it is larger than 64 MB"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        // A read that blocks ends with the timeout's status, 124.
        const std::string orden = "cd '" + carpeta.string() + "' && timeout 20 '" + ZEB_VORNRUN + "' " + c.args +
                                  " 2>&1 >/dev/null";
        FILE* p = popen(orden.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string err;
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) err.append(buf, n);
        const int estado = pclose(p);
        EXPECT_EQ(WEXITSTATUS(estado), 2) << err;
        EXPECT_TRUE(contiene(err, "vornrun: " + c.err)) << err;
    }
    fs::remove_all(carpeta);
}
// Data as deep or as long as the stacks allow: the translator writes a list as nested .(a, ...),
// so every element is one more level of the term that the engine reads, stores and writes.
TEST(Vornrun, DeepAndLongDataLoadAndAnswer) {
    const fs::path carpeta = fs::temp_directory_path() / ("vornrun_hondo_" + std::to_string(getpid()));
    fs::create_directories(carpeta);
    auto repetir = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    std::string lista = "[a";
    for (int i = 1; i < 15000; ++i) lista += ",a";
    lista += "]";
    struct Caso { int linea; std::string dato; };
    const Caso casos[] = {
        {__LINE__, lista},
        {__LINE__, repetir("s(", 15000) + "0" + repetir(")", 15000)},
        {__LINE__, repetir("s(", 100000) + "0" + repetir(")", 100000)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const fs::path programa = carpeta / "p.txt";
        std::ofstream(programa, std::ios::binary) << "p(" << c.dato << ").\n";
        Salida s = correr({programa.string(), "--goal", "p(X)."});
        EXPECT_EQ(s.estado, 0) << s.err.substr(0, 2000);
        EXPECT_TRUE(s.out == "X = " + c.dato + ";\nno\n") << s.out.substr(0, 200);
    }
    fs::remove_all(carpeta);
}

// Engine errors in the user's words: the predicate as written, none of the engine's own names.
TEST(Vornrun, ARunawayRecursionIsNamedInTheUsersTerms) {
    const fs::path programa = fs::temp_directory_path() / ("vornrun_crece_" + std::to_string(getpid()) + ".txt");
    std::ofstream(programa, std::ios::binary) << "crece(f(X)) :- crece(X), crece(X).\n";
    Salida s = correr({"--time-limit", "60", programa.string(), "--goal", "crece(Y)."});
    fs::remove(programa);
    EXPECT_EQ(s.estado, 3);
    EXPECT_TRUE(contiene(s.err, "\nStack limit (256 MB) exceeded: the goal recurses without end (in crece/1)\n"))
        << s.err;
    for (const char* interno : {"u:", "vorn_programa", "resolucion", "Stack sizes"})
        EXPECT_FALSE(contiene(s.err, interno)) << s.err;
}

// An answer whose shared parts write out to far more text than the term holds (2^25 leaves of
// f(T, T)): it ends in the message that names the limit, after no more work than that much.
TEST(Vornrun, AnAnswerPastTheSizeLimitSaysSo) {
    const fs::path programa = fs::temp_directory_path() / ("vornrun_deep_" + std::to_string(getpid()) + ".txt");
    std::ofstream(programa, std::ios::binary) << "deep(0, 0).\ndeep(s(N), f(T, T)) :- deep(N, T).\n";
    std::string n = "0";
    for (int i = 0; i < 25; ++i) n = "s(" + n + ")";
    Salida s = correr({"--time-limit", "60", programa.string(), "--goal", "deep(" + n + ", T)."});
    fs::remove(programa);
    EXPECT_EQ(s.estado, 3);
    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(contiene(s.err, "\nThe answer is larger than 16 MB of text\n")) << s.err;
}

// Every step of an explanation with its clause and line, depth first: "clause:line", or
// "clause:-" for a step without a line.
void pasosConLinea(const QJsonArray& pasos, std::vector<std::string>& lista) {
    for (const QJsonValue& p : pasos) {
        const QJsonObject paso = p.toObject();
        lista.push_back(std::to_string(paso["clause"].toInt()) + ":" +
                        (paso.contains("line") ? std::to_string(paso["line"].toInt()) : "-"));
        pasosConLinea(paso["children"].toArray(), lista);
    }
}

// --why prints each answer's explanation under it, each step that uses a clause with the line
// where the clause begins in the program's text and the clause as written there; --why=json
// gives the same steps as JSON, with that line beside the clause's number.
TEST(Vornrun, WhyExplainsEachAnswerWithTheLinesOfItsClauses) {
    struct Caso {
        int linea;
        std::vector<std::string> args;
        std::vector<std::string> respuestas;   // the answer lines, then "no" when it comes
        std::vector<std::string> partes;       // in the tree, in this order
        std::vector<int> lineas;               // the line of each clause of the program
    };
    const Caso casos[] = {
        // The answer X = _A, _A ≠ 0 holds by clause 2, and par(0), clause 1, is excluded.
        {__LINE__, {"par.txt", "--goal", "impar(X)."}, {"X = _A, _A \u2260 0;", "no"},
         {"[line 2: impar(X) :- !par(X).]\n", "[line 1: par(0).]\n"}, {1, 2}},
        {__LINE__, {"--max", "1", "colores.txt", "--goal", "es(X)."}, {"X = rojo;"},
         {"  es(rojo) holds by clause 3. [line 6: es(X) :- color(X).]\n    ", "[line 3: color(rojo).]\n"},
         {3, 5, 6}},
        // Cut below the first step.
        {__LINE__, {"--why-depth", "1", "colores.txt", "--goal", "es(X)."}, {"X = rojo;", "X = verde;", "no"},
         {"[line 6: es(X) :- color(X).]\n    ...\n"}, {3, 5, 6}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--why");
        Salida arbol = correr(args);
        ASSERT_EQ(arbol.estado, 0) << arbol.err;
        std::vector<std::string> respuestas;
        std::string pasos;   // the tree of the first answer
        std::istringstream lineas(arbol.out);
        for (std::string l; std::getline(lineas, l);) {
            if (l.rfind("  ", 0) != 0) {
                respuestas.push_back(l);
                continue;
            }
            EXPECT_EQ(l.find_first_not_of(' ') % 2, 0u) << l;
            EXPECT_FALSE(respuestas.empty()) << "a step before any answer: " << l;
            if (respuestas.size() == 1) pasos += l + "\n";
        }
        EXPECT_EQ(respuestas, c.respuestas) << arbol.out;
        std::size_t desde = 0;
        for (const std::string& parte : c.partes) {
            desde = pasos.find(parte, desde);
            EXPECT_NE(desde, std::string::npos) << parte << " in\n" << pasos;
        }

        args[0] = "--why=json";
        Salida json = correr(args);
        ASSERT_EQ(json.estado, 0) << json.err;
        std::istringstream salida(json.out);
        std::string respuesta, explicacion;
        std::getline(salida, respuesta);
        std::getline(salida, explicacion);
        EXPECT_EQ(respuesta, c.respuestas.front());
        QJsonParseError error;
        const QJsonDocument documento = QJsonDocument::fromJson(QByteArray::fromStdString(explicacion), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << explicacion;
        std::vector<std::string> conLinea;
        pasosConLinea(documento.object()["steps"].toArray(), conLinea);
        EXPECT_FALSE(conLinea.empty());
        for (const std::string& paso : conLinea) {
            const int clausula = std::stoi(paso);
            const std::string linea = paso.substr(paso.find(':') + 1);
            if (clausula == 0)
                EXPECT_EQ(linea, "-");
            else
                EXPECT_EQ(linea, std::to_string(c.lineas.at(clausula - 1))) << paso;
        }
    }
}

// A stream of answers runs in the same memory however long it goes: ten times the answers
// (small ones, under 50 bytes of text) take no more than a few MB more at their peak. Keeping
// every answer's text, in the bridge or in the engine, would take tens of MB more.
TEST(Vornrun, ALongStreamOfAnswersRunsInFlatMemory) {
    struct Caso { int linea; std::string pregunta; long margenKB; };
    const Caso casos[] = {
        {__LINE__, "bits(X).", 4096},
        {__LINE__, "p(X).", 10240},   // with negation: the engine keeps each text until pass 1 ends
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        auto pico = [&](long respuestas) {
            return picoResidente({"--max", std::to_string(respuestas), "--time-limit", "100", "bits.txt",
                                  "--goal", c.pregunta});
        };
        const long poco = pico(10000), mucho = pico(100000);
        ASSERT_GT(poco, 0);
        ASSERT_GT(mucho, 0);
        EXPECT_LT(mucho - poco, c.margenKB) << poco << " KB after 10000 answers, " << mucho << " KB after 100000";
    }
}

// A program the translator takes and the engine can't: the engine's message names the clause by
// its line in the program file and the clause as written there, and no temporary folder.
TEST(Vornrun, AClauseTheEngineCantTakeIsShownByItsLine) {
    Salida s = correr({"cabeza_negada.txt", "--goal", "impar(X)."});
    EXPECT_EQ(s.estado, 3);
    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(contiene(s.err, "'vorn.pl' can't be loaded: a clause head cannot be negated [line 4: !impar(0).]\n"))
        << s.err;
    EXPECT_FALSE(contiene(s.err, "vornrun-")) << s.err;
}
