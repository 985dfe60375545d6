% Random programs with loops through negation and endless derivations: the answers that come
% before the time limit are judged against the program's well-founded model (see aleatorio).
:- use_module(apoyo).
:- use_module(aleatorio).
:- use_module(plunit_tradicional).

:- initialization(cargar_motor).

:- begin_tests(aleatorio_bucles, [ setup(( set_prolog_flag(motor_limite_tiempo, 0.1),
                                           current_prolog_flag(stack_limit, L),
                                           nb_setval(pila, L),
                                           set_prolog_flag(stack_limit, 16 000 000) )),
                                   cleanup(( set_prolog_flag(motor_limite_tiempo, 0),
                                             nb_getval(pila, L),
                                             set_prolog_flag(stack_limit, L) )) ]).

test(sin_fallos, [forall(member(Tipo, [llano_bucles, terminos_bucles]))]) :-
    comprobar_aleatorios(Tipo, 1, 40, c(_, _, _, _, _, Fallos)),
    assertion(Fallos == 0).

:- end_tests(aleatorio_bucles).
