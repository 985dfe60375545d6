/*  The bridge's own predicates, loaded once when the engine starts.

    Goals arrive as text and are read in module user with their variable names. Exceptions
    leave as vbsp_excepcion(Texto), Texto saying in plain words what happened. The time limit
    is the bridge's clock, in C: it runs only while the engine looks for a solution.

    While una_vez/1 runs, error messages (a syntax error in a file being loaded, a directive
    that raised) are collected instead of printed, and turn the call into an exception.
*/
:- module(vbsp, []).
:- use_module(library(lists), [append/3]).
:- set_prolog_flag(double_quotes, string).   % the engine runs --traditional

:- meta_predicate resolver(0), una_vez(0).

:- dynamic recogiendo/0, error_recogido/1.

% limite_tiempo(-Segundos) is foreign: the bridge's current limit, 0 when there is none.

                 /*******************************
                 *   START-UP                   *
                 *******************************/

%!  preparar(+CarpetaAplicacion) is det.
preparar(Carpeta) :-
    set_prolog_flag(encoding, utf8),
    set_prolog_flag(debug_on_error, false),
    % vorn.pl is generated: its equations leave singletons and its style is no one's to fix.
    style_check(-singleton),
    style_check(-discontiguous),
    fijar_aplicacion(Carpeta).

%!  fijar_aplicacion(+Carpeta) is det.
%   app(File) resolves to File in Carpeta.
fijar_aplicacion(Carpeta) :-
    retractall(user:file_search_path(app, _)),
    asserta(user:file_search_path(app, Carpeta)).

                 /*******************************
                 *   READING GOALS              *
                 *******************************/

%!  leer_objetivo(+Texto, -Objetivo, -Nombres) is det.
%   Nombres holds Name = Var for every named variable of the goal.
leer_objetivo(Texto, Objetivo, Nombres) :-
    catch(term_string(Objetivo0, Texto, [variable_names(Nombres0), module(user)]),
          E, lanzar_texto(E)),
    (   Objetivo0 == end_of_file, \+ sub_string(Texto, _, _, _, "end_of_file")
    ->  throw(vbsp_excepcion("Syntax error: the goal is empty"))
    ;   Objetivo = Objetivo0,
        Nombres = Nombres0
    ).

                 /*******************************
                 *   RUNNING GOALS              *
                 *******************************/

%!  resolver(:Objetivo) is nondet.
%   The solutions of Objetivo. The bridge's clock runs while the engine looks for each of them
%   and raises time_limit_exceeded when the limit passes.
resolver(Objetivo) :-
    reloj_del_motor_apagado,
    catch(Objetivo, E, lanzar_texto(E)).

% The engine keeps a clock of its own when the flag motor_limite_tiempo is a positive number.
% Ours owns the limit: the flag is left at 0, so that one clock speaks and none runs twice.
reloj_del_motor_apagado :-
    (   current_prolog_flag(motor_limite_tiempo, 0.0)
    ->  true
    ;   create_prolog_flag(motor_limite_tiempo, 0.0, [type(float)])
    ).

%!  una_vez(:Objetivo) is semidet.
%   Objetivo's first solution. Error messages printed meanwhile make it an exception.
una_vez(Objetivo) :-
    setup_call_cleanup(empezar_recogida,
                       ( resolver(Objetivo) -> Exito = true ; Exito = false ),
                       retractall(recogiendo)),
    findall(T, retract(error_recogido(T)), Textos),
    (   Textos == []
    ->  Exito == true
    ;   atomic_list_concat(Textos, '\n', Todo),
        atom_string(Todo, Texto),
        throw(vbsp_excepcion(Texto))
    ).

empezar_recogida :-
    retractall(error_recogido(_)),
    asserta(recogiendo).

:- multifile user:message_hook/3.
user:message_hook(_, error, Lineas) :-
    vbsp:recogiendo,
    catch(with_output_to(string(Texto), print_message_lines(current_output, '', Lineas)),
          _, Texto = "Error while loading"),
    split_string(Texto, "", "\n", [Limpio]),
    assertz(vbsp:error_recogido(Limpio)).

                 /*******************************
                 *   EXCEPTIONS IN PLAIN WORDS  *
                 *******************************/

lanzar_texto(vbsp_excepcion(Texto)) :-
    !,
    throw(vbsp_excepcion(Texto)).
lanzar_texto(E) :-
    (   catch(texto_excepcion(E, Texto), _, fail)
    ->  true
    ;   format(string(Texto), "Unhandled exception: ~q", [E])
    ),
    throw(vbsp_excepcion(Texto)).

%!  texto_excepcion(+Excepcion, -Texto) is det.
texto_excepcion(time_limit_exceeded, Texto) :-
    !,
    limite_tiempo(Segundos),
    (   Segundos =:= truncate(Segundos)
    ->  Mostrado is truncate(Segundos)
    ;   Mostrado = Segundos
    ),
    format(string(Texto), "Time limit exceeded (~w s)", [Mostrado]).
texto_excepcion(E, Texto) :-
    E = error(resource_error(stack), _),
    !,
    current_prolog_flag(stack_limit, Bytes),
    Megas is Bytes // (1024*1024),
    message_to_string(E, Mensaje),
    split_string(Mensaje, "\n", "", [_Primera|Lineas]),
    detalle(Lineas, Detalle),
    format(string(Texto), "Stack limit (~d MB) exceeded~s", [Megas, Detalle]).
texto_excepcion(error(time_limit_exceeded, context(_, Mensaje)), Texto) :-
    atomic(Mensaje),
    !,
    format(string(Texto), "Time limit exceeded: ~w", [Mensaje]).
texto_excepcion(error(Formal, Contexto), Texto) :-
    !,
    sin_contexto_propio(Contexto, Visible),
    message_to_string(error(Formal, Visible), Texto).
texto_excepcion(E, Texto) :-
    catch(phrase(prolog:message(E), _), _, fail),
    !,
    message_to_string(E, Texto).
texto_excepcion(E, Texto) :-
    format(string(Texto), "Unhandled exception: ~q", [E]).

% The lines after the first up to the blank one: sizes, depth and the calls. The advice on
% command-line options that follows is not for our users.
detalle(Lineas, Detalle) :-
    append(Antes, [""|_], Lineas),
    !,
    detalle_(Antes, Detalle).
detalle(Lineas, Detalle) :-
    detalle_(Lineas, Detalle).

detalle_(Lineas, Detalle) :-
    atomic_list_concat([''|Lineas], '\n', Todo),
    atom_string(Todo, Detalle).

% The bridge's own predicates, and the calls it makes, are no news to the reader.
sin_contexto_propio(Contexto, Visible) :-
    nonvar(Contexto),
    Contexto = context(Donde, Mensaje),
    nonvar(Donde),
    (   Donde = vbsp:_
    ;   Donde = system:call/_
    ),
    !,
    Visible = context(_, Mensaje).
sin_contexto_propio(Contexto, Contexto).
