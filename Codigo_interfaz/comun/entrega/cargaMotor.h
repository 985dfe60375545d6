// How a load of the engine and of the handed-over program ended, and the words for one that
// failed, which the executor and vornrun both say.
#pragma once

#include <string>

// How a load ended.
struct CargaMotor {
    enum Paso {
        hecha,        // everything loaded
        arranque,     // PrologInit failed
        modulo,       // an engine module did not load
        programa,     // vorn.pl did not load
        borrado,      // borrar_programa failed
        cargado,      // cargar_programa failed
    };
    Paso paso = hecha;
    std::string archivo;     // the module, or vorn.pl, that did not load
    std::string excepcion;   // the engine's text of what went wrong; may be empty

    bool bien() const { return paso == hecha; }
};

// Where a load's message gives the engine's text.
enum class CausaCarga {
    delPrograma,   // only where the program is read or taken in: the executor's window
    siempre,       // at every step: vornrun
};

// The message of a load that failed, empty for one that did not: what did not load, followed by
// ": " and the engine's text where causa wants it and there is one. "Error deleting the program: "
// and "Error loading the program: " are always followed by the engine's text, even an empty one.
std::string mensajeCarga(const CargaMotor& carga, CausaCarga causa);
