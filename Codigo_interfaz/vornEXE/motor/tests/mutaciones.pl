% Test support: small changes to a valid explanation, each of which makes it invalid.
:- module(mutaciones,
          [ mutaciones/3            % +Clausulas, +Explicacion, -Mutada
          ]).
:- use_module(library(lists)).

:- op(200, fy, ~).

%!  mutaciones(+Clausulas, +Explicacion, -Mutada) is nondet.
%   Each explanation that differs from the valid Explicacion by one change that no valid
%   explanation of the same answer survives: a literal turned round, a step or case removed
%   or doubled, two cases swapped, a clause number of another predicate (or of none), a case
%   of the wrong kind for its head, a proof called undefined or the other way round, a
%   refutation where a loop cannot be. Variables stay shared as in Explicacion.
mutaciones(Cs, porque(Ls, Ds, Ps), porque(Ls1, Ds, Ps1)) :-
    (   Ps1 = Ps,
        append(A, [L|B], Ls), volver(L, L1), append(A, [L1|B], Ls1)
    ;   Ls1 = Ls,
        mutar_lista(pasos(raiz), Cs, Ps, Ps1)
    ).

volver(pos(A), neg(A)).
volver(neg(A), pos(A)).

%   One change in a list of steps or cases: remove one, double one, swap two neighbouring
%   cases (each names its own clause, so the order breaks), or change one.
mutar_lista(_, _, Xs, Ys) :-
    append(A, [_|B], Xs), append(A, B, Ys).
mutar_lista(_, _, Xs, Ys) :-
    append(A, [X|B], Xs), append(A, [X, X|B], Ys).
mutar_lista(casos, _, Xs, Ys) :-
    append(A, [X, Y|B], Xs), append(A, [Y, X|B], Ys).
mutar_lista(Clase, Cs, Xs, Ys) :-
    append(A, [X|B], Xs),
    mutar(Clase, Cs, X, X1),
    append(A, [X1|B], Ys).

%   Where a step stands: raiz (the goal's), cuerpo (a proof's body), or dentro (the step of a
%   failing literal, where a loop may be right).
mutar(pasos(Donde), Cs, P, P1) :- mutar_paso(Donde, Cs, P, P1).
mutar(casos, Cs, C, C1) :- mutar_caso(Cs, C, C1).

mutar_paso(_, Cs, cierto(A, N, I, L, Ps), P1) :-
    (   otra_clausula(Cs, N, N1), P1 = cierto(A, N1, I, L, Ps)
    ;   P1 = indefinido(A, N, I, L, Ps)
    ;   mutar_lista(pasos(cuerpo), Cs, Ps, Ps1), P1 = cierto(A, N, I, L, Ps1)
    ).
mutar_paso(_, Cs, indefinido(A, N, I, L, Ps), P1) :-
    (   otra_clausula(Cs, N, N1), P1 = indefinido(A, N1, I, L, Ps)
    ;   P1 = cierto(A, N, I, L, Ps)
    ;   mutar_lista(pasos(cuerpo), Cs, Ps, Ps1), P1 = indefinido(A, N, I, L, Ps1)
    ).
mutar_paso(Donde, Cs, no(A, Casos), P1) :-
    (   Donde \== dentro, P1 = bucle(A)
    ;   mutar_lista(casos, Cs, Casos, Casos1), P1 = no(A, Casos1)
    ).
mutar_paso(Donde, Cs, indefinida(B, P), P1) :-
    (   Donde == raiz, P \= lazo(_), P1 = indefinida(B, lazo(B))
    ;   mutar_paso(dentro, Cs, P, P2), P1 = indefinida(B, P2)
    ).

mutar_caso(Cs, choque(N), C1) :-
    (   otra_clausula(Cs, N, N1), C1 = choque(N1)
    ;   C1 = excluida(N, distinto([], [_ = mutada]))
    ).
mutar_caso(Cs, excluida(N, D), C1) :-
    (   otra_clausula(Cs, N, N1), C1 = excluida(N1, D)
    ;   C1 = choque(N)
    ).
mutar_caso(Cs, falla(N, I, F), C1) :-
    (   otra_clausula(Cs, N, N1), C1 = falla(N1, I, F)
    ;   C1 = choque(N)
    ;   mutar_fallo(Cs, F, F1), C1 = falla(N, I, F1)
    ).

mutar_fallo(Cs, literal(I, P), literal(I, P1)) :-
    mutar_paso(dentro, Cs, P, P1).
mutar_fallo(Cs, desplegar(I, Casos), desplegar(I, Casos1)) :-
    mutar_lista(casos, Cs, Casos, Casos1).

%   A clause number in place of N: the first clause of another predicate, and one past the end.
otra_clausula(Cs, N, N1) :-
    nth1(N, Cs, C),
    cabeza(C, H), functor(H, F, K),
    (   once(( nth1(N1, Cs, C1), cabeza(C1, H1), \+ functor(H1, F, K) ))
    ;   length(Cs, Total), N1 is Total + 1
    ).

cabeza((H :- _), H) :- !.
cabeza(H, H).
