:- module(tabulacion,
          [ tabulada/1,               % +Llamada
            suelta/2                  % +Termino, -Respuesta
          ]).
:- use_module(terminos, [miembro/2, vaciar_bolsa/1, guardar/3, primera_celda/2, siguiente_celda/3]).
:- use_module(desigualdades, [restricciones_de/2]).
:- use_module(frontera, [relevantes/5, juntar/3]).
:- use_module(complemento, [negar_frontera/2, poner_todas/1]).
:- use_module(estado, [ marcar_dudosa/0, marcar_indefinida/0, rama/1, poner_rama/1,
                        cortes/1, fase/1, bloque/1, poner_bloque/1,
                        tablas/1, pila_tablas/1, poner_pila_tablas/1, pasada_lazo/1,
                        marca_profundidad/2, poner_marca_profundidad/2 ]).
:- use_module(tablas).                    % the tables as data: most of what it exports
:- use_module(lazos, [decidir_lazo/2]).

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

A negation that reaches a table still being solved around it is a loop through negation, which
lazos decides.

Lists of answers are made with juntar/3 (see frontera), never with the host's findall/3: a
loop is decided inside collections whose inference limits may end it at any step, and a
findall/3 cut short there can leave its answers in the list of another, even of the caller's.

The calls under way around the current point are the register pila_tablas/1 (backtrackable,
see estado), newest first: e(Profundidad, p, Registro) for a pioneer, e(Profundidad, m, Marca)
for a collection (pushed by frontera), so that a loop that passes through a negation is seen by
it. The tables and their records are those of tablas.
*/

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
%   disequalities put again, a few hundred at a time (the table no longer changes), so that a
%   read under way holds no more than that. A table of sure ground answers without
%   disequalities gives them all in one list to the goal of a collection that may take its
%   table whole (Entera free, see entera/2), as Entera, Llamada left as it is.
leer(Tabla, Llamada, Entera) :-
    tabla_respuestas(Tabla, Respuestas),
    (   var(Entera),
        respuestas_fijas(Respuestas, Claves)
    ->  Entera = Claves
    ;   leer_(Respuestas, 0, Tabla, Llamada)
    ).

leer_(Respuestas, Desde, Tabla, Llamada) :-
    respuestas_desde(Respuestas, Desde, 256, Hasta, Unas),
    (   miembro(Clase-Respuesta, Unas),
        dar(Clase, Respuesta, Tabla, Llamada)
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
    ;   rama(Rama),
        tabla_numero(Tabla, Numero),
        shift(espera(Numero, Llamada, Arriba, Rama, Desde))
    ).

%   The first call of a variant, or one of a table given up: its clauses, then, when no call
%   under way around it is in its loop, the loop's answers to every waiting call until none
%   comes; then its answers.
pionera(Tabla, Clave, Llamada, Entera) :-
    pila_tablas(Pila),
    (   Pila = [e(K, _, _)|_] -> Profundidad is K + 1 ; Profundidad = 1 ),
    rama(Antes),
    cortes(Cortes),
    catch(( empezar_tabla(Tabla, Profundidad),
            poner_pila_tablas([e(Profundidad, p, Tabla)|Pila]),
            evaluar(Tabla, Clave, Pila, Cortes)
          ),
          Bola,
          abandonar(Tabla, Bola)),
    poner_rama(Antes),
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
    (   poner_rama(segura),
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
    ;   Bola = espera(Numero, Llamada, Profundidad, Rama, Desde),
        tabla(Numero, Esperada),
        tabla_numero(Destino, NumeroDestino),
        esperar(Esperada, w(Resto, Llamada, NumeroDestino, Clave, Profundidad, Rama),
                Desde)
    ).

%   This runs once for each answer found, most often for one the table has as a sure one
%   already, which needs nothing more (respuesta_dada/3 takes it in one step). An answer
%   with disequalities whose values the table has as a sure answer without any is covered by
%   that one and adds nothing.
respuesta_de_la_llamada(Tabla, Clave) :-
    tabla_respuestas(Tabla, Respuestas),
    rama(Clase),
    (   respuesta_dada(Respuestas, Clase, Clave)
    ->  true
    ;   desigualdades_de(Clave, Ds),
        copy_term_nat(Clave-Ds, Copia),
        (   Ds \== [],
            Copia = General-_,
            respuesta_vista(Respuestas, General-[], segura)
        ->  true                                % the same values, sure and unconstrained
        ;   respuesta_anadir(Respuestas, Clase, Copia)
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
reanudar(w(Resto0, Llamada0, _, Clave0, Profundidad, Rama), Clase, Respuesta,
         Destino, Debajo, T) :-
    copy_term(Resto0-Llamada0-Clave0, Resto-Llamada-Clave),
    poner_pila_tablas([e(Profundidad, p, Destino)|Debajo]),
    poner_rama(Rama),
    dar(Clase, Respuesta, T, Llamada),
    seguir(Resto, Destino, Clave).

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

%   A pioneer cut short by a budget of a collection: its table and every one started after it
%   are given up, and the goal goes on. Anything else (a time limit, the stacks run out, an
%   error) ends the goal: every table goes at once, so that whoever reports it has room to, and
%   the pioneers around this one find nothing left to give up. What ends the goal is Bola, even
%   when the budget of a collection runs out while the tables go.
abandonar(Tabla, Bola) :-
    (   \+ dentro_de_la_meta(Bola)
    ->  (   tablas(M), tablas_cuantas(M, 0)
        ->  true                        % a pioneer inside has already let them go
        ;   catch(soltar_tablas, _, true)
        )
    ;   cerrar(Tabla, borrada)
    ),
    throw(Bola).

dentro_de_la_meta(inference_limit_exceeded).
dentro_de_la_meta(motor_respuesta_trivial).
dentro_de_la_meta(motor_frontera_excedida).
