:- module(tabulacion,
          [ tabulada/1,               % +Llamada
            vaciar_tablas/0,
            negacion_tabulada/3,      % +Objetivo, +Visibles, -Respuestas
            suelta/2                  % +Termino, -Respuesta
          ]).
:- use_module(terminos, [miembro/2, cargar_nativo/2, vaciar_bolsa/1, guardar/3, primera_celda/2,
                          siguiente_celda/3]).
:- use_module(almacen, [nombre_interno/3]).
:- use_module(desigualdades, [restricciones_de/2]).
:- use_module(frontera, [ frontera/6, clave/2, medida/4, negar_frontera/2, poner_todas/1,
                          relevantes/5, juntar/3 ]).
:- use_module(estado, [ marcar_dudosa/0, marcar_indefinida/0, rama/2, poner_rama/2,
                        clase_de_la_rama/1, cortes/1, fase/1, poner_fase/1, bloque/1,
                        poner_bloque/1, tablas/1, poner_tablas/1, pila_tablas/1,
                        poner_pila_tablas/1, lazos/1, poner_lazos/1, pasada_lazo/1,
                        poner_pasada_lazo/1, nueva_pasada_lazo/1, marca_profundidad/2,
                        poner_marca_profundidad/2 ]).

/** <module> Tables: calls that loop are answered from the answers found so far

A predicate on a cycle of the call graph whose recursive calls do not all go down a common
argument (see resolucion) is tabled: its clauses live under 't:p', and 'u:p' calls tabulada/1.
A call that repeats a variant of a call still being solved then no longer runs its clauses
again: it waits for that call's answers. The first call of a variant (the pioneer) runs its
clauses; a repeated call met on the way keeps the rest of its clause, up to the pioneer it
runs under, as a delimited continuation (reset/3 and shift/1), with the table it waits for.
When the clauses are done and no call under way around the pioneer is in its loop, the
pioneer is the leader of the loop: it gives every answer of every table of the loop to every
call waiting on that table, each answer once, going on with each, until no new answer comes
(SLG resolution, Chen and Warren, with local scheduling: a table gives its answers to its
callers once it is done). Each answer comes once; a goal that only supports itself has no
answer; left recursion ends.

Answers are constrained: the call's bindings and the disequalities on its variables, as data
cut loose from the state (as a collection keeps them, see frontera). A table belongs to the
call without the caller's constraints: the caller's disequalities only filter its answers, so
one table serves every caller of the variant.

Loops through negation are read by the well-founded semantics. A negation whose collection
reaches a table still being solved around it (`bucle` in frontera) cannot be decided from
that table: the first pass takes it to hold, and marks the loop. The loop's leader then
decides its tables by the alternating fixpoint (Van Gelder): with K the answers that surely
hold (at first none) and U those that may, a pass over every table of the loop with each
negation of one of them read as "no answer in K" gives U; a pass with each such negation read
as "no answer in U" gives the next K; and so on until K stays the same. Then K holds, U less K
is undefined, and the rest is false. Both passes are plain tabled evaluations (a negation of a
table of the loop is read from the other pass, not collected), kept apart from each other and
from the tables of the goal by the phase in which they run (fase/1 in frontera): `sobre`
computes what may hold and reads what is undefined as true, `bajo` computes what surely holds
and reads it as false, and `ninguna`, the goal's own, says it is undefined. A collection runs in
the other phase, as a negation turns the one into the other. A table belongs to its call and
its phase.

Lists of answers are made with juntar/3 (see frontera), never with the host's findall/3: a
loop is decided inside collections whose inference limits may end it at any step, and a
findall/3 cut short there can leave its answers in the list of another, even of the caller's.

The state lives in the registers of the goal being answered (see estado; vaciar_tablas/0
starts the tables afresh):
- tablas/1: m(Claves, Tablas, Cuantas, Pila, Tope). Claves is a trie from the phase and
  the variant of a call to the number of its table; Tablas is a vector of table records, Pila
  and Tope the completion stack: numbers of tables not complete, in the order their pioneers
  started. Both vectors are made of pieces of 1024 entries, and a record is placed once, with
  nb_setarg/3: a record is one term for as long as the goal runs, and no limit or error that
  cuts a step short can leave either vector half made.
- pila_tablas/1 (backtrackable): the calls under way around the current point, newest
  first: e(Profundidad, p, Registro) for a pioneer, e(Profundidad, m, Marca) for a collection
  (pushed by frontera), so that a loop that passes through a negation is seen by it;
- lazos/1 (backtrackable): the loops through negation being decided, newest first, each a
  trie from the variant of each of its calls to l(K, U), its answers in the last pass of each
  kind (`desconocidas` before the first); pasada_lazo/1 (backtrackable) the number of the pass
  under way, and nueva_pasada_lazo/1 gives each pass a number of its own.

A table record is tabla(Estado, Respuestas, Lider, Profundidad, Posicion, Guia, Esperas, Numero,
Nodo, Lazo), each field read and written by name (tabla_estado/2, poner_tabla_estado/2, ...):
- Estado: `evaluando` while its pioneer runs (it is then on the pila), `evaluada` when the
  pioneer ended inside the loop of an older call (whose leader will go on with it),
  `completa`, or `borrada` (given up: a later call starts it again);
- Respuestas: the store of its answers (see below), each kept once, that grows at the end while
  it is read;
- Lider: the depth of the oldest call under way that this one's answers depend on;
- Guia: for an `evaluada` table, the table of the call its loop reached;
- Esperas: the calls waiting on it, a bag (see terminos) of e(w(Resto, Llamada, Destino, Clave,
  Profundidad, Dudosa, Indefinida), Dada): the continuation, the call it waits with, the table
  and the call of the clause it belongs to, that pioneer's depth, the state of its branch, and
  the position of the last answer given to it;
- Posicion: its place on the completion stack; Numero; Nodo: its call's node in Claves;
- Lazo: `si` when a loop through negation reaches it (the loop's leader decides it).

An answer is Clave-Desigualdades, with a class: `segura`, `dudosa` (see frontera), `indefinida`
(it rests on something undefined) or `posible` (an answer of U: undefined where no answer of K,
the sure ones before it in the same table, holds). A store keeps each answer once, up to
variables, with the best class it came with: a sure one over an undefined one over a doubtful
one. Given again with a better class, it is kept again at the end, so that the calls waiting on
the table get it too, and readers of the answers in force pass over the copy before. Its
predicates, from motor_nativo.so (in C++, so that the host's stacks hold no answer):
- respuestas_nuevas(-Almacen), respuestas_vaciar(+Almacen), respuestas_vaciar_todas;
- respuesta_anadir(+Almacen, +Clase, +Respuesta), Respuesta cut loose from the state;
- respuesta_vista(+Almacen, +Respuesta, -Clase), semidet: the class it is kept with;
- respuesta_llana(+Almacen, +Clave, -Vista): for a ground Clave, Vista is `segura` when Clave-[]
  is kept as sure, else something to give respuesta_anadir_llana(+Almacen, +Clase, +Clave,
  +Vista), which adds Clave-[] (natively without making its key again); `no` for any other;
- respuesta_siguiente(+Almacen, +Desde, +Cuales, -Hasta, -Clase, -Respuesta), semidet: the
  first answer after position Desde (0 before the first) of all of them (Cuales = todas) or of
  those in force (vigentes), a copy; Hasta is its position, which a later call takes as Desde;
- respuestas_fijas(+Almacen, -Claves), semidet: when every answer in force is a sure Clave-[]
  with Clave ground, the list of those Claves in order; respuestas_fijas_desde(+Almacen, +Desde,
  +Cuantas, -Hasta, -Claves), semidet: then the next Cuantas of them after position Desde, Hasta
  the position of the last, failing when none is left (a store read from 0 on, unchanged).
*/


% ---------------------------------------------------------------- records

%   The fields of the records above, by name: a reader and, where a field changes, a writer
%   (nb_setarg/3, or nb_linkarg/3 for a cell of the record's own list), each compiled where it
%   is called (en_linea/2, see terminos).

%   The table record.
tabla_estado(T, X) :- arg(1, T, X).
tabla_respuestas(T, X) :- arg(2, T, X).
tabla_lider(T, X) :- arg(3, T, X).
tabla_profundidad(T, X) :- arg(4, T, X).
tabla_posicion(T, X) :- arg(5, T, X).
tabla_guia(T, X) :- arg(6, T, X).
tabla_esperas(T, X) :- arg(7, T, X).
tabla_numero(T, X) :- arg(8, T, X).
tabla_nodo(T, X) :- arg(9, T, X).
tabla_lazo(T, X) :- arg(10, T, X).
poner_tabla_estado(T, X) :- nb_setarg(1, T, X).
poner_tabla_lider(T, X) :- nb_setarg(3, T, X).
poner_tabla_profundidad(T, X) :- nb_setarg(4, T, X).
poner_tabla_posicion(T, X) :- nb_setarg(5, T, X).
poner_tabla_guia(T, X) :- nb_setarg(6, T, X).
poner_tabla_lazo(T, X) :- nb_setarg(10, T, X).

%   The tables of the goal, m(Claves, Tablas, Cuantas, Pila, Tope) (tablas/1 in estado), and
%   its two vectors: the records by number, the completion stack by place.
tablas_claves(M, X) :- arg(1, M, X).
tablas_cuantas(M, X) :- arg(3, M, X).
tablas_tope(M, X) :- arg(5, M, X).
poner_tablas_cuantas(M, X) :- nb_setarg(3, M, X).
poner_tablas_tope(M, X) :- nb_setarg(5, M, X).
tabla_registrada(M, Numero, Tabla) :- elemento(M, 2, Numero, Tabla).
registrar_tabla(M, Numero, Tabla) :- poner_elemento(M, 2, Numero, Tabla).
en_la_pila(M, Lugar, Numero) :- elemento(M, 4, Lugar, Numero).
apilar(M, Lugar, Numero) :- poner_elemento(M, 4, Lugar, Numero).

%   A wait on a table, e(Espera, Dada): the wait, w(Resto, Llamada, Destino, Clave,
%   Profundidad, Dudosa, Indefinida), and the position of the last answer given to it.
espera(E, X) :- arg(1, E, X).
dada(E, X) :- arg(2, E, X).
enlazar_dada(E, X) :- nb_linkarg(2, E, X).
espera_destino(W, X) :- arg(3, W, X).

terminos:en_linea(tabulacion, tabla_estado(_, _)).
terminos:en_linea(tabulacion, tabla_respuestas(_, _)).
terminos:en_linea(tabulacion, tabla_lider(_, _)).
terminos:en_linea(tabulacion, tabla_profundidad(_, _)).
terminos:en_linea(tabulacion, tabla_posicion(_, _)).
terminos:en_linea(tabulacion, tabla_guia(_, _)).
terminos:en_linea(tabulacion, tabla_esperas(_, _)).
terminos:en_linea(tabulacion, tabla_numero(_, _)).
terminos:en_linea(tabulacion, tabla_nodo(_, _)).
terminos:en_linea(tabulacion, tabla_lazo(_, _)).
terminos:en_linea(tabulacion, poner_tabla_estado(_, _)).
terminos:en_linea(tabulacion, poner_tabla_lider(_, _)).
terminos:en_linea(tabulacion, poner_tabla_profundidad(_, _)).
terminos:en_linea(tabulacion, poner_tabla_posicion(_, _)).
terminos:en_linea(tabulacion, poner_tabla_guia(_, _)).
terminos:en_linea(tabulacion, poner_tabla_lazo(_, _)).
terminos:en_linea(tabulacion, tablas_claves(_, _)).
terminos:en_linea(tabulacion, tablas_cuantas(_, _)).
terminos:en_linea(tabulacion, tablas_tope(_, _)).
terminos:en_linea(tabulacion, poner_tablas_cuantas(_, _)).
terminos:en_linea(tabulacion, poner_tablas_tope(_, _)).
terminos:en_linea(tabulacion, espera(_, _)).
terminos:en_linea(tabulacion, dada(_, _)).
terminos:en_linea(tabulacion, enlazar_dada(_, _)).
terminos:en_linea(tabulacion, espera_destino(_, _)).
terminos:en_linea(tabulacion, tabla_registrada(_, _, _)).
terminos:en_linea(tabulacion, registrar_tabla(_, _, _)).
terminos:en_linea(tabulacion, en_la_pila(_, _, _)).
terminos:en_linea(tabulacion, apilar(_, _, _)).

%!  vaciar_tablas is det.
%   Forgets every table: each goal starts afresh.
vaciar_tablas :-
    (   tablas(m(Viejas, _, _, _, _)) -> true ; Viejas = no ),
    trie_new(Nuevas),
    functor(Tablas, v, 512),
    functor(Pila, v, 512),
    poner_tablas(m(Nuevas, Tablas, 0, Pila, 0)),
    (   Viejas \== no -> catch(trie_destroy(Viejas), error(_, _), true) ; true ),
    respuestas_vaciar_todas.            % the answers outside the stacks go with their tables

%!  tabulada(+Llamada) is nondet.
%   The answers of a call of a tabled predicate ('t:p'(...)), each once.
tabulada(Llamada) :-
    arbol_acotado(Llamada),
    entera(Llamada, Entera),
    copy_term_nat(Llamada, Clave),
    contexto(Contexto),
    tablas(M),
    tablas_claves(M, Claves),
    (   trie_lookup(Claves, Contexto-Clave, Numero)
    ->  (   tabla_registrada(M, Numero, Tabla)
        ->  tabla_estado(Tabla, Estado),
            llamar(Estado, Tabla, Clave, Llamada, Entera)
        ;   registro(M, Numero, k(Contexto-Clave), Tabla),   % its making was cut short
            pionera(Tabla, Clave, Llamada, Entera)
        )
    ;   Contexto \== ninguna-0,
        trie_lookup(Claves, (ninguna-0)-Clave, Numero),
        tabla_registrada(M, Numero, Tabla),
        tabla_estado(Tabla, completa)
    ->  leer(Tabla, Llamada, Entera)        % the goal's own, done: each phase reads it its way
    ;   nueva_tabla(M, Contexto-Clave, Tabla),
        pionera(Tabla, Clave, Llamada, Entera)
    ).

%   The goal of a collection (see frontera) may take its table whole: the collection leaves
%   bloque(Objetivo, Claves) in bloque/1 (see estado), and the first call, which is Objetivo's, takes it
%   away, so that no call inside sees it. Entera is then Claves, for leer/3 to bind, when the
%   call is free of constraints; `no` otherwise.

entera(Llamada, Entera) :-
    (   bloque(Bloque),
        Bloque \== no
    ->  poner_bloque(no),
        (   Bloque = bloque(Objetivo, Claves),
            Objetivo =.. [_|Args],
            Llamada =.. [_|Args1],
            Args1 == Args,
            term_attvars(Llamada, [])
        ->  Entera = Claves
        ;   Entera = no
        )
    ;   Entera = no
    ).

%   The phase, and the pass of a loop being decided (0 outside any): the tables of each pass
%   are its own.
contexto(Fase-Pasada) :-
    fase(Fase),
    pasada_lazo(Pasada).

llamar(completa, Tabla, _, Llamada, Entera) :-
    leer(Tabla, Llamada, Entera).
llamar(evaluando, Tabla, _, Llamada, _) :-       % a loop: the call waits for its answers
    consumir(Tabla, Llamada).
llamar(evaluada, Tabla, _, Llamada, _) :-        % in the loop of a call still under way
    consumir(Tabla, Llamada).
llamar(borrada, Tabla, Clave, Llamada, Entera) :-   % given up: it starts again, from nothing
    tabla_respuestas(Tabla, Respuestas),
    respuestas_vaciar(Respuestas),
    pionera(Tabla, Clave, Llamada, Entera).

%   The depth of the call under way that a table not done depends on: its pioneer's while it
%   runs, else that of the table its loop reached, and so on.
profundidad_de(Tabla, Profundidad) :-
    tabla_estado(Tabla, Estado),
    (   Estado == evaluando
    ->  tabla_profundidad(Tabla, Profundidad)
    ;   Estado == evaluada,
        tabla_guia(Tabla, Guia),
        tabla(Guia, G),
        G \== Tabla,
        profundidad_de(G, Profundidad)
    ).

tabla(Numero, Tabla) :-
    tablas(M),
    tabla_registrada(M, Numero, Tabla).

%   The vectors of M (the tables, argument 2, and the completion stack, argument 4) are made of
%   pieces of 1024 entries, each placed once: a limit or an error that cuts any step short
%   leaves every vector whole.
elemento(M, I, N, X) :-
    arg(I, M, Raiz),
    Trozo is (N - 1) >> 10 + 1,
    arg(Trozo, Raiz, Entradas),
    nonvar(Entradas),
    Lugar is (N - 1) /\ 1023 + 1,
    arg(Lugar, Entradas, X),
    nonvar(X).

poner_elemento(M, I, N, X) :-
    arg(I, M, Raiz),
    Trozo is (N - 1) >> 10 + 1,
    (   Trozo > 512
    ->  throw(error(resource_error(tablas), context(tabulada/1, cuantas(524288))))
    ;   true
    ),
    arg(Trozo, Raiz, Entradas0),
    (   var(Entradas0)
    ->  functor(Vacio, t, 1024),
        nb_setarg(Trozo, Raiz, Vacio),
        arg(Trozo, Raiz, Entradas)
    ;   Entradas = Entradas0
    ),
    Lugar is (N - 1) /\ 1023 + 1,
    nb_setarg(Lugar, Entradas, X).

%!  depende_de(+Profundidad) is det.
%   The current point depends on the call under way at that depth: every pioneer above it is
%   in that call's loop, and every collection above it saw a part of a table not yet done.
depende_de(Profundidad) :-
    pila_tablas(Pila),
    marcar(Pila, Profundidad).

%   A pioneer whose leader is already as deep has had everything below it marked. A collection
%   keeps the least depth that a loop leaving it reached.
marcar([e(K, Clase, R)|Es], D) :-
    K > D, !,
    (   Clase == p
    ->  tabla_lider(R, L),
        (   L =< D
        ->  true
        ;   poner_tabla_lider(R, D),
            marcar(Es, D)
        )
    ;   marca_profundidad(R, Antes),
        (   ( Antes == no ; Antes > D ) -> poner_marca_profundidad(R, D) ; true ),
        marcar(Es, D)
    ).
marcar(_, _).

%   The answers of a table read once it is done, those in force: a copy of each, its
%   disequalities put again. A table of sure ground answers without disequalities gives them
%   all in one list: to the goal of a collection that may take its table whole (Entera free,
%   see entera/2), as Entera, Llamada left as it is; to any other call of a table done, one
%   after another from lists of a few hundred (the table no longer changes).
leer(Tabla, Llamada, Entera) :-
    tabla_respuestas(Tabla, Respuestas),
    (   var(Entera),
        respuestas_fijas(Respuestas, Claves)
    ->  Entera = Claves
    ;   tabla_estado(Tabla, completa),
        respuestas_fijas_desde(Respuestas, 0, 256, Hasta, Claves)
    ->  leer_fijas(Claves, Hasta, Respuestas, Llamada)
    ;   leer_(Respuestas, 0, Tabla, Llamada)
    ).

%   A few hundred at a time, so that a read under way holds no more than that.
leer_fijas(Claves, Hasta, Respuestas, Llamada) :-
    (   miembro(Llamada, Claves)
    ;   respuestas_fijas_desde(Respuestas, Hasta, 256, Hasta1, Claves1),
        leer_fijas(Claves1, Hasta1, Respuestas, Llamada)
    ).

leer_(Respuestas, Desde, Tabla, Llamada) :-
    respuesta_siguiente(Respuestas, Desde, vigentes, Hasta, Clase, Respuesta),
    (   dar(Clase, Respuesta, Tabla, Llamada)
    ;   leer_(Respuestas, Hasta, Tabla, Llamada)
    ).

%   The answers of a table whose pioneer is still running, including those found while they
%   are read, up to its end as it stands then.
leer_viva(Respuestas, Desde, Tabla, Llamada) :-
    respuesta_siguiente(Respuestas, Desde, todas, Hasta, Clase, Respuesta),
    (   dar(Clase, Respuesta, Tabla, Llamada)
    ;   leer_viva(Respuestas, Hasta, Tabla, Llamada)
    ).

%   A copy of an answer, as the store gives it, taken by the call.
dar(Clase, Clave-Ds, Tabla, Llamada) :-
    Llamada = Clave,
    (   Ds == [] -> true ; poner_todas(Ds) ),
    (   Clase == segura -> true ; clase(Clase, Tabla, Llamada) ).

clase(segura, _, _).
clase(dudosa, _, _) :-
    marcar_dudosa.
clase(indefinida, _, _) :-
    marcar_indefinida.
clase(posible, Tabla, Llamada) :-            % where no sure answer of the table holds
    Llamada =.. [_|Args],
    juntar(Valores-Ds, ( respuesta_de(Tabla, C, Clave-Ds),
                          C \== posible,
                          Clave =.. [_|Valores] ),
            Seguras),
    negar_frontera(Args, f(Seguras, [], [])),
    marcar_indefinida.

%   Every answer the table keeps, those given up for a better copy too.
respuesta_de(Tabla, Clase, Respuesta) :-
    tabla_respuestas(Tabla, Respuestas),
    respuesta_de_(Respuestas, 0, Clase, Respuesta).

respuesta_de_(Respuestas, Desde, Clase, Respuesta) :-
    respuesta_siguiente(Respuestas, Desde, todas, Hasta, Clase0, Respuesta0),
    (   Clase = Clase0, Respuesta = Respuesta0
    ;   respuesta_de_(Respuestas, Hasta, Clase, Respuesta)
    ).

%   A number is taken first, then the call is keyed to it, then its record is placed: cut
%   short between the last two, the number is keyed to no record, and the next call of the
%   variant places one (see tabulada/1).
nueva_tabla(M, Clave, Tabla) :-
    tablas_cuantas(M, N0),
    Numero is N0 + 1,
    poner_tablas_cuantas(M, Numero),
    tablas_claves(M, Claves),
    trie_insert(Claves, Clave, Numero, Nodo),
    registro(M, Numero, Nodo, Tabla).

registro(M, Numero, Nodo, Tabla) :-
    respuestas_nuevas(Respuestas),
    registrar_tabla(M, Numero,
                   tabla(borrada, Respuestas, 0, 0, 0, 0, bolsa([], []), Numero, Nodo, no)),
    tabla_registrada(M, Numero, Tabla).

%   A repeated call of a table not done. Where no collection stands between it and the pioneer
%   it runs under, it waits: the rest of its clause, up to that pioneer, is kept with the
%   table (a delimited continuation), and the loop's leader gives it every answer the table
%   has or will have. Inside a collection whose goal reached the table from outside, the wait
%   would outlive the collection: it reads what the table has so far, and the collection knows
%   it saw a part of a loop (a negation whose loop passes through itself, see negacion_tabulada).
consumir(Tabla, Llamada) :-
    (   profundidad_de(Tabla, Profundidad)
    ->  true
    ;   tabla_profundidad(Tabla, Profundidad)
    ),
    depende_de(Profundidad),
    pila_tablas(Pila),
    tabla_respuestas(Tabla, Respuestas),
    (   Pila = [e(Arriba, p, _)|_]
    ->  leer_y_esperar(Respuestas, 0, Tabla, Llamada, Arriba)
    ;   leer_viva(Respuestas, 0, Tabla, Llamada)
    ).

%   The answers the table has are read at once, as it grows; at its end, the call waits for the
%   ones to come, from there on.
leer_y_esperar(Respuestas, Desde, Tabla, Llamada, Arriba) :-
    (   respuesta_siguiente(Respuestas, Desde, vigentes, Hasta, Clase, Respuesta)
    ->  (   dar(Clase, Respuesta, Tabla, Llamada)
        ;   leer_y_esperar(Respuestas, Hasta, Tabla, Llamada, Arriba)
        )
    ;   rama(Dudosa, Indefinida),
        tabla_numero(Tabla, Numero),
        shift(espera(Numero, Llamada, Arriba, Dudosa, Indefinida, Desde))
    ).

%   The first call of a variant, or one of a table given up: its clauses, then, when no call
%   under way around it is in its loop, the loop's answers to every waiting call until none
%   comes; then its answers.
pionera(Tabla, Clave, Llamada, Entera) :-
    pila_tablas(Pila),
    (   Pila = [e(K, _, _)|_] -> Profundidad is K + 1 ; Profundidad = 1 ),
    rama(Antes, AntesI),
    cortes(Cortes),
    catch(( empezar_tabla(Tabla, Profundidad),
            poner_pila_tablas([e(Profundidad, p, Tabla)|Pila]),
            evaluar(Tabla, Clave, Pila, Cortes)
          ),
          Bola,
          abandonar(Tabla, Bola)),
    poner_rama(Antes, AntesI),
    poner_pila_tablas(Pila),
    (   tabla_estado(Tabla, evaluada)
    ->  consumir(Tabla, Llamada)
    ;   leer(Tabla, Llamada, Entera)
    ).

%   Pushed on the completion stack: its place is set before the top moves, so that a pioneer
%   cut short at any step gives up no table below it.
empezar_tabla(Tabla, Profundidad) :-
    poner_tabla_posicion(Tabla, 0),
    tabla_esperas(Tabla, Esperas),
    vaciar_bolsa(Esperas),
    poner_tabla_estado(Tabla, evaluando),
    poner_tabla_lider(Tabla, Profundidad),
    poner_tabla_profundidad(Tabla, Profundidad),
    tablas(M),
    tablas_tope(M, Tope0),
    Tope is Tope0 + 1,
    tabla_numero(Tabla, Numero),
    apilar(M, Tope, Numero),
    poner_tabla_posicion(Tabla, Tope),
    poner_tablas_tope(M, Tope).

evaluar(Tabla, Clave, Pila, Cortes) :-
    (   poner_rama(no, no),
        seguir(vorn_programa:Clave, Tabla, Clave),
        fail
    ;   true
    ),
    completar(Tabla),
    tabla_lider(Tabla, Lider),
    tabla_profundidad(Tabla, Profundidad),
    (   Lider < Profundidad
    ->  guia(Pila, Lider, Guia),
        tabla_numero(Guia, NumeroGuia),
        poner_tabla_guia(Tabla, NumeroGuia),
        (   tabla_lazo(Tabla, si) -> poner_tabla_lazo(Guia, si) ; true ),
        poner_tabla_estado(Tabla, evaluada)
    ;   tabla_lazo(Tabla, si)
    ->  decidir_lazo(Tabla, Cortes)
    ;   cortes(Cortes1),
        (   Cortes1 =:= Cortes -> Final = completa ; Final = borrada ),
        cerrar(Tabla, Final)
    ).

%   Runs Objetivo, part of a clause of table Destino whose call is Clave: an end reached is an
%   answer of Destino; a wait met is kept with the table waited for.
seguir(Objetivo, Destino, Clave) :-
    reset(Objetivo, Bola, Resto),
    (   Resto == 0
    ->  respuesta_de_la_llamada(Destino, Clave)
    ;   Bola = espera(Numero, Llamada, Profundidad, Dudosa, Indefinida, Desde),
        tabla(Numero, Esperada),
        tabla_numero(Destino, NumeroDestino),
        esperar(Esperada, w(Resto, Llamada, NumeroDestino, Clave, Profundidad, Dudosa, Indefinida),
                Desde)
    ).

%   This runs once for each answer found, most often for one the table has as a sure one
%   already, which needs nothing more; dudosa/0 and indefinida/0 are read in place. An answer
%   with disequalities whose values the table has as a sure answer without any is covered by
%   that one and adds nothing.
respuesta_de_la_llamada(Tabla, Clave) :-
    tabla_respuestas(Tabla, Respuestas),
    respuesta_llana(Respuestas, Clave, Vista),
    (   Vista == segura
    ->  true
    ;   clase_de_la_rama(Clase),
        (   Vista \== no
        ->  respuesta_anadir_llana(Respuestas, Clase, Clave, Vista)
        ;   desigualdades_de(Clave, Ds),
            copy_term_nat(Clave-Ds, Copia),
            (   Ds \== [],
                Copia = General-_,
                respuesta_vista(Respuestas, General-[], segura)
            ->  true                            % the same values, sure and unconstrained
            ;   respuesta_anadir(Respuestas, Clase, Copia)
            )
        )
    ).

%   A waiting call, kept (a copy) at the end of the table's list of them with the last answer
%   it was given: the position Desde.
esperar(Tabla, Espera, Desde) :-
    tabla_esperas(Tabla, Esperas),
    guardar(Esperas, e(Espera, sin), E),
    enlazar_dada(E, Desde).

%   Every table from the leader up the completion stack gives each call waiting on it every
%   answer it has not given it yet, until a pass over them gives none; it stops at once when
%   a call met on the way shows that the loop reaches below the leader.
completar(Tabla) :-
    tabla_posicion(Tabla, Desde),
    Hecho = h(Nada),                  % built at run time, so nb_setarg/3 may change it
    Nada = si,
    (   tabla_lider(Tabla, Lider),
        tabla_profundidad(Tabla, Profundidad),
        Lider < Profundidad
    ->  true
    ;   tablas(M),
        tablas_tope(M, Tope),
        forall(( between(Desde, Tope, I),
                 en_la_pila(M, I, Numero),
                 tabla_registrada(M, Numero, T),
                 tabla_posicion(T, I) ),
               dar_esperas(T, Hecho)),
        (   arg(1, Hecho, no) -> completar(Tabla) ; true )
    ).

dar_esperas(T, Hecho) :-
    tabla_esperas(T, Esperas),
    primera_celda(Esperas, Primera),
    dar_esperas_(Primera, T, Hecho).

dar_esperas_(Celda, T, Hecho) :-
    (   siguiente_celda(Celda, Siguiente, E)
    ->  dar_nuevas(E, T, Hecho),
        dar_esperas_(Siguiente, T, Hecho)
    ;   true
    ).

%   e(Espera, Dada): Dada is the position of the last answer given, those after it are new.
%   A wait whose making was cut short before it pointed into the answers starts from the first
%   (which may give it some twice: its clause's table keeps each once);
%   one for a clause of a table given up is passed over.
dar_nuevas(E, T, Hecho) :-
    dada(E, Dada0),
    (   Dada0 == sin -> Dada = 0 ; Dada = Dada0 ),
    tabla_respuestas(T, Respuestas),
    (   respuesta_siguiente(Respuestas, Dada, vigentes, Hasta, Clase, Respuesta),
        espera(E, Espera),
        espera_destino(Espera, NumeroDestino),
        tabla(NumeroDestino, Destino),
        tabla_estado(Destino, Estado),
        Estado \== borrada
    ->  pila_tablas(Debajo),
        nb_setarg(1, Hecho, no),
        dar_desde(Respuestas, Hasta, Clase, Respuesta, E, Espera, Destino, Debajo, T)
    ;   true
    ).

dar_desde(Respuestas, Hasta, Clase, Respuesta, E, Espera, Destino, Debajo, T) :-
    enlazar_dada(E, Hasta),
    (   reanudar(Espera, Clase, Respuesta, Destino, Debajo, T),
        fail
    ;   true
    ),
    (   respuesta_siguiente(Respuestas, Hasta, vigentes, Hasta1, Clase1, Respuesta1)
    ->  dar_desde(Respuestas, Hasta1, Clase1, Respuesta1, E, Espera, Destino, Debajo, T)
    ;   true
    ).

%   A waiting call goes on where it stopped, as part of a clause of its pioneer: that pioneer
%   stands at its depth above the calls under way now (the leader's, which its loop reaches).
reanudar(w(Resto0, Llamada0, _, Clave0, Profundidad, Dudosa, Indefinida), Clase, Respuesta,
         Destino, Debajo, T) :-
    copy_term(Resto0-Llamada0-Clave0, Resto-Llamada-Clave),
    poner_pila_tablas([e(Profundidad, p, Destino)|Debajo]),
    poner_rama(Dudosa, Indefinida),
    dar(Clase, Respuesta, T, Llamada),
    seguir(Resto, Destino, Clave).

%   The tables from a leader up the completion stack.
de_su_lazo(Tabla, T) :-
    tabla_posicion(Tabla, Desde),
    Desde > 0,
    tablas(M),
    tablas_tope(M, Tope),
    between(Desde, Tope, I),
    en_la_pila(M, I, Numero),
    tabla_registrada(M, Numero, T),
    tabla_posicion(T, I).

%!  suelta(+Termino, -Respuesta) is det.
%   Termino and the disequalities on its variables, Valores-Ds as a frontier holds them: a copy
%   cut loose from the state.
suelta(Termino, Respuesta) :-
    desigualdades_de(Termino, Ds),
    copy_term_nat(Termino-Ds, Respuesta).

%   The disequalities on the term's variables, as a frontier keeps them (see frontera): one
%   on a local of the derivation can always be met and is left out.
desigualdades_de(Termino, Ds) :-
    term_variables(Termino, Ws),
    (   Ws == []
    ->  Ds = []
    ;   restricciones_de(Ws, Registros),
        relevantes(Registros, Ws, 0, Ds, _)
    ).

%!  negacion_tabulada(+Objetivo, +Visibles, -Respuestas) is det.
%   The frontier of a negated call of a tabled predicate ('u:p'(...)), as frontera/6 gives it,
%   read by the loop through negation being decided when the call is one of its own: in a
%   pass that computes what may hold its negation is "no answer in K", in one that computes
%   what surely holds "no answer in U". A negation found to close a loop through itself marks
%   the loop, and holds for the first pass; in a pass, a call the loop had not met before joins
%   it, unknown until the next pass.
negacion_tabulada(Objetivo, Visibles, Respuestas) :-
    tabulada_de(Objetivo, Llamada),
    arbol_acotado(Llamada),
    copy_term_nat(Llamada, Clave),
    lazos(Lazos),
    (   de_un_lazo(Lazos, Clave, l(K, U))
    ->  fase(Fase),
        (   Fase == bajo -> Lectura = U ; Lectura = K ),
        instantanea(Lectura, Llamada, Visibles, Respuestas)
    ;   clave(Objetivo, C),
        medida(Objetivo, Limite, Tamano, _),
        frontera(Objetivo, Visibles, C, Limite, Tamano, Respuestas0),
        (   Respuestas0 = bucle(Profundidad)
        ->  en_lazo(Profundidad),
            (   Lazos = [Lazo|_] -> unir(Lazo, Clave, l(desconocidas, desconocidas)) ; true ),
            instantanea(desconocidas, Llamada, Visibles, Respuestas)
        ;   Respuestas = Respuestas0
        )
    ).

tabulada_de(Objetivo, Llamada) :-
    Objetivo =.. [I|Args],
    nombre_interno(u, N, I),
    nombre_interno(t, N, T),
    Llamada =.. [T|Args].

de_un_lazo([Lazo|Lazos], Clave, Lectura) :-
    (   trie_lookup(Lazo, Clave, Lectura0)
    ->  Lectura = Lectura0
    ;   de_un_lazo(Lazos, Clave, Lectura)
    ).

%   The answers of the last pass as a frontier of the call; unknown ones may hold (computing
%   what surely holds) or not (computing what may).
instantanea(desconocidas, _, _, Respuestas) :- !,
    fase(Fase),
    (   Fase == bajo -> Respuestas = trivial ; Respuestas = f([], [], []) ).
instantanea(Lista, Llamada, Visibles, f(Seguras, [], [])) :-
    juntar(Valores-Ds, ( miembro(Clave-Ds, Lista),
                          copy_term_nat(Llamada-Visibles, Clave-Valores) ),
            Seguras).


%   The pioneer at that depth is on a loop through negation.
en_lazo(Profundidad) :-
    pila_tablas(Pila),
    guia(Pila, Profundidad, Tabla),
    poner_tabla_lazo(Tabla, si).

%   The leader of a loop through negation, its tables all met: the alternating fixpoint over
%   them, each pass its own tables, then each table of the loop takes its answers from the
%   last passes: those of K hold, those of U but not K are undefined.
decidir_lazo(Tabla, Cortes) :-
    trie_new(Lazo),
    forall(de_su_lazo(Tabla, T),
           ( clave_de(T, _-Clave), unir(Lazo, Clave, l([], desconocidas)) )),
    lazos(Lazos),
    fase(Fase),
    pasada_lazo(Pasada),
    poner_lazos([Lazo|Lazos]),
    alternar(Lazo),
    poner_lazos(Lazos),
    poner_fase(Fase),
    poner_pasada_lazo(Pasada),
    cortes(Cortes1),
    (   Cortes1 =:= Cortes -> Final = completa ; Final = borrada ),
    forall(de_su_lazo(Tabla, T), decidida(T, Lazo)),
    cerrar(Tabla, Final),
    trie_destroy(Lazo).

unir(Lazo, Clave, Valor) :-
    (   trie_lookup(Lazo, Clave, _) -> true ; trie_insert(Lazo, Clave, Valor) ).

clave_de(Tabla, Clave) :-
    tabla_nodo(Tabla, Nodo),
    (   Nodo = k(Clave0) -> Clave = Clave0 ; trie_term(Nodo, Clave) ).

%   U from K, then K from U, until K stays the same (K only grows, U only shrinks). A loop whose
%   K grows without end runs until the time limit.
alternar(Lazo) :-
    pasada(Lazo, sobre),
    cuentas(Lazo, Antes),
    pasada(Lazo, bajo),
    cuentas(Lazo, Despues),
    (   Antes == Despues
    ->  true
    ;   alternar(Lazo)
    ).

%   The answers of K of each call of the loop, as ground data in a standard order: the same
%   twice when K did not change. (Their number could stay while they change: a loop over
%   terms may give each pass one answer, each time larger.)
cuentas(Lazo, Cuentas) :-
    juntar(Clave-K1, ( trie_gen(Lazo, Clave, l(K, _)),
                        numbervars(Clave, 0, _),
                        (   K == desconocidas
                        ->  K1 = desconocidas
                        ;   juntar(A, ( miembro(A, K), numbervars(A, 0, _) ), K0),
                            msort(K0, K1)
                        ) ),
            Cuentas0),
    msort(Cuentas0, Cuentas).

pasada(Lazo, Fase) :-
    nueva_pasada_lazo(N),
    poner_pasada_lazo(N),
    poner_fase(Fase),
    juntar(Clave, trie_gen(Lazo, Clave, _), Claves),
    forall(miembro(Clave, Claves),
           ( copy_term(Clave, Llamada), forall(tabulada(Llamada), true) )),
    forall(miembro(Clave, Claves),
           (   respuestas_de(Fase-N, Clave, Respuestas),
               trie_lookup(Lazo, Clave, l(K, U)),
               (   Fase == sobre
               ->  trie_update(Lazo, Clave, l(K, Respuestas))
               ;   trie_update(Lazo, Clave, l(Respuestas, U))
               )
           )).

respuestas_de(Contexto, Clave, Respuestas) :-
    tablas(M),
    tablas_claves(M, Claves),
    (   trie_lookup(Claves, Contexto-Clave, Numero),
        tabla_registrada(M, Numero, T)
    ->  juntar(R, respuesta_de(T, _, R), Respuestas)
    ;   Respuestas = []
    ).

%   A table of the loop takes its answers from the passes, as its phase reads them.
decidida(Tabla, Lazo) :-
    clave_de(Tabla, (Fase-_)-Clave),
    trie_lookup(Lazo, Clave, l(K, U)),
    tabla_respuestas(Tabla, Respuestas),
    respuestas_vaciar(Respuestas),
    (   Fase == sobre
    ->  anadir_todas(U, segura, Tabla)
    ;   Fase == bajo
    ->  anadir_todas(K, segura, Tabla)
    ;   anadir_todas(K, segura, Tabla),
        anadir_todas(U, posible, Tabla)
    ).

anadir_todas(desconocidas, _, _) :- !.
anadir_todas(Lista, Clase, Tabla) :-
    tabla_respuestas(Tabla, Respuestas),
    forall(miembro(R, Lista), anadir_nueva(Respuestas, Clase, R)).

%   An answer of U already in K is not added again as a possible one.
anadir_nueva(Respuestas, posible, R) :-
    respuesta_vista(Respuestas, R, _), !.
anadir_nueva(Respuestas, Clase, R) :-
    respuesta_anadir(Respuestas, Clase, R).

%   The pioneer at the depth of a leader.
guia([e(K, Clase, R)|Es], D, Guia) :-
    (   K =:= D, Clase == p
    ->  Guia = R
    ;   guia(Es, D, Guia)
    ).

%   A leader's loop is done: its table and every one above it on the completion stack, each
%   complete (or given up, Final = borrada).
cerrar(Tabla, Final) :-
    tabla_posicion(Tabla, Desde),
    (   Desde > 0
    ->  tablas(M),
        tablas_tope(M, Tope),
        Tope1 is min(Tope, Desde - 1),
        poner_tablas_tope(M, Tope1),
        forall(( between(Desde, Tope, I),
                 en_la_pila(M, I, Numero),
                 tabla_registrada(M, Numero, T),
                 tabla_posicion(T, I),
                 T \== Tabla ),
               terminar(T, Final))
    ;   true
    ),
    terminar(Tabla, Final).

terminar(T, Final) :-
    (   tabla_estado(T, E), E \== completa, E \== borrada
    ->  poner_tabla_estado(T, Final),
        tabla_esperas(T, Esperas),                  % no call waits on it any more
        vaciar_bolsa(Esperas)
    ;   true
    ).

%   A pioneer cut short by a budget of a collection: its table and every one started after it
%   are given up, and the goal goes on. Anything else (a time limit, the stacks run out, an
%   error) ends the goal: every table goes at once, so that whoever reports it has room to, and
%   the pioneers around this one find nothing left to give up. What ends the goal is Bola, even
%   when the budget of a collection runs out while the tables go.
abandonar(Tabla, Bola) :-
    (   \+ dentro_de_la_meta(Bola)
    ->  (   tablas(M), tablas_cuantas(M, 0)
        ->  true                        % a pioneer inside has already let them go
        ;   catch(vaciar_tablas, _, true)
        )
    ;   cerrar(Tabla, borrada)
    ),
    throw(Bola).

dentro_de_la_meta(inference_limit_exceeded).
dentro_de_la_meta(motor_respuesta_trivial).
dentro_de_la_meta(motor_frontera_excedida).

:- cargar_nativo(install_tablas_nativas, tabulacion:respuesta_siguiente/6).
