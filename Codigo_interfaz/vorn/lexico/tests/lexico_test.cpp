// The lexer in both builds: token kinds and texts, comment skipping, invalid symbols.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexico.h"

namespace {
// Runs short sources through the lexer and compares its tokens, positions and error texts with
// tables of expected values. The lexer reports a bad symbol through the virtual simboloIncorrecto,
// which LexicoPrueba overrides to throw a Simbolo with the position reached, so that a test can
// catch it. The helper tokens turns a whole source into strings, while tests that look at
// positions or at one token call siguienteToken themselves. iniciarFuente comes before the first
// siguienteToken.
struct Simbolo {
    std::size_t posicion;
};

template <bool saltar>
struct LexicoPrueba : Lexico<saltar> {
    void simboloIncorrecto() override { throw Simbolo{this->posicion}; }
};

// "kind" for most tokens, "kind:text" for names, "kind:text:n" for numbers.
template <bool saltar>
std::vector<std::string> tokens(const std::u32string& fuente) {
    LexicoPrueba<saltar> l;
    l.iniciarFuente(fuente);
    std::vector<std::string> r;
    // The cap is needed because a source with a lone "-" never reaches the end token; such a
    // source gives 100 entries.
    for (int i = 0; i < 100; ++i) {
        l.siguienteToken();
        std::string t = aUtf8(l.token);
        // Names and numbers share one token kind and one text field, and funcionNoNumero tells
        // them apart: "12abc" gives "función:12:n" and then "función:abc".
        if (l.token == tipoToken::funcion) t += ":" + aUtf8(l.textoFuncion) + (l.funcionNoNumero ? "" : ":n");
        if (l.token == tipoToken::variable) t += ":" + aUtf8(l.textoVariable);
        r.push_back(t);
        if (l.token == tipoToken::finProgpreg) break;
    }
    return r;
}

using V = std::vector<std::string>;
}  // namespace

TEST(Lexico, TokensYTextos) {
    struct Caso { int linea; const char32_t* fuente; V esperados; };
    const Caso casos[] = {
        {__LINE__, U"p(X,Y)", {"función:p", "paréntesis de abrir", "variable:X", "coma", "variable:Y",
                               "paréntesis de cerrar", "fin de progpreg"}},
        {__LINE__, U"12abc", {"función:12:n", "función:abc", "fin de progpreg"}},
        {__LINE__, U"_ _x1 año Ñu", {"variable:_", "variable:_x1", "función:año", "variable:Ñu", "fin de progpreg"}},
        {__LINE__, U"[] [ ]", {"lista vacía", "corchete de abrir", "corchete de cerrar", "fin de progpreg"}},
        {__LINE__, U":- : -", {"implicación", "error", "error", "error", "error"}},  // a lone "-" never moves
        {__LINE__, U"a.b,!|", {"función:a", "punto", "función:b", "coma", "negación", "barra de lista", "fin de progpreg"}},
        {__LINE__, U"*/ / *", {"cerrar comentario", "error", "error", "fin de progpreg"}},
        {__LINE__, U"", {"fin de progpreg"}},
        {__LINE__, U" \r\n\t ", {"fin de progpreg"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        V r = tokens<true>(c.fuente);
        // Cuts the endless errors of the lone "-" row to the five expected. Nothing is hidden in
        // the other rows: their lists end with the end token, where tokens stops, so a longer
        // result already differs within the part kept.
        if (r.size() > c.esperados.size()) r.resize(c.esperados.size());
        EXPECT_EQ(r, c.esperados);
    }
}

TEST(Lexico, GuionNoAvanza) {
    LexicoPrueba<true> l;
    l.iniciarFuente(U"a-b");
    l.siguienteToken();
    l.siguienteToken();
    EXPECT_EQ(l.token, tipoToken::error);
    EXPECT_EQ(l.posicion, 2u);
    EXPECT_EQ(l.inicioToken, 2u);
    // A further call must change neither the token nor the position.
    l.siguienteToken();
    EXPECT_EQ(l.token, tipoToken::error);
    EXPECT_EQ(l.posicion, 2u);
}

TEST(Lexico, SaltaComentarios) {
    struct Caso { int linea; const char32_t* fuente; V esperados; };
    const Caso casos[] = {
        {__LINE__, U"p.%comment\r\nq.", {"función:p", "punto", "función:q", "punto", "fin de progpreg"}},
        {__LINE__, U"/* a /* b */ c */ d", {"función:d", "fin de progpreg"}},
        {__LINE__, U"/* 50% off */ x.\r\ny.", {"fin de progpreg"}},
        {__LINE__, U"/* x */ */ y", {"cerrar comentario", "función:y", "fin de progpreg"}},
        {__LINE__, U"% a /* b\r\n c */ d\r\ne", {"función:e", "fin de progpreg"}},
        {__LINE__, U"%a\r\n%b\r\nc", {"función:c", "fin de progpreg"}},
        {__LINE__, U"% well-known\r\nq", {"función:q", "fin de progpreg"}},
        {__LINE__, U"/* - -- : - */ r", {"función:r", "fin de progpreg"}},
        {__LINE__, U"/* -", {"fin de progpreg"}},
        {__LINE__, U"p % tail", {"función:p", "fin de progpreg"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(tokens<true>(c.fuente), c.esperados);
    }
}

TEST(Lexico, SinSaltarComentariosDevuelveSusMarcas) {
    // Without skipping, the marks are tokens of their own and the words of a comment are read like
    // any others.
    EXPECT_EQ(tokens<false>(U"/* a */ % b\r\nc"),
              (V{"abrir comentario", "función:a", "cerrar comentario", "comentario de línea", "función:b",
                 "función:c", "fin de progpreg"}));
}

TEST(Lexico, ComentariosMuyAnidados) {
    std::u32string fuente;
    for (int i = 0; i < 100000; ++i) fuente += U"/*%";
    fuente += U"\r\nz";
    EXPECT_EQ(tokens<true>(fuente), V{"fin de progpreg"});  // no "*/" ever closes them
}

TEST(Lexico, SimboloIncorrecto) {
    // tokensAntes counts the calls that must succeed before the one that throws. In "p(a)\n" the
    // calls for p, "(" and a succeed, and the fourth, which reaches ")", throws because of the
    // line feed behind it.
    struct Caso { int linea; const char32_t* fuente; int tokensAntes; std::size_t posicion; };
    const Caso casos[] = {
        {__LINE__, U"p\tq", 0, 1},       // the tab right after p: back onto p
        {__LINE__, U"p(a)\n", 3, 4},
        {__LINE__, U"x = y", 1, 2},      // the blank before "=" is skipped, then back onto it
        {__LINE__, U"% don't", 0, 5},    // inside a comment too
        {__LINE__, U"é", 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        LexicoPrueba<true> l;
        l.iniciarFuente(c.fuente);
        for (int i = 0; i < c.tokensAntes; ++i) l.siguienteToken();
        try {
            l.siguienteToken();
            ADD_FAILURE() << "no error";
        } catch (const Simbolo& s) {
            EXPECT_EQ(s.posicion, c.posicion);
        }
    }
    // With a blank before it the same tab is accepted, and the second token is q.
    LexicoPrueba<true> l;
    l.iniciarFuente(U"p \tq");
    l.siguienteToken();
    l.siguienteToken();
    EXPECT_EQ(aUtf8(l.textoFuncion), "q");
}

TEST(Lexico, MostrarToken) {
    struct Caso { const char32_t* fuente; const char32_t* mostrado; };
    const Caso casos[] = {
        {U"(", U"'('"}, {U")", U"')'"}, {U"X", U"'variable'"}, {U"a", U"'function (not number)'"},
        {U"1", U"'function (number)'"}, {U":-", U"':-'"}, {U".", U"'.'"}, {U",", U"','"},
        {U"!", U"'!'"}, {U"[", U"'['"}, {U"]", U"']'"}, {U"[]", U"'[]'"}, {U"/*", U"'/*'"},
        {U"*/", U"'*/'"}, {U"%", U"'%'"}, {U"|", U"'|'"}, {U"", U"'end'"}, {U":", U"'Error'"},
    };
    for (const auto& c : casos) {
        LexicoPrueba<false> l;
        l.iniciarFuente(c.fuente);
        l.siguienteToken();
        EXPECT_EQ(aUtf8(l.mostrarToken()), aUtf8(c.mostrado)) << aUtf8(c.fuente);
    }
}
