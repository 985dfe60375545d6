% What fuzz_lectura checks on every text: the native reader of vorn.pl gives the terms of the
% reader in Prolog, fails where that one reports an error, and declines only what it leaves to
% it (a character beyond ASCII but "ñ" and "Ñ", deep nesting).
:- module(comparar, [comparar/1, informe/1]).
:- use_module('../../Codigo_interfaz/vornEXE/motor/tests/leer_nativo', [leer_nativo/3]).

comparar(Texto) :-
    string_codes(Texto, Codigos),
    (   catch(lectura:leer_texto_programa(Codigos, P, C), error(syntax_error(_), _), fail)
    ->  (   leer_nativo(Texto, P1, C1)
        ->  P1-C1 =@= P-C
        ;   fuera_del_nativo(Codigos)
        )
    ;   \+ leer_nativo(Texto, _, _)
    ).

fuera_del_nativo(Codigos) :-
    member(C, Codigos), C > 127, C \== 0'ñ, C \== 0'Ñ, !.
fuera_del_nativo(Codigos) :-
    profundo(Codigos, 0, 0).

%   More than a few hundred brackets open at once.
profundo(_, N, _) :- N > 300, !.
profundo([C|Cs], N, _) :-
    (   ( C == 0'( ; C == 0'[ ) -> N1 is N + 1
    ;   ( C == 0') ; C == 0'] ) -> N1 is N - 1
    ;   N1 = N
    ),
    profundo(Cs, N1, _).

%   What each reader made of a text the two disagree on, for the report of a finding.
informe(Texto) :-
    string_codes(Texto, Codigos),
    format(user_error, "codes: ~w~n", [Codigos]),
    (   catch(lectura:leer_texto_programa(Codigos, P, C), E, true)
    ->  format(user_error, "Prolog reader: ~q~n", [r(P-C, E)])
    ;   format(user_error, "Prolog reader fails~n", [])
    ),
    (   leer_nativo(Texto, P1, C1)
    ->  format(user_error, "native reader: ~q~n", [P1-C1])
    ;   format(user_error, "native reader fails~n", [])
    ).
