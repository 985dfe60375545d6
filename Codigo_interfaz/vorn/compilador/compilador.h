// The translator: programs and goals into the engine's normal form, with echo listings, error
// reports and singleton warnings. Standard C++ only; all state lives in one Compilador.
#pragma once

#include <cstddef>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "terminos.h"
#include "texto.h"

// Abandons the clause or goal being read. Only traducirClausula and the goal driver catch it.
struct ErrorSintaxis : std::exception {
    int codigo;          // 513 and up
    Texto descripcion;   // built where the error is found
    ErrorSintaxis(int c, Texto d) : codigo(c), descripcion(std::move(d)) {}
    const char* what() const noexcept override { return "syntax error"; }
};

// Codes of the syntax errors.
namespace codigoError {
inline constexpr int simbolo = 513;          // "The symbol is not correct"
inline constexpr int parentesis = 515;       // "')' expected. "
inline constexpr int funcion = 516;          // "'function (not number)' expected. "
inline constexpr int finLista = 517;         // "'end of list' expected. "
inline constexpr int termino = 518;          // "'term' expected. "
inline constexpr int punto = 519;            // "'.' expected. "
inline constexpr int noEnPrograma = 520;     // "The function doesn't exist in the program"
inline constexpr int fin = 521;              // "'end' expected. "
}  // namespace codigoError

struct Funcion {
    Texto nombre;
    int aridad;
    bool operator==(const Funcion&) const = default;
};

// An ordered list of (name, arity) pairs without duplicates, in order of insertion, with a hash
// index beside it so that membership does not scan.
class TablaFunciones {
public:
    bool contiene(std::u32string_view nombre, int aridad) const;
    void anotar(std::u32string_view nombre, int aridad);  // appends unless present
    void vaciar();
    const std::vector<Funcion>& entradas() const { return lista; }
    std::size_t cuenta() const { return lista.size(); }

private:
    struct Clave {
        std::u32string_view nombre;
        int aridad;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const Clave& c) const;
        std::size_t operator()(const Funcion& f) const { return (*this)(Clave{f.nombre, f.aridad}); }
    };
    struct Igual {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return a.aridad == b.aridad && std::u32string_view(a.nombre) == std::u32string_view(b.nombre);
        }
    };
    std::vector<Funcion> lista;
    std::unordered_set<Funcion, Hash, Igual> indice;
};

struct Variable {
    Texto nombre;        // as written in the source
    Texto nombreNuevo;   // the fresh name
    int apariciones;
};

struct Igualdad {
    Texto variable;      // fresh variable
    Texto argumento;     // translation of the argument it stands for
};

struct IgualdadClausula {
    Texto variable;
    Texto argumento;
    bool usada;          // taken by an argument of the literal being read
};

class Compilador : public LectorTerminos<true, ErrorSintaxis> {
public:
    Compilador();  // transition table, empty results, sangria, empty funcionesPrograma

    // Texts handed in have CR LF line breaks. The flag is always assigned.
    void compilarPrograma(const Texto& programa, bool& compilado);
    void compilarPregunta(const Texto& pregunta, bool& ok);

    // Results kept from one compilation to the next.
    Texto mensaje;               // message text of the last compilation (CR LF line ends)
    Texto programaCompilado;     // last program that compiled without errors (CR line ends)
    Texto programaEco;
    // For each clause of programaCompilado, in order, the line where it begins in the program's
    // text: the line of its first token, from 1, counting carriage returns.
    std::vector<int> lineasClausulas;
    // And its text as written there, without comments, each run of blanks one space.
    std::vector<Texto> textosClausulas;
    Texto preguntaCompilada;     // last goal that compiled without errors (one line)
    Texto preguntaEco;
    TablaFunciones funcionesPrograma;

    // The compilation under way.
    int numErrores = 0;
    Texto salidaPrograma, ecoPrograma;
    std::vector<int> lineasSalida;   // lineasClausulas of salidaPrograma
    std::vector<Texto> textosSalida;  // and its textosClausulas
    Texto salidaPregunta, ecoPregunta;
    TablaFunciones funcionesDefinidas;
    TablaFunciones funcionesLlamadas;

    // The clause or goal under way. Change them only through the operations below.
    std::size_t contadorVariables = 65;
    std::vector<Variable> variables;
    std::vector<Igualdad> igualdades;
    std::vector<IgualdadClausula> igualdadesClausula;
    bool terminoAnonimo = false; // the term read last holds "_"

    Texto sangria;               // nine spaces before each body line

    // Function tables.
    void iniciarFuncionesPrograma();
    void iniciarFuncionesDefinidas();
    void iniciarFuncionesLlamadas();
    void anotarDefinida(std::u32string_view nombre, int aridad);
    void anotarLlamada(std::u32string_view nombre, int aridad);
    bool estaDefinida(std::u32string_view nombre, int aridad) const;
    bool estaEnPrograma(std::u32string_view nombre, int aridad) const;
    void guardarFuncionesPrograma();
    void iniciarVariables();
    void iniciarIgualdades();
    void iniciarIgualdadesClausula();
    void iniciarContador();

    // Term reader.
    void leerLiteral(Texto& traduccion, Texto& eco, Texto& nombre, int& aridad);
    void leerTermino(Texto& traduccion, Texto& eco);
    Texto renombrarVariable(const Texto& nombre);
    // An argument that holds "_" stands for variables of its own, so it never takes another
    // literal's equation (two "_" are never one variable).
    Texto normalizarArgumento(const Texto& argumento, bool anonimo);
    Texto nombreNuevo() const;
    void avanzarContador();

    // Clause translation.
    void traducirClausula(Texto& traduccion, Texto& eco);
    Texto textoIgualdades() const;
    void acumularIgualdades();
    void desmarcarIgualdadesClausula();
    void avisarSingulares(const Texto& nombre, int aridad);

    // Error report and recovery.
    void saltarHastaPunto();
    static Texto limpiarFragmento(std::u32string_view fragmento);
    void informarError(int codigo, std::u32string_view descripcion, std::u32string_view antes,
                       std::u32string_view despues);

protected:
    [[noreturn]] void simboloIncorrecto() override;

private:
    struct EscritorTermino;
    void anadirIgualdades(Texto& destino) const;         // textoIgualdades appended to destino
    std::size_t buscarVariable(const Texto& nombre) const;
    std::size_t buscarIgualdadClausula(const Texto& argumento) const;
    void recuperarClausula(const ErrorSintaxis& e, std::size_t inicioClausula);
    void leerTokenFueraDeClausula();
    Texto fragmento(std::size_t desde, std::size_t hasta) const;  // [desde, hasta), clipped
    int lineaDe(std::size_t p);   // the line of position p, counted on from the last one asked

    std::size_t posicionContada = 1;   // lineaDe's last position and its line
    int lineaContada = 1;

    std::unordered_map<Texto, std::size_t> indiceVariables;           // source name -> entry
    std::unordered_map<Texto, std::size_t> primeraIgualdadClausula;   // argument -> first entry
    // Buffers kept from one clause to the next, so that their storage is reused.
    Texto literal, ecoLiteral, nombreLiteral, argumento, ecoArgumento, ecuaciones;
    std::vector<std::size_t> igualdadesUsadas;                        // entries flagged used
    std::size_t simboloErroneo = 0;   // position of the character of the last error 513
};
