% Loads the engine's modules from a folder of copies without motor_nativo.so, in a host with
% autoloading off, and prints what the Prolog side of the native predicates lacks:
%   swipl --traditional -q referencias_sin_nativo.pl <folder of the copies> <modules>
% <modules>: the module names in load order, comma-separated. Prints one term a line:
%   carga(Texto)                  a message of an error or warning while loading
%   nativa(Instalador)            a native part that loaded all the same
%   suelta(M, M:N/A, Llamado)     a clause added while loading calls what M does not define
:- use_module(library(lists), [member/2]).
:- use_module(recorrido, [llamada/3]).

:- initialization(main, main).

:- dynamic cargando/0.
:- multifile user:message_hook/3.
user:message_hook(Mensaje, Tipo, _) :-
    cargando,
    memberchk(Tipo, [error, warning]),
    term_to_atom(Mensaje, Texto),
    escribir(carga(Texto)).

main :-
    current_prolog_flag(argv, [Carpeta, Lista|_]),
    set_prolog_flag(autoload, false),
    asserta(user:file_search_path(app, Carpeta)),
    split_string(Lista, ",", "", Nombres),
    findall(M, ( member(N, Nombres), atom_string(M, N) ), Modulos),
    assertz(cargando),
    forall(member(M, Modulos), catch(load_files(user:app(M), []), E, mostrar_error(E))),
    retractall(cargando),
    forall(terminos:nativo(I, true), escribir(nativa(I))),
    forall(( member(M, Modulos), suelta_al_cargar(M, Llamante, Llamado) ),
           escribir(suelta(M, Llamante, Llamado))),
    halt(0).

mostrar_error(E) :-
    term_to_atom(E, Texto),
    escribir(carga(Texto)).

%   A clause of a dynamic predicate of M, there once the modules are loaded, calls Llamado,
%   which is not defined where the call is made.
suelta_al_cargar(M, M:N/A, Llamado) :-
    current_predicate(M:N/A),
    functor(Cabeza, N, A),
    predicate_property(M:Cabeza, dynamic),
    \+ predicate_property(M:Cabeza, imported_from(_)),
    clause(M:Cabeza, Cuerpo),
    llamada(M, Cuerpo, M2:G),
    \+ predicate_property(M2:G, defined),
    functor(G, N2, A2),
    Llamado = M2:N2/A2.

escribir(T) :-
    format("~q.~n", [T]),
    flush_output.
