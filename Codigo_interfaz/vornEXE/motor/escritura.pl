:- module(escritura,
          [ texto_respuesta/4         % +Nombres, +Valores, +Restricciones, -Texto
          ]).
:- autoload(library(error), [must_be/2]).
:- use_module(library(lists), [append/3]).
:- use_module(terminos, [cargar_nativo/2, nodos_hasta/3]).

/** <module> Answer text

Writes an answer as the atom that the executor's answer reader parses:

    resp([X,Y],[f(_G1,[a|_G2]),_G1],[ec_inec(_G1,[_G3],g(_G3))])

Atoms come out as the user wrote them, compound terms as f(x,y) and never in operator syntax,
lists in brackets, parenthesised sequences as (a,b), and free variables as _G1, _G2, ... in
order of first appearance, so every name the host knows as an operator (`mod`, `is`,
`dynamic`) reads back as the plain atom it is. No blanks.

An answer is at most `motor_limite_respuesta` bytes of text (16 MB unless set): a larger one
ends in error(resource_error(texto_respuesta), context(texto_respuesta/4, Bytes)) after no more
work than writing that much, also when shared subterms make the text far larger than the term.
*/

:- create_prolog_flag(motor_limite_respuesta, 16777216, [type(integer), keep(true)]).

%!  texto_respuesta(+Nombres, +Valores, +Restricciones, -Texto) is det.
%   Nombres are the source names of the goal's variables (atoms), Valores their values and
%   Restricciones a list of ec(X, Ys, T). Texto is `true` when there are no names.
texto_respuesta([], _, _, true) :- !.
texto_respuesta(Nombres, Valores, Restricciones, Texto) :-
    (   current_prolog_flag(occurs_check, false)
    ->  texto_respuesta_(Nombres, Valores, Restricciones, Texto)
    ;   current_prolog_flag(occurs_check, Antes),      % the writers bind only fresh variables:
        setup_call_cleanup(set_prolog_flag(occurs_check, false),   % no check is needed, and on
                           texto_respuesta_(Nombres, Valores, Restricciones, Texto),   % a deep
                           set_prolog_flag(occurs_check, Antes))   % term it costs its depth
    ).                                                  % at every step

texto_respuesta_(Nombres, Valores, Restricciones, Texto) :-
    (   nombres(Nombres) -> true ; must_be(list(atom), Nombres) ),
    (   texto_nativo_(Nombres, Valores, Restricciones, Texto0)
    ->  Texto = Texto0
    ;   texto_prolog(Nombres, Valores, Restricciones, Texto)
    ).

texto_prolog(Nombres, Valores, Restricciones, Texto) :-
    current_prolog_flag(motor_limite_respuesta, Limite),
    (   nodos_hasta(Valores-Restricciones, Limite, _)   % each node is a character at least
    ->  true
    ;   demasiado_larga(Limite)
    ),
    texto_prolog_(Nombres, Valores, Restricciones, Texto0),
    (   atom_length(Texto0, Largo), Largo =< Limite
    ->  Texto = Texto0
    ;   demasiado_larga(Limite)
    ).

demasiado_larga(Limite) :-
    throw(error(resource_error(texto_respuesta), context(texto_respuesta/4, Limite))).

texto_prolog_(Nombres, Valores, Restricciones, Texto) :-
    (   ground(Valores-Restricciones)
    ->  Valores1 = Valores, Restricciones1 = Restricciones
    ;   copy_term_nat(Valores-Restricciones, Valores1-Restricciones1),
        term_variables(Valores1-Restricciones1, Vs),
        nombrar(Vs, 1)
    ),
    restricciones_ec(Restricciones1, Ecs),
    Respuesta = resp(Nombres, Valores1, Ecs),
    (   piezas(Respuesta, Piezas, [])
    ->  atomic_list_concat(Piezas, Texto)
    ;   sin_secuencias(Valores1-Restricciones1)
    ->  format(atom(Texto), '~W', [Respuesta,
                                   [ignore_ops(true), numbervars(true), quoted(false)]])
    ;   phrase(respuesta(Nombres, Valores1, Restricciones1), Codigos),
        atom_codes(Texto, Codigos)
    ).

%   motor_nativo.so, beside this module, defines texto_nativo/5: the pieces below written in
%   C++ straight from the answer, its free variables named by their place in Variables, which
%   gives the same text or fails. Without it the answer is copied, named and written here.
texto_nativo_(Nombres, Valores, Restricciones, Texto) :-
    current_predicate(escritura:texto_nativo/5),
    term_variables(Valores-Restricciones, Variables),
    texto_nativo(Nombres, Valores, Restricciones, Variables, Texto).

:- cargar_nativo(install_escritura_nativa, escritura:texto_nativo/5).

%   piezas(+Termino)//: the texts that make up Termino as the writers below write it, for the
%   terms answers are made of (atoms, integers, lists, sequences, compound terms, named
%   variables); fails on anything else, which goes to those writers. Joining the pieces once is
%   much cheaper than the host's writer on long lists.
piezas(T, [T|P], P) :-
    atom(T), !.
piezas(T, [T|P], P) :-
    integer(T), !.
piezas([C|Cola], Ps, P) :- !,
    (   atomicos([C|Cola])
    ->  atomic_list_concat([C|Cola], ',', Dentro),
        Ps = ['[', Dentro, ']'|P]
    ;   Ps = ['['|P0],
        piezas(C, P0, P1),
        piezas_cola(Cola, P1, P)
    ).
piezas('$VAR'(N), [N|P], P) :- !,
    atom(N),
    sub_atom(N, 0, _, _, '_G').
piezas((A, B), ['('|P0], P) :- !,
    piezas(A, P0, P1),
    piezas_secuencia(B, P1, P).
piezas(T, [N, '('|P0], P) :-
    compound(T),
    compound_name_arguments(T, N, [A|As]),
    atom(N),
    N \== '{}',
    piezas(A, P0, P1),
    piezas_argumentos(As, P1, P).

%   A proper list of atoms and integers, joined in one step.
atomicos(L) :-
    (   L == []
    ->  true
    ;   nonvar(L), L = [X|Xs],
        (   atom(X) -> true ; integer(X) ),
        atomicos(Xs)
    ).

piezas_argumentos([], [')'|P], P).
piezas_argumentos([A|As], [','|P0], P) :-
    piezas(A, P0, P1),
    piezas_argumentos(As, P1, P).

piezas_secuencia(T, [','|P0], P) :-
    nonvar(T), T = (A, B), !,
    piezas(A, P0, P1),
    piezas_secuencia(B, P1, P).
piezas_secuencia(T, [','|P0], P) :-
    piezas(T, P0, [')'|P]).

piezas_cola(T, [']'|P], P) :-
    T == [], !.
piezas_cola(T, [','|P0], P) :-
    nonvar(T), T = [C|Cola], !,
    piezas(C, P0, P1),
    piezas_cola(Cola, P1, P).
piezas_cola(T, ['|'|P0], P) :-
    piezas(T, P0, [']'|P]).

nombres([]).
nombres([N|Ns]) :-
    atom(N),
    nombres(Ns).

%   Free variables become '$VAR'('_G1'), '$VAR'('_G2'), ..., written as their names.
nombrar([], _).
nombrar([V|Vs], I) :-
    atom_concat('_G', I, Nombre),
    V = '$VAR'(Nombre),
    I1 is I + 1,
    nombrar(Vs, I1).

%   The host's writer, told to ignore operators, writes every term as the reader wants it but
%   a parenthesised sequence, which it would write as ','(a,b): such answers go through the
%   writer below.
sin_secuencias(T) :-
    (   var(T)
    ->  true
    ;   atomic(T)
    ->  true
    ;   T = [C|Cola]
    ->  sin_secuencias(C),
        sin_secuencias(Cola)
    ;   T = (_, _)
    ->  fail
    ;   compound_name_arguments(T, _, As),
        sin_secuencias_(As)
    ).

sin_secuencias_([]).
sin_secuencias_([A|As]) :-
    sin_secuencias(A),
    sin_secuencias_(As).

restricciones_ec([], []).
restricciones_ec([ec(X, Ys, T)|Rs], [ec_inec(X, Ys, T)|Es]) :-
    restricciones_ec(Rs, Es).

respuesta(Nombres, Valores, Restricciones) -->
    "resp([", atomos(Nombres), "],[", terminos(Valores), "],[",
    restricciones(Restricciones), "])".

atomos([N|Ns]) --> atomo(N), ( { Ns == [] } -> [] ; ",", atomos(Ns) ).

restricciones([]) --> [].
restricciones([ec(X, Ys, T)|Rs]) -->
    "ec_inec(", termino(X), ",[", terminos(Ys), "],", termino(T), ")",
    ( { Rs == [] } -> [] ; ",", restricciones(Rs) ).

terminos([]) --> [].
terminos([T|Ts]) --> termino(T), ( { Ts == [] } -> [] ; ",", terminos(Ts) ).

termino('$VAR'(N)) --> !, atomo(N).
termino(T) --> { T == [] }, !, "[]".
termino(T) --> { atom(T) }, !, atomo(T).
termino(T) --> { number(T) }, !, entero(T).
termino([C|Cola]) --> !, "[", termino(C), cola(Cola).
termino((A, B)) --> !, "(", termino(A), secuencia(B), ")".
termino(T) -->
    { compound_name_arguments(T, N, As) },
    atomo(N), "(", terminos(As), ")".

cola(T) --> { T == [] }, !, "]".
cola([C|Cola]) --> !, ",", termino(C), cola(Cola).
cola(T) --> "|", termino(T), "]".

secuencia((A, B)) --> !, ",", termino(A), secuencia(B).
secuencia(T) --> ",", termino(T).

atomo(A, S0, S) :-
    atom_codes(A, Cs),
    append(Cs, S, S0).

entero(N, S0, S) :-
    number_codes(N, Cs),
    append(Cs, S, S0).
