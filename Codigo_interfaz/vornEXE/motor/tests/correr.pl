% Runs one file of test units (see unidades) against the engine copied into an application folder:
%   swipl --traditional correr.pl <application folder> <test file>
:- initialization(main, main).
:- prolog_load_context(directory, D),
   asserta(user:file_search_path(pruebas_motor, D)).

main :-
    current_prolog_flag(argv, [Carpeta, Prueba|_]),
    asserta(user:file_search_path(app, Carpeta)),
    use_module(pruebas_motor(unidades)),
    set_prolog_flag(motor_comprobaciones, true),
    load_files(user:Prueba, []),
    (   run_tests
    ->  halt(0)
    ;   halt(1)
    ).
