// The term reader shared by the translator and the answer reader: the grammar of terms read on an
// explicit stack, and the words of an error where a token was expected. Each owner writes the
// pieces in its own way, and its own kind of error, built from a code and a description, is raised.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "lexico.h"
#include "texto.h"

// A list or argument list still open while a term is read.
struct MarcoTermino {
    enum Tipo : unsigned char { argumentos, lista, cola } tipo;  // cola: the tail after "|"
    std::size_t elementos;                                      // terms of the list begun so far
};

// What a term was missing, with the code and words of its owner's error.
struct Esperado {
    int codigo;
    std::u32string_view texto;  // e.g. "')'", for "')' expected. ']' found."
};

template <bool saltarComentarios, typename Error>
class LectorTerminos : public Lexico<saltarComentarios> {
protected:
    // Abandons the text with Error(codigo, "texto expected. 'x' found."), 'x' the current token.
    [[noreturn]] void esperado(int codigo, std::u32string_view texto) {
        Texto d(texto);
        d += U" expected. ";
        d += this->mostrarToken();
        d += U" found.";
        throw Error(codigo, std::move(d));
    }
    [[noreturn]] void esperado(const Esperado& e) { esperado(e.codigo, e.texto); }

    // Skips the expected token, or abandons the text.
    void esperar(TipoToken tipo, int codigo, std::u32string_view texto) {
        if (this->token != tipo) esperado(codigo, texto);
        this->siguienteToken();
    }

    // termino -> variable | numero | identificador ["(" termino {"," termino} ")"] | "[]"
    //          | "[" termino {"," termino} ["|" termino] "]" | "(" termino {"," termino} ")"
    // Read from the current token to the token after the term, without recursion: each open
    // argument list or list waits on pilaTerminos, so nesting is limited only by the text.
    // The escritor writes each piece as it is read:
    //   variable(nombre)   a variable
    //   atomo(texto)       a name or a number, and the functor of a compound term
    //   abrir(tipo)        "(" (argumentos) or "[" (lista)
    //   listaVacia()       "[]"
    //   separar(marco)     "," between two terms of the list or argument list `marco`
    //   barra()            "|" before the tail of a list
    //   cerrar(marco)      ")" or "]" that ends `marco`
    // and its static members termino, parentesis and finLista are the errors where a term, ")"
    // or the end of a list was expected.
    template <typename Escritor>
    void leerTerminoCon(Escritor& escritor) {
        using namespace tipoToken;
        pilaTerminos.clear();
        auto abrir = [&](MarcoTermino::Tipo tipo) {
            escritor.abrir(tipo);
            this->siguienteToken();
            pilaTerminos.push_back({tipo, 1});
        };
        for (;;) {
            // The start of a term.
            const TipoToken t = this->token;
            if (t == variable) {
                escritor.variable(this->textoVariable);
                this->siguienteToken();
            } else if (t == funcion) {
                escritor.atomo(this->textoFuncion);
                const bool compuesto = this->funcionNoNumero;
                this->siguienteToken();
                if (compuesto && this->token == parentesisAbrir) {
                    abrir(MarcoTermino::argumentos);
                    continue;
                }
            } else if (t == listaVacia) {
                escritor.listaVacia();
                this->siguienteToken();
            } else if (t == corcheteAbrir) {
                abrir(MarcoTermino::lista);
                continue;
            } else if (t == parentesisAbrir) {
                abrir(MarcoTermino::argumentos);
                continue;
            } else {
                esperado(Escritor::termino);
            }
            // A term is complete: the innermost open list or argument list takes it.
            for (;;) {
                if (pilaTerminos.empty()) return;
                MarcoTermino& marco = pilaTerminos.back();
                if (marco.tipo != MarcoTermino::cola && this->token == coma) {
                    ++marco.elementos;
                    escritor.separar(marco);
                    this->siguienteToken();
                    break;
                }
                if (marco.tipo == MarcoTermino::argumentos) {
                    if (this->token != parentesisCerrar) esperado(Escritor::parentesis);
                } else if (marco.tipo == MarcoTermino::lista && this->token == barraLista) {
                    escritor.barra();
                    this->siguienteToken();
                    marco.tipo = MarcoTermino::cola;
                    break;
                } else if (this->token != corcheteCerrar) {
                    esperado(Escritor::finLista);
                }
                escritor.cerrar(marco);
                this->siguienteToken();
                pilaTerminos.pop_back();
            }
        }
    }

private:
    std::vector<MarcoTermino> pilaTerminos;
};
