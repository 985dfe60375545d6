% Random programs judged by meaning. A generator of small programs (function-free ones with
% body variables of their own, and ones over s/1 and lists whose bodies only take apart their
% heads; stratified, or with loops through negation and endless derivations; and programs with
% positive loops on purpose: reachability, mutual recursion, self-loops, games), the program's
% well-founded model over a bounded universe of ground instances (the alternating fixpoint of
% its ground instances, or the host's tabling with tnot/1 for the programs that loop on
% purpose), and a judge of the engine's answers against it:
%   - every instance of every true answer is true in the model, and every instance of every
%     undefined answer is undefined in it;
%   - when the engine says "no", every instance that is not false is covered by an answer: an
%     undefined one as much as a true one, since "no" says that every other instance is false.
% A goal that runs into the time limit is judged on the answers it gave before.
:- module(aleatorio,
          [ programa_aleatorio/4,     % +Tipo, +Semilla, -Clausulas, -Objetivos
            universo/2,               % +Tipo, -Terminos
            modelo/3,                 % +Clausulas, +Universo, -Modelo
            modelo_tabulado/3,        % +Clausulas, +Universo, -Modelo
            juzgar/5,                 % +Clausulas, +Universo, +Modelo, +Objetivo, -Juicio
            comprobar_aleatorios/4,   % +Tipo, +Desde, +Cuantos, -Cuenta
            recoger/4                 % +Objetivo, +Maximo, -Respuestas, -Final
          ]).
:- use_module(apoyo).
:- use_module(library(lists)).
:- use_module(library(apply)).
:- use_module(library(random)).
:- use_module(library(ordsets)).
:- use_module(library(solution_sequences), [limit/2]).
:- use_module(library(aggregate), [aggregate_all/3]).

:- op(200, fy, ~).

% ---------------------------------------------------------------- generator

%   Tipo: llano_estratificado, llano_bucles (function-free), terminos_estratificado,
%   terminos_bucles (s/1 and lists, no body variables of their own). The predicates are p/1,
%   q/1, r/2 and t/1, in this order of strata. The kinds that loop on purpose are below
%   (circular/1).
programa_aleatorio(Tipo, Semilla, Clausulas, Objetivos) :-
    set_random(seed(Semilla)),
    circular(Tipo),
    !,
    programa_circular(Tipo, Clausulas0, Objetivos),
    random_permutation(Clausulas0, Clausulas).
programa_aleatorio(Tipo, Semilla, Clausulas, Objetivos) :-
    set_random(seed(Semilla)),
    predicados(Tipo, Ps),
    foldl(clausulas_de(Tipo, Ps), Ps, [], Clausulas0),
    reverse(Clausulas0, Clausulas),
    objetivos(Tipo, Ps, Objetivos).

predicados(Tipo, [p/1-1, q/1-2, r/2-3, t/1-4]) :- llano(Tipo), !.
predicados(_, [p/1-1, q/1-2, r/2-3, t/1-4]).

llano(llano_estratificado).
llano(llano_bucles).

estratificado(llano_estratificado).
estratificado(terminos_estratificado).

clausulas_de(Tipo, Ps, P, C0, C) :-
    random_between(1, 3, K),
    length(Is, K),
    foldl(clausula(Tipo, Ps, P), Is, C0, C).

clausula(Tipo, Ps, N/A-Rango, _, C0, [Clausula|C0]) :-
    length(Args, A),
    maplist(argumento_cabeza(Tipo), Args),
    Cabeza =.. [N|Args],
    term_variables(Args, Hs),
    random_between(0, 2, NL),
    length(Cuerpo0, NL),
    maplist(literal(Tipo, Ps, N/A-Rango, Args, Hs), Cuerpo0),
    exclude(==(true), Cuerpo0, Cuerpo),
    (   Cuerpo == []
    ->  Clausula = Cabeza
    ;   lista_conjuncion(Cuerpo, C),
        Clausula = (Cabeza :- C)
    ).

lista_conjuncion([L], L) :- !.
lista_conjuncion([L|Ls], (L, C)) :- lista_conjuncion(Ls, C).

argumento_cabeza(Tipo, T) :-
    (   llano(Tipo)
    ->  random_member(T, [a, b, _, _, _])
    ;   random_member(Forma, [var, var, cero, a, s, s, vacia, cons, cons]),
        patron(Forma, T)
    ).

patron(var, _).
patron(cero, 0).
patron(a, a).
patron(s, s(_)).
patron(vacia, []).
patron(cons, [_|_]).

%   A body literal. Stratified programs terminate: a literal calls a lower predicate, or (over
%   terms) the clause's own predicate on a proper part of its first argument. Other programs
%   call anything, negated or not.
literal(Tipo, Ps, Propio, Args, Hs, L) :-
    (   estratificado(Tipo)
    ->  Propio = _-Rango,
        include([_-R]>>(R < Rango), Ps, Menores),
        (   \+ llano(Tipo), Args = [Primero|_], compound(Primero), random(X), X < 0.4
        ->  Propio = N/A-_, Negado = no, term_variables(Primero, Partes),
            random_member(Recursivo, Partes)
        ;   Menores \== []
        ->  random_member(N/A-_, Menores), random_member(Negado, [si, si, no])
        ;   fail
        )
    ;   random_member(N/A-_, Ps),
        random_member(Negado, [si, no])
    ),
    !,
    length(LArgs, A),
    maplist(argumento_cuerpo(Tipo, Hs), LArgs),
    (   nonvar(Recursivo) -> LArgs = [Recursivo|_] ; true ),
    L0 =.. [N|LArgs],
    (   Negado == si -> L = ~L0 ; L = L0 ).
literal(_, _, _, _, _, true).

argumento_cuerpo(Tipo, Hs, T) :-
    (   llano(Tipo)
    ->  random_member(Forma, [cabeza, cabeza, local, a, b]),
        (   Forma == cabeza, Hs \== [] -> random_member(T, Hs)
        ;   Forma == a -> T = a
        ;   Forma == b -> T = b
        ;   true
        )
    ;   (   Hs \== [], random(X), X < 0.8
        ->  random_member(T, Hs)
        ;   random_member(T, [0, a, []])
        )
    ).

objetivos(Tipo, _, Objetivos) :-
    (   llano(Tipo)
    ->  Objetivos = [ [p(_)], [~p(_)], [~r(_, _)], [r(_, Y), ~q(Y)], [~t(a)], [q(X), ~r(X, b)] ]
    ;   Objetivos = [ [p(_)], [~p(_)], [~r(_, _)], [~t(s(_))], [q(X), ~p(X)], [~q([a|_])] ]
    ).

% ---------------------------------------------------------------- programs that loop on purpose

%   Kinds whose programs have positive loops, the ones people write: reachability over a random
%   graph of arco/2 facts with cycles, by left, right or double recursion or by two of them in
%   one definition (alcance; alcance_terminos has s/1 in its nodes and its heads, never in a
%   recursive call); mutual recursion, self-loops beside base cases and goals that only support
%   themselves (ciclos); a game over random moves with cycles, whose positions are won, lost or
%   drawn, that is undefined (juegos). Negations of their tabled goals, with free variables,
%   and inside other negations. The nodes are some of a..e (of a, s(a), b, s(b) with terms);
%   f, in no program, stands for every other constant.
circular(alcance).
circular(alcance_terminos).
circular(ciclos).
circular(juegos).

programa_circular(alcance, Clausulas, Objetivos) :-
    grafo([a, b, c, d, e], Nodos, Arcos),
    hechos(arco, Arcos, Hechos),
    random_member(K, Nodos),
    random_member(J, [a, b, c, d, e]),
    recursion_al_azar(camino, arco, C1),
    recursion_al_azar(ruta, arco, C2),
    append([ Hechos, C1, C2,
             [ (n(X) :- ~camino(K, X)),
               (m(X) :- arco(X, Y), ~camino(Y, X)) ] ],
           Clausulas),
    Objetivos = [ [camino(J, _)], [camino(_, _)], [~camino(J, _)], [~camino(_, _)],
                  [camino(X1, Y1), ~camino(Y1, X1)], [camino(X2, Y2), ~ruta(X2, Y2)],
                  [~n(_)], [~m(_)] ].
programa_circular(alcance_terminos, Clausulas, Objetivos) :-
    grafo([a, s(a), b, s(b)], Nodos, Arcos),
    hechos(arco, Arcos, Hechos),
    random_member(K, Nodos),
    random_member(J, [a, s(a), b]),
    recursion_al_azar(camino, arco, C1),
    append([ Hechos, C1,
             [ (w(s(X)) :- camino(X, K)),
               (v(X, s(Y)) :- camino(X, Y)),
               (n(s(X)) :- ~camino(J, X)) ] ],
           Clausulas),
    Objetivos = [ [camino(s(_), _)], [~camino(J, s(_))], [~camino(_, _)], [w(_)], [~w(_)],
                  [~v(_, _)], [w(s(X1)), ~camino(X1, J)], [~n(_)] ].
programa_circular(ciclos, Clausulas, Objetivos) :-
    grafo([a, b, c, d, e], Nodos, Arcos),
    hechos(arco, Arcos, Hechos),
    maplist([K]>>random_member(K, Nodos), [K1, K2, K3]),
    %   p and q call each other; their base cases may be missing, and then so are their answers
    subconjunto([ p(K1), (q(X) :- arco(X, K2)), (q(X) :- arco(X, Y), p(Y)) ], Bases),
    %   s calls itself beside base cases; t only supports itself, in one of several ways
    subconjunto([ s(K3), (s(X) :- arco(X, X)), (s(X) :- s(Y), arco(Y, X)) ], Propias),
    random_member(Solas, [ [ (t(X) :- t(X)) ],
                           [ (t(X) :- u(X)), (u(X) :- t(X)) ],
                           [ (t(X) :- t(Y), arco(Y, X)) ],
                           [ (t(X) :- arco(X, Y), t(Y)), (t(X) :- t(X), ~s(X)) ] ]),
    %   sometimes a loop through negation crosses them
    (   random(R), R < 0.4
    ->  random_member(Lazo, [ (p(X) :- arco(X, Y), ~q(Y)),
                              (s(X) :- arco(X, Y), ~s(Y)),
                              (q(X) :- arco(X, Y), ~p(Y), s(Y)) ]),
        Lazos = [Lazo]
    ;   Lazos = []
    ),
    append([ Hechos, [ (p(X) :- q(X)), (q(X) :- p(X)), (s(X) :- s(X)) ], Bases, Propias,
             Solas, Lazos,
             [ (v(X) :- arco(X, Y), ~t(Y)),
               (w(X) :- ~p(X), ~s(X)) ] ],
           Clausulas),
    Objetivos = [ [p(_)], [~q(_)], [s(_)], [~s(_)], [t(_)], [~t(_)], [~v(_)], [~w(_)],
                  [p(X1), ~s(X1)] ].
programa_circular(juegos, Clausulas, Objetivos) :-
    grafo([a, b, c, d, e], Nodos, Arcos),
    hechos(jugada, Arcos, Hechos),
    random_member(K, Nodos),
    append([ Hechos,
             [ (gana(X) :- jugada(X, Y), ~gana(Y)),
               (posicion(X) :- jugada(X, _)),
               (posicion(X) :- jugada(_, X)),
               (pierde(X) :- posicion(X), ~gana(X)),
               (tablas(X) :- posicion(X), ~gana(X), ~pierde(X)),
               (hacia_ganada(X) :- gana(X)),
               (hacia_ganada(X) :- jugada(X, Y), hacia_ganada(Y)) ] ],
           Clausulas),
    Objetivos = [ [gana(_)], [~gana(_)], [~gana(K)], [pierde(_)], [tablas(_)],
                  [jugada(_, Y1), ~gana(Y1)], [hacia_ganada(_)], [~hacia_ganada(_)],
                  [jugada(K, X2), ~pierde(X2)] ].

%   A random graph over the first three or more of the nodes, with at least one cycle: each
%   ordered pair an arc with chance 1/4 (a node to itself 1/10), and the arcs of a cycle
%   through one to three of them.
grafo(Todos, Nodos, Arcos) :-
    length(Todos, Cuantos),
    random_between(3, Cuantos, N),
    length(Nodos, N),
    append(Nodos, _, Todos),
    findall(X-Y, ( member(X, Nodos), member(Y, Nodos),
                   ( X == Y -> P = 0.1 ; P = 0.25 ),
                   random(R), R < P ),
            Arcos0),
    random_member(L, [1, 2, 2, 3, 3]),
    random_permutation(Nodos, Orden),
    length(Ciclo, L),
    append(Ciclo, _, Orden),
    Ciclo = [Primero|_],
    append(Ciclo, [Primero], Vuelta),
    findall(X-Y, nextto(X, Y, Vuelta), Arcos1),
    append(Arcos0, Arcos1, Arcos2),
    sort(Arcos2, Arcos).

hechos(Nombre, Arcos, Hechos) :-
    maplist([X-Y, H]>>(H =.. [Nombre, X, Y]), Arcos, Hechos).

%   Reachability Nombre/2 over the arcs Arco/2, by one of its usual definitions.
recursion_al_azar(Nombre, Arco, Clausulas) :-
    random_member(Forma, [izquierda, derecha, ambas, doble]),
    recursion(Forma, Nombre, Arco, Clausulas).

recursion(Forma, N, A, [ (NXY :- AXY) | Recursivas ]) :-
    atomo(N, X, Y, NXY), atomo(A, X, Y, AXY),
    atomo(N, X, Z, NXZ), atomo(A, Z, Y, AZY),
    atomo(A, X, Z, AXZ), atomo(N, Z, Y, NZY),
    recursivas(Forma, (NXY :- NXZ, AZY), (NXY :- AXZ, NZY), (NXY :- NXZ, NZY), Recursivas).

recursivas(izquierda, I, _, _, [I]).
recursivas(derecha, _, D, _, [D]).
recursivas(ambas, I, D, _, [I, D]).
recursivas(doble, _, _, B, [B]).

atomo(N, X, Y, A) :- A =.. [N, X, Y].

%   Each element with chance 1/2.
subconjunto([], []).
subconjunto([X|Xs], Ys) :-
    random(R),
    (   R < 0.5 -> Ys = [X|Ys1] ; Ys = Ys1 ),
    subconjunto(Xs, Ys1).

% ---------------------------------------------------------------- the well-founded model

universo(Tipo, [a, b, c, d, e]) :- llano(Tipo), !.
universo(alcance_terminos, [a, b, f, s(a), s(b), s(f), s(s(a)), s(s(b))]) :- !.
universo(Tipo, [a, b, c, d, e, f]) :- circular(Tipo), !.
universo(_, [0, s(0), s(s(0)), s(s(s(0))), a, s(a), [], [a], [0], [a, a], [a|a], [0, a], c]).

%   Modelo: m(Ciertos, Posibles), two ordsets of ground atoms; an atom is true when it is in
%   Ciertos, undefined when it is in Posibles only, false otherwise.
modelo(Clausulas, Universo, m(Ciertos, Posibles)) :-
    list_to_ord_set(Universo, U),
    findall(R, ( member(C, Clausulas), regla_base(C, U, R) ), Reglas),
    ciertos_posibles([], Reglas, Ciertos, Posibles).

%   The ground instances over the universe whose head is in it; their bodies then are too.
regla_base(Clausula, U, r(Cabeza, Pos, Neg)) :-
    copy_term(Clausula, C),
    (   C = (Cabeza :- Cuerpo) -> conjuncion_lista(Cuerpo, Ls) ; Cabeza = C, Ls = [] ),
    term_variables(C, Vs),
    maplist([V]>>member(V, U), Vs),
    Cabeza =.. [_|As],
    forall(member(T, As), ord_memberchk(T, U)),
    partition([L]>>(L \= ~_), Ls, Pos, Neg0),
    maplist([~L, L]>>true, Neg0, Neg).

conjuncion_lista((A, B), [A|Bs]) :- !, conjuncion_lista(B, Bs).
conjuncion_lista(A, [A]).

%   Alternating fixpoint: T(k+1) = Γ(Γ(T(k))) from the empty set, where Γ(I) is the least model
%   of the rules whose negated atoms are all outside I. Ciertos is its least fixpoint and
%   Posibles = Γ(Ciertos).
ciertos_posibles(T0, Reglas, Ciertos, Posibles) :-
    gamma(T0, Reglas, U0),
    gamma(U0, Reglas, T1),
    (   T1 == T0
    ->  Ciertos = T0, Posibles = U0
    ;   ciertos_posibles(T1, Reglas, Ciertos, Posibles)
    ).

gamma(I, Reglas, Modelo) :-
    include([r(_, _, Neg)]>>forall(member(N, Neg), \+ ord_memberchk(N, I)), Reglas, Validas),
    menor_modelo(Validas, [], Modelo).

menor_modelo(Reglas, M0, M) :-
    findall(H, ( member(r(H, Pos, _), Reglas),
                 \+ ord_memberchk(H, M0),
                 forall(member(P, Pos), ord_memberchk(P, M0)) ),
            Nuevos0),
    (   Nuevos0 == []
    ->  M = M0
    ;   list_to_ord_set(Nuevos0, Nuevos),
        ord_union(M0, Nuevos, M1),
        menor_modelo(Reglas, M1, M)
    ).

%   The same model by the host's own tabling under the well-founded semantics: each ground
%   rule a fact regla/4 (first the head's hash, so that a call finds its rules at once, not
%   among every rule of its predicate), an atom true when verdad/1 holds without delays,
%   undefined when it holds with some (a loop through tnot/1), false when it fails. Two
%   references computed so differently check each other, and they need to: SWI-Prolog 9.0.4
%   may keep an answer conditional on the negation of a call that became true later in the
%   same component. With the moves a-b, a-c, a-d, b-a, c-c and gana(X) :- jugada(X, Y),
%   ~gana(Y), gana(b) asked after gana(a) comes out undefined, though gana(a) is true (a-d
%   leads to a dead end).
:- dynamic regla/4.
:- table verdad/1.
verdad(A) :-
    term_hash(A, Clave),
    regla(Clave, A, Pos, Neg),
    positivos(Pos),
    negativos(Neg).

positivos([]).
positivos([P|Ps]) :- verdad(P), positivos(Ps).

negativos([]).
negativos([N|Ns]) :- tnot(verdad(N)), negativos(Ns).

modelo_tabulado(Clausulas, Universo, m(Ciertos, Posibles)) :-
    list_to_ord_set(Universo, U),
    retractall(regla(_, _, _, _)),
    abolish_all_tables,
    forall(( member(C, Clausulas), regla_base(C, U, r(H, Pos, Neg)) ),
           ( term_hash(H, Clave), assertz(regla(Clave, H, Pos, Neg)) )),
    findall(A, ( regla(_, H, Pos, Neg), ( A = H ; member(A, Pos) ; member(A, Neg) ) ), As0),
    sort(As0, As),
    findall(A-V, ( member(A, As), valor_tabulado(A, V) ), Valores),
    findall(A, member(A-cierto, Valores), Ciertos0),
    findall(A, ( member(A-V, Valores), V \== falso ), Posibles0),
    sort(Ciertos0, Ciertos),
    sort(Posibles0, Posibles),
    abolish_all_tables.

valor_tabulado(A, V) :-
    (   call_delays(verdad(A), Demoras)
    ->  (   Demoras == true -> V = cierto ; V = indefinido )
    ;   V = falso
    ).

valor(m(Ciertos, Posibles), A, V) :-
    (   ord_memberchk(A, Ciertos) -> V = cierto
    ;   ord_memberchk(A, Posibles) -> V = indefinido
    ;   V = falso
    ).

literal_cierto(M, ~A) :- !, valor(M, A, falso).
literal_cierto(M, A) :- valor(M, A, cierto).

literal_falso(M, ~A) :- !, valor(M, A, cierto).
literal_falso(M, A) :- valor(M, A, falso).

% ---------------------------------------------------------------- the judge

%   Juicio: ok(Respuestas, Final) with Final `no`, `tiempo` (time limit) or `maximo`; or
%   fallo(Que, Instancia) when an instance of an answer has not the answer's value, or one that is
%   not false (true or undefined) is not covered after "no"; or error(E) for any other exception.
juzgar(Clausulas, Universo, M, Objetivo, Juicio) :-
    con_programa(Clausulas),
    recoger(Objetivo, 20, Respuestas, Final),
    (   Final = error(E)
    ->  Juicio = error(E)
    ;   term_variables(Objetivo, Vs),
        (   tupla(Universo, Objetivo, Vs, Tupla),
            member(R, Respuestas),
            cubre(R, Tupla),
            \+ instancia_como(R, M, Objetivo, Vs, Tupla)
        ->  Juicio = fallo(respuesta_falsa(R), Tupla)
        ;   Final == no,
            tupla(Universo, Objetivo, Vs, Tupla),
            \+ instancia_falsa(M, Objetivo, Vs, Tupla),
            \+ ( member(R, Respuestas), cubre(R, Tupla) )
        ->  Juicio = fallo(sin_cubrir, Tupla)
        ;   Juicio = ok(Respuestas, Final)
        )
    ).

%   A ground instance of the goal's variables over the universe whose atoms are all in it, so
%   that the model tells their value.
tupla(Universo, Objetivo, Vs, Tupla) :-
    maplist([_, T]>>member(T, Universo), Vs, Tupla),
    copy_term(Vs-Objetivo, Tupla-O),
    forall(( member(L0, O), ( L0 = ~L -> true ; L = L0 ), L =.. [_|As], member(A, As) ),
           memberchk(A, Universo)).

instancia_cierta(M, Objetivo, Vs, Tupla) :-
    copy_term(Vs-Objetivo, Tupla-O),
    forall(member(L, O), literal_cierto(M, L)).

%   The instance has the value that the answer gives it: true, or undefined (neither true nor
%   false).
instancia_como(R, M, Objetivo, Vs, Tupla) :-
    (   indefinida(R)
    ->  \+ instancia_cierta(M, Objetivo, Vs, Tupla),
        \+ instancia_falsa(M, Objetivo, Vs, Tupla)
    ;   instancia_cierta(M, Objetivo, Vs, Tupla)
    ).

indefinida(undefined).
indefinida(u(_, _)).

%   Some literal of the instance is false: "no" may leave out only such instances, not the
%   undefined ones.
instancia_falsa(M, Objetivo, Vs, Tupla) :-
    copy_term(Vs-Objetivo, Tupla-O),
    member(L, O),
    literal_falso(M, L),
    !.

%   The instance is one of the answer's: its values match and every disequality holds.
cubre(true, []).
cubre(undefined, []).
cubre(u(Valores, Restricciones), Tupla) :-
    cubre(r(Valores, Restricciones), Tupla).
cubre(r(Valores, Restricciones), Tupla) :-
    \+ \+ ( copy_term(Valores-Restricciones, Tupla-Rs),
             forall(member(ec(X, _, T), Rs), X \= T) ).

%   The answers of a goal, at most Maximo, within the judge's time (the flag aleatorio_segundos)
%   for all of them. The goal runs in a thread of its own that sends each answer as it comes,
%   and this thread waits with a deadline: it is never interrupted itself, and a goal cut short
%   leaves nothing behind (no alarm, no inference limit), since its thread ends with it.
:- create_prolog_flag(aleatorio_segundos, 0.9, [type(float), keep(true)]).

recoger(Objetivo, Maximo, Respuestas, Final) :-
    current_prolog_flag(aleatorio_segundos, T),
    get_time(T0),
    Limite is T0 + T,
    current_prolog_flag(stack_limit, Pila),
    message_queue_create(Cola),
    thread_create(buscar(Objetivo, Maximo, Cola), Hilo, [stack_limit(Pila), c_stack(256 000 000)]),
    call_cleanup(esperar(Cola, Limite, Respuestas, Final),
                 ( terminar_hilo(Hilo), message_queue_destroy(Cola) )).

buscar(Objetivo, Maximo, Cola) :-
    catch(( respuestas_una_a_una(Objetivo, Maximo, Cola, N),
            ( N >= Maximo -> Final = maximo ; Final = no ) ),
          E,
          Final = error(E)),
    thread_send_message(Cola, fin(Final)).

respuestas_una_a_una(Objetivo, Maximo, Cola, N) :-
    State = n(0),
    (   apoyo:respuesta_a_respuesta(Objetivo, R),
        thread_send_message(Cola, respuesta(R)),
        arg(1, State, K0), K is K0 + 1, nb_setarg(1, State, K),
        K >= Maximo
    ->  true
    ;   true
    ),
    arg(1, State, N).

esperar(Cola, Limite, Respuestas, Final) :-
    get_time(Ahora),
    Resto is max(0, Limite - Ahora),
    (   thread_get_message(Cola, M, [timeout(Resto)])
    ->  (   M = respuesta(R)
        ->  Respuestas = [R|Rs],
            esperar(Cola, Limite, Rs, Final)
        ;   M = fin(F),
            Respuestas = [],
            (   F = error(error(time_limit_exceeded, _)) -> Final = tiempo ; Final = F )
        )
    ;   Respuestas = [],
        Final = tiempo
    ).

%   A thread still running is asked to stop until it does: a request that lands in a cleanup
%   handler can be dropped there.
terminar_hilo(Hilo) :-
    (   thread_property(Hilo, status(running))
    ->  catch(thread_signal(Hilo, throw(aleatorio_fin)), _, true),
        sleep(0.05),
        terminar_hilo(Hilo)
    ;   thread_join(Hilo, _)
    ).

% ---------------------------------------------------------------- many programs

%   Runs Cuantos programs of a kind from seed Desde on; Cuenta is c(Programas, Objetivos,
%   Respuestas, Nos, Tiempos, Fallos), and each failure is printed.
comprobar_aleatorios(Tipo, Desde, Cuantos, Cuenta) :-
    Hasta is Desde + Cuantos - 1,
    universo(Tipo, U),
    Cuenta = c(Cuantos, 0, 0, 0, 0, 0),
    forall(( between(Desde, Hasta, S),
             programa_aleatorio(Tipo, S, Cs, Os),
             modelo_del_tipo(Tipo, Cs, U, M),
             member(O, Os) ),
           (   catch(once(juzgar(Cs, U, M, O, J)), E, J = error(E)),
               contar(Cuenta, J),
               (   J = ok(_, _)
               ->  true
               ;   format(user_error, "~n~w seed ~w: ~q~n  goal ~q~n  ~q~n", [Tipo, S, Cs, O, J]),
                   otro_modelo(Tipo, Cs, U, M)
               )
           )).

%   The programs that loop on purpose are judged by the model of the host's tabling.
modelo_del_tipo(Tipo, Clausulas, Universo, Modelo) :-
    (   circular(Tipo)
    ->  modelo_tabulado(Clausulas, Universo, Modelo)
    ;   modelo(Clausulas, Universo, Modelo)
    ).

%   A failure judged by the host's tabling says so when the alternating fixpoint disagrees
%   (see modelo_tabulado/3): then the judge may be the one that is wrong.
otro_modelo(Tipo, Clausulas, Universo, Modelo) :-
    (   circular(Tipo),
        modelo(Clausulas, Universo, Otro),
        Otro \== Modelo
    ->  format(user_error, "  the alternating fixpoint gives another model: ~q~n", [Otro])
    ;   true
    ).

contar(Cuenta, J) :-
    sumar(Cuenta, 2, 1),
    (   J = ok(Rs, Final)
    ->  length(Rs, NR),
        sumar(Cuenta, 3, NR),
        (   Final == no -> sumar(Cuenta, 4, 1)
        ;   Final == tiempo -> sumar(Cuenta, 5, 1)
        ;   true
        )
    ;   J = error(E), aceptable(E)
    ->  true
    ;   sumar(Cuenta, 6, 1)
    ).

%   An endless derivation that outgrew the stacks ends in a resource error: no wrong answer.
aceptable(error(resource_error(_), _)).

sumar(Cuenta, I, N) :-
    arg(I, Cuenta, V0),
    V is V0 + N,
    nb_setarg(I, Cuenta, V).
