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
            modelo_grande/3,          % +Clausulas, +Universo, -Modelo
            modelo_grande_tabulado/3, % +Clausulas, +Universo, -Modelo
            universo_de/4,            % +Tipo, +Clausulas, +Objetivos, -Universo
            texto_fuente/2,           % +Clausulas, -Texto
            objetivo_fuente/2,        % +Objetivo, -Texto
            juzgar_objetivo/4,        % +Tipo, +Clausulas, +Objetivo, -Juicio
            valor/3,                  % +Modelo, +Atomo, -Valor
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
:- use_module(library(assoc)).
:- use_module(library(pairs)).
:- use_module(library(process)).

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
    grande(Tipo),
    !,
    programa_grande(Tipo, Clausulas0, Objetivos),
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
:- discontiguous programa_circular/3.   % the games' own clauses stand beside them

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

%   The rules of a game over the moves jugada/2: won, lost and drawn positions, and the
%   positions from which a won one can be reached.
reglas_de_juego([ (gana(X) :- jugada(X, Y), ~gana(Y)),
                  (posicion(X) :- jugada(X, _)),
                  (posicion(X) :- jugada(_, X)),
                  (pierde(X) :- posicion(X), ~gana(X)),
                  (tablas(X) :- posicion(X), ~gana(X), ~pierde(X)),
                  (hacia_ganada(X) :- gana(X)),
                  (hacia_ganada(X) :- jugada(X, Y), hacia_ganada(Y)) ]).

programa_circular(juegos, Clausulas, Objetivos) :-
    grafo([a, b, c, d, e], Nodos, Arcos),
    hechos(jugada, Arcos, Hechos),
    random_member(K, Nodos),
    reglas_de_juego(Reglas),
    append([ Hechos, Reglas ],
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

% ---------------------------------------------------------------- programs at the sizes people write

%   Function-free kinds at the sizes people write, each judged over its own universe (the
%   program's constants and otra, which stands for every other constant) by the model of its
%   relevant ground instances (modelo_grande/3): games over random graphs of 20 to 300
%   positions with cycles of every length, self loops, several moves a position and long chains
%   (juegos_grandes); games of two players, who make the same moves or each their own
%   (juegos_parejas); rings and chains of negated propositions seen through free arguments
%   (anillos); recursive calls made after a disequality was placed on their argument
%   (tras_desigualdad); mutual recursion of three to six predicates, through negation or not
%   (mutuas). Goals with free variables and ground ones.
grande(juegos_grandes).
grande(juegos_parejas).
grande(anillos).
grande(tras_desigualdad).
grande(mutuas).

programa_grande(juegos_grandes, Clausulas, Objetivos) :-
    tablero(20, 300, Nodos, Arcos),
    hechos(jugada, Arcos, Hechos),
    random_member(K, Nodos),
    reglas_de_juego(Reglas),
    append([ Hechos, Reglas ],
           Clausulas),
    Objetivos = [ [gana(_)], [~gana(_)], [gana(K)], [~gana(K)], [pierde(_)], [tablas(_)],
                  [~tablas(_)], [jugada(_, Y1), ~gana(Y1)], [~hacia_ganada(_)],
                  [jugada(K, X2), ~pierde(X2)] ].
programa_grande(juegos_parejas, Clausulas, Objetivos) :-
    tablero(10, 120, Nodos, Arcos),
    random_member(K, Nodos),
    (   random(R), R < 0.5
    ->  hechos(jugada, Arcos, Hechos),
        Reglas = [ (gana(X, P) :- jugada(X, Y), otro(P, Q), ~gana(Y, Q)),
                   (posicion(X) :- jugada(X, _)),
                   (posicion(X) :- jugada(_, X)) ]
    ;   %   each move is white's, black's or both's
        findall(H, ( member(X-Y, Arcos),
                     random_member(Ps, [[blanco], [negro], [blanco, negro]]),
                     member(P, Ps),
                     H = jugada(X, P, Y) ),
                Hechos),
        Reglas = [ (gana(X, P) :- jugada(X, P, Y), otro(P, Q), ~gana(Y, Q)),
                   (posicion(X) :- jugada(X, _, _)),
                   (posicion(X) :- jugada(_, _, X)) ]
    ),
    append([ Hechos, Reglas,
             [ otro(blanco, negro), otro(negro, blanco), jugador(blanco), jugador(negro),
               (pierde(X, P) :- posicion(X), jugador(P), ~gana(X, P)),
               (tablas(X, P) :- posicion(X), jugador(P), ~gana(X, P), ~pierde(X, P)) ] ],
           Clausulas),
    Objetivos = [ [gana(_, _)], [~gana(_, _)], [gana(_, blanco)], [~gana(K, _)],
                  [~gana(K, negro)], [tablas(_, _)], [~pierde(_, negro)],
                  [gana(X1, blanco), ~gana(X1, negro)] ].
programa_grande(anillos, Clausulas, Objetivos) :-
    random_between(1, 12, L),
    numerados(p, L, Ps),
    anillo(Ps, Anillo),
    %   chords across the ring, and facts that break it
    random_between(0, 2, NCuerdas),
    findall((A :- ~B), ( between(1, NCuerdas, _), random_member(A, Ps), random_member(B, Ps) ),
            Cuerdas),
    findall(A, ( random(R), R < 0.3, random_member(A, Ps) ), Rotos),
    random_between(0, 10, M),
    numerados(c, M, Cs),
    cadena_negada(Cs, Ps, Cadena),
    Ps = [P0|_],
    last(Ps, PUltimo),
    random_member(PAlguno, Ps),
    (   Cs = [C0|_] -> true ; C0 = PAlguno ),
    append([ Anillo, Cuerdas, Rotos, Cadena,
             [ (q(X) :- ~P0),
               (r(X) :- ~C0),
               (s(X, Y) :- q(X), ~r(Y)),
               (t(X) :- ~q(X)), t(a),
               (v(X) :- q(X), ~PAlguno) ] ],
           Clausulas),
    Objetivos = [ [~q(_)], [q(_)], [~q(a)], [r(_)], [~r(_)], [~s(_, _)], [s(X1, X1)],
                  [~t(_)], [~v(_)], [q(X2), ~r(X2)], [~P0], [PUltimo], [~C0] ].
programa_grande(tras_desigualdad, Clausulas, Objetivos) :-
    subconjunto([p(b), p(c)], Ps),
    subconjunto([q(c)], Qs),
    subconjunto([ r(_), r(b), (r(X) :- q(X)) ], Rs),
    subconjunto([ s(c), (s(X) :- ~p(X), ~q(X), s(X)) ], Ss),
    subconjunto([ t(b), (t(X) :- q(X), ~t(X)) ], Ts),
    subconjunto([ v(c), u(_), (v(X) :- ~u(X)) ], Us),
    subconjunto([ w(a, b), w(_, c), (w(X, Y) :- ~q(Y), w(X, X)) ], Ws),
    append([ [ p(a), q(b),
               (r(X) :- ~p(X), r(X)),
               (s(X) :- ~p(X), s(X)),
               (t(X) :- ~p(X), ~t(X)),
               (u(X) :- ~p(X), v(X)),
               (v(X) :- ~q(X), u(X)),
               (w(X, Y) :- ~p(X), w(Y, X)) ],
             Ps, Qs, Rs, Ss, Ts, Us, Ws ],
           Clausulas),
    Objetivos = [ [r(_)], [~r(_)], [r(a)], [~r(b)], [s(_)], [~s(_)], [t(_)], [~t(_)],
                  [u(_)], [~u(_)], [~v(_)], [w(_, _)], [~w(_, _)], [~w(a, _)],
                  [~p(X1), r(X1)] ].
programa_grande(mutuas, Clausulas, Objetivos) :-
    grafo([a, b, c, d, e], Nodos, Arcos),
    hechos(arco, Arcos, Hechos),
    random_between(3, 6, N),
    numerados(m, N, Ms),
    findall(C, ( nth0(I, Ms, Mi),
                 J is (I + 1) mod N, nth0(J, Ms, Mj),
                 (   llamada_mutua(Mi, Mj, C)
                 ;   random(R), R < 0.5, random_member(Mk, Ms), llamada_mutua(Mi, Mk, C)
                 ;   random(R), R < 0.5, base_mutua(Mi, Nodos, C)
                 ) ),
            Mutuas),
    append(Hechos, Mutuas, Clausulas),
    Ms = [M0, M1, M2|_],
    last(Ms, MUltimo),
    random_member(K, Nodos),
    maplist([Mi, A, L]>>(L =.. [Mi, A]), [M0, M0, M1, M1, M2, M0, M2, M0, MUltimo],
            [_, X1, X1, K, K, Y, _, X2, X2], Ls),
    Ls = [L0, L1, L2, L3, L4, L5, L6, L7, L8],
    Objetivos = [ [L0], [~L0], [L1, ~L2], [L3], [~L4], [arco(_, Y), ~L5], [~L6], [~L7, ~L8] ].

%   Mi calls Mj, negated or not, on the same argument or on a node one arc on.
llamada_mutua(Mi, Mj, (Cabeza :- Cuerpo)) :-
    Cabeza =.. [Mi, X],
    random_member(Negada, [si, no]),
    random_member(Forma, [arco, arco, mismo]),
    (   Forma == arco -> Llamada =.. [Mj, Y], Guarda = [arco(X, Y)]
    ;   Llamada =.. [Mj, X], Guarda = []
    ),
    (   Negada == si -> L = ~Llamada ; L = Llamada ),
    append(Guarda, [L], Ls),
    lista_conjuncion(Ls, Cuerpo).

base_mutua(Mi, Nodos, C) :-
    random_member(Forma, [hecho, lazo]),
    (   Forma == hecho -> random_member(K, Nodos), C =.. [Mi, K]
    ;   Cabeza =.. [Mi, X], C = (Cabeza :- arco(X, X))
    ).

%   Names0, ..., Names(N-1).
numerados(Raiz, N, Atomos) :-
    N1 is N - 1,
    findall(A, ( between(0, N1, I), atom_concat(Raiz, I, A) ), Atomos).

%   p0 :- ~p1, ..., p(L-1) :- ~p0, one link in five positive.
anillo(Ps, Anillo) :-
    Ps = [P0|_],
    append(Ps, [P0], Vuelta),
    findall(C, ( nextto(A, B, Vuelta), random(R),
                 ( R < 0.2 -> C = (A :- B) ; C = (A :- ~B) ) ),
            Anillo).

%   c0 :- ~c1, ..., and the last one a fact, a positive loop or a call into the ring.
cadena_negada([], _, []).
cadena_negada([C|Cs], Ps, Cadena) :-
    findall((A :- ~B), nextto(A, B, [C|Cs]), Enlaces),
    last([C|Cs], Ultimo),
    random_member(P, Ps),
    random_member(Fin, [Ultimo, (Ultimo :- Ultimo), (Ultimo :- ~P), (Ultimo :- P)]),
    append(Enlaces, [Fin], Cadena).

%   A random graph of Min to Max positions n0, n1, ...: one to four cycles, short, middling
%   or through the whole graph; up to three chains, up to half the graph long; self loops;
%   and at each position a few random moves more, sparse, middling or dense.
tablero(Min, Max, Nodos, Arcos) :-
    random_between(Min, Max, N),
    numerados(n, N, Nodos),
    random_between(1, 4, NC),
    findall(As, ( between(1, NC, _), ciclo_al_azar(Nodos, As) ), Ciclos),
    random_between(0, 3, NL),
    findall(As, ( between(1, NL, _), cadena_al_azar(Nodos, As) ), Cadenas),
    findall(X-X, ( member(X, Nodos), random(R), R < 0.03 ), Lazos),
    random_member(Grados, [ [0, 0, 0, 1, 1, 2], [0, 0, 1, 1, 2, 3], [0, 1, 1, 2, 3, 4] ]),
    findall(X-Y, ( member(X, Nodos), random_member(G, Grados),
                   between(1, G, _), random_member(Y, Nodos) ),
            Otros),
    append([Lazos, Otros|Ciclos], Arcos0),
    append(Arcos0, Cadenas, Arcos1),
    flatten(Arcos1, Arcos2),
    sort(Arcos2, Arcos).

ciclo_al_azar(Nodos, Arcos) :-
    length(Nodos, N),
    random_member(Largo, [corto, corto, medio, largo]),
    (   Largo == corto -> random_between(1, 4, L0)
    ;   Largo == medio -> random_between(5, 20, L0)
    ;   random_between(20, N, L0)
    ),
    L is min(L0, N),
    random_permutation(Nodos, Orden),
    length(Ciclo, L),
    append(Ciclo, _, Orden),
    Ciclo = [Primero|_],
    append(Ciclo, [Primero], Vuelta),
    findall(X-Y, nextto(X, Y, Vuelta), Arcos).

cadena_al_azar(Nodos, Arcos) :-
    length(Nodos, N),
    Mitad is max(2, N // 2),
    random_between(2, Mitad, L),
    random_permutation(Nodos, Orden),
    length(Cadena, L),
    append(Cadena, _, Orden),
    findall(X-Y, nextto(X, Y, Cadena), Arcos).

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

modelo_tabulado(Clausulas, Universo, Modelo) :-
    list_to_ord_set(Universo, U),
    findall(R, ( member(C, Clausulas), regla_base(C, U, R) ), Reglas),
    modelo_reglas_tabulado(Reglas, Modelo).

modelo_reglas_tabulado(Reglas, m(Ciertos, Posibles)) :-
    retractall(regla(_, _, _, _)),
    abolish_all_tables,
    forall(member(r(H, Pos, Neg), Reglas),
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

%   The same model of a function-free program at size (the kinds grande/1): not every ground
%   instance over the universe, but those that can matter, each positive body literal matched
%   against the atoms that can be true (the least model of the rules without their negative
%   literals, by semi-naive rounds over the atoms kept as facts of a module of their own), the
%   rule's other variables over the universe, and the negated atoms that cannot be true dropped.
%   Then the alternating fixpoint over those rules by numbers: each Γ a pass that counts down the
%   positive literals of each rule still usable, linear in the rules.
modelo_grande(Clausulas, Universo, Modelo) :-
    reglas_relevantes(Clausulas, Universo, Reglas),
    modelo_reglas(Reglas, Modelo).

%   Reglas: r(Cabeza, Positivos, Negados), ground, sorted.
reglas_relevantes(Clausulas, Universo, Reglas) :-
    maplist(regla_abierta, Clausulas, Abiertas),
    vaciar_almacen(aleatorio_posibles, Abiertas),
    vaciar_almacen(aleatorio_nuevos, Abiertas),
    findall(H, ( member(r(H, [], _), Abiertas), libres(H, [], Universo) ), Base0),
    sort(Base0, Base),
    rondas(Base, Abiertas, Universo),
    findall(r(H, Pos, Neg),
            ( member(r(H, Pos, Neg0), Abiertas),
              maplist([P]>>call(aleatorio_posibles:P), Pos),
              libres(H-Neg0, [], Universo),
              include([N]>>call(aleatorio_posibles:N), Neg0, Neg) ),
            Reglas0),
    sort(Reglas0, Reglas),
    vaciar_almacen(aleatorio_posibles, Abiertas),
    vaciar_almacen(aleatorio_nuevos, Abiertas).

regla_abierta(Clausula, r(Cabeza, Pos, Neg)) :-
    copy_term(Clausula, C),
    (   C = (Cabeza :- Cuerpo) -> conjuncion_lista(Cuerpo, Ls) ; Cabeza = C, Ls = [] ),
    partition([L]>>(L \= ~_), Ls, Pos, Neg0),
    maplist([~L, L]>>true, Neg0, Neg).

%   The variables left unbound range over the universe.
libres(T, _, Universo) :-
    term_variables(T, Vs),
    maplist([V]>>member(V, Universo), Vs).

vaciar_almacen(Modulo, Abiertas) :-
    findall(N/Ar, ( member(r(H, Pos, Neg), Abiertas),
                    ( A = H ; member(A, Pos) ; member(A, Neg) ),
                    functor(A, N, Ar) ),
            Ps0),
    sort(Ps0, Ps),
    forall(member(N/Ar, Ps),
           ( dynamic(Modulo:N/Ar), functor(G, N, Ar), retractall(Modulo:G) )).

%   Nuevos: the atoms found in the last round. A rule fires in a round only when one of its
%   positive literals is one of them.
rondas([], _, _) :- !.
rondas(Nuevos, Abiertas, Universo) :-
    forall(member(A, Nuevos), ( assertz(aleatorio_posibles:A), assertz(aleatorio_nuevos:A) )),
    findall(H, ( member(r(H, Pos, _), Abiertas),
                 select(P, Pos, Resto),
                 call(aleatorio_nuevos:P),
                 maplist([Q]>>call(aleatorio_posibles:Q), Resto),
                 libres(H, [], Universo),
                 \+ call(aleatorio_posibles:H) ),
            Otros0),
    forall(member(A, Nuevos), retract(aleatorio_nuevos:A)),
    sort(Otros0, Otros),
    rondas(Otros, Abiertas, Universo).

%   The alternating fixpoint over ground rules, their atoms numbered: T(k+1) = Γ(Γ(T(k))).
modelo_reglas(Reglas, m(Ciertos, Posibles)) :-
    findall(A, ( member(r(H, Pos, Neg), Reglas), ( A = H ; member(A, Pos) ; member(A, Neg) ) ), As0),
    sort(As0, Atomos),
    length(Atomos, NA),
    numlist(1, NA, Ns),
    pairs_keys_values(Pares, Atomos, Ns),
    list_to_assoc(Pares, Numeros),
    maplist(regla_numerada(Numeros), Reglas, Numeradas),
    Numeradas0 =.. [reglas|Numeradas],
    apariciones(Numeradas, NA, Apariciones),
    functor(Vacio, v, NA),
    forall(between(1, NA, I), nb_setarg(I, Vacio, 0)),
    fijo(Vacio, Numeradas0, Apariciones, NA, T, U),
    findall(A, ( nth1(I, Atomos, A), arg(I, T, 1) ), Ciertos),
    findall(A, ( nth1(I, Atomos, A), arg(I, U, 1) ), Posibles).

regla_numerada(Numeros, r(H, Pos, Neg), r(NH, NPos, NNeg)) :-
    get_assoc(H, Numeros, NH),
    maplist([A, N]>>get_assoc(A, Numeros, N), Pos, NPos0),
    sort(NPos0, NPos),
    maplist([A, N]>>get_assoc(A, Numeros, N), Neg, NNeg).

%   For each atom, the rules that have it among their positive literals.
apariciones(Numeradas, NA, Apariciones) :-
    findall(A-I, ( nth1(I, Numeradas, r(_, Pos, _)), member(A, Pos) ), Pares0),
    keysort(Pares0, Pares),
    group_pairs_by_key(Pares, Grupos),
    functor(Apariciones, a, NA),
    forall(between(1, NA, I), nb_setarg(I, Apariciones, [])),
    forall(member(A-Is, Grupos), nb_setarg(A, Apariciones, Is)).

fijo(T0, Reglas, Apariciones, NA, T, U) :-
    gamma_numerado(T0, Reglas, Apariciones, NA, U0),
    gamma_numerado(U0, Reglas, Apariciones, NA, T1),
    (   T1 == T0
    ->  T = T0, U = U0
    ;   fijo(T1, Reglas, Apariciones, NA, T, U)
    ).

%   Γ(I): the least model of the rules none of whose negated atoms is in I, by counting down
%   each rule's positive literals as their atoms come true.
gamma_numerado(I, Reglas, Apariciones, NA, Modelo) :-
    functor(Reglas, _, NR),
    functor(Faltan, f, NR),
    functor(Modelo, v, NA),
    forall(between(1, NA, K), nb_setarg(K, Modelo, 0)),
    findall(H, ( between(1, NR, K),
                 arg(K, Reglas, r(H, Pos, Neg)),
                 (   member(N, Neg), arg(N, I, 1)
                 ->  nb_setarg(K, Faltan, -1), fail
                 ;   length(Pos, F), nb_setarg(K, Faltan, F), F =:= 0
                 ) ),
            Listos),
    propagar(Listos, Reglas, Apariciones, Faltan, Modelo).

propagar([], _, _, _, _).
propagar([A|As], Reglas, Apariciones, Faltan, Modelo) :-
    (   arg(A, Modelo, 1)
    ->  propagar(As, Reglas, Apariciones, Faltan, Modelo)
    ;   nb_setarg(A, Modelo, 1),
        arg(A, Apariciones, Ks),
        foldl(descontar(Reglas, Faltan), Ks, As, As1),
        propagar(As1, Reglas, Apariciones, Faltan, Modelo)
    ).

descontar(Reglas, Faltan, K, As0, As) :-
    arg(K, Faltan, F0),
    (   F0 > 0
    ->  F is F0 - 1,
        nb_setarg(K, Faltan, F),
        (   F =:= 0 -> arg(K, Reglas, r(H, _, _)), As = [H|As0] ; As = As0 )
    ;   As = As0
    ).

%   The second judge at size: the host's tabling over the same relevant ground rules.
modelo_grande_tabulado(Clausulas, Universo, Modelo) :-
    reglas_relevantes(Clausulas, Universo, Reglas),
    modelo_reglas_tabulado(Reglas, Modelo).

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
    juicio(Universo, M, Objetivo, Respuestas, Final, Juicio).

juicio(Universo, M, Objetivo, Respuestas, Final, Juicio) :-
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
    en_hilo(buscar(Objetivo, Maximo), Respuestas, Final).

en_hilo(Busqueda, Respuestas, Final) :-
    current_prolog_flag(aleatorio_segundos, T),
    get_time(T0),
    Limite is T0 + T,
    current_prolog_flag(stack_limit, Pila),
    message_queue_create(Cola),
    thread_create(call(Busqueda, Cola), Hilo, [stack_limit(Pila), c_stack(256 000 000)]),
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

% ---------------------------------------------------------------- the judge at size

%   The verdicts of juicio/6 for the kinds at size, reached from the answers and the model
%   instead of from every tuple of the universe: each instance of each answer has the answer's
%   value; after "no", every instance that is not false (its positive literals among the model's
%   possible atoms, kept as facts of the module aleatorio_modelo, its other variables over the
%   universe, none of its negated atoms true) is covered by an answer.
juicio_grande(_, _, _, _, error(E), error(E)) :- !.
juicio_grande(_, _, _, Respuestas, tiempo, fallo(tiempo(Respuestas), [])) :-
    current_prolog_flag(aleatorio_tiempo_es_fallo, true),
    !.
juicio_grande(Universo, M, Objetivo, Respuestas, Final, Juicio) :-
    term_variables(Objetivo, Vs),
    (   member(R, Respuestas),
        instancia_de_respuesta(R, Universo, Tupla),
        \+ instancia_como(R, M, Objetivo, Vs, Tupla)
    ->  Juicio = fallo(respuesta_falsa(R), Tupla)
    ;   Final == no,
        indice_respuestas(Respuestas, Indice, Abiertas),
        instancia_no_falsa(M, Universo, Objetivo, Vs, Tupla),
        \+ cubierta(Tupla, Indice, Abiertas)
    ->  Juicio = fallo(sin_cubrir, Tupla)
    ;   Juicio = ok(Respuestas, Final)
    ).

valores_restricciones(true, [], []).
valores_restricciones(undefined, [], []).
valores_restricciones(r(Valores, Rs), Valores, Rs).
valores_restricciones(u(Valores, Rs), Valores, Rs).

instancia_de_respuesta(R, Universo, Tupla) :-
    valores_restricciones(R, Valores, Rs),
    copy_term(Valores-Rs, Tupla-Rs1),
    libres(Tupla, [], Universo),
    forall(member(ec(X, _, T), Rs1), X \= T).

instancia_no_falsa(M, Universo, Objetivo, Vs, Tupla) :-
    copy_term(Vs-Objetivo, Tupla-O),
    partition([L]>>(L \= ~_), O, Pos, Neg),
    maplist([P]>>call(aleatorio_modelo:P), Pos),
    libres(Tupla, [], Universo),
    \+ ( member(~A, Neg), valor(M, A, cierto) ).

%   The answers that are one tuple each, by their tuple; the others in a list.
indice_respuestas(Respuestas, Indice, Abiertas) :-
    partition([R]>>( valores_restricciones(R, Vs, []), ground(Vs) ), Respuestas, Cerradas,
              Abiertas),
    findall(Vs-si, ( member(R, Cerradas), valores_restricciones(R, Vs, _) ), Pares0),
    sort(Pares0, Pares),
    list_to_assoc(Pares, Indice).

cubierta(Tupla, Indice, Abiertas) :-
    (   get_assoc(Tupla, Indice, _)
    ->  true
    ;   member(R, Abiertas),
        cubre(R, Tupla)
    ->  true
    ).

%   The model's possible atoms as facts, for instancia_no_falsa/5.
guardar_modelo(Clausulas, m(_, Posibles)) :-
    maplist(regla_abierta, Clausulas, Abiertas),
    vaciar_almacen(aleatorio_modelo, Abiertas),
    forall(member(A, Posibles), assertz(aleatorio_modelo:A)).

% ---------------------------------------------------------------- the same answers however collected

%   The ways to collect a goal's answers, each in the same process after one loading of the
%   program: answer by answer as they come (the judge's own, always first), findall/3 (findall),
%   forall/2 (forall), a failure-driven loop (bucle), and the bridge's session as vornrun goes
%   through it (sesion). The flag aleatorio_vias lists the ways run after the first, on a goal
%   whose answers the first way gave in full and right: each is judged by the model as the
%   first, and its answers must be the same as the first's, up to the names of variables.
:- create_prolog_flag(aleatorio_vias, [], [type(term), keep(true)]).

juzgar_vias(Tipo, Clausulas, Universo, M, Objetivo, Juicio) :-
    maximo_del_tipo(Tipo, Maximo),
    con_programa(Clausulas),
    recoger(Objetivo, Maximo, Respuestas, Final),
    juicio_del_tipo(Tipo, Universo, M, Objetivo, Respuestas, Final, Juicio0),
    current_prolog_flag(aleatorio_vias, Vias),
    (   Juicio0 = ok(_, no)
    ->  foldl(otra_via(Tipo, Clausulas, Universo, M, Objetivo, Maximo, Respuestas), Vias,
              Juicio0, Juicio)
    ;   Juicio = Juicio0
    ).

%   The small kinds at size have a handful of constants and clauses: a goal of theirs that runs
%   into the time limit has not ended where tabling always ends, and the flag
%   aleatorio_tiempo_es_fallo, set by comprobar_aleatorios/4 for them, counts it as a failure.
:- create_prolog_flag(aleatorio_tiempo_es_fallo, false, [type(boolean), keep(true)]).

pequeno(anillos).
pequeno(tras_desigualdad).
pequeno(mutuas).

maximo_del_tipo(Tipo, 5000) :- grande(Tipo), !.
maximo_del_tipo(_, 20).

juicio_del_tipo(Tipo, Universo, M, Objetivo, Respuestas, Final, Juicio) :-
    (   grande(Tipo)
    ->  juicio_grande(Universo, M, Objetivo, Respuestas, Final, Juicio)
    ;   juicio(Universo, M, Objetivo, Respuestas, Final, Juicio)
    ).

otra_via(Tipo, Clausulas, Universo, M, Objetivo, Maximo, Primeras, Via, Juicio0, Juicio) :-
    (   Juicio0 = ok(_, _)
    ->  recoger_por(Via, Clausulas, Objetivo, Maximo, Respuestas, Final),
        juicio_del_tipo(Tipo, Universo, M, Objetivo, Respuestas, Final, J),
        (   J = ok(_, no)
        ->  formas(Primeras, F1),
            formas(Respuestas, F2),
            (   F1 == F2
            ->  Juicio = Juicio0
            ;   ord_subtract(F1, F2, Solo1),
                ord_subtract(F2, F1, Solo2),
                Juicio = fallo(via(Via, distintas(solo_primera(Solo1), solo_esta(Solo2))), [])
            )
        ;   J = ok(_, _)
        ->  Juicio = Juicio0
        ;   J = error(E), aceptable(E)
        ->  Juicio = Juicio0
        ;   J = fallo(Que, Instancia)
        ->  Juicio = fallo(via(Via, Que), Instancia)
        ;   Juicio = fallo(via(Via, J), [])
        )
    ;   Juicio = Juicio0
    ).

%   Answers up to the names of their variables, sorted (a repeated answer kept as many times).
formas(Respuestas, Formas) :-
    maplist(forma, Respuestas, Formas0),
    msort(Formas0, Formas).

forma(R, F) :-
    (   R = r(Vs, Cs) -> F = r(Vs1, Cs1)
    ;   R = u(Vs, Cs) -> F = u(Vs1, Cs1)
    ;   F = R, Vs = [], Cs = [], Vs1 = [], Cs1 = []
    ),
    copy_term(Vs-Cs, Vs1-Cs0),
    numbervars(Vs1, 0, N),
    maplist(restriccion_forma(N), Cs0, Cs2),
    msort(Cs2, Cs1).

%   A disequality between two variables either way round; its own variables numbered apart.
restriccion_forma(N, ec(X, Ys, T), ec(X1, Ys1, T1)) :-
    copy_term(ec(X, Ys, T), ec(X0, Ys0, T0)),
    numbervars(ec(X0, Ys0, T0), N, _),
    (   T0 = '$VAR'(_), T0 @< X0 -> X1 = T0, T1 = X0 ; X1 = X0, T1 = T0 ),
    Ys1 = Ys0.

:- thread_local juntada/1.

recoger_por(sesion, Clausulas, Objetivo, Maximo, Respuestas, Final) :-
    !,
    por_sesion(Clausulas, Objetivo, Maximo, Respuestas, Final).
recoger_por(Via, _, Objetivo, Maximo, Respuestas, Final) :-
    en_hilo(buscar_por(Via, Objetivo, Maximo), Respuestas, Final).

buscar_por(Via, Objetivo, Maximo, Cola) :-
    catch(( coleccion(Via, Objetivo, Maximo, Rs),
            forall(member(R, Rs), thread_send_message(Cola, respuesta(R))),
            length(Rs, N),
            ( N >= Maximo -> Final = maximo ; Final = no ) ),
          E,
          Final = error(E)),
    thread_send_message(Cola, fin(Final)).

coleccion(findall, Objetivo, Maximo, Rs) :-
    findall(R, limit(Maximo, apoyo:respuesta_a_respuesta(Objetivo, R)), Rs).
coleccion(forall, Objetivo, Maximo, Rs) :-
    retractall(juntada(_)),
    forall(limit(Maximo, apoyo:respuesta_a_respuesta(Objetivo, R)), assertz(juntada(R))),
    findall(R, retract(juntada(R)), Rs).
coleccion(bucle, Objetivo, Maximo, Rs) :-
    retractall(juntada(_)),
    (   limit(Maximo, apoyo:respuesta_a_respuesta(Objetivo, R)),
        assertz(juntada(R)),
        fail
    ;   true
    ),
    findall(R, retract(juntada(R)), Rs).

%   The goal through vornrun (the bridge's session, as the executor runs it) on the program
%   written as its author would, each answer's text as the engine gave it (--raw). The time
%   limit holds for each answer there, and the whole run is killed past ten times it.
por_sesion(Clausulas, Objetivo, Maximo, Respuestas, Final) :-
    absolute_file_name(app(vornrun), Vornrun, [access(execute)]),
    texto_fuente(Clausulas, Programa),
    objetivo_fuente(Objetivo, Meta),
    current_prolog_flag(aleatorio_segundos, T0),
    T is max(0.1, T0),
    Total is ceiling(T * 10) + 2,
    tmp_file_stream(text, Archivo, S0),
    call_cleanup(( write(S0, Programa), close(S0),
                   format(atom(TA), "~w", [T]),
                   setup_call_cleanup(
                       process_create(path(timeout),
                                      ['-s', 'KILL', Total, Vornrun, '--raw', '--max', Maximo,
                                       '--time-limit', TA, '--goal', Meta, Archivo],
                                      [stdout(pipe(Salida)), stderr(pipe(Errores)),
                                       process(Pid)]),
                       ( read_string(Salida, _, Texto), read_string(Errores, _, TextoError),
                         process_wait(Pid, Estado) ),
                       ( close(Salida), close(Errores) )) ),
                 delete_file(Archivo)),
    split_string(Texto, "\n", "\r", Lineas0),
    maplist([L, A]>>atom_string(A, L), Lineas0, Lineas1),
    exclude(==(''), Lineas1, Lineas),
    atom_string(Error, TextoError),
    final_sesion(Lineas, Estado, Error, Maximo, Respuestas, Final).

final_sesion(Lineas, Estado, Error, Maximo, Respuestas, Final) :-
    (   append(Textos, [no], Lineas) -> F0 = no ; Textos = Lineas, F0 = abierto ),
    maplist(leer_respuesta, Textos, Respuestas),
    length(Respuestas, N),
    (   F0 == no -> Final = no
    ;   sub_atom(Error, _, _, _, 'Time limit exceeded') -> Final = tiempo
    ;   memberchk(Estado, [exit(137), killed(9)])
    ->  Final = tiempo
    ;   N >= Maximo -> Final = maximo
    ;   Final = error(sesion(Estado, Error))
    ).

%   A program and a goal in the language's own syntax: ! for negation, variables A, B, ...
texto_fuente(Clausulas, Texto) :-
    maplist(clausula_fuente, Clausulas, Lineas),
    atomic_list_concat(Lineas, '\n', Texto0),
    atom_concat(Texto0, '\n', Texto).

clausula_fuente(Clausula, Texto) :-
    copy_term(Clausula, C),
    numbervars(C, 0, _),
    (   C = (H :- B)
    ->  conjuncion_lista(B, Ls),
        maplist(literal_fuente, Ls, Ts),
        atomic_list_concat(Ts, ', ', Cuerpo),
        termino_fuente(H, Ht),
        format(atom(Texto), "~w :- ~w.", [Ht, Cuerpo])
    ;   termino_fuente(C, Ht),
        format(atom(Texto), "~w.", [Ht])
    ).

objetivo_fuente(Objetivo, Texto) :-
    copy_term(Objetivo, O),
    numbervars(O, 0, _),
    maplist(literal_fuente, O, Ts),
    atomic_list_concat(Ts, ', ', Texto0),
    atom_concat(Texto0, '.', Texto).

literal_fuente(~L, T) :- !, termino_fuente(L, T0), atom_concat('!', T0, T).
literal_fuente(L, T) :- termino_fuente(L, T).

termino_fuente(T, A) :-
    format(atom(A), "~W", [T, [numbervars(true), quoted(true), spacing(next_argument)]]).

% ---------------------------------------------------------------- many programs

%   Runs Cuantos programs of a kind from seed Desde on; Cuenta is c(Programas, Objetivos,
%   Respuestas, Nos, Tiempos, Fallos), and each failure is printed.
comprobar_aleatorios(Tipo, Desde, Cuantos, Cuenta) :-
    Hasta is Desde + Cuantos - 1,
    Cuenta = c(Cuantos, 0, 0, 0, 0, 0),
    (   pequeno(Tipo) -> Fallo = true ; Fallo = false ),
    set_prolog_flag(aleatorio_tiempo_es_fallo, Fallo),
    forall(( between(Desde, Hasta, S),
             programa_aleatorio(Tipo, S, Cs, Os),
             universo_de(Tipo, Cs, Os, U),
             modelo_del_tipo(Tipo, Cs, U, M),
             dos_jueces(Tipo, S, Cs, U, M),
             member(O, Os) ),
           (   catch(once(juzgar_vias(Tipo, Cs, U, M, O, J)), E, J = error(E)),
               contar(Cuenta, J),
               (   J = ok(_, _)
               ->  true
               ;   J = error(E), aceptable(E)
               ->  format(user_error, "~n~w seed ~w: ~q~n  goal ~q~n  ~q~n",
                          [Tipo, S, Cs, O, J])
               ;   mostrar_fallo(Tipo, S, Cs, O, J),
                   otro_modelo(Tipo, Cs, U, M)
               )
           )).

%   One goal of one program of a kind, judged as comprobar_aleatorios/4 judges it (with the
%   ways of the flag aleatorio_vias): for the test's tables of programs and for shrinking a
%   failing program.
juzgar_objetivo(Tipo, Clausulas, Objetivo, Juicio) :-
    universo_de(Tipo, Clausulas, [Objetivo], U),
    modelo_del_tipo(Tipo, Clausulas, U, M),
    (   pequeno(Tipo) -> Fallo = true ; Fallo = false ),
    set_prolog_flag(aleatorio_tiempo_es_fallo, Fallo),
    catch(once(juzgar_vias(Tipo, Clausulas, U, M, Objetivo, Juicio)), E, Juicio = error(E)).

%   A program at size is shown by its seed alone: programa_aleatorio/4 gives it back.
mostrar_fallo(Tipo, S, Cs, O, J) :-
    length(Cs, N),
    Corto = [quoted(true), max_depth(12)],
    (   N > 40
    ->  format(user_error, "~n~w seed ~w: ~w clauses~n  goal ~q~n  ~W~n", [Tipo, S, N, O, J, Corto])
    ;   format(user_error, "~n~w seed ~w: ~q~n  goal ~q~n  ~W~n", [Tipo, S, Cs, O, J, Corto])
    ).

%   The universe of a kind at size: the constants of its program and goals, and otra, which
%   stands for every other constant.
universo_de(Tipo, Clausulas, Objetivos, Universo) :-
    (   grande(Tipo)
    ->  findall(C, ( ( member(Cl, Clausulas), ( Cl = (H :- B) -> conjuncion_lista(B, Ls), member(L0, [H|Ls]) ; L0 = Cl )
                     ; member(O, Objetivos), member(L0, O) ),
                     ( L0 = ~L -> true ; L = L0 ),
                     L =.. [_|As], member(C, As), atomic(C) ),
                Cs0),
        sort([otra|Cs0], Universo)
    ;   universo(Tipo, Universo)
    ).

%   A kind at size is judged by the alternating fixpoint over its relevant ground rules; the
%   host's tabling over the same rules is a second judge, and when the two disagree one of
%   them is wrong: the atoms they give different values are printed (and the engine is judged
%   by the first).
dos_jueces(Tipo, Semilla, Clausulas, Universo, Modelo) :-
    (   grande(Tipo),
        current_prolog_flag(aleatorio_dos_jueces, true)
    ->  modelo_grande_tabulado(Clausulas, Universo, Otro),
        (   Otro == Modelo
        ->  true
        ;   Modelo = m(C1, P1), Otro = m(C2, P2),
            ord_symdiff(C1, C2, DC), ord_symdiff(P1, P2, DP),
            format(user_error, "~n~w seed ~w: judges disagree: true ~q, possible ~q~n",
                   [Tipo, Semilla, DC, DP])
        )
    ;   true
    ).

:- create_prolog_flag(aleatorio_dos_jueces, true, [type(boolean), keep(true)]).

%   The programs that loop on purpose are judged by the model of the host's tabling, the kinds
%   at size by their relevant ground rules.
modelo_del_tipo(Tipo, Clausulas, Universo, Modelo) :-
    (   grande(Tipo)
    ->  modelo_grande(Clausulas, Universo, Modelo),
        guardar_modelo(Clausulas, Modelo)
    ;   circular(Tipo)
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
