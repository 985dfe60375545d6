% Tables and the well-founded semantics through pregunta_VB: a table of programs, goals and
% their whole answer sets (the search ends after them), compared by meaning. u(...) and
% `undefined` are undefined answers.
:- use_module(apoyo).
:- use_module(plunit_tradicional).
:- use_module(library(lists)).

:- op(200, fy, ~).
:- style_check(-singleton).    % goal variables of the table appear once

:- initialization(cargar_motor).

grafo([ edge(a, b), edge(b, c), edge(c, a), edge(c, d), edge(e, a) ]).

programa(derecha, Cs) :-
    grafo(G),
    append(G, [ (reach(X, Y) :- edge(X, Y)), (reach(X, Y) :- edge(X, Z), reach(Z, Y)) ], Cs).
programa(izquierda, Cs) :-
    grafo(G),
    append(G, [ (reach(X, Y) :- reach(X, Z), edge(Z, Y)), (reach(X, Y) :- edge(X, Y)) ], Cs).
programa(doble, Cs) :-              % both recursions at once: reach(X, Z), reach(Z, Y)
    grafo(G),
    append(G, [ (reach(X, Y) :- edge(X, Y)), (reach(X, Y) :- reach(X, Z), reach(Z, Y)) ], Cs).
programa(mutua, [ (p(X) :- q(X)), (q(X) :- p(X)), q(a), (p(X) :- r(X)), r(b),
                  (s(X) :- t(X)), (t(X) :- s(X)) ]).
programa(lazos, [ (p(X) :- p(X)), p(a), (q :- q), (r :- q), (r :- p(b)), (w :- ~q) ]).
programa(solo, [ (p :- p), (q :- ~p), (pa(X) :- pa(X)) ]).
%   a and b draw (each can move to the other), c wins (d has no move), e loses (its only move
%   is to f, which wins by moving to g, which has none).
programa(juego, [ move(a, b), move(b, a), move(b, c), move(c, d), move(e, f), move(f, e),
                  move(f, g), (win(X) :- move(X, Y), ~win(Y)) ]).
programa(contradicciones, [ (p :- ~q), (q :- ~p), (r :- ~r), (s :- ~r, p), (t :- ~s),
                            (u(X) :- ~u(X)) ]).
%   Tables whose calls have structures and repeated variables, and answers with constraints.
programa(formas, [ (p(X) :- p(X)), p(f(a)), p(f(b)), p(g(c)),
                   (q(X, Y) :- q(Y, X)), q(a, a), q(a, b),
                   (r(X) :- r(X)), (r(X) :- ~p(f(X))) ]).
programa(anidada, Cs) :-
    grafo(G),
    append(G, [ (reach(X, Y) :- edge(X, Y)), (reach(X, Y) :- edge(X, Z), reach(Z, Y)),
                (sale(X) :- reach(X, _)),
                (aislado(X) :- ~sale(X)),
                (sin_salida(X, Y) :- ~reach(X, Y)),
                (todos(X) :- ~sin_salida(X, a)) ], Cs).

%   caso(Programa, Goal, Expected answers).
caso(derecha, [reach(a, X)], [r([b], []), r([c], []), r([a], []), r([d], [])]).
caso(derecha, [reach(X, d)], [r([c], []), r([a], []), r([b], []), r([e], [])]).
caso(derecha, [reach(d, X)], []).
caso(derecha, [~reach(a, X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], d)])]).
caso(derecha, [~reach(a, e)], [true]).
caso(derecha, [~reach(a, c)], []).
caso(derecha, [~reach(X, a)],
     [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], e)])]).
caso(derecha, [reach(a, X), ~reach(X, b)], [r([d], [])]).
%   The negation of a table whose call is constrained already.
caso(derecha, [~reach(b, X), ~reach(a, X)],
     [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], d)])]).
caso(formas, [~p(f(X))], [r([A], [ec(A, [], a), ec(A, [], b)])]).
caso(formas, [~q(X, X)], [r([A], [ec(A, [], a)])]).
caso(formas, [~q(X, Y)], [ r([A, _], [ec(A, [], a), ec(A, [], b)]),
                           r([a, B], [ec(B, [], a), ec(B, [], b)]),
                           r([b, C], [ec(C, [], a)]) ]).
caso(formas, [r(X)], [r([A], [ec(A, [], a), ec(A, [], b)])]).
caso(formas, [~r(X)], [r([a], []), r([b], [])]).
caso(izquierda, [reach(a, X)], [r([b], []), r([c], []), r([a], []), r([d], [])]).
caso(izquierda, [~reach(a, X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], d)])]).
caso(izquierda, [~reach(a, e)], [true]).
caso(doble, [reach(e, X)], [r([a], []), r([b], []), r([c], []), r([d], [])]).
caso(doble, [~reach(e, X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], d)])]).
caso(mutua, [p(X)], [r([a], []), r([b], [])]).
caso(mutua, [~q(X)], [r([A], [ec(A, [], a), ec(A, [], b)])]).
caso(mutua, [s(X)], []).
caso(mutua, [~s(X)], [r([_], [])]).
caso(lazos, [p(X)], [r([a], [])]).
caso(lazos, [~p(X)], [r([A], [ec(A, [], a)])]).
caso(lazos, [q], []).
caso(lazos, [r], []).
caso(lazos, [w], [true]).
%   A goal that only supports itself is false.
caso(solo, [q], [true]).
caso(solo, [~p], [true]).
caso(solo, [~pa(a)], [true]).
caso(solo, [~pa(X)], [r([_], [])]).
caso(juego, [win(X)], [r([c], []), r([f], []), u([a], []), u([b], [])]).
caso(juego, [~win(X)], [ r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], f)]),
                         u([a], []), u([b], []) ]).
caso(juego, [win(a)], [undefined]).
caso(juego, [~win(e)], [true]).
caso(juego, [move(X, Y), ~win(Y)], [ r([c, d], []), r([f, e], []), r([f, g], []),
                                     u([a, b], []), u([b, a], []) ]).
caso(contradicciones, [p], [undefined]).
caso(contradicciones, [~q], [undefined]).
caso(contradicciones, [r], [undefined]).
caso(contradicciones, [s], [undefined]).
caso(contradicciones, [t], [undefined]).
caso(contradicciones, [u(a)], [undefined]).
caso(contradicciones, [u(X)], [u([_], [])]).
caso(contradicciones, [~u(X)], [u([_], [])]).
%   Tabled goals under negation inside negation.
caso(anidada, [aislado(X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], e)])]).
caso(anidada, [~aislado(X)], [r([a], []), r([b], []), r([c], []), r([e], [])]).
caso(anidada, [sin_salida(a, X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], d)])]).
caso(anidada, [todos(X)], [r([a], []), r([b], []), r([c], []), r([e], [])]).
caso(anidada, [~todos(X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], e)])]).

:- begin_tests(tabulacion).

test(tabla, [forall(caso(P, Objetivo, Esperadas))]) :-
    programa(P, Clausulas),
    responde_como(P, Clausulas, Objetivo, Esperadas).

%   Each answer comes once, then the search ends, with a table whose pioneer meets its own
%   variant at once (left recursion) and one whose variants differ only in names.
test(cada_respuesta_una_vez) :-
    programa(izquierda, Cs),
    con_programa(Cs),
    respuestas([reach(X, Y)], 100, Rs),
    length(Rs, N),
    sort(Rs, Unicas),
    length(Unicas, N),
    N =:= 16.

%   The store of a table's answers, natively and in Prolog: each script of additions gives both
%   the same answers in the same order, the same classes and the same lookups, and those
%   expected. An answer is kept once up to variables, with its best class, and again at the end
%   when its class gets better; the answers in force pass over the worse copies.
test(almacen, [forall(guion(Pasos, Todas, Vigentes))]) :-
    assertion(predicate_property(tabulacion:respuesta_siguiente(_, _, _, _, _, _), foreign)),
    forall(member(Forma, [nativo, prolog]),
           ( lecturas(Forma, Pasos, Todas1, Vigentes1, Vistas, Seguras),
             assertion(Todas1 =@= Todas),
             assertion(Vigentes1 =@= Vigentes),
             lecturas(nativo, Pasos, _, _, Vistas0, Seguras0),
             assertion(Vistas == Vistas0),
             assertion(Seguras == Seguras0),
             fijas(Forma, Pasos, Fijas),
             (   forall(member(C-(Clave-Ds), Vigentes), ( C == segura, Ds == [], ground(Clave) ))
             ->  findall(Clave, member(_-(Clave-_), Vigentes), Esperadas),
                 assertion(Fijas =@= Esperadas)
             ;   assertion(Fijas == no)
             ) )).

guion([ anadir(segura, p(a)-[]), anadir(segura, p(a)-[]), anadir(dudosa, p(b)-[]),
        anadir(indefinida, p(b)-[]), anadir(dudosa, p(b)-[]), anadir(segura, p(b)-[]),
        anadir(posible, p(c)-[]) ],
      [ segura-(p(a)-[]), dudosa-(p(b)-[]), indefinida-(p(b)-[]), segura-(p(b)-[]),
        posible-(p(c)-[]) ],
      [ segura-(p(a)-[]), segura-(p(b)-[]), posible-(p(c)-[]) ]).
guion([ anadir(segura, p(X, Y, X)-[]), anadir(segura, p(A, B, A)-[]), anadir(segura, p(C, D, D)-[]),
        anadir(segura, p(E)-[ec(E, [], a)]), anadir(segura, p(F)-[]), anadir(segura, p(G)-[ec(G, [], a)]) ],
      [ segura-(p(X1, _, X1)-[]), segura-(p(_, D1, D1)-[]), segura-(p(E1)-[ec(E1, [], a)]),
        segura-(p(_)-[]) ],
      [ segura-(p(X2, _, X2)-[]), segura-(p(_, D2, D2)-[]), segura-(p(E2)-[ec(E2, [], a)]),
        segura-(p(_)-[]) ]).
guion(Pasos, Respuestas, Respuestas) :-         % terms of every kind, each its own answer
    numlist(1, 300, Larga),                     % nested deeper than its own writing of keys
    atom_string(a, Cadena),
    atom_string('ñu', Cadena2),
    Terminos = [1, 1.0, -0.0, 0.0, 123456789012345678901234567890, -9223372036854775808, a,
                Cadena, [97], 'A b', [], f(a), f(a, b), [a], [a|b], Larga, [x|Larga], f(_),
                [_|_], 'ñu', Cadena2, f(1, [g(2.5)|Cadena])],
    findall(anadir(segura, p(T)-[]), ( member(T, Terminos) ; member(T, Terminos) ), Pasos),
    findall(segura-(p(T)-[]), member(T, Terminos), Respuestas).
guion([ anadir(segura, p(a)-[]), anadir(dudosa, p(b)-[]), anadir(segura, p(b)-[]),
        anadir(segura, p(f(1, [c]))-[]), anadir(segura, p(2.5)-[]), anadir(segura, p(a)-[]) ],
      [ segura-(p(a)-[]), dudosa-(p(b)-[]), segura-(p(b)-[]), segura-(p(f(1, [c]))-[]),
        segura-(p(2.5)-[]) ],
      [ segura-(p(a)-[]), segura-(p(b)-[]), segura-(p(f(1, [c]))-[]), segura-(p(2.5)-[]) ]).
%   Ground answers found by a call (see respuesta_de_la_llamada/2), also two looked up before
%   either is added.
guion([ llana(dudosa, p(a)), llana(segura, p(b)), llana(segura, p(a)), llana(dudosa, p(a)),
        cruzadas(indefinida, p(c), p(d)), cruzadas(segura, p(c), p(e)), llana(segura, p(f(2.5))) ],
      [ dudosa-(p(a)-[]), segura-(p(b)-[]), segura-(p(a)-[]), indefinida-(p(c)-[]),
        indefinida-(p(d)-[]), segura-(p(c)-[]), segura-(p(e)-[]), segura-(p(f(2.5))-[]) ],
      [ segura-(p(b)-[]), segura-(p(a)-[]), indefinida-(p(d)-[]), segura-(p(c)-[]),
        segura-(p(e)-[]), segura-(p(f(2.5))-[]) ]).
guion([ anadir(segura, p(a)-[]), vaciar, anadir(dudosa, p(b)-[]), anadir(segura, p(a)-[]) ],
      [ dudosa-(p(b)-[]), segura-(p(a)-[]) ],
      [ dudosa-(p(b)-[]), segura-(p(a)-[]) ]).

%   The answers after the script, all of them and those in force, read one position after
%   another; what each answer of the script is kept as, and whether each is kept as sure.
lecturas(Forma, Pasos, Todas, Vigentes, Vistas, Seguras) :-
    almacen(Forma, respuestas_nuevas(S)),
    forall(member(Paso, Pasos), paso(Forma, S, Paso)),
    leidas(Forma, S, 0, todas, Todas),
    leidas(Forma, S, 0, vigentes, Vigentes),
    findall(C, ( member(anadir(_, R), Pasos),
                 ( almacen(Forma, respuesta_vista(S, R, C0)) -> C = C0 ; C = ninguna ) ),
            Vistas),
    findall(B, ( member(anadir(_, Clave-_), Pasos),
                 ( almacen(Forma, respuesta_llana(S, Clave, segura)) -> B = si ; B = no ) ),
            Seguras).

%   The answers in force taken whole, or `no`.
fijas(Forma, Pasos, Fijas) :-
    almacen(Forma, respuestas_nuevas(S)),
    forall(member(Paso, Pasos), paso(Forma, S, Paso)),
    (   almacen(Forma, respuestas_fijas(S, Fijas0)) -> Fijas = Fijas0 ; Fijas = no ),
    (   almacen(Forma, respuestas_fijas_desde(S, 0, 2, Hasta, Claves))
    ->  de_dos_en_dos(Forma, S, Claves, Hasta, Todas),
        assertion(Todas =@= Fijas)
    ;   assertion(( Fijas == no ; Fijas == [] ))
    ).

de_dos_en_dos(Forma, S, Claves, Hasta, Todas) :-
    (   almacen(Forma, respuestas_fijas_desde(S, Hasta, 2, Hasta1, Claves1))
    ->  de_dos_en_dos(Forma, S, Claves1, Hasta1, Resto),
        append(Claves, Resto, Todas)
    ;   Todas = Claves
    ).

paso(Forma, S, anadir(Clase, R)) :-
    almacen(Forma, respuesta_anadir(S, Clase, R)).
paso(Forma, S, llana(Clase, Clave)) :-
    almacen(Forma, respuesta_llana(S, Clave, Vista)),
    (   Vista == segura -> true ; almacen(Forma, respuesta_anadir_llana(S, Clase, Clave, Vista)) ).
paso(Forma, S, cruzadas(Clase, Clave1, Clave2)) :-
    almacen(Forma, respuesta_llana(S, Clave1, Vista1)),
    almacen(Forma, respuesta_llana(S, Clave2, Vista2)),
    almacen(Forma, respuesta_anadir_llana(S, Clase, Clave1, Vista1)),
    almacen(Forma, respuesta_anadir_llana(S, Clase, Clave2, Vista2)).
paso(Forma, S, vaciar) :-
    almacen(Forma, respuestas_vaciar(S)).

leidas(Forma, S, Desde, Cuales, Leidas) :-
    (   almacen(Forma, respuesta_siguiente(S, Desde, Cuales, Hasta, Clase, R))
    ->  Leidas = [Clase-R|Resto],
        leidas(Forma, S, Hasta, Cuales, Resto)
    ;   Leidas = []
    ).

almacen(nativo, Objetivo) :-
    call(tabulacion:Objetivo).
almacen(prolog, Objetivo) :-
    Objetivo =.. [Nombre|Args],
    atom_concat(Nombre, '_prolog', Propio),
    Propio_ =.. [Propio|Args],
    call(tabulacion:Propio_).

%   The answers the tables of a goal keep outside the stacks are bounded: past the bound the
%   goal ends in an error that says so, and the next goal has the room again.
test(almacen_limitado) :-
    findall(edge(N, M), ( between(1, 300, N), M is N mod 300 + 1 ), Aristas),
    append(Aristas, [ (reach(X, Y) :- edge(X, Y)), (reach(X, Y) :- reach(X, Z), edge(Z, Y)) ], Cs),
    con_programa(Cs),
    current_prolog_flag(motor_limite_memoria, Antes),
    setup_call_cleanup(set_prolog_flag(motor_limite_memoria, 20000),
                       catch(( respuestas([reach(1, X1)], 1000, _), Error = ninguno ), Error, true),
                       set_prolog_flag(motor_limite_memoria, Antes)),
    assertion(Error = error(resource_error(memoria), context(tabulada/1, 20000))),
    respuestas([reach(1, X2)], 1000, Rs),
    length(Rs, 300).

%   A time limit that ends a goal inside a collection still ends it when the collection's
%   budget runs out while the tables of the goal (here 300) go: the goal does not take it for
%   a budget spent.
test(limite_de_tiempo_al_abandonar) :-
    findall(edge(N, M), ( between(1, 300, N), M is N mod 300 + 1 ), Aristas),
    append(Aristas, [ (reach(X, Y) :- edge(X, Y)), (reach(X, Y) :- edge(X, Z), reach(Z, Y)) ], Cs),
    con_programa(Cs),
    forall(member(Presupuesto, [10, 20, 50, 100, 1000, 10000]),
           ( respuestas([reach(1, X1)], 1000, _),
             nb_getval(motor_tablas, M),
             assertion(arg(3, M, 300)),
             catch(call_with_inference_limit(tabulacion:abandonar(ninguna, time_limit_exceeded),
                                             Presupuesto, _),
                   Bola, true),
             assertion(Bola == time_limit_exceeded) )).

:- end_tests(tabulacion).
