// The answer reader of vornEXE: parses the engine's answer terms (resp/3 with ec_inec/3
// constraints, or "true"; resp/4 ending in "undefined", or "undefined", for an undefined
// answer) and renders them for display. Standard C++ only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

#include "terminos.h"
#include "texto.h"

// The not-equal sign of a displayed constraint.
inline constexpr char32_t signoDistinto = U'\u2260';

inline constexpr std::uint32_t baseErrorRespuesta = 0x80040000u;

// An answer text that does not follow the grammar. Nothing inside the reader catches it.
struct ErrorRespuesta : std::exception {
    std::uint32_t numero;   // baseErrorRespuesta + code
    Texto mensaje;          // e.g. "Function resp/3 expected. 'variable' found."
    ErrorRespuesta(int codigo, Texto m)
        : numero(baseErrorRespuesta + static_cast<std::uint32_t>(codigo)), mensaje(std::move(m)) {}
    int codigo() const { return static_cast<int>(numero - baseErrorRespuesta); }
    const char* what() const noexcept override { return "answer error"; }
};

class CompiladorEXE : public LectorTerminos<false, ErrorRespuesta> {
public:
    CompiladorEXE();

    // The display text of one answer, e.g. "X = f(_A), _A \u2260 b;" or "X = a (undefined);".
    // Raises ErrorRespuesta.
    Texto leerRespuesta(const Texto& respuesta);
    Texto leerTerminoRespuesta();
    Texto leerEcInec();

    std::vector<std::pair<Texto, Texto>> renombres;   // engine name, display name
    std::vector<Texto> variablesRespuesta;
    std::vector<Texto> valoresRespuesta;

protected:
    [[noreturn]] void simboloIncorrecto() override;

private:
    struct EscritorTermino;
    void anadirTermino(Texto& salida);   // leerTerminoRespuesta appending to salida
    Texto nombreRenombre(const Texto& variable);  // looks up, appending "_" + fresh when absent
    Texto siguienteNombre();

    std::unordered_map<Texto, std::size_t> primerRenombre;  // engine name -> first pair
    std::size_t nombresUsados = 0;
};
