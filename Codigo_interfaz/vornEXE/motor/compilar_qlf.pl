% Build step: compiles the engine's modules, given in load order, into a .qlf beside each.
% Run in the application folder as
%     swipl --traditional -q compilar_qlf.pl -- terminos.pl almacen.pl ...
% Any error leaves no .qlf behind and exits with status 1, so the build fails and runs it again.

:- initialization(main, main).

%   After the first module, terminos, the operations its modules say are to be compiled where
%   called are (see en_linea/2 there).
:- multifile system:goal_expansion/2.
:- dynamic system:goal_expansion/2.

main :-
    current_prolog_flag(argv, Modulos),
    (   catch(forall(member(M, Modulos), compilar(M)), E, (print_message(error, E), fail)),
        statistics(errors, 0)
    ->  true
    ;   forall(member(M, Modulos), borrar_compilado(M)),
        halt(1)
    ).

compilar(Modulo) :-
    qcompile(Modulo),
    (   Modulo == 'terminos.pl'
    ->  assertz((system:goal_expansion(Llamada, Cuerpo) :-
                     terminos:expandir_en_linea(Llamada, Cuerpo)))
    ;   true
    ).

borrar_compilado(Modulo) :-
    file_name_extension(Base, pl, Modulo),
    file_name_extension(Base, qlf, Compilado),
    (   exists_file(Compilado)
    ->  delete_file(Compilado)
    ;   true
    ).
