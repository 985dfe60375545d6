% Random stratified programs, function-free and over s/1 and lists, every answer judged against
% the program's model over a bounded universe (see aleatorio).
:- use_module(apoyo).
:- use_module(aleatorio).
:- use_module(plunit_tradicional).

:- initialization(cargar_motor).

:- begin_tests(aleatorio_estratificado, [ setup(set_prolog_flag(motor_limite_tiempo, 0.1)),
                                          cleanup(set_prolog_flag(motor_limite_tiempo, 0)) ]).

test(sin_fallos, [forall(member(Tipo, [llano_estratificado, terminos_estratificado]))]) :-
    comprobar_aleatorios(Tipo, 1, 80, c(_, Objetivos, _, Nos, _, Fallos)),
    assertion(Fallos == 0),
    assertion(Nos * 2 > Objetivos).        % most of them end: the check has power

:- end_tests(aleatorio_estratificado).
