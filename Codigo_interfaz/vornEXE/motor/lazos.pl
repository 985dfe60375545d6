:- module(lazos,
          [ negacion_tabulada/3,      % +Objetivo, +Visibles, -Respuestas
            decidir_lazo/2            % +Tabla, +Cortes
          ]).
:- use_module(terminos, [miembro/2]).
:- use_module(almacen, [nombre_interno/3, modulo_del_programa/1]).
:- use_module(frontera, [frontera/6, clave/2, juntar/3]).
:- use_module(presupuestos, [medida/4]).
:- use_module(estado, [ cortes/1, fase/1, poner_fase/1, lazos/1, poner_lazos/1, pasada_lazo/1,
                        poner_pasada_lazo/1, nueva_pasada_lazo/1, pila_tablas/1, tablas/1 ]).
:- use_module(tablas, [ tabla_respuestas/2, poner_tabla_lazo/2, tablas_claves/2,
                        tabla_registrada/3, respuestas_vaciar/1, respuesta_anadir/3,
                        respuesta_vista/3, respuesta_de/3, de_su_lazo/2, clave_de/2, guia/3,
                        cerrar/2, arbol_acotado/1, tabla/2 ]).

/** <module> Loops through negation

Loops through negation are read by the well-founded semantics. A negation whose collection
reaches a table still being solved around it (`bucle` in frontera) cannot be decided from
that table: the first pass takes it to hold, and marks the loop. The loop's leader then
decides its tables by the alternating fixpoint (Van Gelder): with K the answers that surely
hold (at first none) and U those that may, a pass over every table of the loop with each
negation of one of them read as "no answer in K" gives U; a pass with each such negation read
as "no answer in U" gives the next K; and so on until K stays the same. Then K holds, U less K
is undefined, and the rest is false. Both passes are plain tabled evaluations (a negation of a
table of the loop is read from the other pass, not collected), kept apart from each other and
from the tables of the goal by the phase in which they run (fase/1 in estado): `sobre`
computes what may hold and reads what is undefined as true, `bajo` computes what surely holds
and reads it as false, and `ninguna`, the goal's own, says it is undefined. A collection runs in
the other phase, as a negation turns the one into the other. A table belongs to its call and
its phase.

The loops being decided are the register lazos/1 (backtrackable, see estado), newest first,
each a trie from the variant of each of its calls to l(K, U), its answers in the last pass of
each kind (`desconocidas` before the first); pasada_lazo/1 (backtrackable) is the number of the
pass under way, and nueva_pasada_lazo/1 gives each pass a number of its own. A pass poses each
call of the loop again as the program poses it, through the user's name of its predicate.
*/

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

%   A tabled call, 't:p'(...), posed as the program poses it: by the user's name of its
%   predicate, whose one clause calls its table (see resolucion).
del_programa(Llamada) :-
    Llamada =.. [T|Args],
    nombre_interno(t, N, T),
    nombre_interno(u, N, U),
    Objetivo =.. [U|Args],
    modulo_del_programa(Programa),
    call(Programa:Objetivo).

pasada(Lazo, Fase) :-
    nueva_pasada_lazo(N),
    poner_pasada_lazo(N),
    poner_fase(Fase),
    juntar(Clave, trie_gen(Lazo, Clave, _), Claves),
    forall(miembro(Clave, Claves),
           ( copy_term(Clave, Llamada), forall(del_programa(Llamada), true) )),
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
