:- module(escritura,
          [ texto_respuesta/4,        % +Nombres, +Valores, +Restricciones, -Texto
            texto_respuesta/5         % +Nombres, +Valores, +Restricciones, +Valor, -Texto
          ]).
:- use_module(terminos, [cargar_nativo/2, nodos_hasta/3, concatenar/3, must_be/2, domain_error/2]).

/** <module> Answer text

Writes an answer as the atom that the executor's answer reader parses:

    resp([X,Y],[f(_G1,[a|_G2]),_G1],[ec_inec(_G1,[_G3],g(_G3))])

or `true` for a goal without variables. An undefined answer carries the atom `undefined` as a
fourth argument, or is `undefined` for a goal without variables:

    resp([X],[_G1],[ec_inec(_G1,[],a)],undefined)

Atoms come out as the user wrote them, compound terms as f(x,y) and never in operator syntax,
lists in brackets, parenthesised sequences as (a,b), and free variables as _G1, _G2, ... in
order of first appearance, so every name the host knows as an operator (`mod`, `is`,
`dynamic`) reads back as the plain atom it is. No blanks.

An answer is at most `motor_limite_respuesta` bytes of text (16 MB unless set): a larger one
ends in error(resource_error(texto_respuesta), context(texto_respuesta/4, Bytes)) after no more
work than writing that much, also when shared subterms make the text far larger than the term.
The text of an undefined answer, mark included, ends in the same error.

Two writers make the same text. The native one (motor_nativo.so) writes every answer but one
nested deeper than it follows (a few thousand levels) and the terms no answer of a program
holds (floats, strings): the writer in Prolog here writes those.
*/

:- create_prolog_flag(motor_limite_respuesta, 16777216, [type(integer), keep(true)]).

%!  texto_respuesta(+Nombres, +Valores, +Restricciones, -Texto) is det.
%   Nombres are the source names of the goal's variables (atoms), Valores their values and
%   Restricciones a list of ec(X, Ys, T). Texto is `true` when there are no names.
texto_respuesta([], _, _, true) :- !.
texto_respuesta(Nombres, Valores, Restricciones, Texto) :-
    (   texto_nativo(Nombres, Valores, Restricciones, Texto0)
    ->  Texto = Texto0
    ;   current_prolog_flag(occurs_check, false)
    ->  texto_prolog(Nombres, Valores, Restricciones, Texto)
    ;   current_prolog_flag(occurs_check, Antes),      % the writer binds only fresh variables:
        setup_call_cleanup(set_prolog_flag(occurs_check, false),   % no check is needed, and on
                           texto_prolog(Nombres, Valores, Restricciones, Texto),   % a deep term
                           set_prolog_flag(occurs_check, Antes))   % it costs its depth at
    ).                                                  % every step

%!  texto_respuesta(+Nombres, +Valores, +Restricciones, +Valor, -Texto) is det.
%   The text of an answer whose truth value Valor is `verdadera` or `indefinida`. A true one is
%   the text of texto_respuesta/4; an undefined one is `undefined` where that is `true`, and
%   otherwise that text with `,undefined` before its final `)`.
texto_respuesta(Nombres, Valores, Restricciones, Valor, Texto) :-
    (   atom(Valor) -> true ; must_be(atom, Valor) ),
    (   Valor == verdadera
    ->  texto_respuesta(Nombres, Valores, Restricciones, Texto)
    ;   Valor == indefinida
    ->  texto_respuesta(Nombres, Valores, Restricciones, Texto0),
        texto_indefinida(Texto0, Texto)
    ;   domain_error(valor_de_verdad, Valor)
    ).

texto_indefinida(true, undefined) :- !.
texto_indefinida(Texto0, Texto) :-
    sub_atom(Texto0, 0, _, 1, Abierto),         % all but the final ")"
    atom_concat(Abierto, ',undefined)', Texto),
    current_prolog_flag(motor_limite_respuesta, Limite),
    (   atom_length(Texto, Largo), Largo =< Limite
    ->  true
    ;   demasiado_larga(Limite)
    ).

texto_prolog(Nombres, Valores, Restricciones, Texto) :-
    (   nombres(Nombres) -> true ; must_be(list(atom), Nombres) ),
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

%   The writer in Prolog: the reference for the native one, and the writer of what that one
%   leaves. Free variables are named on a copy, so the answer itself stays as it is.
texto_prolog_(Nombres, Valores, Restricciones, Texto) :-
    (   ground(Valores-Restricciones)
    ->  Valores1 = Valores, Restricciones1 = Restricciones
    ;   copy_term_nat(Valores-Restricciones, Valores1-Restricciones1),
        term_variables(Valores1-Restricciones1, Vs),
        nombrar(Vs, 1)
    ),
    phrase(respuesta(Nombres, Valores1, Restricciones1), Codigos),
    atom_codes(Texto, Codigos).

%   motor_nativo.so defines texto_nativo(+Nombres, +Valores, +Restricciones, -Texto): the writer
%   above, in C++, straight from the answer, which gives the same text or fails (Nombres not all
%   atoms among what it leaves to the writer above).
:- cargar_nativo(install_escritura_nativa, escritura:texto_nativo/4).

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

respuesta(Nombres, Valores, Restricciones) -->
    "resp([", terminos(Nombres), "],[", terminos(Valores), "],[",
    restricciones(Restricciones), "])".

restricciones([]) --> [].
restricciones([ec(X, Ys, T)|Rs]) -->
    "ec_inec(", termino(X), ",[", terminos(Ys), "],", termino(T), ")",
    ( { Rs == [] } -> [] ; ",", restricciones(Rs) ).

terminos([]) --> [].
terminos([T|Ts]) --> termino(T), ( { Ts == [] } -> [] ; ",", terminos(Ts) ).

termino('$VAR'(N)) --> !, atomo(N).
termino(T) --> { T == [] }, !, "[]".
termino(T) --> { atom(T) }, !, atomo(T).
termino(T) --> { number(T) }, !, numero(T).
termino(T) --> { string(T) }, !, cadena(T).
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
    concatenar(Cs, S, S0).

numero(N, S0, S) :-
    number_codes(N, Cs),
    concatenar(Cs, S, S0).

cadena(T, S0, S) :-
    string_codes(T, Cs),
    concatenar(Cs, S, S0).
