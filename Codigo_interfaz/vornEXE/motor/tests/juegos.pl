% Test support: games under the well-founded semantics. A game is a list of moves m(From, To)
% between positions (atoms); `win(X) :- move(X, Y), ~win(Y).` wins at a position with a move to
% one that loses. The expected values come from a small evaluator of the ground program by the
% alternating fixpoint, independent of the engine.
:- module(juegos,
          [ valores_juego/4,          % +Movidas, -Ganadas, -Tablas, -Perdidas
            programa_juego/2,         % +Movidas, -Clausulas
            anillo/2,                 % +N, -Movidas
            juego_aleatorio/4,        % +Semilla, +Posiciones, +Movidas, -Juego
            juego_con_ciclo/5,        % +Semilla, +Posiciones, +Ciclo, +Movidas, -Juego
            esperadas_juego/4,        % +Literales, +Movidas, -Esperadas, +Forma
            juega_como/3              % +Movidas, +Literales, -Diferencia
          ]).
:- use_module(library(lists)).
:- use_module(library(ordsets)).
:- use_module(library(pairs)).
:- use_module(library(random)).
:- use_module(library(assoc)).
:- use_module(apoyo).

:- op(200, fy, ~).

%!  valores_juego(+Movidas, -Ganadas, -Tablas, -Perdidas) is det.
%   The well-founded model of win/1 over the moves, by the alternating fixpoint (Van Gelder):
%   with K the positions surely won (at first none), U those a move to a position outside K
%   may win, then the next K those with a move to a position outside U, until K stays. Won is
%   K, drawn U less K, lost every other position; each an ordered set.
valores_juego(Movidas, Ganadas, Tablas, Perdidas) :-
    findall(X, ( member(m(A, B), Movidas), ( X = A ; X = B ) ), Ps0),
    sort(Ps0, Posiciones),
    alternar(Movidas, [], K, U),
    Ganadas = K,
    ord_subtract(U, K, Tablas),
    ord_subtract(Posiciones, U, Perdidas).

alternar(Movidas, K0, K, U) :-
    con_movida_fuera(Movidas, K0, U0),
    con_movida_fuera(Movidas, U0, K1),
    (   K1 == K0
    ->  K = K0, U = U0
    ;   alternar(Movidas, K1, K, U)
    ).

%   The positions with a move to one outside S.
con_movida_fuera(Movidas, S, Fuera) :-
    list_to_assoc_set(S, A),
    findall(X, ( member(m(X, Y), Movidas), \+ get_assoc(Y, A, _) ), Xs),
    sort(Xs, Fuera).

list_to_assoc_set(S, A) :-
    findall(X-si, member(X, S), Ps),
    list_to_assoc(Ps, A).

%!  programa_juego(+Movidas, -Clausulas) is det.
programa_juego(Movidas, Clausulas) :-
    findall(move(A, B), member(m(A, B), Movidas), Hechos),
    append(Hechos, [(win(X) :- move(X, Y), ~win(Y))], Clausulas).

%!  anillo(+N, -Movidas) is det.
%   p0 moves to p1, ..., the last to p0: every position draws.
anillo(N, Movidas) :-
    N1 is N - 1,
    findall(m(A, B), ( between(0, N1, I), J is (I + 1) mod N,
                       posicion(I, A), posicion(J, B) ), Movidas).

posicion(I, P) :-
    atom_concat(p, I, P).

%!  juego_aleatorio(+Semilla, +Posiciones, +Movidas, -Juego) is det.
%   Movidas distinct random moves between Posiciones positions, the same for the same seed.
juego_aleatorio(Semilla, N, M, Juego) :-
    set_random(seed(Semilla)),
    N1 is N - 1,
    length(Juego0, M),
    maplist([m(A, B)]>>( random_between(0, N1, I), random_between(0, N1, J),
                         posicion(I, A), posicion(J, B) ), Juego0),
    sort(Juego0, Juego).

%!  juego_con_ciclo(+Semilla, +Posiciones, +Ciclo, +Movidas, -Juego) is det.
%   A cycle through Ciclo positions drawn at random among Posiciones, and Movidas more random
%   moves: the cycle makes one large strongly connected component, much of it drawn.
juego_con_ciclo(Semilla, N, K, M, Juego) :-
    juego_aleatorio(Semilla, N, M, Juego0),
    N1 is N - 1,
    numlist(0, N1, Todas),
    random_permutation(Todas, Orden),
    length(Ciclo, K),
    append(Ciclo, _, Orden),
    Ciclo = [Primera|_],
    append(Ciclo, [Primera], Vuelta),
    findall(m(A, B), ( nextto(I, J, Vuelta), posicion(I, A), posicion(J, B) ), Anillo),
    append(Juego0, Anillo, Juego1),
    sort(Juego1, Juego).

%!  esperadas_juego(+Literales, +Movidas, -Esperadas) is det.
%   The answers of [win(X)] or [~win(X)] as apoyo reads them back: a won position as true, a
%   drawn one as undefined; for the negation, the positions neither won nor drawn as one
%   answer with a disequality from each of the others.
esperadas_juego([win(_)], Movidas, Esperadas, _) :-
    valores_juego(Movidas, Ganadas, Tablas, _),
    findall(r([P], []), member(P, Ganadas), Rs),
    findall(u([P], []), member(P, Tablas), Us),
    append(Rs, Us, Esperadas).
esperadas_juego([~win(_)], Movidas, [r([A], Ds)|Us], _) :-
    valores_juego(Movidas, Ganadas, Tablas, _),
    ord_union(Ganadas, Tablas, Fuera),
    findall(ec(A, [], P), member(P, Fuera), Ds),
    findall(u([P], []), member(P, Tablas), Us).

%!  juega_como(+Movidas, +Literales, -Diferencia) is det.
%   Poses the goal over the game; Diferencia is [] when the engine gives the expected answers,
%   else faltan(...)-sobran(...), the expected answers not given and the answers given that
%   were not expected.
juega_como(Movidas, Literales, Diferencia) :-
    programa_juego(Movidas, Clausulas),
    con_programa(Clausulas),
    length(Movidas, N),
    Maximo is 4 * N + 10,
    respuestas(Literales, Maximo, Obtenidas),
    esperadas_juego(Literales, Movidas, Esperadas, _),
    diferencia(Obtenidas, Esperadas, Diferencia).

%   By meaning: a position's answer as itself, the negation's open answer as the set of the
%   positions it leaves out (a list of hundreds of disequalities is compared as a set).
diferencia(Obtenidas, Esperadas, Diferencia) :-
    maplist(canonica, Obtenidas, Os0), msort(Os0, Os),
    maplist(canonica, Esperadas, Es0), msort(Es0, Es),
    (   Os == Es
    ->  Diferencia = []
    ;   subtract(Es, Os, Faltan),
        subtract(Os, Es, Sobran),
        Diferencia = faltan(Faltan)-sobran(Sobran)
    ).

canonica(r([V], Ds), fuera(Ps)) :-
    var(V), !,
    findall(P, member(ec(_, [], P), Ds), Ps0),
    msort(Ps0, Ps).
canonica(R, R).
