:- module(proyeccion,
          [ proyectar/2               % +Valores, -Restricciones
          ]).
:- use_module(terminos, [quitar_vars/3, vars_dentro/2, valores/2, miembro/2, es_de/2]).
:- use_module(desigualdades, [restricciones_de/2, exclusiones_de/2]).
:- use_module(universales, [separar/1, una_ligadura/1, forma_canonica/2]).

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
    (   Ws == []
    ->  Restricciones = []              % nothing to constrain
    ;   Ws = [X],                       % X ≠ t for one X, each t atomic: the most common
        exclusiones_de(X, Ts)
    ->  sort(Ts, Ordenados),
        de_una_variable(Ordenados, X, Restricciones)
    ;   restricciones_de(Ws, Registros),
        proyectar_(Registros, Valores, Ws, Restricciones)
    ).

proyectar_(Registros, Valores, Ws, Restricciones) :-
    visibles(Registros, Ws, Rs),
    (   miembro(R, Rs), \+ una_ligadura(R)
    ->  separar(R),
        proyectar(Valores, Restricciones)
    ;   sin_repetir(Rs, Restricciones)
    ).

visibles([], _, []).
visibles([R|Rs], Ws, Vs) :-
    R = d(_, _, Ys, Ls),
    (   Ls = [X = T], ground(T)                 % X ≠ t, t ground: the most common one
    ->  (   es_de(X, Ws) -> Vs = [R|Vs1] ; Vs = Vs1 )
    ;   term_variables(Ls, Xs),
        (   Ys == [] -> Libres = Xs ; quitar_vars(Xs, Ys, Libres) ),
        (   vars_dentro(Libres, Ws)
        ->  Vs = [R|Vs1]
        ;   Vs = Vs1
        )
    ),
    visibles(Rs, Ws, Vs1).

sin_repetir(Rs, Restricciones) :-
    claves(Rs, Pares),
    sort(1, @<, Pares, Unicos),
    valores(Unicos, Restricciones0),
    sin_implicadas(Restricciones0, Restricciones).

%   X ≠ f(a, *Y) says nothing that X ≠ f(*Z, *Y) does not: a constraint whose term is an
%   instance of the term of a constraint with quantified variables on the same X is left out.
sin_implicadas(Cs, Sin) :-
    generales(Cs, Generales),
    (   Generales == []
    ->  Sin = Cs
    ;   no_implicadas(Cs, Generales, Sin)
    ).

generales([], []).
generales([C|Cs], Gs) :-
    (   general(C)
    ->  Gs = [C|Gs1]
    ;   Gs = Gs1
    ),
    generales(Cs, Gs1).

no_implicadas([], _, []).
no_implicadas([C|Cs], Generales, Sin) :-
    (   implicada(Generales, C)
    ->  Sin = Sin1
    ;   Sin = [C|Sin1]
    ),
    no_implicadas(Cs, Generales, Sin1).

general(ec(_, Ys, _)) :-
    Ys \== [].

implicada(Generales, C) :-
    C = ec(X, _, T),
    miembro(G, Generales),
    G \== C,
    G = ec(X1, Ys, T1),
    X1 == X,
    instancia(T, Ys, T1), !.

%   T is an instance of T1 for some values of Ys, every other variable standing for itself.
instancia(T, Ys, T1) :-
    \+ \+ ( copy_term_nat(T-Ys-T1, A-Ys1-B),
             term_variables(A-B, Vs),
             quitar_vars(Vs, Ys1, Fijas),
             numbervars(Fijas, 0, _),
             subsumes_term(B, A) ).

de_una_variable([], _, []).
de_una_variable([T|Ts], X, [ec(X, [], T)|Cs]) :-
    de_una_variable(Ts, X, Cs).

claves([], []).
claves([R|Rs], [K-ec(X, Ys, T)|Ps]) :-
    R = d(_, _, Ys, [X = T]),
    forma_canonica(R, K),
    claves(Rs, Ps).
