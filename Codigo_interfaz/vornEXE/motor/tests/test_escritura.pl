% The answer writers on large answers: a text past the size limit ends in its error after no
% more work than that much text, however much sharing the term holds, and the time limit stops
% a long write. The text of an answer by its truth value: true or undefined.
:- use_module(apoyo).
:- use_module(referencia_nativa).
:- use_module(unidades).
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


%   Answers with the texts of a true and of an undefined answer: without names, with fresh
%   variables named in order, quantified ones, the atom undefined as a value, and terms that
%   only the writer in Prolog writes (floats, strings).
con_valor([], [], [], true, undefined).
con_valor(['X'], [a], [], 'resp([X],[a],[])', 'resp([X],[a],[],undefined)').
con_valor(['X'], [B], [ec(B,[],a)],
          'resp([X],[_G1],[ec_inec(_G1,[],a)])', 'resp([X],[_G1],[ec_inec(_G1,[],a)],undefined)').
con_valor(['X','Y'], [f(B,[a|C]),undefined], [ec(B,[D],g(D)),ec(C,[],[])],
          'resp([X,Y],[f(_G1,[a|_G2]),undefined],[ec_inec(_G1,[_G3],g(_G3)),ec_inec(_G2,[],[])])',
          'resp([X,Y],[f(_G1,[a|_G2]),undefined],[ec_inec(_G1,[_G3],g(_G3)),ec_inec(_G2,[],[])],undefined)').
con_valor(['X'], [(1.5,S)], [], 'resp([X],[(1.5,s)],[])', 'resp([X],[(1.5,s)],[],undefined)') :-
    atom_string(s, S).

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

%   texto_respuesta/5: a true answer as texto_respuesta/4 writes it, an undefined one marked.
test(por_valor, [forall(con_valor(Ns, Vs, Rs, Verdadera, Indefinida))]) :-
    copy_term(Vs-Rs, Antes),
    escritura:texto_respuesta(Ns, Vs, Rs, Cuatro),
    escritura:texto_respuesta(Ns, Vs, Rs, verdadera, T),
    escritura:texto_respuesta(Ns, Vs, Rs, indefinida, I),
    assertion(Cuatro == Verdadera),
    assertion(T == Verdadera),
    assertion(I == Indefinida),
    assertion(Vs-Rs =@= Antes).                 % the answer is left as it was

test(valor_desconocido, [error(domain_error(valor_de_verdad, undefined))]) :-
    escritura:texto_respuesta(['X'], [a], [], undefined, _).

test(valor_que_no_es_un_atomo, [error(type_error(atom, 1))]) :-
    escritura:texto_respuesta(['X'], [a], [], 1, _).

test(valor_sin_dar, [error(instantiation_error)]) :-
    escritura:texto_respuesta(['X'], [a], [], _, _).

%   The mark counts: an undefined answer that fits only without it is past the limit.
test(limite_con_la_marca) :-
    numlist(1, 2000, L),
    escritura:texto_respuesta(['X'], [L], [], T),
    atom_length(T, Largo),
    Justo is Largo + 9,
    con_limite(Justo, escritura:texto_respuesta(['X'], [L], [], verdadera, _)),
    catch(( con_limite(Justo, escritura:texto_respuesta(['X'], [L], [], indefinida, _)),
            Error = ninguno ),
          Error, true),
    assertion(Error = error(resource_error(texto_respuesta), context(texto_respuesta/4, Justo))),
    Basta is Largo + 10,
    con_limite(Basta, escritura:texto_respuesta(['X'], [L], [], indefinida, I)),
    atom_length(I, Basta).

%   Answers of atoms and integers, the most common ones: the native writer writes them, as the
%   writer in Prolog does, and keeps to the size limit; names that are not atoms are an error.
test(atomicas, [forall(atomicas(Ns, Vs))]) :-
    escritura:texto_nativo(Ns, Vs, [], Nativo),
    escritura:texto_prolog(Ns, Vs, [], Prolog),
    assertion(Nativo == Prolog).

test(atomicas_al_limite, [throws(error(resource_error(texto_respuesta), context(texto_respuesta/4, 20)))]) :-
    con_limite(20, escritura:texto_respuesta(['X', 'Y'], [abcdef, 1234567], [], _)).

test(nombres_que_no_son_atomos, [forall(member(Ns, [[f(x)], [_], [1]])), error(_)]) :-
    escritura:texto_respuesta(Ns, [a], [], _).

atomicas(['X'], [a]).
atomicas(['X', 'Y', 'Zeta'], [[], -12, 'A b']).
atomicas(['X'], [123456789012345678901234567890]).
atomicas(['X', 'Y'], ['ñu', 'x,y']).

:- end_tests(escritura).
