// Translator speed against swipl loading the translation, on generated programs of 10,000,
// 20,000 and 40,000 clauses: facts, rules with negation, lists and nested terms, each predicate's
// clauses together (as a user writes them, and so swipl gives no discontiguity warnings).
// "bench_traductor --una N" compiles the program of N clauses once and ends, for callgrind to
// count its instructions (bench/traductor/medir).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "compilador.h"

namespace {
// Program text flows from generarPrograma through the cache in programa to the translator
// benchmark, the swipl benchmark and the --una mode, so they all work on identical input for a
// given size. The translator is timed inside this process, whereas swipl runs as a child process
// whose wall time is measured by correr and handed to the library by hand. BM_swiplVacio gives the
// start-up cost contained in the BM_swiplConsult figures.
constexpr int predicados = 200;

Texto generarPrograma(int clausulas) {
    std::string p;
    for (int k = 0; k < clausulas; ++k) {
        // Never decreases as k grows, which keeps a predicate's clauses adjacent: with 10,000
        // clauses, k 0 to 49 give p0 and k 50 gives p1. The product is taken in long long because
        // an int would overflow past about 10.7 million clauses.
        const int j = static_cast<int>(static_cast<long long>(k) * predicados / clausulas);
        const std::string nombre = "p" + std::to_string(j);
        const std::string i = std::to_string(k);
        switch (k % 3) {
        case 0:
            p += nombre + "(a" + i + ", [b, c" + i + "], " + i + ").\r\n";
            break;
        case 1:
            p += nombre + "(X, [Y | T], f(X, g(" + i + ", h))) :-\r\n    q(X, Y), !r(Y, T), s([X, Y]).\r\n";
            break;
        default:
            // The modulo wraps the last predicate round, so p199 negates p0 rather than a p200
            // that no clause defines.
            p += nombre + "(X, Y, Z) :- q(X, Y), q(Y, Z), % chained\r\n    !p" +
                 std::to_string((j + 1) % predicados) + "(X, Y, Z).\r\n";
        }
    }
    p += "q(a, b). q(b, c).\r\nr(c, []).\r\ns(_).\r\n/* the end */\r\n";
    return deUtf8(p);
}

const Texto& programa(int clausulas) {
    // Generation happens once per size and stays out of the timed loops. The returned reference
    // remains valid when other sizes are added, since std::map does not move its elements.
    static std::map<int, Texto> cache;
    auto it = cache.find(clausulas);
    if (it == cache.end()) it = cache.emplace(clausulas, generarPrograma(clausulas)).first;
    return it->second;
}

// A compiler used again, as the editor's is.
void BM_compilarPrograma(benchmark::State& estado) {
    const Texto& fuente = programa(static_cast<int>(estado.range(0)));
    Compilador k;
    for (auto _ : estado) {
        bool compilado = false;
        k.compilarPrograma(fuente, compilado);
        if (!compilado) estado.SkipWithError("the generated program does not compile");
        benchmark::DoNotOptimize(k.programaCompilado.data());
    }
    // Makes the library report clauses per second.
    estado.SetItemsProcessed(estado.iterations() * estado.range(0));
}

// Wall time in seconds, including the shell that std::system starts; -1 when the command's status
// is not 0.
double correr(const std::string& orden) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(orden.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// swipl started, loading the translation, and halted.
void BM_swiplConsult(benchmark::State& estado) {
    const int n = static_cast<int>(estado.range(0));
    const std::string nombre = "bench_traductor_" + std::to_string(getpid()) + "_" + std::to_string(n) + ".pl";
    const std::string archivo = (std::filesystem::temp_directory_path() / nombre).string();
    {
        // Translation and writing finish before the timed loop. The temporary stream closes at the
        // end of its statement, so the file is complete when swipl opens it.
        Compilador k;
        bool compilado = false;
        k.compilarPrograma(programa(n), compilado);
        std::ofstream(archivo, std::ios::binary) << aUtf8(k.programaCompilado);
    }
    const std::string orden = std::string(ZEB_SWIPL) + " --traditional -q -g \"consult('" + archivo +
                              "')\" -t halt >/dev/null 2>&1";
    for (auto _ : estado) {
        const double s = correr(orden);
        if (s < 0) estado.SkipWithError("swipl failed");
        estado.SetIterationTime(s);
    }
    std::remove(archivo.c_str());
}

// swipl started and halted, with nothing loaded.
void BM_swiplVacio(benchmark::State& estado) {
    const std::string orden = std::string(ZEB_SWIPL) + " --traditional -q -g true -t halt >/dev/null 2>&1";
    for (auto _ : estado) {
        const double s = correr(orden);
        if (s < 0) estado.SkipWithError("swipl failed");
        estado.SetIterationTime(s);
    }
}
}  // namespace

BENCHMARK(BM_compilarPrograma)->Arg(10000)->Arg(20000)->Arg(40000)->Repetitions(10)
    ->Unit(benchmark::kMillisecond);
// Without UseManualTime the times given to SetIterationTime would not be the ones reported. Each
// repetition is a single swipl process.
BENCHMARK(BM_swiplConsult)->Arg(10000)->Arg(20000)->Arg(40000)->UseManualTime()->Iterations(1)
    ->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_swiplVacio)->UseManualTime()->Iterations(1)->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Handled before the library sees the arguments, as ReportUnrecognizedArguments would reject
    // --una.
    if (argc == 3 && std::strcmp(argv[1], "--una") == 0) {
        const Texto& fuente = programa(std::atoi(argv[2]));
        Compilador k;
        bool compilado = false;
        k.compilarPrograma(fuente, compilado);
        return compilado ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
