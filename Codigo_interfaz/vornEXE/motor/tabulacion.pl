:- module(tabulacion,
          [ tabulada/1,               % +Llamada
            vaciar_tablas/0,
            negacion_tabulada/3,      % +Objetivo, +Visibles, -Respuestas
            suelta/2                  % +Termino, -Respuesta
          ]).
:- use_module(terminos, [quitar_vars/3, vars_dentro/2]).
:- use_module(almacen, [nombre_interno/3]).
:- use_module(desigualdades, [restricciones_de/2, poner_desigualdad/2]).
:- use_module(frontera, [ dudosa/0, marcar_dudosa/0, indefinida/0, marcar_indefinida/0,
                          fase/1, cortes/1, frontera/6, clave/2, medida/4,
                          negar_frontera/2 ]).

/** <module> Tables: calls that loop are answered from the answers found so far

A predicate on a cycle of the call graph whose recursive calls do not all go down a common
argument (see resolucion) is tabled: its clauses live under 't:p', and 'u:p' calls tabulada/1.
A call that repeats a variant of a call still being solved then no longer runs its clauses
again: it reads the answers found so far. The first call of a variant (the pioneer) runs its
clauses to the end, over and over, until a round adds nothing that a repeated call could have
missed: linear tabling (Zhou et al.; Guo and Gupta's DRA), with local scheduling (a table gives
its answers once it is done). Each answer comes once; a goal that only supports itself has no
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

The state lives in the globals of the goal being answered (vaciar_tablas/0 starts it afresh):
- `motor_tablas`: m(Claves, Tablas, Cuantas, Pila, Tope). Claves is a trie from the phase and
  the variant of a call to the number of its table; Tablas is a vector of table records (grown by doubling,
  each record placed once with nb_setarg/3 and linked from then on, so a record is one term for
  as long as the goal runs); Pila and Tope are the completion stack, numbers of tables not
  complete, in the order their pioneers started.
- `motor_pila_tablas` (backtrackable): the calls under way around the current point, newest
  first: e(Profundidad, p, Registro) for a pioneer, e(Profundidad, m, Marca) for a collection
  (pushed by frontera), so that a loop that passes through a negation is seen by it;
- `motor_lazos` (backtrackable): the loops through negation being decided, newest first, each a
  trie from the variant of each of its calls to l(K, U), its answers in the last pass of each
  kind (`desconocidas` before the first); `motor_pasada_lazo` (backtrackable) the number of the
  pass under way, and `motor_pasadas_lazo` the last number given.

A table record is tabla(Estado, Primera, Ultima, Vistas, Agotada, Lider, Vuelta, Profundidad,
Posicion, Guia, VueltaGuia, Numero, Nodo, Lazo):
- Estado: `evaluando` while its pioneer runs (it is then on the pila), `evaluada` when the
  pioneer's round ended inside the loop of an older call (its answers are all this round has),
  `completa`, or `borrada` (given up: a later call starts it again);
- Primera, Ultima: the answers, a list of cells c(Respuesta, Siguiente) ended by `fin`, that
  grows at the end while it is read;
- Vistas: a trie from each answer to its class, so that none is kept twice;
- Agotada: `si` once a repeated call has read every answer there was, `tardia` when an answer
  came after that in the same round (the repeated call may have missed it, and the leader's
  round must be run again), `no` otherwise;
- Lider: the depth of the oldest call under way that this one's answers depend on;
- Vuelta: its round; Guia and VueltaGuia: for an `evaluada` table, the table of the call its
  loop reached and that one's round, so that the table is read again only in that round;
- Posicion: its place on the completion stack; Numero; Nodo: its call's node in Claves;
- Lazo: `si` when a loop through negation reaches it (the loop's leader decides it).

An answer is r(Clase, Clave-Desigualdades) with Clase `segura`, `dudosa` (see frontera),
`indefinida` (it rests on something undefined) or `posible` (an answer of U: undefined where
no answer of K, the sure ones before it in the same table, holds).
*/

%!  vaciar_tablas is det.
%   Forgets every table: each goal starts afresh.
vaciar_tablas :-
    (   nb_current(motor_tablas, m(Viejas, _, _, _, _)) -> true ; Viejas = no ),
    trie_new(Nuevas),
    functor(Tablas, v, 4096),
    functor(Pila, v, 4096),
    nb_setval(motor_tablas, m(Nuevas, Tablas, 0, Pila, 0)),
    (   Viejas \== no -> catch(trie_destroy(Viejas), error(_, _), true) ; true ),
    nb_setval(motor_pila_tablas, []),
    nb_setval(motor_lazos, []),
    nb_setval(motor_pasada_lazo, 0),
    nb_setval(motor_pasadas_lazo, 0),
    nb_setval(motor_fase, ninguna),
    nb_setval(motor_indefinida, no).

%!  tabulada(+Llamada) is nondet.
%   The answers of a call of a tabled predicate ('t:p'(...)), each once.
tabulada(Llamada) :-
    copy_term_nat(Llamada, Clave),
    contexto(Contexto),
    nb_getval(motor_tablas, M),
    arg(1, M, Claves),
    (   trie_lookup(Claves, Contexto-Clave, Numero)
    ->  (   elemento(M, 2, Numero, Tabla)
        ->  arg(1, Tabla, Estado),
            llamar(Estado, Tabla, Clave, Llamada)
        ;   registro(M, Numero, k(Contexto-Clave), Tabla),   % its making was cut short
            pionera(Tabla, Clave, Llamada)
        )
    ;   nueva_tabla(M, Contexto-Clave, Tabla),
        pionera(Tabla, Clave, Llamada)
    ).

%   The phase, and the pass of a loop being decided (0 outside any): the tables of each pass
%   are its own.
contexto(Fase-Pasada) :-
    fase(Fase),
    (   nb_current(motor_pasada_lazo, Pasada) -> true ; Pasada = 0 ).

llamar(completa, Tabla, _, Llamada) :-
    leer(Tabla, Llamada).
llamar(evaluando, Tabla, _, Llamada) :-          % a loop: what its pioneer has found so far
    arg(8, Tabla, Profundidad),
    depende_de(Profundidad),
    arg(2, Tabla, Primera),
    leer_viva(Primera, Tabla, Llamada).
llamar(evaluada, Tabla, Clave, Llamada) :-
    (   vigente(Tabla, Profundidad)
    ->  depende_de(Profundidad),
        leer(Tabla, Llamada)
    ;   pionera(Tabla, Clave, Llamada)
    ).
llamar(borrada, Tabla, Clave, Llamada) :-       % given up: it starts again, from nothing
    trie_new(Vistas),
    nb_setarg(4, Tabla, Vistas),
    nb_setarg(3, Tabla, no),
    nb_setarg(2, Tabla, c(inicio, fin)),
    pionera(Tabla, Clave, Llamada).

%   An `evaluada` table is this round's while the call its loop reached is in the same round;
%   Profundidad is the depth of the call under way that it then depends on.
vigente(Tabla, Profundidad) :-
    arg(10, Tabla, Guia),
    arg(11, Tabla, VueltaGuia),
    tabla(Guia, G),
    arg(7, G, VueltaGuia),
    arg(1, G, Estado),
    (   Estado == evaluando
    ->  arg(8, G, Profundidad)
    ;   Estado == evaluada
    ->  vigente(G, Profundidad)
    ).

tabla(Numero, Tabla) :-
    nb_getval(motor_tablas, M),
    elemento(M, 2, Numero, Tabla).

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
    (   Trozo > 4096
    ->  throw(error(resource_error(tablas), context(tabulada/1, _)))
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
    nb_getval(motor_pila_tablas, Pila),
    marcar(Pila, Profundidad).

%   A pioneer whose leader is already as deep has had everything below it marked. A collection
%   keeps the least depth that a loop leaving it reached.
marcar([e(K, Clase, R)|Es], D) :-
    K > D, !,
    (   Clase == p
    ->  arg(6, R, L),
        (   L =< D
        ->  true
        ;   nb_setarg(6, R, D),
            marcar(Es, D)
        )
    ;   arg(1, R, Antes),
        (   ( Antes == no ; Antes > D ) -> nb_setarg(1, R, D) ; true ),
        marcar(Es, D)
    ).
marcar(_, _).

%   The answers of a table read once it is done: a copy of each, its disequalities put again.
leer(Tabla, Llamada) :-
    arg(2, Tabla, Primera),
    leer_(Primera, Tabla, Llamada).

leer_(Celda, Tabla, Llamada) :-
    arg(2, Celda, Siguiente),
    Siguiente \== fin,
    (   arg(1, Siguiente, Respuesta),
        dar(Respuesta, Tabla, Llamada)
    ;   leer_(Siguiente, Tabla, Llamada)
    ).

%   The answers of a table whose pioneer is still running, including those found while they
%   are read; the end reached marks the table read whole in this round.
leer_viva(Celda, Tabla, Llamada) :-
    arg(2, Celda, Siguiente),
    (   Siguiente == fin
    ->  (   arg(5, Tabla, no) -> nb_setarg(5, Tabla, si) ; true ),
        fail
    ;   (   arg(1, Siguiente, Respuesta),
            dar(Respuesta, Tabla, Llamada)
        ;   leer_viva(Siguiente, Tabla, Llamada)
        )
    ).

dar(r(Clase, Clave-Ds), Tabla, Llamada) :-
    copy_term(Clave-Ds, Llamada-Ds1),
    poner(Ds1),
    clase(Clase, Tabla, Llamada).

clase(segura, _, _).
clase(dudosa, _, _) :-
    marcar_dudosa.
clase(indefinida, _, _) :-
    marcar_indefinida.
clase(posible, Tabla, Llamada) :-            % where no sure answer of the table holds
    Llamada =.. [_|Args],
    findall(Valores-Ds, ( respuesta_de(Tabla, r(C, Clave-Ds)),
                          C \== posible,
                          Clave =.. [_|Valores] ),
            Seguras),
    negar_frontera(Args, f(Seguras, [], [])),
    marcar_indefinida.

respuesta_de(Tabla, Respuesta) :-
    arg(2, Tabla, Primera),
    respuesta_de_(Primera, Respuesta).

respuesta_de_(Celda, Respuesta) :-
    arg(2, Celda, Siguiente),
    Siguiente \== fin,
    (   arg(1, Siguiente, Respuesta)
    ;   respuesta_de_(Siguiente, Respuesta)
    ).

poner([]).
poner([Ys-Ligaduras|Ds]) :-
    poner_desigualdad(Ys, Ligaduras),
    poner(Ds).

%   A number is taken first, then the call is keyed to it, then its record is placed: cut
%   short between the last two, the number is keyed to no record, and the next call of the
%   variant places one (see tabulada/1).
nueva_tabla(M, Clave, Tabla) :-
    arg(3, M, N0),
    Numero is N0 + 1,
    nb_setarg(3, M, Numero),
    arg(1, M, Claves),
    trie_insert(Claves, Clave, Numero, Nodo),
    registro(M, Numero, Nodo, Tabla).

registro(M, Numero, Nodo, Tabla) :-
    trie_new(Vistas),
    poner_elemento(M, 2, Numero,
                   tabla(borrada, c(inicio, fin), no, Vistas, no, 0, 0, 0, 0, 0, 0, Numero, Nodo,
                         no)),
    elemento(M, 2, Numero, Tabla).

%   The first call of a variant, or one of a table of an earlier round: runs the rounds, then
%   gives the answers.
pionera(Tabla, Clave, Llamada) :-
    nb_getval(motor_pila_tablas, Pila),
    (   Pila = [e(K, _, _)|_] -> Profundidad is K + 1 ; Profundidad = 1 ),
    (   nb_current(motor_dudosa, Antes) -> true ; Antes = no ),
    (   nb_current(motor_indefinida, AntesI) -> true ; AntesI = no ),
    cortes(Cortes),
    catch(( empezar_tabla(Tabla, Profundidad),
            b_setval(motor_pila_tablas, [e(Profundidad, p, Tabla)|Pila]),
            rondas(Tabla, Clave, Pila, Cortes)
          ),
          Bola,
          abandonar(Tabla, Bola)),
    b_setval(motor_dudosa, Antes),
    b_setval(motor_indefinida, AntesI),
    b_setval(motor_pila_tablas, Pila),
    leer(Tabla, Llamada).

%   Pushed on the completion stack: its place is set before the top moves, so that a pioneer
%   cut short at any step gives up no table below it.
empezar_tabla(Tabla, Profundidad) :-
    nb_setarg(9, Tabla, 0),
    nb_setarg(1, Tabla, evaluando),
    nb_setarg(6, Tabla, Profundidad),
    nb_setarg(8, Tabla, Profundidad),
    nb_getval(motor_tablas, M),
    arg(5, M, Tope0),
    Tope is Tope0 + 1,
    arg(12, Tabla, Numero),
    poner_elemento(M, 4, Tope, Numero),
    nb_setarg(9, Tabla, Tope),
    nb_setarg(5, M, Tope).

rondas(Tabla, Clave, Pila, Cortes) :-
    nuevo_intento(Tabla),
    ronda(Tabla, Clave),
    arg(6, Tabla, Lider),
    arg(8, Tabla, Profundidad),
    (   Lider < Profundidad
    ->  guia(Pila, Lider, Guia),
        arg(12, Guia, NumeroGuia),
        arg(7, Guia, VueltaGuia),
        nb_setarg(10, Tabla, NumeroGuia),
        nb_setarg(11, Tabla, VueltaGuia),
        (   arg(14, Tabla, si) -> nb_setarg(14, Guia, si) ; true ),
        nb_setarg(1, Tabla, evaluada)
    ;   tardia(Tabla)
    ->  otra_vuelta(Tabla),
        rondas(Tabla, Clave, Pila, Cortes)
    ;   arg(14, Tabla, si)
    ->  decidir_lazo(Tabla, Cortes)
    ;   cortes(Cortes1),
        (   Cortes1 =:= Cortes -> Final = completa ; Final = borrada ),
        cerrar(Tabla, Final)
    ).

otra_vuelta(Tabla) :-
    arg(7, Tabla, Vuelta),
    Vuelta1 is Vuelta + 1,
    nb_setarg(7, Tabla, Vuelta1).

%   A leader's round starts with none of the tables of its loop read whole or given an answer
%   after that: the tables from it to the top of the completion stack.
nuevo_intento(Tabla) :-
    de_su_lazo(Tabla, T),
    nb_setarg(5, T, no),
    fail.
nuevo_intento(_).

%   Some table of its loop had an answer added after a repeated call had read it whole.
tardia(Tabla) :-
    de_su_lazo(Tabla, T),
    arg(5, T, tardia), !.

de_su_lazo(Tabla, T) :-
    arg(9, Tabla, Desde),
    Desde > 0,
    nb_getval(motor_tablas, M),
    arg(5, M, Tope),
    between(Desde, Tope, I),
    elemento(M, 4, I, Numero),
    elemento(M, 2, Numero, T),
    arg(9, T, I).

%   One round: every answer of the clauses, each new one kept.
ronda(Tabla, Clave) :-
    (   b_setval(motor_dudosa, no),
        b_setval(motor_indefinida, no),
        call(vorn_programa:Clave),
        (   dudosa -> Clase = dudosa ; indefinida -> Clase = indefinida ; Clase = segura ),
        term_variables(Clave, Ws),
        (   Ws == []
        ->  Ds = []
        ;   restricciones_de(Ws, Registros),
            de_la_llamada(Registros, Ws, Ds)
        ),
        anadir(Tabla, r(Clase, Clave-Ds)),
        fail
    ;   true
    ).

%!  suelta(+Termino, -Respuesta) is det.
%   Termino and the disequalities on its variables, Valores-Ds as a frontier holds them: a copy
%   cut loose from the state.
suelta(Termino, Respuesta) :-
    term_variables(Termino, Ws),
    (   Ws == []
    ->  Ds = []
    ;   restricciones_de(Ws, Registros),
        de_la_llamada(Registros, Ws, Ds)
    ),
    copy_term_nat(Termino-Ds, Respuesta).

%   The disequalities on the call's variables; one on a local of the derivation can always be
%   met and is left out.
de_la_llamada([], _, []).
de_la_llamada([d(_, _, Ys, Ls)|Rs], Ws, Ds) :-
    term_variables(Ls, Vs),
    (   Ys == [] -> Libres = Vs ; quitar_vars(Vs, Ys, Libres) ),
    (   vars_dentro(Libres, Ws)
    ->  Ds = [Ys-Ls|Ds1]
    ;   Ds = Ds1
    ),
    de_la_llamada(Rs, Ws, Ds1).

%   An answer is kept once, with the best of the classes it came with: a sure one over an
%   undefined one over a doubtful one. A better class for an answer already read may change
%   what was built from it: the round runs again.
anadir(Tabla, r(Clase, Respuesta)) :-
    copy_term_nat(Respuesta, Copia),
    arg(4, Tabla, Vistas),
    (   trie_lookup(Vistas, Copia, Antes)
    ->  (   mejor(Clase, Antes)
        ->  trie_update(Vistas, Copia, Clase),
            mejorar(Tabla, Copia, Clase),
            nb_setarg(5, Tabla, tardia)
        ;   true
        )
    ;   trie_insert(Vistas, Copia, Clase),
        arg(3, Tabla, Ultima0),
        (   Ultima0 == no -> arg(2, Tabla, Ultima) ; Ultima = Ultima0 ),
        nb_setarg(2, Ultima, c(r(Clase, Copia), fin)),
        arg(2, Ultima, Nueva),
        nb_linkarg(3, Tabla, Nueva),
        (   arg(5, Tabla, si) -> nb_setarg(5, Tabla, tardia) ; true )
    ).

mejor(Clase, Antes) :-
    rango(Clase, N),
    rango(Antes, M),
    N > M.

rango(segura, 3).
rango(indefinida, 2).
rango(dudosa, 1).
rango(posible, 0).

mejorar(Tabla, Copia, Clase) :-
    respuesta_de(Tabla, R),
    arg(2, R, Otra),
    Otra =@= Copia, !,
    nb_setarg(1, R, Clase).
mejorar(_, _, _).

%!  negacion_tabulada(+Objetivo, +Visibles, -Respuestas) is det.
%   The frontier of a negated call of a tabled predicate ('u:p'(...)), as frontera/6 gives it,
%   read by the loop through negation being decided when the call is one of its own: in a
%   pass that computes what may hold its negation is "no answer in K", in one that computes
%   what surely holds "no answer in U". A negation found to close a loop through itself marks
%   the loop, and holds for the first pass; in a pass, a call the loop had not met before joins
%   it, unknown until the next pass.
negacion_tabulada(Objetivo, Visibles, Respuestas) :-
    tabulada_de(Objetivo, Llamada),
    copy_term_nat(Llamada, Clave),
    nb_getval(motor_lazos, Lazos),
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
    findall(Valores-Ds, ( miembro_(Clave-Ds, Lista),
                          copy_term_nat(Llamada-Visibles, Clave-Valores) ),
            Seguras).

miembro_(X, [Y|Ys]) :-
    (   X = Y ; miembro_(X, Ys) ).

%   The pioneer at that depth is on a loop through negation.
en_lazo(Profundidad) :-
    nb_getval(motor_pila_tablas, Pila),
    guia(Pila, Profundidad, Tabla),
    nb_setarg(14, Tabla, si).

%   The leader of a loop through negation, its tables all met: the alternating fixpoint over
%   them, each pass its own tables, then each table of the loop takes its answers from the
%   last passes: those of K hold, those of U but not K are undefined.
decidir_lazo(Tabla, Cortes) :-
    trie_new(Lazo),
    forall(de_su_lazo(Tabla, T),
           ( clave_de(T, _-Clave), unir(Lazo, Clave, l([], desconocidas)) )),
    nb_getval(motor_lazos, Lazos),
    fase(Fase),
    (   nb_current(motor_pasada_lazo, Pasada) -> true ; Pasada = 0 ),
    b_setval(motor_lazos, [Lazo|Lazos]),
    alternar(Lazo),
    b_setval(motor_lazos, Lazos),
    b_setval(motor_fase, Fase),
    b_setval(motor_pasada_lazo, Pasada),
    cortes(Cortes1),
    (   Cortes1 =:= Cortes -> Final = completa ; Final = borrada ),
    forall(de_su_lazo(Tabla, T), decidida(T, Lazo)),
    cerrar(Tabla, Final),
    trie_destroy(Lazo).

unir(Lazo, Clave, Valor) :-
    (   trie_lookup(Lazo, Clave, _) -> true ; trie_insert(Lazo, Clave, Valor) ).

clave_de(Tabla, Clave) :-
    arg(13, Tabla, Nodo),
    (   Nodo = k(Clave0) -> Clave = Clave0 ; trie_term(Nodo, Clave) ).

%   U from K, then K from U, until K stays the same (K only grows, U only shrinks).
alternar(Lazo) :-
    pasada(Lazo, sobre),
    cuentas(Lazo, Antes),
    pasada(Lazo, bajo),
    cuentas(Lazo, Despues),
    (   Antes == Despues
    ->  true
    ;   alternar(Lazo)
    ).

%   How many answers each call of the loop has in K, and which calls: the same twice when K
%   did not change.
cuentas(Lazo, Cuentas) :-
    findall(Clave-N, ( trie_gen(Lazo, Clave, l(K, _)),
                       numbervars(Clave, 0, _),
                       ( K == desconocidas -> N = -1 ; length(K, N) ) ),
            Cuentas0),
    msort(Cuentas0, Cuentas).

pasada(Lazo, Fase) :-
    nb_getval(motor_pasadas_lazo, N0),
    N is N0 + 1,
    nb_setval(motor_pasadas_lazo, N),
    b_setval(motor_pasada_lazo, N),
    b_setval(motor_fase, Fase),
    findall(Clave, trie_gen(Lazo, Clave, _), Claves),
    forall(miembro_(Clave, Claves),
           ( copy_term(Clave, Llamada), forall(tabulada(Llamada), true) )),
    forall(miembro_(Clave, Claves),
           (   respuestas_de(Fase-N, Clave, Respuestas),
               trie_lookup(Lazo, Clave, l(K, U)),
               (   Fase == sobre
               ->  trie_update(Lazo, Clave, l(K, Respuestas))
               ;   trie_update(Lazo, Clave, l(Respuestas, U))
               )
           )).

respuestas_de(Contexto, Clave, Respuestas) :-
    nb_getval(motor_tablas, M),
    arg(1, M, Claves),
    (   trie_lookup(Claves, Contexto-Clave, Numero),
        elemento(M, 2, Numero, T)
    ->  findall(R, respuesta_de(T, r(_, R)), Respuestas)
    ;   Respuestas = []
    ).

%   A table of the loop takes its answers from the passes, as its phase reads them.
decidida(Tabla, Lazo) :-
    clave_de(Tabla, (Fase-_)-Clave),
    trie_lookup(Lazo, Clave, l(K, U)),
    trie_new(Vistas),
    arg(4, Tabla, Vistas0),
    trie_destroy(Vistas0),
    nb_setarg(4, Tabla, Vistas),
    nb_setarg(2, Tabla, c(inicio, fin)),
    nb_setarg(3, Tabla, no),
    (   Fase == sobre
    ->  anadir_todas(U, segura, Tabla)
    ;   Fase == bajo
    ->  anadir_todas(K, segura, Tabla)
    ;   anadir_todas(K, segura, Tabla),
        anadir_todas(U, posible, Tabla)
    ).

anadir_todas(desconocidas, _, _) :- !.
anadir_todas(Respuestas, Clase, Tabla) :-
    forall(miembro_(R, Respuestas), anadir_nueva(Tabla, Clase, R)).

%   An answer of U already in K is not added again as a possible one.
anadir_nueva(Tabla, posible, R) :-
    arg(4, Tabla, Vistas),
    trie_lookup(Vistas, R, _), !.
anadir_nueva(Tabla, Clase, R) :-
    anadir(Tabla, r(Clase, R)).

%   The pioneer at the depth of a leader.
guia([e(K, Clase, R)|Es], D, Guia) :-
    (   K =:= D, Clase == p
    ->  Guia = R
    ;   guia(Es, D, Guia)
    ).

%   A leader's loop is done: its table and every one above it on the completion stack, each
%   complete (or given up, Final = borrada).
cerrar(Tabla, Final) :-
    arg(9, Tabla, Desde),
    (   Desde > 0
    ->  nb_getval(motor_tablas, M),
        arg(5, M, Tope),
        Tope1 is min(Tope, Desde - 1),
        nb_setarg(5, M, Tope1),
        forall(( between(Desde, Tope, I),
                 elemento(M, 4, I, Numero),
                 elemento(M, 2, Numero, T),
                 arg(9, T, I),
                 T \== Tabla ),
               terminar(T, Final))
    ;   true
    ),
    terminar(Tabla, Final).

terminar(T, Final) :-
    (   arg(1, T, E), E \== completa, E \== borrada
    ->  nb_setarg(1, T, Final)
    ;   true
    ).

%   A pioneer cut short by a budget of a collection: its table and every one started after it
%   are given up, and the goal goes on. Anything else (a time limit, the stacks run out, an
%   error) ends the goal: every table goes at once, so that whoever reports it has room to, and
%   the pioneers around this one find nothing left to give up.
abandonar(Tabla, Bola) :-
    (   \+ dentro_de_la_meta(Bola)
    ->  vaciar_tablas
    ;   cerrar(Tabla, borrada)
    ),
    throw(Bola).

dentro_de_la_meta(inference_limit_exceeded).
dentro_de_la_meta(motor_respuesta_trivial).
dentro_de_la_meta(motor_frontera_excedida).
