// Reading and writing speed over document size: both should grow linearly (a few MB of RTF).
#include <benchmark/benchmark.h>

#include <string>

#include "rtf.h"

namespace {

// A program of n clauses, a format change every few characters, non-ASCII text throughout.
DocumentoRtf programa(int clausulas) {
    DocumentoRtf d;
    FormatoRtf normal, negrita, color;
    negrita.negrita = true;
    color.color = 0xC00000;
    color.fuente = "Arial";
    for (int k = 0; k < clausulas; ++k) {
        d.tramos.push_back({U"impar", negrita});
        d.tramos.push_back({U"(X" + Texto(1, U'0' + k % 10) + U") :- ", normal});
        d.tramos.push_back({U"!par(X), X ≠ ñ", color});
        d.tramos.push_back({U".\n", normal});
    }
    return d;
}

void leer(benchmark::State& estado) {
    const std::string rtf = escribirRtf(programa(static_cast<int>(estado.range(0))));
    for (auto _ : estado) benchmark::DoNotOptimize(leerRtf(rtf));
    estado.SetBytesProcessed(static_cast<std::int64_t>(estado.iterations() * rtf.size()));
    estado.SetComplexityN(static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(leer)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

void escribir(benchmark::State& estado) {
    const DocumentoRtf d = programa(static_cast<int>(estado.range(0)));
    std::size_t bytes = 0;
    for (auto _ : estado) {
        const std::string rtf = escribirRtf(d);
        bytes = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    estado.SetBytesProcessed(static_cast<std::int64_t>(estado.iterations() * bytes));
    estado.SetComplexityN(static_cast<std::int64_t>(bytes));
}
BENCHMARK(escribir)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

// One format throughout: the cost per character, without runs.
void leerTexto(benchmark::State& estado) {
    Texto texto;
    for (int k = 0; k < estado.range(0); ++k) texto += U"impar(X) :- !par(X), X ≠ ñ.\n";
    const std::string rtf = escribirRtf(documentoPlano(texto));
    for (auto _ : estado) benchmark::DoNotOptimize(leerRtf(rtf));
    estado.SetBytesProcessed(static_cast<std::int64_t>(estado.iterations() * rtf.size()));
    estado.SetComplexityN(static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(leerTexto)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

// Deep nesting beyond the bound and long runs of text, a few MB each.
void leerAnidado(benchmark::State& estado) {
    const auto n = static_cast<std::size_t>(estado.range(0));
    const std::string rtf = "{\\rtf1 " + std::string(n, '{') + "x" + std::string(n, '}') + "}";
    for (auto _ : estado) benchmark::DoNotOptimize(leerRtf(rtf));
    estado.SetComplexityN(static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(leerAnidado)->RangeMultiplier(4)->Range(1 << 14, 1 << 22)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
