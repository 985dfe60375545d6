% Every call in the engine's modules reaches a definition in the host the bridge starts: a
% predicate of its own module (native ones included, as loaded from motor_nativo.so), one the
% module imports in its header, or a built-in of the host that needs no autoloading. The
% executor's host loads no library before the engine, and there a call first made from a resumed
% search of a table is not autoloaded, so one that counts on autoloading breaks on the one path
% that reaches it. The check reads the sources: library(prolog_xref) sees through the
% meta-calls, and the bodies of the clauses a directive or a clause asserts are walked here.
:- use_module(apoyo).
:- use_module(unidades).
:- use_module(library(lists)).
:- use_module(library(process), [process_create/3, process_wait/2]).
:- use_module(recorrido, [llamada/3]).

:- style_check(-singleton).    % the sample clauses' variables appear once

%   library(prolog_xref) loads pldoc, two of whose files a --traditional host cannot read: those
%   errors are known and kept off the test output.
:- dynamic cargando_xref/0.
:- multifile user:message_hook/3.
user:message_hook(error(syntax_error(_), _), error, _) :-
    user:cargando_xref.
:- assertz(cargando_xref).
:- use_module(library(prolog_xref), [xref_source/2, xref_called/3, xref_defined/3,
                                     xref_exported/2, xref_module/2, xref_clean/1]).
:- retractall(cargando_xref).

:- initialization(cargar_motor).

%   The engine's modules, each with its source beside modulos.txt.
modulo_fuente(M, Fuente) :-
    modulos_motor(Archivos),
    member(Archivo, Archivos),
    file_name_extension(M, pl, Archivo),
    source_file(apoyo:modulos_motor(_), Apoyo),
    file_directory_name(Apoyo, Pruebas),
    atomic_list_concat([Pruebas, '/../', Archivo], Relativa),
    absolute_file_name(Relativa, Fuente).

examinar(Fuente) :-
    xref_source(Fuente, [silent(true), comments(ignore), register_called(all)]).

%!  suelta(+Fuente, -Modulo, -Llamante, -Llamado) is nondet.
%   In the source of module Modulo, a clause of Llamante (or directivo(Linea)) calls Llamado,
%   which has no definition there. Fuente has been examined.
suelta(Fuente, M, Llamante, Llamado) :-
    xref_module(Fuente, M),
    (   xref_called(Fuente, G, Por)
    ;   asertada(Fuente, M, Por, G)
    ),
    \+ resuelta(M, Fuente, G),
    indicador(Por, Llamante),
    indicador(G, Llamado).

%   A goal of the body of a clause that a directive or a clause of Por asserts.
asertada(Fuente, M, Por, Llamado) :-
    setup_call_cleanup(open(Fuente, read, S),
                       terminos_fuente(S, M, Terminos),
                       close(S)),
    member(T-Linea, Terminos),
    cuerpo(T, Linea, Por, Cuerpo),
    llamada(M, Cuerpo, M1:Asercion),
    compound(Asercion),
    compound_name_arguments(Asercion, Nombre, [Clausula|_]),
    memberchk(Nombre, [assert, asserta, assertz]),
    quitar_modulo(Clausula, M1, M2, Sin),
    nonvar(Sin),
    Sin = (_ :- Asertado),
    llamada(M2, Asertado, M3:G),
    (   M3 == M -> Llamado = G ; Llamado = M3:G ).

terminos_fuente(S, M, Terminos) :-
    read_term(S, T, [module(M), term_position(P)]),
    (   T == end_of_file
    ->  Terminos = []
    ;   stream_position_data(line_count, P, Linea),
        Terminos = [T-Linea|Terminos1],
        terminos_fuente(S, M, Terminos1)
    ).

cuerpo((:- D), Linea, '<directive>'(Linea), D) :- !.
cuerpo((Cabeza :- Cuerpo), _, Cabeza, Cuerpo).

quitar_modulo(C, M0, M, C1) :-
    var(C), !,
    M = M0, C1 = C.
quitar_modulo(M0:C, _, M, C1) :- !,
    quitar_modulo(C, M0, M, C1).
quitar_modulo(C, M, M, C).

resuelta(_, _, G) :-
    \+ callable(G), !.
resuelta(_, _, M:G) :- !,
    (   var(M)
    ->  true
    ;   modulo_fuente(M, Fuente)
    ->  resuelta(M, Fuente, G)
    ;   functor(G, N, A),
        current_predicate(M:N/A)
    ).
resuelta(_, Fuente, G) :-
    xref_defined(Fuente, G, Como), !,
    importada_de_quien_la_define(Como, G).
resuelta(_, _, G) :-
    functor(G, N, A),
    current_predicate(system:N/A), !.   % never autoloads
resuelta(M, _, G) :-                    % native, or asserted while loading
    functor(G, N, A),
    current_predicate(M:N/A),
    \+ predicate_property(M:G, imported_from(_)).

%   An import from another engine module names what that module exports.
importada_de_quien_la_define(imported(Desde), G) :-
    modulo_fuente(_, Desde), !,
    examinar(Desde),
    xref_exported(Desde, G).
importada_de_quien_la_define(_, _).

indicador('<directive>'(Linea), directiva(Linea)) :- !.
indicador(M:G, M:N/A) :- !,
    functor(G, N, A).
indicador(G, N/A) :-
    functor(G, N, A).

%   muestra(Clausulas, Sueltos): a small module whose clauses p :- Cuerpo (and directives) call
%   exactly the undefined predicates Sueltos, each seen through how it is called.
muestra([(p :- findall(X, falta(X), _))], [falta/1]).
muestra([(p :- forall(falta(X), true))], [falta/1]).
muestra([(p :- setup_call_cleanup(true, falta(_), true))], [falta/1]).
muestra([(p :- catch(true, _, falta(_)))], [falta/1]).
muestra([(p :- \+ falta(_))], [falta/1]).
muestra([(p :- call(falta, _))], [falta/1]).
muestra([(p :- once(falta(_)), ignore(otra))], [falta/1, otra/0]).
muestra([(p :- ( true -> falta(_) ; true ))], [falta/1]).
muestra([(p :- append([], [], _))], [append/3]).                % autoloadable only
muestra([(p :- maplist(falta, [a]))], [maplist/2, falta/1]).
muestra([(:- assertz((q :- falta(_))))], [falta/1]).           % asserted while loading
muestra([(:- use_module(library(lists), [append/3])),
         (p :- append([], [], _), length(_, 0), q, r),
         (:- dynamic r/0),
         q], []).

:- begin_tests(referencias).

test(motor_sin_llamadas_sueltas, Sueltas == []) :-
    forall(modulo_fuente(_, F), examinar(F)),
    findall(M-(Llamante -> Llamado),
            ( modulo_fuente(M, F), suelta(F, M, Llamante, Llamado) ),
            Sueltas0),
    sort(Sueltas0, Sueltas).

test(muestras, [forall(muestra(Clausulas, Esperados))]) :-
    tmp_file(muestra, Base),
    file_name_extension(Base, pl, Fuente),
    setup_call_cleanup(
        ( open(Fuente, write, S),
          portray_clause(S, (:- module(muestra, [p/0]))),
          forall(member(C, Clausulas), portray_clause(S, C)),
          close(S) ),
        ( examinar(Fuente),
          findall(Llamado, suelta(Fuente, muestra, _, Llamado), Sueltos0),
          sort(Sueltos0, Sueltos) ),
        ( xref_clean(Fuente), delete_file(Fuente) )),
    sort(Esperados, Esperados1),
    assertion(Sueltos == Esperados1).

:- end_tests(referencias).
