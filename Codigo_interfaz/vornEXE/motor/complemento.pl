:- module(complemento,
          [ negar_frontera/2,         % +Visibles, +Respuestas
            negar_todas/2,            % +Visibles, +Respuestas
            poner_todas/1             % +Desigualdades
          ]).
:- use_module(terminos, [miembro/2]).
:- use_module(desigualdades, [poner_desigualdad/2, guardar_exclusiones/2]).
:- use_module(ecuaciones, [igualar/1]).
:- use_module(universales, [desigualdad_universal/3]).
:- use_module(estado, [marcar_dudosa/0, marcar_indefinida/0]).
:- use_module(frontera, [libres/1]).

/** <module> The negation of a frontier

The negation of a frontier (negar_frontera/2), the answers of a goal that frontera collects:

`!G` is the conjunction, over the answers ∃L (θ ∧ D) of G, of their negations, and each of
those is the disjunction of two disjoint cases (L split into the locals of θ and the others,
whose disequalities were already left out):

    ¬∃L (θ ∧ D)  ≡  ∀L ¬θ  ∨  ∃L (θ ∧ ¬D)

with ¬D, for D = D1 ∧ ... ∧ Dk, the disjoint cases ¬D1, D1 ∧ ¬D2, ... Each ¬Di is an
equation again. The conjunction is worked through one case at a time by backtracking, so
every surviving combination is one answer of `!G`. The visible variables of G are all of its
variables: in a clause they are the clause's own, quantified at the clause.

The conjunction runs over the sure answers and the doubtful ones alike (see above), so each
answer it gives holds. When there are doubtful ones, what it leaves undecided lies within
them: each of them is then given too, as a doubtful case, so that whoever collects the answers
of a goal around this negation never takes the goal's frontier for whole.
*/

%!  negar_frontera(+Visibles, +Respuestas) is nondet.
%   The conjunction of the negations of a frontier (see frontera/6); then each undefined
%   answer where no sure one holds, as an undefined case; then, when the frontier has doubtful
%   answers, each of them as a doubtful case.
negar_frontera(_, trivial) :- !,
    fail.
negar_frontera(Visibles, f(Seguras, Dudosas, Indefinidas)) :-
    (   negar_todas(Visibles, Seguras),
        negar_todas(Visibles, Dudosas),
        negar_todas(Visibles, Indefinidas)
    ;   miembro(Valores-Ds, Indefinidas),
        igualar([Visibles = Valores]),
        poner_todas(Ds),
        negar_todas(Visibles, Seguras),
        marcar_indefinida
    ;   miembro(Valores-_, Dudosas),
        igualar([Visibles = Valores]),
        marcar_dudosa
    ).

poner_todas([]).
poner_todas([Ys-Ligaduras|Ds]) :-
    poner_desigualdad(Ys, Ligaduras),
    poner_todas(Ds).

%!  negar_todas(+Visibles, +Respuestas) is nondet.
%   The conjunction of the negations of the answers. Ground answers without disequalities,
%   of visible variables all free and distinct, the most common frontier of all, are each one
%   disequality in normal form already: they are stored in one pass.
negar_todas(_, []) :- !.
negar_todas(Visibles, Rs) :-
    Visibles \== [],
    fijas(Rs, Filas),
    libres(Visibles),
    !,
    guardar_exclusiones(Visibles, Filas).
negar_todas(Visibles, Rs) :-
    negar_una_a_una(Visibles, Rs).

negar_una_a_una(_, []).
negar_una_a_una(Visibles, [Valores-Ds|Rs]) :-
    negar_respuesta(Visibles, Valores, Ds),
    negar_una_a_una(Visibles, Rs).

fijas([], []).
fijas([Valores-[]|Rs], [Valores|Filas]) :-
    ground(Valores),
    fijas(Rs, Filas).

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
