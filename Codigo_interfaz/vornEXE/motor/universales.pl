:- module(universales,
          [ desigualdad_universal/3,  % +Vars, +Valores, +Ys
            separar/1,                % +Registro
            una_ligadura/1,           % +Registro
            forma_canonica/2          % +Registro, -Clave
          ]).
:- use_module(terminos, [es_de/2, posicion/4]).
:- use_module(desigualdades, [poner_desigualdad/2, guardar_residuo/2, retirar/1]).

/** <module> Universally quantified disequalities

`∀Ys ¬(V1 = T1 ∧ ... ∧ Vn = Tn)` is how the negation of one answer of a goal starts out, and
a disequality in normal form with several bindings is a disjunction. To show it, it is split
into disjoint single bindings: with Ys1 the quantified variables of T1 and Ys2 the others,

    ∀Ys ¬(X1 = T1 ∧ R)  ≡  ∀Ys1 X1 ≠ T1  ∨  ∃Ys1 (X1 = T1 ∧ ∀Ys2 ¬R)

where Ys1 become fresh free variables in the second case: `∀Y ¬(X = f(Y) ∧ Z = g(Y))` is
`X ≠ f(*Y)`, or `X = f(W)` and `Z ≠ g(W)`.
*/

%!  desigualdad_universal(+Vars, +Valores, +Ys) is semidet.
%   Adds `∀Ys ¬(Vars = Valores)` for two lists of the same length.
desigualdad_universal(Vars, Valores, Ys) :-
    poner_desigualdad(Ys, [Vars = Valores]).

%!  una_ligadura(+Registro) is semidet.
%   The disequality has a single binding: it is shown as one constraint.
una_ligadura(d(_, _, _, [_])).

%!  separar(+Registro) is nondet.
%   Replaces a disequality of several bindings by each of its disjoint cases in turn.
separar(Registro) :-
    Registro = d(_, _, Ys, [X1 = T1|Resto]),
    term_variables(T1, Vs1),
    repartir(Ys, Vs1, Ys1, Ys2),
    retirar(Registro),
    (   guardar_residuo(Ys1, [X1 = T1])
    ;   X1 = T1,
        poner_desigualdad(Ys2, Resto)
    ).

repartir([], _, [], []).
repartir([Y|Ys], Vs, Dentro, Fuera) :-
    (   es_de(Y, Vs)
    ->  Dentro = [Y|Dentro1], Fuera = Fuera1
    ;   Dentro = Dentro1, Fuera = [Y|Fuera1]
    ),
    repartir(Ys, Vs, Dentro1, Fuera1).

%!  forma_canonica(+Registro, -Clave) is det.
%   A key equal for two single-binding disequalities that differ only in the names of their
%   quantified variables.
forma_canonica(d(_, _, Ys, [X = T]), k(X, T1)) :-
    (   Ys == [] -> T1 = T ; canonica(T, Ys, T1) ).

canonica(T, Ys, R) :-
    (   var(T)
    ->  (   posicion(Ys, T, 1, I) -> R = '$y'(I) ; R = T )
    ;   atomic(T)
    ->  R = T
    ;   compound_name_arguments(T, N, As),
        canonicas(As, Ys, Bs),
        compound_name_arguments(R, N, Bs)
    ).

canonicas([], _, []).
canonicas([A|As], Ys, [B|Bs]) :-
    canonica(A, Ys, B),
    canonicas(As, Ys, Bs).
