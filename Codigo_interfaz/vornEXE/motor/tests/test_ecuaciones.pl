% Normal form of disequalities ∀Ys ¬(T1 = U1 ∧ ...), and their life as constraints on variables.
:- use_module(unidades).
:- use_module(library(lists)).

:- initialization(( load_files(user:app('terminos.pl'), []),
                    load_files(user:app('ecuaciones.pl'), []),
                    load_files(user:app('desigualdades.pl'), []),
                    load_files(user:app('universales.pl'), []) )).

%   forma(Ys, Equations, Expected): cierta (always holds), nunca (never holds) or the
%   bindings of the residue with its quantified variables.
forma([], [X = a], [X = a]-[]).
forma([], [f(X) = g(X)], cierta).
forma([], [X = f(X)], cierta).                        % no finite term is its own part
forma([Y], [X = Y], nunca).                           % some Y always equals X
forma([Y], [f(X, a) = f(Y, Y)], [X = a]-[]).          % Y is eliminated: X ≠ a
forma([Y], [X = f(Y)], [X = f(Q)]-[Q]).
forma([Y], [X = Y, Z = Y], [Z = X]-[]).            % X = Y binds Y, not X
forma([Y], [X = f(Y), Z = g(Y)], [X = f(Q), Z = g(Q)]-[Q]).
forma([], [[X, Z] = [a, b]], [X = a, Z = b]-[]).
forma([], [X = Z], [X = Z]-[]).
forma([Y1, Y2], [p(X, Z) = p(Y1, Y2)], nunca).
forma([Y], [X = f(Y, Y)], [X = f(Q, Q)]-[Q]).

resultado(Ys, Ecuaciones, R) :-
    (   ecuaciones:normalizar(Ys, Ecuaciones, R0)
    ->  (   R0 == cierta -> R = cierta ; R0 = r(Qs, Ls), R = Ls-Qs )
    ;   R = nunca
    ).

:- begin_tests(ecuaciones).

test(forma_normal, [forall(forma(Ys, Ecuaciones, Esperado))]) :-
    resultado(Ys, Ecuaciones, Obtenido),
    assertion(Obtenido =@= Esperado).

%   A stored disequality wakes up when its variables are bound or joined.
test(restriccion_despierta) :-
    desigualdades:poner_desigualdad([], [[X, Z] = [a, b]]),
    assertion(( X = a, Z = c )),
    assertion(\+ ( X = a, Z = b )),
    assertion(( Z = b, X = c )).

test(variables_unidas, [fail]) :-
    desigualdades:poner_desigualdad([], [X = Z]),
    X = Z.

test(cuantificada_despierta) :-
    desigualdades:poner_desigualdad([Y], [X = f(Y, Y)]),
    assertion(\+ X = f(a, a)),
    assertion(( X = f(a, b) )),
    assertion(( X = f(U, V), \+ U = V )).

%   One disequality of several bindings shows as its disjoint cases.
test(casos_disjuntos, all(C == [x(f('$y'(1)), no), x(f(w), g(w))])) :-
    desigualdades:poner_desigualdad([Y], [X = f(Y), Z = g(Y)]),
    desigualdades:restricciones_de([X, Z], [R]),
    universales:separar(R),
    desigualdades:restricciones_de([X, Z], [R1]),
    universales:forma_canonica(R1, k(V, T)),
    (   V == X -> C = x(T, no) ; X = f(W), W = w, C = x(X, T) ).

:- end_tests(ecuaciones).
