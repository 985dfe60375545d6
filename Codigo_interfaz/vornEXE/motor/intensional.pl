:- module(intensional,
          [ derivar_negaciones/0,
            derivar_pendientes/0,
            negar_intensional/1,      % +Objetivo
            paso/2,                   % +Presupuesto0, -Presupuesto
            para_todo/4,              % +Cuerpo, +Visibles, +Locales, +Alternativas
            por_profundidad/1,        % :Objetivo
            sin_profundidad/1         % :Objetivo
          ]).
:- use_module(terminos, [quitar_vars/3, es_de/2]).
:- use_module(almacen, [definido/2, nombre_interno/3, literal_interno/2, literal_negado/2,
                        anadir_clausula/2]).
:- use_module(resolucion, [clausula_resuelta/2, objetivos/2]).
:- use_module(library(lists), [append/3, member/2]).

/** <module> Negated predicates derived from the completion

When the program is taken in, every predicate p/N gets its negation 'n:p'/N+1 from the
completion `p(x) ↔ ∨k ∃Zk (x = tk ∧ Bk)`:

    ¬p(x)  ≡  ∧k  ( ∀Hk x ≠ tk  ∨  ∃Hk (x = tk ∧ ∀Lk ¬Bk) )

with Hk the variables of clause k's head and Lk those only in its body. ¬(L1 ∧ ... ∧ Ln) is
the disjoint ¬L1 ∨ (L1 ∧ ¬L2) ∨ ..., where the negation of a positive literal is a call of
its derived negation and that of a negated literal is the literal itself. ∀Lk ¬Bk, a body with
variables of its own, is the constructive negation of the body with Hk visible when that
terminates, and otherwise the cases of ¬L1 ∨ ¬L2 ∨ ... that leave Lk untouched (para_todo/4).

Such a negation gives its answers one at a time even where the goal has infinitely many
(`!nat(X)`), and it searches fairly: by iterative deepening on the nesting of derived
negations, each pass giving only the answers whose derivation reaches exactly its depth, so
no answer repeats and each one comes after finitely many others. A pass in which no call was
cut at the depth bound has seen the whole tree: then the search ends. A goal posed through
pregunta_VB deepens as a whole (por_profundidad/1), so that `!nat(X), !nat(Y)` reaches every
pair; inside a goal whose answers are being collected, each derived negation deepens on its
own, since a collection must see every answer. A positive literal inside a negated body
(the L1 of L1 ∧ ¬L2) is solved by the host's own depth-first search, so an infinite stream of
its answers can hold back the cases after it.

The last argument of a derived negation is its budget b(N, Estado): N calls may still nest,
and Estado = s(Cortado, Tope) records that some call was cut at the bound (kept through
backtracking, nb_setarg/3) and that the current derivation reached it (undone on
backtracking, setarg/3).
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

derivacion(N, A, (NCabeza :- intensional:paso(B0, B), Cuerpo)) :-
    functor(Cabeza, N, A),
    Cabeza =.. [_|Xs],
    findall(Cabeza-Literales, clausula_resuelta(Cabeza, Literales), Clausulas),
    nombre_interno(n, N, NN),
    append(Xs, [B0], Args),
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
            NoCuerpo = intensional:para_todo(Cuerpo, Hs, Locales, Alternativas)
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
%   itself, a positive goal that would have to hold for every value of them: it is left out,
%   since searching it could only bind them, perhaps forever.
sueltas_sin_locales([], _, []).
sueltas_sin_locales([L|Ls], Locales, Ss) :-
    (   L = neg(_), term_variables(L, Vs), \+ ( member(V, Vs), es_de(V, Locales) )
    ->  Ss = [L|Ss1]
    ;   L = pos(_)
    ->  Ss = [L|Ss1]
    ;   Ss = Ss1
    ),
    sueltas_sin_locales(Ls, Locales, Ss1).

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

%!  para_todo(+Cuerpo, +Visibles, +Locales, +Alternativas) is nondet.
%   ∀Locales ¬Cuerpo, where Locales are the body's own variables. Collected when the body's
%   answers are finitely many; otherwise the cases of ¬L1 ∨ ¬L2 ∨ ... (Alternativas) that bind
%   and constrain no variable of Locales, which then hold for every value of them. That second
%   way is sound but may miss answers that only a case split over Locales would give.
para_todo(Cuerpo, Visibles, Locales, Alternativas) :-
    term_variables(Visibles, Vs),
    negacion:limite_coleccion(Limite, Tamano),
    call_with_inference_limit(frontera:frontera(Cuerpo, Vs, Tamano, Respuestas), Limite, R),
    (   R \== inference_limit_exceeded, Respuestas \== excedida
    ->  negacion:negar_frontera(Vs, Respuestas)
    ;   call(vorn_programa:Alternativas),
        intactas(Locales, Visibles)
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

%!  paso(+Presupuesto0, -Presupuesto) is semidet.
%   One more nested derived negation: fails, and says so, when the budget is spent.
paso(b(N0, E), b(N, E)) :-
    (   N0 =< 0
    ->  nb_setarg(1, E, si),
        fail
    ;   N is N0 - 1,
        (   N =:= 0 -> setarg(2, E, si) ; true )
    ).

%   A fresh term on the stacks: setarg/3 must never touch a ground term of a clause.
estado_nuevo(s(Cortado, Tope)) :-
    Cortado = no,
    Tope = no.

%!  negar_intensional(+Objetivo) is nondet.
%   The answers of the derived negation of an internal goal, in order of depth. Under
%   por_profundidad/1 the whole goal shares one depth bound, so that two infinite negations in
%   one goal advance together; elsewhere the negation deepens on its own.
negar_intensional(Objetivo) :-
    literal_negado(Objetivo, Negado),
    functor(Negado, _, A),
    arg(A, Negado, Presupuesto),
    (   nb_current(motor_presupuesto, b(N, E))
    ->  Presupuesto = b(N, E),
        call(vorn_programa:Negado)
    ;   profundizar(1, Negado, Presupuesto)
    ).

%!  por_profundidad(:Objetivo) is nondet.
%   The answers of a whole goal by iterative deepening over its derived negations: pass N
%   gives the answers whose deepest derived negation reaches depth N exactly (pass 1 also those
%   without any), and a pass that cut nothing is the last.
:- meta_predicate por_profundidad(0), sin_profundidad(0).
por_profundidad(Objetivo) :-
    por_profundidad(1, Objetivo).

por_profundidad(N, Objetivo) :-
    estado_nuevo(E),
    (   b_setval(motor_presupuesto, b(N, E)),
        call(Objetivo),
        (   N =:= 1 -> true ; arg(2, E, si) )
    ;   arg(1, E, si),
        N1 is N + 1,
        por_profundidad(N1, Objetivo)
    ).

%!  sin_profundidad(:Objetivo) is nondet.
%   Objetivo with no shared depth bound: a goal whose answers are collected must see all of
%   them, so its derived negations deepen on their own.
sin_profundidad(Objetivo) :-
    b_setval(motor_presupuesto, sin),
    call(Objetivo).

profundizar(N, Negado, Presupuesto) :-
    estado_nuevo(E),
    (   Presupuesto = b(N, E),
        call(vorn_programa:Negado),
        arg(2, E, si)
    ;   arg(1, E, si),
        N1 is N + 1,
        profundizar(N1, Negado, Presupuesto)
    ).
