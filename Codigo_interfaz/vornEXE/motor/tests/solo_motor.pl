% Runs one goal on the engine alone, in a host that has loaded no library before it, as the
% executor's host is. A test's own host has loaded libraries (library(lists) and others), and
% with them loaded a module's call to a library predicate it does not import still finds one.
%   swipl --traditional -q solo_motor.pl <application folder> <program folder> <modules> <goal> <explain>
% <modules> are the engine's module names in load order, comma-separated; the program folder
% holds vorn.pl; <goal> is the text of a pregunta_VB/3 goal; <explain> is si or no. Prints each
% answer as `respuesta(Texto).` (after it `explicada.` when asked and given), then `fin.`, or
% `error(Texto).` where an exception or a failed explanation ends the run.
:- initialization(main, main).

main :-
    current_prolog_flag(argv, [Aplicacion, Programa, Modulos, Texto, Explicar|_]),
    asserta(user:file_search_path(app, Aplicacion)),
    split_string(Modulos, ",", "", Nombres),
    cargar(Nombres),
    atomic_list_concat([Programa, '/vorn.pl'], Vorn),
    user:leer_programa(Vorn),
    user:borrar_programa,
    user:cargar_programa,
    term_string(Pregunta, Texto),
    catch(( forall(user:Pregunta, dar(Pregunta, Explicar)),
            escribir(fin) ),
          E,
          ( term_to_atom(E, T), escribir(error(T)) )),
    halt(0).

cargar([]).
cargar([N|Ns]) :-
    atom_string(M, N),
    load_files(user:app(M), []),
    cargar(Ns).

dar(Pregunta, Explicar) :-
    Pregunta = pregunta_VB(_, _, Respuesta),
    escribir(respuesta(Respuesta)),
    (   Explicar == si
    ->  (   user:explicar_VB(Pregunta, 20, _)
        ->  escribir(explicada)
        ;   throw(explicacion_fallida)
        )
    ;   true
    ).

escribir(T) :-
    format("~q.~n", [T]),
    flush_output.
