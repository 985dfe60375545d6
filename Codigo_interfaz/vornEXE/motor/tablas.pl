:- module(tablas,
          [ vaciar_tablas/0,
            soltar_tablas/0,
            tabla/2,
            nueva_tabla/3,
            registro/4,
            respuesta_de/3,
            de_su_lazo/2,
            clave_de/2,
            guia/3,
            cerrar/2,
            tabla_estado/2,
            tabla_respuestas/2,
            tabla_lider/2,
            tabla_profundidad/2,
            tabla_posicion/2,
            tabla_guia/2,
            tabla_esperas/2,
            tabla_numero/2,
            tabla_lazo/2,
            poner_tabla_estado/2,
            poner_tabla_lider/2,
            poner_tabla_profundidad/2,
            poner_tabla_posicion/2,
            poner_tabla_guia/2,
            poner_tabla_lazo/2,
            tablas_claves/2,
            tablas_cuantas/2,
            tablas_tope/2,
            poner_tablas_tope/2,
            tabla_registrada/3,
            en_la_pila/3,
            apilar/3,
            espera/2,
            dada/2,
            enlazar_dada/2,
            espera_destino/2,
            respuestas_nuevas/1,
            respuestas_vaciar/1,
            respuesta_anadir/3,
            respuesta_vista/3,
            respuesta_siguiente/6,
            respuestas_desde/5,
            respuestas_fijas/2,
            respuesta_dada/3,
            arbol_acotado/1
          ]).
:- use_module(terminos, [cargar_nativo/2, vaciar_bolsa/1]).
:- use_module(estado, [tablas/1, poner_tablas/1]).

/** <module> The tables of a goal

What tabulacion and lazos keep of each tabled call, as data: its record, the register of all of
them, the completion stack, and the store of its answers.

The tables of a goal live in the register tablas/1 (see estado; vaciar_tablas/0 starts them
afresh): m(Claves, Tablas, Cuantas, Pila, Tope). Claves is a trie from the phase and the variant
of a call to the number of its table; Tablas is a vector of table records, Pila and Tope the
completion stack: numbers of tables not complete, in the order their pioneers started. Both
vectors are made of pieces of 1024 entries, and a record is placed once, with nb_setarg/3: a
record is one term for as long as the goal runs, and no limit or error that cuts a step short
can leave either vector half made.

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
  Profundidad, Rama), Dada): the continuation, the call it waits with, the table and the call
  of the clause it belongs to, that pioneer's depth, the state of its branch (see rama/1 in
  estado), and the position of the last answer given to it;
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
- respuesta_dada(+Almacen, +Clase, +Clave), semidet: for a ground Clave, as
  respuesta_anadir(Almacen, Clase, Clave-[]) (the answer found most often: a table of facts or
  of ground calls), failing for any other Clave;
- respuesta_siguiente(+Almacen, +Desde, +Cuales, -Hasta, -Clase, -Respuesta), semidet: the
  first answer after position Desde (0 before the first) of all of them (Cuales = todas) or of
  those in force (vigentes), a copy; Hasta is its position, which a later call takes as Desde;
- respuestas_desde(+Almacen, +Desde, +Cuantas, -Hasta, -Respuestas), semidet: the next Cuantas
  of those in force after position Desde, as a list of Clase-Respuesta, Hasta the position of
  the last; it fails when none is left;
- respuestas_fijas(+Almacen, -Claves), semidet: when every answer in force is a sure Clave-[]
  with Clave ground, the list of those Claves in order.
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
%   Profundidad, Rama), and the position of the last answer given to it.
espera(E, X) :- arg(1, E, X).
dada(E, X) :- arg(2, E, X).
enlazar_dada(E, X) :- nb_linkarg(2, E, X).
espera_destino(W, X) :- arg(3, W, X).

terminos:en_linea(tablas, tabla_estado(_, _)).
terminos:en_linea(tablas, tabla_respuestas(_, _)).
terminos:en_linea(tablas, tabla_lider(_, _)).
terminos:en_linea(tablas, tabla_profundidad(_, _)).
terminos:en_linea(tablas, tabla_posicion(_, _)).
terminos:en_linea(tablas, tabla_guia(_, _)).
terminos:en_linea(tablas, tabla_esperas(_, _)).
terminos:en_linea(tablas, tabla_numero(_, _)).
terminos:en_linea(tablas, tabla_nodo(_, _)).
terminos:en_linea(tablas, tabla_lazo(_, _)).
terminos:en_linea(tablas, poner_tabla_estado(_, _)).
terminos:en_linea(tablas, poner_tabla_lider(_, _)).
terminos:en_linea(tablas, poner_tabla_profundidad(_, _)).
terminos:en_linea(tablas, poner_tabla_posicion(_, _)).
terminos:en_linea(tablas, poner_tabla_guia(_, _)).
terminos:en_linea(tablas, poner_tabla_lazo(_, _)).
terminos:en_linea(tablas, tablas_claves(_, _)).
terminos:en_linea(tablas, tablas_cuantas(_, _)).
terminos:en_linea(tablas, tablas_tope(_, _)).
terminos:en_linea(tablas, poner_tablas_cuantas(_, _)).
terminos:en_linea(tablas, poner_tablas_tope(_, _)).
terminos:en_linea(tablas, espera(_, _)).
terminos:en_linea(tablas, dada(_, _)).
terminos:en_linea(tablas, enlazar_dada(_, _)).
terminos:en_linea(tablas, espera_destino(_, _)).

%!  vaciar_tablas is det.
%   Forgets every table: each goal starts afresh.
vaciar_tablas :-
    soltar_tablas,
    trie_new(Nuevas),
    functor(Tablas, v, 512),
    functor(Pila, v, 512),
    poner_tablas(m(Nuevas, Tablas, 0, Pila, 0)).

%!  soltar_tablas is det.
%   Lets go of every table and makes none: m(no, no, 0, no, 0) is left, tables of none. A goal
%   that the stacks running out ends does it with what little room the host keeps for that.
soltar_tablas :-
    (   tablas(m(Viejas, _, _, _, _)), Viejas \== no
    ->  poner_tablas(m(no, no, 0, no, 0)),
        catch(trie_destroy(Viejas), error(_, _), true)
    ;   true
    ),
    respuestas_vaciar_todas.            % the answers outside the stacks go with their tables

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

clave_de(Tabla, Clave) :-
    tabla_nodo(Tabla, Nodo),
    (   Nodo = k(Clave0) -> Clave = Clave0 ; trie_term(Nodo, Clave) ).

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

:- cargar_nativo(install_tablas_nativas, tablas:respuesta_siguiente/6).
