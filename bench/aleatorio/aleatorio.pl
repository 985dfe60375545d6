% One run of the engine's random check (see Codigo_interfaz/vornEXE/motor/tests/aleatorio.pl):
%   swipl --traditional bench/aleatorio/aleatorio.pl <application folder> <kind> <first seed> <count>
% prints c(Programs, Goals, Answers, Nos, TimeLimits, Failures) and every failure.
:- initialization(main, main).

:- use_module('../../Codigo_interfaz/vornEXE/motor/tests/apoyo').
:- use_module('../../Codigo_interfaz/vornEXE/motor/tests/aleatorio').

main :-
    current_prolog_flag(argv, [Carpeta, Tipo, Desde0, Cuantos0|_]),
    atom_number(Desde0, Desde),
    atom_number(Cuantos0, Cuantos),
    asserta(user:file_search_path(app, Carpeta)),
    cargar_motor,
    (   sub_atom(Tipo, _, _, 0, estratificado)
    ->  set_prolog_flag(aleatorio_segundos, 0.6)
    ;   set_prolog_flag(aleatorio_segundos, 0.3),
        set_prolog_flag(stack_limit, 64 000 000)
    ),
    comprobar_aleatorios(Tipo, Desde, Cuantos, Cuenta),
    format("~w ~w: ~q~n", [Tipo, Desde, Cuenta]),
    arg(6, Cuenta, Fallos),
    (   Fallos =:= 0 -> halt(0) ; halt(1) ).
