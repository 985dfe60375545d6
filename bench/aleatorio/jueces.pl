% The two judges of the random check on one program, with no engine: the alternating fixpoint
% over the program's relevant ground rules and the host's tabling with tnot/1 over the same rules.
%   swipl --traditional bench/aleatorio/jueces.pl <kind> <seed>
% prints "<kind> <seed>: same" or the atoms whose values differ; the host's tabling may abort
% the process, so bench/aleatorio/jueces runs one process for each program.
:- initialization(main, main).

:- use_module('../../Codigo_interfaz/vornEXE/motor/tests/aleatorio').
:- use_module(library(ordsets)).

main :-
    current_prolog_flag(argv, [Tipo, Semilla0|_]),
    atom_number(Semilla0, Semilla),
    programa_aleatorio(Tipo, Semilla, Clausulas, Objetivos),
    universo_de(Tipo, Clausulas, Objetivos, U),
    modelo_grande(Clausulas, U, m(C1, P1)),
    modelo_grande_tabulado(Clausulas, U, m(C2, P2)),
    (   C1 == C2, P1 == P2
    ->  format("~w ~w: same~n", [Tipo, Semilla])
    ;   ord_subtract(C1, C2, SoloC1), ord_subtract(C2, C1, SoloC2),
        ord_subtract(P1, P2, SoloP1), ord_subtract(P2, P1, SoloP2),
        format("~w ~w: differ: true by the fixpoint only ~q, by tabling only ~q; \c
                possible by the fixpoint only ~q, by tabling only ~q~n",
               [Tipo, Semilla, SoloC1, SoloC2, SoloP1, SoloP2])
    ),
    halt(0).
