// The limits of a goal, end to end: programs of a few lines whose goals would take all the
// memory there is (terms that sharing makes huge, through tables, negation, the answer writer
// and explanations; many tables; tables without end), each run by vornrun under a limit of its
// address space well above the goal's memory. Each ends within its time limit and a little
// more, with its answers or with the message of the limit it met, and its resident size stays
// near the goal's memory.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int memoriaMegas = 256;
constexpr int segundos = 3;
constexpr rlim_t espacioBytes = rlim_t{2048} << 20;

struct Fin {
    int estado = -1;
    std::string err;
    double segundos = 0;
    long picoKB = 0;
};

// s(s(...s(0)...)), n times.
std::string numeral(int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "s(";
    return t + "0" + std::string(n, ')');
}

Fin correr(const std::string& programa, std::vector<std::string> opciones) {
    const fs::path carpeta = fs::temp_directory_path() / ("memoria_test_" + std::to_string(getpid()));
    fs::create_directories(carpeta);
    std::ofstream(carpeta / "programa.txt", std::ios::binary) << programa;
    std::vector<std::string> args{ZEB_VORNRUN, "--time-limit", std::to_string(segundos), "--memory-limit",
                                  std::to_string(memoriaMegas)};
    args.insert(args.end(), opciones.begin(), opciones.end());
    args.push_back((carpeta / "programa.txt").string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t hijo = fork();
    if (hijo == 0) {
        const rlimit espacio{espacioBytes, espacioBytes};
        setrlimit(RLIMIT_AS, &espacio);
        const int nada = open("/dev/null", O_WRONLY);
        const int err = open((carpeta / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(nada, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int estado = 0;
    rusage uso{};
    wait4(hijo, &estado, 0, &uso);
    Fin f;
    f.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    f.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    f.picoKB = uso.ru_maxrss;
    std::ifstream e(carpeta / "err", std::ios::binary);
    f.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    fs::remove_all(carpeta);
    return f;
}

TEST(Memoria, CadaMetaTerminaDentroDeSusLimites) {
    const std::string dag = "t(0, z).\nt(s(N), f(T, T)) :- t(N, T).\nq(a).\np(N) :- t(N, T), !q(T).\n";
    std::string digitos;
    for (int i = 0; i < 10; ++i) digitos += "d(" + std::to_string(i) + ").\n";
    struct Caso {
        int linea;
        std::string programa;
        std::vector<std::string> opciones;
        int estado;            // 3: ends in the message; -1: answers, or ends in the message
        const char* mensaje;   // on standard error; "" for none
    };
    const Caso casos[] = {
        // each call of the table twice the one before, as a tree
        {__LINE__, "r(X) :- r(f(X, X)).\n", {"--goal", "r(a)."}, 3, "Not enough memory for this goal (256 MB)"},
        // a term shared 2^28 ways as a tabled call's argument
        {__LINE__, "t(0, z).\nt(s(N), f(T, T)) :- t(N, T).\nq(X) :- q(X).\np(N) :- t(N, T), !q(T).\n",
         {"--goal", "p(" + numeral(28) + ")."}, 3, "Not enough memory for this goal (256 MB)"},
        // the same through a negation without tables, the answer writer and an explanation
        {__LINE__, dag, {"--goal", "!p(" + numeral(28) + ")."}, 0, ""},
        {__LINE__, dag, {"--why", "--goal", "p(" + numeral(28) + ")."}, 0, ""},
        {__LINE__, dag, {"--goal", "t(" + numeral(30) + ", T)."}, 3, "The answer is larger than 16 MB of text"},
        // 100,000 tables of one answer each
        {__LINE__, digitos + "u(X) :- u(X).\nu(X).\np(A, B, C, D, E) :- d(A), d(B), d(C), d(D), d(E), u(f(A, B, C, D, E)).\n",
         {"--goal", "p(A, B, C, D, E)."}, 0, ""},
        // tables without end: growing keys, and loops through negation
        {__LINE__, "len(L) :- len([a|L]).\n", {"--goal", "len([])."}, 3, "Time limit exceeded (3 s)"},
        {__LINE__, "p :- !r(a).\np.\nr(X) :- !t.\nt :- !q.\nq :- !p.\ns(Y) :- !r(Y).\n", {"--goal", "!s(X)."}, -1,
         "Time limit exceeded (3 s)"},
        {__LINE__, "p(a) :- !p(a).\np(X) :- !p(f(X)).\n", {"--goal", "p(a)."}, -1, "Time limit exceeded (3 s)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const Fin f = correr(c.programa, c.opciones);
        if (c.estado == -1 && f.estado == 0) {
            EXPECT_EQ(f.err.find(c.mensaje), std::string::npos) << f.err;
        } else {
            EXPECT_EQ(f.estado, c.estado == -1 ? 3 : c.estado) << f.err;
            if (*c.mensaje) EXPECT_NE(f.err.find(c.mensaje), std::string::npos) << f.err;
        }
        // A goal that meets a limit ends soon after: the clock is looked at between the
        // engine's steps, and the machine may be busy.
        if (f.estado == 3) EXPECT_LT(f.segundos, segundos + 2.0);
        EXPECT_LT(f.picoKB, (memoriaMegas + 160) * 1024L);
    }
}

}  // namespace
