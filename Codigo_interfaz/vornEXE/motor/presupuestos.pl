:- module(presupuestos,
          [ presupuesto/1,            % -Inferencias
            medida/4,                 % +Objetivo, -Limite, -Tamano, -Recuerdo
            tocada/1,                 % +Estado
            veces_de_la_pasada/1      % -Veces
          ]).
:- use_module(resolucion, [recursivo/1, tabulado/1]).
:- use_module(estado, [ presupuesto_en_vigor/1, marcar_alcanzado/1, pasada/1, tope/1,
                        tope_tabla/1 ]).

/** <module> The budgets of collections

Each collection runs within a budget of inferences, taken from what the collection around it
has left (presupuesto/1): a collection nested in another gets half of what is left, so an
endless inner one runs out first and leaves the outer one whole; a tabled goal's collection,
when the one around it is a tabled goal's too, and the collection of a goal that reaches no
recursion, which cannot be endless, share that one's budget instead (medida/4).
The collections under way are kept by their keys (ancestros/1 in estado), so that a goal met
again inside its own collection is known for a loop (en_curso/1). How large the budget of a
collection is depends on the goal's predicate (medida/4, see negacion).
*/

%!  presupuesto(-Inferencias) is det.
%   The budget of a collection started now: the full one outside any collection, half of what
%   the collection around it has left inside one.
presupuesto(Inferencias) :-
    (   tope(Tope), integer(Tope)
    ->  resto(Tope, Resto),
        Inferencias is Resto // 2
    ;   limite_inicial(Inferencias)
    ).

%   The inferences left before Tope.
resto(Tope, Resto) :-
    statistics(inferences, Ahora),
    Resto is max(0, Tope - Ahora).

%!  veces_de_la_pasada(-Veces) is det.
%   How many times its first budget a budget that doubles with each pass of the iterative
%   deepening is in the pass under way.
veces_de_la_pasada(Veces) :-
    pasada(Pasada),
    Veces is 1 << min(Pasada - 1, 30).

limite_inicial(1000000).

%   The budget of a collection of Objetivo started now: inferences and cells of answers, and
%   the budget to remember when it runs out (see excedida/2). A tabled goal's frontier is its
%   table, and a table has no other way to be answered: how deep a chain of negations of
%   tables nests (a loop through negation over a thousand positions nests a thousand deep)
%   must not decide whether it is answered. So a tabled goal's collection takes no share of
%   its own: inside a collection it may use all that that collection has left, and when that
%   runs out so has the collection around it (see negar/1 in negacion), which then chooses its
%   own way on; its cells of answers are counted against the same bound as those of the
%   collection around it. The goal's own negation of a tabled goal has no budget at all:
%   nothing waits for it, and the time limit ends a table that never ends. A goal that reaches
%   no recursion has a finite tree, and so has every negation inside it: nested in a
%   collection, it cannot be the endless one that a share would stop, so it too may use all
%   that the collection around it has left, and how deep such negations nest (through a local
%   variable, each level a collection inside the one before) does not decide whether the goal
%   is answered.
medida(Objetivo, Limite, Tamano, Recuerdo) :-
    presupuesto(Limite0),
    (   tabulado(Objetivo)
    ->  (   tope_tabla(t(Tope, Tamano0))                 % inside a tabled one: its rest
        ->  resto(Tope, Limite),
            Tamano = Tamano0
        ;   tope(Tope), integer(Tope)                       % inside another: a share
        ->  veces_de_la_pasada(Veces),
            Limite is min(Limite0, 30000 * Veces),
            Tamano is 20000 * Veces
        ;   Limite = 1000000000000000,                       % the goal's own: no cap but time
            Tamano = inf
        ),
        Recuerdo = Limite
    ;   recursivo(Objetivo)
    ->  Limite is min(Limite0, 30000),
        Tamano = 20000,
        Recuerdo = 1000000000
    ;   tope(Tope), integer(Tope)                           % inside another: its rest
    ->  resto(Tope, Limite),
        Tamano = 500000,
        Recuerdo = Limite
    ;   Limite = Limite0,
        Tamano = 500000,
        Recuerdo = Limite
    ).

%!  tocada(+Estado) is det.
%   A collection whose derived negations reached their bound (Estado = c(si)) leaves the
%   derivation around it marked as reaching it too.
tocada(c(Tocado)) :-
    (   Tocado == si,
        presupuesto_en_vigor(b(_, Marca))
    ->  marcar_alcanzado(Marca)
    ;   true
    ).
