:- module(pregunta,
          [ pregunta_VB/3,            % +Pregunta, +Variables, -Respuesta
            borrar_programa/0,
            cargar_programa/0,
            limite_tiempo_segundos/1, % -Segundos
            con_limite/1              % :Objetivo
          ]).
:- autoload(library(error), [must_be/2]).
:- autoload(library(time), [alarm/4, install_alarm/2, uninstall_alarm/1, remove_alarm/1]).
:- use_module(almacen, [vaciar_programa/0]).
:- use_module(resolucion, [compilar_programa/0, resolver/1]).
:- use_module(proyeccion, [proyectar/2]).
:- use_module(escritura, [texto_respuesta/4]).
:- use_module(negacion, [olvidar_excedidas/0]).
:- use_module(intensional, [derivar_negaciones/0, por_profundidad/2]).

/** <module> The engine's entry points

What the executor and vornrun pose: borrar_programa, cargar_programa and the compiled goal,
a pregunta_VB term. When the flag `motor_limite_tiempo` is set, each answer of a goal is looked
for under that time limit of its own, so a goal that runs away ends with an exception that says
so instead of hanging the caller. The executor and vornrun keep the limit with a clock of their
own and leave the flag unset, so that no clock of ours runs (and library(time) is not loaded)
while they use the engine.
*/

%!  limite_tiempo_segundos(-Segundos) is det.
%   How long one answer may take: the flag `motor_limite_tiempo` when it is a positive number,
%   otherwise 0, no limit of ours.
limite_tiempo_segundos(T) :-
    (   current_prolog_flag(motor_limite_tiempo, T0), number(T0), T0 > 0
    ->  T = T0
    ;   T = 0
    ).

%!  borrar_programa is det.
%   Drops the program in use.
borrar_programa :-
    vaciar_programa.

%!  cargar_programa is det.
%   Takes in the program that load_files(app('vorn.pl')) read last, in place of any program
%   still in use.
cargar_programa :-
    vaciar_programa,
    compilar_programa,
    derivar_negaciones.

%!  pregunta_VB(+Pregunta, +Variables, -Respuesta) is nondet.
%   Pregunta is (Literales, resp(Vs, Ts, [])): the goal's literals and the equations Vs = Ts
%   of their arguments. Variables is (Ns, Qs): the goal's variables and their source names.
%   Respuesta is the text of one answer (an atom), once per answer on backtracking.
pregunta_VB((Literales, resp(Vs, Ts, _)), (Ns, Qs), Respuesta) :-
    (   is_list(Literales), is_list(Vs), is_list(Ts), is_list(Ns), is_list(Qs), atomos(Qs)
    ->  true
    ;   must_be(list, Literales),        % the error, as the library words it
        must_be(list, Vs),
        must_be(list, Ts),
        must_be(list, Ns),
        must_be(list(atom), Qs)
    ),
    setup_call_cleanup(empezar,
                       con_limite(responder(Literales, Vs, Ts, Ns, Qs, Respuesta)),
                       terminar).

%   Each goal starts afresh, outside any collection.
empezar :-
    sin_limite_de_inferencias,
    olvidar_excedidas,
    nb_setval(motor_dadas, no),
    nb_setval(motor_presupuesto, sin),
    nb_setval(motor_pasada, 1),
    nb_setval(motor_tope, inf),
    nb_setval(motor_dudosa, no),
    nb_setval(motor_ancestros, []).

terminar :-
    sin_limite_de_inferencias,
    (   nb_current(motor_dadas, Dadas), Dadas \== no
    ->  trie_destroy(Dadas)
    ;   true
    ),
    nb_setval(motor_dadas, no),
    nb_setval(motor_presupuesto, sin).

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

%   The answers given so far whose derivation reached the bound of its pass, each with the pass
%   that first gave it, in a trie (the global `motor_dadas`, made when first needed). A later
%   pass may give one of them again, by a derivation that differs only in what a collection
%   left doubtful: it is given once. (An answer that reached no bound comes in no later pass.)
nueva(Texto) :-
    nb_getval(motor_pasada, Pasada),
    nb_getval(motor_dadas, Dadas0),
    (   Dadas0 == no
    ->  trie_new(Dadas),
        nb_setval(motor_dadas, Dadas)
    ;   Dadas = Dadas0
    ),
    (   trie_lookup(Dadas, Texto, Antes)
    ->  Antes =:= Pasada
    ;   trie_insert(Dadas, Texto, Pasada)
    ).

atomos([]).
atomos([Q|Qs]) :-
    atom(Q),
    atomos(Qs).

responder(Literales, Vs, Ts, Ns, Qs, Respuesta) :-
    ecuaciones:igualar([Vs = Ts]),
    por_profundidad(resolver(Literales), Tope),
    proyectar(Ns, Restricciones),
    texto_respuesta(Qs, Ns, Restricciones, Respuesta),
    (   Tope == si -> nueva(Respuesta) ; true ).

%!  con_limite(:Objetivo) is nondet.
%   Objetivo with the time limit applied to each of its answers separately; just Objetivo when
%   there is no limit.
:- meta_predicate con_limite(0).
con_limite(Objetivo) :-
    limite_tiempo_segundos(T),
    (   T > 0
    ->  setup_call_cleanup(alarm(T, pregunta:tiempo_agotado(T), Id, [install(false)]),
                           limitado(Id, T, Objetivo),
                           remove_alarm(Id))
    ;   call(Objetivo)
    ).

limitado(Id, T, Objetivo) :-
    activar(Id, T),
    call(Objetivo),
    desactivar(Id, T).

activar(Id, T) :- install_alarm(Id, T).
activar(Id, _) :- uninstall_alarm(Id), fail.

desactivar(Id, _) :- uninstall_alarm(Id).
desactivar(Id, T) :- install_alarm(Id, T), fail.

tiempo_agotado(T) :-
    format(atom(Texto),
           "no answer within ~w seconds: the goal may run forever (endless recursion, or a negation over an infinite derivation)",
           [T]),
    throw(error(time_limit_exceeded, context(pregunta_VB/3, Texto))).

:- multifile prolog:error_message//1.
prolog:error_message(time_limit_exceeded) -->
    [ 'Time limit exceeded' ].
