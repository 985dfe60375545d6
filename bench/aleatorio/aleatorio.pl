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
    (   sub_atom(Tipo, _, _, 0, bucles)
    ->  fijar_limite(0.1),
        set_prolog_flag(stack_limit, 16 000 000)
    ;   fijar_limite(0.2)
    ),
    comprobar_aleatorios(Tipo, Desde, Cuantos, Cuenta),
    format("~w ~w: ~q~n", [Tipo, Desde, Cuenta]),
    arg(6, Cuenta, Fallos),
    (   Fallos =:= 0 -> halt(0) ; halt(1) ).
