// The texts of the answers a goal has given, each with the pass of the deepening that first
// gave it: pregunta.pl's store of them, with the same predicates as its store in Prolog.
//   dadas_nuevas(-Dadas), dadas_vaciar(+Dadas);
//   dada_nueva(+Dadas, +Texto, +Pasada), semidet: in pass 1 every text is given (and kept); in
//   a later one a text is given when it is new, or when this pass gave it first;
//   dadas_bytes(+Dadas, -Bytes): the memory the store holds.
// The texts are kept only so that a later pass does not give one of them again, and until pass
// 1 is over no one can say whether a later pass will come. So pass 1, which asks nothing, only
// appends each text's UTF-8 bytes to a few blocks (its bytes and four more; no atom is held),
// and the index of the texts is built the first time a later pass asks. A goal whose endless
// pass 1 streams answers keeps four bytes more than each answer's text.
// The stores together hold at most the goal's memory, the flag motor_limite_memoria of bytes
// (read when a store is made): past that, a text ends in
// error(resource_error(memoria), context(dada_nueva/3, Bytes)).
// Part of motor_nativo.so, which pregunta.pl loads.
#include "objetos_nativos.h"

#include <SWI-Prolog.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

std::atomic<std::size_t> bytesEnUso = 0;   // of every store of texts

struct HashTexto {
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The texts one after another, each after its length (four bytes), in blocks that each grow
// twice the one before up to a largest size; a text never spans two blocks, and blocks never
// move, so a view of a text kept stays good until the store is emptied.
class Bloques {
public:
    // The text's copy; nuevos, the bytes of a new block it took.
    std::string_view guardar(std::string_view texto, std::size_t& nuevos) {
        const std::uint32_t largo = static_cast<std::uint32_t>(texto.size());
        const std::size_t ocupa = sizeof largo + texto.size();
        nuevos = 0;
        if (bloques.empty() || bloques.back().libre() < ocupa) {
            siguiente = std::min(bloqueMayor, siguiente * 2);
            const std::size_t tamano = std::max(ocupa, siguiente);
            bloques.push_back(Bloque{std::make_unique<char[]>(tamano), tamano, 0});
            nuevos = tamano;
        }
        Bloque& b = bloques.back();
        char* donde = b.datos.get() + b.usados;
        std::memcpy(donde, &largo, sizeof largo);
        std::memcpy(donde + sizeof largo, texto.data(), texto.size());
        b.usados += ocupa;
        return {donde + sizeof largo, texto.size()};
    }
    // Calls f with each text kept, in order.
    template <class F> void recorrer(F f) const {
        for (const Bloque& b : bloques) {
            for (std::size_t i = 0; i < b.usados;) {
                std::uint32_t largo;
                std::memcpy(&largo, b.datos.get() + i, sizeof largo);
                f(std::string_view(b.datos.get() + i + sizeof largo, largo));
                i += sizeof largo + largo;
            }
        }
    }
    void vaciar() {
        bloques.clear();
        siguiente = bloqueMenor / 2;
    }

private:
    struct Bloque {
        std::unique_ptr<char[]> datos;
        std::size_t tamano;
        std::size_t usados;
        std::size_t libre() const { return tamano - usados; }
    };
    static constexpr std::size_t bloqueMenor = 256, bloqueMayor = 1 << 20;
    std::size_t siguiente = bloqueMenor / 2;
    std::vector<Bloque> bloques;
};

struct Dadas {
    static constexpr const char* nombreBlob = "respuestas_dadas";
    // What a text in the index takes beyond its bytes: the node and its share of the buckets.
    static constexpr std::size_t porEntrada = 64;

    Bloques textos;
    // Each text (a view into textos) to the pass that first gave it; only once indexadas.
    std::unordered_map<std::string_view, std::int64_t, HashTexto> pasadas;
    bool indexadas = false;    // pasadas holds every text of textos
    std::size_t bytes = sizeof(Dadas);

    Dadas() { bytesEnUso += bytes; }
    ~Dadas() {
        vaciar();
        bytesEnUso -= bytes;
    }
    void vaciar() {
        pasadas = {};
        textos.vaciar();
        indexadas = false;
        bytesEnUso -= bytes - sizeof(Dadas);
        bytes = sizeof(Dadas);
    }
    bool cabe(std::size_t mas) const { return bytesEnUso + mas <= motor_nativo::limiteMemoria; }
    void sumar(std::size_t mas) {
        bytes += mas;
        bytesEnUso += mas;
    }
    // The index of the texts of pass 1, the first time a later pass asks; false when it would
    // not fit. A text given twice in pass 1 is kept twice, and indexed once.
    bool indexar() {
        if (indexadas) return true;
        std::size_t cuantas = 0;
        textos.recorrer([&](std::string_view) { ++cuantas; });
        if (!cabe(cuantas * porEntrada)) return false;
        pasadas.reserve(cuantas);
        std::size_t distintas = 0;
        textos.recorrer([&](std::string_view t) { distintas += pasadas.try_emplace(t, 1).second; });
        sumar(distintas * porEntrada);
        indexadas = true;
        return true;
    }
};

using Conjuntos = motor_nativo::Blobs<Dadas>;

// dadas_nuevas(-Dadas)
foreign_t dadasNuevas(term_t salida) {
    try {
        Conjuntos::borrarSueltos();
        motor_nativo::leerLimiteMemoria();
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
    char* s = nullptr;
    size_t n = 0;
    std::int64_t p;
    if (!d || !PL_get_int64_ex(pasada, &p) ||
        !PL_get_nchars(texto, &n, &s, CVT_ATOM | CVT_EXCEPTION | REP_UTF8 | BUF_STACK))
        return FALSE;
    const std::string_view visto(s, n);
    try {
        if (p == 1 && !d->indexadas) {   // pass 1 gives every text: nothing to look up yet
            if (!d->cabe(n + 4)) return motor_nativo::errorDeMemoria("dada_nueva", 3);
            std::size_t bloque = 0;
            d->textos.guardar(visto, bloque);
            d->sumar(bloque);
            return TRUE;
        }
        if (!d->indexar()) return motor_nativo::errorDeMemoria("dada_nueva", 3);
        if (const auto dada = d->pasadas.find(visto); dada != d->pasadas.end())
            return p == 1 || dada->second == p;
        if (!d->cabe(n + 4 + Dadas::porEntrada)) return motor_nativo::errorDeMemoria("dada_nueva", 3);
        std::size_t bloque = 0;
        d->pasadas.emplace(d->textos.guardar(visto, bloque), p);
        d->sumar(bloque + Dadas::porEntrada);
        return TRUE;
    } catch (const std::bad_alloc&) {
        return PL_resource_error("memory");
    }
}

// dadas_bytes(+Dadas, -Bytes)
foreign_t dadasBytes(term_t t, term_t bytes) {
    Dadas* d = Conjuntos::de(t);
    return d && PL_unify_int64(bytes, static_cast<std::int64_t>(d->bytes));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) install_t install_dadas_nativas() {
    PL_register_foreign_in_module("pregunta", "dadas_nuevas", 1, reinterpret_cast<pl_function_t>(dadasNuevas), 0);
    PL_register_foreign_in_module("pregunta", "dadas_vaciar", 1, reinterpret_cast<pl_function_t>(dadasVaciar), 0);
    PL_register_foreign_in_module("pregunta", "dada_nueva", 3, reinterpret_cast<pl_function_t>(dadaNueva), 0);
    PL_register_foreign_in_module("pregunta", "dadas_bytes", 2, reinterpret_cast<pl_function_t>(dadasBytes), 0);
}
