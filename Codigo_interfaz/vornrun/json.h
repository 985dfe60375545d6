// A small JSON reader and writer for vornrun, which has no Qt: enough for the engine's
// explanations of answers. Texts are UTF-8; members keep their order.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ValorJson {
    enum Tipo { nulo, booleano, numero, texto, lista, objeto };
    Tipo tipo = nulo;
    bool verdad = false;
    std::string cadena;   // a texto's UTF-8, or a numero as it was written
    std::vector<ValorJson> elementos;
    std::vector<std::pair<std::string, ValorJson>> miembros;

    // The member of an objeto with the name, or nullptr.
    const ValorJson* miembro(std::string_view nombre) const;
    ValorJson* miembro(std::string_view nombre);
    // A numero's whole value; 0 when it is none.
    long entero() const;
};

// Thrown by leerJson with the place and the reason.
struct ErrorJson : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one JSON value that fills the whole text but for blanks. Nesting deeper than
// profundidadJson is refused rather than read.
inline constexpr int profundidadJson = 5000;
ValorJson leerJson(std::string_view texto);
// The value on one line, without blanks between its pieces.
std::string escribirJson(const ValorJson& valor);
