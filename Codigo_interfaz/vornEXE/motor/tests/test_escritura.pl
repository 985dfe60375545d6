% The answer writers on large answers: a text past the size limit ends in its error after no
% more work than that much text, however much sharing the term holds, and the time limit stops
% a long write.
:- use_module(apoyo).
:- use_module(plunit_tradicional).
:- use_module(library(lists)).
:- use_module(library(time), [call_with_time_limit/2]).

:- initialization(cargar_motor).

%   f(T, T) nested N levels over a: 2^N leaves written out, in a term of N cells.
compartido(0, a) :- !.
compartido(N, f(T, T)) :-
    N1 is N - 1,
    compartido(N1, T).

con_limite(Bytes, Meta) :-
    current_prolog_flag(motor_limite_respuesta, Antes),
    setup_call_cleanup(set_prolog_flag(motor_limite_respuesta, Bytes),
                       Meta,
                       set_prolog_flag(motor_limite_respuesta, Antes)).


:- begin_tests(escritura).

%   2^40 leaves: the text would be terabytes.
test(compartido_nativo, [throws(error(resource_error(texto_respuesta), context(texto_respuesta/4, 100000)))]) :-
    compartido(40, T),
    con_limite(100000, escritura:texto_respuesta(['X'], [T], [], _)).

test(compartido_prolog, [throws(error(resource_error(texto_respuesta), context(texto_respuesta/4, 100000)))]) :-
    compartido(40, T),
    con_limite(100000, escritura:texto_prolog(['X'], [T], [], _)).

%   Long atoms: few nodes, many characters.
test(atomos_largos_prolog, [throws(error(resource_error(texto_respuesta), context(texto_respuesta/4, 100000)))]) :-
    length(Cs, 30000), maplist(=(0'a), Cs), atom_codes(A, Cs),
    con_limite(100000, escritura:texto_prolog(['X'], [[A, A, A, A]], [], _)).

%   Up to the limit the answer is written whole, by both writers.
test(hasta_el_limite) :-
    compartido(13, T),
    con_limite(100000, ( escritura:texto_respuesta(['X'], [T], [], Nativo),
                         escritura:texto_prolog(['X'], [T], [], Prolog) )),
    assertion(Nativo == Prolog),
    atom_length(Nativo, Largo),
    assertion(Largo > 40000),
    assertion(Largo =< 100000).

%   Under a limit of a gigabyte, the native writer would go on for seconds: the time limit
%   stops it.
test(limite_de_tiempo_en_el_escritor_nativo, [throws(time_limit_exceeded)]) :-
    compartido(40, T),
    con_limite(1073741824, call_with_time_limit(0.05, escritura:texto_respuesta(['X'], [T], [], _))).

:- end_tests(escritura).
