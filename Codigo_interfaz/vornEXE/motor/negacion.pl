:- module(negacion,
          [ negar/1,                  % +Objetivo
            negar_frontera/2          % +Visibles, +Respuestas
          ]).
:- use_module(frontera, [frontera/3]).
:- use_module(universales, [desigualdad_universal/3]).
:- use_module(desigualdades, [poner_desigualdad/2]).
:- use_module(ecuaciones, [igualar/1]).
:- use_module(intensional, [negar_intensional/1, metodo_negacion/2]).

/** <module> Negation of a frontier

`!G` is the conjunction, over the answers ∃L (θ ∧ D) of G, of their negations, and each of
those is the disjunction of two disjoint cases (L split into the locals of θ and the others,
whose disequalities were already left out):

    ¬∃L (θ ∧ D)  ≡  ∀L ¬θ  ∨  ∃L (θ ∧ ¬D)

with ¬D, for D = D1 ∧ ... ∧ Dk, the disjoint cases ¬D1, D1 ∧ ¬D2, ... Each ¬Di is an
equation again. The conjunction is worked through one case at a time by backtracking, so
every surviving combination is one answer of `!G`. The visible variables of G are all of its
variables: in a clause they are the clause's own, quantified at the clause.
*/

%!  negar(+Objetivo) is nondet.
%   Constructive negation of an internal goal: its answers, one at a time, are the cases of
%   the goal's completion being false. A goal without variables is decided as it is.
negar(Objetivo) :-
    term_variables(Objetivo, Visibles),
    (   Visibles == []
    ->  \+ call(vorn_programa:Objetivo)
    ;   metodo_negacion(Objetivo, Metodo),
        negar_(Metodo, Objetivo, Visibles)
    ).

negar_(coleccion(Respuestas), _, Visibles) :-
    negar_frontera(Visibles, Respuestas).
negar_(intensional, Objetivo, _) :-
    negar_intensional(Objetivo).

%!  negar_frontera(+Visibles, +Respuestas) is nondet.
%   The conjunction of the negations of a frontier (see frontera/3).
negar_frontera(_, trivial) :- !,
    fail.
negar_frontera(_, []).
negar_frontera(Visibles, [Valores-Ds|Rs]) :-
    negar_respuesta(Visibles, Valores, Ds),
    negar_frontera(Visibles, Rs).

negar_respuesta(Visibles, Valores, Ds) :-
    term_variables(Valores, Locales),
    (   Ds == []
    ->  desigualdad_universal(Visibles, Valores, Locales)
    ;   (   desigualdad_universal(Visibles, Valores, Locales)
        ;   igualar([Visibles = Valores]),
            falla_alguna(Ds)
        )
    ).

falla_alguna([Ys-Ligaduras|Ds]) :-
    (   igualar(Ligaduras)
    ;   poner_desigualdad(Ys, Ligaduras),
        falla_alguna(Ds)
    ).
