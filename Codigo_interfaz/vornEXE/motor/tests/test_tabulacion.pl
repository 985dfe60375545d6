% Tables and the well-founded semantics through pregunta_VB: a table of programs, goals and
% their whole answer sets (the search ends after them), compared by meaning. u(...) and
% `undefined` are undefined answers.
:- use_module(apoyo).
:- use_module(referencia_nativa).
:- use_module(juegos).
:- use_module(unidades).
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

%   Two players take turns: each position is drawn for either to move (a, e, b, d make a cycle
%   and d's other move leads back into it through f).
programa(dos_jugadores, [ move(a, e), move(b, d), move(d, b), move(d, f), move(e, b), move(f, a),
                          other(me, you), other(you, me),
                          (win(X, P) :- move(X, Y), other(P, Q), ~win(Y, Q)) ]).

%   A recursive call under a disequality on its argument is a variant of the call it runs
%   under.
programa(tras_desigualdad, [ p(a), (r(X) :- ~p(X), r(X)), r(_),
                             (s(X) :- ~p(X), s(X)), (s(X) :- ~p(X)) ]).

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
caso(dos_jugadores, [win(X, P)], Us) :-
    findall(u([X, P], []), ( member(X, [a, b, d, e, f]), member(P, [me, you]) ), Us).
caso(dos_jugadores, [~win(X, P)],
     [ r([A, _], [ec(A, [], a), ec(A, [], b), ec(A, [], d), ec(A, [], e), ec(A, [], f)]),
       r([a, P1], [ec(P1, [], me), ec(P1, [], you)]), r([b, P2], [ec(P2, [], me), ec(P2, [], you)]),
       r([d, P3], [ec(P3, [], me), ec(P3, [], you)]), r([e, P4], [ec(P4, [], me), ec(P4, [], you)]),
       r([f, P5], [ec(P5, [], me), ec(P5, [], you)]) | Us ]) :-
    findall(u([X, P], []), ( member(X, [a, b, d, e, f]), member(P, [me, you]) ), Us).
caso(dos_jugadores, [win(d, me)], [undefined]).
%   Tabled goals under negation inside negation.
caso(anidada, [aislado(X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], e)])]).
caso(anidada, [~aislado(X)], [r([a], []), r([b], []), r([c], []), r([e], [])]).
caso(anidada, [sin_salida(a, X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], d)])]).
caso(anidada, [todos(X)], [r([a], []), r([b], []), r([c], []), r([e], [])]).
caso(anidada, [~todos(X)], [r([A], [ec(A, [], a), ec(A, [], b), ec(A, [], c), ec(A, [], e)])]).

caso(tras_desigualdad, [r(X)], [r([_], [])]).
caso(tras_desigualdad, [~r(X)], []).
caso(tras_desigualdad, [r(b)], [true]).
caso(tras_desigualdad, [s(X)], [r([A], [ec(A, [], a)])]).
caso(tras_desigualdad, [~s(X)], [r([a], [])]).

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
    assertion(predicate_property(tablas:respuesta_siguiente(_, _, _, _, _, _), foreign)),
    forall(member(Forma, [nativo, prolog]),
           ( lecturas(Forma, Pasos, Todas1, Vigentes1, Vistas),
             assertion(Todas1 =@= Todas),
             assertion(Vigentes1 =@= Vigentes),
             lecturas(nativo, Pasos, _, _, Vistas0),
             assertion(Vistas == Vistas0),
             de_dos_en_dos(Forma, Pasos, PorTrozos),
             assertion(PorTrozos =@= Vigentes),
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
%   Ground answers found by a call (see respuesta_de_la_llamada/2); one that is not ground is
%   left to respuesta_anadir/3.
guion([ dada(dudosa, p(a)), dada(segura, p(b)), dada(segura, p(a)), dada(dudosa, p(a)),
        dada(indefinida, p(c)), dada(segura, p(_)), dada(segura, p(c)), dada(indefinida, p(c)),
        dada(segura, p(f(2.5))) ],
      [ dudosa-(p(a)-[]), segura-(p(b)-[]), segura-(p(a)-[]), indefinida-(p(c)-[]),
        segura-(p(c)-[]), segura-(p(f(2.5))-[]) ],
      [ segura-(p(b)-[]), segura-(p(a)-[]), segura-(p(c)-[]), segura-(p(f(2.5))-[]) ]).
guion([ anadir(segura, p(a)-[]), vaciar, anadir(dudosa, p(b)-[]), anadir(segura, p(a)-[]) ],
      [ dudosa-(p(b)-[]), segura-(p(a)-[]) ],
      [ dudosa-(p(b)-[]), segura-(p(a)-[]) ]).

%   The answers after the script, all of them and those in force, read one position after
%   another; what each answer of the script is kept as.
lecturas(Forma, Pasos, Todas, Vigentes, Vistas) :-
    almacen(Forma, respuestas_nuevas(S)),
    forall(member(Paso, Pasos), paso(Forma, S, Paso)),
    leidas(Forma, S, 0, todas, Todas),
    leidas(Forma, S, 0, vigentes, Vigentes),
    findall(C, ( member(anadir(_, R), Pasos),
                 ( almacen(Forma, respuesta_vista(S, R, C0)) -> C = C0 ; C = ninguna ) ),
            Vistas).

%   The answers in force read two at a time.
de_dos_en_dos(Forma, Pasos, Todas) :-
    almacen(Forma, respuestas_nuevas(S)),
    forall(member(Paso, Pasos), paso(Forma, S, Paso)),
    trozos(Forma, S, 0, Todas).

trozos(Forma, S, Desde, Todas) :-
    (   almacen(Forma, respuestas_desde(S, Desde, 2, Hasta, Unas))
    ->  assertion(( length(Unas, N), between(1, 2, N) )),
        trozos(Forma, S, Hasta, Resto),
        append(Unas, Resto, Todas)
    ;   Todas = []
    ).

%   The answers in force taken whole, or `no`.
fijas(Forma, Pasos, Fijas) :-
    almacen(Forma, respuestas_nuevas(S)),
    forall(member(Paso, Pasos), paso(Forma, S, Paso)),
    (   almacen(Forma, respuestas_fijas(S, Fijas0)) -> Fijas = Fijas0 ; Fijas = no ).

paso(Forma, S, anadir(Clase, R)) :-
    almacen(Forma, respuesta_anadir(S, Clase, R)).
paso(Forma, S, dada(Clase, Clave)) :-
    (   ground(Clave)
    ->  assertion(almacen(Forma, respuesta_dada(S, Clase, Clave)))
    ;   assertion(\+ almacen(Forma, respuesta_dada(S, Clase, Clave)))
    ).
paso(Forma, S, vaciar) :-
    almacen(Forma, respuestas_vaciar(S)).

leidas(Forma, S, Desde, Cuales, Leidas) :-
    (   almacen(Forma, respuesta_siguiente(S, Desde, Cuales, Hasta, Clase, R))
    ->  Leidas = [Clase-R|Resto],
        leidas(Forma, S, Hasta, Cuales, Resto)
    ;   Leidas = []
    ).

almacen(nativo, Objetivo) :-
    call(tablas:Objetivo).
almacen(prolog, Objetivo) :-
    Objetivo =.. [Nombre|Args],
    atom_concat(Nombre, '_prolog', Propio),
    Propio_ =.. [Propio|Args],
    call(referencia_nativa:Propio_).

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
             estado:tablas(M),
             assertion(arg(3, M, 300)),
             catch(call_with_inference_limit(tabulacion:abandonar(ninguna, time_limit_exceeded),
                                             Presupuesto, _),
                   Bola, true),
             assertion(Bola == time_limit_exceeded) )).

:- end_tests(tabulacion).

%   Games, against the well-founded model that juegos computes from the moves by the
%   alternating fixpoint: each won position true, each drawn one undefined, each lost one
%   false, for win(X) and for !win(X), however many positions a loop through negation holds.
%   Each collection of a negated table nests in the one before it along a chain of moves, so
%   a loop of hundreds of positions nests hundreds deep.
:- begin_tests(juegos).

%   A chain beside a cycle of three: n37, n81 and n93 make the cycle, n37's other move goes to
%   n26, which is won; every position the cycle reaches or that reaches it by way of n33, n27
%   and n66 is drawn.
cadena([ m(n14, n9), m(n16, n31), m(n23, n84), m(n26, n41), m(n27, n66), m(n31, n38),
         m(n33, n27), m(n37, n26), m(n37, n81), m(n38, n44), m(n41, n16), m(n44, n23),
         m(n66, n81), m(n72, n62), m(n72, n78), m(n78, n33), m(n81, n93), m(n84, n72),
         m(n93, n37) ]).

%   juego(Name, Moves): rings, the chain, random games, and random games around a long cycle
%   (one strongly connected component of up to two hundred drawn positions).
juego(anillo(N), Movidas) :-
    member(N, [2, 7, 8, 9, 12, 36, 300]),
    anillo(N, Movidas).
juego(cadena, Movidas) :-
    cadena(Movidas).
juego(aleatorio(S, N, M), Movidas) :-
    member(S-N-M, [3-20-34, 4-16-34, 5-25-34, 1-50-75, 2-50-75, 1-100-150, 6-100-150,
                   1-200-210, 6-200-210, 1-300-310]),
    juego_aleatorio(S, N, M, Movidas).
juego(con_ciclo(S, N, K, M), Movidas) :-
    member(S-N-K-M, [1-20-12-10, 1-50-30-30, 3-50-30-30, 3-100-60-50, 1-300-250-100,
                     4-300-250-100]),
    juego_con_ciclo(S, N, K, M, Movidas).

test(juego, [forall(( juego(Nombre, Movidas), member(Objetivo, [[win(_)], [~win(_)]]) ))]) :-
    juega_como(Movidas, Objetivo, Diferencia),
    (   Diferencia == []
    ->  true
    ;   format(user_error, "~n~q ~q: ~q~n", [Nombre, Objetivo, Diferencia]),
        fail
    ).

%   The value of each position posed alone, as a ground goal.
test(cada_posicion, [forall(member(Nombre, [cadena, con_ciclo(1, 20, 12, 10)]))]) :-
    juego(Nombre, Movidas),
    valores_juego(Movidas, Ganadas, Tablas, Perdidas),
    programa_juego(Movidas, Clausulas),
    con_programa(Clausulas),
    forall(( member(Valores-Esperadas, [Ganadas-[true], Tablas-[undefined], Perdidas-[]]),
             member(P, Valores) ),
           ( respuestas([win(P)], 5, Rs),
             assertion(Rs-P == Esperadas-P) )).

%   The answers do not depend on how the caller takes them: all at once (findall/3), one by one
%   with nothing kept (forall/2), or a few of them (limit), twice over in one process.
test(como_se_recogen, [forall(member(Nombre, [cadena, aleatorio(4, 16, 34), aleatorio(5, 25, 34)]))]) :-
    juego(Nombre, Movidas),
    programa_juego(Movidas, Clausulas),
    con_programa(Clausulas),
    esperadas_juego([win(_)], Movidas, Esperadas, _),
    forall(between(1, 2, _),
           ( findall(R, respuesta_a_respuesta([win(_)], R), Todas),
             nb_setval(prueba_vistas, []),
             forall(respuesta_a_respuesta([win(_)], R),
                    ( nb_getval(prueba_vistas, Vs), nb_setval(prueba_vistas, [R|Vs]) )),
             nb_getval(prueba_vistas, Sueltas),
             respuestas([win(_)], 3, Primeras),
             assertion(mismas_respuestas(Todas, Esperadas)),
             assertion(mismas_respuestas(Sueltas, Esperadas)),
             assertion(( length(Primeras, 3), subset_por_sentido(Primeras, Esperadas) )) )).

subset_por_sentido(Algunas, Todas) :-
    forall(member(R, Algunas), ( member(E, Todas), mismas_respuestas([R], [E]) )).

:- end_tests(juegos).
