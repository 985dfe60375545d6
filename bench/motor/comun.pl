% What the engine benchmarks share: the engine loaded as the executor loads it, from an
% application folder, with a temporary folder of their own for vorn.pl searched first.
:- module(comun, [motor_en/2, cargar_en/2, leer_vorn/0, una_vez/2]).
:- use_module('../../Codigo_interfaz/vornEXE/motor/tests/apoyo', [modulos_motor/1]).

%!  motor_en(+Carpeta, -Tmp) is det.
%   Loads the engine's modules from the application folder Carpeta; Tmp is the folder for
%   vorn.pl, removed at halt.
motor_en(Carpeta, Tmp) :-
    tmp_file(bench, Tmp), make_directory(Tmp),
    at_halt(borrar(Tmp)),
    asserta(user:file_search_path(app, Tmp)),
    asserta(user:file_search_path(app, Carpeta)),
    modulos_motor(Ms),
    forall(( member(Archivo, Ms), en_la_carpeta(Carpeta, Archivo), file_name_extension(M, _, Archivo) ),
           load_files(user:app(M), [if(changed)])).   % by name: its .qlf, as the executor loads it

%   A module of the list that the folder has: a folder built before a module was added is
%   measured with the modules it has.
en_la_carpeta(Carpeta, M) :-
    file_name_extension(Base, _, M),
    atomic_list_concat([Carpeta, '/', Base, '.pl'], Archivo),
    exists_file(Archivo).

%!  cargar_en(+Tmp, +Texto) is det.
%   The compiled program Texto (an atom or codes) written as Tmp/vorn.pl and taken in as the
%   executor does before a first answer.
cargar_en(Tmp, Texto) :-
    atomic_list_concat([Tmp, '/vorn.pl'], F),
    (   is_list(Texto) -> atom_codes(A, Texto) ; A = Texto ),
    setup_call_cleanup(open(F, write, S, [encoding(utf8)]), write(S, A), close(S)),
    leer_vorn,
    user:borrar_programa,
    user:cargar_programa.

%!  leer_vorn is det.
%   The engine reads vorn.pl, as the executor has it do; an engine built before it read the
%   file by a call took it in through its load.
leer_vorn :-
    (   catch(user:leer_programa(app('vorn.pl')), error(type_error(atom, _), _), fail)
    ->  true
    ;   load_files(user:app('vorn.pl'), [])
    ).

%!  una_vez(:Objetivo, -Segundos) is det.
%   The processor time of one run of Objetivo, after a garbage collection.
:- meta_predicate una_vez(0, -).
una_vez(G, T) :-
    garbage_collect,
    statistics(cputime, T0), call(G), statistics(cputime, T1),
    T is T1 - T0.

borrar(Tmp) :-
    atomic_list_concat([Tmp, '/vorn.pl'], F),
    (   exists_file(F) -> delete_file(F) ; true ),
    delete_directory(Tmp).
