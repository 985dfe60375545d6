% The engine's random check with fixed seeds: 60 programs of each kind, judged by meaning
% against the program's well-founded model (see aleatorio.pl; bench/aleatorio runs thousands).
:- use_module(apoyo).
:- use_module(aleatorio, [comprobar_aleatorios/4, programa_aleatorio/4, universo/2, modelo/3,
                          modelo_tabulado/3]).
:- use_module(plunit_tradicional).

:- initialization(cargar_motor).

:- begin_tests(aleatorio).

tipo(llano_estratificado, 0.3).
tipo(terminos_estratificado, 0.3).
tipo(llano_bucles, 0.2).
tipo(terminos_bucles, 0.2).

test(sin_fallos, [ forall(tipo(Tipo, Segundos)),
                   setup(( set_prolog_flag(aleatorio_segundos, Segundos),
                           set_prolog_flag(stack_limit, 64 000 000) )),
                   Fallos == 0 ]) :-
    comprobar_aleatorios(Tipo, 1, 60, Cuenta),
    arg(6, Cuenta, Fallos).

%   The judge's model, by the alternating fixpoint, is the host's own: its tabling with tnot/1
%   gives the same true and undefined atoms.
test(dos_modelos, [ forall(tipo(Tipo, _)), Distintos == [] ]) :-
    universo(Tipo, U),
    findall(S, ( between(1, 100, S),
                 programa_aleatorio(Tipo, S, Cs, _),
                 modelo(Cs, U, M1),
                 modelo_tabulado(Cs, U, M2),
                 M1 \== M2 ),
            Distintos).

%   Programs on which the engine once answered wrongly: "no" over an undefined instance (1003),
%   and collections whose answers crossed into each other's lists (51, 1415).
caida(llano_bucles, 51).
caida(llano_bucles, 1003).
caida(llano_bucles, 1415).

test(caidas, [ forall(caida(Tipo, Semilla)),
               setup(( set_prolog_flag(aleatorio_segundos, 0.3),
                       set_prolog_flag(stack_limit, 64 000 000) )),
               Fallos == 0 ]) :-
    comprobar_aleatorios(Tipo, Semilla, 1, Cuenta),
    arg(6, Cuenta, Fallos).

:- end_tests(aleatorio).
