// The translator: worked examples of clauses, programs and goals compared as whole texts, the
// term reader, error reports and recovery, and the limits (nesting, fresh names).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compilador.h"

namespace {
std::string u8(const Texto& t) { return aUtf8(t); }

// Compiles a program, returning the flag.
bool programa(Compilador& k, const Texto& fuente) {
    // Starts as false, so a true result can only come from the compiler.
    bool compilado = false;
    k.compilarPrograma(fuente, compilado);
    return compilado;
}

bool pregunta(Compilador& k, const Texto& fuente) {
    bool ok = false;
    k.compilarPregunta(fuente, ok);
    return ok;
}
}  // namespace

TEST(Compilador, ProgramaDeEjemplo) {
    Compilador k;
    // Fresh names restart with each clause. In the first, A stands for 0; in the second X becomes
    // A, the head's argument B and the argument of par C, which gives B = A and C = A.
    ASSERT_TRUE(programa(k, U"par(0).\r\nimpar(X) :- !par(X)."));
    EXPECT_EQ(u8(k.programaCompilado),
              ":- dynamic par/1, impar/1.\r\r"
              "par(A) :- \r         A = 0.\r"
              "impar(B) :- \r         \\+ par(C),\r         B = A,\r         C = A.\r");
    // Ten spaces precede the "!": nine from sangria and one from the echo of the negation itself.
    EXPECT_EQ(u8(k.programaEco), "par(0).\rimpar(X):-\r          ! par(X).\r");
    EXPECT_EQ(u8(k.mensaje), "The program has been compiled successfully");
    EXPECT_EQ(k.funcionesPrograma.entradas(), (std::vector<Funcion>{{U"par", 1}, {U"impar", 1}}));
    EXPECT_EQ(k.sangria, U"         ");
}

TEST(Compilador, TraduceClausulas) {
    struct Caso { int linea; const char32_t* fuente; const char* traduccion; const char* eco; };
    // In the first case X becomes A and the head's argument B. In q, X gives C = A, then Y becomes
    // D and gives E = D. The argument of r translates to D as well, so it takes E from q and adds
    // no equation. C is not merged with B, since the head's equations are not shared with the
    // body.
    const Caso casos[] = {
        {__LINE__, U"p(X) :- q(X, Y), !r(Y).",
         "p(B) :- \r         q(C,E),\r         \\+ r(E),\r         B = A,\r         C = A, \r         E = D.\r",
         "p(X):-\r         q(X,Y),\r          ! r(Y).\r"},
        {__LINE__, U"r.", "r.\r", "r.\r"},
        {__LINE__, U"q(X, X).", "q(B,C) :- \r         B = A, \r         C = A.\r", "q(X,X).\r"},
        {__LINE__, U"q(a, b).", "q(A,B) :- \r         A = a, \r         B = b.\r", "q(a,b).\r"},
        {__LINE__, U"p :- q.", "p :- \r         q.\r", "p:-\r         q.\r"},
        {__LINE__, U"!p(X) :- q.", "\\+ p(B) :- \r         q,\r         B = A.\r", " ! p(X):-\r         q.\r"},
        // Equations of three literals: "," after the head's, ", " between the later ones.
        {__LINE__, U"h(a) :- q(b), r(c).",
         "h(A) :- \r         q(B),\r         r(C),\r         A = a,\r         B = b, \r         C = c.\r",
         "h(a):-\r         q(b),\r         r(c).\r"},
        // Each earlier equation serves one argument per literal; only the first match counts.
        {__LINE__, U"h :- q(a, a), r(a, a, a).",
         "h :- \r         q(A,B),\r         r(A,C,D),\r         A = a, \r         B = a, \r"
         "         C = a, \r         D = a.\r",
         "h:-\r         q(a,a),\r         r(a,a,a).\r"},
        {__LINE__, U"l([a|T], [], [X, Y], (b, c)) :- m(_).",
         "l(B,C,F,G) :- \r         m(H),\r         B = .(a,A), \r         C = [], \r         F = .(D,.(E,[])), \r"
         "         G = (b,c),\r         H = _.\r",
         "l([a|T],[],[X,Y],(b,c)):-\r         m(_).\r"},
        // An argument that holds "_" never takes another literal's equation.
        {__LINE__, U"k :- j(_, a), j(c, _), q(f(_)), q(f(_)).",
         "k :- \r         j(A,B),\r         j(C,D),\r         q(E),\r         q(F),\r         A = _, \r"
         "         B = a, \r         C = c, \r         D = _, \r         E = f(_), \r         F = f(_).\r",
         "k:-\r         j(_,a),\r         j(c,_),\r         q(f(_)),\r         q(f(_)).\r"},
        {__LINE__, U"p( f( X ) , Y ) /* c */ .", "p(B,D) :- \r         B = f(A), \r         D = C.\r",
         "p(f(X),Y).\r"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        Compilador k;
        // The result is ignored because several cases call functions that they do not define. For
        // the same reason the checks read salidaPrograma and ecoPrograma, which are filled even
        // when compilation fails.
        programa(k, c.fuente);
        const std::string salida = u8(k.salidaPrograma);
        // The dynamic directive ends in two carriage returns and clause lines in one, so the first
        // pair marks where the clause begins. The directive is present because even a single
        // clause defines its head.
        const std::size_t fin = salida.find("\r\r");
        ASSERT_NE(fin, std::string::npos) << salida;
        EXPECT_EQ(salida.substr(fin + 2), c.traduccion);
        EXPECT_EQ(u8(k.ecoPrograma), c.eco);
    }
}

TEST(Compilador, LeerLiteral) {
    Compilador k;
    // The second literal follows without a separator: leerLiteral stops on the token after the
    // literal, so the next call can start straight from "!".
    k.iniciarFuente(U"p(f(X), [Y, a | T], _) !p");
    k.siguienteToken();
    k.iniciarContador();
    Texto t, e, nombre;
    int aridad = -1;
    // X takes A and the first argument B. Inside the list Y takes C and T takes D, so the list as
    // a whole gets E; "_" takes no name of its own and its argument gets F. The next free name is
    // therefore G.
    k.leerLiteral(t, e, nombre, aridad);
    EXPECT_EQ(u8(t), "p(B,E,F)");
    EXPECT_EQ(u8(e), "p(f(X),[Y,a|T],_)");
    EXPECT_EQ(u8(nombre), "p");
    EXPECT_EQ(aridad, 3);
    // Three entries and not four, since "_" is not recorded as a variable.
    ASSERT_EQ(k.variables.size(), 3u);
    EXPECT_EQ(u8(k.variables[0].nombre + U"=" + k.variables[0].nombreNuevo), "X=A");
    EXPECT_EQ(u8(k.variables[1].nombre + U"=" + k.variables[1].nombreNuevo), "Y=C");
    EXPECT_EQ(u8(k.variables[2].nombre + U"=" + k.variables[2].nombreNuevo), "T=D");
    ASSERT_EQ(k.igualdades.size(), 3u);
    EXPECT_EQ(u8(k.igualdades[0].variable + U" " + k.igualdades[0].argumento), "B f(A)");
    EXPECT_EQ(u8(k.igualdades[1].variable + U" " + k.igualdades[1].argumento), "E .(C,.(a,D))");
    EXPECT_EQ(u8(k.igualdades[2].variable + U" " + k.igualdades[2].argumento), "F _");
    EXPECT_EQ(u8(k.nombreNuevo()), "G");
    k.leerLiteral(t, e, nombre, aridad);
    EXPECT_EQ(u8(t), "\\+ p");
    EXPECT_EQ(u8(e), " ! p");
    // The arity left at 3 by the first literal must be set back to 0 by a name without arguments.
    EXPECT_EQ(aridad, 0);
}

TEST(Compilador, NombresNuevos) {
    struct Caso { std::size_t contador; const char* nombre; const char* siguiente; };
    // The counter 32767 splits into 67, the letter C, and the suffix 327. From 32790, "Z327", the
    // next value is (327 + 1) * 100 + 65 = 32865, "A328".
    const Caso casos[] = {
        {65, "A", "B"}, {90, "Z", "A1"}, {165, "A1", "B1"}, {190, "Z1", "A2"},
        {32767, "C327", "D327"}, {32790, "Z327", "A328"},  // no end past C327
    };
    for (const auto& c : casos) {
        Compilador k;
        k.contadorVariables = c.contador;
        EXPECT_EQ(u8(k.nombreNuevo()), c.nombre);
        k.avanzarContador();
        EXPECT_EQ(u8(k.nombreNuevo()), c.siguiente);
    }
}

TEST(Compilador, MensajesDePrograma) {
    struct Caso { int linea; const char32_t* fuente; bool compilado; const char* mensaje; };
    // Undefined functions count as errors, singleton variables do not. In the case with two broken
    // clauses the total of 3 is two syntax errors plus the call to t/0. With a warning present the
    // success line ends in a line break; alone it has none.
    const Caso casos[] = {
        {__LINE__, U"impar(X) :- !par(X).", false,
         "The function par/1 is undefined\r\n\r\nProgram compiled with 1 error(s)"},
        {__LINE__, U"p(a).\r\nq :- p(a, b).", false,
         "The function p/2 is undefined\r\n\r\nProgram compiled with 1 error(s)"},
        {__LINE__, U"s(X, Y) :- t(X).\r\nt(a).", true,
         "Y: singleton variables in s/2\r\nThe program has been compiled successfully\r\n"},
        {__LINE__, U"s(X, Y) :- t.\r\nt.\r\nu(_, Z) :- t, v(Z).\r\nv(_).", true,
         "X, Y: singleton variables in s/2\r\nThe program has been compiled successfully\r\n"},
        {__LINE__, U"p(X) :- q(X) r(X).\r\nq(a).", false,
         "Error -519. '.' expected. 'function (not number)' found.\r\n"
         "p(X) :- q(X)  <<< Here >>> r(X).\r\n\r\nProgram compiled with 1 error(s)"},
        {__LINE__, U"p(X :- .\r\nq(X) :- r(.\r\ns :- t.", false,
         "Error -515. ')' expected. ':-' found.\r\np(X  <<< Here >>> :- .\r\n"
         "Error -518. 'term' expected. '.' found.\r\nq(X) :- r( <<< Here >>> .\r\n"
         "The function t/0 is undefined\r\n"  // r( never got as far as being called
         "\r\nProgram compiled with 3 error(s)"},
        {__LINE__, U"", true, "The program has been compiled successfully"},
        {__LINE__, U"% nothing here\r\n/* at all */", true, "The program has been compiled successfully"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        Compilador k;
        EXPECT_EQ(programa(k, c.fuente), c.compilado);
        EXPECT_EQ(u8(k.mensaje), c.mensaje);
    }
}

TEST(Compilador, DirectivaDinamica) {
    Compilador k;
    // The second b adds nothing, so the directive lists b, a and c in the order in which they were
    // first defined.
    ASSERT_TRUE(programa(k, U"b. a. b. c(X) :- a, c(X)."));
    // find gives the first of the two carriage returns that end the directive, so adding 2 keeps
    // both.
    EXPECT_EQ(u8(k.programaCompilado.substr(0, k.programaCompilado.find(U'\r') + 2)),
              ":- dynamic b/0, a/0, c/1.\r\r");
    // An empty text is a valid program: it replaces the previous one and leaves no function for
    // goals to use.
    ASSERT_TRUE(programa(k, U""));
    EXPECT_EQ(k.programaCompilado, U"");  // no directive for an empty program
    EXPECT_EQ(k.funcionesPrograma.cuenta(), 0u);
}

TEST(Compilador, TablasDeFunciones) {
    Compilador k;
    // The result is ignored: q/0, r/1 and r/2 are called but not defined, so compilation fails,
    // yet both tables remain filled and can be inspected.
    programa(k, U"p :- q, r(a), q, r(b), r(a, b), q. p(a). p. p.");
    // Repeated calls to q and r/1 appear once, at their first place, and r/2 is an entry apart
    // from r/1.
    EXPECT_EQ(k.funcionesLlamadas.entradas(), (std::vector<Funcion>{{U"q", 0}, {U"r", 1}, {U"r", 2}}));
    EXPECT_EQ(k.funcionesDefinidas.entradas(), (std::vector<Funcion>{{U"p", 0}, {U"p", 1}}));
    EXPECT_TRUE(k.estaDefinida(U"p", 1));
    EXPECT_FALSE(k.estaDefinida(U"p", 2));
    // Names are compared exactly, so upper and lower case differ.
    EXPECT_FALSE(k.estaDefinida(U"P", 0));
}

TEST(Compilador, ProgramaFallidoConservaElAnterior) {
    Compilador k;
    EXPECT_FALSE(k.estaEnPrograma(U"p", 1));
    ASSERT_TRUE(programa(k, U"p(a)."));
    // These are copies; references would follow the members and the comparisons below would hold
    // whatever happened.
    const Texto compilado = k.programaCompilado, eco = k.programaEco;
    // One error of each kind of place: a body that starts with ")", a head whose parenthesis is
    // not closed, and a call to nada/0, which is undefined.
    EXPECT_FALSE(programa(k, U"p(a) :- ).\r\nq(X :- r.\r\nz :- nada."));
    EXPECT_NE(u8(k.mensaje).find("Program compiled with 3 error(s)"), std::string::npos) << u8(k.mensaje);
    EXPECT_EQ(k.programaCompilado, compilado);
    EXPECT_EQ(k.programaEco, eco);
    EXPECT_TRUE(k.estaEnPrograma(U"p", 1));
    EXPECT_FALSE(k.estaEnPrograma(U"p", 2));
    // The failed program did define z, but only in the table of the compilation under way, which
    // is not copied when there are errors.
    EXPECT_FALSE(k.estaEnPrograma(U"z", 0));
}

// Each clause of the translation is mapped to the line of its first token and to its own text,
// in the order the translation keeps, the source's own: comments, blank lines and clauses of one
// predicate apart.
TEST(Compilador, LineasDeLasClausulas) {
    struct Caso { int linea; const char32_t* fuente; std::vector<int> lineas; std::vector<Texto> textos; };
    const Caso casos[] = {
        {__LINE__, U"par(0).\r\nimpar(X) :- !par(X).", {1, 2}, {U"par(0).", U"impar(X) :- !par(X)."}},
        {__LINE__, U"p(a). q(b).\r\n\r\n  p(c) :-\r\n    q(c).", {1, 1, 3}, {U"p(a).", U"q(b).", U"p(c) :- q(c)."}},
        {__LINE__, U"% p(x).\r\n/* q.\r\n q. */\r\n\r\np(a)\r\n  . /* . */ q :- p(b),\r\n p(a). % q.\r\np(b).",
         {5, 6, 8}, {U"p(a) .", U"q :- p(b), p(a).", U"p(b)."}},
        {__LINE__, U"", {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        Compilador k;
        ASSERT_TRUE(programa(k, c.fuente)) << u8(k.mensaje);
        EXPECT_EQ(k.lineasClausulas, c.lineas);
        EXPECT_EQ(k.textosClausulas, c.textos);
    }
    // The echo listing, compiled, maps its clauses to the lines the executor shows.
    Compilador k;
    ASSERT_TRUE(programa(k, U"par(0).\r\nimpar(X) :-\r\n !par(X).\r\nimpar(s(0))."));
    ASSERT_TRUE(programa(k, conSaltosCRLF(k.programaEco)));
    EXPECT_EQ(k.lineasClausulas, (std::vector<int>{1, 2, 4}));
    // A program with errors leaves the last good one's lines.
    EXPECT_FALSE(programa(k, U"p.\r\nq :- ."));
    EXPECT_EQ(k.lineasClausulas, (std::vector<int>{1, 2, 4}));
}

// A text the compiler holds itself can be compiled, though the compilation overwrites it.
TEST(Compilador, CompilaSusPropiosTextos) {
    Compilador k, aparte;
    ASSERT_TRUE(programa(k, U"par(0).\r\nimpar(X) :- !par(X)."));
    // The separate compiler goes first, while the text in k is still intact, and gives the result
    // to compare with. Then k compiles its own ecoPrograma, which it clears along the way.
    ASSERT_TRUE(programa(aparte, k.ecoPrograma));
    ASSERT_TRUE(programa(k, k.ecoPrograma));
    EXPECT_EQ(u8(k.programaCompilado), u8(aparte.programaCompilado));
    EXPECT_EQ(u8(k.programaEco), u8(aparte.programaEco));
    ASSERT_TRUE(pregunta(k, U"impar(1)."));
    // aparte already holds the same program, so impar/1 is known to it and the goal can be
    // compiled there.
    ASSERT_TRUE(pregunta(aparte, k.preguntaEco));
    ASSERT_TRUE(pregunta(k, k.preguntaEco));
    EXPECT_EQ(u8(k.preguntaCompilada), u8(aparte.preguntaCompilada));
}

// The entry that a faulty clause adds to the message: its two lines.
TEST(Compilador, InformeDeErrores) {
    struct Caso { int linea; const char32_t* fuente; const char* entrada; };
    // The periods inside comments check that skipping to the end of the clause passes over them.
    // In the case with a line break and a tab, these and the space added after the comma shrink to
    // one space, so the fragment reads "p(a, b ". In "!!p." the first "!" is accepted and the
    // marker falls before the second.
    const Caso casos[] = {
        {__LINE__, U") p.", "Error -516. 'function (not number)' expected. ')' found.\r\n <<< Here >>> ) p.\r\n"},
        {__LINE__, U"p(X q /* a.b */ z). r.",
         "Error -515. ')' expected. 'function (not number)' found.\r\np(X  <<< Here >>> q z).\r\n"},
        {__LINE__, U"p(X q % a.b\r\n z). r.",
         "Error -515. ')' expected. 'function (not number)' found.\r\np(X  <<< Here >>> q z).\r\n"},
        {__LINE__, U"r. p(X", "Error -515. ')' expected. 'end' found.\r\np(X <<< Here >>> \r\n"},
        {__LINE__, U"p(X. r.", "Error -515. ')' expected. '.' found.\r\np(X <<< Here >>> .\r\n"},
        {__LINE__, U"p(a,\r\n\tb c) r.", "Error -515. ')' expected. 'function (not number)' found.\r\n"
                                          "p(a, b  <<< Here >>> c) r.\r\n"},
        {__LINE__, U"p(a,b) q.", "Error -519. '.' expected. 'function (not number)' found.\r\n"
                                 "p(a, b)  <<< Here >>> q.\r\n"},
        {__LINE__, U"p :- [a,b.", "Error -516. 'function (not number)' expected. '[' found.\r\n"
                                  "p :-  <<< Here >>> [a, b.\r\n"},
        {__LINE__, U"p(a-b).", "Error -515. ')' expected. 'Error' found.\r\np(a <<< Here >>> -b).\r\n"},
        {__LINE__, U"p([a,b.", "Error -517. 'end of list' expected. '.' found.\r\np([a, b <<< Here >>> .\r\n"},
        {__LINE__, U"p([ ]).", "Error -518. 'term' expected. ']' found.\r\np([  <<< Here >>> ]).\r\n"},
        {__LINE__, U"p([a|b|c]).", "Error -517. 'end of list' expected. '|' found.\r\np([a|b <<< Here >>> |c]).\r\n"},
        {__LINE__, U"p().", "Error -518. 'term' expected. ')' found.\r\np( <<< Here >>> ).\r\n"},
        {__LINE__, U"!!p.", "Error -516. 'function (not number)' expected. '!' found.\r\n! <<< Here >>> !p.\r\n"},
        {__LINE__, U"X.", "Error -516. 'function (not number)' expected. 'variable' found.\r\n <<< Here >>> X.\r\n"},
        {__LINE__, U"p(3) :- 3.", "Error -516. 'function (not number)' expected. 'function (number)' found.\r\n"
                                  "p(3) :-  <<< Here >>> 3.\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        Compilador k;
        EXPECT_FALSE(programa(k, c.fuente));
        // Only the start of the message is compared, because the count of errors follows, and
        // further reports may come in between.
        EXPECT_EQ(u8(k.mensaje).substr(0, std::string(c.entrada).size()), c.entrada);
    }
}

TEST(Compilador, RecuperaTrasElPunto) {
    Compilador k;
    // The first clause fails at r, where a period was expected. The third fails on its own period,
    // so nothing more is skipped; the period in the comment "% x." plays no part, and r(a) is
    // still read. The calls recorded are all defined, so the count stays at 2.
    EXPECT_FALSE(programa(k, U"p(X) :- q(X) r(X).\r\nq(a).\r\np(b) :- q(. % x.\r\nr(a)."));
    EXPECT_EQ(k.numErrores, 2);
    // Only the clauses without errors reach the echo.
    EXPECT_EQ(u8(k.ecoPrograma), "q(a).\rr(a).\r");
    EXPECT_TRUE(k.estaDefinida(U"r", 1));
}

// A symbol that is not correct: inside a clause, in the first token, right after a clause.
TEST(Compilador, SimboloIncorrecto) {
    struct Caso { int linea; const char32_t* fuente; const char* mensaje; const char* eco; };
    const Caso casos[] = {
        {__LINE__, U"?p. q.", "Error -513. The symbol is not correct\r\n <<< Here >>> ?\r\n", "p.\rq.\r"},
        {__LINE__, U"p. ?q. r.", "Error -513. The symbol is not correct\r\np.  <<< Here >>> \r\n", "q.\rr.\r"},
        {__LINE__, U"p.?? q.", "Error -513. The symbol is not correct\r\np <<< Here >>> .\r\n"
                               "Error -513. The symbol is not correct\r\n <<< Here >>> ?\r\n", "q.\r"},
        {__LINE__, U"p(a) :- q(a)\t. q(b).", "Error -513. The symbol is not correct\r\np(a) :- q(a <<< Here >>> ) .\r\n",
         "q(b).\r"},
        {__LINE__, U"p(X) = a.\r\nq.", "Error -513. The symbol is not correct\r\np(X)  <<< Here >>> = a.\r\n", "q.\r"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        Compilador k;
        EXPECT_FALSE(programa(k, c.fuente));
        const std::string m = u8(k.mensaje);
        // The message is cut just before the break that ends the last report, so the expected text
        // drops its own final two characters to match. This works because no case leaves an
        // undefined call, whose line would stand in between.
        EXPECT_EQ(m.substr(0, m.find("\r\n\r\nProgram")), std::string(c.mensaje).substr(0, std::string(c.mensaje).size() - 2));
        EXPECT_EQ(u8(k.ecoPrograma), c.eco);
    }
}

TEST(Compilador, PreguntasDeEjemplo) {
    struct Caso { int linea; const char32_t* fuente; const char* compilada; const char* eco; };
    // In p(a, a), q(a, a) the names start at B, since A is kept for the answer. The arguments of p
    // give B = a and C = a. The first argument of q takes B; the second looks up the same entry,
    // finds it used and gets D. In the last case the user's own A becomes B, so it cannot clash
    // with the answer variable.
    const Caso casos[] = {
        {__LINE__, U"p(X, a), !q(X).", "pregunta_VB(([p(C,D), \\+ q(C)],resp([C,D],[B,a],[])),([B],['X']),A)",
         "p(X,a),  ! q(X)."},
        {__LINE__, U"p(a, a), q(a, a).", "pregunta_VB(([p(B,C), q(B,D)],resp([B,C,D],[a,a,a],[])),([],[]),A)",
         "p(a,a), q(a,a)."},
        {__LINE__, U"member(X, [a,b]).",
         "pregunta_VB(([member(C,D)],resp([C,D],[B,.(a,.(b,[]))],[])),([B],['X']),A)", "member(X,[a,b])."},
        {__LINE__, U"p.", "pregunta_VB(([p],resp([],[],[])),([],[]),A)", "p."},
        {__LINE__, U"j(_, X), j(c, _).",
         "pregunta_VB(([j(B,D), j(E,F)],resp([B,D,E,F],[_,C,c,_],[])),([C],['X']),A)", "j(_,X), j(c,_)."},
        {__LINE__, U"q(A), q(_). % end", "pregunta_VB(([q(C), q(D)],resp([C,D],[B,_],[])),([B],['A']),A)",
         "q(A), q(_)."},
    };
    Compilador k;
    // Defines, with the right arity, every function the goals use; otherwise they would be refused
    // before the query is built.
    ASSERT_TRUE(programa(k, U"p(a, b). q(a). q(a, b). member(a, b). p. j(c, a)."));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        // A second run on the same compiler shows that variables, equations and the counter start
        // afresh for each goal.
        for (int vez = 0; vez < 2; ++vez) {  // the same query both times
            ASSERT_TRUE(pregunta(k, c.fuente)) << u8(k.mensaje);
            EXPECT_EQ(u8(k.preguntaCompilada), c.compilada);
            EXPECT_EQ(u8(k.preguntaEco), c.eco);
            EXPECT_EQ(u8(k.mensaje), "The goal has been compiled successfully");
        }
    }
}

TEST(Compilador, ErroresDePregunta) {
    struct Caso { int linea; const char32_t* fuente; const char* mensaje; };
    // The marker stands before the literal under way, not at the exact token: "p(a)" lacks its
    // period, yet the mark comes before p. The goal "p(a), ?" fails while reading the token after
    // the comma, so it too is marked at p(a).
    const Caso casos[] = {
        {__LINE__, U"", "Error -516. 'function (not number)' expected. 'end' found.\r\n <<< Here >>> \r\n"},
        {__LINE__, U"p(a)", "Error -519. '.' expected. 'end' found.\r\n <<< Here >>> p(a)\r\n"},
        {__LINE__, U"p(a). q(b).", "Error -521. 'end' expected. 'function (not number)' found.\r\n <<< Here >>> p(a). q(b).\r\n"},
        {__LINE__, U"p(a) :- q.", "Error -519. '.' expected. ':-' found.\r\n <<< Here >>> p(a) :- q.\r\n"},
        {__LINE__, U"p(X), q(X Y).", "Error -515. ')' expected. 'variable' found.\r\np(X),  <<< Here >>> q(X Y).\r\n"},
        {__LINE__, U"p(X), p(X, Y).", "Error -520. The function doesn't exist in the program\r\np(X),  <<< Here >>> p(X, Y).\r\n"},
        {__LINE__, U"p(a), ?", "Error -513. The symbol is not correct\r\n <<< Here >>> p(a), ?\r\n"},
        {__LINE__, U"q(\r\n\ta,b", "Error -515. ')' expected. 'end' found.\r\n <<< Here >>> q( a, b\r\n"},
    };
    Compilador k;
    ASSERT_TRUE(programa(k, U"p(a). q(a)."));
    // A good goal first, so that the loop can check that each failure leaves it in place.
    ASSERT_TRUE(pregunta(k, U"p(b)."));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_FALSE(pregunta(k, c.fuente));
        EXPECT_EQ(u8(k.mensaje), c.mensaje);
        // A goal stops at its first error, and the count is reset for each compilation, so it does
        // not add up over the loop.
        EXPECT_EQ(k.numErrores, 1);
        EXPECT_EQ(u8(k.preguntaCompilada), "pregunta_VB(([p(B)],resp([B],[b],[])),([],[]),A)");
        EXPECT_EQ(u8(k.preguntaEco), "p(b).");
    }
    Compilador nuevo;  // before any program: every goal is unknown
    EXPECT_FALSE(pregunta(nuevo, U"p."));
    EXPECT_EQ(u8(nuevo.mensaje), "Error -520. The function doesn't exist in the program\r\n <<< Here >>> p.\r\n");
}

// Nesting is limited only by the text: 100,000 levels translate, and an unclosed one is reported.
TEST(Compilador, AnidamientoProfundo) {
    // With one function call per level of nesting, a depth like this could exhaust the call stack.
    const int niveles = 100000;
    for (const bool corchetes : {false, true}) {
        SCOPED_TRACE(corchetes);
        Texto termino, traduccion;
        for (int i = 0; i < niveles; ++i) termino += corchetes ? U"[" : U"f(";
        traduccion = corchetes ? Texto() : termino;
        if (corchetes)
            for (int i = 0; i < niveles; ++i) traduccion += U".(";
        termino += U"a";
        traduccion += U"a";
        termino.append(niveles, corchetes ? U']' : U')');
        // Each bracketed level is a list of one element, so it closes with an empty tail and one
        // parenthesis: [[a]] becomes .(.(a,[]),[]).
        for (int i = 0; i < niveles; ++i) traduccion += corchetes ? U",[])" : U")";
        Compilador k;
        // The second clause uses the function with and without negation, and X appears twice, so
        // no warning is produced.
        ASSERT_TRUE(programa(k, U"p(" + termino + U"). q :- p(X), !p(X)."));
        // The nested term holds no variables, so its argument takes the first name, A.
        EXPECT_NE(k.programaCompilado.find(U"         A = " + traduccion + U".\r"), Texto::npos);
        // Compares the first 2 * niveles characters of the term after "p(": every "f(" in one run,
        // and in the other the opening brackets, the a and nearly all the closing ones.
        EXPECT_EQ(k.programaEco.substr(0, 2 * niveles + 2), U"p(" + termino.substr(0, 2 * niveles));
        ASSERT_TRUE(pregunta(k, U"p(" + termino + U")."));
    }
    Compilador k;
    // The innermost bracket is followed by ")", where a term is due. The clause is skipped up to
    // its period and q is still translated.
    EXPECT_FALSE(programa(k, U"p(" + Texto(niveles, U'[') + U"). q."));
    const std::string inicio = "Error -518. 'term' expected. ')' found.\r\np([[[";
    EXPECT_EQ(u8(k.mensaje).substr(0, inicio.size()), inicio);
    EXPECT_EQ(u8(k.ecoPrograma), "q.\r");
}

TEST(Compilador, MuchasVariablesEnUnaClausula) {
    Texto argumentos, anonimos;
    for (int i = 0; i < 5000; ++i) {
        // The names X0 to X4999 are distinct, so the first clause needs 5000 fresh names for
        // variables and as many again for the arguments of each of its two literals.
        argumentos += (i ? U",X" : U"X") + deUtf8(std::to_string(i));
        anonimos += i ? U",_" : U"_";
    }
    Compilador k;
    ASSERT_TRUE(programa(k, U"p(" + argumentos + U") :- q(" + argumentos + U"). q(" + anonimos + U")."))
        << u8(k.mensaje).substr(0, 300);
    // 15,000 fresh names in the first clause: they run on past C327, each issued once.
    const std::string s = u8(k.programaCompilado);
    // Names run 26 to a suffix, so D327 is number 327 * 26 + 3 = 8505 counting from 0. In the
    // head, variables and arguments alternate, which gives the odd numbers to arguments; D327 thus
    // stands for X4252, whose own name is C327, and appears to the left of an equation.
    EXPECT_NE(s.find(" D327 = "), std::string::npos);
    // The second clause restarts its names but needs only 5000, too few to reach D327, so a second
    // match would mean a name issued twice in the first.
    EXPECT_EQ(s.find(" D327 = "), s.rfind(" D327 = "));
}
