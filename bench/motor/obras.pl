% Works of the engine for bench/motor/instrucciones: each loads its program, runs its goal once,
% then N times more, so that callgrind's count of N runs less that of 0 runs is the work of N
% runs alone.
%   swipl --traditional bench/motor/obras.pl <application folder> <work> <N>
% With ZEB_OBRAS_INFERENCIAS set, it also says the host's inferences of a run (a count that,
% unlike instructions, callgrind is not needed for).
% The works (`arranque` runs nothing: its count at 0 runs is the start, modules and program):
%   nrev30      one pregunta_VB of the naive reverse of a 30-element list
%   f_10000     every answer of !f(X) over 10,000 facts f(1), ..., f(10000)
%   derecha_60  every answer of reach(n1, X), right-recursive, over a random 60-node graph
%   par_20      the first answer of even(s^20(X)), with even(0). even(s(X)) :- !even(X).
%   nat         the first answer of !nat(X)
%   grande      a program of 40,000 clauses (32,000 facts, 8,000 rules) loaded, taken in
%               (borrar_programa, cargar_programa) and run to its first answer
%   arranque    nothing
:- initialization(main, main).
:- set_prolog_flag(double_quotes, string).   % the benchmarks run --traditional

:- use_module(comun, [motor_en/2, cargar_en/2, leer_vorn/0]).
:- use_module(library(process)).
:- use_module(library(readutil)).
:- use_module(library(random)).

main :-
    current_prolog_flag(argv, [Carpeta, Obra, Veces]),
    atom_number(Veces, N),
    motor_en(Carpeta, Tmp),
    obra(Obra, Fuente, Objetivo),
    compilar(Carpeta, Fuente, Texto),
    cargar_en(Tmp, Texto),
    (   Obra == arranque
    ->  true
    ;   correr(Objetivo),
        (   meta_de(Objetivo, G), once(G) -> true ; format(user_error, "~w has no answer~n", [Obra]), halt(1) ),
        garbage_collect,
        statistics(inferences, I0),
        forall(between(1, N, _), correr(Objetivo)),
        statistics(inferences, I1),
        (   getenv('ZEB_OBRAS_INFERENCIAS', _)
        ->  I is (I1 - I0) // max(N, 1),
            format(user_error, "~w: ~D inferences a run~n", [Obra, I])
        ;   true
        )
    ).

correr(recargar(Objetivo)) :-
    !,
    leer_vorn,
    user:borrar_programa,
    user:cargar_programa,
    correr(Objetivo).
correr(primera(Objetivo)) :-
    !,
    once(Objetivo).
correr(todas(Objetivo)) :-
    forall(Objetivo, true).

meta_de(recargar(O), G) :- !, meta_de(O, G).
meta_de(primera(G), G).
meta_de(todas(G), G).

%   The program text (source language) of each work, and its goal on the compiled program.
obra(nrev30, Fuente, primera(pregunta_VB(([nrev(C, D)], resp([C, D], [L, B], [])), ([B], ['R']), _))) :-
    numlist(1, 30, L),
    Fuente = "app([], L, L). app([H | T], L, [H | R]) :- app(T, L, R).
              nrev([], []). nrev([H | T], R) :- nrev(T, RT), app(RT, [H], R).".
obra(f_10000, Fuente, todas(pregunta_VB(([\+ f(B)], resp([B], [C], [])), ([C], ['X']), _))) :-
    findall(S, ( between(1, 10000, I), format(string(S), "f(~d).~n", [I]) ), Ss),
    atomic_list_concat(Ss, Fuente).
obra(derecha_60, Fuente, todas(pregunta_VB(([reach(B, C)], resp([B, C], [n1, D], [])), ([D], ['X']), _))) :-
    set_random(seed(20240601)),
    findall(S, ( between(1, 60, I), between(1, 3, _), random_between(1, 60, J),
                 format(string(S), "edge(n~d, n~d).~n", [I, J]) ), Ss),
    atomic_list_concat(Ss, Aristas),
    atom_concat(Aristas, "reach(X, Y) :- edge(X, Y). reach(X, Y) :- edge(X, Z), reach(Z, Y).", Fuente).
obra(par_20, "even(0). even(s(X)) :- !even(X).",
     primera(pregunta_VB(([even(B)], resp([B], [T], [])), ([X], ['X']), _))) :-
    length(Ss, 20),
    foldl([_, A0, s(A0)]>>true, Ss, X, T).
obra(nat, "nat(0). nat(s(X)) :- nat(X).",
     primera(pregunta_VB(([\+ nat(B)], resp([B], [C], [])), ([C], ['X']), _))).
obra(grande, Fuente, recargar(primera(pregunta_VB(([regla(C, D)], resp([C, D], [B, 3], [])), ([B], ['X']), _)))) :-
    findall(S, ( between(0, 31999, I), format(string(S), "dato(~d, v(~d, [a, b])).~n", [I, I]) ), Hechos),
    findall(S, ( between(0, 7999, I), format(string(S), "regla(X, ~d) :- dato(X, G), !dato(~d, G).~n", [I, I]) ),
            Reglas),
    append(Hechos, Reglas, Ss),
    atomic_list_concat(Ss, Fuente).
obra(arranque, Fuente, ninguno) :-
    findall(S, ( between(1, 1000, I), format(string(S), "p(~d).~n", [I]) ), Ss),
    atomic_list_concat(Ss, Fuente).

%   The source compiled by the application folder's vornrun.
compilar(Carpeta, Fuente, Texto) :-
    atomic_list_concat([Carpeta, '/vornrun'], Vornrun),
    process_create(Vornrun, ['--print-program', '-'],
                   [stdin(pipe(Entrada)), stdout(pipe(Salida)), stderr(null), process(P)]),
    set_stream(Entrada, encoding(utf8)),
    thread_create(( write(Entrada, Fuente), close(Entrada) ), Escritor, []),
    read_string(Salida, _, Texto),
    close(Salida),
    thread_join(Escritor, _),
    process_wait(P, exit(0)).
