% Tables and the well-founded semantics through pregunta_VB: a table of programs, goals and
% their whole answer sets (the search ends after them), compared by meaning. u(...) and
% `undefined` are undefined answers.
:- use_module(apoyo).
:- use_module(plunit_tradicional).
:- use_module(library(lists)).

:- op(200, fy, ~).
:- style_check(-singleton).    % goal variables of the table appear once

:- initialization(cargar_motor).

grafo([ edge(a, b), edge(b, c), edge(c, a), edge(c, d), edge(e, a) ]).

programa(derecha, Cs) :-
    grafo(G),
    append(G, [ (reach(X, Y) :- edge(X, Y)), (reach(X, Y) :- edge(X, Z), reach(Z, Y)) ], Cs).
programa(izquierda, Cs) :-
    grafo(G),
    append(G, [ (reach(X, Y) :- reach(X, Z), edge(Z, Y)), (reach(X, Y) :- edge(X, Y)) ], Cs).
programa(doble, Cs) :-              % both recursions at once: reach(X, Z), reach(Z, Y)
    grafo(G),
    append(G, [ (reach(X, Y) :- edge(X, Y)), (reach(X, Y) :- reach(X, Z), reach(Z, Y)) ], Cs).
programa(mutua, [ (p(X) :- q(X)), (q(X) :- p(X)), q(a), (p(X) :- r(X)), r(b),
                  (s(X) :- t(X)), (t(X) :- s(X)) ]).
programa(lazos, [ (p(X) :- p(X)), p(a), (q :- q), (r :- q), (r :- p(b)), (w :- ~q) ]).
programa(solo, [ (p :- p), (q :- ~p), (pa(X) :- pa(X)) ]).
%   a and b draw (each can move to the other), c wins (d has no move), e loses (its only move
%   is to f, which wins by moving to g, which has none).
programa(juego, [ move(a, b), move(b, a), move(b, c), move(c, d), move(e, f), move(f, e),
                  move(f, g), (win(X) :- move(X, Y), ~win(Y)) ]).
programa(contradicciones, [ (p :- ~q), (q :- ~p), (r :- ~r), (s :- ~r, p), (t :- ~s),
                            (u(X) :- ~u(X)) ]).
programa(anidada, Cs) :-
    grafo(G),
    append(G, [ (reach(X, Y) :- edge(X, Y)), (reach(X, Y) :- edge(X, Z), reach(Z, Y)),
                (sale(X) :- reach(X, _)),
                (aislado(X) :- ~sale(X)),
                (sin_salida(X, Y) :- ~reach(X, Y)),
                (todos(X) :- ~sin_salida(X, a)) ], Cs).

%   caso(Programa, Goal, Expected answers).
caso(derecha, [reach(a, X)], [r([b], []), r([c], []), r([a], []), r([d], [])]).
caso(derecha, [reach(X, d)], [r([c], []), r([a], []), r([b], []), r([e], [])]).
caso(derecha, [reach(d, X)], []).
caso(derecha, [~reach(a, X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], d)])]).
caso(derecha, [~reach(a, e)], [true]).
caso(derecha, [~reach(a, c)], []).
caso(derecha, [~reach(X, a)],
     [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], e)])]).
caso(derecha, [reach(a, X), ~reach(X, b)], [r([d], [])]).
caso(izquierda, [reach(a, X)], [r([b], []), r([c], []), r([a], []), r([d], [])]).
caso(izquierda, [~reach(a, X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], d)])]).
caso(izquierda, [~reach(a, e)], [true]).
caso(doble, [reach(e, X)], [r([a], []), r([b], []), r([c], []), r([d], [])]).
caso(doble, [~reach(e, X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], d)])]).
caso(mutua, [p(X)], [r([a], []), r([b], [])]).
caso(mutua, [~q(X)], [r([A], [ec(A, [], a), ec(A, [], b)])]).
caso(mutua, [s(X)], []).
caso(mutua, [~s(X)], [r([_], [])]).
caso(lazos, [p(X)], [r([a], [])]).
caso(lazos, [~p(X)], [r([A], [ec(A, [], a)])]).
caso(lazos, [q], []).
caso(lazos, [r], []).
caso(lazos, [w], [true]).
%   A goal that only supports itself is false.
caso(solo, [q], [true]).
caso(solo, [~p], [true]).
caso(solo, [~pa(a)], [true]).
caso(solo, [~pa(X)], [r([_], [])]).
caso(juego, [win(X)], [r([c], []), r([f], []), u([a], []), u([b], [])]).
caso(juego, [~win(X)], [ r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], f)]),
                         u([a], []), u([b], []) ]).
caso(juego, [win(a)], [undefined]).
caso(juego, [~win(e)], [true]).
caso(juego, [move(X, Y), ~win(Y)], [ r([c, d], []), r([f, e], []), r([f, g], []),
                                     u([a, b], []), u([b, a], []) ]).
caso(contradicciones, [p], [undefined]).
caso(contradicciones, [~q], [undefined]).
caso(contradicciones, [r], [undefined]).
caso(contradicciones, [s], [undefined]).
caso(contradicciones, [t], [undefined]).
caso(contradicciones, [u(a)], [undefined]).
caso(contradicciones, [u(X)], [u([_], [])]).
caso(contradicciones, [~u(X)], [u([_], [])]).
%   Tabled goals under negation inside negation.
caso(anidada, [aislado(X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], e)])]).
caso(anidada, [~aislado(X)], [r([a], []), r([b], []), r([c], []), r([e], [])]).
caso(anidada, [sin_salida(a, X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], d)])]).
caso(anidada, [todos(X)], [r([a], []), r([b], []), r([c], []), r([e], [])]).
caso(anidada, [~todos(X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], e)])]).

:- begin_tests(tabulacion).

test(tabla, [forall(caso(P, Objetivo, Esperadas))]) :-
    programa(P, Clausulas),
    responde_como(P, Clausulas, Objetivo, Esperadas).

%   Each answer comes once, then the search ends, with a table whose pioneer meets its own
%   variant at once (left recursion) and one whose variants differ only in names.
test(cada_respuesta_una_vez) :-
    programa(izquierda, Cs),
    con_programa(Cs),
    respuestas([reach(X, Y)], 100, Rs),
    length(Rs, N),
    sort(Rs, Unicas),
    length(Unicas, N),
    N =:= 16.

:- end_tests(tabulacion).
