:- module(resolucion,
          [ compilar_programa/0,
            clausula_resuelta/2,      % -Cabeza, -Literales
            objetivo/2,               % +Literal, -Objetivo
            objetivos/2,              % +Literales, -Objetivo
            resolver/1,               % +Literales
            recursivo/1,              % +Objetivo
            sin_negaciones/1          % +Literales
          ]).
:- autoload(library(error), [must_be/2, domain_error/2]).
:- use_module(almacen, [ leido_predicado/2, leido_clausula/2, definir_predicado/2,
                         definido/2, anadir_clausula/2, cerrar_predicados/0,
                         literal_interno/2 ]).
:- use_module(library(lists), [nth1/3, member/2, append/2]).
:- use_module(library(ugraphs), [vertices_edges_to_ugraph/3, transpose_ugraph/2]).
:- use_module(library(assoc), [list_to_assoc/2, get_assoc/3, put_assoc/4, gen_assoc/3]).

/** <module> Resolution over the store

The clauses read from vorn.pl become clauses of `vorn_programa`. A compiled clause carries its
literals and, after them, one equation per argument; the meaning is the completion, so the
order does not matter and the equations are solved when the clause is taken in: they become
the clause's head and arguments, and positive resolution is the host's own. A clause whose
equations have no solution (with the occurs check, as in the free term algebra) can never be
used and is left out. A negated literal becomes a call of negacion:negar/1; a call of a
predicate that the program does not define fails.

Taking a program in also tells which predicates can have endless derivations: those that
reach a recursion (through positive or negated literals) in the graph of which predicate's
clauses call which. The others have finite derivation trees, whatever the call, since their
calls go down a graph without cycles: their negations are always collected whole.
*/

%!  compilar_programa is det.
%   Takes in the program read last (see almacen), replacing nothing: the caller empties the
%   store first.
compilar_programa :-
    forall(leido_predicado(N, A), definir_predicado(N, A)),
    findall(Llamadas, ( leido_clausula(Cabeza, Cuerpo),
                        compilar_clausula(Cabeza, Cuerpo, Llamadas) ),
            PorClausula),
    cerrar_predicados,
    clasificar(PorClausula).

compilar_clausula(Cabeza, Cuerpo, Llamadas) :-
    (   resuelta(Cabeza, Cuerpo, Literales)
    ->  literal_interno(Cabeza, Interna),
        objetivos(Literales, Objetivo0),
        finitas(Cabeza, Objetivo0, Objetivo),
        anadir_clausula(Interna, Objetivo),
        functor(Cabeza, N, A),
        findall((N/A)-Llamado, ( member(L, Literales), llamada(L, Llamado) ), Llamadas)
    ;   Llamadas = []
    ).

%   A literal calls its predicate when the program defines it; a negated one also calls the
%   negation (the node `negacion` of the graph).
llamada(L, M/B) :-
    arg(1, L, Llamado),
    functor(Llamado, M, B),
    definido(M, B).
llamada(neg(_), negacion).

%!  sin_negaciones(+Literales) is semidet.
%   A goal's literals (user literals, `\+ L` for a negated one) reach no negation: the goal
%   is plain resolution.
sin_negaciones([]).
sin_negaciones([L|Ls]) :-
    L \= (\+ _),
    functor(L, N, A),
    \+ con_negacion(N, A),
    sin_negaciones(Ls).

%!  recursivo(+Objetivo) is semidet.
%   The internal goal (a literal, a negation of one, or a conjunction of them) calls a
%   predicate that reaches a recursion.
recursivo((A, B)) :- !,
    (   recursivo(A) -> true ; recursivo(B) ).
recursivo(negacion:negar(G)) :- !,
    recursivo(G).
recursivo(G) :-
    functor(G, N, A),
    recursiva(N, A).

:- dynamic recursiva/2.     % internal name and arity of a predicate that reaches a recursion
:- dynamic con_negacion/2.  % name and arity of a predicate that reaches a negated literal

%   The predicates that reach a cycle are what is left of the graph once every predicate whose
%   callees are all gone is taken away, over and over (each one once, from those that call
%   nothing).
clasificar(PorClausula) :-
    retractall(recursiva(_, _)),
    findall(N/A, definido(N, A), Nodos),
    append(PorClausula, Aristas0),
    sort(Aristas0, Aristas),
    vertices_edges_to_ugraph(Nodos, Aristas, Grafo),
    transpose_ugraph(Grafo, Llamantes),
    findall(P-K, ( member(P-Qs, Grafo), length(Qs, K) ), Grados),
    list_to_assoc(Grados, Grado0),
    findall(P, member(P-0, Grados), Hojas),
    list_to_assoc(Llamantes, PorLlamado),
    quitar(Hojas, PorLlamado, Grado0, Grado),
    forall(( member(P, Nodos), get_assoc(P, Grado, K), K > 0 ),
           ( P = N/A, literal_interno(N, I), assertz(recursiva(I, A)) )),
    retractall(con_negacion(_, _)),
    (   get_assoc(negacion, PorLlamado, _)
    ->  list_to_assoc([negacion-si], Vistos0),
        alcanzan([negacion], PorLlamado, Vistos0, Vistos),
        forall(( gen_assoc(N/A, Vistos, _) ), assertz(con_negacion(N, A)))
    ;   true
    ).

%   The nodes from which one of the first can be reached, the first among them.
alcanzan([], _, Vistos, Vistos).
alcanzan([Q|Qs], PorLlamado, Vistos0, Vistos) :-
    get_assoc(Q, PorLlamado, Ps),
    nuevos(Ps, Vistos0, Vistos1, Qs, Pendientes),
    alcanzan(Pendientes, PorLlamado, Vistos1, Vistos).

nuevos([], Vistos, Vistos, Pendientes, Pendientes).
nuevos([P|Ps], Vistos0, Vistos, Pendientes0, Pendientes) :-
    (   get_assoc(P, Vistos0, _)
    ->  nuevos(Ps, Vistos0, Vistos, Pendientes0, Pendientes)
    ;   put_assoc(P, Vistos0, si, Vistos1),
        nuevos(Ps, Vistos1, Vistos, [P|Pendientes0], Pendientes)
    ).

quitar([], _, Grado, Grado).
quitar([Q|Qs], PorLlamado, Grado0, Grado) :-
    get_assoc(Q, PorLlamado, Ps),
    bajar(Ps, Grado0, Grado1, Qs, Pendientes),
    quitar(Pendientes, PorLlamado, Grado1, Grado).

bajar([], Grado, Grado, Pendientes, Pendientes).
bajar([P|Ps], Grado0, Grado, Pendientes0, Pendientes) :-
    get_assoc(P, Grado0, K0),
    K is K0 - 1,
    put_assoc(P, Grado0, K, Grado1),
    (   K =:= 0 -> Pendientes1 = [P|Pendientes0] ; Pendientes1 = Pendientes0 ),
    bajar(Ps, Grado1, Grado, Pendientes1, Pendientes).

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

repetidas(Termino, Repetidas) :-
    term_variables(Termino, Vs),
    findall(I, ( ocurrencia(Termino, V), nth_var(Vs, V, 1, I) ), Is),
    msort(Is, Ordenadas),
    dobles(Ordenadas, Dobles),
    variables_en(Dobles, Vs, Repetidas).

variables_en([], _, []).
variables_en([I|Is], Vs, [V|Rs]) :-
    nth1(I, Vs, V),
    variables_en(Is, Vs, Rs).

ocurrencia(T, V) :-
    (   var(T)
    ->  V = T
    ;   compound(T),
        arg(_, T, A),
        ocurrencia(A, V)
    ).

nth_var([W|Ws], V, I0, I) :-
    (   W == V -> I = I0 ; I1 is I0 + 1, nth_var(Ws, V, I1, I) ).

dobles([], []).
dobles([I, I|Is], [I|Ds]) :- !,
    saltar(I, Is, Resto),
    dobles(Resto, Ds).
dobles([_|Is], Ds) :-
    dobles(Is, Ds).

saltar(I, [J|Js], Resto) :- I == J, !, saltar(I, Js, Resto).
saltar(_, Js, Js).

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
        G = negacion:negar(I)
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
