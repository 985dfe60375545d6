/*  The bridge's own predicates, loaded once when the engine starts.

    Goals arrive as text and are read in module user with their variable names. Exceptions
    leave as vbsp_excepcion(Texto), Texto saying in plain words what happened. The time limit
    is the bridge's clock, in C: it runs only while the engine looks for a solution.

    While una_vez/1 runs, error messages (a syntax error in a file being loaded, a directive
    that raised) are collected instead of printed, and turn the call into an exception.

    The words of exceptions and the reading of long numbers in goals are the module
    vbsp_textos (vbsp_textos.pl, compiled in too), loaded the first time one is needed: most
    runs need neither, and compiling it would add a fifth to the engine's start.
*/
:- module(vbsp, []).
:- set_prolog_flag(double_quotes, string).   % the engine runs --traditional
:- use_module(library(lists), [member/2, same_length/2]).

:- meta_predicate resolver(0), una_vez(0).

:- dynamic recogiendo/0, error_recogido/1.

% limite_tiempo(-Segundos) is foreign: the bridge's current limit, 0 when there is none.
% pila_c_megas(-Megas) is foreign: the size of the C stack of the engine's thread.
% fuente_textos(-Texto) is foreign: the text of vbsp_textos.pl.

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
    (   string_length(Texto, Largo), Largo > 400
    ->  textos,
        vbsp_textos:numeros_aparte(Texto, Texto1, Numeros)
    ;   Texto1 = Texto, Numeros = []
    ),
    catch(term_string(Objetivo0, Texto1, [variable_names(Nombres0), module(user)]),
          E, lanzar_texto(E)),
    (   Objetivo0 == end_of_file, \+ sub_string(Texto, _, _, _, "end_of_file")
    ->  throw(vbsp_excepcion("Syntax error: the goal is empty"))
    ;   Objetivo = Objetivo0,
        (   Numeros == []
        ->  Nombres = Nombres0
        ;   vbsp_textos:poner_numeros(Numeros, Nombres0, Nombres)
        )
    ).

                 /*******************************
                 *   THE PROGRAM'S OWN GOALS    *
                 *******************************/

%!  pregunta_del_programa(+Texto) is det.
%   Texto is a goal that the translator could have written for the program in use: one term
%   pregunta_VB((Literales, resp(Vs, Ts, [])), (Ns, Qs), A), nothing after it, each literal a
%   predicate of the program (or its negation, \+ L) with variables for arguments, Vs and Ns
%   variables, Qs their names, A a variable of its own. The executor and vornrun run no other
%   goal, so no text on their command line can reach a host predicate. Raises
%   vbsp_excepcion(Texto) saying what is wrong.
pregunta_del_programa(Texto) :-
    leer_objetivo(Texto, Objetivo, Nombres),
    (   nada_detras(Texto)
    ->  true
    ;   rechazar("something follows the compiled goal")
    ),
    (   Objetivo = pregunta_VB((Literales, resp(Vs, Ts, Resto)), (Ns, Qs), A)
    ->  true
    ;   rechazar("it is not a compiled goal, pregunta_VB(...)")
    ),
    (   var(A), memberchk('A'=A0, Nombres), A0 == A,
        \+ ( term_variables(Literales-Vs-Ts-Ns-Qs, Otras), member(V, Otras), V == A )
    ->  true
    ;   rechazar("its last argument is not a variable A of its own")
    ),
    (   Resto == [],
        variables_de(Vs), is_list(Ts), same_length(Vs, Ts),
        variables_de(Ns), is_list(Qs), same_length(Ns, Qs), forall(member(Q, Qs), atom(Q))
    ->  true
    ;   rechazar("its equations or its variables are not lists of the compiled form")
    ),
    (   is_list(Literales), Literales \== []
    ->  forall(member(L, Literales), literal_del_programa(L))
    ;   rechazar("it has no list of literals")
    ).

rechazar(Por) :-
    format(string(Texto), "The goal is not one of the program: ~w", [Por]),
    throw(vbsp_excepcion(Texto)).

variables_de(Vs) :-
    is_list(Vs),
    forall(member(V, Vs), var(V)).

%   Texto holds one term and nothing more: read again with an end of clause added, the next
%   read finds the end of the text.
nada_detras(Texto) :-
    textos,
    vbsp_textos:numeros_aparte(Texto, Texto1, _),
    string_concat(Texto1, "\n.", Entero),
    setup_call_cleanup(open_string(Entero, Flujo),
                       catch(( read_term(Flujo, _, [module(user)]),
                               read_term(Flujo, Fin, [module(user)]) ),
                             error(_, _), fail),
                       close(Flujo)),
    Fin == end_of_file.

literal_del_programa(L) :-
    (   nonvar(L), L = (\+ L1)
    ->  true
    ;   L1 = L
    ),
    (   callable(L1)
    ->  true
    ;   rechazar("a literal is not a call of a predicate")
    ),
    functor(L1, Nombre, Aridad),
    (   predicado_del_programa(Nombre, Aridad)
    ->  true
    ;   format(string(Por), "~q is not a predicate of the program", [Nombre/Aridad]),
        rechazar(Por)
    ),
    (   L1 =.. [_|Args], variables_de(Args)
    ->  true
    ;   format(string(Por), "the arguments of ~q are not variables", [Nombre/Aridad]),
        rechazar(Por)
    ).

%   The engine's table of the program in use; without the engine, no program.
predicado_del_programa(Nombre, Aridad) :-
    current_predicate(almacen:definido/2),
    almacen:definido(Nombre, Aridad),
    !.

                 /*******************************
                 *   RUNNING GOALS              *
                 *******************************/

%!  resolver(:Objetivo) is nondet.
%   The solutions of Objetivo. The bridge's clock runs while the engine looks for each of them
%   and raises time_limit_exceeded when the limit passes.
resolver(Objetivo) :-
    catch(Objetivo, E, lanzar_texto(E)).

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
%   A directive that raised is said once, by its error: the host's warning that it failed too
%   is not said.
user:message_hook(goal_failed(directive, _), warning, _) :-
    vbsp:recogiendo,
    vbsp:error_recogido(_).

                 /*******************************
                 *   EXCEPTIONS IN PLAIN WORDS  *
                 *******************************/

lanzar_texto(vbsp_excepcion(Texto)) :-
    !,
    throw(vbsp_excepcion(Texto)).
lanzar_texto(E) :-
    texto_de(E, Texto),
    throw(vbsp_excepcion(Texto)).

%!  texto_de(+Excepcion, -Texto) is det.
%   The exception in plain words, for the user of the program.
texto_de(vbsp_excepcion(Texto0), Texto) :-
    !,
    Texto = Texto0.
texto_de(E, Texto) :-
    textos,
    vbsp_textos:texto_de(E, Texto).

%!  textos is det.
%   Loads vbsp_textos the first time.
:- dynamic textos_cargados/0.
textos :-
    textos_cargados,
    !.
textos :-
    fuente_textos(Fuente),
    setup_call_cleanup(open_string(Fuente, Flujo),
                       load_files(vbsp_textos, [stream(Flujo), silent(true), imports([])]),
                       close(Flujo)),
    assertz(textos_cargados).
