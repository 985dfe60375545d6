% Oracle: small programs over a finite domain, every answer of the engine checked against a
% plain evaluation of the program's completion. The programs have no function symbols and no
% recursion, so the completion is decided by evaluating ground instances; two constants that
% no program mentions (c and d) stand for all the other terms of the universe.
:- use_module(apoyo).
:- use_module(unidades).
:- use_module(library(lists)).

:- op(200, fy, ~).

:- initialization(cargar_motor).

universo([a, b, c, d]).

hechos_b([[], [b(a)], [b(b)], [b(a), b(b)]]).
hechos_r([[], [r(a, a)], [r(a, b)], [r(b, a)], [r(a, b), r(b, a)], [r(a, a), r(a, b), r(b, b)]]).

regla(1, [ (p(X) :- ~b(X)) ]).
regla(2, [ (p(X) :- r(X, Y), ~b(Y)) ]).
regla(3, [ (p(X) :- ~r(X, _)) ]).
regla(4, [ (p(X) :- b(X), ~r(X, X)) ]).
regla(5, [ (t(X) :- r(X, Y), b(Y)), (p(X) :- ~t(X)) ]).
regla(6, [ (t(X) :- r(X, Y), b(Y)), (p(X) :- ~b(X), ~t(X)) ]).
regla(7, [ (p(X) :- r(X, Y), ~r(Y, X)) ]).

objetivo([p(_)]).
objetivo([~p(_)]).
objetivo([q(_, _)]).
objetivo([~q(_, _)]).
objetivo([p(X), ~b(X)]).

programa(Clausulas) :-
    hechos_b(Bs), member(B, Bs),
    hechos_r(Rs), member(R, Rs),
    regla(_, Reglas),
    Comunes = [ b(z), r(z, z), t(z), (q(X, Y) :- ~r(X, Y), ~p(Y)) ],
    append([B, R, Reglas, Comunes], Clausulas0),
    % t/1 is defined by the rule when there is one; z keeps every predicate defined
    exclude([C]>>(C == t(z), memberchk((t(_) :- _), Reglas)), Clausulas0, Clausulas).

% ---------------------------------------------------------------- the completion, evaluated

cierto(Clausulas, A) :-
    member(C, Clausulas),
    copy_term(C, C1),
    (   C1 = (A :- Cuerpo) -> true ; C1 = A, Cuerpo = true ),
    term_variables(Cuerpo, Vs),
    universo(U),
    maplist([V]>>member(V, U), Vs),
    cuerpo_cierto(Clausulas, Cuerpo), !.

cuerpo_cierto(_, true) :- !.
cuerpo_cierto(P, (A, B)) :- !, cuerpo_cierto(P, A), cuerpo_cierto(P, B).
cuerpo_cierto(P, ~A) :- !, \+ cierto(P, A).
cuerpo_cierto(P, A) :- cierto(P, A).

%   The goal holds for a ground instance.
objetivo_cierto(P, Literales) :-
    forall(member(L, Literales), cuerpo_cierto(P, L)).

% ---------------------------------------------------------------- answers against it

cubre(Tupla, r(Valores, Restricciones)) :-
    copy_term(Valores-Restricciones, Valores1-Restricciones1),
    Valores1 = Tupla,
    forall(member(ec(X, _, T), Restricciones1), X \= T).
cubre(_, true).

comprobar(Clausulas, Objetivo) :-
    con_programa(Clausulas),
    respuestas(Objetivo, 100, Respuestas),
    term_variables(Objetivo, Vs),
    universo(U),
    forall(( maplist([V]>>member(V, U), Vs) ),
           (   ( member(R, Respuestas), cubre(Vs, R) )
           ->  objetivo_cierto(Clausulas, Objetivo)
           ;   \+ objetivo_cierto(Clausulas, Objetivo)
           )).

:- begin_tests(oraculo).

test(completion, [forall(( programa(P), objetivo(O0) ))]) :-
    copy_term(O0, O),
    (   comprobar(P, O)
    ->  true
    ;   respuestas(O, 100, Rs),
        format(user_error, "~n~q~n~q~n  answers ~q~n", [P, O, Rs]),
        fail
    ).

:- end_tests(oraculo).
