// A program and a goal, as text split by a line "%%goal%%", run the whole way: the translator,
// vorn.pl read by the engine, borrar_programa, cargar_programa and the goal's first answers,
// the first two of them explained, each under a small time limit, then the answer reader and a
// check of the explanation's JSON. Every run must end in answers that the reader takes, "no",
// or a message of the engine's limits, each within its time limit; every explanation in JSON
// with its steps, or a message of a limit; anything else (a crash, a hang, an answer the reader
// rejects, an engine error that is not about a limit, a message with the engine's internal
// names) is a finding. Texts the translator refuses never reach the engine.
//
// The engine's native code is compiled in, so its coverage guides the fuzzer, and so does what
// each run came to (tables or none, how many answers, undefined ones, disequalities, the limit
// met, the kinds of steps explained, the inferences the goal took), through extra counters.
// With ZEB_FUZZ_TIEMPOS set, the target tells at exit where its time went and how many inputs
// reached each step and a table. ZEB_FUZZ_CONOCIDOS, texts separated by "|", names faults
// known and being fixed: a finding whose report holds the Nth of them is counted, its first
// inputs are kept as conocido-N-1 to conocido-N-5 in the folder ZEB_FUZZ_CONOCIDOS_EN (when
// set), and the run goes on. A hang past libFuzzer's -timeout is a finding all the same.
#include <SWI-Prolog.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compilador.h"
#include "compiladorEXE.h"
#include "modulos_motor.h"
#include "vbsp.h"

extern "C" install_t install_lectura_nativa();
extern "C" install_t install_escritura_nativa();
extern "C" install_t install_tablas_nativas();
extern "C" install_t install_dadas_nativas();

// What each run came to, as features for the fuzzer.
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t senales[256];

// What the engine keeps for good (its stacks, atoms, loaded code, its thread) is not a leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libswipl.so\nleak:libVBSP.so\n"; }

namespace {

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

// The least limits the bridge takes: a goal that runs away costs a tenth of a second.
constexpr double limiteSegundos = 0.1;
constexpr int limiteMegas = 256;
constexpr int respuestasMaximas = 8;
constexpr int explicadasMaximas = 2;
constexpr int profundidadExplicacion = 8;
// Time a call may take past its limit: the clock is looked at between the engine's steps, and
// under the sanitizers the code around them runs slowly.
constexpr auto holgura = std::chrono::seconds(5);

fs::path carpeta;   // vorn.pl of the runs, in memory (/dev/shm) where there is one

// Where the time goes, when ZEB_FUZZ_TIEMPOS is set.
struct Cuentas {
    bool activas = false;
    long entradas = 0, traducidas = 0, cargadas = 0, conTablas = 0, conRespuestas = 0, respuestas = 0,
         explicadas = 0, limites = 0;
    double traducir = 0, escribir = 0, cargar = 0, responder = 0, explicar = 0, tablas = 0;
} cuentas;

struct Medida {
    double& total;
    const Reloj::time_point inicio = Reloj::now();
    ~Medida() { total += std::chrono::duration<double>(Reloj::now() - inicio).count(); }
};

void informarCuentas() {
    const Cuentas& c = cuentas;
    std::fprintf(stderr,
                 "fuzz_motor: %ld inputs, %ld translated, %ld loaded, %ld with tables, %ld with answers "
                 "(%ld answers, %ld explained), %ld ended at a limit\n"
                 "fuzz_motor: seconds in translating %.2f, writing %.2f, loading %.2f, answering %.2f, "
                 "explaining %.2f, looking for tables %.2f\n",
                 c.entradas, c.traducidas, c.cargadas, c.conTablas, c.conRespuestas, c.respuestas,
                 c.explicadas, c.limites, c.traducir, c.escribir, c.cargar, c.responder, c.explicar, c.tablas);
}

std::string_view entrada;               // the input being run
std::vector<std::string> conocidos;     // ZEB_FUZZ_CONOCIDOS
std::map<std::string, long> vistosConocidos;
struct Conocido {};                     // thrown by hallazgo on a known fault

void informarConocidos() {
    for (const auto& [texto, veces] : vistosConocidos)
        std::fprintf(stderr, "fuzz_motor: known fault \"%s\" met %ld times\n", texto.c_str(), veces);
}

void borrarCarpeta() {
    std::error_code e;
    fs::remove_all(carpeta, e);
}

std::string excepcion() {
    std::string texto;
    PrologGetException(texto);
    return texto;
}

[[noreturn]] void hallazgo(const std::string& que, const std::string& detalle) {
    const std::string informe = que + "\n" + detalle;
    for (std::size_t n = 0; n < conocidos.size(); ++n)
        if (const std::string& c = conocidos[n]; informe.find(c) != std::string::npos) {
            const long veces = ++vistosConocidos[c];
            const char* en = std::getenv("ZEB_FUZZ_CONOCIDOS_EN");
            if (en && veces <= 5) {
                const fs::path archivo = fs::path(en) / ("conocido-" + std::to_string(n + 1) + "-" + std::to_string(veces));
                std::ofstream(archivo, std::ios::binary) << entrada;
            }
            throw Conocido{};
        }
    std::fprintf(stderr, "fuzz_motor: %s\n%s\n", que.c_str(), detalle.substr(0, 4000).c_str());
    std::abort();
}

// The messages that a run may end in: a limit of time, of the stacks, of memory, of the tables
// or of the size of an answer or an explanation.
void exigirMensajeDeLimite(const std::string& mensaje) {
    for (const char* interno : {"u:", "n:", "t:", "vorn_programa", "Unhandled exception"})
        if (mensaje.find(interno) != std::string::npos) hallazgo("a message with the engine's internals", mensaje);
    for (const char* limite : {"Time limit exceeded", "Stack limit", "C-stack limit", "The answer is larger than",
                               "The explanation is larger than", "The goal's tables are larger than",
                               "Not enough memory for this goal", "Not enough resources"})
        if (mensaje.rfind(limite, 0) == 0) {
            ++cuentas.limites;
            senales[200 + (std::hash<std::string_view>{}(limite) % 16)] = 1;
            return;
        }
    hallazgo("an engine error that is not about a limit", mensaje);
}

// Runs one engine call and checks it came back within its limit.
template <class F>
auto cronometrado(const std::string& que, F llamada) {
    const auto inicio = Reloj::now();
    auto resultado = llamada();
    if (Reloj::now() - inicio > std::chrono::duration<double>(limiteSegundos) + holgura)
        hallazgo(que + " ran past its time limit", excepcion());
    return resultado;
}

bool consulta(const std::string& objetivo) {
    const std::int16_t r = cronometrado(objetivo, [&] { return PrologQueryCutFail(objetivo); });
    if (r == 1) return true;
    exigirMensajeDeLimite(excepcion());
    return false;
}

// A JSON value from s[i] on, blanks around it skipped (RFC 8259, without the checks of numbers
// and escapes beyond their shape); false where the text is no JSON. Nesting is bounded, as
// vornrun's reader bounds it.
bool valorJson(std::string_view s, std::size_t& i, int hondo = 0) {
    auto blancos = [&] { while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i; };
    auto cadena = [&] {
        if (i >= s.size() || s[i] != '"') return false;
        for (++i; i < s.size(); ++i) {
            if (s[i] == '"') { ++i; return true; }
            if (static_cast<unsigned char>(s[i]) < 0x20) return false;
            if (s[i] == '\\' && ++i == s.size()) return false;
        }
        return false;
    };
    if (hondo > 5000) return false;
    blancos();
    if (i >= s.size()) return false;
    bool bien = true;
    if (s[i] == '"') {
        bien = cadena();
    } else if (s[i] == '[' || s[i] == '{') {
        const char cierre = s[i] == '[' ? ']' : '}';
        const bool objeto = cierre == '}';
        ++i;
        blancos();
        if (i < s.size() && s[i] == cierre) { ++i; return true; }
        for (;;) {
            if (objeto) {
                blancos();
                if (!cadena()) return false;
                blancos();
                if (i >= s.size() || s[i++] != ':') return false;
            }
            if (!valorJson(s, i, hondo + 1)) return false;
            blancos();
            if (i < s.size() && s[i] == ',') { ++i; continue; }
            if (i < s.size() && s[i] == cierre) { ++i; break; }
            return false;
        }
    } else if (s.compare(i, 4, "true") == 0 || s.compare(i, 4, "null") == 0) {
        i += 4;
    } else if (s.compare(i, 5, "false") == 0) {
        i += 5;
    } else if (s[i] == '-' || (s[i] >= '0' && s[i] <= '9')) {
        const std::size_t desde = i;
        while (i < s.size() && std::string_view("+-0123456789.eE").find(s[i]) != std::string_view::npos) ++i;
        bien = i > desde;
    } else {
        return false;
    }
    blancos();
    return bien;
}

// The explanation of the solution the query stands on, as vornrun --why=json reads it.
void explicar(std::int32_t id, const std::string& respuesta) {
    std::string json;
    const std::int16_t r =
        cronometrado("an explanation", [&] { return PrologExplicar(id, profundidadExplicacion, json); });
    if (r != 1) {
        const std::string mensaje = excepcion();
        if (r == 0) hallazgo("an answer without an explanation: " + mensaje, respuesta);
        exigirMensajeDeLimite(mensaje);
        return;
    }
    ++cuentas.explicadas;
    std::size_t i = 0;
    if (!valorJson(json, i) || i != json.size()) hallazgo("an explanation that is not JSON", json);
    if (json.front() != '{' || json.find("\"steps\":[") == std::string::npos)
        hallazgo("an explanation without its steps", json);
    // The kinds of steps, as features.
    for (std::size_t k = json.find("\"kind\":\""); k != std::string::npos; k = json.find("\"kind\":\"", k + 1)) {
        const std::size_t desde = k + 8, hasta = json.find('"', desde);
        senales[216 + std::hash<std::string_view>{}(std::string_view(json).substr(desde, hasta - desde)) % 24] = 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char plantilla[] = "/dev/shm/fuzz_motor_XXXXXX";
    std::string otra = (fs::temp_directory_path() / "fuzz_motor_XXXXXX").string();
    const char* hecha = mkdtemp(plantilla);
    if (!hecha) hecha = mkdtemp(otra.data());
    if (!hecha) std::abort();
    carpeta = hecha;
    std::atexit(borrarCarpeta);
    if (const char* c = std::getenv("ZEB_FUZZ_CONOCIDOS")) {
        for (std::string_view resto = c; !resto.empty();) {
            const std::size_t barra = std::min(resto.find('|'), resto.size());
            if (barra > 0) conocidos.emplace_back(resto.substr(0, barra));
            resto.remove_prefix(std::min(barra + 1, resto.size()));
        }
        std::atexit(informarConocidos);
    }
    // Registered before the engine starts: the modules then find them defined and leave
    // motor_nativo.so alone.
    install_lectura_nativa();
    install_escritura_nativa();
    install_tablas_nativas();
    install_dadas_nativas();
    if (std::getenv("ZEB_FUZZ_TIEMPOS")) {
        cuentas.activas = true;
        std::atexit(informarCuentas);
    }
    if (PrologInit(ZEB_CARPETA_APLICACION) != 1) hallazgo("PrologInit", excepcion());
    for (const char* modulo : modulosMotor)
        if (PrologQueryCutFail(objetivoCargarModulo(modulo)) != 1)
            hallazgo(std::string("the module ") + modulo + " does not load", excepcion());
    if (PrologQueryCutFail("asserta(user:file_search_path(app, '" + carpeta.string() + "'))") != 1)
        hallazgo("the folder of vorn.pl", excepcion());
    if (PrologQueryCutFail(objetivoNativoCargado) != 1)
        hallazgo("the native predicates are not all in use", excepcion());
    std::ifstream mapas("/proc/self/maps");
    for (std::string linea; std::getline(mapas, linea);)
        if (linea.find("motor_nativo.so") != std::string::npos)
            hallazgo("the engine loaded motor_nativo.so rather than the native code compiled in", linea);
    PrologFijarLimiteTiempo(limiteSegundos);
    PrologFijarLimiteMemoria(limiteMegas);
    return 0;
}

namespace {

long inferencias() {
    long n = 0;
    const std::int32_t id = PrologOpenQuery("statistics(inferences, I)");
    if (id == 0 || PrologNextSolution(id) != 1 || PrologGetLong(id, "I", n) != 1)
        hallazgo("statistics(inferences, I)", excepcion());
    (void)PrologCloseQuery(id);
    return n;
}

int correr(std::string_view todo);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    entrada = std::string_view(reinterpret_cast<const char*>(datos), largo);
    try {
        return correr(entrada);
    } catch (const Conocido&) {
        return 0;
    }
}

namespace {

int correr(std::string_view todo) {
    ++cuentas.entradas;
    const std::size_t marca = todo.find("\n%%goal%%\n");
    if (marca == std::string_view::npos) return 0;

    Compilador k;
    {
        Medida m{cuentas.traducir};
        bool compilado = false;
        k.compilarPrograma(conSaltosCRLF(deUtf8(todo.substr(0, marca))), compilado);
        if (!compilado) return 0;
        bool ok = false;
        k.compilarPregunta(conSaltosCRLF(deUtf8(todo.substr(marca + 10))), ok);
        if (!ok) return 0;
    }
    ++cuentas.traducidas;

    {
        Medida m{cuentas.escribir};
        std::ofstream(carpeta / programaCompiladoMotor, std::ios::binary | std::ios::trunc)
            << aUtf8(k.programaCompilado);
    }
    {
        // The executor's three calls, as one: the time limit holds for them together.
        Medida m{cuentas.cargar};
        if (!consulta("leer_programa(app('" + std::string(programaCompiladoMotor) + "')), borrar_programa, cargar_programa"))
            return 0;
    }
    ++cuentas.cargadas;
    bool tablas = false;
    {
        Medida m{cuentas.tablas};
        tablas = PrologQueryCutFail("current_predicate(vorn_programa:N/_), sub_atom(N, 0, _, _, 't:')") == 1;
        cuentas.conTablas += tablas;
    }
    const long antes = inferencias();
    int dadas = 0;
    bool indefinida = false, desigualdad = false;

    const std::string pregunta = aUtf8(k.preguntaCompilada);
    const std::int32_t id = PrologOpenQuery(pregunta);
    if (id == 0) hallazgo("the compiled goal can't be opened", pregunta + "\n" + excepcion());
    CompiladorEXE lector;
    for (int i = 0; i < respuestasMaximas; ++i) {
        std::int16_t r;
        {
            Medida m{cuentas.responder};
            r = cronometrado("an answer", [&] { return PrologNextSolution(id); });
        }
        if (r == 0) break;
        if (r != 1) {
            exigirMensajeDeLimite(excepcion());
            break;
        }
        if (i == 0) ++cuentas.conRespuestas;
        ++cuentas.respuestas;
        ++dadas;
        std::string respuesta;
        if (PrologGetString(id, "A", respuesta) != 1) hallazgo("the answer can't be fetched", excepcion());
        indefinida = indefinida || respuesta.find(",undefined)") != std::string::npos || respuesta == "undefined";
        desigualdad = desigualdad || respuesta.find("ec_inec(") != std::string::npos;
        try {
            const Texto mostrada = lector.leerRespuesta(deUtf8(respuesta));
            if (mostrada.empty() || mostrada.back() != U';') hallazgo("a display text without its ';'", respuesta);
        } catch (const ErrorRespuesta& e) {
            hallazgo("the reader rejects an answer: " + aUtf8(e.mensaje), respuesta);
        }
        if (i < explicadasMaximas) {
            Medida m{cuentas.explicar};
            explicar(id, respuesta);
        }
    }
    (void)PrologCloseQuery(id);
    const long hechas = inferencias() - antes;
    senales[tablas * 72 + dadas * 8 + indefinida * 4 + desigualdad * 2] = 1;
    const int orden = static_cast<int>(std::bit_width(static_cast<unsigned long>(std::max(0L, hechas))));
    senales[150 + tablas * 25 + std::min(24, orden / 2)] = 1;
    return 0;
}

}  // namespace
