:- module(proyeccion,
          [ proyectar/2               % +Valores, -Restricciones
          ]).
:- use_module(terminos, [quitar_vars/3, vars_dentro/2]).
:- use_module(desigualdades, [restricciones_de/2]).
:- use_module(universales, [separar/1, una_ligadura/1, forma_canonica/2]).
:- use_module(library(pairs), [pairs_values/2]).
:- use_module(library(lists), [member/2]).

/** <module> Projection and simplification of answers

An answer shows the values of the goal's variables and the disequalities on the variables
of those values. A disequality on any other variable (a local) can be met by choosing that
variable, so it is left out; every disequality kept is in normal form, so none of them always
holds and together they can always be met (the universe has infinitely many terms). One of
several bindings is split into its disjoint cases, each its own answer; the constraints of
an answer come without repeats, as ec(X, Ys, T): for all Ys, X ≠ T.
*/

%!  proyectar(+Valores, -Restricciones) is nondet.
%   The constraints to show with Valores, once per disjoint case.
proyectar(Valores, Restricciones) :-
    term_variables(Valores, Ws),
    restricciones_de(Ws, Registros),
    visibles(Registros, Ws, Rs),
    (   member(R, Rs), \+ una_ligadura(R)
    ->  separar(R),
        proyectar(Valores, Restricciones)
    ;   sin_repetir(Rs, Restricciones)
    ).

visibles([], _, []).
visibles([R|Rs], Ws, Vs) :-
    R = d(_, _, Ys, Ls),
    term_variables(Ls, Xs),
    (   Ys == [] -> Libres = Xs ; quitar_vars(Xs, Ys, Libres) ),
    (   vars_dentro(Libres, Ws)
    ->  Vs = [R|Vs1]
    ;   Vs = Vs1
    ),
    visibles(Rs, Ws, Vs1).

sin_repetir(Rs, Restricciones) :-
    claves(Rs, Pares),
    sort(1, @<, Pares, Unicos),
    pairs_values(Unicos, Restricciones).

claves([], []).
claves([R|Rs], [K-ec(X, Ys, T)|Ps]) :-
    R = d(_, _, Ys, [X = T]),
    forma_canonica(R, K),
    claves(Rs, Ps).
