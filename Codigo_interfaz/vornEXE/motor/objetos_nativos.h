// What the native parts of the engine share: C++ objects that Prolog holds as blobs, and the
// error of a resource past its limit. Part of motor_nativo.so.
#pragma once

#include <SWI-Prolog.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace motor_nativo {

// A T (made with new) held by a blob of type T::nombreBlob. The host lets a blob go from its
// own thread of garbage collection: there its object is only noted, and borrarSueltos, called
// from the thread that runs the goal, deletes it. The list is never destroyed: the host may let
// a blob go after the program's own statics are gone.
template <typename T> class Blobs {
public:
    // Unifies t with a new blob for objeto, which it then owns (deleted when let go).
    static bool unificar(term_t t, T* objeto) {
        if (PL_unify_blob(t, &objeto, sizeof objeto, &tipo)) return true;
        delete objeto;
        return false;
    }
    // The object of a blob of this type, or nullptr with a type error pending.
    static T* de(term_t t) {
        void* datos = nullptr;
        PL_blob_t* visto = nullptr;
        if (!PL_get_blob(t, &datos, nullptr, &visto) || visto != &tipo) {
            PL_type_error(T::nombreBlob, t);
            return nullptr;
        }
        return *static_cast<T**>(datos);
    }
    static void borrarSueltos() {
        std::vector<T*> borrar;
        {
            const std::lock_guard<std::mutex> cierre(cerrojo);
            borrar.swap(sueltos());
        }
        for (T* objeto : borrar) delete objeto;
    }

private:
    static inline std::mutex cerrojo;
    static std::vector<T*>& sueltos() {
        static auto* todos = new std::vector<T*>;
        return *todos;
    }
    static int liberar(atom_t a) {
        std::size_t largo = 0;
        PL_blob_t* visto = nullptr;
        if (auto* p = static_cast<T**>(PL_blob_data(a, &largo, &visto))) {
            const std::lock_guard<std::mutex> cierre(cerrojo);
            sueltos().push_back(*p);
        }
        return TRUE;
    }
    static inline PL_blob_t tipo = {
        PL_BLOB_MAGIC, 0, T::nombreBlob, liberar, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
        {}, 0, 0, nullptr, 0,
    };
};

// Raises error(resource_error(Recurso), context(Nombre/Aridad, Limite)); false, for the
// foreign predicate to return.
inline bool errorDeRecurso(const char* recurso, const char* nombre, int aridad, std::int64_t limite) {
    const term_t e = PL_new_term_ref();
    (void)(e && PL_unify_term(e, PL_FUNCTOR_CHARS, "error", 2,
                              PL_FUNCTOR_CHARS, "resource_error", 1, PL_CHARS, recurso,
                              PL_FUNCTOR_CHARS, "context", 2,
                                  PL_FUNCTOR_CHARS, "/", 2, PL_CHARS, nombre, PL_INT, aridad,
                                  PL_INT64, limite) &&
           PL_raise_exception(e));
    return false;
}

// The memory a goal may take, in bytes: the flag motor_limite_memoria, read when a goal's
// first store is made. The stores of a goal together keep within it, and so does any key or
// copy they make.
inline std::atomic<std::size_t> limiteMemoria{std::size_t{1} << 30};

inline void leerLimiteMemoria() {
    static const atom_t flag = PL_new_atom("motor_limite_memoria");
    std::int64_t limite = 0;
    if (PL_current_prolog_flag(flag, PL_INTEGER, &limite) && limite > 0)
        limiteMemoria = static_cast<std::size_t>(limite);
}

// Raises error(resource_error(memoria), context(Nombre/Aridad, Bytes)), Bytes the limit.
inline bool errorDeMemoria(const char* nombre, int aridad) {
    return errorDeRecurso("memoria", nombre, aridad, static_cast<std::int64_t>(limiteMemoria.load()));
}

// A long loop calls this every so many steps: true when a signal that came meanwhile (the
// clock, the watch on memory) has raised an exception, which the loop then returns with.
inline bool interrumpida() { return PL_handle_signals() < 0; }
inline constexpr std::size_t pasosEntreSenales = 1 << 16;

}  // namespace motor_nativo
