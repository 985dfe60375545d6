% The engine's random check with fixed seeds: 60 programs of each kind, judged by meaning
% against the program's well-founded model (see aleatorio.pl; bench/aleatorio runs thousands).
:- use_module(apoyo).
:- use_module(aleatorio, [comprobar_aleatorios/4, programa_aleatorio/4, universo/2, modelo/3,
                          modelo_tabulado/3]).
:- use_module(unidades).

:- initialization(cargar_motor).

:- begin_tests(aleatorio).

tipo(llano_estratificado, 0.3).
tipo(terminos_estratificado, 0.3).
tipo(llano_bucles, 0.2).
tipo(terminos_bucles, 0.2).
tipo(alcance, 0.3).
tipo(alcance_terminos, 0.3).
tipo(ciclos, 0.3).
tipo(juegos, 0.3).

test(sin_fallos, [ forall(tipo(Tipo, Segundos)),
                   setup(( set_prolog_flag(aleatorio_segundos, Segundos),
                           set_prolog_flag(stack_limit, 64 000 000) )),
                   Fallos == 0 ]) :-
    comprobar_aleatorios(Tipo, 1, 60, Cuenta),
    arg(6, Cuenta, Fallos).

%   The two models agree: the alternating fixpoint over the ground instances, and the host's
%   own tabling with tnot/1, by which the programs that loop on purpose are judged.
test(dos_modelos, [ forall(tipo(Tipo, _)), Distintos == [] ]) :-
    universo(Tipo, U),
    findall(S, ( between(1, 100, S),
                 programa_aleatorio(Tipo, S, Cs, _),
                 modelo(Cs, U, M1),
                 modelo_tabulado(Cs, U, M2),
                 M1 \== M2 ),
            Distintos).

%   Programs on which the engine once answered wrongly: "no" over an undefined instance (1003),
%   and collections whose answers crossed into each other's lists (51, 1415); tables whose
%   rounds missed answers of a loop (alcance, alcance_terminos), lost a true answer beside a
%   loop through negation (ciclos), or said "no" over an undefined position of a game (juegos)
%   or over an undefined answer that a later pass of the deepening freed of a doubt
%   (terminos_bucles).
caida(llano_bucles, 51).
caida(llano_bucles, 1003).
caida(llano_bucles, 1415).
caida(alcance, 4).
caida(alcance, 11).
caida(alcance, 1014).
caida(alcance, 1072).
caida(alcance_terminos, 15).
caida(alcance_terminos, 1069).
caida(ciclos, 1068).
caida(ciclos, 1326).
caida(juegos, 1379).
caida(terminos_bucles, 1424).

test(caidas, [ forall(caida(Tipo, Semilla)),
               setup(( set_prolog_flag(aleatorio_segundos, 0.3),
                       set_prolog_flag(stack_limit, 64 000 000) )),
               Fallos == 0 ]) :-
    comprobar_aleatorios(Tipo, Semilla, 1, Cuenta),
    arg(6, Cuenta, Fallos).

:- end_tests(aleatorio).
