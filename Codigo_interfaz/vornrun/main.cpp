// vornrun: the translator and the engine on the command line. Compiles programs and goals, shows
// their translations and echo listings, renders answer texts, and runs goals exactly as the
// executor does, one answer per line.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cargaMotor.h"
#include "compilador.h"
#include "compiladorEXE.h"
#include "entrega.h"
#include "modulos_motor.h"
#include "rtf.h"
#include "sesion.h"
#include "texto.h"
#include "vbsp.h"

namespace fs = std::filesystem;

namespace {

// These numbers are the command's interface: the usage text lists them. salidaUso also covers a
// temporary folder or vorn.pl that can't be written, and salidaMotor any exception that main
// doesn't expect.
constexpr int salidaBien = 0, salidaCompilacion = 1, salidaUso = 2, salidaMotor = 3;

const char uso[] =
    "Usage:\n"
    "  vornrun [OPTIONS] PROGRAM_FILE GOAL_FILE    run the goal, one answer per line, then \"no\"\n"
    "  vornrun [OPTIONS] PROGRAM_FILE --goal TEXT\n"
    "  vornrun --print-program PROGRAM_FILE        the compiled program\n"
    "  vornrun --print-goal PROGRAM_FILE GOAL_FILE the compiled goal\n"
    "  vornrun --print-echo PROGRAM_FILE [GOAL_FILE]\n"
    "                                              the echo listings\n"
    "  vornrun --answer TEXT                       the display form of an engine answer text\n"
    "  vornrun --help\n"
    "\n"
    "Options when running a goal:\n"
    "  --max N           stop after N answers (without printing \"no\")\n"
    "  --raw             print the engine's answer texts as they come\n"
    "  --time-limit S    seconds each answer may take, from 0.1 to 1000000 (default 10)\n"
    "  --memory-limit M  megabytes the goal may take, from 32 to 1048576 (default 1024)\n"
    "  --why             after each answer, the engine's explanation of it as a tree, one\n"
    "                    step a line, indented two spaces a level, with the line and the\n"
    "                    text of the clause it uses: \"  STEP [line L: CLAUSE]\"\n"
    "  --why=json        after each answer, the explanation as JSON on one line, each step\n"
    "                    that uses a clause with \"line\": L\n"
    "  --why-depth N     how deep the explanation goes, from 1 to 1000 (default 20)\n"
    "\n"
    "Files are plain UTF-8 text or rich text (.pzb, .qzb); \"-\" reads standard input.\n"
    "Exit status: 0 done, 1 compilation errors or a rejected answer text, 2 usage or file\n"
    "errors, 3 engine errors.\n";

// Ends the run with an exit status; main reports the text and cleans up.
struct Fin {
    int estado;
    std::string texto;   // for standard error; empty: nothing more to say
};

// It leaves by throwing, so callers go on after the call as if the check had passed and need no
// return.
[[noreturn]] void errorUso(const std::string& texto) {
    throw Fin{salidaUso, "vornrun: " + texto + "\nTry 'vornrun --help'."};
}

// The flush after each text keeps standard output and standard error in the order they were
// written.
void escribir(std::ostream& salida, const Texto& texto) {
    salida << aUtf8(texto);
    salida.flush();
}

// The bytes of a regular file, or of standard input for "-", at most tamanoMaximoLectura of them,
// as the editors and the executor read theirs.
std::string leerBytes(const std::string& archivo) {
    std::string bytes;
    const std::optional<FalloLectura> fallo =
        archivo == "-" ? leerDescriptorAcotado(STDIN_FILENO, bytes) : leerArchivoAcotado(archivo, bytes);
    if (fallo) {
        const std::string nombre = archivo == "-" ? "standard input" : "'" + archivo + "'";
        throw Fin{salidaUso, "vornrun: can't read " + nombre + ": " + fallo->motivo()};
    }
    return bytes;
}

// A program or goal file as the editor's box would hand it to the translator: read as the editor
// reads it, rich text or plain, with every line break CR LF.
Texto leerFuente(const std::string& archivo) {
    return conSaltosCRLF(textoDe(leerRtf(leerBytes(archivo))));
}

// The run's private folder for vorn.pl, removed on every way out, Ctrl-C included.
class CarpetaTemporal {
public:
    CarpetaTemporal() {
        // An unset TMPDIR and an empty one both fall back to /tmp.
        const char* base = std::getenv("TMPDIR");
        std::string plantilla = std::string(base && *base ? base : "/tmp") + "/vornrun-XXXXXX";
        // mkdtemp writes the real name over the six X's in place, so it needs a writable buffer
        // that ends in a null character.
        std::vector<char> nombre(plantilla.begin(), plantilla.end());
        nombre.push_back('\0');
        if (!mkdtemp(nombre.data()))
            throw Fin{salidaUso, "vornrun: can't make a temporary folder in " + plantilla.substr(0, plantilla.rfind('/')) +
                                     ": " + std::strerror(errno)};
        ruta = nombre.data();
        rutaArchivo = ruta + "/" + programaCompiladoMotor;
        // Set once both paths are complete and before the handlers are installed, so the handler
        // never meets half-built strings. There is a single pointer, so only one CarpetaTemporal
        // may live at a time.
        activa = this;
        struct sigaction accion {};
        accion.sa_handler = alInterrumpir;
        sigemptyset(&accion.sa_mask);
        // The handlers stay installed after the object is gone; with activa null they just let the
        // signal end the process.
        for (int senal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(senal, &accion, nullptr);
    }
    ~CarpetaTemporal() {
        // Cleared first, so that a signal from here on doesn't use strings that are about to be
        // destroyed.
        activa = nullptr;
        std::error_code ec;
        // With ec, a folder that can't be removed is passed over instead of throwing out of a
        // destructor.
        fs::remove_all(ruta, ec);
    }
    // A copy would remove the folder while the other object still used it.
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

    std::string ruta;
    std::string rutaArchivo;

private:
    // Runs inside a signal handler, so it keeps to calls allowed there: unlink and rmdir, not
    // remove_all. rmdir needs an empty folder, so vorn.pl must stay the only file in it; another
    // one would have to be unlinked here too.
    static void alInterrumpir(int senal) {
        if (activa) {
            unlink(activa->rutaArchivo.c_str());
            rmdir(activa->ruta.c_str());
        }
        // With the default action restored, the raised signal ends the process as soon as the
        // handler returns, and the parent sees a death by that signal, not an ordinary exit.
        signal(senal, SIG_DFL);
        raise(senal);
    }
    // Static because a handler receives nothing but the signal's number.
    static inline CarpetaTemporal* activa = nullptr;
};

// The message of a load that failed, and its exit status. A clause of vorn.pl that the engine
// names by its number while the engine and vorn.pl load is shown by its line in the program file.
Fin finDeCarga(const CargaMotor& carga, const SesionMotor& sesion) {
    std::string texto = mensajeCarga(carga, CausaCarga::siempre);
    if (carga.paso != CargaMotor::borrado && carga.paso != CargaMotor::cargado)
        texto = sesion.nombrarPorLinea(std::move(texto));
    return Fin{salidaMotor, texto};
}

std::string numeroError(const ErrorRespuesta& error) {
    // A local stream keeps hex and uppercase from sticking to std::cerr or std::cout. A number
    // 0x80040213 comes out as "Error 0x80040213: " and the message.
    std::ostringstream s;
    s << "Error 0x" << std::hex << std::uppercase << error.numero << ": " << aUtf8(error.mensaje);
    return s.str();
}

// The folder of the running vornrun, where the engine's modules are.
std::string carpetaAplicacion() {
    std::error_code ec;
    // The link leads to the binary itself, so the modules are found whatever the current folder is
    // and however the command was called.
    fs::path propio = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw Fin{salidaMotor, "vornrun: can't find its own folder: " + ec.message()};
    return propio.parent_path().string();
}

// A limit as a person writes it: 0.1, 1000000.
std::string numeroCorto(double x) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    // Fixed notation avoids 1e+06 for a million. From 1 up the decimals are rounded away (2.4
    // gives 2), so this suits the limits but not any number a user may type.
    s << std::fixed << std::setprecision(x < 1 ? 1 : 0) << x;
    return s.str();
}

// A number as a person types it for an option: decimal digits, and for a decimal one a point
// and more digits after them; no sign, blank, base, exponent or unit. nullopt for anything else,
// or for a number outside minimo..maximo.
std::optional<double> numeroLlano(std::string_view v, bool conDecimales, double minimo, double maximo) {
    std::size_t i = 0;
    auto digitos = [&] {
        const std::size_t desde = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
        return i > desde;
    };
    if (!digitos()) return std::nullopt;
    if (conDecimales && i < v.size() && v[i] == '.') {
        ++i;
        if (!digitos()) return std::nullopt;
    }
    if (i != v.size()) return std::nullopt;
    double x = 0;
    auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), x, std::chars_format::fixed);
    if (ec != std::errc() || fin != v.data() + v.size() || !(x >= minimo && x <= maximo)) return std::nullopt;
    return x;
}

// The value of a numeric option; anything but a plain number in range is a usage error naming the
// option and what it needs ("a number of seconds from 0.1 to 1000000").
double valorNumerico(const std::string& opcion, const std::string& v, bool conDecimales, double minimo,
                     double maximo, const std::string& necesita) {
    const std::optional<double> x = numeroLlano(v, conDecimales, minimo, maximo);
    if (!x) errorUso(opcion + " needs " + necesita + ", not '" + v + "'");
    return *x;
}

long valorEntero(const std::string& opcion, const std::string& v, long minimo, long maximo,
                 const std::string& necesita) {
    const bool llano = numeroLlano(v, false, 0, HUGE_VAL).has_value();
    long n = 0;
    const char* fin = v.data() + v.size();
    auto [hasta, ec] = std::from_chars(v.data(), fin, n);
    if (!llano || ec != std::errc() || hasta != fin || n < minimo || n > maximo)
        errorUso(opcion + " needs " + necesita + ", not '" + v + "'");
    return n;
}

struct Opciones {
    std::string modo;   // "" (run), --print-program, --print-goal, --print-echo, --answer, --help
    std::vector<std::string> archivos;
    std::optional<std::string> pregunta;   // --goal TEXT
    std::optional<std::string> respuesta;  // --answer TEXT
    long maximo = -1;                   // -1: every answer
    bool crudo = false;
    std::optional<double> limite;
    std::optional<int> memoria;         // --memory-limit, MB
    enum Porque { sinPorque, arbol, json } porque = sinPorque;
    std::optional<int> profundidad;     // --why-depth
};

constexpr int profundidadPorque = 20, profundidadMaxima = 1000;

Opciones leerOpciones(int argc, char** argv) {
    Opciones o;
    bool soloArchivos = false;
    auto valor = [&](int& i, const std::string& nombre) -> std::string {
        if (i + 1 >= argc) errorUso(nombre + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (soloArchivos || a == "-" || a.rfind("-", 0) != 0) {
            o.archivos.push_back(a);
        } else if (a == "--") {
            soloArchivos = true;
        } else if (a == "--help" || a == "-h") {
            o.modo = "--help";
            return o;
        } else if (a == "--print-program" || a == "--print-goal" || a == "--print-echo") {
            if (!o.modo.empty()) errorUso("only one of " + o.modo + " and " + a);
            o.modo = a;
        } else if (a == "--answer") {
            if (!o.modo.empty()) errorUso("only one of " + o.modo + " and " + a);
            o.modo = a;
            o.respuesta = valor(i, a);
        } else if (a == "--goal") {
            o.pregunta = valor(i, a);
        } else if (a == "--max") {
            o.maximo = valorEntero(a, valor(i, a), 1, std::numeric_limits<long>::max(),
                                   "a whole number of answers from 1 up");
        } else if (a == "--why" || a == "--why=json") {
            o.porque = a == "--why" ? Opciones::arbol : Opciones::json;
        } else if (a.rfind("--why=", 0) == 0) {
            errorUso("--why takes no value or =json, not '" + a.substr(6) + "'");
        } else if (a == "--why-depth") {
            o.profundidad = static_cast<int>(valorEntero(a, valor(i, a), 1, profundidadMaxima,
                                                         "a whole number from 1 to " + std::to_string(profundidadMaxima)));
        } else if (a == "--memory-limit") {
            std::string v = valor(i, a);
            int n = 0;
            auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || fin != v.data() + v.size() || n < limiteMemoriaMinimo || n > limiteMemoriaMaximo)
                errorUso("--memory-limit needs a whole number of megabytes from " + std::to_string(limiteMemoriaMinimo) +
                         " to " + std::to_string(limiteMemoriaMaximo) + ", not '" + v + "'");
            o.memoria = n;
        } else if (a == "--raw") {
            o.crudo = true;
        } else if (a == "--time-limit") {
            o.limite = valorNumerico(a, valor(i, a), true, limiteTiempoMinimo, limiteTiempoMaximo,
                                     "a number of seconds from " + numeroCorto(limiteTiempoMinimo) + " to " +
                                         numeroCorto(limiteTiempoMaximo));
        } else {
            errorUso("unknown option '" + a + "'");
        }
    }
    const std::size_t n = o.archivos.size();
    const std::size_t conPregunta = n + (o.pregunta ? 1 : 0);   // --goal stands for GOAL_FILE
    if (!o.modo.empty() && (o.maximo != -1 || o.crudo || o.limite || o.memoria || o.porque || o.profundidad))
        errorUso("--max, --raw, --time-limit, --memory-limit and --why are for running a goal");
    if (o.profundidad && !o.porque) errorUso("--why-depth goes with --why");
    if (o.pregunta && n == 2) errorUso("--goal takes the place of the goal file");
    if (o.modo == "--answer" && conPregunta != 0) errorUso("--answer takes the answer text only");
    if (o.modo == "--print-program" && conPregunta != 1) errorUso("--print-program takes one program file");
    if (o.modo == "--print-goal" && conPregunta != 2)
        errorUso("--print-goal takes a program file and a goal file");
    if (o.modo == "--print-echo" && (n < 1 || conPregunta > 2))
        errorUso("--print-echo takes a program file and maybe a goal file");
    if (o.modo.empty() && (n == 0 || conPregunta != 2))
        errorUso(n == 0 ? "no program file" : "a program file and a goal file are needed");
    int entradas = 0;
    for (const auto& a : o.archivos) entradas += a == "-";
    if (entradas > 1) errorUso("standard input can be read only once");
    return o;
}

// A compilation's message on standard error, its last line ended.
void escribirMensaje(const Texto& mensaje) {
    escribir(std::cerr, mensaje);
    if (!mensaje.empty() && mensaje.back() != U'\n') std::cerr << "\r\n";
}

void compilarPrograma(Compilador& k, const std::string& archivo) {
    bool compilado = false;
    k.compilarPrograma(leerFuente(archivo), compilado);
    escribirMensaje(k.mensaje);
    if (!compilado) throw Fin{salidaCompilacion, ""};
}

void compilarPregunta(Compilador& k, const Texto& pregunta) {
    bool ok = false;
    k.compilarPregunta(pregunta, ok);
    escribirMensaje(k.mensaje);
    if (!ok) throw Fin{salidaCompilacion, ""};
}

int mostrarRespuesta(const std::string& texto) {
    try {
        escribir(std::cout, CompiladorEXE().leerRespuesta(deUtf8(texto)) + U"\n");
        return salidaBien;
    } catch (const ErrorRespuesta& error) {
        // A rejected text ends with status 1 here, since the user typed it; in ejecutar the same
        // error ends with 3, since the text came from the engine.
        throw Fin{salidaCompilacion, numeroError(error)};
    }
}

using Json = nlohmann::json;

// A member of a step: a whole number (0 when it is none) or a text (empty when it is none).
long numeroDe(const Json& paso, const char* nombre) {
    const auto valor = paso.find(nombre);
    return valor != paso.end() && valor->is_number_integer() ? valor->get<long>() : 0;
}

std::string cadenaDe(const Json& paso, const char* nombre) {
    const auto valor = paso.find(nombre);
    return valor != paso.end() && valor->is_string() ? valor->get<std::string>() : std::string();
}

// One step a line, its text and its clause's line and text, its children below it two spaces
// further in; a group of clauses whose heads do not match is its one line.
void escribirArbol(std::string& salida, const Json& paso, int nivel, const ClausulasPrograma& clausulas) {
    salida.append(2 * static_cast<std::size_t>(nivel), ' ');
    const std::string texto = paso.contains("text") ? cadenaDe(paso, "text") : "?";
    for (char c : texto) salida += c == '\n' || c == '\r' ? ' ' : c;
    const long n = numeroDe(paso, "clause"), linea = numeroDe(paso, "line");
    if (linea > 0 && n >= 1 && static_cast<std::size_t>(n) <= clausulas.textos.size())
        salida += " [line " + std::to_string(linea) + ": " + clausulas.textos[static_cast<std::size_t>(n - 1)] + "]";
    else if (n != 0)
        salida += " [clause " + std::to_string(n) + "]";
    salida += '\n';
    if (cadenaDe(paso, "kind") == "heads") return;   // said whole by its own line
    if (const auto debajo = paso.find("children"); debajo != paso.end() && debajo->is_array())
        for (const Json& hijo : *debajo)
            if (hijo.is_object()) escribirArbol(salida, hijo, nivel + 1, clausulas);
}

// The explanation of the answer just printed, as --why asked for it: the session's JSON, which
// has the lines, or the tree read from it.
void explicar(const Opciones& o, SesionMotor& sesion) {
    const ExplicacionMotor e = sesion.explicarRespuesta(o.profundidad.value_or(profundidadPorque));
    if (!e.hecha) throw Fin{salidaMotor, "Error explaining the answer: " + e.texto};
    std::string salida;
    if (o.porque == Opciones::json) {
        salida = e.texto + "\n";
    } else {
        Json porque;
        try {
            porque = Json::parse(e.texto);
        } catch (const Json::parse_error& error) {
            throw Fin{salidaMotor, std::string("The engine's explanation can't be read: ") + error.what()};
        }
        const auto pasos = porque.is_object() ? porque.find("steps") : porque.end();
        if (pasos == porque.end() || !pasos->is_array()) throw Fin{salidaMotor, "The engine's explanation has no steps"};
        for (const Json& paso : *pasos)
            if (paso.is_object()) escribirArbol(salida, paso, 1, sesion.clausulas);
    }
    std::cout << salida;
}

// The executor's session: the engine, the modules and vorn.pl from the run's private folder,
// then the goal's answers. The user's limit is for the program and the goal; the engine loads
// under the default.
int ejecutar(const Opciones& o, const Compilador& k) {
    CarpetaTemporal temporal;
    {
        std::ofstream vorn(temporal.rutaArchivo, std::ios::binary);
        vorn << aUtf8(k.programaCompilado);
        vorn.close();
        if (!vorn)
            throw Fin{salidaUso, std::string("vornrun: can't write the compiled program in a temporary folder: ") +
                                     std::strerror(errno)};
    }
    PrologFijarLimiteMemoria(o.memoria.value_or(limiteMemoriaMegas));
    SesionMotor sesion(carpetaAplicacion(), temporal.ruta, o.limite);
    sesion.clausulas.lineas = k.lineasClausulas;
    for (const Texto& texto : k.textosClausulas) sesion.clausulas.textos.push_back(aUtf8(texto));
    CargaMotor carga = sesion.cargarMotor();
    if (carga.bien()) carga = sesion.cargarPrograma();
    if (!carga.bien()) throw finDeCarga(carga, sesion);

    CompiladorEXE lector;
    for (long cuenta = 0; o.maximo < 0 || cuenta < o.maximo; ++cuenta) {
        const RespuestaMotor r = cuenta == 0 ? sesion.primeraRespuesta(aUtf8(k.preguntaCompilada))
                                             : sesion.siguienteRespuesta();
        if (r.tipo == RespuestaMotor::noHayMas) {
            std::cout << "no\n";
            return salidaBien;
        }
        if (r.tipo == RespuestaMotor::excepcion) {
            switch (r.paso) {
            case RespuestaMotor::apertura:
                throw Fin{salidaMotor, r.texto.empty() ? "The goal can't be run" : "The goal can't be run: " + r.texto};
            case RespuestaMotor::busqueda:
                throw Fin{salidaMotor, r.texto};
            case RespuestaMotor::lectura:
                throw Fin{salidaMotor, "Error getting the answer:  " + r.texto};
            }
        }
        if (o.crudo) {
            std::cout << r.texto << '\n';
        } else {
            try {
                escribir(std::cout, lector.leerRespuesta(deUtf8(r.texto)) + U"\n");
            } catch (const ErrorRespuesta& error) {
                throw Fin{salidaMotor, numeroError(error) + "\nThe engine's answer: " + r.texto};
            }
        }
        if (o.porque) explicar(o, sesion);
        std::cout.flush();
    }
    return salidaBien;
}

int vornrun(int argc, char** argv) {
    const Opciones o = leerOpciones(argc, argv);
    if (o.modo == "--help") {
        std::cout << uso;
        return salidaBien;
    }
    if (o.modo == "--answer") return mostrarRespuesta(*o.respuesta);

    Compilador k;
    compilarPrograma(k, o.archivos[0]);
    if (o.modo == "--print-program") {
        escribir(std::cout, k.programaCompilado);
        return salidaBien;
    }
    if (o.modo == "--print-echo" && o.archivos.size() == 1 && !o.pregunta) {
        escribir(std::cout, k.programaEco);
        return salidaBien;
    }
    compilarPregunta(k, o.pregunta ? conSaltosCRLF(deUtf8(*o.pregunta)) : leerFuente(o.archivos[1]));
    if (o.modo == "--print-goal") {
        escribir(std::cout, k.preguntaCompilada);
        return salidaBien;
    }
    if (o.modo == "--print-echo") {
        escribir(std::cout, k.programaEco + k.preguntaEco);
        return salidaBien;
    }
    return ejecutar(o, k);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return vornrun(argc, argv);
    } catch (const Fin& fin) {
        std::cout.flush();
        if (!fin.texto.empty()) std::cerr << fin.texto << '\n';
        return fin.estado;
    } catch (const std::bad_alloc&) {
        std::cout.flush();
        std::cerr << "vornrun: not enough memory for this program\n";
        return salidaMotor;
    } catch (const std::exception& e) {
        std::cerr << "vornrun: " << e.what() << '\n';
        return salidaMotor;
    }
}
