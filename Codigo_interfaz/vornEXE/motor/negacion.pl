:- module(negacion,
          [ negar/1,                  % +Objetivo
            olvidar_excedidas/0
          ]).
:- use_module(frontera, [frontera/6, clave/2]).
:- use_module(complemento, [negar_frontera/2]).
:- use_module(presupuestos, [medida/4, presupuesto/1, veces_de_la_pasada/1]).
:- use_module(estado, [ en_curso/1, marcar_dudosa/0, dudosa/0, tope/1, pasada/1,
                        presupuesto_en_vigor/1, marcar_alcanzado/1 ]).
:- use_module(resolucion, [tabulado/1, recursivo/1]).
:- use_module(lazos, [negacion_tabulada/3]).
:- use_module(intensional, [negar_intensional/1]).

/** <module> Constructive negation

How a negation is answered: collecting comes first, since its answers are the simplest (one
answer for all the facts that G matches); it is given a budget of inferences and of answer
size. A goal that needs more is taken to have infinitely many answers or an infinite
derivation, and its answers come from its negation derived from the completion (see
intensional), one at a time and in a fair order.

The budget depends on the goal's predicate (medida/4 in frontera). One that reaches no
recursion (see resolucion) has a finite derivation tree: its collection gets the large budget,
which only a very large frontier runs out of. One that reaches a recursion may have an endless
frontier (`nat(X)`, `even(s(s(X)))` inside `even`): its collection gets a small budget, so that
a goal whose frontier never ends costs little before its derived negation answers, and nested
negations do not each pay a large budget again. The dynamic predicate `excedida/2` keeps, for
the goal being answered, the goals (by the hash of a numbered copy) whose collection ran out of
a budget, and the largest such budget. A recursive goal that ran out is collected again, with
a budget that doubles with each pass of the iterative deepening, until its derived negation
gives an answer of its own (see ampliada/8): a budget chooses the way, never whether a finite
tree is answered.
*/

%!  negar(+Objetivo) is nondet.
%   Constructive negation of an internal goal: its answers, one at a time, are the cases of
%   the goal's completion being false. The goal is first solved to the end within a budget;
%   when that is not enough (infinitely many answers, or an infinite derivation), the answers
%   come from the goal's derived negation instead (see intensional).
%   A goal met again inside its own collection would be collected again inside that one, and
%   so on without end: it goes to its derived negation at once. A tabled goal's frontier is its
%   table (see tabulacion), whose loops end; when its budget runs out it is left doubtful, to
%   be collected again with a larger budget in the next pass.
negar(Objetivo) :-
    term_variables(Objetivo, Visibles),
    clave(Objetivo, Clave),
    medida(Objetivo, Limite, Tamano, Recuerdo),
    (   tabulado(Objetivo)
    ->  negacion_tabulada(Objetivo, Visibles, Respuestas),
        (   Respuestas == excedida
        ->  recordar_pasada(Clave),
            marcar_dudosa
        ;   nueva_en_pasada(Clave),
            negar_frontera(Visibles, Respuestas)
        )
    ;   en_curso(Clave)
    ->  negar_intensional(Objetivo)
    ;   ampliada(Objetivo, Clave, Limite, Tamano, Recuerdo, Limite1, Tamano1, Recuerdo1),
        (   excedida_con(Clave, Limite1)
        ->  derivada(Objetivo, Clave)
        ;   frontera(Objetivo, Visibles, Clave, Limite1, Tamano1, Respuestas),
            (   Respuestas == excedida
            ->  recordar_excedida(Clave, Recuerdo1),
                recordar_pasada(Clave),
                derivada(Objetivo, Clave)
            ;   nueva_en_pasada(Clave),
                negar_frontera(Visibles, Respuestas)
            )
        )
    ).

%   The answers of the derived negation of a goal, which keeps the goal's key once it gave one
%   that is not doubtful (see ampliada/8).
derivada(Objetivo, Clave) :-
    negar_intensional(Objetivo),
    (   ( dudosa ; respondida(Clave) ) -> true ; assertz(respondida(Clave)) ).

%   The budget of a collection of a recursive goal grows with the pass of the iterative
%   deepening, as a tabled goal's does, for as long as its derived negation has given no
%   answer: a finite tree, however large, is then collected whole in the pass whose budget
%   covers it, and the derived negation, which would need a pass for each level of a tree that
%   deep, is left for the goals whose answers come from it. Its first budget is the one of
%   medida/4; outside any collection nothing waits for it, so no share caps it. Its answers
%   in that pass are new (see nueva_en_pasada/1), its cost in all the passes before about that
%   of the last.
ampliada(Objetivo, Clave, Limite0, Tamano0, Recuerdo0, Limite, Tamano, Recuerdo) :-
    (   recursivo(Objetivo),
        \+ respondida(Clave)
    ->  veces_de_la_pasada(Veces),
        Ampliado is Limite0 * Veces,
        (   tope(Tope), integer(Tope)
        ->  presupuesto(Parte),
            Limite is min(Parte, Ampliado)
        ;   Limite = Ampliado
        ),
        Tamano is Tamano0 * Veces,
        Recuerdo = Limite
    ;   Limite = Limite0,
        Tamano = Tamano0,
        Recuerdo = Recuerdo0
    ).

%   Goals (up to variable renaming, by a hash) whose collection ran out of a budget during the
%   current goal: they go straight to their derived negation when met again with no larger
%   budget, instead of paying it again on every pass of the iterative deepening. A hash that
%   two goals share only sends one of them on the other way, which answers the same.
:- dynamic excedida/2.

excedida_con(Clave, Limite) :-
    excedida(Clave, Mayor),
    Mayor >= Limite, !.

recordar_excedida(Clave, Limite) :-
    (   excedida_con(Clave, Limite) -> true ; assertz(excedida(Clave, Limite)) ).

%   A tabled goal whose collection ran out of its budget in a pass of the iterative deepening
%   is collected again with twice the budget in the next: its answers there are new, as those
%   of a derived negation that reached the bound of its pass are (see intensional), and the
%   pass must give them. The goals of the current goal, by the hash of a numbered copy, with the
%   last pass that ran out.
recordar_pasada(Clave) :-
    pasada(Pasada),
    retractall(excedida_en(Clave, _)),
    assertz(excedida_en(Clave, Pasada)).

nueva_en_pasada(Clave) :-
    (   excedida_en(Clave, Antes),
        pasada(Pasada),
        Pasada =:= Antes + 1,
        presupuesto_en_vigor(b(_, Marca))
    ->  marcar_alcanzado(Marca)
    ;   true
    ).

:- dynamic excedida_en/2.
:- dynamic respondida/1.      % the key of a goal whose derived negation gave an answer

%!  olvidar_excedidas is det.
%   Forgets the goals whose collection ran out of budget; each new goal starts afresh.
olvidar_excedidas :-
    retractall(excedida(_, _)),
    retractall(excedida_en(_, _)),
    retractall(respondida(_)).
