% Negations over infinite derivations: for each goal, the time to the first answer and how
% many answers come within the engine's time limit (10 s, all answers together):
%   swipl --traditional bench/motor/infinitas.pl <application folder>
:- initialization(main, main).

:- use_module(comun, [motor_en/2, cargar_en/2]).

nat(":- dynamic nat/1.\r\rnat(A) :- \r         A = 0.\rnat(A) :- \r         nat(B),\r         A = s(C),\r         B = C.\r").
par(":- dynamic par/1.\r\rpar(A) :- \r         A = 0.\rpar(A) :- \r         par(B),\r         A = s(s(C)),\r         B = C.\r").
miembro(":- dynamic miembro/2.\r\rmiembro(A,B) :- \r         A = C,\r         B = .(C,_).\rmiembro(A,B) :- \r         miembro(C,D),\r         A = E,\r         B = .(_,F),\r         C = E,\r         D = F.\r").
lista(":- dynamic lista/1.\r\rlista(A) :- \r         A = [].\rlista(A) :- \r         lista(B),\r         A = .(_,C),\r         B = C.\r").
arbol(":- dynamic q/1.\r\rq(A) :- \r         q(B),\r         A = a(C),\r         B = C.\rq(A) :- \r         q(B),\r         A = b(C),\r         B = C.\r").
even(":- dynamic even/1.\r\reven(A) :- \r         A = 0.\reven(A) :- \r         \\+ even(B),\r         A = s(C),\r         B = C.\r").
bucle(":- dynamic p/1.\r\rp(A) :- \r         p(B),\r         A = C,\r         B = C.\r").

caso(nat, '!nat(X)', ([\+ nat(C)], resp([C], [B], [])), ([B], ['X'])).
caso(nat, '!nat(s(s(a)))', ([\+ nat(C)], resp([C], [s(s(a))], [])), ([], [])).
caso(par, '!par(X)', ([\+ par(C)], resp([C], [B], [])), ([B], ['X'])).
caso(miembro, '!miembro(a, L)', ([\+ miembro(C, D)], resp([C, D], [a, B], [])), ([B], ['L'])).
caso(lista, '!lista(L)', ([\+ lista(C)], resp([C], [B], [])), ([B], ['L'])).
caso(arbol, '!q(X), two recursive clauses', ([\+ q(C)], resp([C], [B], [])), ([B], ['X'])).
caso(nat, '!nat(X), !nat(Y)', ([\+ nat(C), \+ nat(D)], resp([C, D], [B, E], [])), ([B, E], ['X', 'Y'])).
caso(bucle, '!p(a) with p(X) :- p(X)', ([\+ p(C)], resp([C], [a], [])), ([], [])).

%   Nested negations: the first answer of even(s^N(X)), the median of five runs.
anidada(N, ([even(C)], resp([C], [T], [])), ([B], ['X'])) :-
    length(Ss, N),
    foldl([_, T0, s(T0)]>>true, Ss, B, T).

primeras(Tmp) :-
    cargar(Tmp, even),
    forall(member(N, [2, 5, 10, 20, 40]),
           (   anidada(N, Pregunta, Variables),
               findall(T, ( between(1, 5, _), primera(Pregunta, Variables, T) ), Ts),
               msort(Ts, [_, _, Mediana|_]),
               format("even(s^~w(X)): first answer after ~1f ms~n", [N, Mediana * 1000])
           )),
    forall(( member(P-Nombre-Pregunta-Variables,
                    [ nat-'!nat(X)'-([\+ nat(C)], resp([C], [B], []))-([B], ['X']),
                      even-'!even(X)'-([\+ even(C)], resp([C], [B], []))-([B], ['X']),
                      lista-'!lista(L)'-([\+ lista(C)], resp([C], [B], []))-([B], ['L']),
                      miembro-'!miembro(a, L)'-([\+ miembro(C, D)], resp([C, D], [a, B], []))-([B], ['L'])
                    ]) ),
           (   cargar(Tmp, P),
               findall(T, ( between(1, 5, _), primera(Pregunta, Variables, T) ), Ts),
               msort(Ts, [_, _, Mediana|_]),
               format("~w: first answer after ~1f ms~n", [Nombre, Mediana * 1000])
           )).

primera(Pregunta, Variables, T) :-
    get_time(Inicio),
    (   catch(call_with_time_limit(10, once(pregunta_VB(Pregunta, Variables, _))), E,
              ( fin_de_tiempo(E), fail ))
    ->  get_time(Fin), T is Fin - Inicio
    ;   T = 10
    ).

cargar(Tmp, P) :-
    call(P, Texto),
    cargar_en(Tmp, Texto).

main :-
    current_prolog_flag(argv, [Carpeta|Opciones]),
    motor_en(Carpeta, Tmp),
    primeras(Tmp),
    (   Opciones == [primeras]
    ->  true
    ;   forall(caso(P, Nombre, Pregunta, Variables), medir(Tmp, P, Nombre, Pregunta, Variables))
    ).

fin_de_tiempo(time_limit_exceeded) :- !.
fin_de_tiempo(E) :- throw(E).

medir(Tmp, P, Nombre, Pregunta, Variables) :-
    cargar(Tmp, P),
    Cuenta = c(N0, T0), N0 = 0, T0 = none,
    get_time(Inicio),
    catch(call_with_time_limit(10, forall(pregunta_VB(Pregunta, Variables, _),
                 ( arg(1, Cuenta, N), N1 is N + 1, nb_setarg(1, Cuenta, N1),
                   (   arg(2, Cuenta, none)
                   ->  get_time(Ahora), Primera is Ahora - Inicio, nb_setarg(2, Cuenta, Primera)
                   ;   true
                   ) ))),
          E, fin_de_tiempo(E)),
    get_time(Fin), Total is Fin - Inicio,
    Cuenta = c(Respuestas, Primera1),
    (   Primera1 == none
    ->  format("~w: no answer; ended after ~2f s~n", [Nombre, Total])
    ;   format("~w: first answer after ~3f s, ~D answers in ~2f s~n",
               [Nombre, Primera1, Respuestas, Total])
    ).

