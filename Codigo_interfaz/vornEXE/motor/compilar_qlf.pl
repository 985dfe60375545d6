% Build step: compiles the engine's modules, given in load order, into a .qlf beside each.
% Run in the application folder as
%     swipl --traditional -q compilar_qlf.pl -- terminos.pl almacen.pl ...
% Any error leaves no .qlf behind and exits with status 1, so the build fails and runs it again.

:- initialization(main, main).

main :-
    current_prolog_flag(argv, Modulos),
    (   catch(forall(member(M, Modulos), qcompile(M)), E, (print_message(error, E), fail)),
        statistics(errors, 0)
    ->  true
    ;   forall(member(M, Modulos), borrar_compilado(M)),
        halt(1)
    ).

borrar_compilado(Modulo) :-
    file_name_extension(Base, pl, Modulo),
    file_name_extension(Base, qlf, Compilado),
    (   exists_file(Compilado)
    ->  delete_file(Compilado)
    ;   true
    ).
