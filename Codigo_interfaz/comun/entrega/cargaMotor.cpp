// The words for a load of the engine that failed.
#include "cargaMotor.h"

// Turns the step where a load stopped into one message, adding the engine's text as the step and
// causa require; a finished load leaves the switch and gives an empty text.
std::string mensajeCarga(const CargaMotor& carga, CausaCarga causa) {
    auto conCausa = [&](std::string texto, bool dada) {
        if (dada && !carga.excepcion.empty())
            texto += ": " + carga.excepcion;
        return texto;
    };
    const bool siempre = causa == CausaCarga::siempre;
    switch (carga.paso) {
    case CargaMotor::hecha:
        break;
    case CargaMotor::arranque:
        return conCausa("Prolog can't be loaded", siempre);
    case CargaMotor::modulo:
        return conCausa("'" + carga.archivo + "' can't be loaded", siempre);
    case CargaMotor::programa:
        // Passes true whatever causa is, so delPrograma also gets the engine's text here, unlike
        // the two steps above.
        return conCausa("'" + carga.archivo + "' can't be loaded", true);
    case CargaMotor::borrado:
        return "Error deleting the program: " + carga.excepcion;
    case CargaMotor::cargado:
        return "Error loading the program: " + carga.excepcion;
    }
    return {};
}
