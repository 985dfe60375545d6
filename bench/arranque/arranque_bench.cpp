// Start-up against a bare swipl start, every start a fresh process. The program is 1,000
// clauses compiled by the translator: facts of one predicate and rules with a negated literal.
// After the runs it prints each start as a multiple of the bare one (the target is 3 at most
// for MotorYPrograma). The shorter starts show where the time goes.
//
// This machine's processor changes speed in steps that last from a tenth of a second to
// seconds, so 40 runs of one start and then 40 of the next can be timed at different speeds.
// `arranque_bench --rounds N` therefore also runs N rounds of every start, one of each in turn,
// and prints the medians: that is the figure to read.
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compilador.h"
#include "texto.h"

namespace fs = std::filesystem;

namespace {

fs::path carpeta;   // vorn.pl, program.txt and goal.txt of the runs

std::string programaFuente(int clausulas) {
    std::string s;
    const int reglas = clausulas / 5;
    for (int i = 0; i < clausulas - reglas; ++i)
        s += "dato(" + std::to_string(i) + ", v(" + std::to_string(i) + ", [a, b])).\r\n";
    for (int i = 0; i < reglas; ++i)
        s += "regla(X, " + std::to_string(i) + ") :- dato(X, Y), !dato(" + std::to_string(i) + ", Y).\r\n";
    return s;
}

void prepararArchivos() {
    std::string plantilla = (fs::temp_directory_path() / "arranque_bench_XXXXXX").string();
    if (!mkdtemp(plantilla.data())) std::exit(2);
    carpeta = plantilla;
    const std::string fuente = programaFuente(1000);
    Compilador k;
    bool compilado = false;
    k.compilarPrograma(deUtf8(fuente), compilado);
    if (!compilado) {
        std::fprintf(stderr, "the benchmark's program does not compile:\n%s\n", aUtf8(k.mensaje).c_str());
        std::exit(2);
    }
    std::ofstream(carpeta / "vorn.pl", std::ios::binary) << aUtf8(k.programaCompilado);
    std::ofstream(carpeta / "program.txt", std::ios::binary) << fuente;
    std::ofstream(carpeta / "goal.txt", std::ios::binary) << "regla(X, 3).";
    fs::create_directory(carpeta / "vacia");
    std::ofstream(carpeta / "vacia" / "vorn.pl", std::ios::binary);
}

// The wall time of one run of the command, in seconds; negative when it fails.
double tiempoDe(const std::vector<std::string>& orden) {
    std::vector<char*> argv;
    for (const auto& a : orden) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto inicio = std::chrono::steady_clock::now();
    pid_t hijo = fork();
    if (hijo == 0) {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int s = 0;
    waitpid(hijo, &s, 0);
    const std::chrono::duration<double> t = std::chrono::steady_clock::now() - inicio;
    return WIFEXITED(s) && WEXITSTATUS(s) == 0 ? t.count() : -1;
}

// Runs the command to its end with its output thrown away; stops the benchmark if it fails.
void correr(benchmark::State& estado, const std::vector<std::string>& orden) {
    if (tiempoDe(orden) < 0) estado.SkipWithError((orden[0] + " failed").c_str());
}

const std::vector<std::string> swiplSolo{ZEB_SWIPL, "-q", "--no-signals", "--no-tty", "--no-packs",
                                         "-f", "none", "--traditional", "-g", "halt"};

void SwiplSolo(benchmark::State& estado) {
    for (auto _ : estado) correr(estado, swiplSolo);
}

void SoloPrologInit(benchmark::State& estado) {
    for (auto _ : estado)
        correr(estado, {ZEB_ARRANQUE_HIJO, ZEB_CARPETA_APLICACION, carpeta.string(), "init"});
}

void PrologInitYModulos(benchmark::State& estado) {
    for (auto _ : estado)
        correr(estado, {ZEB_ARRANQUE_HIJO, ZEB_CARPETA_APLICACION, carpeta.string(), "modules"});
}

void MotorYPrograma(benchmark::State& estado) {
    for (auto _ : estado)
        correr(estado, {ZEB_ARRANQUE_HIJO, ZEB_CARPETA_APLICACION, carpeta.string()});
}

#ifdef ZEB_VORNRUN
// What a user waits for: compile, start, load, first answer.
void VornrunPrimeraRespuesta(benchmark::State& estado) {
    for (auto _ : estado)
        correr(estado, {ZEB_VORNRUN, "--max", "1", (carpeta / "program.txt").string(),
                        (carpeta / "goal.txt").string()});
}
#endif

// Keeps each benchmark's real time per run for the summary.
class Informe : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred) tiempos[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> tiempos;
};

}  // namespace

BENCHMARK(SwiplSolo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(SoloPrologInit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(PrologInitYModulos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(MotorYPrograma)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
#ifdef ZEB_VORNRUN
BENCHMARK(VornrunPrimeraRespuesta)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
#endif

// N rounds, each one start of every kind in turn; the median of each kind over the bare one.
int intercalado(int rondas) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> arranques{
        {"swipl alone", swiplSolo},
        {"PrologInit", {ZEB_ARRANQUE_HIJO, ZEB_CARPETA_APLICACION, carpeta.string(), "init"}},
        {"PrologInit and modules", {ZEB_ARRANQUE_HIJO, ZEB_CARPETA_APLICACION, carpeta.string(), "modules"}},
        {"engine and program", {ZEB_ARRANQUE_HIJO, ZEB_CARPETA_APLICACION, carpeta.string()}},
#ifdef ZEB_VORNRUN
        {"vornrun first answer", {ZEB_VORNRUN, "--max", "1", (carpeta / "program.txt").string(),
                                  (carpeta / "goal.txt").string()}},
#endif
    };
    std::vector<std::vector<double>> tiempos(arranques.size());
    for (int r = 0; r < rondas; ++r)
        for (std::size_t i = 0; i < arranques.size(); ++i) {
            const double t = tiempoDe(arranques[i].second);
            if (t < 0) {
                std::fprintf(stderr, "%s failed\n", arranques[i].second[0].c_str());
                return 1;
            }
            tiempos[i].push_back(t);
        }
    std::vector<double> medianas;
    for (auto& ts : tiempos) {
        std::sort(ts.begin(), ts.end());
        medianas.push_back(ts[ts.size() / 2]);
    }
    for (std::size_t i = 0; i < arranques.size(); ++i)
        std::printf("%-24s median %6.1f ms  %.2f x the bare swipl start\n", arranques[i].first.c_str(),
                    medianas[i] * 1000, medianas[i] / medianas[0]);
    return 0;
}

int main(int argc, char** argv) {
    prepararArchivos();
    if (argc == 3 && std::string(argv[1]) == "--rounds") {
        const int r = intercalado(std::max(1, std::atoi(argv[2])));
        fs::remove_all(carpeta);
        return r;
    }
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    const auto solo = informe.tiempos.find("SwiplSolo/iterations:40/real_time");
    if (solo != informe.tiempos.end() && solo->second > 0)
        for (const auto& [nombre, tiempo] : informe.tiempos)
            std::printf("%-45s %.2f x the bare swipl start\n", nombre.c_str(), tiempo / solo->second);
    fs::remove_all(carpeta);
    benchmark::Shutdown();
}
