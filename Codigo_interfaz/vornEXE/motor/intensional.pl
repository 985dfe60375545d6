:- module(intensional,
          [ derivar_negaciones/0,
            derivar_pendientes/0,
            negar_intensional/1,      % +Objetivo
            paso/3,                   % +Presupuesto0, -Presupuesto, -Seguir
            tocada/1,                 % +Estado
            acotada/1,                % +Objetivo
            para_todo/5,              % +Cuerpo, +Visibles, +Locales, +Alternativas, +Presupuesto
            por_profundidad/2         % :Objetivo, -Tope
          ]).
:- autoload(library(error), [domain_error/2]).
:- use_module(terminos, [quitar_vars/3, es_de/2, concatenar/3, miembro/2]).
:- use_module(almacen, [definido/2, nombre_interno/3, literal_interno/2, literal_negado/2,
                        anadir_clausula/2]).
:- use_module(resolucion, [clausula_resuelta/2, objetivos/2]).

/** <module> Negated predicates derived from the completion

When the program is taken in, every predicate p/N gets its negation 'n:p'/N+1 from the
completion `p(x) ↔ ∨k ∃Zk (x = tk ∧ Bk)`:

    ¬p(x)  ≡  ∧k  ( ∀Hk x ≠ tk  ∨  ∃Hk (x = tk ∧ ∀Lk ¬Bk) )

with Hk the variables of clause k's head and Lk those only in its body. ¬(L1 ∧ ... ∧ Ln) is
the disjoint ¬L1 ∨ (L1 ∧ ¬L2) ∨ ..., where the negation of a positive literal is a call of
its derived negation and that of a negated literal is the literal itself. ∀Lk ¬Bk, a body with
variables of its own, is the constructive negation of the body with Hk visible when that
terminates, and otherwise the cases of ¬L1 ∨ ¬L2 ∨ ... that leave Lk untouched (para_todo/5).

Such a negation gives its answers one at a time even where the goal has infinitely many
(`!nat(X)`), and it searches fairly: by iterative deepening on the nesting of derived
negations, each pass giving only the answers whose derivation reaches exactly its depth, so
no answer repeats and each one comes after finitely many others. A pass in which no call was
cut at the depth bound has seen the whole tree: then the search ends, unless a doubtful branch
(see frontera) reached the goal posed: that goal's tree was not seen whole, so its search
goes on, and it never ends with "no" while such a branch is left. A goal posed through
pregunta_VB deepens as a whole (por_profundidad/2), so that `!nat(X), !nat(Y)` reaches every
pair. Inside a goal whose answers are being collected, a collection must end, so its derived
negations go as deep as the pass of the goal posed, and a call cut there stands for what it
did not see by a doubtful answer (see frontera); the next pass sees further. A positive
literal inside a negated body (the L1 of L1 ∧ ¬L2) is solved by the host's own depth-first
search, so an infinite stream of its answers can hold back the cases after it.

The last argument of a derived negation is its budget b(N, Estado): N calls may still nest.
Under por_profundidad/2, Estado = s(Cortado, Tope) records that some call was cut at the bound
(kept through backtracking, nb_setarg/3) and that the current derivation reached it (undone on
backtracking, setarg/3). Inside a collection, Estado = c(Tocado) records that some call
reached the bound, so the collection's answers may be new in this pass.
*/

%!  derivar_negaciones is det.
%   Gives every predicate of the program read last its derived negation, built the first time
%   it is called: until then it is a single clause that builds it, puts it in its own place
%   and calls it. The program read last is what it is built from, so before another program
%   is read over it (derivar_pendientes/0) every negation not yet built is built.
derivar_negaciones :-
    forall(definido(N, A), pendiente(N, A)).

pendiente(N, A) :-
    nombre_interno(n, N, NN),
    A1 is A + 1,
    functor(NCabeza, NN, A1),
    anadir_clausula(NCabeza, (intensional:derivar_ahora(N, A), NCabeza)).

%   derivar_ahora(+Nombre, +Aridad): the derived negation in place of the clause that builds
%   it; nothing when it is built already. Called from a goal, it is built by an engine of its
%   own, so that its work counts in no inference limit of that goal. It takes the place of the
%   building clause in one step that no signal (a time limit) can split.
derivar_ahora(N, A) :-
    construccion(N, A, Ref),
    !,
    setup_call_cleanup(engine_create(t, construir(N, A, Ref), Motor),
                       engine_next(Motor, _),
                       engine_destroy(Motor)).
derivar_ahora(_, _).

construccion(N, A, Ref) :-
    nombre_interno(n, N, NN),
    A1 is A + 1,
    functor(NCabeza, NN, A1),
    clause(vorn_programa:NCabeza, (intensional:derivar_ahora(N, A), _), Ref).

construir(N, A, Ref) :-
    derivacion(N, A, Clausula),
    sig_atomic(( erase(Ref), assertz(vorn_programa:Clausula) )).

%!  derivar_pendientes is det.
%   Builds every derived negation of the program in use not built yet.
derivar_pendientes :-
    forall(( definido(N, A), construccion(N, A, Ref) ), construir(N, A, Ref)).

derivacion(N, A, (NCabeza :- intensional:paso(B0, B, Seguir), (Seguir == si -> Cuerpo ; true))) :-
    functor(Cabeza, N, A),
    Cabeza =.. [_|Xs],
    findall(Cabeza-Literales, clausula_resuelta(Cabeza, Literales), Clausulas),
    nombre_interno(n, N, NN),
    concatenar(Xs, [B0], Args),
    NCabeza =.. [NN|Args],
    conjuncion_clausulas(Clausulas, Xs, B, Cuerpo).

conjuncion_clausulas([], _, _, true).
conjuncion_clausulas([C|Cs], Xs, B, (G, Gs)) :-
    negacion_clausula(C, Xs, B, G),
    conjuncion_clausulas(Cs, Xs, B, Gs).

%   ∀Hk x ≠ tk ∨ ∃Hk (x = tk ∧ ∀Lk ¬Bk) for one clause, on fresh variables.
negacion_clausula(Cabeza-Literales, Xs, B, G) :-
    Cabeza =.. [_|Ts],
    term_variables(Ts, Hs),
    Distinta = desigualdades:poner_desigualdad(Hs, [Xs = Ts]),
    (   Literales == []
    ->  G = Distinta
    ;   term_variables(Literales, Vs),
        quitar_vars(Vs, Hs, Locales),
        (   Locales == []
        ->  negacion_cuerpo(Literales, B, NoCuerpo)
        ;   objetivos(Literales, Cuerpo),
            sueltas_sin_locales(Literales, Locales, Sueltas),
            negaciones_sueltas(Sueltas, B, Alternativas),
            NoCuerpo = intensional:para_todo(Cuerpo, Hs, Locales, Alternativas, B)
        ),
        G = ( Distinta ; ecuaciones:igualar([Xs = Ts]), NoCuerpo )
    ).

%   ¬L1 ∨ (L1 ∧ ¬L2) ∨ ..., disjoint.
negacion_cuerpo([L], B, G) :- !,
    negacion_literal(L, B, G).
negacion_cuerpo([L|Ls], B, ( G ; P, Gs )) :-
    negacion_literal(L, B, G),
    resolucion:objetivo(L, P),
    negacion_cuerpo(Ls, B, Gs).

%   ¬L1 ∨ ¬L2 ∨ ..., not disjoint: a case that leaves the body's own variables alone holds
%   for all of them. The negation of a negated literal that mentions them is the literal
%   itself, a positive goal whose answers must leave them free: it comes last, and its search,
%   which may bind them forever, runs within the budget of a collection (acotada/1).
sueltas_sin_locales(Ls, Locales, Ss) :-
    sueltas_(Ls, Locales, Primeras, Ultimas),
    concatenar(Primeras, Ultimas, Ss).

sueltas_([], _, [], []).
sueltas_([L|Ls], Locales, Primeras, Ultimas) :-
    (   L = neg(_), term_variables(L, Vs), miembro(V, Vs), es_de(V, Locales)
    ->  Ultimas = [acotada(L)|Ultimas1],
        sueltas_(Ls, Locales, Primeras, Ultimas1)
    ;   Primeras = [L|Primeras1],
        sueltas_(Ls, Locales, Primeras1, Ultimas)
    ).

negaciones_sueltas([], _, fail).
negaciones_sueltas([L], B, G) :- !,
    negacion_literal(L, B, G).
negaciones_sueltas([L|Ls], B, ( G ; Gs )) :-
    negacion_literal(L, B, G),
    negaciones_sueltas(Ls, B, Gs).

negacion_literal(pos(L), B, G) :-
    functor(L, N, A),
    (   definido(N, A)
    ->  literal_interno(L, I),
        literal_negado(I, G),
        functor(G, _, A1),
        arg(A1, G, B)
    ;   G = true
    ).
negacion_literal(neg(L), _, G) :-
    resolucion:objetivo(pos(L), G).
negacion_literal(acotada(L), B, intensional:acotada(G)) :-
    negacion_literal(L, B, G).

%!  acotada(+Objetivo) is nondet.
%   The answers of an internal goal found within the budget of a collection started now; the
%   search ends, without a word, at the first answer past the budget. (No inference limit of
%   its own: one left behind a choice point would fire outside it.)
acotada(Objetivo) :-
    frontera:presupuesto(Limite),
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
    negacion:coleccion(Cuerpo, Vs, Respuestas),
    (   Respuestas \== excedida
    ->  negacion:negar_frontera(Vs, Respuestas)
    ;   (   nb_current(motor_presupuesto, Antes),
            b_setval(motor_presupuesto, Presupuesto),
            call(vorn_programa:Alternativas),
            b_setval(motor_presupuesto, Antes),
            intactas(Locales, Visibles)
        ;   frontera:marcar_dudosa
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
    desigualdades:restricciones_de([L], []),
    intactas_(Ls, Vs, [L|Vistas]).

%!  paso(+Presupuesto0, -Presupuesto, -Seguir) is semidet.
%   One more nested derived negation (Seguir = si). When the budget is spent, it fails and says
%   so under por_profundidad/2; inside a collection the call holds as a doubtful one
%   (Seguir = no).
paso(b(N0, E), b(N, E), Seguir) :-
    (   N0 =< 0
    ->  nb_setarg(1, E, si),
        (   E = c(_)
        ->  frontera:marcar_dudosa,
            Seguir = no
        ;   fail
        )
    ;   N is N0 - 1,
        Seguir = si,
        (   N =\= 0
        ->  true
        ;   E = c(_)
        ->  nb_setarg(1, E, si)
        ;   setarg(2, E, si)
        )
    ).

%!  tocada(+Estado) is det.
%   A collection whose derived negations reached their bound (Estado = c(si)) leaves the
%   derivation around it marked as reaching it too.
tocada(c(Tocado)) :-
    (   Tocado == si,
        nb_current(motor_presupuesto, b(_, E))
    ->  (   E = c(_)
        ->  nb_setarg(1, E, si)
        ;   setarg(2, E, si)
        )
    ;   true
    ).

%   A fresh term on the stacks: setarg/3 must never touch a ground term of a clause.
estado_nuevo(s(Cortado, Tope)) :-
    Cortado = no,
    Tope = no.

%!  negar_intensional(+Objetivo) is nondet.
%   The answers of the derived negation of an internal goal within the budget in force: under
%   por_profundidad/2 the whole goal shares one depth bound, so that two infinite negations in
%   one goal advance together; inside a collection, the bound of the collection.
negar_intensional(Objetivo) :-
    literal_negado(Objetivo, Negado),
    functor(Negado, _, A),
    arg(A, Negado, Presupuesto),
    (   nb_current(motor_presupuesto, b(N, E))
    ->  Presupuesto = b(N, E),
        call(vorn_programa:Negado)
    ;   domain_error(presupuesto_de_negacion, sin)   % only pregunta_VB sets one
    ).

%!  por_profundidad(:Objetivo, -Tope) is nondet.
%   The answers of a whole goal by iterative deepening over its derived negations: pass N
%   gives the answers whose deepest derived negation reaches depth N exactly (pass 1 also those
%   without any), and a pass that cut nothing is the last. Tope is `si` when the answer's
%   derivation reached the bound of its pass (it may come again in a later pass, by a
%   derivation that differs only in what a collection left doubtful), `no` otherwise.
:- meta_predicate por_profundidad(0, -).
por_profundidad(Objetivo, Tope) :-
    por_profundidad(1, Objetivo, Tope).

%   A doubtful answer is not given: it keeps the search going, as a cut would.
por_profundidad(N, Objetivo, Tope) :-
    estado_nuevo(E),
    (   b_setval(motor_presupuesto, b(N, E)),
        b_setval(motor_pasada, N),
        frontera:sin_dudas(Objetivo),
        (   frontera:dudosa
        ->  nb_setarg(1, E, si),
            fail
        ;   true
        ),
        arg(2, E, Tope),
        (   N =:= 1 -> true ; Tope == si )
    ;   arg(1, E, si),
        N1 is N + 1,
        por_profundidad(N1, Objetivo, Tope)
    ).
