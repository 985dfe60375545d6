// A program and a goal, as text split by a line "%%goal%%", run the whole way: the translator,
// vorn.pl loaded by the engine, borrar_programa, cargar_programa and the goal's first answers,
// each under a small time limit, then the answer reader. Every run must end in answers that the
// reader takes, "no", or a message of the engine's limits, each within its time limit; anything
// else (a crash, a hang, an answer the reader rejects, an engine error that is not about a
// limit, a message with the engine's internal names) is a finding.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "compilador.h"
#include "compiladorEXE.h"
#include "modulos_motor.h"
#include "vbsp.h"

// What the engine keeps for good (its stacks, atoms, loaded code, its thread) is not a leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libswipl.so\nleak:libVBSP.so\n"; }

namespace {

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

constexpr double limiteSegundos = 0.5;
constexpr int respuestasMaximas = 5;
// Time a call may take past its limit: the clock is looked at between the engine's steps, and
// under the sanitizers the code around them runs slowly.
constexpr auto holgura = std::chrono::seconds(5);

fs::path carpeta;   // vorn.pl of the runs

std::string excepcion() {
    std::string texto;
    PrologGetException(texto);
    return texto;
}

[[noreturn]] void hallazgo(const std::string& que, const std::string& detalle) {
    std::fprintf(stderr, "fuzz_motor: %s\n%s\n", que.c_str(), detalle.substr(0, 4000).c_str());
    std::abort();
}

// The messages that a run may end in: a limit of time, of the stacks or of the answer's size.
void exigirMensajeDeLimite(const std::string& mensaje) {
    for (const char* interno : {"u:", "n:", "vorn_programa", "Unhandled exception"})
        if (mensaje.find(interno) != std::string::npos) hallazgo("a message with the engine's internals", mensaje);
    for (const char* limite : {"Time limit exceeded", "Stack limit", "C-stack limit",
                               "The answer is larger than", "Not enough resources"})
        if (mensaje.rfind(limite, 0) == 0) return;
    hallazgo("an engine error that is not about a limit", mensaje);
}

// Runs one engine call and checks it came back within its limit.
template <class F>
auto cronometrado(const char* que, F llamada) {
    const auto inicio = Reloj::now();
    auto resultado = llamada();
    if (Reloj::now() - inicio > std::chrono::duration<double>(limiteSegundos) + holgura)
        hallazgo(std::string(que) + " ran past its time limit", excepcion());
    return resultado;
}

bool consulta(const std::string& objetivo) {
    const std::int16_t r = cronometrado(objetivo.c_str(), [&] { return PrologQueryCutFail(objetivo); });
    if (r == 1) return true;
    exigirMensajeDeLimite(excepcion());
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char plantilla[] = "/tmp/fuzz_motor_XXXXXX";
    if (!mkdtemp(plantilla)) std::abort();
    carpeta = plantilla;
    if (PrologInit(ZEB_CARPETA_APLICACION) != 1) hallazgo("PrologInit", excepcion());
    for (const char* modulo : modulosMotor)
        if (PrologQueryCutFail("load_files(app('" + std::string(modulo) + "'))") != 1)
            hallazgo(std::string("the module ") + modulo + " does not load", excepcion());
    if (PrologQueryCutFail("asserta(user:file_search_path(app, '" + carpeta.string() + "'))") != 1)
        hallazgo("the folder of vorn.pl", excepcion());
    PrologFijarLimiteTiempo(limiteSegundos);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const std::string_view todo(reinterpret_cast<const char*>(datos), largo);
    const std::size_t marca = todo.find("\n%%goal%%\n");
    if (marca == std::string_view::npos) return 0;

    Compilador k;
    bool compilado = false;
    k.compilarPrograma(conSaltosCRLF(deUtf8(todo.substr(0, marca))), compilado);
    if (!compilado) return 0;
    bool ok = false;
    k.compilarPregunta(conSaltosCRLF(deUtf8(todo.substr(marca + 10))), ok);
    if (!ok) return 0;

    std::ofstream(carpeta / programaCompiladoMotor, std::ios::binary | std::ios::trunc) << aUtf8(k.programaCompilado);
    if (!consulta("load_files(app('" + std::string(programaCompiladoMotor) + "'))") ||
        !consulta("borrar_programa") || !consulta("cargar_programa"))
        return 0;

    const std::string pregunta = aUtf8(k.preguntaCompilada);
    const std::int32_t id = PrologOpenQuery(pregunta);
    if (id == 0) hallazgo("the compiled goal can't be opened", pregunta + "\n" + excepcion());
    CompiladorEXE lector;
    for (int i = 0; i < respuestasMaximas; ++i) {
        const std::int16_t r = cronometrado("an answer", [&] { return PrologNextSolution(id); });
        if (r == 0) break;
        if (r != 1) {
            exigirMensajeDeLimite(excepcion());
            break;
        }
        std::string respuesta;
        if (PrologGetString(id, "A", respuesta) != 1) hallazgo("the answer can't be fetched", excepcion());
        try {
            const Texto mostrada = lector.leerRespuesta(deUtf8(respuesta));
            if (mostrada.empty() || mostrada.back() != U';') hallazgo("a display text without its ';'", respuesta);
        } catch (const ErrorRespuesta& e) {
            hallazgo("the reader rejects an answer: " + aUtf8(e.mensaje), respuesta);
        }
    }
    (void)PrologCloseQuery(id);
    return 0;
}
