// The texts of the answers a goal has given, each with the pass of the deepening that first
// gave it: pregunta.pl's store of them, with the same predicates as its store in Prolog.
//   dadas_nuevas(-Dadas), dadas_vaciar(+Dadas);
//   dada_nueva(+Dadas, +Texto, +Pasada), semidet: in pass 1 every text is given (and kept); in
//   a later one a text is given when it is new, or when this pass gave it first.
// A text kept is an atom the store holds, so its handle stays its own until the store is
// emptied. Part of motor_nativo.so, which pregunta.pl loads.
#include "objetos_nativos.h"

#include <SWI-Prolog.h>

#include <cstdint>
#include <new>
#include <unordered_map>

namespace {

struct Dadas {
    static constexpr const char* nombreBlob = "respuestas_dadas";
    std::unordered_map<atom_t, std::int64_t> pasadas;  // text to the pass that first gave it

    ~Dadas() { vaciar(); }
    void vaciar() {
        for (const auto& [texto, pasada] : pasadas) PL_unregister_atom(texto);
        pasadas.clear();
    }
};

using Conjuntos = motor_nativo::Blobs<Dadas>;

// dadas_nuevas(-Dadas)
foreign_t dadasNuevas(term_t salida) {
    try {
        Conjuntos::borrarSueltos();
        return Conjuntos::unificar(salida, new Dadas);
    } catch (const std::bad_alloc&) {
        return PL_resource_error("memory");
    }
}

// dadas_vaciar(+Dadas)
foreign_t dadasVaciar(term_t t) {
    Dadas* d = Conjuntos::de(t);
    if (!d) return FALSE;
    d->vaciar();
    return TRUE;
}

// dada_nueva(+Dadas, +Texto, +Pasada)
foreign_t dadaNueva(term_t t, term_t texto, term_t pasada) {
    Dadas* d = Conjuntos::de(t);
    atom_t a;
    std::int64_t p;
    if (!d || !PL_get_atom_ex(texto, &a) || !PL_get_int64_ex(pasada, &p)) return FALSE;
    try {
        const auto [dada, nueva] = d->pasadas.try_emplace(a, p);
        if (nueva) {
            PL_register_atom(a);
            return TRUE;
        }
        return p == 1 || dada->second == p;
    } catch (const std::bad_alloc&) {
        return PL_resource_error("memory");
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) install_t install_dadas_nativas() {
    PL_register_foreign_in_module("pregunta", "dadas_nuevas", 1, reinterpret_cast<pl_function_t>(dadasNuevas), 0);
    PL_register_foreign_in_module("pregunta", "dadas_vaciar", 1, reinterpret_cast<pl_function_t>(dadasVaciar), 0);
    PL_register_foreign_in_module("pregunta", "dada_nueva", 3, reinterpret_cast<pl_function_t>(dadaNueva), 0);
}
