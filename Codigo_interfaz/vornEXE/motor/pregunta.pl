:- module(pregunta,
          [ pregunta_VB/3,            % +Pregunta, +Variables, -Respuesta
            borrar_programa/0,
            cargar_programa/0
          ]).
:- use_module(almacen, [vaciar_programa/0]).
:- use_module(ecuaciones, [igualar/1]).
:- use_module(resolucion, [compilar_programa/0, resolver/1, sin_negaciones/1]).
:- use_module(proyeccion, [proyectar/2]).
:- use_module(escritura, [texto_respuesta/4, texto_respuesta/5]).
:- use_module(frontera, [juntar/3]).
:- use_module(complemento, [negar_todas/2, poner_todas/1]).
:- use_module(estado, [empezar_estado/1, terminar_estado/0, dadas/1, indefinida/0, pasada/1]).
:- use_module(terminos, [miembro/2, cargar_nativo/2, bolsa_nueva/1, guardar/3, guardadas/2,
                         must_be/2]).
:- use_module(negacion, [olvidar_excedidas/0]).
:- use_module(intensional, [por_profundidad/1]).
:- use_module(derivacion, [derivar_negaciones/0]).
:- use_module(tablas, [vaciar_tablas/0]).
:- use_module(tabulacion, [suelta/2]).

/** <module> The engine's entry points

What the executor and vornrun pose: borrar_programa, cargar_programa and the compiled goal,
a pregunta_VB term. The engine keeps no clock: the time each answer may take is the caller's
to limit (the bridge's clock, for the executor and vornrun), by an exception that may come at
any point of a goal.
*/

%!  borrar_programa is det.
%   Drops the program in use.
borrar_programa :-
    vaciar_programa.

%!  cargar_programa is det.
%   Takes in the program that leer_programa/1 (see lectura) read last, in place of any program
%   still in use.
cargar_programa :-
    vaciar_programa,
    compilar_programa,
    derivar_negaciones.

%!  pregunta_VB(+Pregunta, +Variables, -Respuesta) is nondet.
%   Pregunta is (Literales, resp(Vs, Ts, [])): the goal's literals and the equations Vs = Ts
%   of their arguments. Variables is (Ns, Qs): the goal's variables and their source names.
%   Respuesta is the text of one answer (an atom), once per answer on backtracking. A goal that
%   reaches no negated literal is plain resolution: it needs none of the state of negations.
pregunta_VB((Literales, resp(Vs, Ts, _)), (Ns, Qs), Respuesta) :-
    (   is_list(Literales), is_list(Vs), is_list(Ts), is_list(Ns), is_list(Qs), atomos(Qs)
    ->  true
    ;   must_be(list, Literales),        % the error, as the library words it
        must_be(list, Vs),
        must_be(list, Ts),
        must_be(list, Ns),
        must_be(list(atom), Qs)
    ),
    (   sin_negaciones(Literales)
    ->  igualar([Vs = Ts]),
        resolver(Literales),
        texto_respuesta(Qs, Ns, [], Respuesta)       % only negations make disequalities
    ;   setup_call_cleanup(empezar,
                           responder(Literales, Vs, Ts, Ns, Qs, Respuesta),
                           terminar)
    ).

%   Each goal starts afresh, outside any collection.
empezar :-
    sin_limite_de_inferencias,
    olvidar_excedidas,
    dadas_nuevas(Dadas),
    empezar_estado(Dadas),
    vaciar_tablas.

terminar :-
    sin_limite_de_inferencias,
    dadas(Dadas),
    (   Dadas \== no -> dadas_vaciar(Dadas) ; true ),
    terminar_estado.

%   A time limit that cuts a collection short just after its inference limit was set, before
%   the call that would take it down again is entered, leaves that limit behind to fire later,
%   in another goal: each goal starts and ends with none. (The host keeps "no limit" as its
%   largest integer.)
sin_limite_de_inferencias :-
    sin_limite(Ninguno),
    \+ system:'$inference_limit_false'(Ninguno).

:- dynamic sin_limite/1.
:- retractall(sin_limite(_)),
   '$inference_limit'(1, Ninguno),
   \+ system:'$inference_limit_false'(Ninguno),
   assertz(sin_limite(Ninguno)).

%   The answers given so far, each with the pass that first gave it (dadas/1, see estado). A later pass may give one of them again, by a derivation that differs only
%   in what a collection left doubtful: it is given once.
nueva(Dadas, Texto) :-
    pasada(Pasada),
    dada_nueva(Dadas, Texto, Pasada).

%   The store of the texts given: dadas_nuevas(-Dadas), dadas_vaciar(+Dadas), and
%   dada_nueva(+Dadas, +Texto, +Pasada), semidet: in pass 1 every text is given (and kept); in
%   a later one a text is given when it is new, or when this pass gave it first.
%   motor_nativo.so defines them.
:- cargar_nativo(install_dadas_nativas, pregunta:dada_nueva/3).

atomos([]).
atomos([Q|Qs]) :-
    atom(Q),
    atomos(Qs).

%   True answers come as they are found. Undefined ones wait for the end of the search: each
%   is then given where no true answer holds, so that what is shown as undefined is neither
%   true nor false. The true answers for that are found again then (the tables are done by
%   then): a goal without undefined answers pays nothing for it.
responder(Literales, Vs, Ts, Ns, Qs, Respuesta) :-
    igualar([Vs = Ts]),
    dadas(Textos),                    % the goal's own, for as long as it runs
    bolsa_nueva(Indefinidas),
    (   por_profundidad(resolver(Literales)),
        (   indefinida
        ->  suelta(Ns, Suelta),
            guardar(Indefinidas, Suelta, _),
            fail
        ;   true
        ),
        proyectar(Ns, Restricciones),
        texto_respuesta(Qs, Ns, Restricciones, Respuesta),
        nueva(Textos, Respuesta)
    ;   guardadas(Indefinidas, Lista),
        Lista \== [],
        juntar(Suelta, ( por_profundidad(resolver(Literales)),
                         \+ indefinida,
                         suelta(Ns, Suelta) ),
               Seguras),
        trie_new(Dadas),
        miembro(Valores-Ds, Lista),
        igualar([Ns = Valores]),
        poner_todas(Ds),
        negar_todas(Ns, Seguras),
        proyectar(Ns, Restricciones),
        texto_respuesta(Qs, Ns, Restricciones, indefinida, Respuesta),
        trie_insert(Dadas, Respuesta, si)
    ).
