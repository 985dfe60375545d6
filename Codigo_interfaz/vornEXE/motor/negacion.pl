:- module(negacion,
          [ negar/1,                  % +Objetivo
            negar_cuerpo/2,           % +Objetivo, +Visibles
            negar_frontera/2,         % +Visibles, +Respuestas
            limite_coleccion/2,       % -Inferencias, -Celdas
            olvidar_excedidas/0
          ]).
:- use_module(frontera, [frontera/3, frontera/4]).
:- use_module(universales, [desigualdad_universal/3]).
:- use_module(desigualdades, [poner_desigualdad/2]).
:- use_module(ecuaciones, [igualar/1]).
:- use_module(intensional, [negar_intensional/1, sin_profundidad/1]).

/** <module> Negation of a frontier

`!G` is the conjunction, over the answers ∃L (θ ∧ D) of G, of their negations, and each of
those is the disjunction of two disjoint cases (L split into the locals of θ and the others,
whose disequalities were already left out):

    ¬∃L (θ ∧ D)  ≡  ∀L ¬θ  ∨  ∃L (θ ∧ ¬D)

with ¬D, for D = D1 ∧ ... ∧ Dk, the disjoint cases ¬D1, D1 ∧ ¬D2, ... Each ¬Di is an
equation again. The conjunction is worked through one case at a time by backtracking, so
every surviving combination is one answer of `!G`. The visible variables of G are all of its
variables: in a clause they are the clause's own, quantified at the clause.

How a negation is answered: collecting comes first, since its answers are the simplest (one
answer for all the facts that G matches); it is given a budget of inferences and of answer
size (limite_coleccion/2). A goal that needs more is taken to have infinitely many answers
or an infinite derivation, and its answers come from its negation derived from the
completion (see intensional), one at a time and in a fair order. The dynamic predicate
`excedida/1` keeps, for the goal being answered, the goals (numbered copies) that ran out of
budget.
*/

%!  limite_coleccion(-Inferencias, -Celdas) is det.
%   How much work collecting the answers of a negated goal may take, and how large they may
%   be all together, before the engine takes the goal's frontier for infinite and turns to
%   its derived negation.
limite_coleccion(1000000, 500000).

%!  negar(+Objetivo) is nondet.
%   Constructive negation of an internal goal: its answers, one at a time, are the cases of
%   the goal's completion being false. A goal without variables is decided as it is. Either
%   way the goal is first solved to the end, within limite_coleccion/2; when that is not
%   enough (infinitely many answers, or an infinite derivation), the answers come from the
%   goal's derived negation instead (see intensional).
negar(Objetivo) :-
    term_variables(Objetivo, Visibles),
    limite_coleccion(Limite, Tamano),
    clave(Objetivo, Clave),
    (   excedida(Clave)
    ->  negar_intensional(Objetivo)
    ;   Visibles == []
    ->  call_with_inference_limit(decidir(Objetivo, Valor), Limite, R),
        (   R == inference_limit_exceeded
        ->  recordar_excedida(Clave),
            negar_intensional(Objetivo)
        ;   Valor == falso
        )
    ;   call_with_inference_limit(frontera(Objetivo, Visibles, Tamano, Respuestas),
                                  Limite, R),
        (   ( R == inference_limit_exceeded ; Respuestas == excedida )
        ->  recordar_excedida(Clave),
            negar_intensional(Objetivo)
        ;   negar_frontera(Visibles, Respuestas)
        )
    ).

%   Goals (up to variable renaming) whose collection ran out of budget during the current
%   goal: they go straight to their derived negation the next time, instead of paying the
%   budget again on every pass of the iterative deepening.
:- dynamic excedida/1.

clave(Objetivo, Clave) :-
    copy_term_nat(Objetivo, Clave),
    numbervars(Clave, 0, _).

recordar_excedida(Clave) :-
    (   excedida(Clave) -> true ; assertz(excedida(Clave)) ).

%!  olvidar_excedidas is det.
%   Forgets the goals whose collection ran out of budget; each new goal starts afresh.
olvidar_excedidas :-
    retractall(excedida(_)).

decidir(Objetivo, Valor) :-
    (   \+ \+ sin_profundidad(vorn_programa:Objetivo) -> Valor = cierto ; Valor = falso ).

%!  negar_cuerpo(+Objetivo, +Visibles) is nondet.
%   Constructive negation of an internal conjunction whose other variables are its own:
%   ¬∃L G with only the variables of Visibles shared with the caller.
negar_cuerpo(Objetivo, Visibles) :-
    term_variables(Visibles, Vs),
    frontera(Objetivo, Vs, Respuestas),
    negar_frontera(Vs, Respuestas).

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
