% One run of the engine's random check (see Codigo_interfaz/vornEXE/motor/tests/aleatorio.pl):
%   swipl --traditional bench/aleatorio/aleatorio.pl <application folder> <kind> <first seed> <count>
% prints c(Programs, Goals, Answers, Nos, TimeLimits, Failures) and every failure. Each goal whose
% answers came in full is asked again in the ways named in VIAS (by default all of them: findall,
% forall, bucle, sesion), which must give the same answers; VIAS="" asks it once. DOS_JUECES=true
% or false says whether the host's tabling judges each program too (not on games by default).
:- initialization(main, main).

:- use_module('../../Codigo_interfaz/vornEXE/motor/tests/apoyo').
:- use_module('../../Codigo_interfaz/vornEXE/motor/tests/aleatorio').

main :-
    current_prolog_flag(argv, [Carpeta, Tipo, Desde0, Cuantos0|_]),
    atom_number(Desde0, Desde),
    atom_number(Cuantos0, Cuantos),
    asserta(user:file_search_path(app, Carpeta)),
    cargar_motor,
    limites(Tipo),
    (   getenv('VIAS', Texto) -> true ; Texto = 'findall forall bucle sesion' ),
    split_string(Texto, " ", " ", Partes),
    findall(V, ( member(P, Partes), P \== "", atom_string(V, P) ), Vias),
    set_prolog_flag(aleatorio_vias, Vias),
    %   the host's tabling may abort the process on a game at size (bench/aleatorio/jueces
    %   compares the two judges there, a process for each program)
    (   getenv('DOS_JUECES', D) -> true
    ;   memberchk(Tipo, [juegos_grandes, juegos_parejas]) -> D = false
    ;   D = true
    ),
    set_prolog_flag(aleatorio_dos_jueces, D),
    comprobar_aleatorios(Tipo, Desde, Cuantos, Cuenta),
    format("~w ~w: ~q~n", [Tipo, Desde, Cuenta]),
    arg(6, Cuenta, Fallos),
    (   Fallos =:= 0 -> halt(0) ; halt(1) ).

%   Games at size take their time and their stacks; the other kinds end fast or never.
limites(Tipo) :-
    (   sub_atom(Tipo, _, _, 0, estratificado)
    ->  set_prolog_flag(aleatorio_segundos, 0.6)
    ;   memberchk(Tipo, [juegos_grandes, juegos_parejas])
    ->  set_prolog_flag(aleatorio_segundos, 2.0),
        set_prolog_flag(stack_limit, 256 000 000)
    ;   memberchk(Tipo, [anillos, tras_desigualdad, mutuas])
    ->  set_prolog_flag(aleatorio_segundos, 1.0),
        set_prolog_flag(stack_limit, 64 000 000)
    ;   set_prolog_flag(aleatorio_segundos, 0.3),
        set_prolog_flag(stack_limit, 64 000 000)
    ).
