:- module(resolucion,
          [ compilar_programa/0,
            clausula_resuelta/2,      % -Cabeza, -Literales
            objetivo/2,               % +Literal, -Objetivo
            objetivos/2,              % +Literales, -Objetivo
            resolver/1,               % +Literales
            recursivo/1,              % +Objetivo
            tabulado/1,               % +Objetivo
            sin_negaciones/1          % +Literales
          ]).
:- use_module(terminos, [concatenar/3, es_de/2, miembro/2, must_be/2, domain_error/2]).
:- use_module(almacen, [ atomo_de/2, leido_predicado/2, leido_clausula/2, definir_predicado/2,
                         definido/2, anadir_clausula/2, cerrar_predicados/0,
                         literal_interno/2, nombre_interno/3 ]).

/** <module> Resolution over the store

The clauses read from vorn.pl become clauses of `vorn_programa`. A compiled clause carries its
literals and, after them, one equation per argument; the meaning is the completion, so the
order does not matter and the equations are solved when the clause is taken in: they become
the clause's head and arguments, and positive resolution is the host's own. A clause whose
equations have no solution (with the occurs check, as in the free term algebra) can never be
used and is left out. A negated literal becomes a call of enlace:negar/1 (see enlace); a call of a
predicate that the program does not define fails.

Taking a program in also tells which predicates can have endless derivations: those that
reach a recursion (through positive or negated literals) in the graph of which predicate's
clauses call which. The others have finite derivation trees, whatever the call, since their
calls go down a graph without cycles: their negations are always collected whole.

A predicate on a cycle of the graph (in a strongly connected component with an edge inside
it) may meet a variant of a call still being solved, and is tabled (see tabulacion), unless
every cycle of calls inside its component goes down one argument that all of the component's
predicates share: in each such literal that argument is a proper part of the head's or the
head's own, and on every cycle at least one is a proper part. Then a call whose argument is a
term meets only calls with smaller ones, and a call whose argument is
free meets calls that differ only in their names of variables, but these recursions (`nat`,
`app`, `lista`, `even(s(X)) :- !even(X)`) run as the host's own resolution, their answers
streaming, and their negations are derived from the completion when they are endless. Tabled
predicates keep their clauses under 't:p'; 'u:p' calls the table.
*/

%!  compilar_programa is det.
%   Takes in the program read last (see almacen), replacing nothing: the caller empties the
%   store first.
compilar_programa :-
    forall(leido_predicado(N, A), definir_predicado(N, A)),
    findall(Llamadas, ( leido_clausula(Cabeza, Cuerpo),
                        compilar_clausula(Cabeza, Cuerpo, Llamadas) ),
            PorClausula),
    clasificar(PorClausula),
    forall(tabulado(I, A), tabular(I, A)),
    cerrar_predicados.

compilar_clausula(Cabeza, Cuerpo, Llamadas) :-
    (   resuelta(Cabeza, Cuerpo, Literales)
    ->  literal_interno(Cabeza, Interna),
        objetivos(Literales, Objetivo0),
        finitas(Cabeza, Objetivo0, Objetivo),
        anadir_clausula(Interna, Objetivo),
        functor(Cabeza, N, A),
        llamadas(Literales, N/A, Llamadas)
    ;   Llamadas = []
    ).

%   The edges of the graph from a clause of P: a literal calls its predicate when the program
%   defines it; a negated one also calls the negation (the node `negacion` of the graph).
llamadas([], _, []).
llamadas([L|Ls], P, Aristas) :-
    (   L = neg(_) -> Aristas = [P-negacion|Aristas1] ; Aristas = Aristas1 ),
    atomo_de(L, Llamado),
    functor(Llamado, M, B),
    (   definido(M, B) -> Aristas1 = [P-(M/B)|Aristas2] ; Aristas1 = Aristas2 ),
    llamadas(Ls, P, Aristas2).

%!  sin_negaciones(+Literales) is semidet.
%   A goal's literals (user literals, `\+ L` for a negated one) reach no negation and no
%   table: the goal is plain resolution.
sin_negaciones([]).
sin_negaciones([L|Ls]) :-
    L \= (\+ _),
    functor(L, N, A),
    \+ con_estado(N, A),
    sin_negaciones(Ls).

%!  tabulado(+Objetivo) is semidet.
%   The internal goal is a call of a tabled predicate.
tabulado(G) :-
    functor(G, N, A),
    tabulado(N, A).

%   The clauses of a tabled predicate move to 't:p'; 'u:p' calls its table.
tabular(I, A) :-
    nombre_interno(u, N, I),
    nombre_interno(t, N, T),
    functor(Cabeza, I, A),
    Cabeza =.. [_|Args],
    Tabulada =.. [T|Args],
    forall(clause(vorn_programa:Cabeza, Cuerpo),
           anadir_clausula(Tabulada, Cuerpo)),
    retractall(vorn_programa:Cabeza),
    anadir_clausula(Cabeza, enlace:tabulada(Tabulada)).

%!  recursivo(+Objetivo) is semidet.
%   The internal goal (a literal, a negation of one, or a conjunction of them) calls a
%   predicate that reaches a recursion.
recursivo((A, B)) :- !,
    (   recursivo(A) -> true ; recursivo(B) ).
recursivo(enlace:negar(G)) :- !,
    recursivo(G).
recursivo(G) :-
    functor(G, N, A),
    recursiva(N, A).

:- dynamic recursiva/2.     % internal name and arity of a predicate that reaches a recursion
:- dynamic con_estado/2.    % name and arity of a predicate that reaches a negation or a table
:- dynamic tabulado/2.      % internal name and arity of a tabled predicate

%   The predicates that reach a cycle are what is left of the graph once every predicate whose
%   callees are all gone is taken away, over and over (each one once, from those that call
%   nothing); the cycles are the strongly connected components among those; the predicates
%   that reach a negated literal or a table are those from which the node `negacion` or a
%   tabled predicate can be reached. The graph lives in tries (callers of each node, callees
%   left of each node), so that a program of any size is classified in time linear in its
%   clauses.
clasificar(PorClausula) :-
    retractall(recursiva(_, _)),
    retractall(con_estado(_, _)),
    retractall(tabulado(_, _)),
    aplanar(PorClausula, Aristas0),
    sort(Aristas0, Aristas),
    trie_new(Grado),
    trie_insert(Grado, negacion, 0),
    forall(definido(N, A), trie_insert(Grado, N/A, 0)),
    contar_llamados(Aristas, Grado),
    invertir(Aristas, Inversas0),
    msort(Inversas0, Inversas),
    trie_new(Llamantes),
    agrupar(Inversas, Llamantes),
    findall(P, trie_gen(Grado, P, 0), Hojas),
    quitar(Hojas, Llamantes, Grado),
    findall(N/A, ( trie_gen(Grado, N/A, K), K > 0 ), Ciclicos),
    forall(miembro(N/A, Ciclicos),
           ( literal_interno(N, I), assertz(recursiva(I, A)) )),
    tabulados(Ciclicos, Aristas, Llamantes, Tabulados),
    forall(miembro(N/A, Tabulados),
           ( literal_interno(N, I), assertz(tabulado(I, A)) )),
    trie_new(Vistos),
    forall(miembro(P, Tabulados), trie_insert(Vistos, P, si)),
    alcanzan([negacion|Tabulados], Llamantes, Vistos),
    forall(trie_gen(Vistos, N/A, _), assertz(con_estado(N, A))),
    trie_destroy(Grado),
    trie_destroy(Llamantes),
    trie_destroy(Vistos).

%   The tabled predicates among those that reach a cycle (Nodos): the strongly connected
%   components of the graph between them (Kosaraju: a walk along the callees gives the order,
%   a walk along the callers in the reverse of it gives the components), those with an edge
%   inside, less those whose calls all go down a shared argument.
tabulados([], _, _, []) :- !.
tabulados(Nodos, Aristas, Llamantes, Tabulados) :-
    trie_new(EnGrafo),
    forall(miembro(P, Nodos), trie_insert(EnGrafo, P, si)),
    trie_new(Sucesores),
    trie_new(Bucles),
    sucesores(Aristas, EnGrafo, Sucesores, Bucles),
    trie_new(Vistos),
    orden(Nodos, Sucesores, Vistos, [], Orden),
    trie_new(Asignados),
    componentes(Orden, Llamantes, EnGrafo, Asignados, Componentes),
    findall(P, ( miembro(C, Componentes),
                 con_ciclo(C, Bucles),
                 \+ desciende(C),
                 miembro(P, C) ),
            Tabulados),
    forall(miembro(T, [EnGrafo, Sucesores, Bucles, Vistos, Asignados]), trie_destroy(T)).

%   The callees of each node of the graph, and the nodes that call themselves.
sucesores([], _, _, _).
sucesores([P-Q|Rs], EnGrafo, Sucesores, Bucles) :-
    (   trie_lookup(EnGrafo, P, _), trie_lookup(EnGrafo, Q, _)
    ->  (   trie_lookup(Sucesores, P, Qs)
        ->  trie_update(Sucesores, P, [Q|Qs])
        ;   trie_insert(Sucesores, P, [Q])
        ),
        (   P == Q -> ignore(trie_insert(Bucles, P, si)) ; true )
    ;   true
    ),
    sucesores(Rs, EnGrafo, Sucesores, Bucles).

%   Orden: the nodes by the end of their walk, the last ended first.
orden([], _, _, Orden, Orden).
orden([P|Ps], Sucesores, Vistos, Orden0, Orden) :-
    (   trie_insert(Vistos, P, si)
    ->  (   trie_lookup(Sucesores, P, Qs) -> true ; Qs = [] ),
        orden(Qs, Sucesores, Vistos, Orden0, Orden1),
        orden(Ps, Sucesores, Vistos, [P|Orden1], Orden)
    ;   orden(Ps, Sucesores, Vistos, Orden0, Orden)
    ).

componentes([], _, _, _, []).
componentes([P|Ps], Llamantes, EnGrafo, Asignados, Componentes) :-
    (   trie_insert(Asignados, P, si)
    ->  (   trie_lookup(Llamantes, P, Qs) -> true ; Qs = [] ),
        componente(Qs, Llamantes, EnGrafo, Asignados, [P], C),
        Componentes = [C|Componentes1]
    ;   Componentes = Componentes1
    ),
    componentes(Ps, Llamantes, EnGrafo, Asignados, Componentes1).

componente([], _, _, _, C, C).
componente([Q|Qs], Llamantes, EnGrafo, Asignados, C0, C) :-
    (   trie_lookup(EnGrafo, Q, _),
        trie_insert(Asignados, Q, si)
    ->  (   trie_lookup(Llamantes, Q, Rs) -> true ; Rs = [] ),
        componente(Rs, Llamantes, EnGrafo, Asignados, [Q|C0], C1),
        componente(Qs, Llamantes, EnGrafo, Asignados, C1, C)
    ;   componente(Qs, Llamantes, EnGrafo, Asignados, C0, C)
    ).

con_ciclo([P], Bucles) :- !,
    trie_lookup(Bucles, P, _).
con_ciclo(_, _).

%   Every cycle of calls inside the component goes down one argument position that all its
%   predicates have: in each such literal the argument there is either a proper part of the
%   head's or the head's own, and the literals that pass it on unchanged make no cycle.
desciende(Componente) :-
    findall(A, miembro(_/A, Componente), Aridades),
    min_list_(Aridades, Menor),
    Menor > 0,
    numlist_(1, Menor, Todas),
    findall(I-[], miembro(I, Todas), Candidatas),
    descenso(Componente, Componente, Candidatas, Quedan),
    miembro(_-Iguales, Quedan),
    sin_ciclos(Iguales), !.

descenso([], _, Quedan, Quedan).
descenso([N/A|Ps], Componente, Quedan0, Quedan) :-
    functor(Cabeza, N, A),
    findall(Cabeza-Literales, clausula_resuelta(Cabeza, Literales), Clausulas),
    descenso_clausulas(Clausulas, N/A, Componente, Quedan0, Quedan1),
    descenso(Ps, Componente, Quedan1, Quedan).

descenso_clausulas([], _, _, Quedan, Quedan).
descenso_clausulas([Cabeza-Literales|Cs], P, Componente, Quedan0, Quedan) :-
    descenso_literales(Literales, Cabeza, P, Componente, Quedan0, Quedan1),
    descenso_clausulas(Cs, P, Componente, Quedan1, Quedan).

descenso_literales([], _, _, _, Quedan, Quedan).
descenso_literales([L|Ls], Cabeza, P, Componente, Quedan0, Quedan) :-
    atomo_de(L, Llamado),
    functor(Llamado, M, B),
    (   memberchk(M/B, Componente)
    ->  bajan(Quedan0, Llamado, Cabeza, P-(M/B), Quedan1)
    ;   Quedan1 = Quedan0
    ),
    descenso_literales(Ls, Cabeza, P, Componente, Quedan1, Quedan).

bajan([], _, _, _, []).
bajan([I-Iguales|Is], Llamado, Cabeza, Arista, Quedan) :-
    arg(I, Llamado, X),
    arg(I, Cabeza, T),
    (   parte_propia(X, T)
    ->  Quedan = [I-Iguales|Quedan1]
    ;   X == T
    ->  Quedan = [I-[Arista|Iguales]|Quedan1]
    ;   Quedan = Quedan1
    ),
    bajan(Is, Llamado, Cabeza, Arista, Quedan1).

parte_propia(X, T) :-
    compound(T),
    arg(_, T, A),
    (   A == X -> true ; parte_propia(X, A) ), !.

%   The edges make no cycle: taking away, over and over, those into a node that calls nothing
%   leaves none.
sin_ciclos([]) :- !.
sin_ciclos(Aristas) :-
    miembro(_-Q, Aristas),
    \+ miembro(Q-_, Aristas), !,
    quitar_hacia(Aristas, Q, Quedan),
    sin_ciclos(Quedan).

quitar_hacia([], _, []).
quitar_hacia([P-Q|As], R, Quedan) :-
    (   Q == R -> Quedan = Quedan1 ; Quedan = [P-Q|Quedan1] ),
    quitar_hacia(As, R, Quedan1).

min_list_([A|As], M) :-
    foldl_min(As, A, M).

foldl_min([], M, M).
foldl_min([A|As], M0, M) :-
    M1 is min(A, M0),
    foldl_min(As, M1, M).

numlist_(I, N, []) :- I > N, !.
numlist_(I, N, [I|Is]) :-
    I1 is I + 1,
    numlist_(I1, N, Is).

aplanar([], []).
aplanar([L|Ls], Todas) :-
    aplanar(Ls, Resto),
    concatenar(L, Resto, Todas).

contar_llamados([], _).
contar_llamados([P-_|Rs], Grado) :-
    contar_de(Rs, P, 1, K, Resto),
    trie_update(Grado, P, K),
    contar_llamados(Resto, Grado).

contar_de([P1-_|Rs], P, K0, K, Resto) :-
    P1 == P, !,
    K1 is K0 + 1,
    contar_de(Rs, P, K1, K, Resto).
contar_de(Rs, _, K, K, Rs).

invertir([], []).
invertir([P-Q|Rs], [Q-P|Is]) :-
    invertir(Rs, Is).

agrupar([], _).
agrupar([Q-P|Rs], Llamantes) :-
    juntar_de(Rs, Q, Ps, Resto),
    trie_insert(Llamantes, Q, [P|Ps]),
    agrupar(Resto, Llamantes).

juntar_de([Q1-P|Rs], Q, [P|Ps], Resto) :-
    Q1 == Q, !,
    juntar_de(Rs, Q, Ps, Resto).
juntar_de(Rs, _, [], Rs).

quitar([], _, _).
quitar([Q|Qs], Llamantes, Grado) :-
    (   trie_lookup(Llamantes, Q, Ps) -> true ; Ps = [] ),
    bajar(Ps, Grado, Qs, Pendientes),
    quitar(Pendientes, Llamantes, Grado).

bajar([], _, Pendientes, Pendientes).
bajar([P|Ps], Grado, Pendientes0, Pendientes) :-
    trie_lookup(Grado, P, K0),
    K is K0 - 1,
    trie_update(Grado, P, K),
    (   K =:= 0 -> Pendientes1 = [P|Pendientes0] ; Pendientes1 = Pendientes0 ),
    bajar(Ps, Grado, Pendientes1, Pendientes).

%   Every node from which one of the first can be reached, into Vistos.
alcanzan([], _, _).
alcanzan([Q|Qs], Llamantes, Vistos) :-
    (   trie_lookup(Llamantes, Q, Ps) -> true ; Ps = [] ),
    nuevos(Ps, Vistos, Qs, Pendientes),
    alcanzan(Pendientes, Llamantes, Vistos).

nuevos([], _, Pendientes, Pendientes).
nuevos([P|Ps], Vistos, Pendientes0, Pendientes) :-
    (   trie_insert(Vistos, P, si)
    ->  nuevos(Ps, Vistos, [P|Pendientes0], Pendientes)
    ;   nuevos(Ps, Vistos, Pendientes0, Pendientes)
    ).

%   Unification is over finite terms. A head in which no variable occurs twice never makes a
%   cyclic term when it meets a call (the call's variables are not the head's), so only a
%   variable that occurs twice can take a value that contains itself; the clause checks that
%   value first, unless it is atomic.
finitas(Cabeza, Objetivo0, Objetivo) :-
    repetidas(Cabeza, Repetidas),
    (   Repetidas == []
    ->  Objetivo = Objetivo0
    ;   comprobaciones_finitas(Repetidas, Objetivo0, Objetivo)
    ).

comprobaciones_finitas([V], true, Finita) :- !,
    finita(V, Finita).
comprobaciones_finitas([V], Objetivo0, (Finita, Objetivo0)) :- !,
    finita(V, Finita).
comprobaciones_finitas([V|Vs], Objetivo0, (Finita, Objetivo)) :-
    finita(V, Finita),
    comprobaciones_finitas(Vs, Objetivo0, Objetivo).

finita(V, ( atomic(V) -> true ; acyclic_term(V) )).

%   The variables that occur more than once in Termino, in the order of term_variables/2. When
%   there are as many places as variables (the common case) none repeats; otherwise the places,
%   sorted, hold each repeated variable side by side.
repetidas(Termino, Repetidas) :-
    term_variables(Termino, Vs),
    lugares(Termino, Lugares, []),
    length(Vs, N),
    (   length(Lugares, N)
    ->  Repetidas = []
    ;   msort(Lugares, Ordenados),
        dobles(Ordenados, Dobles),
        de_entre(Vs, Dobles, Repetidas)
    ).

%   lugares(+Termino, -Lugares, ?Resto): every place a variable stands in Termino.
lugares(T, Ls0, Ls) :-
    (   var(T)
    ->  Ls0 = [T|Ls]
    ;   compound(T)
    ->  functor(T, _, A),
        lugares_args(A, T, Ls0, Ls)
    ;   Ls0 = Ls
    ).

lugares_args(0, _, Ls, Ls) :- !.
lugares_args(I, T, Ls0, Ls) :-
    arg(I, T, X),
    lugares(X, Ls0, Ls1),
    I1 is I - 1,
    lugares_args(I1, T, Ls1, Ls).

dobles([], []).
dobles([V|Vs], Ds) :-
    (   Vs = [W|_], W == V
    ->  Ds = [V|Ds1],
        saltar(V, Vs, Resto)
    ;   Ds = Ds1,
        Resto = Vs
    ),
    dobles(Resto, Ds1).

saltar(V, [W|Ws], Resto) :- V == W, !, saltar(V, Ws, Resto).
saltar(_, Ws, Ws).

de_entre([], _, []).
de_entre([V|Vs], Dobles, Rs) :-
    (   es_de(V, Dobles) -> Rs = [V|Rs1] ; Rs = Rs1 ),
    de_entre(Vs, Dobles, Rs1).

%!  clausula_resuelta(-Cabeza, -Literales) is nondet.
%   Each usable clause of the program read last, its equations solved into its head and
%   arguments; Literales holds pos(L) and neg(L) in source order.
clausula_resuelta(Cabeza, Literales) :-
    leido_clausula(Cabeza, Cuerpo),
    resuelta(Cabeza, Cuerpo, Literales).

resuelta(_Cabeza, Cuerpo, Literales) :-
    separar_cuerpo(Cuerpo, Ecuaciones, Literales),
    resolver_ecuaciones(Ecuaciones).

separar_cuerpo([], [], []).
separar_cuerpo([E|Es], Ecuaciones, Literales) :-
    (   E = eq(T, U)
    ->  Ecuaciones = [T-U|Ecuaciones1], Literales = Literales1
    ;   Ecuaciones = Ecuaciones1, Literales = [E|Literales1]
    ),
    separar_cuerpo(Es, Ecuaciones1, Literales1).

resolver_ecuaciones([]).
resolver_ecuaciones([T-U|Es]) :-
    unify_with_occurs_check(T, U),
    resolver_ecuaciones(Es).

%!  objetivos(+Literales, -Objetivo) is det.
%   The internal conjunction of a list of pos(L) and neg(L).
objetivos([], true).
objetivos([L], G) :- !,
    objetivo(L, G).
objetivos([L|Ls], (G, Gs)) :-
    objetivo(L, G),
    objetivos(Ls, Gs).

%!  objetivo(+Literal, -Objetivo) is det.
%   The internal goal of pos(L) or neg(L).
objetivo(pos(L), G) :-
    (   definido_literal(L)
    ->  literal_interno(L, G)
    ;   G = fail
    ).
objetivo(neg(L), G) :-
    (   definido_literal(L)
    ->  literal_interno(L, I),
        G = enlace:negar(I)
    ;   G = true
    ).

definido_literal(L) :-
    functor(L, N, A),
    definido(N, A).

%!  resolver(+Literales) is nondet.
%   Solves a goal's literals (user literals, `\+ L` for a negated one) from left to right.
resolver(Literales) :-
    (   is_list(Literales) -> true ; must_be(list, Literales) ),
    objetivos_pregunta(Literales, Objetivo),
    call(vorn_programa:Objetivo).

objetivos_pregunta(Ls, G) :-
    literales_pregunta(Ls, Es),
    objetivos(Es, G).

literales_pregunta([], []).
literales_pregunta([L|Ls], [E|Es]) :-
    literal_pregunta(L, E),
    literales_pregunta(Ls, Es).

literal_pregunta(L, E) :-
    (   var(L)
    ->  domain_error(literal, L)
    ;   L = (\+ L1)
    ->  E = neg(L1)
    ;   E = pos(L)
    ).
