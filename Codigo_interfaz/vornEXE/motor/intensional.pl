:- module(intensional,
          [ negar_intensional/1,      % +Objetivo
            paso/3,                   % +Presupuesto0, -Presupuesto, -Seguir
            acotada/1,                % +Objetivo
            para_todo/5,              % +Cuerpo, +Visibles, +Locales, +Alternativas, +Presupuesto
            por_profundidad/1         % :Objetivo
          ]).
:- use_module(terminos, [es_de/2, domain_error/2]).
:- use_module(almacen, [literal_negado/2]).
:- use_module(desigualdades, [restricciones_de/2]).
:- use_module(frontera, [coleccion/3]).
:- use_module(complemento, [negar_frontera/2]).
:- use_module(presupuestos, [presupuesto/1]).
:- use_module(estado, [ marcar_dudosa/0, sin_dudas/1, dudosa/0, contar_corte/0,
                        presupuesto_en_vigor/1, poner_presupuesto/1, marcar_alcanzado/1,
                        poner_pasada/1, marcar_agotado/1, agotado/1, alcanzado/1 ]).

/** <module> Running the negated predicates derived from the completion

The derived negations (built by derivacion) run here.

Such a negation gives its answers one at a time even where the goal has infinitely many
(`!nat(X)`), and it searches fairly: by iterative deepening on the nesting of derived
negations, each pass giving only the answers whose derivation reaches exactly its depth, so
no answer repeats and each one comes after finitely many others. A pass in which no call was
cut at the depth bound has seen the whole tree: then the search ends, unless a doubtful branch
(see frontera) reached the goal posed: that goal's tree was not seen whole, so its search
goes on, and it never ends with "no" while such a branch is left. A goal posed through
pregunta_VB deepens as a whole (por_profundidad/1), so that `!nat(X), !nat(Y)` reaches every
pair. Inside a goal whose answers are being collected, a collection must end, so its derived
negations go as deep as the pass of the goal posed, and a call cut there stands for what it
did not see by a doubtful answer (see frontera); the next pass sees further. A positive
literal inside a negated body (the L1 of L1 ∧ ¬L2) is solved by the host's own depth-first
search, so an infinite stream of its answers can hold back the cases after it.

The last argument of a derived negation is its budget b(N, Estado): N calls may still nest.
Under por_profundidad/1, Estado = s(Cortado, Tope) records that some call was cut at the bound
(kept through backtracking, nb_setarg/3) and that the current derivation reached it (undone on
backtracking, setarg/3). Inside a collection, Estado = c(Tocado) records that some call
reached the bound, so the collection's answers may be new in this pass.
*/

%!  acotada(+Objetivo) is nondet.
%   The answers of an internal goal found within the budget of a collection started now; the
%   search ends, without a word, at the first answer past the budget. (No inference limit of
%   its own: one left behind a choice point would fire outside it.)
acotada(Objetivo) :-
    presupuesto(Limite),
    statistics(inferences, Inicio),
    Fin is Inicio + Limite,
    call(vorn_programa:Objetivo),
    statistics(inferences, Ahora),
    (   Ahora > Fin
    ->  !,
        fail
    ;   true
    ).

%!  para_todo(+Cuerpo, +Visibles, +Locales, +Alternativas, +Presupuesto) is nondet.
%   ∀Locales ¬Cuerpo, where Locales are the body's own variables. Collected when the body's
%   answers are finitely many; otherwise the cases of ¬L1 ∨ ¬L2 ∨ ... (Alternativas) that bind
%   and constrain no variable of Locales, which then hold for every value of them. That second
%   way may miss answers that only a case split over Locales would give, so after its answers
%   the whole case is left as a doubtful one (see frontera). Its search deepens with the
%   derived negation that it serves (Presupuesto, its budget), so a loop through it is cut at
%   that negation's bound.
para_todo(Cuerpo, Visibles, Locales, Alternativas, Presupuesto) :-
    term_variables(Visibles, Vs),
    coleccion(Cuerpo, Vs, Respuestas),
    (   Respuestas \== excedida, Respuestas \= bucle(_)
    ->  negar_frontera(Vs, Respuestas)
    ;   (   presupuesto_en_vigor(Antes),
            poner_presupuesto(Presupuesto),
            call(vorn_programa:Alternativas),
            poner_presupuesto(Antes),
            intactas(Locales, Visibles)
        ;   marcar_dudosa
        )
    ).

intactas(Locales, Visibles) :-
    term_variables(Visibles, Vs),
    intactas_(Locales, Vs, []).

intactas_([], _, _).
intactas_([L|Ls], Vs, Vistas) :-
    var(L),
    \+ es_de(L, Vs),
    \+ es_de(L, Vistas),
    restricciones_de([L], []),
    intactas_(Ls, Vs, [L|Vistas]).

%!  paso(+Presupuesto0, -Presupuesto, -Seguir) is semidet.
%   One more nested derived negation (Seguir = si). When the budget is spent, it fails and says
%   so under por_profundidad/1; inside a collection the call holds as a doubtful one
%   (Seguir = no).
paso(b(N0, E), b(N, E), Seguir) :-
    (   N0 =< 0
    ->  marcar_agotado(E),
        contar_corte,
        (   E = c(_)
        ->  marcar_dudosa,
            Seguir = no
        ;   fail
        )
    ;   N is N0 - 1,
        Seguir = si,
        (   N =\= 0
        ->  true
        ;   marcar_alcanzado(E)
        )
    ).

%   A fresh term on the stacks: setarg/3 must never touch a ground term of a clause.
estado_nuevo(s(Cortado, Tope)) :-
    Cortado = no,
    Tope = no.

%!  negar_intensional(+Objetivo) is nondet.
%   The answers of the derived negation of an internal goal within the budget in force: under
%   por_profundidad/1 the whole goal shares one depth bound, so that two infinite negations in
%   one goal advance together; inside a collection, the bound of the collection.
negar_intensional(Objetivo) :-
    literal_negado(Objetivo, Negado),
    functor(Negado, _, A),
    arg(A, Negado, Presupuesto),
    (   presupuesto_en_vigor(b(N, E))
    ->  Presupuesto = b(N, E),
        call(vorn_programa:Negado)
    ;   domain_error(presupuesto_de_negacion, sin)   % only pregunta_VB sets one
    ).

%!  por_profundidad(:Objetivo) is nondet.
%   The answers of a whole goal by iterative deepening over its derived negations: pass N
%   gives the answers whose deepest derived negation reaches depth N exactly (pass 1 also those
%   without any), and a pass that cut nothing is the last. A later pass gives only the answers
%   whose derivation reached its bound (they may come again in a later pass still, by a
%   derivation that differs only in what a collection left doubtful). A pass after one that met
%   a doubtful answer gives every answer: the doubt may be gone now, and the answer that stood
%   behind it reached no bound of its own (the caller gives each answer once, see pregunta).
:- meta_predicate por_profundidad(0).
por_profundidad(Objetivo) :-
    por_profundidad(1, no, Objetivo).

%   A doubtful answer is not given: it keeps the search going, as a cut would.
por_profundidad(N, Dudas, Objetivo) :-
    estado_nuevo(E),
    Vistas = d(No),                   % built at run time, so nb_setarg/3 may change it
    No = no,
    (   poner_presupuesto(b(N, E)),
        poner_pasada(N),
        sin_dudas(Objetivo),
        (   dudosa
        ->  marcar_agotado(E),
            nb_setarg(1, Vistas, si),
            fail
        ;   true
        ),
        (   N =:= 1 -> true ; Dudas == si -> true ; alcanzado(E) )
    ;   agotado(E),
        N1 is N + 1,
        arg(1, Vistas, Dudas1),
        por_profundidad(N1, Dudas1, Objetivo)
    ).
