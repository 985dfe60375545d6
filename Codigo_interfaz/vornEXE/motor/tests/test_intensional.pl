% Negation over infinite derivations: the first answers of each infinite stream, ground goals
% the completion decides, a fair order, and a goal the completion leaves open.
:- use_module(apoyo).
:- use_module(aleatorio, [recoger/4]).
:- use_module(unidades).
:- use_module(library(lists)).

:- op(200, fy, ~).
:- style_check(-singleton).    % goal variables of the table appear once

:- initialization(cargar_motor).

programa(nat, [ nat(0), (nat(s(X)) :- nat(X)) ]).
programa(par, [ par(0), (par(s(s(X))) :- par(X)) ]).
programa(miembro, [ miembro(X, [X|_]), (miembro(X, [_|T]) :- miembro(X, T)) ]).
programa(lista, [ lista([]), (lista([_|T]) :- lista(T)) ]).
programa(arbol, [ (q(a(X)) :- q(X)), (q(b(X)) :- q(X)) ]).
programa(local, [ nat(0), (nat(s(X)) :- nat(X)), q(a), (p(X) :- nat(_), q(X)),
                  (r(X) :- nat(Z), ~nat(s(Z)), q(X)) ]).
programa(doble, [ nat(0), (nat(s(X)) :- nat(X)), (doble(X, Y) :- nat(X), nat(Y)) ]).
programa(even, [ even(0), (even(s(X)) :- ~even(X)) ]).

%   caso(Programa, Goal, How many answers to take, Expected answers).
caso(nat, [~nat(X)], 3,
     [ r([A], [ec(A, [], 0), ec(A, [B], s(B))]),
       r([s(A)], [ec(A, [], 0), ec(A, [B], s(B))]),
       r([s(s(A))], [ec(A, [], 0), ec(A, [B], s(B))]) ]).
caso(nat, [~nat(s(X))], 2,
     [ r([A], [ec(A, [], 0), ec(A, [B], s(B))]),
       r([s(A)], [ec(A, [], 0), ec(A, [B], s(B))]) ]).
caso(nat, [~nat(s(s(a)))], 5, [true]).
caso(nat, [~nat(s(s(0)))], 5, []).
caso(par, [~par(X)], 3,
     [ r([A], [ec(A, [], 0), ec(A, [B], s(s(B)))]),
       r([s(s(A))], [ec(A, [], 0), ec(A, [B], s(s(B)))]),
       r([s(s(s(s(A))))], [ec(A, [], 0), ec(A, [B], s(s(B)))]) ]).
caso(par, [~par(s(0))], 5, [true]).
caso(miembro, [~miembro(a, L)], 3,
     [ r([A], [ec(A, [B, C], [B|C])]),
       r([[A|B]], [ec(A, [], a), ec(B, [C, D], [C|D])]),
       r([[A, B|C]], [ec(A, [], a), ec(B, [], a), ec(C, [D, E], [D|E])]) ]).
caso(miembro, [~miembro(a, [b|L])], 2,
     [ r([A], [ec(A, [B, C], [B|C])]),
       r([[A|B]], [ec(A, [], a), ec(B, [C, D], [C|D])]) ]).
caso(lista, [~lista(L)], 3,
     [ r([A], [ec(A, [], []), ec(A, [B, C], [B|C])]),
       r([[_|B]], [ec(B, [], []), ec(B, [C, D], [C|D])]),
       r([[_, _|C]], [ec(C, [], []), ec(C, [D, E], [D|E])]) ]).
caso(lista, [~lista([a|b])], 5, [true]).
caso(lista, [~lista([a, b])], 5, []).
%   Two recursive clauses: depth first would never leave the b(b(...)) branch.
caso(arbol, [~q(X)], 7, Esperadas) :-
    findall(r([V], [ec(A, [B], a(B)), ec(A, [C], b(C))]),
            member(V-A, [A-A, a(A)-A, b(A)-A, a(a(A))-A, a(b(A))-A, b(a(A))-A, b(b(A))-A]),
            Esperadas).
%   Two infinite negations in one goal advance together.
caso(nat, [~nat(X), ~nat(Y)], 4, Esperadas) :-
    findall(r([VX, VY], [ec(A, [], 0), ec(A, [C], s(C)), ec(B, [], 0), ec(B, [D], s(D))]),
            ( member(VX, [A, s(A)]), member(VY, [B, s(B)]) ),
            Esperadas).
%   A body variable of its own over infinitely many answers: not p(X) is for all Z not nat(Z)
%   or not q(X), that is not q(X). The search for more answers goes on forever, so only the
%   first is taken.
caso(local, [~p(X)], 1, [r([A], [ec(A, [], a)])]).
caso(local, [~p(a)], 5, []).
caso(local, [~r(b)], 1, [true]).
%   Negations nested as deep as the goal, each over an endless frontier: the first answers, in
%   order. A non-numeral X has s^5(X) even, as even(X) is false.
caso(even, [even(s(s(s(s(s(X))))))], 3,
     [ r([A], [ec(A, [], 0), ec(A, [B], s(B))]),
       r([s(0)], []),
       r([s(s(A))], [ec(A, [], 0), ec(A, [B], s(B))]) ]).
caso(even, [even(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(0)))))))))))))))))))))], 5, [true]).
caso(even, [~even(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(s(X)))))))))))))))))))))], 2,
     [ r([A], [ec(A, [], 0), ec(A, [B], s(B))]),
       r([s(0)], []) ]).
%   The positive side fails at once: collecting decides it, whatever Y is.
caso(doble, [~doble(a, Y)], 5, [r([_], [])]).

:- begin_tests(intensional).

test(tabla, [forall(caso(P, Objetivo, K, Esperadas))]) :-
    programa(P, Clausulas),
    con_programa(Clausulas),
    respuestas(Objetivo, K, Obtenidas),
    (   mismas_respuestas(Obtenidas, Esperadas)
    ->  true
    ;   format(user_error, "~n~w ~q:~n  got      ~q~n  expected ~q~n",
               [P, Objetivo, Obtenidas, Esperadas]),
        fail
    ).

%   A derived negation is built from the program in use, even when it is first called after
%   another program was read over it and before that one is taken in; after borrar_programa
%   and cargar_programa it is built from the new one.
test(programa_en_uso) :-
    programa(nat, Nat),
    con_programa(Nat),
    texto_programa([ nat(0), (nat(s(s(X))) :- nat(X)) ], Texto),
    absolute_file_name(app('vorn.pl'), Archivo, [access(read)]),
    setup_call_cleanup(open(Archivo, write, S, [encoding(utf8)]), write(S, Texto), close(S)),
    user:leer_programa(app('vorn.pl')),
    respuestas([~nat(Y)], 3, EnUso),
    caso(nat, [~nat(Y)], 3, EsperadasNat),
    mismas_respuestas(EnUso, EsperadasNat),
    user:borrar_programa,
    user:cargar_programa,
    respuestas([~nat(Z)], 3, Nuevas),
    caso(par, [~par(Z)], 3, EsperadasPar0),
    mismas_respuestas(Nuevas, EsperadasPar0).

%   Every one of the first answers of an infinite stream is sound: each of its ground
%   instances over a few sample terms makes the goal true by a plain evaluation of the program
%   (ground goals of these programs terminate).
programa_solido([ nat(0), (nat(s(X)) :- nat(X)), par(0), (par(s(s(X))) :- par(X)),
                  lista([]), (lista([_|T]) :- lista(T)),
                  miembro(X, [X|_]), (miembro(X, [_|T]) :- miembro(X, T)),
                  (impar_nat(X) :- nat(X), ~par(X)),
                  (sin_a(L) :- lista(L), ~miembro(a, L)) ]).

objetivo_solido([~nat(_)]).
objetivo_solido([~par(_)]).
objetivo_solido([~impar_nat(_)]).
objetivo_solido([~lista(_)]).
objetivo_solido([~miembro(a, _)]).
objetivo_solido([~sin_a(_)]).
objetivo_solido([~nat(X), ~par(s(X))]).

muestra([0, s(0), s(s(0)), s(s(s(0))), a, [], [a], [b], [b, a], [a|b], f(a)]).

cierto(P, ~G) :- !, \+ cierto(P, G).
cierto(P, G) :-
    member(C, P),
    copy_term(C, C1),
    (   C1 = (G :- Cuerpo) -> true ; C1 = G, Cuerpo = true ),
    cuerpo_cierto(P, Cuerpo).

cuerpo_cierto(_, true) :- !.
cuerpo_cierto(P, (A, B)) :- !, cuerpo_cierto(P, A), cuerpo_cierto(P, B).
cuerpo_cierto(P, A) :- cierto(P, A).

%   Ground instances of an answer over the sample terms (of answers with at most three free
%   variables, which keeps their number in the thousands).
instancia(Objetivo, r(Valores, Restricciones), Vs) :-
    copy_term(Valores-Restricciones, Valores1-Restricciones1),
    term_variables(Objetivo, Vs),
    Vs = Valores1,
    term_variables(Valores1, Libres),
    length(Libres, N), N =< 3,
    muestra(M),
    maplist([L]>>member(L, M), Libres),
    forall(member(ec(X, _, T), Restricciones1), \+ X = T).

test(sano, [forall(objetivo_solido(O0))]) :-
    programa_solido(P),
    con_programa(P),
    copy_term(O0, O),
    respuestas(O, 8, Respuestas),
    assertion(Respuestas \== []),
    forall(( member(R, Respuestas), copy_term(O, O1), instancia(O1, R, _) ),
           (   forall(member(L, O1), cierto(P, L))
           ->  true
           ;   format(user_error, "~nunsound: ~q for ~q~n", [R, O1]), fail
           )).

%   A search that a bound cut short is no failure: goals that the completion leaves open give
%   the answers that the terminating part of their tree holds, and then run into the time
%   limit, never into "no".
programa_abierto(impares, [ q([], _), (q([_|T], _) :- ~q(T, _)) ]).

abierto(impares, [~q(_, _)], [r([A, _], [ec(A, [], []), ec(A, [B, C], [B|C])]),
                              r([[_], _], []),
                              r([[_, _|A], _], [ec(A, [], []), ec(A, [B, C], [B|C])])]).

test(abierta, [ forall(abierto(P, Objetivo, Esperadas)) ]) :-
    programa_abierto(P, Clausulas),
    con_programa(Clausulas),
    length(Esperadas, K),
    Maximo is max(K, 1) + 1,
    recoger(Objetivo, Maximo, Obtenidas0, Final),
    length(Obtenidas0, N),
    (   N > K -> length(Obtenidas, K), append(Obtenidas, _, Obtenidas0) ; Obtenidas = Obtenidas0 ),
    (   ( K > 0, N > K ; Final == tiempo ),
        mismas_respuestas(Obtenidas, Esperadas)
    ->  true
    ;   format(user_error, "~n~w ~q:~n  got      ~q, then ~q~n  expected ~q, then the time limit~n",
               [P, Objetivo, Obtenidas0, Final, Esperadas]),
        fail
    ).

:- end_tests(intensional).
