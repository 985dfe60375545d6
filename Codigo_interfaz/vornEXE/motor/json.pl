:- module(json,
          [ json_texto/2              % +Valor, -Texto
          ]).
:- use_module(terminos, [miembro/2]).

/** <module> JSON text

json_texto(+Valor, -Texto): Valor as JSON text (an atom, no blanks), where Valor is
objeto([Clave-Valor, ...]) (the keys in that order), lista([Valor, ...]), cadena(Atomo) (a
string, escaped as JSON asks) or numero(N).
*/

json_texto(Valor, Texto) :-
    with_output_to(atom(Texto), valor(Valor)).

valor(objeto(Pares)) :-
    write('{'),
    pares(Pares),
    write('}').
valor(lista(Valores)) :-
    write('['),
    elementos(Valores),
    write(']').
valor(cadena(A)) :-
    cadena(A).
valor(numero(N)) :-
    write(N).

pares([]).
pares([Clave-Valor|Ps]) :-
    cadena(Clave),
    write(':'),
    valor(Valor),
    (   Ps == [] -> true ; write(',') ),
    pares(Ps).

elementos([]).
elementos([V|Vs]) :-
    valor(V),
    (   Vs == [] -> true ; write(',') ),
    elementos(Vs).

cadena(A) :-
    atom_codes(A, Cs),
    put_char('"'),
    forall(miembro(C, Cs), caracter(C)),
    put_char('"').

caracter(0'") :- !, write('\\"').
caracter(0'\\) :- !, write('\\\\').
caracter(0'\n) :- !, write('\\n').
caracter(0'\r) :- !, write('\\r').
caracter(0'\t) :- !, write('\\t').
caracter(C) :-
    C < 32, !,
    format('\\u~|~`0t~16r~4+', [C]).
caracter(C) :-
    put_char(C).
