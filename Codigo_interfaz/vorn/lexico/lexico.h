// The table-driven lexer of program, goal and answer texts: Lexico<true> skips comments, for the
// translator; Lexico<false> returns their marks as tokens, for the answer reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "texto.h"

// The seventeen token kinds. A kind is its Spanish name, as every message and caller sees it,
// with a number beside it so that the parsers compare kinds cheaply.
enum class Tipo : unsigned char {
    parentesisAbrir,
    parentesisCerrar,
    variable,
    funcion,
    implicacion,
    punto,
    coma,
    negacion,
    corcheteAbrir,
    corcheteCerrar,
    listaVacia,
    abrirComentario,
    cerrarComentario,
    comentarioLinea,
    barraLista,
    finProgpreg,
    error,
};

class TipoToken {
public:
    constexpr TipoToken(Tipo t, std::u32string_view n) : valor(t), nombre(n) {}
    constexpr bool operator==(const TipoToken& otro) const { return valor == otro.valor; }
    constexpr bool operator==(std::u32string_view texto) const { return nombre == texto; }
    constexpr operator std::u32string_view() const { return nombre; }
    Tipo valor;
    std::u32string_view nombre;
};

// `token` always holds one of these.
namespace tipoToken {
inline constexpr TipoToken parentesisAbrir{Tipo::parentesisAbrir, U"paréntesis de abrir"};
inline constexpr TipoToken parentesisCerrar{Tipo::parentesisCerrar, U"paréntesis de cerrar"};
inline constexpr TipoToken variable{Tipo::variable, U"variable"};
inline constexpr TipoToken funcion{Tipo::funcion, U"función"};
inline constexpr TipoToken implicacion{Tipo::implicacion, U"implicación"};
inline constexpr TipoToken punto{Tipo::punto, U"punto"};
inline constexpr TipoToken coma{Tipo::coma, U"coma"};
inline constexpr TipoToken negacion{Tipo::negacion, U"negación"};
inline constexpr TipoToken corcheteAbrir{Tipo::corcheteAbrir, U"corchete de abrir"};
inline constexpr TipoToken corcheteCerrar{Tipo::corcheteCerrar, U"corchete de cerrar"};
inline constexpr TipoToken listaVacia{Tipo::listaVacia, U"lista vacía"};
inline constexpr TipoToken abrirComentario{Tipo::abrirComentario, U"abrir comentario"};
inline constexpr TipoToken cerrarComentario{Tipo::cerrarComentario, U"cerrar comentario"};
inline constexpr TipoToken comentarioLinea{Tipo::comentarioLinea, U"comentario de línea"};
inline constexpr TipoToken barraLista{Tipo::barraLista, U"barra de lista"};
inline constexpr TipoToken finProgpreg{Tipo::finProgpreg, U"fin de progpreg"};
inline constexpr TipoToken error{Tipo::error, U"error"};
}  // namespace tipoToken

// Only the comment-skipping build keeps the line-break flag.
struct ConSaltoLinea {
    bool saltoLinea = false;  // the blanks before the current token held a carriage return
};
struct SinSaltoLinea {};

template <bool saltarComentarios>
class Lexico : public std::conditional_t<saltarComentarios, ConSaltoLinea, SinSaltoLinea> {
public:
    static constexpr int numEstados = 20;
    static constexpr int numClases = 19;
    static constexpr int sinClase = -1;  // a character outside every class: an invalid symbol

    Texto fuente;                  // the text being scanned
    std::size_t posicion = 1;      // 1-based index of the next character to examine
    std::size_t inicioToken = 1;   // 1-based index where the current token begins
    TipoToken token = tipoToken::finProgpreg;  // kind of the current token
    Texto textoFuncion;            // text of the last "función" token
    Texto textoVariable;           // text of the last "variable" token
    bool funcionNoNumero = false;  // the last "función" token is an identifier, not a number
    std::array<std::array<std::int16_t, numClases>, numEstados> tablaTransiciones{};

    Lexico();
    virtual ~Lexico() = default;

    void iniciarTablaTransiciones();
    // Class 0 to 18 of a character; sinClase when it belongs to none. No side effects.
    static int claseDe(char32_t c);
    // The class of the character at position p (class 0 past the end). For a character outside
    // every class it moves `posicion` back by one and signals error 513 through simboloIncorrecto.
    int claseCaracter(std::size_t p);
    static bool esEstadoFinal(int estado);
    TipoToken nombreToken(int estado);
    void saltarBlancos();
    void siguienteToken();
    std::u32string_view mostrarToken() const;

    // Prepares a scan of texto: `fuente` set, `posicion` and `inicioToken` at 1.
    void iniciarFuente(Texto texto);
    // The character at 1-based position p; only valid for 1 <= p <= fuente.size().
    char32_t caracter(std::size_t p) const { return fuente[p - 1]; }
    bool finTexto(std::size_t p) const { return p > fuente.size(); }

protected:
    // Raises the owner's error 513 ("The symbol is not correct"); must not return.
    [[noreturn]] virtual void simboloIncorrecto() = 0;

private:
    void leerToken();  // one token of the automaton, comments not skipped
    void saltarComentario();
    std::vector<unsigned char> comentariosAbiertos;  // pending comment frames while skipping
};

extern template class Lexico<true>;
extern template class Lexico<false>;
