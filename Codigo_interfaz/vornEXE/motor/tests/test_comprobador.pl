% The checker of explanations, on its own: explanations written by hand for small programs,
% the valid ones accepted, each of their mutations and each faulty one rejected.
:- use_module(comprobador).
:- use_module(mutaciones).
:- use_module(unidades).
:- use_module(library(lists)).

:- op(200, fy, ~).

programa(par, [ par(0), (impar(X) :- ~par(X)) ]).
programa(local, [ (p :- ~q(_Y)), q(a) ]).
programa(grafo, [ edge(a, b), edge(b, c), edge(c, a), edge(c, d), edge(e, a),
                  (reach(X, Y) :- edge(X, Y)), (reach(X, Y) :- edge(X, Z), reach(Z, Y)) ]).
programa(par_impar, [ (p :- ~q), (q :- ~p) ]).
programa(solo, [ (p :- p) ]).
programa(sube, [ (p(s(X)) :- p(X)) ]).
programa(sube_a, [ (p(s(Y)) :- p(Y)), (p(a) :- r) ]).
programa(baja, [ (p(X) :- p(s(X))) ]).
programa(conjuncion, [ r(a), (s(X) :- r(X), t(X)), t(b) ]).
programa(funtor, [ p(f(b)) ]).
programa(dos, [ q(a), q(b) ]).
programa(todo, [ p(_) ]).
programa(negado, [ (p(X) :- ~q(X)), q(a) ]).
programa(par_libre, [ (q(U, W) :- r(U, W)) ]).
programa(ajena, [ (q :- r(_W)), r(a), t(_) ]).

%   !edge(N, M) when no edge leaves N for M.
sin_arista(E, no(E, [choque(1), choque(2), choque(3), choque(4), choque(5)])).

%   The refutation of reach(a, T), given those of edge(N, T) for N in a, b, c, d.
alcance(T, [Ea, Eb, Ec, Ed], Ra) :-
    sin_arista(edge(d, Z4), Sd),
    Ra = no(reach(a, T), [ falla(6, (reach(a, T) :- [pos(edge(a, T))]), literal(1, Ea)),
                           falla(7, (reach(a, T) :- [pos(edge(a, Z1)), pos(reach(Z1, T))]),
                                 desplegar(1, [ falla(1, (edge(a, b) :- []), literal(1, Rb)),
                                                choque(2), choque(3), choque(4), choque(5) ])) ]),
    Rb = no(reach(b, T), [ falla(6, (reach(b, T) :- [pos(edge(b, T))]), literal(1, Eb)),
                           falla(7, (reach(b, T) :- [pos(edge(b, Z2)), pos(reach(Z2, T))]),
                                 desplegar(1, [ choque(1),
                                                falla(2, (edge(b, c) :- []), literal(1, Rc)),
                                                choque(3), choque(4), choque(5) ])) ]),
    Rc = no(reach(c, T), [ falla(6, (reach(c, T) :- [pos(edge(c, T))]), literal(1, Ec)),
                           falla(7, (reach(c, T) :- [pos(edge(c, Z3)), pos(reach(Z3, T))]),
                                 desplegar(1, [ choque(1), choque(2),
                                                falla(3, (edge(c, a) :- []),
                                                      literal(1, bucle(reach(a, T)))),
                                                falla(4, (edge(c, d) :- []), literal(1, Rd)),
                                                choque(5) ])) ]),
    Rd = no(reach(d, T), [ falla(6, (reach(d, T) :- [pos(edge(d, T))]), literal(1, Ed)),
                           falla(7, (reach(d, T) :- [pos(edge(d, Z4)), pos(reach(Z4, T))]),
                                 literal(1, Sd)) ]).
%   valida(Programa, Explicacion).
valida(par, porque([pos(impar(X))], [distinto([], [X = 0])],
                   [cierto(impar(X), 2, (impar(X) :- [neg(par(X))]), [],
                           [no(par(X), [excluida(1, distinto([], [X = 0]))])])])).
valida(par, porque([neg(par(s(0)))], [], [no(par(s(0)), [choque(1)])])).
%   p holds for Y ≠ a: a disequality local to the clause.
valida(local, porque([pos(p)], [],
                     [cierto(p, 1, (p :- [neg(q(Y))]), [distinto([], [Y = a])],
                             [no(q(Y), [excluida(2, distinto([], [Y = a]))])])])).
%   !reach(a, e): every path from a comes back to a.
valida(grafo, porque([neg(reach(a, e))], [], [R])) :-
    maplist(sin_arista, [edge(a, e), edge(b, e), edge(c, e), edge(d, e)], Es),
    alcance(e, Es, R).
%   !reach(a, X) for X out of a, b, c, d: the same loop, the edges to X excluded.
valida(grafo, porque([neg(reach(a, X))], Ds, [R])) :-
    Ds = [Da, Db, Dc, Dd],
    Ds = [distinto([], [X = a]), distinto([], [X = b]), distinto([], [X = c]),
          distinto([], [X = d])],
    sin_arista(edge(d, X), Ed),
    alcance(X, [ no(edge(a, X), [excluida(1, Db), choque(2), choque(3), choque(4), choque(5)]),
                 no(edge(b, X), [choque(1), excluida(2, Dc), choque(3), choque(4), choque(5)]),
                 no(edge(c, X), [choque(1), choque(2), excluida(3, Da), excluida(4, Dd),
                                 choque(5)]),
                 Ed ], R).

valida(par_impar, porque([pos(p)], [],
                         [indefinido(p, 1, (p :- [neg(q)]), [],
                                     [indefinida(q, indefinido(q, 2, (q :- [neg(p)]), [],
                                                               [indefinida(p, lazo(p))]))])])).
valida(solo, porque([neg(p)], [], [no(p, [falla(1, (p :- [pos(p)]), literal(1, bucle(p)))])])).
%   The loop meets p(Y) under the case p(s(Y)): a variant of p(X).
valida(sube, porque([neg(p(X))], [],
                    [no(p(X), [falla(1, (p(s(Y)) :- [pos(p(Y))]), literal(1, bucle(p(Y))))])])).
%   The unfolded literal's case goes on with the rest of the conjunction, under its binding.
valida(conjuncion, porque([neg(s(X))], [],
                          [no(s(X), [falla(2, (s(X) :- [pos(r(X)), pos(t(X))]),
                                           desplegar(1, [falla(1, (r(a) :- []),
                                                               literal(1, no(t(a),
                                                                             [choque(3)])))]))])])).
valida(conjuncion, porque([neg(s(X))], [],
                          [no(s(X), [falla(2, (s(X) :- [pos(r(X)), pos(t(X))]),
                                           desplegar(2, [falla(3, (t(b) :- []),
                                                               literal(1, no(r(b),
                                                                             [choque(1)])))]))])])).
%   X ≠ f(_) excludes p(f(b)) through its universal variable.
valida(funtor, porque([neg(p(X))], [distinto([Y], [X = f(Y)])],
                      [no(p(X), [excluida(1, distinto([Y], [X = f(Y)]))])])).

%   invalida(Programa, Explicacion, Part of the reason given).
invalida(par, porque([neg(par(s(0)))], [], [no(par(s(0)), [choque(1), choque(1)])]),
         'one case for each').
invalida(par, porque([neg(par(s(0)))], [], [no(par(s(s(0))), [choque(1)])]), 'is a step about').
invalida(dos, porque([neg(q(c))], [], [no(q(c), [choque(2), choque(1)])]), 'due here').
invalida(par, porque([pos(impar(X))], [distinto([], [X = 0])],
                     [cierto(impar(X), 2, (impar(X) :- [neg(par(X))]), [],
                             [no(par(X), [choque(1)])])]),
         'unifies').
invalida(par, porque([pos(impar(X))], [],
                     [cierto(impar(X), 2, (impar(X) :- [neg(par(X))]), [],
                             [no(par(X), [excluida(1, distinto([], [X = 0]))])])]),
         'not in force').
invalida(par, porque([pos(impar(X))], [distinto([], [X = 1])],
                     [cierto(impar(X), 2, (impar(X) :- [neg(par(X))]), [],
                             [no(par(X), [excluida(1, distinto([], [X = 1]))])])]),
         'keeps the disequality').
%   p(_) unifies with p(X) binding only its own variable: X ≠ a does not exclude it.
invalida(todo, porque([neg(p(X))], [distinto([], [X = a])],
                      [no(p(X), [excluida(1, distinto([], [X = a]))])]),
         'keeps the disequality').
%   par(X) is no instance of par(0): the proof would bind the answer's X.
invalida(par, porque([pos(par(X))], [], [cierto(par(X), 1, (par(X) :- []), [], [])]),
         'no instance').
invalida(negado, porque([pos(p(X))], [],
                        [cierto(p(X), 1, (p(X) :- [neg(q(X))]), [distinto([], [X = a])],
                                [no(q(X), [excluida(2, distinto([], [X = a]))])])]),
         'constrains variables').
invalida(local, porque([pos(p)], [],
                       [cierto(p, 1, (p :- [neg(q(Y))]), [distinto([Z], [Y = Z])],
                               [no(q(Y), [excluida(2, distinto([Z], [Y = Z]))])])]),
         'never hold').
%   p :- ~q, q :- ~p: p does not hold, and !q is no loop through the proof of p.
invalida(par_impar, porque([pos(p)], [],
                           [cierto(p, 1, (p :- [neg(q)]), [],
                                   [no(q, [falla(2, (q :- [neg(p)]),
                                                 literal(1, cierto(p, 1, (p :- [neg(q)]), [],
                                                                   [bucle(q)])))])])]),
         'no refutation of a variant').
invalida(par_impar, porque([pos(p)], [],
                           [cierto(p, 1, (p :- [neg(q)]), [],
                                   [indefinida(q, indefinido(q, 2, (q :- [neg(p)]), [],
                                                             [indefinida(p, lazo(p))]))])]),
         'undefined').
invalida(solo, porque([neg(p)], [], [bucle(p)]), 'no refutation of a variant').
invalida(baja, porque([neg(p(0))], [],
                      [no(p(0), [falla(1, (p(0) :- [pos(p(s(0)))]),
                                       literal(1, bucle(p(s(0)))))])]),
         'no refutation of a variant').
%   Below p(s(Y)) the loop's p(Y) takes in p(a), which X ≠ a kept out of the refutation above.
invalida(sube_a, porque([neg(p(X))], [distinto([], [X = a])],
                        [no(p(X), [falla(1, (p(s(Y)) :- [pos(p(Y))]), literal(1, bucle(p(Y)))),
                                   excluida(2, distinto([], [X = a]))])]),
         'no refutation of a variant').
%   The case's head must be q(X, Y) itself, not with its variables swapped.
invalida(par_libre, porque([neg(q(X, Y))], [],
                           [no(q(X, Y), [falla(1, (q(Y, X) :- [pos(r(Y, X))]),
                                               literal(1, no(r(Y, X), [])))])]),
         'variables of the context').
%   The case's own variable W stands for every value, not for the answer's Y, which Y ≠ a
%   constrains (q holds by r(a)).
invalida(ajena, porque([pos(t(Y)), neg(q)], [distinto([], [Y = a])],
                       [cierto(t(Y), 3, (t(Y) :- []), [], []),
                        no(q, [falla(1, (q :- [pos(r(Y))]),
                                     literal(1, no(r(Y),
                                                   [excluida(2, distinto([], [Y = a]))])))])]),
         'variables of the context').
invalida(conjuncion, porque([neg(s(X))], [],
                            [no(s(X), [falla(2, (s(X) :- [pos(r(X)), pos(t(X))]),
                                             desplegar(3, [choque(1)]))])]),
         'has no literal').

%   A cut subtree is no check, unless asked for.
cortada(par, porque([pos(impar(X))], [distinto([], [X = 0])],
                    [cierto(impar(X), 2, (impar(X) :- [neg(par(X))]), [],
                            [corte(neg(par(X)))])])).
cortada(grafo, porque([neg(reach(a, e))], [],
                      [no(reach(a, e), [falla(6, (reach(a, e) :- [pos(edge(a, e))]),
                                              literal(1, corte(pos(edge(a, e))))),
                                        falla(7, (reach(a, e) :- [pos(edge(a, Z)),
                                                                  pos(reach(Z, e))]),
                                              corte)])])).

:- begin_tests(comprobador).

test(validas, [forall(valida(P, E))]) :-
    programa(P, Cs),
    comprobar(Cs, E, Error),
    assertion(Error == valida).

test(mutaciones_rechazadas, [forall(valida(P, E))]) :-
    programa(P, Cs),
    findall(M, mutaciones(Cs, E, M), Ms),
    assertion(Ms \== []),
    forall(member(M, Ms), assertion(\+ comprobar(Cs, M))).

test(invalidas, [forall(invalida(P, E, Motivo))]) :-
    programa(P, Cs),
    comprobar(Cs, E, Error),
    assertion(( atom(Error), sub_atom(Error, _, _, _, Motivo) )).

test(cortes, [forall(cortada(P, E))]) :-
    programa(P, Cs),
    assertion(\+ comprobar(Cs, E)),
    comprobar(Cs, E, [cortes(si)], Error),
    assertion(Error == valida).

%   The check binds nothing of the explanation it is given.
test(no_liga) :-
    programa(par, Cs),
    valida(par, E), !,
    copy_term(E, Antes),
    comprobar(Cs, E),
    assertion(E =@= Antes).

:- end_tests(comprobador).
