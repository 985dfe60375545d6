% Walks a clause body as the host runs it: each goal it calls, through the control constructs
% and the meta-arguments of the predicates called (their meta_predicate declarations in the
% host), with the module it is called in.
:- module(recorrido, [ llamada/3 ]).          % +Modulo, +Cuerpo, -Llamada
:- use_module(library(lists), [member/2]).

%!  llamada(+M, +Cuerpo, -Llamada) is nondet.
%   Each goal Cuerpo calls, run in module M, as Modulo:Goal.
llamada(_, G, _) :-
    var(G), !, fail.
llamada(_, M:G, L) :- !,
    atom(M),
    llamada(M, G, L).
llamada(M, G, L) :-
    control(G, Partes), !,
    member(P, Partes),
    llamada(M, P, L).
llamada(M, G, M:G) :-
    callable(G).
llamada(M, G, L) :-
    callable(G),
    predicate_property(M:G, meta_predicate(Forma)),
    functor(G, _, Aridad),
    between(1, Aridad, I),
    arg(I, Forma, Extra),
    arg(I, G, Meta),
    meta_argumento(Extra, Meta, Meta1),
    llamada(M, Meta1, L).

control((A, B), [A, B]).
control((A ; B), [A, B]).
control((A -> B), [A, B]).
control((A *-> B), [A, B]).
control(\+ A, [A]).

meta_argumento(^, Meta, G) :- !,
    nonvar(Meta),
    sin_cuantificar(Meta, G).
meta_argumento(Extra, Meta, G) :-
    integer(Extra),
    nonvar(Meta),
    (   Meta = M:Meta0 -> G = M:G0 ; Meta0 = Meta, G = G0 ),
    callable(Meta0),
    length(Mas, Extra),
    Meta0 =.. Partes,
    append_(Partes, Mas, Partes1),
    G0 =.. Partes1.

sin_cuantificar(Meta, G) :-
    (   nonvar(Meta), Meta = _^Meta1 -> sin_cuantificar(Meta1, G) ; G = Meta ).

append_([], Ys, Ys).
append_([X|Xs], Ys, [X|Zs]) :-
    append_(Xs, Ys, Zs).

