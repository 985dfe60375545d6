// VBSP over libswipl. One object owns the engine, the single open query and the foreign frame
// that holds the query's terms; the Prolog... functions are thin wrappers over it, and each runs
// on the engine's own thread (a large C stack, so deep terms meet the engine's stack limits
// instead of the end of the caller's stack). Goals run through the bridge's own module (vbsp.pl,
// compiled in), which turns every exception into vbsp_excepcion(Texto). The time limit is a
// clock thread of ours that raises a Prolog signal in the engine's thread; its handler throws
// time_limit_exceeded, or vbsp_detenida when the caller stopped the call.
#include "vbsp.h"

#include <SWI-Prolog.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The memory the process holds, from the kernel's own count: its address space and how much of
// it is resident, in bytes; zeros when it can't be read.
struct Memoria {
    std::size_t espacio = 0;
    std::size_t residente = 0;
};

Memoria memoriaAhora() {
    static const int archivo = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    static const std::size_t pagina = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    char texto[128];
    const ssize_t n = archivo >= 0 ? pread(archivo, texto, sizeof texto - 1, 0) : -1;
    if (n <= 0) return {};
    texto[n] = '\0';
    unsigned long long paginas = 0, residentes = 0;
    if (std::sscanf(texto, "%llu %llu", &paginas, &residentes) != 2) return {};
    return {static_cast<std::size_t>(paginas) * pagina, static_cast<std::size_t>(residentes) * pagina};
}

// What one goal may take: resident memory up to base + bytes, and address space up to techo.
struct Presupuesto {
    std::size_t base = 0;
    std::size_t bytes = std::size_t{limiteMemoriaMegas} << 20;
    std::size_t techo = SIZE_MAX;
    bool excedido(const Memoria& m) const {
        return (m.residente > base && m.residente - base > bytes) || m.espacio > techo;
    }
};

// The budget of a goal that starts now, with the limit set. Under a limit of the address space
// the goal gets what is left below it, less a reserve: the host aborts the whole process when
// it can't allocate, so the goal must end first.
Presupuesto presupuestoDesde(int megas) {
    const Memoria m = memoriaAhora();
    Presupuesto p;
    p.base = m.residente;
    p.bytes = static_cast<std::size_t>(megas) << 20;
    rlimit espacio{};
    if (m.espacio && getrlimit(RLIMIT_AS, &espacio) == 0 && espacio.rlim_cur != RLIM_INFINITY) {
        const std::size_t limite = espacio.rlim_cur;
        const std::size_t reserva = std::max<std::size_t>(std::size_t{64} << 20, limite / 8);
        p.techo = limite > reserva ? limite - reserva : 0;
        p.bytes = std::min(p.bytes, p.techo > m.espacio ? p.techo - m.espacio : 0);
    }
    return p;
}

// The clock, which also watches the memory. Armed around each search for a solution and
// disarmed as soon as the engine is back, so the caller's time between solutions never counts.
// Each arming has its number: a signal that arrives late, for an arming already over, is
// ignored.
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

    void armar(double segundos, const Presupuesto& memoria) {
        if (senal <= 0) return;
        std::lock_guard<std::mutex> cerrojo(m);
        if (!hilo.joinable()) hilo = std::thread([this] { vigilar(); });
        conPlazo = segundos > 0;
        if (conPlazo)
            plazo = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(segundos));
        presupuesto = memoria;
        armado = true;
        ++generacion;
        cambio.notify_one();
    }

    void desarmar() {
        std::lock_guard<std::mutex> cerrojo(m);
        armado = false;
        ++generacion;
    }

    // From any thread: the call running now ends in vbsp_detenida, and later calls do not start
    // until reanudar.
    void detener() {
        detenida = true;
        if (senal > 0) (void)PL_thread_raise(hiloProlog, senal);
    }
    void reanudar() { detenida = false; }

private:
    // The memory is looked at this often: at the fastest a goal grows, about a gigabyte a
    // second, it passes its limit by a few megabytes.
    static constexpr auto intervalo = std::chrono::milliseconds(5);
    // A call still running this long after its limit was raised is told again, and again: an
    // exception that came while the engine could not take it (in a cleanup, say) is lost.
    static constexpr auto insistencia = std::chrono::milliseconds(500);

    void vigilar() {
        std::unique_lock<std::mutex> cerrojo(m);
        for (;;) {
            if (!armado) {
                cambio.wait(cerrojo);
                continue;
            }
            const auto ahora = std::chrono::steady_clock::now();
            const unsigned vigilada = generacion.load();
            if (vencida.load() == vigilada) {   // raised already: until the call is back
                cambio.wait_until(cerrojo, ahora + insistencia);
                if (armado && generacion.load() == vigilada) (void)PL_thread_raise(hiloProlog, senal);
                continue;
            }
            const auto mirar = conPlazo ? std::min(plazo, ahora + intervalo) : ahora + intervalo;
            cambio.wait_until(cerrojo, mirar);
            if (!armado || generacion.load() != vigilada) continue;
            Motivo motivo = ninguno;
            if (conPlazo && std::chrono::steady_clock::now() >= plazo)
                motivo = tiempo;
            else if (presupuesto.excedido(memoriaAhora()))
                motivo = memoria;
            if (motivo == ninguno) continue;
            causa = motivo;
            bytesExcedidos = presupuesto.bytes;
            vencida = vigilada;
            (void)PL_thread_raise(hiloProlog, senal);
        }
    }

    static void alVencer(int);

    std::mutex m;
    std::condition_variable cambio;
    std::thread hilo;
    std::chrono::steady_clock::time_point plazo;
    bool conPlazo = false;
    Presupuesto presupuesto;
    bool armado = false;
    int senal = 0;
    int hiloProlog = 1;

public:
    enum Motivo { ninguno, tiempo, memoria };
    std::atomic<unsigned> generacion{1};
    std::atomic<unsigned> vencida{0};
    std::atomic<Motivo> causa{ninguno};
    std::atomic<std::size_t> bytesExcedidos{0};
    std::atomic<bool> detenida{false};
};

// Never destroyed: the clock thread waits on it until the process ends.
Reloj& reloj = *new Reloj;

// The words of a goal out of memory where the engine is not asked for them (vbsp_textos.pl
// says the same).
std::string textoMemoria(std::size_t bytes) {
    return "Not enough memory for this goal (" + std::to_string(bytes >> 20) + " MB)";
}

// error(resource_error(memoria), context(vbsp/0, Bytes)): the goal took more than Bytes.
bool lanzarMemoria(std::size_t bytes) {
    const term_t e = PL_new_term_ref();
    return e &&
           PL_unify_term(e, PL_FUNCTOR_CHARS, "error", 2,
                         PL_FUNCTOR_CHARS, "resource_error", 1, PL_CHARS, "memoria",
                         PL_FUNCTOR_CHARS, "context", 2,
                             PL_FUNCTOR_CHARS, "/", 2, PL_CHARS, "vbsp", PL_INT, 0,
                             PL_INT64, static_cast<std::int64_t>(bytes)) &&
           PL_raise_exception(e);
}

void Reloj::alVencer(int) {
    if (reloj.detenida.load()) {
        term_t e = PL_new_term_ref();
        if (e && PL_put_atom_chars(e, "vbsp_detenida")) (void)PL_raise_exception(e);
        return;
    }
    if (reloj.vencida.load() != reloj.generacion.load()) return;   // too late for this arming
    if (reloj.causa.load() == memoria) {
        (void)lanzarMemoria(reloj.bytesExcedidos.load());
        return;
    }
    term_t e = PL_new_term_ref();
    if (e && PL_put_atom_chars(e, "time_limit_exceeded")) (void)PL_raise_exception(e);
}

// Less than this left to a goal that loads files, and it is not started.
constexpr std::size_t memoriaMinimaCarga = std::size_t{32} << 20;

// Runs the clock and the watch on memory over one search for a solution, with the stacks
// bounded to the given size, or to the goal's memory when that is less. The engine's stores
// are told the goal's memory (the flag motor_limite_memoria).
class Cronometro {
public:
    Cronometro(double segundos, int megasPila, const Presupuesto& memoria) {
        const std::size_t pila = std::max(std::min(static_cast<std::size_t>(megasPila) << 20, memoria.bytes),
                                          std::size_t{8} << 20);
        (void)PL_set_prolog_flag("stack_limit", PL_INTEGER, static_cast<intptr_t>(pila));
        (void)PL_set_prolog_flag("motor_limite_memoria", PL_INTEGER, static_cast<intptr_t>(memoria.bytes));
        reloj.armar(segundos, memoria);
    }
    ~Cronometro() { reloj.desarmar(); }
    Cronometro(const Cronometro&) = delete;
    Cronometro& operator=(const Cronometro&) = delete;
};

// The size of the C stack of the engine's thread: under a limit of the address space, no more
// than an eighth of it, as the stack takes its whole size of that space from the start.
std::size_t pilaHiloMotor() {
    std::size_t bytes = pilaHiloMotorMegas << 20;
    rlimit espacio{};
    if (getrlimit(RLIMIT_AS, &espacio) == 0 && espacio.rlim_cur != RLIM_INFINITY)
        bytes = std::clamp<std::size_t>(espacio.rlim_cur / 8, std::size_t{16} << 20, bytes);
    return bytes;
}

// The engine's thread. The engine starts on it and every call runs on it, one at a time, while
// the thread that made the call waits. Its C stack is large: the host's reader, writer and
// compiler recurse in C over the depth of a term, and the host's guard turns the end of this
// stack into an exception (resource_error(c_stack)) rather than a crash.
class HiloMotor {
public:
    // Runs trabajo on the engine's thread and waits for it; false when the thread can't start.
    bool ejecutar(const std::function<void()>& trabajo) {
        std::lock_guard<std::mutex> unaLlamada(llamada);
        if (!arrancado.load() && !arrancar()) return false;
        hecho.store(false);
        pendiente.store(&trabajo);
        avisar();
        // Most calls are short: a moment's wait here saves two sleeps and wake-ups.
        if (!esperarUnMomento([this] { return hecho.load(); }, std::chrono::milliseconds(5))) {
            std::unique_lock<std::mutex> cerrojo(m);
            cambio.wait(cerrojo, [this] { return hecho.load(); });
        }
        return true;
    }
    bool enMarcha() const { return arrancado.load(); }

private:
    bool arrancar() {
        pthread_attr_t atributos;
        if (pthread_attr_init(&atributos) != 0) return false;
        pthread_t hilo;
        const bool bien = pthread_attr_setstacksize(&atributos, pilaHiloMotor()) == 0 &&
                          pthread_attr_setdetachstate(&atributos, PTHREAD_CREATE_DETACHED) == 0 &&
                          pthread_create(&hilo, &atributos, &HiloMotor::principal, this) == 0;
        pthread_attr_destroy(&atributos);
        arrancado.store(bien);
        return bien;
    }
    // Wakes whoever waits on cambio. Taking the lock first means a waiter that has just found
    // nothing to do is asleep before it is told.
    void avisar() {
        { std::lock_guard<std::mutex> cerrojo(m); }
        cambio.notify_all();
    }
    // Watches for the condition for a while without sleeping: busy for a fraction of a
    // millisecond, then giving the processor away between looks. A thread woken from sleep on
    // a busy machine may wait milliseconds for its turn, far longer than most calls take.
    template <class C>
    static bool esperarUnMomento(C condicion, std::chrono::microseconds cuanto) {
        const auto inicio = std::chrono::steady_clock::now();
        const auto atento = inicio + std::chrono::microseconds(100), hasta = inicio + cuanto;
        for (auto ahora = inicio; ahora < hasta; ahora = std::chrono::steady_clock::now()) {
            for (int i = 0; i < 64; ++i)
                if (condicion()) return true;
            if (ahora > atento) std::this_thread::yield();
        }
        return condicion();
    }
    static void* principal(void* yo) {
        auto& h = *static_cast<HiloMotor*>(yo);
        for (;;) {
            if (!esperarUnMomento([&h] { return h.pendiente.load() != nullptr; }, std::chrono::milliseconds(1))) {
                std::unique_lock<std::mutex> cerrojo(h.m);
                h.cambio.wait(cerrojo, [&h] { return h.pendiente.load() != nullptr; });
            }
            const std::function<void()>* trabajo = h.pendiente.exchange(nullptr);
            if (!trabajo) continue;
            (*trabajo)();
            h.hecho.store(true);
            h.avisar();
        }
    }

    std::mutex llamada;   // one caller at a time
    std::mutex m;
    std::condition_variable cambio;
    std::atomic<const std::function<void()>*> pendiente{nullptr};
    std::atomic<bool> hecho{false};
    std::atomic<bool> arrancado{false};
};

// Never destroyed, like the clock: the thread lives until the process ends.
HiloMotor& hiloMotor = *new HiloMotor;

// Starts the host with its signal handling, which brings the guard of the C stack (a handler of
// SIGSEGV on a stack of its own), and then gives back every other signal's disposition but
// SIGUSR2, which wakes the engine's thread for the clock: the host's handlers of SIGTERM,
// SIGHUP, SIGPIPE and the rest would take the process's own.
bool iniciarAnfitrion(const char* pila) {
    std::array<struct sigaction, NSIG> antes{};
    for (int s = 1; s < NSIG; ++s) (void)sigaction(s, nullptr, &antes[s]);
    const char* argumentos[] = {SWIPL_EJECUTABLE, "-q", "--signals", "--no-tty", "--no-packs",
                                "-f", "none", "--traditional", pila, nullptr};
    if (!PL_initialise(9, const_cast<char**>(argumentos))) return false;
    for (int s = 1; s < NSIG; ++s) {
        if (s == SIGSEGV || s == SIGUSR2 || s == SIGKILL || s == SIGSTOP) continue;
        struct sigaction ahora {};
        if (sigaction(s, nullptr, &ahora) != 0) continue;
        if (ahora.sa_handler != antes[s].sa_handler || ahora.sa_flags != antes[s].sa_flags)
            (void)sigaction(s, &antes[s], nullptr);
    }
    return true;
}

const char fuentePuente[] =
#include "vbsp_pl.inc"
    ;
const char fuenteTextos[] =
#include "vbsp_textos_pl.inc"
    ;

class Motor {
public:
    std::int16_t iniciar(const std::string& carpeta);
    std::int16_t unaVezTexto(const std::string& objetivo);
    std::int32_t abrir(const std::string& objetivo);
    std::int16_t siguiente(std::int32_t id);
    std::int16_t valor(std::int32_t id, const std::string& variable, int flags, std::string& texto);
    std::int16_t valorEntero(std::int32_t id, const std::string& variable, long& valor);
    std::int16_t explicar(std::int32_t id, int profundidad, std::string& json);
    std::int16_t cerrar(std::int32_t id);

    std::string excepcion;                  // text of the last exception, UTF-8
    double limite = limiteTiempoSegundos;   // seconds; 0 or less: none
    int limiteMemoria = limiteMemoriaMegas;  // MB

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
    term_t metaConsulta = 0;         // the open query's goal, in marco
    std::int32_t idConsulta = 0;     // handle of the last query opened
    std::int32_t ultimoId = 0;
    bool haySolucion = false;        // the query stands on a solution
    bool ultima = false;             // that solution left no choice point
    Presupuesto presupuesto;         // the memory of the open query's goal
    std::vector<std::pair<std::string, term_t>> variables;   // the goal's named variables
};

// Never destroyed: the engine's thread may still be inside it when the process ends.
Motor& motor = *new Motor;

// Runs a call of the bridge on the engine's thread and gives back its result. Before the engine
// has started the call runs where it was made: all it can do there is say so.
template <class F>
auto enMotor(F llamada) {
    if (!hiloMotor.enMarcha()) return llamada();
    decltype(llamada()) resultado{};
    (void)hiloMotor.ejecutar([&] { resultado = llamada(); });
    return resultado;
}

const char textoDetenida[] = "The engine call was stopped";

foreign_t limiteActual(term_t segundos) {
    return PL_unify_float(segundos, motor.limite > 0 ? motor.limite : 0.0);
}

foreign_t pilaCMegas(term_t megas) { return PL_unify_integer(megas, pilaHiloMotor() >> 20); }

foreign_t textosFuente(term_t texto) { return PL_unify_chars(texto, PL_STRING | REP_UTF8, (size_t)-1, fuenteTextos); }

// A term's text by the given conversion, as UTF-8. The buffer lives on the engine's buffer
// stack (PL_free after BUF_MALLOC with CVT_WRITEQ aborted with a double free here), and is
// given back at once: a foreign frame does not release that stack, and outside a foreign
// predicate nothing else does, so with a query open every answer's text would stay there.
bool textoDe(term_t t, int conversion, std::string& texto) {
    fid_t f = PL_open_foreign_frame();
    bool ok = false;
    PL_STRINGS_MARK();   // opens a block that PL_STRINGS_RELEASE closes
    char* s = nullptr;
    size_t n = 0;
    ok = PL_get_nchars(t, &n, &s, conversion | REP_UTF8 | BUF_STACK);
    if (ok) texto.assign(s, n);
    PL_STRINGS_RELEASE();
    PL_close_foreign_frame(f);
    return ok;
}

// Whether the term, written out as a tree, stays within about the given bytes of text: every
// node counts one, an atom or string its length. Stops as soon as it is past them, so a term
// whose shared parts write out to far more than it holds costs no more than the limit.
bool cabeEnTexto(term_t t, std::size_t limite) {
    fid_t f = PL_open_foreign_frame();
    std::vector<term_t> pendientes{PL_copy_term_ref(t)};
    std::vector<term_t> libres;   // references done with, used again
    std::size_t tamano = 0;
    bool cabe = pendientes.back() != 0;
    while (cabe && !pendientes.empty()) {
        term_t x = pendientes.back();
        pendientes.pop_back();
        std::size_t largo = 1, aridad = 0;
        atom_t a;
        char* s = nullptr;
        if (PL_get_atom(x, &a)) {
            if (!PL_atom_nchars(a, &largo)) largo = 1;
        } else if (PL_is_string(x)) {
            if (!PL_get_string(x, &s, &largo)) largo = 1;
        } else if (PL_get_name_arity(x, &a, &aridad)) {
            for (std::size_t i = aridad; cabe && i >= 1; --i) {
                term_t arg = libres.empty() ? PL_new_term_ref() : libres.back();
                if (!libres.empty()) libres.pop_back();
                cabe = arg && PL_get_arg(i, x, arg);
                if (cabe) pendientes.push_back(arg);
            }
        }
        libres.push_back(x);
        tamano += std::max<std::size_t>(largo, 1);
        cabe = cabe && tamano <= limite;
    }
    PL_discard_foreign_frame(f);
    return cabe;
}

// Goals run in user, also when a query is open (a nested query would take its context).
module_t moduloUser() { return PL_new_module(PL_new_atom("user")); }

bool ponerTexto(term_t t, int tipo, const std::string& s) {
    return PL_put_chars(t, tipo | REP_UTF8, s.size(), s.data());
}

bool Motor::listo() {
    if (reloj.detenida.load()) {
        excepcion = textoDetenida;
        return false;
    }
    if (!iniciado) excepcion = "The engine has not been started";
    return iniciado;
}

std::int16_t Motor::iniciar(const std::string& carpeta) {
    if (reloj.detenida.load()) {
        excepcion = textoDetenida;
        return 0;
    }
    if (!iniciado) {
        if (!PL_is_initialised(nullptr, nullptr)) {
            // The host aborts the process when it can't allocate what it needs to start.
            const Presupuesto memoria = presupuestoDesde(limiteMemoria);
            if (memoria.bytes < memoriaMinimaCarga) {
                excepcion = textoMemoria(memoria.bytes);
                return 0;
            }
            const std::string pila = "--stack-limit=" + std::to_string(limitePilaCargaMegas) + "m";
            if (!iniciarAnfitrion(pila.c_str())) {
                excepcion = "SWI-Prolog can't be started";
                return 0;
            }
        }
        if (!reloj.preparar() ||
            !PL_register_foreign_in_module("vbsp", "limite_tiempo", 1,
                                           reinterpret_cast<pl_function_t>(limiteActual), 0) ||
            !PL_register_foreign_in_module("vbsp", "pila_c_megas", 1,
                                           reinterpret_cast<pl_function_t>(pilaCMegas), 0) ||
            !PL_register_foreign_in_module("vbsp", "fuente_textos", 1,
                                           reinterpret_cast<pl_function_t>(textosFuente), 0)) {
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

// Keeps the exception's text: vbsp_excepcion(Texto) from the bridge's module, anything else in
// the plain words of vbsp:texto_de/2.
void Motor::guardarExcepcion(term_t e) {
    atom_t a;
    if (PL_get_atom(e, &a) && a == PL_new_atom("vbsp_detenida")) {
        excepcion = textoDetenida;
        return;
    }
    term_t texto = PL_new_term_ref();
    if (texto && PL_is_functor(e, PL_new_functor(PL_new_atom("vbsp_excepcion"), 1)) &&
        PL_get_arg(1, e, texto) && textoDe(texto, CVT_STRING | CVT_ATOM | CVT_LIST, excepcion))
        return;
    fid_t f = PL_open_foreign_frame();
    term_t args = PL_new_term_refs(2);
    const bool dicho = iniciado && args && PL_put_term(args, e) &&
                       PL_call_predicate(nullptr, PL_Q_NODEBUG | PL_Q_CATCH_EXCEPTION,
                                         PL_predicate("texto_de", 2, "vbsp"), args) &&
                       textoDe(args + 1, CVT_STRING | CVT_ATOM | CVT_LIST, excepcion);
    PL_discard_foreign_frame(f);
    if (dicho) return;
    if (textoDe(e, CVT_WRITEQ, excepcion))   // the bridge's module is not there yet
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
        const Presupuesto memoria = presupuestoDesde(limiteMemoria);
        if (memoria.bytes < memoriaMinimaCarga) {
            // The host would abort the process for want of memory: say so instead.
            r = prologExcepcion;
            excepcion = textoMemoria(memoria.bytes);
        } else {
            Cronometro cronometro(limite, limitePilaCargaMegas, memoria);
            r = unaVez("vbsp:una_vez", 1, leer + 1, false);
        }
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
    metaConsulta = 0;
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
    metaConsulta = leer + 1;
    // What earlier goals let go is given back first, so that the new goal's own growth is what
    // its limit bounds.
    (void)malloc_trim(0);
    presupuesto = presupuestoDesde(limiteMemoria);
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
        Cronometro cronometro(limite, limitePilaMegas, presupuesto);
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
    if (!cabeEnTexto(t, limiteTextoBytes)) {
        excepcion = "The value of " + variable + " is larger than " +
                    std::to_string(limiteTextoBytes >> 20) + " MB of text";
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

// The nested query runs in a frame of its own that is discarded at the end: whatever the goal
// bound, also on failure or an exception, is undone before the open query is touched again.
std::int16_t Motor::explicar(std::int32_t id, int profundidad, std::string& json) {
    if (!listo()) return 0;
    if (id == 0 || id != idConsulta) {
        excepcion = "No open query has the handle " + std::to_string(id);
        return 0;
    }
    if (!haySolucion || !metaConsulta) {
        excepcion = "The query has no solution to explain";
        return 0;
    }
    if (profundidad < 1) {
        excepcion = "The depth of an explanation must be 1 or more, not " + std::to_string(profundidad);
        return 0;
    }
    excepcion.clear();
    fid_t f = PL_open_foreign_frame();
    term_t args = PL_new_term_refs(3);
    std::int16_t r = prologExcepcion;
    if (!args || !PL_put_term(args, metaConsulta) || !PL_put_integer(args + 1, profundidad)) {
        excepcion = "The engine can't prepare the explanation";
    } else if (qid_t q = PL_open_query(moduloUser(), PL_Q_CATCH_EXCEPTION | PL_Q_EXT_STATUS,
                                       PL_predicate("explicar_VB", 3, "user"), args);
               !q) {
        excepcion = "The engine can't open a query";
    } else {
        int estado;
        {
            Cronometro cronometro(limite, limitePilaMegas, presupuesto);
            estado = PL_next_solution(q);
        }
        switch (estado) {
        case PL_S_TRUE:
        case PL_S_LAST:
            if (!cabeEnTexto(args + 2, limiteTextoBytes))
                excepcion = "The explanation is larger than " + std::to_string(limiteTextoBytes >> 20) + " MB of text";
            else if (textoDe(args + 2, CVT_ATOM | CVT_STRING, json))
                r = 1;
            else
                excepcion = "The explanation is not a text";
            break;
        case PL_S_EXCEPTION:
            guardarExcepcion(PL_exception(q));
            break;
        default:
            excepcion = "The engine gave no explanation of the solution";
            r = 0;
            break;
        }
        (void)PL_close_query(q);
    }
    PL_discard_foreign_frame(f);
    return r;
}

std::int16_t Motor::cerrar(std::int32_t id) {
    if (!consultaActual(id)) return 0;
    terminarConsulta();
    idConsulta = 0;
    return 1;
}

}  // namespace

std::int16_t PrologInit(const std::string& carpetaAplicacion) {
    std::int16_t r = 0;
    if (!hiloMotor.ejecutar([&] { r = motor.iniciar(carpetaAplicacion); }))
        motor.excepcion = "The engine's thread can't be started";
    return r;
}

std::int16_t PrologQueryCutFail(const std::string& objetivo) {
    return enMotor([&] { return motor.unaVezTexto(objetivo); });
}

std::int32_t PrologOpenQuery(const std::string& objetivo) {
    return enMotor([&] { return motor.abrir(objetivo); });
}

std::int16_t PrologNextSolution(std::int32_t idConsulta) {
    return enMotor([&] { return motor.siguiente(idConsulta); });
}

std::int16_t PrologGetString(std::int32_t idConsulta, const std::string& variable, std::string& texto) {
    return enMotor([&] { return motor.valor(idConsulta, variable, CVT_WRITE, texto); });
}

std::int16_t PrologGetStringQuoted(std::int32_t idConsulta, const std::string& variable,
                                   std::string& texto) {
    return enMotor([&] { return motor.valor(idConsulta, variable, CVT_WRITEQ, texto); });
}

std::int16_t PrologGetLong(std::int32_t idConsulta, const std::string& variable, long& valor) {
    return enMotor([&] { return motor.valorEntero(idConsulta, variable, valor); });
}

std::int16_t PrologExplicar(std::int32_t idConsulta, int profundidad, std::string& json) {
    return enMotor([&] { return motor.explicar(idConsulta, profundidad, json); });
}

std::int16_t PrologGetException(std::string& texto) {
    return enMotor([&]() -> std::int16_t {
        texto = motor.excepcion;
        return motor.excepcion.empty() ? 0 : 1;
    });
}

std::int16_t PrologCloseQuery(std::int32_t idConsulta) {
    return enMotor([&] { return motor.cerrar(idConsulta); });
}

void PrologFijarLimiteTiempo(double segundos) {
    if (segundos > 0) segundos = std::clamp(segundos, limiteTiempoMinimo, limiteTiempoMaximo);
    enMotor([&] { motor.limite = segundos; return 0; });
}

void PrologFijarLimiteMemoria(int megas) {
    megas = std::clamp(megas, limiteMemoriaMinimo, limiteMemoriaMaximo);
    enMotor([&] { motor.limiteMemoria = megas; return 0; });
}

void PrologDetener() { reloj.detener(); }

void PrologReanudar() { reloj.reanudar(); }
