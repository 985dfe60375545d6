// The lexer's automaton, classes, kinds and display strings, and comment skipping.
#include "lexico.h"

#include <utility>

namespace {
// Frames of the comment skipper, one per comment still open.
enum Marco : unsigned char {
    bloqueDentro,   // inside /* ... */, reading tokens until */ or the end
    bloqueCerrado,  // */ (or the end) seen, reading the token after the comment
    linea,          // inside % ..., reading tokens until one follows a carriage return
};
}  // namespace

template <bool saltarComentarios>
Lexico<saltarComentarios>::Lexico() {
    iniciarTablaTransiciones();
}

template <bool saltarComentarios>
void Lexico<saltarComentarios>::iniciarTablaTransiciones() {
    // Columns: 0 end, 1 "(", 2 ")", 3 "_", 4 "-", 5 digit, 6 lower case, 7 upper case, 8 ":",
    // 9 ".", 10 ",", 11 "!", 12 blank, 13 "[", 14 "]", 15 "|", 16 "/", 17 "*", 18 "%".
    static constexpr std::int16_t tabla[numEstados][numClases] = {
        //                      0  1  2  3  4  5  6  7  8  9 10 11 12 13  14  15  16  17  18
        /*  0 start         */ {0, 1, 2, 3, 0, 5, 4, 3, 6, 8, 9, 10, 0, 11, 12, 19, 14, 16, 18},
        /*  1 "("           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /*  2 ")"           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /*  3 variable      */ {0, 0, 0, 3, 0, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /*  4 identifier    */ {0, 0, 0, 4, 0, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /*  5 number        */ {0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /*  6 ":"           */ {0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /*  7 ":-"          */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /*  8 "."           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /*  9 ","           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 10 "!"           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 11 "["           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0, 0},
        /* 12 "]"           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 13 "[]"          */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 14 "/"           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0},
        /* 15 open comment  */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 16 "*"           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17, 0, 0},
        /* 17 close comment */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 18 "%"           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 19 "|"           */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int e = 0; e < numEstados; ++e)
        for (int c = 0; c < numClases; ++c) tablaTransiciones[e][c] = tabla[e][c];
}

namespace {
// Class of each ASCII character; -1 for none.
constexpr std::array<std::int8_t, 128> clasesAscii = [] {
    std::array<std::int8_t, 128> t{};
    t.fill(-1);
    for (char c = '0'; c <= '9'; ++c) t[c] = 5;
    for (char c = 'a'; c <= 'z'; ++c) t[c] = 6;
    for (char c = 'A'; c <= 'Z'; ++c) t[c] = 7;
    t['('] = 1;
    t[')'] = 2;
    t['_'] = 3;
    t['-'] = 4;
    t[':'] = 8;
    t['.'] = 9;
    t[','] = 10;
    t['!'] = 11;
    t[' '] = 12;
    t['\r'] = 12;
    t['['] = 13;
    t[']'] = 14;
    t['|'] = 15;
    t['/'] = 16;
    t['*'] = 17;
    t['%'] = 18;
    return t;
}();
}  // namespace

template <bool saltarComentarios>
int Lexico<saltarComentarios>::claseDe(char32_t c) {
    if (c < 128) return clasesAscii[c];
    if (c == U'ñ') return 6;
    if (c == U'Ñ') return 7;
    return sinClase;
}

template <bool saltarComentarios>
int Lexico<saltarComentarios>::claseCaracter(std::size_t p) {
    if (finTexto(p)) return 0;
    const int clase = claseDe(caracter(p));
    if (clase == sinClase) {
        --posicion;
        simboloIncorrecto();
    }
    return clase;
}

template <bool saltarComentarios>
bool Lexico<saltarComentarios>::esEstadoFinal(int estado) {
    return estado != 0 && estado != 6 && estado != 14 && estado != 16 && estado >= 0 &&
           estado < numEstados;
}

namespace {
// The kind named by each state; "error" for the states that accept nothing.
constexpr std::array<TipoToken, 20> tokenDeEstado = {
    tipoToken::error,           tipoToken::parentesisAbrir, tipoToken::parentesisCerrar,
    tipoToken::variable,        tipoToken::funcion,         tipoToken::funcion,
    tipoToken::error,           tipoToken::implicacion,     tipoToken::punto,
    tipoToken::coma,            tipoToken::negacion,        tipoToken::corcheteAbrir,
    tipoToken::corcheteCerrar,  tipoToken::listaVacia,      tipoToken::error,
    tipoToken::abrirComentario, tipoToken::error,           tipoToken::cerrarComentario,
    tipoToken::comentarioLinea, tipoToken::barraLista,
};
}  // namespace

template <bool saltarComentarios>
TipoToken Lexico<saltarComentarios>::nombreToken(int estado) {
    if (estado == 4) funcionNoNumero = true;
    if (estado == 5) funcionNoNumero = false;
    return estado >= 0 && estado < numEstados ? tokenDeEstado[estado] : tipoToken::error;
}

template <bool saltarComentarios>
void Lexico<saltarComentarios>::saltarBlancos() {
    if constexpr (saltarComentarios) this->saltoLinea = false;
    while (!finTexto(posicion)) {
        const char32_t c = caracter(posicion);
        if (c != U' ' && c != U'\r' && c != U'\n' && c != U'\t') break;
        if constexpr (saltarComentarios) {
            if (c == U'\r') this->saltoLinea = true;
        }
        ++posicion;
    }
}

template <bool saltarComentarios>
void Lexico<saltarComentarios>::leerToken() {
    if (posicion == 0) posicion = 1;  // stepped back before the text by an invalid first symbol
    saltarBlancos();
    inicioToken = posicion;
    const std::size_t inicio = posicion;
    int estado = 0;
    int clase = claseCaracter(posicion);
    while (tablaTransiciones[estado][clase] != 0 && !finTexto(posicion)) {
        estado = tablaTransiciones[estado][clase];
        ++posicion;
        clase = claseCaracter(posicion);
    }
    if (esEstadoFinal(estado))
        token = nombreToken(estado);
    else if (estado == 0 && finTexto(posicion))
        token = tipoToken::finProgpreg;
    else
        token = tipoToken::error;
    if (token == tipoToken::funcion)
        textoFuncion.assign(fuente, inicio - 1, posicion - inicio);
    else if (token == tipoToken::variable)
        textoVariable.assign(fuente, inicio - 1, posicion - inicio);
}

template <bool saltarComentarios>
void Lexico<saltarComentarios>::siguienteToken() {
    leerToken();
    if constexpr (saltarComentarios) {
        if (token == tipoToken::abrirComentario || token == tipoToken::comentarioLinea)
            saltarComentario();
    }
}

// Comment skipping reads the comment's tokens with the same automaton, so comments nest: a "/*"
// needs its own "*/", and a "%" inside a block comment discards the rest of its line. The frames
// of the nested comments sit on an explicit stack, so deep nesting cannot exhaust the call stack.
// A hyphen inside a comment yields "error" without moving on; it is stepped over.
template <bool saltarComentarios>
void Lexico<saltarComentarios>::saltarComentario() {
    if constexpr (saltarComentarios) {
        using namespace tipoToken;
        comentariosAbiertos.clear();
        auto leerDentro = [&] {
            if (token == error && posicion == inicioToken) ++posicion;  // a lone "-"
            leerToken();
        };
        for (;;) {
            // A token that opens a comment pushes its frame and reads the comment's first token.
            if (token == abrirComentario) {
                comentariosAbiertos.push_back(bloqueDentro);
                leerToken();
                continue;
            }
            if (token == comentarioLinea) {
                this->saltoLinea = false;
                comentariosAbiertos.push_back(linea);
                leerToken();
                continue;
            }
            // Any other token is handed to the innermost open comment, which may close.
            bool entregar = true;
            while (entregar) {
                if (comentariosAbiertos.empty()) return;
                switch (comentariosAbiertos.back()) {
                case bloqueDentro:
                    if (token == cerrarComentario || token == finProgpreg) {
                        comentariosAbiertos.back() = bloqueCerrado;
                        leerToken();
                    } else {
                        leerDentro();
                    }
                    entregar = false;
                    break;
                case bloqueCerrado:
                    comentariosAbiertos.pop_back();
                    break;
                case linea:
                    if (token != finProgpreg && !this->saltoLinea) {
                        leerDentro();
                        entregar = false;
                    } else {
                        comentariosAbiertos.pop_back();
                    }
                    break;
                }
            }
        }
    }
}

template <bool saltarComentarios>
std::u32string_view Lexico<saltarComentarios>::mostrarToken() const {
    using namespace tipoToken;
    if (token == parentesisAbrir) return U"'('";
    if (token == parentesisCerrar) return U"')'";
    if (token == variable) return U"'variable'";
    if (token == funcion)
        return funcionNoNumero ? U"'function (not number)'" : U"'function (number)'";
    if (token == implicacion) return U"':-'";
    if (token == punto) return U"'.'";
    if (token == coma) return U"','";
    if (token == negacion) return U"'!'";
    if (token == corcheteAbrir) return U"'['";
    if (token == corcheteCerrar) return U"']'";
    if (token == listaVacia) return U"'[]'";
    if (token == abrirComentario) return U"'/*'";
    if (token == cerrarComentario) return U"'*/'";
    if (token == comentarioLinea) return U"'%'";
    if (token == barraLista) return U"'|'";
    if (token == finProgpreg) return U"'end'";
    return U"'Error'";
}

template <bool saltarComentarios>
void Lexico<saltarComentarios>::iniciarFuente(Texto texto) {
    fuente = std::move(texto);
    posicion = 1;
    inicioToken = 1;
}

template class Lexico<true>;
template class Lexico<false>;
