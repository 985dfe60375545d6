// escritura:texto_nativo(+Nombres, +Valores, +Restricciones, -Texto): the answer text
// resp([N1,...],[V1,...],[ec_inec(X,[Y1,...],T),...]) of the restrictions ec(X, Ys, T), an
// atom, exactly as escritura.pl's writer writes it: atoms as they are, integers in decimal,
// lists in brackets, parenthesised sequences as (a,b), other compound terms as f(x,y), and the
// k-th free variable of Valores-Restricciones (in order of first appearance) as _Gk, without
// binding any of them. It fails on anything else (a float, a string, a curly term, a '$VAR' term),
// which the writer in Prolog then writes, and on terms nested deeper than a few thousand levels.
// A text that grows past the flag motor_limite_respuesta (bytes) ends in
// resource_error(texto_respuesta), so a term whose shared parts write out to far more than it
// holds costs no more than that; and the host's signals are handled every so many nodes, so the
// time limit stops a long write. Nombres must be a list of atoms: it fails on any other.
// Part of motor_nativo.so, which escritura.pl loads.
#include "objetos_nativos.h"

#include <SWI-Prolog.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int profundidadMaxima = 5000;

// The writer's buffers are kept from one answer to the next, so that writing one allocates
// nothing once they have grown; a writer made while another writes (from a signal's handler)
// has buffers of its own.
class Escritor {
    struct Buffers {
        std::string texto;
        std::vector<term_t> libres;       // the free variables, in the order of their names
        std::vector<std::size_t> orden;   // of libres by the standard order, when there are many
        std::vector<term_t> refs;  // two per level of the term, used again by every node at that level
    };
    static inline thread_local Buffers compartidos;
    static inline thread_local bool enUso = false;
    std::unique_ptr<Buffers> propios;
    Buffers& b;

public:
    // The writer of the answer Valores-Restricciones in respuesta.
    Escritor(std::size_t limite, term_t respuesta)
        : propios(enUso ? std::make_unique<Buffers>() : nullptr), b(propios ? *propios : compartidos),
          texto(b.texto), respuesta(respuesta), limite(limite) {
        if (!propios) enUso = true;
        texto.clear();
        b.libres.clear();
        b.orden.clear();
        b.refs.clear();
    }
    ~Escritor() {
        if (!propios) enUso = false;
    }
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;
    bool termino(term_t t, int profundidad);
    bool restricciones(term_t lista);
    bool nombres(term_t lista);
    // false, with the exception pending, when the text is past the limit.
    bool dentroDelLimite() { return texto.size() <= limite || demasiadoLargo(); }
    // The text as an atom in salida.
    bool unificar(term_t salida) const {
        if (ascii) return PL_unify_atom_nchars(salida, texto.size(), texto.data());
        return PL_unify_chars(salida, PL_ATOM | REP_UTF8, texto.size(), texto.data());
    }
    std::string& texto;

private:
    term_t respuesta;
    std::size_t limite;     // bytes of text
    unsigned pasos = 0;     // nodes since the host's signals were last handled

    // Every node passes here: false, with an exception pending, once the text is too long or
    // a signal raised one.
    bool seguir() {
        if (!dentroDelLimite()) return false;
        if (++pasos < 1 << 16) return true;
        pasos = 0;
        return PL_handle_signals() >= 0;
    }
    bool demasiadoLargo() {
        return motor_nativo::errorDeRecurso("texto_respuesta", "texto_respuesta", 4,
                                            static_cast<std::int64_t>(limite));
    }

    std::vector<term_t>& libres = b.libres;
    std::vector<std::size_t>& orden = b.orden;
    std::vector<term_t>& refs = b.refs;
    bool ascii = true;      // every byte of the text so far

    // The references of a level, made for this answer two levels at a time.
    term_t ref(int profundidad, int cual) {
        while (refs.size() <= static_cast<std::size_t>(2 * profundidad + cual)) {
            const term_t nuevas = PL_new_term_refs(4);
            if (!nuevas) return 0;
            for (int i = 0; i < 4; ++i) refs.push_back(nuevas + i);
        }
        return refs[2 * profundidad + cual];
    }

    // An atom or an integer that fits in 64 bits, written; false, writing nothing, for any
    // other term.
    bool atomico(term_t t) {
        term_value_t valor;
        switch (PL_get_term_value(t, &valor)) {
        case PL_ATOM:
        case PL_NIL: return atomo(valor.a);
        case PL_INTEGER: {
            std::int64_t n;
            if (!PL_get_int64(t, &n)) return false;
            char cifras[24];
            texto.append(cifras, std::to_chars(cifras, cifras + sizeof cifras, n).ptr);
            return true;
        }
        default: return false;
        }
    }

    bool variables(term_t lista);
    // The answer's free variables are numbered when the first of them is met, from
    // term_variables/2 of the whole answer: a ground answer never needs it.
    bool numeradas = false;
    bool numerar() {
        static const predicate_t variablesDe = PL_predicate("term_variables", 2, "system");
        const term_t args = PL_new_term_refs(2);
        numeradas = true;
        return args && PL_put_term(args, respuesta) &&
               PL_call_predicate(nullptr, PL_Q_PASS_EXCEPTION, variablesDe, args) &&
               variables(args + 1);
    }

    bool variable(term_t v) {
        if (!numeradas && !numerar()) return false;
        std::size_t k = libres.size();
        if (orden.empty()) {
            for (std::size_t i = 0; i < libres.size(); ++i)
                if (PL_compare(v, libres[i]) == 0) {
                    k = i;
                    break;
                }
        } else {
            std::size_t bajo = 0, alto = orden.size();
            while (bajo < alto) {
                const std::size_t medio = (bajo + alto) / 2;
                const int c = PL_compare(libres[orden[medio]], v);
                if (c == 0) {
                    k = orden[medio];
                    break;
                }
                if (c < 0) bajo = medio + 1;
                else alto = medio;
            }
        }
        if (k == libres.size()) return false;  // not among the variables given
        texto += "_G";
        texto += std::to_string(k + 1);
        return true;
    }

    // An atom's text: Latin-1 atoms of ASCII as they are, every other through UTF-8.
    bool atomo(atom_t a) {
        std::size_t largo = 0;
        if (const char* s = PL_atom_nchars(a, &largo)) {
            bool llano = true;
            for (std::size_t i = 0; i < largo && llano; ++i) llano = static_cast<unsigned char>(s[i]) < 0x80;
            if (llano) {
                texto.append(s, largo);
                return true;
            }
        }
        char* s = nullptr;
        if (!PL_atom_mbchars(a, &largo, &s, REP_UTF8)) return false;
        texto.append(s, largo);
        ascii = false;
        return true;
    }
};

bool Escritor::termino(term_t t, int profundidad) {
    if (profundidad > profundidadMaxima || !seguir()) return false;
    static const atom_t punto = PL_new_atom(".");
    static const atom_t coma = PL_new_atom(",");
    static const atom_t var = PL_new_atom("$VAR");
    static const atom_t llaves = PL_new_atom("{}");
    if (atomico(t)) return true;
    switch (PL_term_type(t)) {
    case PL_ATOM:
    case PL_NIL: return false;
    case PL_INTEGER: {
        char* s = nullptr;
        std::size_t largo = 0;
        if (!PL_get_nchars(t, &largo, &s, CVT_INTEGER | REP_UTF8 | BUF_STACK)) return false;
        texto.append(s, largo);
        return true;
    }
    case PL_VARIABLE: return variable(t);
    case PL_LIST_PAIR:
    case PL_TERM: break;
    default: return false;
    }
    atom_t nombre;
    std::size_t aridad;
    if (!PL_get_name_arity(t, &nombre, &aridad)) return false;
    const term_t a = ref(profundidad, 0);
    const term_t b = ref(profundidad, 1);
    if (!a || !b) return false;
    if (PL_is_pair(t)) {
        // [C|Cola], the cells one after another.
        const term_t cola = b;
        if (!PL_put_term(cola, t)) return false;
        texto += '[';
        for (bool primero = true;; primero = false) {
            if (!primero) texto += ',';
            if (!PL_get_list(cola, a, cola)) return false;
            if (!seguir() || (!atomico(a) && !termino(a, profundidad + 1))) return false;
            if (PL_get_nil(cola)) break;
            if (!PL_is_pair(cola)) {
                texto += '|';
                if (!termino(cola, profundidad + 1)) return false;
                break;
            }
        }
        texto += ']';
        return true;
    }
    if (nombre == coma && aridad == 2) {
        // (A, B, C): the sequence along its second arguments.
        const term_t resto = b;
        if (!PL_put_term(resto, t)) return false;
        texto += '(';
        for (;;) {
            if (!PL_get_arg(1, resto, a) || !termino(a, profundidad + 1) || !PL_get_arg(2, resto, resto)) return false;
            texto += ',';
            atom_t n;
            std::size_t k;
            if (PL_get_name_arity(resto, &n, &k) && n == coma && k == 2 && PL_is_compound(resto)) continue;
            if (!termino(resto, profundidad + 1)) return false;
            break;
        }
        texto += ')';
        return true;
    }
    if (nombre == llaves || nombre == var || aridad == 0 || nombre == punto) return false;
    if (!atomo(nombre)) return false;
    texto += '(';
    for (std::size_t i = 1; i <= aridad; ++i) {
        if (i > 1) texto += ',';
        if (!PL_get_arg(i, t, a) || !termino(a, profundidad + 1)) return false;
    }
    texto += ')';
    return true;
}

bool Escritor::variables(term_t lista) {
    term_t cola = PL_copy_term_ref(lista);
    if (!cola) return false;
    for (;;) {
        term_t v = PL_new_term_ref();
        if (!v) return false;
        if (!PL_get_list(cola, v, cola)) break;
        if (!PL_is_variable(v)) return false;
        libres.push_back(v);
    }
    if (!PL_get_nil(cola)) return false;
    // Few variables are looked for one by one, many through their standard order (their
    // addresses, which stay put while the text is written).
    if (libres.size() > 8) {
        orden.resize(libres.size());
        for (std::size_t i = 0; i < orden.size(); ++i) orden[i] = i;
        std::sort(orden.begin(), orden.end(),
                  [&](std::size_t x, std::size_t y) { return PL_compare(libres[x], libres[y]) < 0; });
    }
    return true;
}

// [ec(X, Ys, T), ...] written as [ec_inec(X,[Ys],T),...].
bool Escritor::restricciones(term_t lista) {
    term_t cola = PL_copy_term_ref(lista);
    term_t r = PL_new_term_ref();
    term_t a = PL_new_term_ref();
    if (!cola || !r || !a) return false;
    static const functor_t ec = PL_new_functor(PL_new_atom("ec"), 3);
    texto += '[';
    for (bool primero = true; PL_get_list(cola, r, cola); primero = false) {
        if (!primero) texto += ',';
        if (!PL_is_functor(r, ec)) return false;
        texto += "ec_inec(";
        for (int i = 1; i <= 3; ++i) {
            if (i > 1) texto += ',';
            if (!PL_get_arg(i, r, a) || !termino(a, 1)) return false;
        }
        texto += ')';
    }
    if (!PL_get_nil(cola)) return false;
    texto += ']';
    return true;
}

// The flag motor_limite_respuesta, in bytes; without it, 16 MB.
std::size_t limiteRespuesta() {
    static const atom_t flag = PL_new_atom("motor_limite_respuesta");
    int64_t bytes = 0;
    if (PL_current_prolog_flag(flag, PL_INTEGER, &bytes) && bytes > 0)
        return static_cast<std::size_t>(bytes);
    return std::size_t{16} << 20;
}

// The atoms of a list with a comma between each two, as an atom is written (see atomo); false
// for a list of anything else.
bool Escritor::nombres(term_t lista) {
    const term_t cola = PL_copy_term_ref(lista);
    const term_t x = PL_new_term_ref();
    if (!cola || !x) return false;
    for (bool primero = true; PL_get_list(cola, x, cola); primero = false) {
        if (!primero) texto += ',';
        atom_t a;
        if (!PL_get_atom(x, &a) || !atomo(a)) return false;
    }
    return PL_get_nil(cola);
}

// texto_nativo(+Nombres, +Valores, +Restricciones, -Texto)
foreign_t textoNativo(term_t nombres, term_t valores, term_t restricciones, term_t salida) {
    static const functor_t menos = PL_new_functor(PL_new_atom("-"), 2);
    try {
        const term_t respuesta = PL_new_term_ref();
        if (!respuesta || !PL_cons_functor(respuesta, menos, valores, restricciones)) return FALSE;
        Escritor e(limiteRespuesta(), respuesta);
        e.texto += "resp([";
        if (!e.nombres(nombres)) return FALSE;
        e.texto += "],";
        if (!e.termino(valores, 1)) return FALSE;
        e.texto += ',';
        if (!e.restricciones(restricciones)) return FALSE;
        e.texto += ')';
        if (!e.dentroDelLimite()) return FALSE;
        return e.unificar(salida);
    } catch (...) {
        return PL_resource_error("memory");
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) install_t install_escritura_nativa() {
    PL_register_foreign_in_module("escritura", "texto_nativo", 4, reinterpret_cast<pl_function_t>(textoNativo), 0);
}
