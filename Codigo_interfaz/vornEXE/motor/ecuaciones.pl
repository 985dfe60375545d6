:- module(ecuaciones,
          [ normalizar/3,             % +Ys, +Ecuaciones, -Residuo
            igualar/1                 % +Ecuaciones
          ]).
:- use_module(terminos, [quitar_vars/3, sustituir_marcas/3, comprobar/2, es_de/2, valores/2, miembro/2,
                         posicion/4]).

/** <module> Equation solving under disequalities

A disequality `∀Ys ¬(T1 = U1 ∧ ... ∧ Tn = Un)` is brought to normal form by solving its
equations on a copy, so the state is never touched: either the equations cannot be solved
(the disequality always holds), or their solution binds no free variable (it can never
hold), or what is left is a list of bindings `X = T` of distinct free variables. Quantified
variables are eliminated first: `Y = t` is substituted away and `X = Y` binds Y, so every X
is free and the T hold free variables and the still quantified ones, which belong to this
disequality alone.
*/

%!  normalizar(+Ys, +Ecuaciones, -Residuo) is semidet.
%   Ecuaciones is a list of T = U under the quantified variables Ys. Residuo is `cierta` when
%   the disequality always holds, otherwise r(Ys1, Ligaduras) with Ligaduras a non-empty list
%   of X = T in order of the free variables and Ys1 the quantified variables left in them.
%   Fails when the disequality can never hold.
normalizar([], Ecuaciones, Residuo) :-
    ecuaciones_lado(Ecuaciones, Izquierda, Derecha),
    (   unifiable(Izquierda, Derecha, Unificador)
    ->  simple(Unificador), !,
        Unificador \== [],
        en_orden(Unificador, Izquierda-Derecha, Ligaduras),
        Residuo = r([], Ligaduras)
    ;   !,
        Residuo = cierta
    ).
normalizar(Ys, Ecuaciones, Residuo) :-
    term_variables(Ecuaciones, Vs),
    quitar_vars(Vs, Ys, Libres),
    copy_term_nat(Libres-Ecuaciones, Copias-Ecuaciones1),
    (   resolver(Ecuaciones1)
    ->  marcar(Copias, 1),
        ligaduras(Copias, 1, Ligaduras0),
        Ligaduras0 \== [],
        term_variables(Ligaduras0, Ys1),
        Valores =.. [v|Libres],
        sustituir_marcas(Ligaduras0, Valores, Ligaduras),
        Residuo = r(Ys1, Ligaduras),
        comprobar(normal(Ligaduras, Ys1), normal(Ys, Ecuaciones))
    ;   Residuo = cierta
    ).

%   Without quantified variables and with values that are variables or ground, the host's
%   most general unifier already is the normal form: the fast path of the common case.
ecuaciones_lado([T = U], T, U) :- !.
ecuaciones_lado(Es, Ts, Us) :-
    ecuaciones_lado_(Es, Ts, Us).

ecuaciones_lado_([], [], []).
ecuaciones_lado_([T = U|Es], [T|Ts], [U|Us]) :-
    ecuaciones_lado_(Es, Ts, Us).

%   Several bindings go in the order of their variables in the equations, as on the slow path.
en_orden([L], _, [L]) :- !.
en_orden(Ls, Ecuaciones, Ordenadas) :-
    term_variables(Ecuaciones, Vs),
    con_posicion(Ls, Vs, Ps),
    keysort(Ps, Ordenados),
    valores(Ordenados, Ordenadas).

con_posicion([], _, []).
con_posicion([V = T|Ls], Vs, [I-(V = T)|Ps]) :-
    posicion(Vs, V, 1, I),
    con_posicion(Ls, Vs, Ps).


simple([]).
simple([_ = T|Us]) :-
    (   var(T) -> true ; ground(T) ),
    simple(Us).

resolver([]).
resolver([T = U|Es]) :-
    unify_with_occurs_check(T, U),
    resolver(Es).

%   A free variable whose copy is still unbound names its class: every other member of the
%   class (another free variable or a quantified one) is then bound to it.
marcar([], _).
marcar([C|Cs], I) :-
    (   var(C)
    ->  C = '$m'(I)
    ;   true
    ),
    I1 is I + 1,
    marcar(Cs, I1).

ligaduras([], _, []).
ligaduras([C|Cs], I, Ls) :-
    (   C == '$m'(I)
    ->  Ls = Ls1
    ;   Ls = ['$m'(I) = C|Ls1]
    ),
    I1 is I + 1,
    ligaduras(Cs, I1, Ls1).

%   Self-check: distinct free variables on the left, none of them quantified.
normal(Ligaduras, Ys) :-
    findall(X, miembro(X = _, Ligaduras), Xs),
    forall(miembro(X, Xs), ( var(X), \+ es_de(X, Ys) )),
    term_variables(Xs, Xs1),
    length(Xs, N), length(Xs1, N).

%!  igualar(+Ecuaciones) is semidet.
%   Solves a list of T = U in the current state; disequalities on the variables it binds are
%   checked as they are bound.
igualar([]).
igualar([T = U|Es]) :-
    unify_with_occurs_check(T, U),
    igualar(Es).
