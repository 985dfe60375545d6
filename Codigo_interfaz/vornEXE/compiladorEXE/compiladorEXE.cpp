// The answer reader: grammar of resp/3 and ec_inec/3, display names and the display text.
#include "compiladorEXE.h"

#include <algorithm>

namespace {
using namespace tipoToken;

// Codes of the reader's errors.
constexpr int errParentesis = 515;
constexpr int errTermino = 519;
constexpr int errVariable = 525;
constexpr int errFinRespuesta = 526;
constexpr int errCorcheteCerrar = 527;
constexpr int errComa = 528;
constexpr int errCorcheteAbrir = 529;
constexpr int errParentesisAbrir = 530;
constexpr int errResp = 531;
constexpr int errFinLista = 532;

Texto decimal(std::size_t n) {
    Texto r;
    do {
        r.insert(r.begin(), static_cast<char32_t>(U'0' + n % 10));
        n /= 10;
    } while (n != 0);
    return r;
}

}  // namespace

CompiladorEXE::CompiladorEXE() = default;

void CompiladorEXE::simboloIncorrecto() {
    throw ErrorRespuesta(513, U"The symbol is not correct");
}

void CompiladorEXE::fallar(int codigo, std::u32string_view texto) {
    Texto m(texto);
    m += mostrarToken();
    m += U" found.";
    throw ErrorRespuesta(codigo, std::move(m));
}

void CompiladorEXE::esperar(TipoToken tipo, int codigo, std::u32string_view texto) {
    if (token != tipo) fallar(codigo, texto);
    siguienteToken();
}

// The n-th fresh name: A ... Z, A1 ... Z1, A2 ...
Texto CompiladorEXE::siguienteNombre() {
    const std::size_t n = nombresUsados++;
    Texto r(1, static_cast<char32_t>(U'A' + n % 26));
    if (n / 26 != 0) r += decimal(n / 26);
    return r;
}

Texto CompiladorEXE::nombreRenombre(const Texto& variable) {
    const auto it = primerRenombre.find(variable);
    if (it != primerRenombre.end()) return renombres[it->second].second;
    Texto nombre = U"_" + siguienteNombre();
    primerRenombre.emplace(variable, renombres.size());
    renombres.emplace_back(variable, nombre);
    return nombre;
}

// respuesta -> "true" | "resp" "(" variables "," valores "," restricciones ")" fin
Texto CompiladorEXE::leerRespuesta(const Texto& respuesta) {
    renombres.clear();
    primerRenombre.clear();
    variablesRespuesta.clear();
    valoresRespuesta.clear();
    nombresUsados = 0;
    iniciarFuente(respuesta);
    if (respuesta == U"true") return U"true;";

    siguienteToken();
    if (token != funcion || textoFuncion != U"resp") fallar(errResp, U"Function resp/3 expected. ");
    siguienteToken();
    esperar(parentesisAbrir, errParentesisAbrir, U"'(' expected. ");

    // variables -> "[" variable {"," variable} "]"
    esperar(corcheteAbrir, errCorcheteAbrir, U"'[' expected. ");
    if (token != variable) fallar(errVariable, U"Variable expected. ");
    variablesRespuesta.push_back(textoVariable);
    siguienteToken();
    while (token == coma) {
        siguienteToken();
        if (token != variable) fallar(errVariable, U"Variable expected. ");
        variablesRespuesta.push_back(textoVariable);
        siguienteToken();
    }
    esperar(corcheteCerrar, errCorcheteCerrar, U"']' expected. ");
    esperar(coma, errComa, U"',' expected. ");

    // valores -> "[" termino {"," termino} "]"
    esperar(corcheteAbrir, errCorcheteAbrir, U"'[' expected. ");
    valoresRespuesta.push_back(leerTerminoRespuesta());
    while (token == coma) {
        siguienteToken();
        valoresRespuesta.push_back(leerTerminoRespuesta());
    }
    esperar(corcheteCerrar, errCorcheteCerrar, U"']' expected. ");
    esperar(coma, errComa, U"',' expected. ");

    // restricciones -> "[]" | "[" {[","] ec_inec} "]"
    Texto restricciones;
    if (token == corcheteAbrir) {
        siguienteToken();
        while (token != corcheteCerrar) {
            if (token == coma) siguienteToken();
            if (!restricciones.empty()) restricciones += U", ";
            restricciones += leerEcInec();
        }
        siguienteToken();
    } else if (token == listaVacia) {
        siguienteToken();
    } else {
        fallar(errCorcheteAbrir, U"'[' expected. ");
    }
    esperar(parentesisCerrar, errParentesis, U"')' expected. ");
    if (token != finProgpreg) fallar(errFinRespuesta, U"End of answer expected. ");

    // Values pair with variables by position; a variable without a value is left out.
    Texto salida;
    const std::size_t pares = std::min(variablesRespuesta.size(), valoresRespuesta.size());
    for (std::size_t i = 0; i < pares; ++i) {
        if (i != 0) salida += U", ";
        salida += variablesRespuesta[i];
        salida += U" = ";
        salida += valoresRespuesta[i];
    }
    if (!restricciones.empty()) {
        salida += U", ";
        salida += restricciones;
    }
    salida += U';';
    return salida;
}

Texto CompiladorEXE::leerTerminoRespuesta() {
    Texto r;
    anadirTermino(r);
    return r;
}

// termino -> atomo ["(" termino {"," termino} ")"] | numero | variable | "[]"
//          | "[" termino {"," termino} ["|" termino] "]" | "(" termino {"," termino} ")"
// Read without recursion: each open argument list or list waits on pilaTerminos, so nesting is
// limited only by the text.
void CompiladorEXE::anadirTermino(Texto& salida) {
    pilaTerminos.clear();
    for (;;) {
        // The start of a term.
        if (token == funcion) {
            salida += textoFuncion;
            const bool compuesto = funcionNoNumero;
            siguienteToken();
            if (compuesto && token == parentesisAbrir) {
                salida += U'(';
                siguienteToken();
                pilaTerminos.push_back(argumentos);
                continue;
            }
        } else if (token == variable) {
            salida += nombreRenombre(textoVariable);
            siguienteToken();
        } else if (token == listaVacia) {
            salida += U"[]";
            siguienteToken();
        } else if (token == corcheteAbrir) {
            salida += U'[';
            siguienteToken();
            pilaTerminos.push_back(lista);
            continue;
        } else if (token == parentesisAbrir) {
            salida += U'(';
            siguienteToken();
            pilaTerminos.push_back(argumentos);
            continue;
        } else {
            fallar(errTermino, U"Term expected. ");
        }
        // A term is complete: the innermost open list or argument list takes it.
        for (;;) {
            if (pilaTerminos.empty()) return;
            MarcoTermino& marco = pilaTerminos.back();
            if (marco != cola && token == coma) {
                salida += U',';
                siguienteToken();
                break;
            }
            if (marco == argumentos) {
                if (token != parentesisCerrar) fallar(errParentesis, U"')' expected. ");
                salida += U')';
            } else if (marco == lista && token == barraLista) {
                salida += U'|';
                siguienteToken();
                marco = cola;
                break;
            } else {
                if (token != corcheteCerrar) fallar(errFinLista, U"'end of list' expected. ");
                salida += U']';
            }
            siguienteToken();
            pilaTerminos.pop_back();
        }
    }
}

// ec_inec -> "ec_inec" "(" variable "," cuantificadas "," termino ")"
// cuantificadas -> "[]" | "[" {[","] variable} "]"
Texto CompiladorEXE::leerEcInec() {
    if (token != funcion || textoFuncion != U"ec_inec")
        fallar(errFinLista, U"Function ec-inec/3 expected. ");
    siguienteToken();
    esperar(parentesisAbrir, errParentesisAbrir, U"'(' expected. ");
    if (token != variable) fallar(errVariable, U"Variable expected. ");
    Texto salida = nombreRenombre(textoVariable);
    siguienteToken();
    esperar(coma, errComa, U"',' expected. ");
    if (token == corcheteAbrir) {
        siguienteToken();
        while (token != corcheteCerrar) {
            if (token == coma) siguienteToken();
            if (token != variable) fallar(errVariable, U"Variable expected. ");
            // Always a new pair: the older one, if any, still wins every lookup.
            primerRenombre.try_emplace(textoVariable, renombres.size());
            renombres.emplace_back(textoVariable, U"*" + siguienteNombre());
            siguienteToken();
        }
        siguienteToken();
    } else if (token == listaVacia) {
        siguienteToken();
    } else {
        fallar(errCorcheteAbrir, U"'[' expected. ");
    }
    esperar(coma, errComa, U"',' expected. ");
    salida += U' ';
    salida += signoDistinto;
    salida += U' ';
    anadirTermino(salida);
    esperar(parentesisCerrar, errParentesis, U"')' expected. ");
    return salida;
}
