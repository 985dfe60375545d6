:- module(derivacion,
          [ derivar_negaciones/0,
            derivar_pendientes/0,
            derivar_ahora/2           % +Nombre, +Aridad
          ]).
:- use_module(terminos, [quitar_vars/3, es_de/2, concatenar/3, miembro/2]).
:- use_module(almacen, [definido/2, nombre_interno/3, literal_interno/2, literal_negado/2,
                        anadir_clausula/2]).
:- use_module(resolucion, [clausula_resuelta/2, objetivos/2, objetivo/2, tabulado/1]).

/** <module> Building the negated predicates from the completion

When the program is taken in, every predicate p/N gets its negation 'n:p'/N+1 from the
completion `p(x) ↔ ∨k ∃Zk (x = tk ∧ Bk)`:

    ¬p(x)  ≡  ∧k  ( ∀Hk x ≠ tk  ∨  ∃Hk (x = tk ∧ ∀Lk ¬Bk) )

with Hk the variables of clause k's head and Lk those only in its body. ¬(L1 ∧ ... ∧ Ln) is
the disjoint ¬L1 ∨ (L1 ∧ ¬L2) ∨ ..., where the negation of a positive literal is a call of
its derived negation and that of a negated literal is the literal itself. ∀Lk ¬Bk, a body with
variables of its own, is the constructive negation of the body with Hk visible when that
terminates, and otherwise the cases of ¬L1 ∨ ¬L2 ∨ ... that leave Lk untouched (para_todo/5).

Each derived negation is built the first time it is called: until then it is a single
clause that builds it (derivar_negaciones/0). What the built clauses call to run is in
intensional; a program read over the one in use first has its negations built
(derivar_pendientes/0), since they are built from the program read last.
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
    anadir_clausula(NCabeza, (enlace:derivar_ahora(N, A), NCabeza)).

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
    clause(vorn_programa:NCabeza, (enlace:derivar_ahora(N, A), _), Ref).

construir(N, A, Ref) :-
    derivacion(N, A, Clausula),
    sig_atomic(( erase(Ref), assertz(vorn_programa:Clausula) )).

%!  derivar_pendientes is det.
%   Builds every derived negation of the program in use not built yet.
derivar_pendientes :-
    forall(( definido(N, A), construccion(N, A, Ref) ), construir(N, A, Ref)).

derivacion(N, A, (NCabeza :- enlace:paso(B0, B, Seguir), (Seguir == si -> Cuerpo ; true))) :-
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
    Distinta = enlace:poner_desigualdad(Hs, [Xs = Ts]),
    (   Literales == []
    ->  G = Distinta
    ;   term_variables(Literales, Vs),
        quitar_vars(Vs, Hs, Locales),
        (   Locales == []
        ->  negacion_cuerpo(Literales, B, NoCuerpo)
        ;   objetivos(Literales, Cuerpo),
            sueltas_sin_locales(Literales, Locales, Sueltas),
            negaciones_sueltas(Sueltas, B, Alternativas),
            NoCuerpo = enlace:para_todo(Cuerpo, Hs, Locales, Alternativas, B)
        ),
        G = ( Distinta ; enlace:igualar([Xs = Ts]), NoCuerpo )
    ).

%   ¬L1 ∨ (L1 ∧ ¬L2) ∨ ..., disjoint.
negacion_cuerpo([L], B, G) :- !,
    negacion_literal(L, B, G).
negacion_cuerpo([L|Ls], B, ( G ; P, Gs )) :-
    negacion_literal(L, B, G),
    objetivo(L, P),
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

%   The negation of a tabled literal is its table's (see tabulacion), whose loops end; that of
%   any other is its derived negation, within the budget B.
negacion_literal(pos(L), B, G) :-
    functor(L, N, A),
    (   definido(N, A)
    ->  literal_interno(L, I),
        (   tabulado(I)
        ->  G = enlace:negar(I)
        ;   literal_negado(I, G),
            functor(G, _, A1),
            arg(A1, G, B)
        )
    ;   G = true
    ).
negacion_literal(neg(L), _, G) :-
    objetivo(pos(L), G).
negacion_literal(acotada(L), B, enlace:acotada(G)) :-
    negacion_literal(L, B, G).
