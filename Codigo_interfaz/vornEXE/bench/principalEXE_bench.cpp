// What a person waits for in the execution window: "First answer" (a fresh load of the engine's
// modules and the compiled program, then the goal's first answer) and "Next answer", for
// programs of a few and of many clauses.
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "copia_aplicacion.h"
#include "principalEXE.h"

namespace {

// Both callbacks abort the process, so a run that reports an error or asks to end cannot leave a
// timing behind.
class EntornoMedida : public EntornoEXE {
public:
    void avisarError(const QString& texto) override {
        fprintf(stderr, "%s\n", texto.toUtf8().constData());
        std::abort();
    }
    void terminar(int) override { std::abort(); }
};

// Points at main's local directory; it is null until main sets it, so nothing may call escribir or
// ventanaCon before then.
QTemporaryDir* carpeta = nullptr;

void escribir(const char* nombre, const std::string& contenido) {
    // WriteOnly truncates an existing file, so each benchmark replaces the program left by the one
    // before.
    QFile archivo(carpeta->filePath(nombre));
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(contenido.data(), qint64(contenido.size())) < 0)
        std::abort();
}

// n facts color(c1). ... color(cn) plus the typical program, as the translator writes them.
std::unique_ptr<PrincipalEXE> ventanaCon(EntornoEXE& entorno, int hechos) {
    std::string programa = ":- dynamic par/1, impar/1, color/1.\r\r"
                           "par(A) :- \r         A = 0.\r"
                           "impar(B) :- \r         \\+ par(C),\r         B = A,\r         C = A.\r";
    // One clause per constant: with hechos = 2 the program gains a clause for c1 and another for
    // c2.
    for (int i = 1; i <= hechos; ++i)
        programa += "color(A) :- \r         A = c" + std::to_string(i) + ".\r";
    escribir("vorn.pl", programa);
    escribir("programa.wri", "par(0).\r");
    escribir("pregunta.wri", "color(X).");
    auto ventana = std::make_unique<PrincipalEXE>(
        entorno, carpeta->path(), "pregunta_VB(([color(C)],resp([C],[B],[])),([B],['X']),A)");
    ventana->Form_Load();
    return ventana;
}

void BM_PrimeraRespuesta(benchmark::State& estado) {
    EntornoMedida entorno;
    auto ventana = ventanaCon(entorno, int(estado.range(0)));
    // The window is built and loaded before the loop, so the time covers just the click and the
    // wait for its end.
    for (auto _ : estado) {
        ventana->buscarRespuesta->click();
        ventana->esperar();
    }
}
BENCHMARK(BM_PrimeraRespuesta)->Arg(2)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SiguienteRespuesta(benchmark::State& estado) {
    EntornoMedida entorno;
    auto ventana = ventanaCon(entorno, 1000);
    ventana->buscarRespuesta->click();
    ventana->esperar();
    for (auto _ : estado) {
        // When the answers run out, the search is started again with the clock paused; otherwise a
        // first answer would be counted as a next one.
        if (!ventana->siguiente->isEnabled()) {
            estado.PauseTiming();
            ventana->buscarRespuesta->click();
            ventana->esperar();
            estado.ResumeTiming();
        }
        ventana->siguiente->click();
        ventana->esperar();
    }
}
BENCHMARK(BM_SiguienteRespuesta)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform already set in the environment. Qt reads the variable
    // while QApplication is constructed, so this must come first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication aplicacion(argc, argv);
    QTemporaryDir temporal;
    carpeta = &temporal;
    // An empty string means the copy succeeded; on an error main returns 1 before a benchmark
    // runs.
    if (const std::string error = copiarAplicacion(temporal.path().toStdString()); !error.empty()) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
