% Constructive negation through pregunta_VB: a table of programs, goals and answer sets,
% compared by meaning (up to variable renaming, constraints in any order).
:- use_module(apoyo).
:- use_module(unidades).
:- use_module(library(lists)).
:- use_module(library(process), [process_create/3, process_wait/2]).

:- op(200, fy, ~).
:- style_check(-singleton).    % goal variables of the table appear once

:- initialization(cargar_motor).

programa(par, [ par(0), (impar(X) :- ~par(X)) ]).
programa(pares_s, [ par(0), (par(s(s(X))) :- par(X)), (impar(X) :- ~par(X)) ]).
programa(nat, [ nat(0), (nat(s(X)) :- nat(X)) ]).
programa(miembro, [ miembro(X, [X|_]), (miembro(X, [_|T]) :- miembro(X, T)),
                    disjuntas([], _),
                    (disjuntas([X|Xs], Ys) :- ~miembro(X, Ys), disjuntas(Xs, Ys)) ]).
programa(grafo, [ arco(a, b), arco(b, c),
                  (camino(X, Y) :- arco(X, Y)),
                  (camino(X, Y) :- arco(X, Z), camino(Z, Y)),
                  (sale(X) :- arco(X, _)),
                  (aislado(X) :- ~sale(X)) ]).
programa(locales, [ q(a, b),
                    (p(X) :- ~q(X, _)),
                    (tieneq(X) :- q(X, _)),
                    (sinq(X) :- ~tieneq(X)),
                    s(f(_)),
                    dos(f(X, X)),
                    par(f(Y), g(Y)) ]).
programa(anidada, [ p(a), p(b), (q(X) :- ~p(X)), (r(X) :- ~q(X)) ]).
programa(finitos, [ e(X, X), (w :- e(Y, s(Y))), q(X, s(X)),
                    app([], L, L), (app([X|Xs], L, [X|Ys]) :- app(Xs, L, Ys)) ]).
programa(bucle_parcial, [ (va(c, _) :- ~j(_, c)), va(a, b), (j(X, _) :- va(X, _)) ]).
programa(host, [ halt, is(_, mod), dynamic(is), atom(dynamic), resp(a, b, c),
                 pregunta_VB(x, y, z), length([], 0),
                 (length([_|T], s(N)) :- length(T, N)),
                 (append([], L, L)), (append([X|Xs], L, [X|Ys]) :- append(Xs, L, Ys)),
                 (mod(X) :- ~atom(X)),
                 seq((a, b)), año(ñu) ]).

%   caso(Programa, Goal, Expected answers). Goal variables are shown in order of appearance.
caso(par, [impar(X)], [r([A], [ec(A, [], 0)])]).
caso(par, [impar(1)], [true]).
caso(par, [impar(0)], []).
caso(par, [~par(X), ~impar(X)], []).
caso(pares_s, [impar(s(0))], [true]).
caso(pares_s, [impar(s(s(0)))], []).
caso(nat, [~nat(s(s(a)))], [true]).
caso(nat, [~nat(s(s(0)))], []).
caso(miembro, [~miembro(X, [a, b])], [r([A], [ec(A, [], a), ec(A, [], b)])]).
caso(miembro, [~miembro(a, [X, b])], [r([A], [ec(A, [], a)])]).
%   Ground answers of one variable are negated together: repeats, integers beside atoms, and
%   a disequality the variable had already.
caso(miembro, [~miembro(X, [b, 1, a, b, -2])],
     [r([A], [ec(A, [], -2), ec(A, [], 1), ec(A, [], a), ec(A, [], b)])]).
caso(miembro, [~miembro(X, [a]), ~miembro(X, [b, a])], [r([A], [ec(A, [], a), ec(A, [], b)])]).
caso(miembro, [~miembro(f(X, Y), [f(a, b), f(c, d)])],
     [ r([A, B], [ec(A, [], a), ec(A, [], c)]), r([a, B1], [ec(B1, [], b)]),
       r([c, B2], [ec(B2, [], d)]) ]).
caso(miembro, [~miembro(X, [Y])], [r([A, B], [ec(A, [], B)])]).
caso(miembro, [miembro(X, [a, b]), ~miembro(X, [b])], [r([a], [])]).
caso(miembro, [disjuntas([a, X], [b, Y])],
     [r([A, B], [ec(A, [], b), ec(A, [], B), ec(B, [], a)])]).
caso(miembro, [~miembro(X, [f(a), g(Y)])],
     [r([A, B], [ec(A, [], f(a)), ec(A, [], g(B))])]).
caso(grafo, [~camino(a, X)], [r([A], [ec(A, [], b), ec(A, [], c)])]).
caso(grafo, [~camino(X, c)], [r([A], [ec(A, [], a), ec(A, [], b)])]).
caso(grafo, [~camino(c, X)], [r([_], [])]).
caso(grafo, [aislado(X)], [r([A], [ec(A, [], a), ec(A, [], b)])]).
caso(grafo, [camino(X, c), aislado(X)], []).
caso(locales, [p(X)], [r([_], [])]).      % some Y always makes q(X, Y) false
caso(locales, [sinq(X)], [r([A], [ec(A, [], a)])]).
caso(locales, [~q(X, Y)], [r([A, _], [ec(A, [], a)]), r([a, B], [ec(B, [], b)])]).
caso(locales, [~s(X)], [r([A], [ec(A, [B], f(B))])]).
caso(locales, [~s(f(X))], []).
caso(locales, [~dos(X)], [r([A], [ec(A, [B], f(B, B))])]).
caso(locales, [~dos(f(X, Y))], [r([A, B], [ec(A, [], B)])]).
caso(locales, [~par(X, Y)],
     [r([A, _], [ec(A, [B], f(B))]), r([f(C), D], [ec(D, [], g(C))])]).
caso(anidada, [q(X)], [r([A], [ec(A, [], a), ec(A, [], b)])]).
caso(anidada, [r(X)], [r([a], []), r([b], [])]).
caso(anidada, [~r(X)], [r([A], [ec(A, [], a), ec(A, [], b)])]).
caso(anidada, [~(q(a))], [true]).
%   Unification is over finite terms.
caso(finitos, [w], []).
caso(finitos, [~w], [true]).
caso(finitos, [~q(X, X)], [r([_], [])]).
caso(finitos, [q(X, X)], []).
caso(finitos, [app([a], X, [a|X])], [r([_], [])]).
%   Part of a negation loops through itself; the rest decides it.
caso(bucle_parcial, [~j(X, X)], [r([A], [ec(A, [], a), ec(A, [], c)])]).
caso(host, [halt], [true]).
caso(host, [is(X, Y)], [r([_, mod], [])]).
caso(host, [dynamic(X), atom(Y)], [r([is, dynamic], [])]).
caso(host, [resp(X, Y, Z), pregunta_VB(U, V, W)], [r([a, b, c, x, y, z], [])]).
caso(host, [length(L, s(s(0)))], [r([[_, _]], [])]).
caso(host, [append(X, Y, [a])], [r([[], [a]], []), r([[a], []], [])]).
caso(host, [mod(X)], [r([A], [ec(A, [], dynamic)])]).
caso(host, [seq(X)], [r([(a, b)], [])]).
caso(host, [año(X)], [r([ñu], [])]).

%   solo(Programa, Pregunta, Explicar, Esperadas): goals run in a host of their own that has
%   loaded no library, as the executor's is (tests/solo_motor.pl), each to its end. There a
%   module's call to a library predicate it does not import finds no definition when a resumed
%   search of a table makes it first. Pregunta is written as the translator writes it.
solo([d(c), (p(X, Y) :- ~d(X), ~u(X, X)), (u(X, Y) :- ~p(X, Y))],
     pregunta_VB(([\+ p(C, E)], resp([C, E], [B, D], [])), ([B, D], ['X', 'Y']), _),
     no, [r([c, _], []), u([A, _], [ec(A, [], c)])]).
solo([d(c), (p(X, Y) :- ~d(X), ~u(X, X)), (u(X, Y) :- ~p(X, Y))],
     pregunta_VB(([\+ p(C, E)], resp([C, E], [B, D], [])), ([B, D], ['X', 'Y']), _),
     si, [r([c, _], []), u([A, _], [ec(A, [], c)])]).
solo([par(0), (impar(X) :- ~par(X))],
     pregunta_VB(([impar(C)], resp([C], [B], [])), ([B], ['X']), _),
     si, [r([A], [ec(A, [], 0)])]).

%   grande(Programa, Goal, Expected answers): finite negations whatever their size, past any
%   fixed budget of a collection: a frontier of 3,000 answers, a tree of 400 by 400 calls, a
%   ground list of 40,000 elements, negations nested 20 and 21 deep through a local variable.
%   (Kept apart from caso/3, whose programs the explanation tests read too.)
programa_grande(pertenencia, [ m(X, [X|_]), (m(X, [_|T]) :- m(X, T)),
                               (comun(A, B) :- m(X, A), m(X, B)),
                               (disjuntas(A, B) :- ~comun(A, B)) ]).
programa_grande(recorrido, [recorre([]), (recorre([_|T]) :- recorre(T))]).
programa_grande(anidada_local(N), [q(a, a), (Ultimo :- q(X, X)) | Cs]) :-   % p1: N even
    N1 is N + 1,
    nivel(N1, X, Ultimo),
    findall((Pi :- q(Y, Z), ~Pj),
            ( between(1, N, I), J is I + 1, nivel(I, Y, Pi), nivel(J, Z, Pj) ),
            Cs).

grande(pertenencia, [~m(X, L)], [r([A], Ds)]) :-
    numlist(1, 3000, L),
    distinto_de(L, A, Ds).
grande(pertenencia, [disjuntas(A, B)], [true]) :-
    numlist(1, 400, A),
    numlist(401, 800, B).
grande(pertenencia, [disjuntas(A, B)], []) :-
    numlist(1, 400, A),
    numlist(400, 799, B).
grande(recorrido, [~recorre(L)], []) :-
    numlist(1, 40000, L).
grande(recorrido, [~recorre(L)], [true]) :-
    lista_impropia(40000, L).
grande(anidada_local(20), [p1(X)], [r([a], [])]).
grande(anidada_local(21), [p1(X)], []).

%   [1, ..., N|fin].
lista_impropia(N, L) :-
    numlist(1, N, Ns),
    append(Ns, fin, L).

nivel(I, X, P) :-
    atom_concat(p, I, Nombre),
    P =.. [Nombre, X].

distinto_de([], _, []).
distinto_de([T|Ts], A, [ec(A, [], T)|Ds]) :-
    distinto_de(Ts, A, Ds).

:- begin_tests(negacion).

test(tabla, [forall(caso(P, Objetivo, Esperadas))]) :-
    programa(P, Clausulas),
    responde_como(P, Clausulas, Objetivo, Esperadas).

test(grande, [forall(grande(P, Objetivo, Esperadas))]) :-
    programa_grande(P, Clausulas),
    responde_como(P, Clausulas, Objetivo, Esperadas).

%   The constraints of one variable, each X ≠ t with t atomic, are shown as by the general way:
%   the same list, in the same order; any other kind sends the whole answer the general way.
test(exclusiones, [forall(exclusiones(X, Desigualdades))]) :-
    poner(Desigualdades),
    proyeccion:proyectar([X], Rapida),
    desigualdades:restricciones_de([X], Registros),
    once(proyeccion:proyectar_(Registros, [X], [X], General)),
    assertion(Rapida == General),
    assertion(Rapida \== []).

poner([]).
poner([Ys-Es|Ds]) :-
    desigualdades:poner_desigualdad(Ys, Es),
    poner(Ds).

exclusiones(X, [[] - [X = b], [] - [X = 1], [] - [X = a], [] - [X = b], [] - [X = 'b c']]).
exclusiones(X, [[] - [X = b], [] - [X = f(a)], [] - [X = a]]).
exclusiones(X, [[] - [X = b], [Y] - [X = f(Y)]]).
exclusiones(X, [[] - [X = b], [] - [X = Z]]).
exclusiones(X, [[] - [X = b], [] - [f(X, Z) = f(a, c)]]).
exclusiones(X, [[] - [X = 2.5], [] - [X = "s"], [] - [X = 'ω'], [] - [X = 2]]).

test(solo, [forall(solo(Clausulas, Pregunta, Explicar, Esperadas))]) :-
    en_host_solo(Clausulas, Pregunta, Explicar, Salida),
    (   append(Dadas, [fin], Salida)
    ->  true
    ;   format(user_error, "~n~q:~n  ended with ~q~n", [Pregunta, Salida]),
        fail
    ),
    findall(R, ( member(respuesta(T), Dadas), leer_respuesta(T, R) ), Obtenidas),
    (   Explicar == si          % each answer explained
    ->  findall(x, member(explicada, Dadas), Explicadas),
        length(Obtenidas, N),
        assertion(length(Explicadas, N))
    ;   true
    ),
    assertion(mismas_respuestas(Obtenidas, Esperadas)).

:- end_tests(negacion).

%   The lines tests/solo_motor.pl prints for the goal on the program, read as terms.
en_host_solo(Clausulas, Pregunta, Explicar, Salida) :-
    texto_programa(Clausulas, Texto),
    tmp_file(solo, Carpeta),
    make_directory(Carpeta),
    atomic_list_concat([Carpeta, '/vorn.pl'], Vorn),
    setup_call_cleanup(open(Vorn, write, S, [encoding(utf8)]), write(S, Texto), close(S)),
    modulos_motor(Archivos),
    maplist([A, M]>>file_name_extension(M, _, A), Archivos, Modulos),
    atomic_list_concat(Modulos, ',', Lista),
    format(string(TextoPregunta), "~k", [Pregunta]),
    absolute_file_name(app('terminos.pl'), Terminos, [access(read)]),
    file_directory_name(Terminos, Aplicacion),
    absolute_file_name(pruebas_motor('solo_motor.pl'), Conductor, [access(read)]),
    current_prolog_flag(executable, Swipl),
    setup_call_cleanup(
        process_create(Swipl, ['--traditional', '-q', Conductor, Aplicacion, Carpeta, Lista,
                               TextoPregunta, Explicar],
                       [stdout(pipe(Salida0)), process(P)]),
        ( leer_terminos(Salida0, Salida), process_wait(P, _) ),
        ( close(Salida0), delete_file(Vorn), delete_directory(Carpeta) )).

