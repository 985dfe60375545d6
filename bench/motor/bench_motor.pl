% Engine benchmarks, each side by side with SWI-Prolog running the same work natively:
%   swipl --traditional bench/motor/bench_motor.pl <application folder>
% 1. naive reverse of a 30-element list, one pregunta_VB per reversal and many reversals in
%    one goal; 2. the negation !f(X) over N facts against findall/3 plus dif/2; 3. a program of
%    40,000 clauses read, stored and run to its first answer.
:- initialization(main, main).

:- use_module(comun, [motor_en/2, cargar_en/2, una_vez/2]).

main :-
    current_prolog_flag(argv, [Carpeta|_]),
    motor_en(Carpeta, Tmp),
    asserta(tmp(Tmp)),
    nrev,
    negacion,
    programa_grande.

:- dynamic tmp/1.

cargar(Texto) :-
    tmp(T),
    cargar_en(T, Texto).

%   The best of Rondas rounds of each goal, the goals taking turns within each round, so that
%   a busy spell of the machine falls on all of them alike.
intercalados(Rondas, Objetivos, Mejores) :-
    findall(Ts, ( between(1, Rondas, _),
                  findall(T, ( member(G, Objetivos), una_vez(G, T) ), Ts) ), Filas),
    columnas_minimas(Filas, Mejores).

columnas_minimas([F|Fs], Mejores) :-
    foldl([Fila, M0, M]>>maplist([X, Y, Z]>>(Z is min(X, Y)), Fila, M0, M), Fs, F, Mejores).

% ---------------------------------------------------------------- 1. naive reverse

nrev_programa(":- dynamic app/3, nrev/2, bucle/1.\r\r\c
app(A,B,C) :- \r         A = [],\r         B = D,\r         C = D.\r\c
app(A,B,C) :- \r         app(D,E,F),\r         A = .(G,H),\r         B = I,\r         C = .(G,J),\r         D = H,\r         E = I,\r         F = J.\r\c
nrev(A,B) :- \r         A = [],\r         B = [].\r\c
nrev(A,B) :- \r         nrev(C,D),\r         app(E,F,G),\r         A = .(H,I),\r         B = J,\r         C = I,\r         D = K,\r         E = K,\r         F = .(H,[]),\r         G = J.\r\c
bucle(A) :- \r         A = [].\r\c
bucle(A) :- \r         nrev(B,C),\r         bucle(D),\r         A = .(E,F),\r         B = E,\r         D = F.\r").

nativo:app([], L, L).
nativo:app([H|T], L, [H|R]) :- nativo:app(T, L, R).
nativo:nrev([], []).
nativo:nrev([H|T], R) :- nativo:nrev(T, RT), nativo:app(RT, [H], R).
nativo:bucle([]).
nativo:bucle([L|Ls]) :- nativo:nrev(L, _), nativo:bucle(Ls).

nrev :-
    nrev_programa(P), cargar(P),
    numlist(1, 30, L),
    K = 10000,
    length(Ls, K), maplist(=(L), Ls),
    intercalados(7,
                 [ forall(between(1, K, _),
                          once(pregunta_VB(([nrev(C, D)], resp([C, D], [L, B], [])), ([B], ['R']), _))),
                   forall(between(1, K, _), once(nativo:nrev(L, _))),
                   once(pregunta_VB(([bucle(C)], resp([C], [Ls], [])), ([], []), _)),
                   once(nativo:bucle(Ls))
                 ],
                 [Tm, Tn, Tm2, Tn2]),
    informe('nrev30, one pregunta_VB each', K, Tm, Tn),
    informe('nrev30, all in one goal', K, Tm2, Tn2).

informe(Que, K, Tm, Tn) :-
    Razon is Tm / max(Tn, 1.0e-9),
    format("~w x ~D: engine ~3f s, native ~3f s, ratio ~2f~n", [Que, K, Tm, Tn, Razon]).

% ---------------------------------------------------------------- 2. negation scaling

negacion :-
    forall(member(N, [100, 1000, 10000]), negacion(N)).

negacion(N) :-
    findall(T, ( between(1, N, I),
                 format(atom(T), "f(A) :- \r         A = c~w.\r", [I]) ), Ts),
    atomic_list_concat([':- dynamic f/1.\r\r'|Ts], P),
    cargar(P),
    retractall(nativo:f(_)),
    forall(between(1, N, I), ( atom_concat(c, I, C), assertz(nativo:f(C)) )),
    Veces is max(1, 20000 // N),
    intercalados(11,
                 [ forall(between(1, Veces, _),
                          once(pregunta_VB(([\+ f(C)], resp([C], [B], [])), ([B], ['X']), _))),
                   forall(between(1, Veces, _),
                          once(( negacion:olvidar_excedidas,
                                 resolucion:resolver([\+ f(X)]),
                                 proyeccion:proyectar([X], _) ))),
                   forall(between(1, Veces, _),
                          once(( findall(Y, nativo:f(Y), Ys), maplist(dif(_), Ys) )))
                 ],
                 [Tm0, Tp0, Tn0]),
    Tm is Tm0 / Veces, Tp is Tp0 / Veces, Tn is Tn0 / Veces,
    Razon is Tm / Tn, RazonP is Tp / Tn,
    format("!f(X) over ~D facts: answer text ~3f ms (ratio ~2f), negation and projection ~3f ms (ratio ~2f), findall+dif ~3f ms~n",
           [N, Tm*1000, Razon, Tp*1000, RazonP, Tn*1000]).

% ---------------------------------------------------------------- 3. a large program

%   32,000 facts dato(I, v(I, [a, b])) and 8,000 rules regla(X, I) :- dato(X, Y), !dato(I, Y),
%   as the translator writes them; the time from vorn.pl on disk to the first answer of
%   regla(X, 3), the best of five (wall clock, as a user waits for it).
programa_grande :-
    findall(T, ( between(0, 31999, I),
                 format(atom(T), "dato(A,B) :- \r         A = ~w,\r         B = v(~w,.(a,.(b,[]))).\r", [I, I]) ),
            Hechos),
    findall(T, ( between(0, 7999, I),
                 format(atom(T), "regla(A,B) :- \r         dato(C,D),\r         \\+ dato(E,F),\r         A = C,\r         B = ~w,\r         D = G,\r         E = ~w,\r         F = G.\r", [I, I]) ),
            Reglas),
    append([[':- dynamic dato/2, regla/2.\r\r'], Hechos, Reglas], Partes),
    atomic_list_concat(Partes, P),
    tmp(Tmp), atomic_list_concat([Tmp, '/vorn.pl'], F),
    setup_call_cleanup(open(F, write, S, [encoding(utf8)]), write(S, P), close(S)),
    findall(T, ( between(1, 5, _), primera_respuesta(T) ), Ts),
    min_list(Ts, Mejor),
    format("40,000 clauses to the first answer: ~3f s~n", [Mejor]).

primera_respuesta(T) :-
    garbage_collect,
    get_time(T0),
    user:leer_programa(app('vorn.pl')),
    borrar_programa,
    cargar_programa,
    once(pregunta_VB(([regla(C, D)], resp([C, D], [B, 3], [])), ([B], ['X']), _)),
    get_time(T1),
    T is T1 - T0.

