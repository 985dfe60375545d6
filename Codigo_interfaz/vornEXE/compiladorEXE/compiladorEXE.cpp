// The answer reader: grammar of resp/3, resp/4 and ec_inec/3, display names and the display text.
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
constexpr int errIndefinida = 533;
}  // namespace

CompiladorEXE::CompiladorEXE() = default;

void CompiladorEXE::simboloIncorrecto() {
    throw ErrorRespuesta(513, U"The symbol is not correct");
}

// The n-th fresh name: A ... Z, A1 ... Z1, A2 ...
Texto CompiladorEXE::siguienteNombre() {
    // The counter is shared by the "_" and "*" names, so a letter is never given twice within one
    // answer. For example n = 27 gives 'A' + 1 and 27 / 26 = 1, which is B1.
    const std::size_t n = nombresUsados++;
    Texto r(1, static_cast<char32_t>(U'A' + n % 26));
    if (n / 26 != 0) r += decimal(n / 26);
    return r;
}

Texto CompiladorEXE::nombreRenombre(const Texto& variable) {
    // primerRenombre maps a variable to the index of its first pair in renombres, so every later
    // occurrence is shown by the same name.
    const auto it = primerRenombre.find(variable);
    if (it != primerRenombre.end()) return renombres[it->second].second;
    Texto nombre = U"_" + siguienteNombre();
    // The index is taken before the pair is appended, so it is the position the new pair is about
    // to get. Swapping these two lines would leave it one too high.
    primerRenombre.emplace(variable, renombres.size());
    renombres.emplace_back(variable, nombre);
    return nombre;
}

// respuesta -> "true" | "undefined"
//            | "resp" "(" variables "," valores "," restricciones ["," "undefined"] ")" fin
// An undefined answer is shown as its true form would be, marked before the final ";".
Texto CompiladorEXE::leerRespuesta(const Texto& respuesta) {
    // All naming state starts afresh for each answer, so names begin again at A and nothing
    // carries over from the previous one. This comes before the two short answers below, which
    // therefore leave both lists empty.
    renombres.clear();
    primerRenombre.clear();
    variablesRespuesta.clear();
    valoresRespuesta.clear();
    nombresUsados = 0;
    iniciarFuente(respuesta);
    if (respuesta == U"true") return U"true;";
    if (respuesta == U"undefined") return U"undefined;";

    // Loads the first token. From here on each grammar step starts with its first symbol already
    // in token and leaves token on the symbol after it.
    siguienteToken();
    if (token != funcion || textoFuncion != U"resp") esperado(errResp, U"Function resp/3");
    siguienteToken();
    esperar(parentesisAbrir, errParentesisAbrir, U"'('");

    // variables -> "[" variable {"," variable} "]"
    esperar(corcheteAbrir, errCorcheteAbrir, U"'['");
    if (token != variable) esperado(errVariable, U"Variable");
    variablesRespuesta.push_back(textoVariable);
    siguienteToken();
    while (token == coma) {
        siguienteToken();
        if (token != variable) esperado(errVariable, U"Variable");
        variablesRespuesta.push_back(textoVariable);
        siguienteToken();
    }
    esperar(corcheteCerrar, errCorcheteCerrar, U"']'");
    esperar(coma, errComa, U"','");

    // valores -> "[" termino {"," termino} "]"
    esperar(corcheteAbrir, errCorcheteAbrir, U"'['");
    // Values are read from left to right and a name is given at a variable's first occurrence, so
    // the values [f(P,Q),P] are shown as f(_A,_B) and _A.
    valoresRespuesta.push_back(leerTerminoRespuesta());
    while (token == coma) {
        siguienteToken();
        valoresRespuesta.push_back(leerTerminoRespuesta());
    }
    esperar(corcheteCerrar, errCorcheteCerrar, U"']'");
    esperar(coma, errComa, U"','");

    // restricciones -> "[]" | "[" {[","] ec_inec} "]"
    Texto restricciones;
    if (token == corcheteAbrir) {
        siguienteToken();
        // A comma is optional before each constraint, including the first. After a final comma
        // leerEcInec meets the closing bracket and reports an error.
        while (token != corcheteCerrar) {
            if (token == coma) siguienteToken();
            if (!restricciones.empty()) restricciones += U", ";
            restricciones += leerEcInec();
        }
        siguienteToken();
    } else if (token == listaVacia) {
        siguienteToken();
    } else {
        esperado(errCorcheteAbrir, U"'['");
    }
    // The fourth argument may be absent; when present it must be undefined, and it changes just
    // the marker at the end of the text.
    bool indefinida = false;
    if (token == coma) {
        siguienteToken();
        if (token != funcion || textoFuncion != U"undefined") esperado(errIndefinida, U"Atom undefined");
        siguienteToken();
        indefinida = true;
    }
    esperar(parentesisCerrar, errParentesis, U"')'");
    if (token != finProgpreg) esperado(errFinRespuesta, U"End of answer");

    // Values pair with variables by position; a variable without a value is left out.
    Texto salida;
    // The left sides keep the names as read, while variables inside values are renamed:
    // resp([X,Y],[a,P],[]) gives "X = a, Y = _A;". Both lists hold at least one element here, so
    // the separator before the restrictions always follows a pair.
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
    if (indefinida) salida += U" (undefined)";
    salida += U';';
    return salida;
}

Texto CompiladorEXE::leerTerminoRespuesta() {
    Texto r;
    anadirTermino(r);
    return r;
}

// Writes a term as it is shown: each variable by its display name.
struct CompiladorEXE::EscritorTermino {
    static constexpr Esperado termino{errTermino, U"Term"};
    static constexpr Esperado parentesis{errParentesis, U"')'"};
    static constexpr Esperado finLista{errFinLista, U"'end of list'"};
    CompiladorEXE& r;
    // Both members are references, so the writer must not outlive the anadirTermino call that
    // builds it.
    Texto& salida;

    void variable(const Texto& nombre) { salida += r.nombreRenombre(nombre); }
    void atomo(const Texto& texto) { salida += texto; }
    // This tests for lista and cerrar tests for argumentos. The brackets match as long as a frame
    // is one of these two; a further kind would open with '(' and close with ']'.
    void abrir(MarcoTermino::Tipo tipo) { salida += tipo == MarcoTermino::lista ? U'[' : U'('; }
    void listaVacia() { salida += U"[]"; }
    void separar(const MarcoTermino&) { salida += U','; }
    void barra() { salida += U'|'; }
    void cerrar(const MarcoTermino& marco) { salida += marco.tipo == MarcoTermino::argumentos ? U')' : U']'; }
};

void CompiladorEXE::anadirTermino(Texto& salida) {
    EscritorTermino escritor{*this, salida};
    // leerTerminoCon walks the term from the current token and the writer appends the pieces to
    // salida, after whatever it already holds. So f(P,[Q|R]) comes out as f(_A,[_B|_C]) when no
    // name has been used yet.
    leerTerminoCon(escritor);
}

// ec_inec -> "ec_inec" "(" variable "," cuantificadas "," termino ")"
// cuantificadas -> "[]" | "[" {[","] variable} "]"
Texto CompiladorEXE::leerEcInec() {
    if (token != funcion || textoFuncion != U"ec_inec")
        esperado(errFinLista, U"Function ec-inec/3");
    siguienteToken();
    esperar(parentesisAbrir, errParentesisAbrir, U"'('");
    if (token != variable) esperado(errVariable, U"Variable");
    // The left variable is named before the quantified ones are read, so it takes the earlier
    // letter and keeps its "_" name even if the list repeats it.
    Texto salida = nombreRenombre(textoVariable);
    siguienteToken();
    esperar(coma, errComa, U"','");
    if (token == corcheteAbrir) {
        siguienteToken();
        while (token != corcheteCerrar) {
            if (token == coma) siguienteToken();
            if (token != variable) esperado(errVariable, U"Variable");
            // Always a new pair: the older one, if any, still wins every lookup.
            primerRenombre.try_emplace(textoVariable, renombres.size());
            // A letter is used up even when an older pair wins, so the shown letters can have
            // gaps: in ec_inec(X,[X],X), X stays _A and *B is never shown.
            renombres.emplace_back(textoVariable, U"*" + siguienteNombre());
            siguienteToken();
        }
        siguienteToken();
    } else if (token == listaVacia) {
        siguienteToken();
    } else {
        esperado(errCorcheteAbrir, U"'['");
    }
    esperar(coma, errComa, U"','");
    salida += U' ';
    salida += signoDistinto;
    salida += U' ';
    // The term must be read after the quantified list, whose names it looks up. In
    // ec_inec(X,[Y],f(Y)), with no name used before, X is _A and the term is written f(*B); read
    // earlier, Y would have received a "_" name.
    anadirTermino(salida);
    esperar(parentesisCerrar, errParentesis, U"')'");
    return salida;
}
