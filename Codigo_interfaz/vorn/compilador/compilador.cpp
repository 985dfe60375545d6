// The translator's state, term reader, clause and goal translation, error report and recovery.
#include "compilador.h"

#include <algorithm>
#include <functional>

namespace {
using namespace tipoToken;

constexpr char32_t cr = U'\r';

// Empties a hash index; one that grew large for a big clause is dropped so that clearing it for
// each of the following small clauses stays cheap.
template <typename Mapa>
void vaciarIndice(Mapa& m) {
    if (m.empty()) return;
    // clear() keeps the bucket array, and clearing can cost time in proportion to it, while
    // assigning a fresh container lets it go. The price is that the next big clause has to grow
    // the index again.
    if (m.bucket_count() > 4096)
        m = Mapa();
    else
        m.clear();
}

}  // namespace

// ---- Function tables --------------------------------------------------------------------------

std::size_t TablaFunciones::Hash::operator()(const Clave& c) const {
    // Hashes the name through a view, so an owned entry and a lookup key with the same name and
    // arity get the same value. The two overloads in the header must keep agreeing, or contiene
    // would miss entries that are present.
    return std::hash<std::u32string_view>()(c.nombre) * 31 + static_cast<std::size_t>(c.aridad);
}

bool TablaFunciones::contiene(std::u32string_view nombre, int aridad) const {
    // The lookup uses a borrowed Clave, which the transparent hash and equality accept, so no
    // Texto is built just to ask.
    return indice.find(Clave{nombre, aridad}) != indice.end();
}

void TablaFunciones::anotar(std::u32string_view nombre, int aridad) {
    if (contiene(nombre, aridad)) return;
    // The list fixes the order seen by the dynamic directive and by the reports of undefined
    // functions. The index takes its own copy of the entry, so it stays valid when the vector
    // reallocates.
    lista.push_back({Texto(nombre), aridad});
    indice.insert(lista.back());
}

void TablaFunciones::vaciar() {
    lista.clear();
    vaciarIndice(indice);
}

// ---- State and start-up -----------------------------------------------------------------------

Compilador::Compilador() {
    iniciarTablaTransiciones();
    programaCompilado.clear();
    preguntaCompilada.clear();
    programaEco.clear();
    preguntaEco.clear();
    sangria.assign(9, U' ');
    iniciarFuncionesPrograma();
}

// Keeps the position of the offending character for the two recovery routines, which restart one
// past it. Without that they would meet the same character again and report it over and over.
void Compilador::simboloIncorrecto() {
    simboloErroneo = posicion + 1;  // the lexer has already stepped back
    throw ErrorSintaxis(codigoError::simbolo, U"The symbol is not correct");
}

void Compilador::iniciarFuncionesPrograma() { funcionesPrograma.vaciar(); }
void Compilador::iniciarFuncionesDefinidas() { funcionesDefinidas.vaciar(); }
void Compilador::iniciarFuncionesLlamadas() { funcionesLlamadas.vaciar(); }

void Compilador::anotarDefinida(std::u32string_view nombre, int aridad) {
    funcionesDefinidas.anotar(nombre, aridad);
}

void Compilador::anotarLlamada(std::u32string_view nombre, int aridad) {
    funcionesLlamadas.anotar(nombre, aridad);
}

bool Compilador::estaDefinida(std::u32string_view nombre, int aridad) const {
    return funcionesDefinidas.contiene(nombre, aridad);
}

bool Compilador::estaEnPrograma(std::u32string_view nombre, int aridad) const {
    return funcionesPrograma.contiene(nombre, aridad);
}

// Called only once a program has compiled without errors. Goals are checked against this copy, so
// a failed program, which refills funcionesDefinidas, does not change which goals are accepted.
void Compilador::guardarFuncionesPrograma() { funcionesPrograma = funcionesDefinidas; }

void Compilador::iniciarVariables() {
    // The index holds positions in variables, so the two are emptied together; a leftover entry
    // would point at another name or past the end.
    variables.clear();
    vaciarIndice(indiceVariables);
}

void Compilador::iniciarIgualdades() { igualdades.clear(); }

void Compilador::iniciarIgualdadesClausula() {
    // igualdadesUsadas and primeraIgualdadClausula both store positions in igualdadesClausula.
    // Emptying only the vector would leave desmarcarIgualdadesClausula writing through stale
    // positions.
    igualdadesClausula.clear();
    igualdadesUsadas.clear();
    vaciarIndice(primeraIgualdadClausula);
}

void Compilador::iniciarContador() { contadorVariables = 65; }

// ---- Term reader ------------------------------------------------------------------------------

Texto Compilador::nombreNuevo() const {
    // The last two decimal digits of the counter are the letter's character code and the rest is
    // the suffix: 65 gives "A" and 165 gives "A1". This only peeks, so whoever uses the name must
    // call avanzarContador afterwards.
    Texto r(1, static_cast<char32_t>(contadorVariables % 100));
    if (contadorVariables / 100 != 0) r += decimal(contadorVariables / 100);
    return r;
}

void Compilador::avanzarContador() {
    // Keeps the last two digits between 65 and 90. After "Z" at 90 comes (0 + 1) * 100 + 65 = 165,
    // "A1", and after 190 comes 265, "A2".
    if (contadorVariables % 100 == 90)
        contadorVariables = (contadorVariables / 100 + 1) * 100 + 65;
    else
        ++contadorVariables;
}

std::size_t Compilador::buscarVariable(const Texto& nombre) const {
    const auto it = indiceVariables.find(nombre);
    return it == indiceVariables.end() ? Texto::npos : it->second;
}

Texto Compilador::renombrarVariable(const Texto& nombre) {
    const std::size_t i = buscarVariable(nombre);
    if (i != Texto::npos) {
        // The count feeds avisarSingulares. "_" is handled by EscritorTermino::variable and does
        // not get here, so it has neither an entry nor a warning.
        ++variables[i].apariciones;
        return variables[i].nombreNuevo;
    }
    Texto fresco = nombreNuevo();
    // The entry's index is taken as the size before push_back, so these two lines must keep their
    // order.
    indiceVariables.emplace(nombre, variables.size());
    variables.push_back({nombre, fresco, 1});
    avanzarContador();
    return fresco;
}

std::size_t Compilador::buscarIgualdadClausula(const Texto& argumento) const {
    const auto it = primeraIgualdadClausula.find(argumento);
    return it == primeraIgualdadClausula.end() ? Texto::npos : it->second;
}

// Only the first equation with the same argument text is considered: if this literal has
// already taken it, the argument gets a new equation.
Texto Compilador::normalizarArgumento(const Texto& argumento, bool anonimo) {
    // In h :- q(a, a), r(a, a, a) the equations of q are A = a and B = a. The first argument of r
    // takes A; the second finds A already used and gets C, the third gets D, and B is not
    // considered. Arguments of the same literal do not share either, because its own equations are
    // searched only after acumularIgualdades.
    const std::size_t i = anonimo ? Texto::npos : buscarIgualdadClausula(argumento);
    if (i != Texto::npos && !igualdadesClausula[i].usada) {
        igualdadesClausula[i].usada = true;
        igualdadesUsadas.push_back(i);
        return igualdadesClausula[i].variable;
    }
    // The argument has been read by now, so its own variables took their names first: p(f(X))
    // makes X into A and the argument into B, with B = f(A).
    Texto fresco = nombreNuevo();
    igualdades.push_back({fresco, argumento});
    avanzarContador();
    return fresco;
}

// literal -> ["!"] identificador ["(" termino {"," termino} ")"]
void Compilador::leerLiteral(Texto& traduccion, Texto& eco, Texto& nombre, int& aridad) {
    // The output texts must not be the buffers argumento and ecoArgumento, which are overwritten
    // for each argument below. On return, token is the one that follows the literal, and the
    // caller decides whether it fits.
    traduccion.clear();
    eco.clear();
    if (token == negacion) {
        traduccion += U"\\+ ";
        eco += U" ! ";
        siguienteToken();
    }
    if (token != funcion || !funcionNoNumero) esperado(codigoError::funcion, U"'function (not number)'");
    traduccion += textoFuncion;
    eco += textoFuncion;
    // The name is stored without the negation, so !par(X) is recorded and looked up as par/1.
    nombre = textoFuncion;
    aridad = 0;
    siguienteToken();
    // A bare name ends here with arity 0. An open parenthesis commits to at least one argument, so
    // p() fails in leerTermino with 'term' expected.
    if (token != parentesisAbrir) return;
    traduccion += U'(';
    eco += U'(';
    siguienteToken();
    for (;;) {
        leerTermino(argumento, ecoArgumento);
        // The translation receives only the variable that stands for the argument, whose text goes
        // into an equation; the echo keeps the argument itself.
        traduccion += normalizarArgumento(argumento, terminoAnonimo);
        eco += ecoArgumento;
        ++aridad;
        if (token != coma) break;
        traduccion += U',';
        eco += U',';
        siguienteToken();
    }
    esperar(parentesisCerrar, codigoError::parentesis, U"')'");
    traduccion += U')';
    eco += U')';
}

// Writes a term twice: its translation, where a variable takes its fresh name and a list is in
// dot notation, whose closing parentheses wait until the tail is written; and its echo, as written.
struct Compilador::EscritorTermino {
    static constexpr Esperado termino{codigoError::termino, U"'term'"};
    static constexpr Esperado parentesis{codigoError::parentesis, U"')'"};
    static constexpr Esperado finLista{codigoError::finLista, U"'end of list'"};
    Compilador& k;
    Texto& traduccion;
    Texto& eco;

    void variable(const Texto& nombre) {
        // One "_" marks the whole argument, however deep it lies, and normalizarArgumento then
        // refuses to share an equation for it.
        if (nombre == U"_") {
            k.terminoAnonimo = true;
            traduccion += U'_';
        } else {
            traduccion += k.renombrarVariable(nombre);
        }
        eco += nombre;
    }
    void atomo(const Texto& texto) {
        traduccion += texto;
        eco += texto;
    }
    void abrir(MarcoTermino::Tipo tipo) {
        traduccion += tipo == MarcoTermino::lista ? U".(" : U"(";
        eco += tipo == MarcoTermino::lista ? U'[' : U'(';
    }
    void listaVacia() {
        traduccion += U"[]";
        eco += U"[]";
    }
    void separar(const MarcoTermino& marco) {
        // In a list each comma opens another pair, so [X,Y] runs .(X,.(Y and nothing is closed
        // until the end of the list.
        traduccion += marco.tipo == MarcoTermino::lista ? U",.(" : U",";
        eco += U',';
    }
    void barra() {
        traduccion += U',';
        eco += U'|';
    }
    void cerrar(const MarcoTermino& marco) {
        if (marco.tipo == MarcoTermino::argumentos) {
            traduccion += U')';
            eco += U')';
            return;
        }
        // The empty tail is written only if no bar supplied one. For [a,b] the text .(a,.(b gets
        // ",[]" and then two parentheses, so elementos has to equal the number of pairs opened.
        if (marco.tipo == MarcoTermino::lista) traduccion += U",[]";
        traduccion.append(marco.elementos, U')');
        eco += U']';
    }
};

void Compilador::leerTermino(Texto& traduccion, Texto& eco) {
    traduccion.clear();
    eco.clear();
    // Reset for each whole argument, not for each subterm, so the flag that leerLiteral passes on
    // describes just the argument read last.
    terminoAnonimo = false;
    EscritorTermino escritor{*this, traduccion, eco};
    leerTerminoCon(escritor);
}

// ---- Clause translation -----------------------------------------------------------------------

Texto Compilador::textoIgualdades() const {
    Texto r;
    anadirIgualdades(r);
    return r;
}

// Appends without a leading or trailing separator, and adds nothing when there are no equations.
// The caller joins the blocks of different literals.
void Compilador::anadirIgualdades(Texto& destino) const {
    for (std::size_t i = 0; i < igualdades.size(); ++i) {
        if (i != 0) {
            destino += U", ";
            destino += cr;
        }
        destino += sangria;
        destino += igualdades[i].variable;
        destino += U" = ";
        destino += igualdades[i].argumento;
    }
}

void Compilador::acumularIgualdades() {
    for (const Igualdad& igualdad : igualdades) {
        // try_emplace leaves an existing entry alone, so the index keeps pointing at the earliest
        // equation for a given argument text. The size is read before push_back and is therefore
        // the new entry's position.
        primeraIgualdadClausula.try_emplace(igualdad.argumento, igualdadesClausula.size());
        igualdadesClausula.push_back({igualdad.variable, igualdad.argumento, false});
    }
}

// Only the entries flagged since the last call can be set, so only those are cleared.
void Compilador::desmarcarIgualdadesClausula() {
    for (std::size_t i : igualdadesUsadas) igualdadesClausula[i].usada = false;
    igualdadesUsadas.clear();
}

void Compilador::avisarSingulares(const Texto& nombre, int aridad) {
    Texto lista;
    for (const Variable& v : variables) {
        // Names come out in order of first appearance. The warning goes into mensaje without
        // touching numErrores, so it does not make the compilation fail.
        if (v.apariciones != 1) continue;
        if (!lista.empty()) lista += U", ";
        lista += v.nombre;
    }
    if (lista.empty()) return;
    mensaje += lista;
    mensaje += U": singleton variables in ";
    mensaje += nombre;
    mensaje += U'/';
    mensaje += decimal(static_cast<std::size_t>(aridad));
    mensaje += U"\r\n";
}

// clausula -> literal "." | literal ":-" literal {"," literal} "."
void Compilador::traducirClausula(Texto& traduccion, Texto& eco) {
    iniciarVariables();
    iniciarContador();
    iniciarIgualdadesClausula();
    traduccion.clear();
    eco.clear();
    // Saved now because reading moves inicioToken on; recuperarClausula needs the start of the
    // clause to print the part before the marker.
    const std::size_t inicioClausula = inicioToken;
    iniciarIgualdades();
    try {
        Texto nombreCabeza;
        int aridadCabeza = 0, aridad = 0;
        leerLiteral(traduccion, eco, nombreCabeza, aridadCabeza);
        // Recorded before the body is read, so a clause with a faulty body still defines its head
        // and calls to it elsewhere are not also reported as undefined.
        anotarDefinida(nombreCabeza, aridadCabeza);
        ecuaciones.clear();
        anadirIgualdades(ecuaciones);
        if (token == implicacion) {
            traduccion += U" :- \r";
            eco += U":-\r";
            const char32_t* separador = U",\r";  // head to first literal; later ", "
            do {
                // Steps over ":-" on the first pass and over the comma on later ones.
                siguienteToken();
                // The head's equations have been copied to ecuaciones but not passed to
                // acumularIgualdades, so a body argument does not reuse a head variable: p(X) :-
                // q(X) gives B = A for the head and C = A for the body.
                iniciarIgualdades();
                desmarcarIgualdadesClausula();
                leerLiteral(literal, ecoLiteral, nombreLiteral, aridad);
                // Reached only when the literal was read whole; a call cut short by a syntax error
                // is not reported as undefined too.
                anotarLlamada(nombreLiteral, aridad);
                traduccion += sangria;
                traduccion += literal;
                eco += sangria;
                eco += ecoLiteral;
                // A separator is needed only between two non-empty blocks. Its form depends on the
                // literal's place, not on what was written before: in h(a) :- q, r(b) the literal
                // q adds no equation, yet the one of r is joined with ", ".
                if (!ecuaciones.empty() && !igualdades.empty()) ecuaciones += separador;
                anadirIgualdades(ecuaciones);
                acumularIgualdades();
                separador = U", \r";
                if (token == coma) {
                    traduccion += U",\r";
                    eco += U",\r";
                }
            } while (token == coma);
            if (token != punto) esperado(codigoError::punto, U"'.'");
            // The equations come after the translated literals, so these are closed with a comma
            // only when equations follow.
            if (!ecuaciones.empty()) {
                traduccion += U",\r";
                traduccion += ecuaciones;
            }
            traduccion += U".\r";
        } else if (token == punto) {
            // A fact with arguments turns into a rule, par(0) into par(A) :- A = 0, while one
            // without arguments, such as r, stays a fact.
            if (!ecuaciones.empty()) {
                traduccion += U" :- \r";
                traduccion += ecuaciones;
            }
            traduccion += U".\r";
        } else {
            esperado(codigoError::punto, U"'.'");
        }
        eco += U".\r";
        // Reads ahead to the next clause's first token while still inside the try. A character
        // that is not correct there abandons this clause as well: "p. ?q. r." keeps only q and r.
        siguienteToken();
        avisarSingulares(nombreCabeza, aridadCabeza);
    } catch (const ErrorSintaxis& error) {
        recuperarClausula(error, inicioClausula);
        // An empty translation is how compilarPrograma recognizes a clause that failed, since a
        // good one holds at least the period.
        traduccion.clear();
        eco.clear();
    }
}

// ---- Error report and recovery ----------------------------------------------------------------

Texto Compilador::fragmento(std::size_t desde, std::size_t hasta) const {
    // Positions count from 1, so position p is fuente[p - 1]. Bounds outside the text are clipped
    // and a reversed range gives an empty text, which lets callers pass positions one past the
    // end.
    desde = std::max<std::size_t>(desde, 1);
    hasta = std::min(hasta, fuente.size() + 1);
    if (desde >= hasta) return {};
    return fuente.substr(desde - 1, hasta - desde);
}

// A period inside a comment does not end the clause.
void Compilador::saltarHastaPunto() {
    if (posicion == 0) posicion = 1;
    auto es = [&](std::size_t p, char32_t c) { return !finTexto(p) && caracter(p) == c; };
    // Stops with posicion on the period, not after it, or at the end of the text if there is none.
    while (!finTexto(posicion)) {
        const char32_t c = caracter(posicion);
        if (c == U'.') return;
        if (c == U'%') {
            ++posicion;
            while (!finTexto(posicion) && caracter(posicion) != cr) ++posicion;
        } else if (c == U'/' && es(posicion + 1, U'*')) {
            posicion += 2;
            while (!finTexto(posicion) && !(es(posicion, U'*') && es(posicion + 1, U'/')))
                ++posicion;
        } else {
            ++posicion;
        }
    }
}

Texto Compilador::limpiarFragmento(std::u32string_view fragmento) {
    // Comments out.
    Texto sinComentarios;
    sinComentarios.reserve(fragmento.size());
    for (std::size_t i = 0; i < fragmento.size();) {
        if (fragmento[i] == U'%') {
            while (i < fragmento.size() && fragmento[i] != cr) ++i;
            // Only the carriage return is dropped here; the line feed after it becomes a space
            // below, so words on either side of the comment stay apart.
            if (i < fragmento.size()) ++i;  // the carriage return goes too
        } else if (fragmento[i] == U'/' && i + 1 < fragmento.size() && fragmento[i + 1] == U'*') {
            i += 2;
            while (i < fragmento.size() && !(fragmento[i] == U'*' && i + 1 < fragmento.size() &&
                                             fragmento[i + 1] == U'/'))
                ++i;
            // The minimum covers a comment that is never closed, where i + 2 would pass the end.
            i = std::min(i + 2, fragmento.size());
        } else {
            sinComentarios.push_back(fragmento[i++]);
        }
    }
    // Line breaks and tabs become spaces, a space follows every comma.
    Texto espaciado;
    espaciado.reserve(sinComentarios.size() + sinComentarios.size() / 4);
    for (char32_t c : sinComentarios) {
        if (c == cr || c == U'\n' || c == U'\t') c = U' ';
        espaciado.push_back(c);
        // May double a space that was already there, which is why runs are shrunk last: both "a,b"
        // and "a, b" end as "a, b".
        if (c == U',') espaciado.push_back(U' ');
    }
    // Runs of spaces shrink to one.
    Texto r;
    r.reserve(espaciado.size());
    for (std::size_t i = 0; i < espaciado.size(); ++i)
        if (!(espaciado[i] == U' ' && i + 1 < espaciado.size() && espaciado[i + 1] == U' '))
            r.push_back(espaciado[i]);
    return r;
}

void Compilador::informarError(int codigo, std::u32string_view descripcion,
                               std::u32string_view antes, std::u32string_view despues) {
    mensaje += U"Error -";
    mensaje += decimal(static_cast<std::size_t>(codigo));
    mensaje += U". ";
    mensaje += descripcion;
    mensaje += U"\r\n";
    mensaje += limpiarFragmento(antes);
    mensaje += U" <<< Here >>> ";
    mensaje += limpiarFragmento(despues);
    mensaje += U"\r\n";
    // This count, not the text of mensaje, decides whether a program is accepted.
    ++numErrores;
}

// Reports the error that ended a clause and moves on to the first token after its period.
void Compilador::recuperarClausula(const ErrorSintaxis& error, std::size_t inicioClausula) {
    // If the token that failed is the period itself, the clause has already ended, and searching
    // on would swallow the next one: in "p(X. r." the clause r must survive.
    const bool buscado = token != punto;
    if (buscado) saltarHastaPunto();
    const Texto antes = fragmento(inicioClausula, inicioToken);
    // After a search posicion is on the period, so one is added to include it; otherwise the
    // scanner has already passed it.
    const Texto despues = fragmento(inicioToken, buscado ? posicion + 1 : posicion);
    if (buscado) ++posicion;
    // After a symbol that is not correct, scanning goes on past it, so it is reported once.
    if (error.codigo == codigoError::simbolo) posicion = std::max(posicion, simboloErroneo + 1);
    // Comes before the next token is read, because that reading may add reports of its own and
    // they should follow this one.
    informarError(error.codigo, error.descripcion, antes, despues);
    leerTokenFueraDeClausula();
}

// Reads a token where no clause is under way (the program's first token, the first token after a
// faulty clause). A symbol that is not correct is reported with the marker before it, and
// scanning resumes one character past it.
void Compilador::leerTokenFueraDeClausula() {
    for (;;) {
        try {
            siguienteToken();
            return;
        } catch (const ErrorSintaxis& error) {
            const std::size_t simbolo = simboloErroneo;
            informarError(error.codigo, error.descripcion, fragmento(inicioToken, simbolo),
                          fragmento(simbolo, simbolo + 1));
            // Moving past the character guarantees progress, so the loop ends at a valid token or
            // at the end of the text.
            posicion = simbolo + 1;
        }
    }
}

// ---- Program and goal compilation -------------------------------------------------------------

// Clauses begin in order through the text, so the count goes on from the last position asked.
int Compilador::lineaDe(std::size_t p) {
    if (p < posicionContada) {
        posicionContada = 1;
        lineaContada = 1;
    }
    for (; posicionContada < p && !finTexto(posicionContada); ++posicionContada)
        if (caracter(posicionContada) == cr) ++lineaContada;
    return lineaContada;
}

void Compilador::compilarPrograma(const Texto& programa, bool& compilado) {
    // Comes first because programa may be one of the strings cleared just below, ecoPrograma for
    // instance.
    iniciarFuente(programa);
    salidaPrograma.clear();
    ecoPrograma.clear();
    lineasSalida.clear();
    textosSalida.clear();
    posicionContada = 1;
    lineaContada = 1;
    mensaje.clear();
    numErrores = 0;
    iniciarFuncionesDefinidas();
    iniciarFuncionesLlamadas();
    leerTokenFueraDeClausula();
    Texto traduccion, eco;
    while (token != finProgpreg) {
        // traducirClausula leaves inicioToken at the next clause, so the start has to be kept for
        // the line number and the text.
        const std::size_t inicio = inicioToken;
        traducirClausula(traduccion, eco);
        if (!traduccion.empty()) {
            lineasSalida.push_back(lineaDe(inicio));
            // Up to the next clause's first token: the blanks and comments after the period go.
            Texto texto = limpiarFragmento(fragmento(inicio, inicioToken));
            while (!texto.empty() && texto.back() == U' ') texto.pop_back();
            textosSalida.push_back(std::move(texto));
        }
        salidaPrograma += traduccion;
        ecoPrograma += eco;
    }
    // The directive heads the translation, and an empty program gets none.
    if (funcionesDefinidas.cuenta() != 0) {
        Texto lineaDinamica = U":- dynamic ";
        const auto& definidas = funcionesDefinidas.entradas();
        for (std::size_t i = 0; i < definidas.size(); ++i) {
            if (i != 0) lineaDinamica += U", ";
            lineaDinamica += definidas[i].nombre;
            lineaDinamica += U'/';
            lineaDinamica += decimal(static_cast<std::size_t>(definidas[i].aridad));
        }
        lineaDinamica += U".\r\r";
        salidaPrograma.insert(0, lineaDinamica);
    }
    // Checked after the whole text has been read, so a clause may call a function defined further
    // down. Each missing name and arity is reported once and counts as one error.
    for (const Funcion& f : funcionesLlamadas.entradas()) {
        if (estaDefinida(f.nombre, f.aridad)) continue;
        ++numErrores;
        mensaje += U"The function ";
        mensaje += f.nombre;
        mensaje += U'/';
        mensaje += decimal(static_cast<std::size_t>(f.aridad));
        mensaje += U" is undefined\r\n";
    }
    if (numErrores != 0) {
        mensaje += U"\r\nProgram compiled with ";
        mensaje += decimal(static_cast<std::size_t>(numErrores));
        mensaje += U" error(s)";
        compilado = false;
        // Leaving here keeps the results of the last good program untouched, including the table
        // that goals are checked against.
        return;
    }
    // With no errors, any text already in mensaje is a singleton warning.
    if (mensaje.empty())
        mensaje = U"The program has been compiled successfully";
    else
        mensaje += U"The program has been compiled successfully\r\n";
    // The results change together, and only at this point, so the listing, the clause lines and
    // texts and the function table describe the same program.
    programaCompilado = salidaPrograma;
    programaEco = ecoPrograma;
    lineasClausulas = lineasSalida;
    textosClausulas = textosSalida;
    guardarFuncionesPrograma();
    compilado = true;
}

// pregunta -> literal {"," literal} "." fin
void Compilador::compilarPregunta(const Texto& pregunta, bool& ok) {
    iniciarFuente(pregunta);
    salidaPregunta.clear();
    ecoPregunta.clear();
    mensaje.clear();
    numErrores = 0;
    iniciarFuncionesDefinidas();
    iniciarVariables();
    iniciarContador();
    avanzarContador();  // "A" is the answer variable
    iniciarIgualdadesClausula();
    // Gives the report a split point even if the very first token cannot be read.
    std::size_t inicioLiteral = inicioToken;
    ok = false;
    try {
        siguienteToken();
        Texto t, e, nombre;
        int aridad = 0;
        for (bool primero = true;; primero = false) {
            if (!primero) {
                salidaPregunta += U", ";
                ecoPregunta += U", ";
                siguienteToken();
            }
            iniciarIgualdades();
            if (!primero) desmarcarIgualdadesClausula();
            // Set after the comma's next token has been read, so errors are marked at the start of
            // the literal under way. If that token is itself not correct, the marker stays before
            // the previous literal, as in "p(a), ?".
            inicioLiteral = inicioToken;
            leerLiteral(t, e, nombre, aridad);
            // The arity is known only once the literal has been read. Name and arity must both
            // match, so p/2 is refused when only p/1 exists.
            if (!estaEnPrograma(nombre, aridad))
                throw ErrorSintaxis(codigoError::noEnPrograma,
                                    U"The function doesn't exist in the program");
            salidaPregunta += t;
            ecoPregunta += e;
            // Besides letting later literals share equations, this gathers those of the whole goal
            // for the lists of resp.
            acumularIgualdades();
            if (token != coma) break;
        }
        if (token != punto) esperado(codigoError::punto, U"'.'");
        ecoPregunta += U'.';
        siguienteToken();
        if (token != finProgpreg) esperado(codigoError::fin, U"'end'");

        // The goal p(X, a), !q(X) becomes pregunta_VB(([p(C,D), \+
        // q(C)],resp([C,D],[B,a],[])),([B],['X']),A). Both pairs of lists run in parallel: C
        // stands for B and D for a, and B is the fresh name of X.
        Texto q = U"pregunta_VB(([";
        q += salidaPregunta;
        q += U"],resp([";
        for (std::size_t i = 0; i < igualdadesClausula.size(); ++i) {
            if (i != 0) q += U',';
            q += igualdadesClausula[i].variable;
        }
        q += U"],[";
        for (std::size_t i = 0; i < igualdadesClausula.size(); ++i) {
            if (i != 0) q += U',';
            q += igualdadesClausula[i].argumento;
        }
        q += U"],[])),([";
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (i != 0) q += U',';
            q += variables[i].nombreNuevo;
        }
        q += U"],[";
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (i != 0) q += U',';
            // The source name is quoted so that it is an atom; bare, X would be read as a
            // variable.
            q += U'\'';
            q += variables[i].nombre;
            q += U'\'';
        }
        q += U"]),A)";
        salidaPregunta = std::move(q);
    } catch (const ErrorSintaxis& error) {
        // The text is split at the literal that failed and shown whole. Goals have no recovery, so
        // the first error ends the compilation and the last good goal stays in place.
        informarError(error.codigo, error.descripcion, fragmento(1, inicioLiteral),
                      fragmento(inicioLiteral, fuente.size() + 1));
        return;
    }
    mensaje += U"The goal has been compiled successfully";
    preguntaCompilada = salidaPregunta;
    preguntaEco = ecoPregunta;
    ok = true;
}
