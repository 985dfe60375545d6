// The standard order of atoms and integers, for proyeccion.pl: an answer's constraints X ≠ t on
// one variable, each t an atom or an integer, are shown in the order of their terms and each
// once. The host compares two atoms through their whole standard order each time; here each
// text is taken once and compared as bytes. Part of motor_nativo.so.
#include <SWI-Prolog.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// An integer, or an atom of one byte a character (its bytes compare as its characters do), with
// its first eight bytes as a number, most significant first, so that most atoms compare at once.
struct Atomico {
    bool esAtomo;
    std::int64_t numero;
    std::uint64_t prefijo;
    const char* texto;
    std::size_t largo;
    term_t termino;
};

std::uint64_t prefijoDe(const char* texto, std::size_t largo) {
    std::uint64_t p = 0;
    for (std::size_t i = 0; i < 8; ++i)
        p = p << 8 | (i < largo ? static_cast<unsigned char>(texto[i]) : 0u);
    return p;
}

// The standard order: every integer before every atom, integers by value, atoms by their
// characters, a prefix first.
int comparar(const Atomico& a, const Atomico& b) {
    if (a.esAtomo != b.esAtomo) return a.esAtomo ? 1 : -1;
    if (!a.esAtomo) return a.numero < b.numero ? -1 : a.numero > b.numero;
    if (a.prefijo != b.prefijo) return a.prefijo < b.prefijo ? -1 : 1;
    if (a.largo > 8 && b.largo > 8) {
        const int c = std::memcmp(a.texto + 8, b.texto + 8, std::min(a.largo, b.largo) - 8);
        if (c) return c;
    }
    return a.largo < b.largo ? -1 : a.largo > b.largo;
}

// ordenar_atomicos(+Lista, -Ordenada): as sort/2, for a proper list of atoms and integers that
// fit in 64 bits; fails for any other list, which sort/2 then orders.
foreign_t ordenarAtomicos(term_t lista, term_t salida) {
    try {
        std::vector<Atomico> elementos;
        const term_t resto = PL_copy_term_ref(lista);
        while (true) {
            const term_t cabeza = PL_new_term_ref();
            if (!cabeza) return FALSE;
            if (!PL_get_list(resto, cabeza, resto)) break;
            Atomico e{false, 0, 0, nullptr, 0, cabeza};
            term_value_t valor;
            switch (PL_get_term_value(cabeza, &valor)) {
            case PL_ATOM:
            case PL_NIL:
                e.esAtomo = true;
                e.texto = PL_atom_nchars(valor.a, &e.largo);
                if (!e.texto) return FALSE;                  // wide characters
                e.prefijo = prefijoDe(e.texto, e.largo);
                break;
            case PL_INTEGER:
                if (!PL_get_int64(cabeza, &e.numero)) return FALSE;   // a big one
                break;
            default: return FALSE;
            }
            elementos.push_back(e);
        }
        if (!PL_get_nil(resto)) return FALSE;
        std::sort(elementos.begin(), elementos.end(),
                  [](const Atomico& a, const Atomico& b) { return comparar(a, b) < 0; });
        elementos.erase(std::unique(elementos.begin(), elementos.end(),
                                    [](const Atomico& a, const Atomico& b) { return comparar(a, b) == 0; }),
                        elementos.end());
        const term_t ordenada = PL_new_term_ref();
        if (!ordenada || !PL_put_nil(ordenada)) return FALSE;
        for (auto e = elementos.rbegin(); e != elementos.rend(); ++e)
            if (!PL_cons_list(ordenada, e->termino, ordenada)) return FALSE;
        return PL_unify(salida, ordenada);
    } catch (const std::bad_alloc&) {
        return PL_resource_error("memory");
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) install_t install_orden_nativo() {
    PL_register_foreign_in_module("proyeccion", "ordenar_atomicos", 2,
                                  reinterpret_cast<pl_function_t>(ordenarAtomicos), 0);
}
