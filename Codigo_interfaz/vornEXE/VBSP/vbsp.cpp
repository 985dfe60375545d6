// VBSP over libswipl. One object owns the engine, the single open query and the foreign frame
// that holds the query's terms; the Prolog... functions are thin wrappers over it. Goals run
// through the bridge's own module (vbsp.pl, compiled in), which turns every exception into
// vbsp_excepcion(Texto). The time limit is a clock thread of ours that raises a Prolog signal
// in the engine's thread; its handler throws time_limit_exceeded.
#include "vbsp.h"

#include <SWI-Prolog.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The clock. Armed around each search for a solution and disarmed as soon as the engine is
// back, so the caller's time between solutions never counts. Each arming has its number: a
// signal that arrives late, for an arming already over, is ignored.
class Reloj {
public:
    bool preparar() {   // in the engine's thread, once
        pl_sigaction_t accion{};
        accion.sa_cfunction = alVencer;
        accion.sa_flags = PLSIG_SYNC;
        senal = PL_sigaction(0, &accion, nullptr);   // 0: a free Prolog-only signal
        hiloProlog = PL_thread_self();
        return senal > 0;
    }

    void armar(double segundos) {
        if (segundos <= 0 || senal <= 0) return;
        std::lock_guard<std::mutex> cerrojo(m);
        if (!hilo.joinable()) hilo = std::thread([this] { vigilar(); });
        plazo = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(segundos));
        armado = true;
        ++generacion;
        cambio.notify_one();
    }

    void desarmar() {
        std::lock_guard<std::mutex> cerrojo(m);
        armado = false;
        ++generacion;
    }

private:
    void vigilar() {
        std::unique_lock<std::mutex> cerrojo(m);
        for (;;) {
            if (!armado) {
                cambio.wait(cerrojo);
            } else if (cambio.wait_until(cerrojo, plazo) == std::cv_status::timeout && armado &&
                       std::chrono::steady_clock::now() >= plazo) {
                armado = false;
                vencida = generacion.load();
                (void)PL_thread_raise(hiloProlog, senal);
            }
        }
    }

    static void alVencer(int);

    std::mutex m;
    std::condition_variable cambio;
    std::thread hilo;
    std::chrono::steady_clock::time_point plazo;
    bool armado = false;
    int senal = 0;
    int hiloProlog = 1;

public:
    std::atomic<unsigned> generacion{1};
    std::atomic<unsigned> vencida{0};
};

// Never destroyed: the clock thread waits on it until the process ends.
Reloj& reloj = *new Reloj;

void Reloj::alVencer(int) {
    if (reloj.vencida.load() != reloj.generacion.load()) return;   // too late for this arming
    reloj.vencida = 0;
    term_t e = PL_new_term_ref();
    if (e && PL_put_atom_chars(e, "time_limit_exceeded")) (void)PL_raise_exception(e);
}

// Runs the clock over one search for a solution, with the stacks bounded to the given size.
class Cronometro {
public:
    Cronometro(double segundos, int megasPila) {
        (void)PL_set_prolog_flag("stack_limit", PL_INTEGER, static_cast<intptr_t>(megasPila) << 20);
        reloj.armar(segundos);
    }
    ~Cronometro() { reloj.desarmar(); }
    Cronometro(const Cronometro&) = delete;
    Cronometro& operator=(const Cronometro&) = delete;
};

const char fuentePuente[] =
#include "vbsp_pl.inc"
    ;

class Motor {
public:
    std::int16_t iniciar(const std::string& carpeta);
    std::int16_t unaVezTexto(const std::string& objetivo);
    std::int32_t abrir(const std::string& objetivo);
    std::int16_t siguiente(std::int32_t id);
    std::int16_t valor(std::int32_t id, const std::string& variable, int flags, std::string& texto);
    std::int16_t valorEntero(std::int32_t id, const std::string& variable, long& valor);
    std::int16_t cerrar(std::int32_t id);

    std::string excepcion;                  // text of the last exception, UTF-8
    double limite = limiteTiempoSegundos;   // seconds; 0 or less: none

private:
    bool listo();
    bool consultaActual(std::int32_t id);
    term_t variableDe(const std::string& nombre);
    std::int16_t unaVez(const char* predicado, int aridad, term_t argumentos, bool conservar);
    void guardarExcepcion(term_t e);
    void terminarConsulta();

    bool iniciado = false;
    fid_t marco = 0;                 // frame of the open query's terms
    qid_t consulta = 0;              // 0 once the query has no more solutions
    std::int32_t idConsulta = 0;     // handle of the last query opened
    std::int32_t ultimoId = 0;
    bool haySolucion = false;        // the query stands on a solution
    bool ultima = false;             // that solution left no choice point
    std::vector<std::pair<std::string, term_t>> variables;   // the goal's named variables
};

Motor motor;

foreign_t limiteActual(term_t segundos) {
    return PL_unify_float(segundos, motor.limite > 0 ? motor.limite : 0.0);
}

// A term's text by the given conversion, as UTF-8. The buffer lives on the engine's buffer
// stack inside a frame of our own: PL_free after BUF_MALLOC with CVT_WRITEQ
// aborted with a double free here.
bool textoDe(term_t t, int conversion, std::string& texto) {
    fid_t f = PL_open_foreign_frame();
    char* s = nullptr;
    size_t n = 0;
    bool ok = PL_get_nchars(t, &n, &s, conversion | REP_UTF8 | BUF_STACK);
    if (ok) texto.assign(s, n);
    PL_close_foreign_frame(f);
    return ok;
}

// Goals run in user, also when a query is open (a nested query would take its context).
module_t moduloUser() { return PL_new_module(PL_new_atom("user")); }

bool ponerTexto(term_t t, int tipo, const std::string& s) {
    return PL_put_chars(t, tipo | REP_UTF8, s.size(), s.data());
}

bool Motor::listo() {
    if (!iniciado) excepcion = "The engine has not been started";
    return iniciado;
}

std::int16_t Motor::iniciar(const std::string& carpeta) {
    if (!iniciado) {
        if (!PL_is_initialised(nullptr, nullptr)) {
            std::string pila = "--stack-limit=" + std::to_string(limitePilaCargaMegas) + "m";
            const char* argumentos[] = {SWIPL_EJECUTABLE, "-q", "--no-signals", "--no-tty",
                                        "--no-packs", "-f", "none", "--traditional",
                                        pila.c_str(), nullptr};
            if (!PL_initialise(9, const_cast<char**>(argumentos))) {
                excepcion = "SWI-Prolog can't be started";
                return 0;
            }
        }
        if (!reloj.preparar() ||
            !PL_register_foreign_in_module("vbsp", "limite_tiempo", 1,
                                           reinterpret_cast<pl_function_t>(limiteActual), 0)) {
            excepcion = "The bridge can't register its predicates";
            return 0;
        }
        // Load vbsp.pl from the text compiled in: open_string, load_files, close.
        fid_t f = PL_open_foreign_frame();
        term_t abrirArgs = PL_new_term_refs(2);
        term_t cargarArgs = PL_new_term_refs(2);
        term_t opcion = PL_new_term_ref();
        bool cargado =
            ponerTexto(abrirArgs, PL_STRING, fuentePuente) &&
            unaVez("open_string", 2, abrirArgs, true) == 1 &&
            PL_put_atom_chars(cargarArgs, "vbsp") &&
            PL_unify_term(opcion, PL_FUNCTOR_CHARS, "stream", 1, PL_TERM, abrirArgs + 1) &&
            PL_put_nil(cargarArgs + 1) && PL_cons_list(cargarArgs + 1, opcion, cargarArgs + 1) &&
            unaVez("load_files", 2, cargarArgs, false) == 1;
        if (!PL_is_variable(abrirArgs + 1)) (void)unaVez("close", 1, abrirArgs + 1, false);
        PL_discard_foreign_frame(f);
        if (!cargado) {
            excepcion = "The bridge's predicates can't be loaded: " + excepcion;
            return 0;
        }
        iniciado = true;
    }
    fid_t f = PL_open_foreign_frame();
    term_t a = PL_new_term_ref();
    std::int16_t r = ponerTexto(a, PL_ATOM, carpeta) ? unaVez("vbsp:preparar", 1, a, false) : 0;
    PL_discard_foreign_frame(f);
    return r == 1 ? 1 : 0;
}

// Runs module:predicate(arguments) to its first solution. With conservar the bindings stay
// (the caller's frame drops them); otherwise they are undone.
std::int16_t Motor::unaVez(const char* predicado, int aridad, term_t argumentos, bool conservar) {
    std::string nombre = predicado, modulo = "user";
    if (auto dos = nombre.find(':'); dos != std::string::npos) {
        modulo = nombre.substr(0, dos);
        nombre = nombre.substr(dos + 1);
    }
    predicate_t p = PL_predicate(nombre.c_str(), aridad, modulo.c_str());
    qid_t q = PL_open_query(moduloUser(), PL_Q_CATCH_EXCEPTION | PL_Q_EXT_STATUS, p, argumentos);
    if (!q) {
        excepcion = "The engine can't open a query";
        return prologExcepcion;
    }
    std::int16_t resultado = 0;
    switch (PL_next_solution(q)) {
    case PL_S_TRUE:
    case PL_S_LAST:
        resultado = 1;
        break;
    case PL_S_EXCEPTION:
        guardarExcepcion(PL_exception(q));
        resultado = prologExcepcion;
        break;
    default:
        break;
    }
    if (conservar && resultado == 1) {
        if (!PL_cut_query(q)) resultado = 0;
    } else if (!PL_close_query(q)) {
        resultado = resultado == 1 ? 0 : resultado;
    }
    return resultado;
}

// Keeps the exception's text; the bridge's module sends vbsp_excepcion(Texto), anything else
// is written as Prolog would read it.
void Motor::guardarExcepcion(term_t e) {
    term_t texto = PL_new_term_ref();
    if (texto && PL_is_functor(e, PL_new_functor(PL_new_atom("vbsp_excepcion"), 1)) &&
        PL_get_arg(1, e, texto) && textoDe(texto, CVT_STRING | CVT_ATOM | CVT_LIST, excepcion))
        return;
    if (textoDe(e, CVT_WRITEQ, excepcion))
        excepcion = "Unhandled exception: " + excepcion;
    else
        excepcion = "Unhandled exception";
}

std::int16_t Motor::unaVezTexto(const std::string& objetivo) {
    if (!listo()) return prologExcepcion;
    excepcion.clear();
    fid_t f = PL_open_foreign_frame();
    term_t leer = PL_new_term_refs(3);   // leer_objetivo(Texto, Objetivo, Nombres)
    std::int16_t r = ponerTexto(leer, PL_STRING, objetivo)
                         ? unaVez("vbsp:leer_objetivo", 3, leer, true)
                         : prologExcepcion;
    if (r == 1) {
        Cronometro cronometro(limite, limitePilaCargaMegas);
        r = unaVez("vbsp:una_vez", 1, leer + 1, false);
    }
    PL_discard_foreign_frame(f);
    if (r == 0) excepcion = "The goal failed: " + objetivo;
    return r;
}

void Motor::terminarConsulta() {
    if (consulta) (void)PL_close_query(consulta);
    if (marco) PL_discard_foreign_frame(marco);
    consulta = 0;
    marco = 0;
    variables.clear();
    haySolucion = ultima = false;
}

std::int32_t Motor::abrir(const std::string& objetivo) {
    if (!listo()) return 0;
    terminarConsulta();
    idConsulta = 0;
    excepcion.clear();
    marco = PL_open_foreign_frame();
    term_t leer = PL_new_term_refs(3);   // leer_objetivo(Texto, Objetivo, Nombres)
    if (!ponerTexto(leer, PL_STRING, objetivo) ||
        unaVez("vbsp:leer_objetivo", 3, leer, true) != 1) {
        if (excepcion.empty()) excepcion = "The goal can't be read";
        terminarConsulta();
        return 0;
    }
    // Each Name = Var gets its own term reference, made before the query opens.
    term_t lista = PL_copy_term_ref(leer + 2), par = PL_new_term_ref(), nombre = PL_new_term_ref();
    while (PL_get_list(lista, par, lista)) {
        term_t valor = PL_new_term_ref();
        std::string texto;
        if (PL_get_arg(1, par, nombre) && PL_get_arg(2, par, valor) && textoDe(nombre, CVT_ATOM, texto))
            variables.emplace_back(texto, valor);
    }
    consulta = PL_open_query(moduloUser(), PL_Q_CATCH_EXCEPTION | PL_Q_EXT_STATUS,
                             PL_predicate("resolver", 1, "vbsp"), leer + 1);
    if (!consulta) {
        excepcion = "The engine can't open a query";
        terminarConsulta();
        return 0;
    }
    idConsulta = ++ultimoId;
    if (ultimoId == INT32_MAX) ultimoId = 0;
    return idConsulta;
}

bool Motor::consultaActual(std::int32_t id) {
    if (!listo()) return false;
    if (id != 0 && id == idConsulta) return true;
    // A handle of 0 comes from an open that failed: its reason stays.
    if (id != 0 || excepcion.empty()) excepcion = "No open query has the handle " + std::to_string(id);
    return false;
}

std::int16_t Motor::siguiente(std::int32_t id) {
    if (!consultaActual(id)) return prologExcepcion;
    excepcion.clear();
    if (!consulta || ultima) {   // asking again after the end is a plain "no more"
        terminarConsulta();
        return 0;
    }
    haySolucion = false;
    int estado;
    {
        Cronometro cronometro(limite, limitePilaMegas);
        estado = PL_next_solution(consulta);
    }
    switch (estado) {
    case PL_S_LAST:
        ultima = true;
        [[fallthrough]];
    case PL_S_TRUE:
        haySolucion = true;
        return 1;
    case PL_S_EXCEPTION:
        guardarExcepcion(PL_exception(consulta));
        terminarConsulta();
        return prologExcepcion;
    default:
        terminarConsulta();
        return 0;
    }
}

term_t Motor::variableDe(const std::string& nombre) {
    for (const auto& [n, t] : variables)
        if (n == nombre) return t;
    return 0;
}

std::int16_t Motor::valor(std::int32_t id, const std::string& variable, int flags, std::string& texto) {
    if (!consultaActual(id)) return 0;
    if (!haySolucion) {
        excepcion = "The query has no solution to read";
        return 0;
    }
    term_t t = variableDe(variable);
    if (!t) {
        excepcion = "The goal has no variable " + variable;
        return 0;
    }
    if (!textoDe(t, flags, texto)) {
        excepcion = "The value of " + variable + " can't be written";
        return 0;
    }
    return 1;
}

std::int16_t Motor::valorEntero(std::int32_t id, const std::string& variable, long& valor) {
    if (!consultaActual(id)) return 0;
    term_t t = haySolucion ? variableDe(variable) : 0;
    if (!t || !PL_get_long(t, &valor)) {
        excepcion = "The goal has no integer variable " + variable;
        return 0;
    }
    return 1;
}

std::int16_t Motor::cerrar(std::int32_t id) {
    if (!consultaActual(id)) return 0;
    terminarConsulta();
    idConsulta = 0;
    return 1;
}

}  // namespace

std::int16_t PrologInit(const std::string& carpetaAplicacion) { return motor.iniciar(carpetaAplicacion); }
std::int16_t PrologQueryCutFail(const std::string& objetivo) { return motor.unaVezTexto(objetivo); }
std::int32_t PrologOpenQuery(const std::string& objetivo) { return motor.abrir(objetivo); }
std::int16_t PrologNextSolution(std::int32_t idConsulta) { return motor.siguiente(idConsulta); }

std::int16_t PrologGetString(std::int32_t idConsulta, const std::string& variable, std::string& texto) {
    return motor.valor(idConsulta, variable, CVT_WRITE, texto);
}

std::int16_t PrologGetStringQuoted(std::int32_t idConsulta, const std::string& variable,
                                   std::string& texto) {
    return motor.valor(idConsulta, variable, CVT_WRITEQ, texto);
}

std::int16_t PrologGetLong(std::int32_t idConsulta, const std::string& variable, long& valor) {
    return motor.valorEntero(idConsulta, variable, valor);
}

std::int16_t PrologGetException(std::string& texto) {
    texto = motor.excepcion;
    return motor.excepcion.empty() ? 0 : 1;
}

std::int16_t PrologCloseQuery(std::int32_t idConsulta) { return motor.cerrar(idConsulta); }

void PrologFijarLimiteTiempo(double segundos) { motor.limite = segundos; }
