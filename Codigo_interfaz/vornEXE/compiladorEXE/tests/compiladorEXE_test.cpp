// The answer reader: display texts of answers, display names, and every error with its number.
#include <gtest/gtest.h>

#include <string>

#include "compiladorEXE.h"

namespace {
// Feeds answer texts to leerRespuesta and compares what comes back, as UTF-8, with the expected
// display or with the expected error number and message. Two tests walk tables with one reader for
// all their rows, so they also check that an answer leaves nothing behind that changes the next
// one. The other two build their texts in code: one with enough variables to run out of single
// letters, one nested 100000 levels deep.
std::string u8(const Texto& t) { return aUtf8(t); }
}  // namespace

TEST(CompiladorEXE, MuestraRespuestas) {
    // linea holds the row's own source line, because the expectation in the loop has the same line
    // for every row and could not tell which one failed.
    struct Caso { int linea; const char32_t* respuesta; const char32_t* display; };
    // Display names are handed out in order of first appearance, from one sequence for both kinds
    // of variable. In the first row _G1 becomes _A and _G2 becomes _B while the values are read;
    // _G3, met first in a constraint's quantified list, takes the third letter with a star, *C.
    // Names from the answer's own variable list, such as X, stay as written there, but X inside
    // ec_inec is renamed like any engine name, hence "X = a, _A ≠ b".
    const Caso casos[] = {
        {__LINE__, U"resp([X,Y],[f(_G1,[a,b|_G2]),_G1],[ec_inec(_G1,[_G3],g(_G3)),ec_inec(_G2,[],[])])",
         U"X = f(_A,[a,b|_B]), Y = _A, _A \u2260 g(*C), _B \u2260 [];"},
        {__LINE__, U"true", U"true;"},
        {__LINE__, U"resp([X],[[0]],[])", U"X = [0];"},
        {__LINE__, U"resp([N],[42],[])", U"N = 42;"},
        {__LINE__, U"resp([_G],[ (a , b) ],[ ])", U"_G = (a,b);"},          // names shown as written
        {__LINE__, U"resp([X],[[a|_T]],[])", U"X = [a|_A];"},
        {__LINE__, U"resp([X],[a],[ec_inec(X,[],b)ec_inec(X,[],c)])", U"X = a, _A \u2260 b, _A \u2260 c;"},
        {__LINE__, U"resp([X],[a],[,ec_inec(_V,[,_W _Z],f(_W,_Z))])", U"X = a, _A \u2260 f(*B,*C);"},
        // A quantified name already met keeps its first display name inside the term.
        {__LINE__, U"resp([X],[_G1],[ec_inec(_G1,[_G1,_G2],f(_G1,_G2))])", U"X = _A, _A \u2260 f(_A,*C);"},
        {__LINE__, U"resp([X,Y],[a],[])", U"X = a;"},                       // a variable without value
        {__LINE__, U"resp([X],[a,b],[])", U"X = a;"},
        {__LINE__, U"resp( [X] ,\r\n[g( 1 )] , \t[] )\r\n \t", U"X = g(1);"},
        // Undefined answers: the true form's display, marked before the ";".
        {__LINE__, U"undefined", U"undefined;"},
        {__LINE__, U"resp([X],[a],[],undefined)", U"X = a (undefined);"},
        {__LINE__, U"resp([X],[_G1],[ec_inec(_G1,[],a)],undefined)", U"X = _A, _A \u2260 a (undefined);"},
        {__LINE__, U"resp([X,Y],[f(_G1,[a,b|_G2]),_G1],[ec_inec(_G1,[_G3],g(_G3)),ec_inec(_G2,[],[])],undefined)",
         U"X = f(_A,[a,b|_B]), Y = _A, _A \u2260 g(*C), _B \u2260 [] (undefined);"},
        {__LINE__, U"resp([X],[_G1],[ec_inec(_G1,[_G1,_G2],f(_G1,_G2))],undefined)",
         U"X = _A, _A \u2260 f(_A,*C) (undefined);"},
        {__LINE__, U"resp([X,Y],[a],[ ],undefined)", U"X = a (undefined);"},
        {__LINE__, U"resp( [X] ,[g( 1 )] , [] ,\r\n undefined )\r\n", U"X = g(1) (undefined);"},
        {__LINE__, U"resp([X],[undefined],[])", U"X = undefined;"},   // a value, not the mark
        {__LINE__, U"resp([X],[a],[ec_inec(X,[],undefined)])", U"X = a, _A \u2260 undefined;"},
    };
    // The same reader takes every row, and rows with engine variables expect names from _A again,
    // so leerRespuesta has to start each answer with no renames left from the one before.
    CompiladorEXE r;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(u8(r.leerRespuesta(c.respuesta)), u8(c.display));
    }
}

TEST(CompiladorEXE, NombresDeMuchasVariables) {
    Texto valores;
    // Builds _G1,_G2,...,_G28, with the comma only from the second name on, as the arguments of a
    // single f term.
    for (int i = 1; i <= 28; ++i) valores += (i > 1 ? U",_G" : U"_G") + deUtf8(std::to_string(i));
    CompiladorEXE r;
    const std::string d = u8(r.leerRespuesta(U"resp([X],[f(" + valores + U")],[])"));
    // Variable 26 gets _Z; after that the letters start again with a number added, so 27 is _A1
    // and 28 is _B1. The leading comma and the closing parenthesis in the pattern pin these three
    // as the last arguments.
    EXPECT_NE(d.find(",_Z,_A1,_B1)"), std::string::npos) << d;
}

TEST(CompiladorEXE, Errores) {
    // codigo is the number without baseErrorRespuesta, which the check adds.
    struct Caso { int linea; const char32_t* respuesta; int codigo; const char* mensaje; };
    // The number alone does not identify an error: 532 stands both for a list that does not end
    // and for a missing ec_inec, so each row gives the message too. Most messages name the symbol
    // found, and there "[]" counts as one symbol, distinct from "[".
    const Caso casos[] = {
        {__LINE__, U" true", 531, "Function resp/3 expected. 'function (not number)' found."},
        {__LINE__, U"True", 531, "Function resp/3 expected. 'variable' found."},
        {__LINE__, U"", 531, "Function resp/3 expected. 'end' found."},
        {__LINE__, U"resp[X]", 530, "'(' expected. '[' found."},
        {__LINE__, U"resp([],[a],[])", 529, "'[' expected. '[]' found."},
        {__LINE__, U"resp([X],[],[])", 529, "'[' expected. '[]' found."},
        {__LINE__, U"resp([X],[a],a)", 529, "'[' expected. 'function (not number)' found."},
        {__LINE__, U"resp([X,a],[a],[])", 525, "Variable expected. 'function (not number)' found."},
        {__LINE__, U"resp([X) ", 527, "']' expected. ')' found."},
        {__LINE__, U"resp([X],[a)", 527, "']' expected. ')' found."},
        {__LINE__, U"resp([X] [a],[])", 528, "',' expected. '[' found."},
        {__LINE__, U"resp([X],[a],[]", 515, "')' expected. 'end' found."},
        {__LINE__, U"resp([X],[f(a],[])", 515, "')' expected. ']' found."},
        {__LINE__, U"resp([X],[a],[]) x", 526, "End of answer expected. 'function (not number)' found."},
        {__LINE__, U"resp([X],[[a|b|c]],[])", 532, "'end of list' expected. '|' found."},
        {__LINE__, U"resp([X],[[a b]],[])", 532, "'end of list' expected. 'function (not number)' found."},
        {__LINE__, U"resp([X],[%],[])", 519, "Term expected. '%' found."},
        {__LINE__, U"resp([X],[/*],[])", 519, "Term expected. '/*' found."},
        {__LINE__, U"resp([X],[a],[foo(X)])", 532, "Function ec-inec/3 expected. 'function (not number)' found."},
        {__LINE__, U"resp([X],[a],[ec_inec(X,[],b])", 515, "')' expected. ']' found."},
        {__LINE__, U"resp([X],[a],[ec_inec(a,[],b)])", 525, "Variable expected. 'function (not number)' found."},
        {__LINE__, U"resp([X],[a],[ec_inec(X,[a],b)])", 525, "Variable expected. 'function (not number)' found."},
        {__LINE__, U"resp([X],[a],[ec_inec(X,_Y,b)])", 529, "'[' expected. 'variable' found."},
        {__LINE__, U"resp([X],[a],[ec_inec(X [],b)])", 528, "',' expected. '[]' found."},
        {__LINE__, U"resp([X],[a],[ec_inec X])", 530, "'(' expected. 'variable' found."},
        {__LINE__, U"resp([X],[a],[ec_inec(X,[],b)", 532, "Function ec-inec/3 expected. 'end' found."},
        {__LINE__, U"resp([X],[a\n],[])", 513, "The symbol is not correct"},
        {__LINE__, U"resp([X],[a=b],[])", 513, "The symbol is not correct"},
        // The undefined forms: exactly "undefined" alone, or the atom as a fourth argument.
        {__LINE__, U" undefined", 531, "Function resp/3 expected. 'function (not number)' found."},
        {__LINE__, U"undefined ", 531, "Function resp/3 expected. 'function (not number)' found."},
        {__LINE__, U"Undefined", 531, "Function resp/3 expected. 'variable' found."},
        {__LINE__, U"undefined(x)", 531, "Function resp/3 expected. 'function (not number)' found."},
        {__LINE__, U"resp([X],[a],[],true)", 533, "Atom undefined expected. 'function (not number)' found."},
        {__LINE__, U"resp([X],[a],[],Undefined)", 533, "Atom undefined expected. 'variable' found."},
        {__LINE__, U"resp([X],[a],[],0)", 533, "Atom undefined expected. 'function (number)' found."},
        {__LINE__, U"resp([X],[a],[],[])", 533, "Atom undefined expected. '[]' found."},
        {__LINE__, U"resp([X],[a],[],)", 533, "Atom undefined expected. ')' found."},
        {__LINE__, U"resp([X],[a],[],", 533, "Atom undefined expected. 'end' found."},
        {__LINE__, U"resp([X],[a],[],undefined,undefined)", 515, "')' expected. ',' found."},
        {__LINE__, U"resp([X],[a],[],undefined(x))", 515, "')' expected. '(' found."},
        {__LINE__, U"resp([X],[a],[],undefined", 515, "')' expected. 'end' found."},
        {__LINE__, U"resp([X],[a],[],undefined) x", 526, "End of answer expected. 'function (not number)' found."},
        {__LINE__, U"resp([X],[a],[ec_inec(X,[],b)],[undefined])", 533, "Atom undefined expected. '[' found."},
    };
    // Each row after the first runs on a reader that has just thrown, so an error must not disturb
    // the next reading.
    CompiladorEXE r;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        try {
            const Texto d = r.leerRespuesta(c.respuesta);
            // Reached only when the reader accepts a bad answer; ADD_FAILURE records it and lets
            // the remaining rows run.
            ADD_FAILURE() << "no error: " << u8(d);
        } catch (const ErrorRespuesta& e) {
            // For code 531, which is 0x213, the full number is 0x80040213.
            EXPECT_EQ(e.numero, 0x80040000u + static_cast<std::uint32_t>(c.codigo));
            EXPECT_EQ(u8(e.mensaje), c.mensaje);
        }
    }
    EXPECT_EQ(u8(r.leerRespuesta(U"resp([X],[a],[ ])")), "X = a;");  // nothing kept from a failure
}

// Nesting this deep would be likely to exhaust the call stack of a reader that recursed once per
// level, both in a complete term and in one cut short.
TEST(CompiladorEXE, AnidamientoProfundo) {
    const int niveles = 100000;
    for (const char32_t* abrir : {U"f(", U"[", U"("}) {
        Texto termino;
        for (int i = 0; i < niveles; ++i) termino += abrir;
        // Counts characters, not levels: 200000 for "f(" and 100000 for the other two.
        const std::size_t abiertos = termino.size();
        termino += U"_G";
        termino.append(niveles, abrir[0] == U'[' ? U']' : U')');
        CompiladorEXE r;
        const Texto d = r.leerRespuesta(U"resp([X],[" + termino + U"],[])");
        // "X = " adds 4 characters and ";" adds 1, while _G and _A have the same length, so every
        // bracket must survive in the display.
        EXPECT_EQ(d.size(), 4 + termino.size() + 1);
        EXPECT_EQ(d.substr(4 + abiertos, 2), U"_A");
        try {
            // Cuts the term right after its last opening, so the "]" meant to close the value list
            // comes where the innermost term should be.
            r.leerRespuesta(U"resp([X],[" + termino.substr(0, abiertos) + U"],[])");
            ADD_FAILURE() << "no error";
        } catch (const ErrorRespuesta& e) {
            // With "f(" and "(" that "]" is no term, giving 519. With "[" it completes "[]", the
            // following ",[]" is read as one more element, and the ")" then stands where the list
            // should go on or end, giving 532.
            EXPECT_EQ(e.codigo(), abrir[0] == U'[' ? 532 : 519);  // the innermost "[]" is a term
        }
    }
}
