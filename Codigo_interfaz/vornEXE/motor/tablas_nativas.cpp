// The answers of a table, kept outside the Prolog stacks: tablas.pl's store of each table,
// with the same predicates as its store in Prolog. An answer is a term Clave-Desigualdades cut
// loose from the state (no attributes), with its class (segura, indefinida, dudosa or posible,
// from best to worst). Each answer is kept once, up to variables: its key is the host's external
// record of it, which is the same for two terms just when they are variants. Given again with a
// better class, it is kept again at the end, and the copy before is passed over by readers of
// the answers in force. A reader walks the answers by position (0 before the first, k after the
// k-th), so the answers added while it reads are read too.
// The stores together hold at most the goal's memory, the flag motor_limite_memoria of bytes
// (read when a store is made): past that, an answer ends in
// error(resource_error(memoria), context(tabulada/1, Bytes)). So does a key that would not fit
// in it: a term whose shared parts make it huge, written out, is refused by its size.
// Part of motor_nativo.so, which tablas.pl loads.
#include "objetos_nativos.h"

#include <SWI-Prolog.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

enum Clase : unsigned char { posible, dudosa, indefinida, segura };  // by rank

struct Entrada {
    record_t registro;          // the answer, to be put back on the stacks
    Clase clase;
    bool superada;              // a later copy has a better class
    bool fija;                  // Clave-[], Clave ground
};

struct HashTexto {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Almacen;
std::atomic<std::size_t> bytesEnUso = 0;      // of every store
// Every store in being, so that the stores of a goal go with it in one step; a store the host
// has let go stays here until the next call that makes or empties stores deletes it (see
// Blobs). Never destroyed, as the host may let a store go after the program's statics are gone.
std::mutex cerrojo;
std::unordered_set<Almacen*>& vivos() {
    static auto* todos = new std::unordered_set<Almacen*>;
    return *todos;
}

// The bytes of the keys of a store, one after another in a few blocks, each twice the one
// before up to a largest size: they are read close together, and let go in a few steps, and a
// table of a few answers takes little. guardar gives the bytes of a new block in nuevos.
class Textos {
public:
    std::string_view guardar(std::string_view texto, std::size_t& nuevos) {
        nuevos = 0;
        if (libre < texto.size()) {
            siguiente = std::min(bloqueMayor, siguiente * 2);
            const std::size_t tamano = std::max(texto.size(), siguiente);
            bloques.push_back(std::make_unique<char[]>(tamano));
            nuevos = tamano;
            cursor = bloques.back().get();
            libre = tamano;
        }
        std::memcpy(cursor, texto.data(), texto.size());
        const std::string_view guardado(cursor, texto.size());
        cursor += texto.size();
        libre -= texto.size();
        return guardado;
    }
    void vaciar() {
        bloques.clear();
        cursor = nullptr;
        libre = 0;
        siguiente = bloqueMenor / 2;
    }

private:
    static constexpr std::size_t bloqueMenor = 256, bloqueMayor = 1 << 16;
    std::size_t siguiente = bloqueMenor / 2;
    std::vector<std::unique_ptr<char[]>> bloques;
    char* cursor = nullptr;
    std::size_t libre = 0;
};

struct Almacen {
    static constexpr const char* nombreBlob = "tabla_respuestas";
    std::vector<Entrada> entradas;
    std::unordered_map<std::string_view, std::size_t, HashTexto> vistas;  // key (in textos) to
    Textos textos;                                                        // the answer in force
    std::size_t bytes = 0;
    std::size_t otras = 0;      // answers in force that are not sure, ground, without constraints

    Almacen() {
        const std::lock_guard<std::mutex> cierre(cerrojo);
        vivos().insert(this);
    }
    ~Almacen() {
        vaciar();
        bytesEnUso -= bytes;
        const std::lock_guard<std::mutex> cierre(cerrojo);
        vivos().erase(this);
    }
    void vaciar();
    // The answer in force with that key, or none.
    const Entrada* vista(std::string_view clave) const {
        const auto v = vistas.find(clave);
        return v == vistas.end() ? nullptr : &entradas[v->second];
    }
};


void Almacen::vaciar() {
    for (const Entrada& e : entradas) PL_erase(e.registro);
    entradas.clear();
    vistas.clear();
    textos.vaciar();
    otras = 0;
    const std::size_t propios = std::min(bytes, sizeof(Almacen));   // the store itself stays
    bytesEnUso -= bytes - propios;
    bytes = propios;
}

using Almacenes = motor_nativo::Blobs<Almacen>;

const char* nombres[] = {"posible", "dudosa", "indefinida", "segura"};

atom_t atomoDe(Clase c) {
    static atom_t atomos[4] = {0, 0, 0, 0};
    if (!atomos[c]) atomos[c] = PL_new_atom(nombres[c]);
    return atomos[c];
}

bool claseDe(term_t t, Clase& c) {
    atom_t a;
    if (PL_get_atom(t, &a))
        for (int i = 0; i < 4; ++i)
            if (a == atomoDe(static_cast<Clase>(i))) {
                c = static_cast<Clase>(i);
                return true;
            }
    PL_domain_error("clase_de_respuesta", t);
    return false;
}

// The key of a term, the same bytes for any variant of it. A ground term of atoms, small
// integers and compound terms, the most common answer, is written here: each atom or name by
// its handle, which stays the atom's while the store's copy of the answer holds it. Any other
// term is the host's external record of it, after a tag of its own. One key is made at a time:
// its bytes, and the term references of each level of the term, are used again by the next.
class Clave {
public:
    // The key of T, or of T-[] (Par), in bytes; false, with an exception pending or none, when
    // it cannot be made.
    static bool de(term_t t, bool par);
    static std::string_view bytes() { return texto; }
    // Changes with every key made: a key kept for later is still bytes() while this is the same.
    static std::int64_t hechas() { return cuantas; }

private:
    static inline std::string texto;
    static inline std::int64_t cuantas = 0;
    static inline std::vector<term_t> refs;  // three per level, made for this key
    static inline std::size_t pasos = 0;     // nodes written since signals were last looked at

    template <typename T> static void poner(char etiqueta, T valor) {
        texto += etiqueta;
        texto.append(reinterpret_cast<const char*>(&valor), sizeof valor);
    }
    static term_t ref(int profundidad, int cual) {
        while (refs.size() <= static_cast<std::size_t>(3 * profundidad + cual)) {
            const term_t tres = PL_new_term_refs(3);
            if (!tres) return 0;
            for (int i = 0; i < 3; ++i) refs.push_back(tres + i);
        }
        return refs[3 * profundidad + cual];
    }
    static bool llana(term_t t, int profundidad);
    static bool plana(term_t t);
    static bool paso();
};

// Every so many nodes: false, with an exception pending, when a signal raised one or the key
// has outgrown the goal's memory.
bool Clave::paso() {
    if (++pasos < motor_nativo::pasosEntreSenales) return true;
    pasos = 0;
    if (motor_nativo::interrumpida()) return false;
    if (texto.size() > motor_nativo::limiteMemoria / 2) {
        motor_nativo::errorDeMemoria("tabulada", 1);
        return false;
    }
    return true;
}

constexpr int profundidadLlana = 200;
constexpr std::size_t dos = 2;

bool Clave::de(term_t t, bool par) {
    static const atom_t guion = PL_new_atom("-");
    static const functor_t menos = PL_new_functor(guion, 2);
    static const atom_t vacia = PL_new_atom("[]");
    refs.clear();
    texto.clear();
    ++cuantas;
    if (par) {
        poner('\x03', guion);
        texto.append(reinterpret_cast<const char*>(&dos), sizeof dos);
    }
    const std::size_t inicio = texto.size();
    if (plana(t) || (texto.resize(inicio), llana(t, 1))) {
        if (par) poner('\x01', vacia);
        return true;
    }
    if (PL_exception(0)) return false;
    term_t entera = t;
    if (par) {
        entera = PL_new_term_ref();
        const term_t nada = PL_new_term_ref();
        if (!entera || !nada || !PL_put_nil(nada) || !PL_cons_functor(entera, menos, t, nada)) return false;
    }
    std::size_t largo = 0;
    char* registro = PL_record_external(entera, &largo);
    if (!registro) return false;
    texto.assign(1, '\x04');
    texto.append(registro, largo);
    PL_erase_external(registro);
    return true;
}

// A compound term whose arguments are all atoms and small integers, the most common call of a
// table, written as llana writes it, with one reference for all its arguments; false for any
// other term (the bytes written so far are then of no use).
bool Clave::plana(term_t t) {
    atom_t nombre;
    std::size_t aridad;
    if (PL_is_pair(t) || !PL_get_compound_name_arity_sz(t, &nombre, &aridad) || aridad == 0)
        return false;
    const term_t arg = PL_new_term_ref();
    if (!arg) return false;
    poner('\x03', nombre);
    texto.append(reinterpret_cast<const char*>(&aridad), sizeof aridad);
    for (std::size_t i = 1; i <= aridad; ++i) {
        term_value_t valor;
        if (!PL_get_arg_sz(i, t, arg)) return false;
        switch (PL_get_term_value(arg, &valor)) {
        case PL_ATOM:
        case PL_NIL:
            poner('\x01', valor.a);
            break;
        case PL_INTEGER: {
            std::int64_t n;
            if (!PL_get_int64(arg, &n)) return false;
            poner('\x02', n);
            break;
        }
        default: return false;
        }
    }
    return true;
}

// The term written with tags 0x01 (atom), 0x02 (integer), 0x03 (compound: its name and
// arity) and 0x05 (list cell), or false when it is not such a term, or nested too deeply for this. The last
// argument (a list's tail) is taken at the same level, so a long list costs no depth.
bool Clave::llana(term_t t, int profundidad) {
    if (profundidad >= profundidadLlana) return false;
    for (int turno = 1;; turno = 3 - turno) {
        if (!paso()) return false;
        term_value_t valor;
        switch (PL_get_term_value(t, &valor)) {
        case PL_ATOM:
        case PL_NIL:
            poner('\x01', valor.a);
            return true;
        case PL_INTEGER: {
            std::int64_t n;
            if (!PL_get_int64(t, &n)) return false;   // a big one
            poner('\x02', n);
            return true;
        }
        case PL_TERM:
            poner('\x03', valor.t.name);
            texto.append(reinterpret_cast<const char*>(&valor.t.arity), sizeof valor.t.arity);
            break;
        case PL_LIST_PAIR:
            texto += '\x05';
            valor.t.arity = 2;
            break;
        default: return false;
        }
        const std::size_t aridad = valor.t.arity;
        const term_t hijo = ref(profundidad, 0);
        const term_t ultimo = ref(profundidad, turno);
        if (!hijo || !ultimo) return false;
        for (std::size_t i = 1; i < aridad; ++i)
            if (!PL_get_arg(i, t, hijo) || !llana(hijo, profundidad + 1)) return false;
        if (!PL_get_arg(aridad, t, ultimo)) return false;
        t = ultimo;
    }
}

// respuestas_nuevas(-Almacen)
foreign_t respuestasNuevas(term_t salida) {
    try {
        Almacenes::borrarSueltos();
        motor_nativo::leerLimiteMemoria();
        if (bytesEnUso + sizeof(Almacen) > motor_nativo::limiteMemoria) return motor_nativo::errorDeMemoria("tabulada", 1);
        auto* almacen = new Almacen;
        almacen->bytes = sizeof(Almacen);
        bytesEnUso += almacen->bytes;
        return Almacenes::unificar(salida, almacen);
    } catch (const std::bad_alloc&) {
        return PL_resource_error("memory");
    }
}

// respuestas_vaciar_todas: every store is emptied, in one step (a goal's tables go with it).
foreign_t respuestasVaciarTodas() {
    Almacenes::borrarSueltos();
    std::vector<Almacen*> todos;
    {
        const std::lock_guard<std::mutex> cierre(cerrojo);
        todos.assign(vivos().begin(), vivos().end());
    }
    for (Almacen* a : todos) a->vaciar();
    return TRUE;
}

// respuestas_vaciar(+Almacen): no answer left; the store can be filled again.
foreign_t respuestasVaciar(term_t t) {
    Almacen* a = Almacenes::de(t);
    if (!a) return FALSE;
    a->vaciar();
    return TRUE;
}

// respuesta_anadir(+Almacen, +Clase, +Respuesta)
// Adds the answer whose key Clave::bytes() holds.
foreign_t anadir(Almacen* a, Clase c, term_t respuesta) {
    try {
        auto vista = a->vistas.find(Clave::bytes());
        if (vista != a->vistas.end() && a->entradas[vista->second].clase >= c) return TRUE;
        const std::size_t costo = Clave::bytes().size() + sizeof(Entrada) + 64;   // the record, the entry
        if (bytesEnUso + costo > motor_nativo::limiteMemoria) return motor_nativo::errorDeMemoria("tabulada", 1);
        if (a->entradas.size() == a->entradas.capacity()) a->entradas.reserve(2 * a->entradas.size() + 16);
        const record_t registro = PL_record(respuesta);
        if (!registro) return FALSE;
        std::size_t bloque = 0;
        if (vista == a->vistas.end()) {
            try {
                vista = a->vistas.emplace(a->textos.guardar(Clave::bytes(), bloque), 0).first;
            } catch (...) {
                PL_erase(registro);
                throw;
            }
        } else {
            Entrada& antes = a->entradas[vista->second];
            antes.superada = true;
            if (antes.clase != segura || !antes.fija) --a->otras;
        }
        const term_t ds = PL_new_term_ref();
        const bool fija = ds && PL_get_arg(2, respuesta, ds) && PL_get_nil(ds) &&
                          (Clave::bytes()[0] != '\x04' || PL_is_ground(respuesta));
        vista->second = a->entradas.size();
        a->entradas.push_back({registro, c, false, fija});
        if (c != segura || !fija) ++a->otras;
        a->bytes += costo + bloque;
        bytesEnUso += costo + bloque;
        return TRUE;
    } catch (const std::bad_alloc&) {
        return PL_resource_error("memory");
    }
}

foreign_t respuestaAnadir(term_t t, term_t clase, term_t respuesta) {
    Almacen* a = Almacenes::de(t);
    Clase c;
    if (!a || !claseDe(clase, c)) return FALSE;
    try {
        if (!Clave::de(respuesta, false)) return FALSE;
    } catch (const std::bad_alloc&) {
        return PL_resource_error("memory");
    }
    return anadir(a, c, respuesta);
}

// respuesta_dada(+Almacen, +Clase, +Clave): for a ground Clave, adds Clave-[] as respuesta_anadir/3
// does (nothing when it is kept with a class as good); fails for any other Clave.
foreign_t respuestaDada(term_t t, term_t clase, term_t clave) {
    static const functor_t menos = PL_new_functor(PL_new_atom("-"), 2);
    Almacen* a = Almacenes::de(t);
    Clase c;
    if (!a || !claseDe(clase, c)) return FALSE;
    try {
        if (!Clave::de(clave, true)) return FALSE;
    } catch (const std::bad_alloc&) {
        return PL_resource_error("memory");
    }
    if (Clave::bytes()[0] == '\x04' && !PL_is_ground(clave)) return FALSE;
    const Entrada* e = a->vista(Clave::bytes());
    if (e && e->clase >= c) return TRUE;
    const term_t par = PL_new_term_ref();
    const term_t nada = PL_new_term_ref();
    if (!par || !nada || !PL_put_nil(nada) || !PL_cons_functor(par, menos, clave, nada)) return FALSE;
    return anadir(a, c, par);
}

// respuesta_vista(+Almacen, +Respuesta, -Clase): the class of the answer, when it is kept.
foreign_t respuestaVista(term_t t, term_t respuesta, term_t clase) {
    Almacen* a = Almacenes::de(t);
    if (!a) return FALSE;
    try {
        if (!Clave::de(respuesta, false)) return FALSE;
        const Entrada* e = a->vista(Clave::bytes());
        return e && PL_unify_atom(clase, atomoDe(e->clase));
    } catch (const std::bad_alloc&) {
        return PL_resource_error("memory");
    }
}

// respuesta_siguiente(+Almacen, +Desde, +Cuales, -Hasta, -Clase, -Respuesta): the first answer
// after position Desde (0 before the first), of all of them (Cuales = todas) or of those in
// force (vigentes); Hasta is its position, Respuesta a copy of it.
foreign_t respuestaSiguiente(term_t t, term_t desde, term_t cuales, term_t hasta, term_t clase,
                             term_t respuesta) {
    static const atom_t todas = PL_new_atom("todas");
    Almacen* a = Almacenes::de(t);
    std::int64_t d;
    atom_t c;
    if (!a) return FALSE;
    if (!PL_get_int64_ex(desde, &d)) return FALSE;
    if (!PL_get_atom_ex(cuales, &c)) return FALSE;
    for (std::size_t i = d < 0 ? 0 : static_cast<std::size_t>(d); i < a->entradas.size(); ++i) {
        const Entrada& e = a->entradas[i];
        if (e.superada && c != todas) continue;
        const term_t copia = PL_new_term_ref();
        return copia && PL_recorded(e.registro, copia) && PL_unify(respuesta, copia) &&
               PL_unify_int64(hasta, static_cast<std::int64_t>(i + 1)) &&
               PL_unify_atom(clase, atomoDe(e.clase));
    }
    return FALSE;
}

// respuestas_desde(+Almacen, +Desde, +Cuantas, -Hasta, -Respuestas): the next Cuantas answers in
// force after position Desde (0 before the first), as a list of Clase-Respuesta, each a copy;
// Hasta is the position of the last. Fails when there is none.
foreign_t respuestasDesde(term_t t, term_t desde, term_t cuantas, term_t hasta, term_t salida) {
    static const functor_t menos = PL_new_functor(PL_new_atom("-"), 2);
    Almacen* a = Almacenes::de(t);
    std::int64_t d, n;
    if (!a || !PL_get_int64_ex(desde, &d) || !PL_get_int64_ex(cuantas, &n)) return FALSE;
    static thread_local std::vector<std::size_t> cuales;
    cuales.clear();
    std::size_t fin = d < 0 ? 0 : static_cast<std::size_t>(d);
    for (; fin < a->entradas.size() && static_cast<std::int64_t>(cuales.size()) < n; ++fin)
        if (!a->entradas[fin].superada) cuales.push_back(fin);
    if (cuales.empty()) return FALSE;
    const term_t lista = PL_new_term_ref();
    const term_t copia = PL_new_term_ref();
    const term_t clase = PL_new_term_ref();
    const term_t par = PL_new_term_ref();
    if (!lista || !copia || !clase || !par || !PL_put_nil(lista)) return FALSE;
    for (std::size_t i = cuales.size(); i-- > 0;) {
        const Entrada& e = a->entradas[cuales[i]];
        if (!PL_recorded(e.registro, copia) || !PL_put_atom(clase, atomoDe(e.clase)) ||
            !PL_cons_functor(par, menos, clase, copia) || !PL_cons_list(lista, par, lista))
            return FALSE;
    }
    return PL_unify(salida, lista) && PL_unify_int64(hasta, static_cast<std::int64_t>(fin));
}

// respuestas_fijas(+Almacen, -Claves): when every answer in force is a sure Clave-[] with Clave
// ground (as a table of atoms has them), the list of those Claves, in order; fails otherwise.
foreign_t respuestasFijas(term_t t, term_t salida) {
    Almacen* a = Almacenes::de(t);
    if (!a || a->otras) return FALSE;
    const term_t lista = PL_new_term_ref();
    const term_t par = PL_new_term_ref();
    const term_t clave = PL_new_term_ref();
    if (!lista || !par || !clave || !PL_put_nil(lista)) return FALSE;
    for (std::size_t i = a->entradas.size(); i-- > 0;) {
        const Entrada& e = a->entradas[i];
        if (e.superada) continue;
        if (!PL_recorded(e.registro, par) || !PL_get_arg(1, par, clave) ||
            !PL_cons_list(lista, clave, lista))
            return FALSE;
    }
    return PL_unify(salida, lista);
}

// arbol_acotado(+Termino): Termino, taken as a tree (a shared subterm counted each time it
// occurs, as the host's tries take it), has few enough nodes for its trie to take at most a
// sixteenth of the goal's memory, at some 64 bytes a node; past that, a memory error, having
// looked at no more nodes than that. The host walks and grows a trie without looking at the
// clock or the memory: this bounds what one call of it can take past either. Signals are
// looked at on the way, so the walk of a huge term keeps to the time limit.
foreign_t arbolAcotado(term_t t) {
    // Most calls have atomic arguments only: they pass at once.
    {
        atom_t nombre;
        std::size_t aridad;
        if (!PL_get_compound_name_arity_sz(t, &nombre, &aridad)) return TRUE;
        const term_t arg = PL_new_term_ref();
        bool atomicos = arg != 0;
        for (std::size_t i = 1; atomicos && i <= aridad; ++i)
            atomicos = PL_get_arg_sz(i, t, arg) && !PL_is_compound(arg);
        PL_reset_term_refs(arg);
        if (atomicos) return TRUE;
    }
    motor_nativo::leerLimiteMemoria();
    const std::size_t cota = motor_nativo::limiteMemoria / (16 * 64);
    const fid_t marco = PL_open_foreign_frame();
    if (!marco) return FALSE;
    static thread_local std::vector<term_t> pendientes, libres;
    pendientes.clear();
    libres.clear();
    std::size_t nodos = 0, pasos = 0;
    bool bien = true;
    const term_t raiz = PL_copy_term_ref(t);
    if (!raiz) bien = false;
    else pendientes.push_back(raiz);
    try {
        while (bien && !pendientes.empty()) {
            term_t x = pendientes.back();
            pendientes.pop_back();
            for (;;) {   // the last argument is walked in place, so a long list keeps one pending
                if (++nodos > cota) {
                    motor_nativo::errorDeMemoria("tabulada", 1);
                    bien = false;
                    break;
                }
                if (++pasos == motor_nativo::pasosEntreSenales) {
                    pasos = 0;
                    if (motor_nativo::interrumpida()) {
                        bien = false;
                        break;
                    }
                }
                atom_t nombre;
                std::size_t aridad;
                if (!PL_get_compound_name_arity_sz(x, &nombre, &aridad) || aridad == 0) break;
                for (std::size_t i = 1; bien && i < aridad; ++i) {
                    term_t arg = libres.empty() ? PL_new_term_ref() : libres.back();
                    if (!libres.empty()) libres.pop_back();
                    bien = arg && PL_get_arg_sz(i, x, arg);
                    if (bien) pendientes.push_back(arg);
                }
                if (!bien || !PL_get_arg_sz(aridad, x, x)) {
                    bien = false;
                    break;
                }
            }
            libres.push_back(x);
        }
    } catch (const std::bad_alloc&) {
        PL_close_foreign_frame(marco);
        return PL_resource_error("memory");
    }
    PL_close_foreign_frame(marco);
    return bien;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) install_t install_tablas_nativas() {
    struct Predicado {
        const char* nombre;
        int aridad;
        void* funcion;
    };
    const Predicado predicados[] = {
        {"respuestas_nuevas", 1, reinterpret_cast<void*>(respuestasNuevas)},
        {"respuestas_vaciar", 1, reinterpret_cast<void*>(respuestasVaciar)},
        {"respuestas_vaciar_todas", 0, reinterpret_cast<void*>(respuestasVaciarTodas)},
        {"respuesta_anadir", 3, reinterpret_cast<void*>(respuestaAnadir)},
        {"respuesta_dada", 3, reinterpret_cast<void*>(respuestaDada)},
        {"respuesta_vista", 3, reinterpret_cast<void*>(respuestaVista)},
        {"respuesta_siguiente", 6, reinterpret_cast<void*>(respuestaSiguiente)},
        {"respuestas_desde", 5, reinterpret_cast<void*>(respuestasDesde)},
        {"respuestas_fijas", 2, reinterpret_cast<void*>(respuestasFijas)},
        {"arbol_acotado", 1, reinterpret_cast<void*>(arbolAcotado)},
    };
    for (const Predicado& p : predicados)
        PL_register_foreign_in_module("tablas", p.nombre, p.aridad,
                                      reinterpret_cast<pl_function_t>(p.funcion), 0);
}
