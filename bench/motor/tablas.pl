% Tabled reachability over random directed graphs with cycles, each beside SWI-Prolog's own
% tabling of the same clauses in the same process:
%   swipl --traditional bench/motor/tablas.pl <application folder> [perfil]
% With left recursion, reach(X, Y) :- reach(X, Z), edge(Z, Y), and with right recursion,
% reach(X, Y) :- edge(X, Z), reach(Z, Y) (one table per node reached): all answers of
% reach(n1, X), and the one answer of !reach(n1, X). Every answer is checked against the
% native ones first: a goal whose answers differ, or that gives none within a minute, is
% reported as WRONG, left out of the timings, and the script ends with status 1.
% With `perfil`, the time of each of the engine's goals by predicate, the top 25.
:- initialization(main, main).

:- use_module(library(time), [call_with_time_limit/2]).
:- use_module('../../Codigo_interfaz/vornEXE/motor/tests/apoyo',
              [texto_programa/2, leer_respuesta/2]).
:- use_module(comun, [motor_en/2, cargar_en/2, una_vez/2]).

%   grafo(Recursion, Nodos, Rondas, Veces): nodes n1 .. nN, each with three edges to nodes drawn
%   at random (the same seed each time, no edge to itself, none twice); the source is n1. Each
%   timing runs its goal Veces times and is given per run. With right recursion 2,000 nodes
%   take the engine close to a minute a run (and SWI-Prolog 16 s): 1,000; the small graph is
%   one where !reach(n1, X) still answers.
grafo(izquierda, 2000, 7, 10).
grafo(derecha, 1000, 3, 1).
grafo(derecha, 60, 7, 10).

semilla(20240601).
grado(3).
limite(60).                     % seconds for each of the engine's goals, in the check

main :-
    current_prolog_flag(argv, [Carpeta, instrucciones, Cual, Veces]),
    !,
    atom_number(Veces, N),
    motor_en(Carpeta, Tmp),
    asserta(tmp(Tmp)),
    veces(Cual, N).
main :-
    current_prolog_flag(argv, [Carpeta|Opciones]),
    motor_en(Carpeta, Tmp),
    asserta(tmp(Tmp)),
    (   Opciones == [perfil] -> asserta(perfil) ; true ),
    forall(grafo(R, N, Rondas, Veces), alcance(R, N, Rondas, Veces)),
    (   errores(0)
    ->  true
    ;   errores(E),
        format(user_error, "tablas.pl: ~D WRONG~n", [E]),
        halt(1)
    ).

:- dynamic tmp/1, errores/1, perfil/0.
errores(0).

% ---------------------------------------------------------------- the native side

:- table izquierda:reach/2, derecha:reach/2.
:- dynamic izquierda:edge/2, derecha:edge/2.

izquierda:(reach(X, Y) :- edge(X, Y)).
izquierda:(reach(X, Y) :- reach(X, Z), edge(Z, Y)).

derecha:(reach(X, Y) :- edge(X, Y)).
derecha:(reach(X, Y) :- edge(X, Z), reach(Z, Y)).

nombre(izquierda, 'left recursion').
nombre(derecha, 'right recursion').

reglas(izquierda, [ (reach(X, Y) :- edge(X, Y)),
                    (reach(X1, Y1) :- reach(X1, Z1), edge(Z1, Y1)) ]).
reglas(derecha, [ (reach(X, Y) :- edge(X, Y)),
                  (reach(X1, Y1) :- edge(X1, Z1), reach(Z1, Y1)) ]).

%   Every run computes its tables from nothing, as the engine does for each goal.
nativa(M, Xs) :-
    abolish_all_tables,
    findall(X, M:reach(n1, X), Xs).

nativa_dif(M) :-
    nativa(M, Xs),
    maplist(dif(_), Xs).

% ---------------------------------------------------------------- the engine's side

pregunta(positiva, ([reach(C, D)], resp([C, D], [n1, B], [])), ([B], ['X'])).
pregunta(negativa, ([\+ reach(C, D)], resp([C, D], [n1, B], [])), ([B], ['X'])).

etiqueta(positiva, 'reach(n1, X)').
etiqueta(negativa, '!reach(n1, X)').

motor(Cual, As) :-
    pregunta(Cual, P, V),
    findall(A, pregunta_VB(P, V, A), As).

%   The answers within the time limit, or `ninguna`.
motor_con_limite(Cual, As) :-
    limite(L),
    catch(call_with_time_limit(L, motor(Cual, As)), time_limit_exceeded, As = ninguna).

% ---------------------------------------------------------------- instructions

%   For bench/motor/instrucciones: the left-recursive graph loaded on both sides, one goal
%   (positiva, negativa, nativa or nativa_dif) run once, then N times more, for callgrind to
%   count; the difference between N and 0 is the work of N runs.
veces(Cual, N) :-
    grafo(izquierda, Nodos, _, _),
    cargar_grafo(izquierda, Nodos, _),
    objetivo_de(Cual, G),
    G,
    garbage_collect,
    forall(between(1, N, _), G).

objetivo_de(positiva, motor(positiva, _)).
objetivo_de(negativa, motor(negativa, _)).
objetivo_de(nativa, nativa(izquierda, _)).
objetivo_de(nativa_dif, nativa_dif(izquierda)).

% ---------------------------------------------------------------- one graph

%   The graph of N nodes and the rules of M, on both sides: the native module M's edges, and
%   the engine's program.
cargar_grafo(M, N, Aristas) :-
    semilla(Semilla), grado(Grado),
    aristas(N, Grado, Semilla, Aristas),
    retractall(M:edge(_, _)),
    forall(member(edge(X, Y), Aristas), assertz(M:edge(X, Y))),
    reglas(M, Reglas),
    append(Aristas, Reglas, Clausulas),
    texto_programa(Clausulas, Texto),
    cargar(Texto).

alcance(M, N, Rondas, Veces) :-
    nombre(M, Nombre),
    cargar_grafo(M, N, Aristas),
    length(Aristas, NA),
    nativa(M, Xs0), sort(Xs0, Xs), length(Xs0, NN), length(Xs, NS),
    format("~w, ~D nodes, ~D edges: n1 reaches ~D nodes~n", [Nombre, N, NA, NS]),
    (   NN =:= NS -> true ; mal("native reach(n1, X) gives ~D answers for ~D nodes", [NN, NS]) ),
    % the engine's answers, once and untimed, checked before anything is measured
    motor_con_limite(positiva, Ps),
    motor_con_limite(negativa, Ns),
    comprobar_positivas(Ps, Xs, BienP),
    (   is_list(Ps) -> length(Ps, NP) ; NP = 0 ),
    comprobar_negativa(Ns, Xs, BienN, Distintos),
    findall(G, ( member(B-G, [ BienP-motor(positiva, _), si-nativa(M, _),
                               BienN-motor(negativa, _), si-nativa_dif(M) ]),
                 B == si ),
            Objetivos),
    maplist([G, forall(between(1, Veces, _), G)]>>true, Objetivos, Repetidos),
    medianas(Rondas, Repetidos, Mejores0, Medianas0),
    maplist([T0, T]>>(T is T0 / Veces), Mejores0, Mejores),
    maplist([T0, T]>>(T is T0 / Veces), Medianas0, Medianas),
    tiempos(Objetivos, Mejores, Medianas, Ts),
    memberchk(nativa(_, _)-Tn-Mn, Ts),
    (   memberchk(motor(positiva, _)-Tp-Mp, Ts)
    ->  format("  reach(n1, X), all answers: engine ~3f s, native ~3f s, ratio ~2f (medians ~3f s, ~3f s); answers: engine ~D, native ~D~n",
               [Tp, Tn, Tp / Tn, Mp, Mn, NP, NN])
    ;   format("  reach(n1, X), all answers: engine not timed (WRONG above), native ~3f s (median ~3f s)~n",
               [Tn, Mn])
    ),
    (   memberchk(motor(negativa, _)-Tg-Mg, Ts)
    ->  format("  !reach(n1, X): engine ~3f s, native ~3f s, ratio ~2f (medians ~3f s, ~3f s); answers: engine 1, X different from ~D nodes; native ~D nodes~n",
               [Tg, Tn, Tg / Tn, Mg, Mn, Distintos, NS])
    ;   format("  !reach(n1, X): engine not timed (WRONG above)~n", [])
    ),
    memberchk(nativa_dif(_)-Td-Md, Ts),
    format("  native: :- table reach/2, abolish_all_tables, findall/3 of reach(n1, X) (for both goals); adding dif/2 from X to each node reached, as !reach answers: ~3f s (median ~3f s)~n",
           [Td, Md]),
    (   Veces =:= 1 -> Runs = 'one run' ; format(atom(Runs), "~w runs", [Veces]) ),
    format("  seconds a run, best of ~w rounds of ~w, the goals in turn within each round~n",
           [Rondas, Runs]),
    (   perfil
    ->  forall(member(motor(Cual, _), Objetivos), perfil_de(Cual, Veces))
    ;   true
    ).

tiempos([], [], [], []).
tiempos([G|Gs], [T|Ts], [M|Ms], [G-T-M|Rs]) :-
    tiempos(Gs, Ts, Ms, Rs).

%   Each answer of reach(n1, X) a node, each node once, and every node reached.
comprobar_positivas(ninguna, _, no) :- !,
    limite(L),
    mal("reach(n1, X): the engine gives no answers within ~w s", [L]).
comprobar_positivas(Ps, Xs, Bien) :-
    length(Ps, NP), length(Xs, NX),
    (   maplist([A, X]>>( leer_respuesta(A, r([X], [])), atom(X) ), Ps, Ys)
    ->  sort(Ys, Zs),
        (   Zs == Xs, NP =:= NX
        ->  Bien = si
        ;   Bien = no,
            ord_subtract(Xs, Zs, Faltan), ord_subtract(Zs, Xs, Sobran),
            length(Faltan, NF), length(Sobran, NS),
            mal("reach(n1, X): the engine gives ~D answers, native ~D; the engine misses ~D nodes and gives ~D that are not reached",
                [NP, NX, NF, NS])
        )
    ;   Bien = no,
        mal("reach(n1, X): an answer of the engine is not one node", [])
    ).

%   One answer: X different from every node reached, and from nothing else.
comprobar_negativa(ninguna, _, no, 0) :- !,
    limite(L),
    mal("!reach(n1, X): the engine gives no answer within ~w s", [L]).
comprobar_negativa(Ns, Xs, Bien, Distintos) :-
    length(Xs, NX),
    (   Ns = [A], leer_respuesta(A, r([V], Cs)), var(V),
        distinto_de(Cs, V, Ys)
    ->  length(Ys, Distintos), sort(Ys, Zs),
        (   Zs == Xs, Distintos =:= NX
        ->  Bien = si
        ;   Bien = no,
            mal("!reach(n1, X): the engine's answer has ~D disequalities, ~D nodes are reached",
                [Distintos, NX])
        )
    ;   Bien = no, Distintos = 0,
        length(Ns, K),
        mal("!reach(n1, X): the engine gives ~D answers, not one X with disequalities", [K])
    ).

%   X ≠ Y, each Y a node.
distinto_de([], _, []).
distinto_de([ec(W, [], Y)|Cs], V, [Y|Ys]) :-
    W == V, atom(Y),
    distinto_de(Cs, V, Ys).

mal(Formato, Args) :-
    format(atom(Texto), Formato, Args),
    format("~n*** WRONG: ~w ***~n~n", [Texto]),
    retract(errores(E)), E1 is E + 1, assertz(errores(E1)).

%   N nodes, Grado edges drawn from each.
aristas(N, Grado, Semilla, Aristas) :-
    set_random(seed(Semilla)),
    findall(edge(X, Y),
            ( between(1, N, I),
              destinos(I, N, Grado, Js),
              member(J, Js),
              atom_concat(n, I, X), atom_concat(n, J, Y) ),
            Aristas).

destinos(I, N, Grado, Js) :-
    findall(J, ( between(1, Grado, _), random_between(1, N, J), J =\= I ), Js0),
    sort(Js0, Js).

% ---------------------------------------------------------------- where the time goes

%   The host's profiler, read directly: library(statistics) does not load under
%   --traditional. Each predicate's own time, summed over the nodes of the call tree.
perfil_de(Cual, Veces) :-
    etiqueta(Cual, E),
    format("  profile of ~w, ~w runs:~n", [E, Veces]),
    call_cleanup('$profile'(forall(between(1, Veces, _), motor(Cual, _)), cputime),
                 informe_perfil(25)).

informe_perfil(Top) :-
    profiler(Antes, false),
    '$prof_statistics'(_, Ticks, Cuenta, Tiempo, _),
    format("  ~3f s; the top predicates by their own time:~n", [Tiempo]),
    findall(P-Propio-Llamadas, ( nodo_perfil(N),
                                 '$prof_node'(N, P, Llamadas, _, _, _, Propio, _) ),
            Nodos),
    msort(Nodos, Ordenados),
    sumar_nodos(Ordenados, Sumados),
    findall(Propio-(P-Llamadas), member(P-Propio-Llamadas, Sumados), PorPropio),
    sort(1, @>=, PorPropio, PorTiempo),
    Total is max(1, Ticks - Cuenta),
    forall(( nth1(I, PorTiempo, Propio-(P-Llamadas)), I =< Top ),
           ( Por is 100 * Propio / Total,
             format("    ~w~t~58| ~t~D~70| calls ~t~1f~80|%~n", [P, Llamadas, Por]) )),
    profiler(_, Antes).

nodo_perfil(N) :-
    nodo_bajo(N, -).

nodo_bajo(N, Raiz) :-
    '$prof_sibling_of'(N0, Raiz),
    (   N = N0 ; nodo_bajo(N, N0) ).

sumar_nodos([], []).
sumar_nodos([P-T1-C1, P-T2-C2|Ns], Rs) :- !,
    T is T1 + T2, C is C1 + C2,
    sumar_nodos([P-T-C|Ns], Rs).
sumar_nodos([N|Ns], [N|Rs]) :-
    sumar_nodos(Ns, Rs).

% ---------------------------------------------------------------- as in bench_motor.pl

cargar(Texto) :-
    tmp(T),
    cargar_en(T, Texto).

%   The best and the median of Rondas rounds of each goal, the goals taking turns within each
%   round, so that a busy spell of the machine falls on all of them alike.
medianas(Rondas, Objetivos, Mejores, Medianas) :-
    findall(Ts, ( between(1, Rondas, _),
                  findall(T, ( member(G, Objetivos), una_vez(G, T) ), Ts) ), Filas),
    columnas(Filas, Columnas),
    maplist(min_list, Columnas, Mejores),
    maplist(mediana, Columnas, Medianas).

columnas([[]|_], []) :- !.
columnas(Filas, [Cabezas|Cs]) :-
    maplist([[X|Xs], X, Xs]>>true, Filas, Cabezas, Restos),
    columnas(Restos, Cs).

mediana(Ts, M) :-
    msort(Ts, S), length(S, N), I is N // 2, nth0(I, S, M).

