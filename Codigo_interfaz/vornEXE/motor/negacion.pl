:- module(negacion,
          [ negar/1,                  % +Objetivo
            negar_frontera/2,         % +Visibles, +Respuestas
            coleccion/3,              % +Objetivo, +Visibles, -Respuestas
            clave/2,                  % +Objetivo, -Clave
            olvidar_excedidas/0
          ]).
:- use_module(terminos, [miembro/2]).
:- use_module(frontera, [frontera/6, en_curso/1, marcar_dudosa/0, presupuesto/1]).
:- use_module(resolucion, [recursivo/1]).
:- use_module(universales, [desigualdad_universal/3]).
:- use_module(desigualdades, [poner_desigualdad/2]).
:- use_module(ecuaciones, [igualar/1]).
:- use_module(intensional, [negar_intensional/1]).

/** <module> Negation of a frontier

`!G` is the conjunction, over the answers ∃L (θ ∧ D) of G, of their negations, and each of
those is the disjunction of two disjoint cases (L split into the locals of θ and the others,
whose disequalities were already left out):

    ¬∃L (θ ∧ D)  ≡  ∀L ¬θ  ∨  ∃L (θ ∧ ¬D)

with ¬D, for D = D1 ∧ ... ∧ Dk, the disjoint cases ¬D1, D1 ∧ ¬D2, ... Each ¬Di is an
equation again. The conjunction is worked through one case at a time by backtracking, so
every surviving combination is one answer of `!G`. The visible variables of G are all of its
variables: in a clause they are the clause's own, quantified at the clause.

The conjunction runs over the sure answers and the doubtful ones alike (see frontera), so each
answer it gives holds. When there are doubtful ones, what it leaves undecided lies within
them: each of them is then given too, as a doubtful case, so that whoever collects the answers
of a goal around this negation never takes the goal's frontier for whole.

How a negation is answered: collecting comes first, since its answers are the simplest (one
answer for all the facts that G matches); it is given a budget of inferences and of answer
size. A goal that needs more is taken to have infinitely many answers or an infinite
derivation, and its answers come from its negation derived from the completion (see
intensional), one at a time and in a fair order.

The budget depends on the goal's predicate. One that reaches no recursion (see resolucion)
has a finite derivation tree: its collection gets the large budget, which only a very large
frontier runs out of. One that reaches a recursion may have an endless frontier (`nat(X)`,
`even(s(s(X)))` inside `even`): its collection gets a small budget, so that a goal whose
frontier never ends costs little before its derived negation answers, and nested negations do
not each pay a large budget again. The dynamic predicate `excedida/2` keeps, for the goal
being answered, the goals (by the hash of a numbered copy) whose collection ran out of a
budget, and the largest such budget; a goal of a recursive predicate that ran out once is not
collected again for the rest of the goal, whatever the budget.
*/

%!  negar(+Objetivo) is nondet.
%   Constructive negation of an internal goal: its answers, one at a time, are the cases of
%   the goal's completion being false. The goal is first solved to the end within a budget;
%   when that is not enough (infinitely many answers, or an infinite derivation), the answers
%   come from the goal's derived negation instead (see intensional).
%   A goal met again inside its own collection would be collected again inside that one, and
%   so on without end: it goes to its derived negation at once.
negar(Objetivo) :-
    term_variables(Objetivo, Visibles),
    clave(Objetivo, Clave),
    medida(Objetivo, Limite, Tamano, Recuerdo),
    (   ( en_curso(Clave) ; excedida_con(Clave, Limite) )
    ->  negar_intensional(Objetivo)
    ;   frontera(Objetivo, Visibles, Clave, Limite, Tamano, Respuestas),
        (   Respuestas == excedida
        ->  recordar_excedida(Clave, Recuerdo),
            negar_intensional(Objetivo)
        ;   negar_frontera(Visibles, Respuestas)
        )
    ).

%!  coleccion(+Objetivo, +Visibles, -Respuestas) is det.
%   The frontier of Objetivo within the budget of a collection started now (see frontera/6),
%   or `excedida` when a collection of the same goal is under way.
coleccion(Objetivo, Visibles, Respuestas) :-
    clave(Objetivo-Visibles, Clave),
    (   en_curso(Clave)
    ->  Respuestas = excedida
    ;   medida(Objetivo, Limite, Tamano, _),
        frontera(Objetivo, Visibles, Clave, Limite, Tamano, Respuestas)
    ).

%   The budget of a collection of Objetivo started now: inferences and cells of answers, and
%   the budget to remember when it runs out (see excedida/2).
medida(Objetivo, Limite, Tamano, Recuerdo) :-
    presupuesto(Limite0),
    (   recursivo(Objetivo)
    ->  Limite is min(Limite0, 30000),
        Tamano = 20000,
        Recuerdo = 1000000000
    ;   Limite = Limite0,
        Tamano = 500000,
        Recuerdo = Limite
    ).

%   Goals (up to variable renaming, by a hash) whose collection ran out of a budget during the
%   current goal: they go straight to their derived negation when met again with no larger
%   budget, instead of paying it again on every pass of the iterative deepening. A hash that
%   two goals share only sends one of them on the other way, which answers the same.
:- dynamic excedida/2.

%!  clave(+Objetivo, -Clave) is det.
%   A number equal for two goals that differ only in the names of their variables.
clave(Objetivo, Clave) :-
    copy_term_nat(Objetivo, Copia),
    numbervars(Copia, 0, _),
    term_hash(Copia, Clave).

excedida_con(Clave, Limite) :-
    excedida(Clave, Mayor),
    Mayor >= Limite, !.

recordar_excedida(Clave, Limite) :-
    (   excedida_con(Clave, Limite) -> true ; assertz(excedida(Clave, Limite)) ).

%!  olvidar_excedidas is det.
%   Forgets the goals whose collection ran out of budget; each new goal starts afresh.
olvidar_excedidas :-
    retractall(excedida(_, _)).

%!  negar_frontera(+Visibles, +Respuestas) is nondet.
%   The conjunction of the negations of a frontier (see frontera/4), then, when the frontier
%   has doubtful answers, each of them as a doubtful case.
negar_frontera(_, trivial) :- !,
    fail.
negar_frontera(Visibles, f(Seguras, Dudosas)) :-
    (   negar_todas(Visibles, Seguras),
        negar_todas(Visibles, Dudosas)
    ;   miembro(Valores-_, Dudosas),
        igualar([Visibles = Valores]),
        marcar_dudosa
    ).

negar_todas(_, []).
negar_todas(Visibles, [Valores-Ds|Rs]) :-
    negar_respuesta(Visibles, Valores, Ds),
    negar_todas(Visibles, Rs).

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
