% Explanations of answers, checked by the independent checker: every answer of the engine's
% tables (those of the tabling, negation and derived-negation tests) has one that it accepts,
% and none of their mutations; on random programs, every explanation given is sound, and
% asking for one leaves the goal's answers as they were.
:- use_module(apoyo).
:- use_module(aleatorio).
:- use_module(comprobador, []).    % comprobar/2,4 by name: the engine has a comprobar/2
:- use_module(mutaciones).
:- use_module(unidades).
:- use_module(library(lists)).
:- use_module(library(solution_sequences), [limit/2]).
:- use_module(library(time), [call_with_time_limit/2]).

:- op(200, fy, ~).
:- style_check(-singleton).

:- initialization(cargar_motor).

%   The tables of the other test files, read as data into the module `tabla`: their programs
%   (programa/2 and what their bodies use) and their cases (caso/3, or caso/4 with how many
%   answers to take).
:- dynamic tabla:caso/3, tabla:caso/4, tabla:programa/2, tabla:grafo/1.

leer_tablas :-
    prolog_load_context(directory, D),
    forall(member(F, ['test_tabulacion.pl', 'test_negacion.pl', 'test_intensional.pl']),
           ( atomic_list_concat([D, '/', F], Ruta),
             setup_call_cleanup(open(Ruta, read, S), leer_clausulas(S), close(S)) )).

leer_clausulas(S) :-
    read_term(S, T, [module(apoyo)]),
    (   T == end_of_file
    ->  true
    ;   guardar(T),
        leer_clausulas(S)
    ).

guardar((:- _)) :- !.
guardar((test(_, _) :- _)) :- !.
guardar((test(_) :- _)) :- !.
guardar(T) :-
    (   T = (Cabeza :- _) -> true ; Cabeza = T ),
    functor(Cabeza, N, A),
    (   memberchk(N/A, [caso/3, caso/4, programa/2, grafo/1])
    ->  assertz(tabla:T)
    ;   true
    ).

:- leer_tablas.

caso_de_tabla(Clausulas, Objetivo, Cuantas) :-
    (   tabla:caso(P, Objetivo, _), Cuantas = 8
    ;   tabla:caso(P, Objetivo, Cuantas, _)
    ),
    tabla:programa(P, Clausulas).
caso_de_tabla(Clausulas, Objetivo, 8) :-
    propio(Clausulas, Objetivo).

%   Explanations the other tables do not call for: a negation whose free variable belongs to
%   the clause above (its disequality goes there), and double recursion (a table).
propio([ (p :- r(Y)), (r(Y) :- ~q(Y)), q(a) ], [p]).
propio([ (p(X) :- r(X, Y)), (r(X, Y) :- ~q(X, Y)), q(a, b) ], [p(X)]).
%   Two ways to d: the second refutation of reach(d, e) closes on the first, made in the other
%   branch.
propio([ edge(a, b), edge(a, c), edge(b, d), edge(c, d), edge(d, a), edge(f, e),
         (reach(X, Y) :- edge(X, Y)), (reach(X, Y) :- edge(X, Z), reach(Z, Y)) ],
       [~reach(a, e)]).
propio([ arco(d, a), arco(a, d), arco(a, a), arco(b, b), (camino(X, Y) :- arco(X, Y)),
         (camino(X, Y) :- camino(X, Z), camino(Z, Y)) ],
       [camino(X, Y), ~camino(Y, X)]).

%   The goal posed as pregunta_VB poses it; each answer in turn, and the open goal with it.
pregunta(Literales, Pregunta) :-
    copy_term(Literales, Ls),
    term_variables(Ls, Ns),
    length(Ns, K),
    findall(Q, ( between(1, K, I), format(atom(Q), "X~w", [I]) ), Qs),
    foldl(apoyo:literal_pregunta, Ls, Lits, [], Es),
    pairs_keys_values(Es, Vs, Ts),
    Pregunta = pregunta_VB((Lits, resp(Vs, Ts, [])), (Ns, Qs), _).

%   The explanation of each of the first answers of the goal, with the checker's word on it.
explicaciones(Clausulas, Objetivo, Cuantas, Opciones, Juicios) :-
    con_programa(Clausulas),
    pregunta(Objetivo, Pregunta),
    findall(Respuesta-E-Juicio,
            ( limit(Cuantas, user:Pregunta),
              arg(3, Pregunta, Respuesta),
              explicar(Pregunta, 1000, E),
              comprobador:comprobar(Clausulas, E, Opciones, Juicio) ),
            Juicios).

no_valida(_-_-Juicio) :-
    Juicio \== valida.

informar(Objetivo, Malas) :-
    forall(member(R-E-J, Malas),
           format(user_error, "~n~q, answer ~w:~n  ~w~n  ~q~n", [Objetivo, R, J, E])).

:- begin_tests(explicacion).

test(tablas, [forall(caso_de_tabla(Clausulas, Objetivo, Cuantas)), true(Malas == [])]) :-
    explicaciones(Clausulas, Objetivo, Cuantas, [], Juicios),
    include(no_valida, Juicios, Malas),
    informar(Objetivo, Malas).

%   Each mutation of a valid explanation (a step or case removed, doubled or swapped, a clause
%   number changed, a kind of step turned into another) is rejected.
test(mutaciones, [forall(caso_de_tabla(Clausulas, Objetivo, Cuantas)), true(Aceptadas == [])]) :-
    explicaciones(Clausulas, Objetivo, Cuantas, [], Juicios),
    findall(M, ( member(_-E-valida, Juicios),
                 mutaciones(Clausulas, E, M),
                 comprobador:comprobar(Clausulas, M) ),
            Aceptadas).

%   Programs nobody wrote: an explanation, where the search found one whole, is accepted; one
%   that it cut is accepted as far as it goes.
test(aleatorios, [ forall(( member(Tipo, [ llano_estratificado, terminos_estratificado,
                                            llano_bucles, terminos_bucles, alcance,
                                            alcance_terminos, ciclos, juegos ]),
                            between(1, 4, Semilla) )),
                   true(Malas == []) ]) :-
    programa_aleatorio(Tipo, Semilla, Clausulas, Objetivos),
    findall(J, ( member(Objetivo, Objetivos),
                 catch(call_with_time_limit(5, explicaciones(Clausulas, Objetivo, 3,
                                                             [cortes(si)], Js)),
                       Error, sin_respuestas(Error, Js)),
                 member(J, Js) ),
            Juicios),
    include(no_valida, Juicios, Malas),
    informar(Tipo-Semilla, Malas).

%   A conjunction over a doubly recursive predicate fails for each answer of a closed set of
%   them; a set left open (an answer dropped) or a call left out is rejected.
test(conjunto, true(Abiertas == [])) :-
    Clausulas = [ arco(d, a), arco(a, d), arco(a, a), arco(b, b),
                  (camino(X, Y) :- arco(X, Y)),
                  (camino(X, Y) :- camino(X, Z), camino(Z, Y)) ],
    explicaciones(Clausulas, [~camino(d, b)], 1, [], [_-E-valida]),
    once(( sub_term(S, E), nonvar(S), S = conjunto(I, t(Ls, Rs), Cs) )),
    findall(x, ( select(_, Rs, Rs1),
                 mapsubterms(cambiar(conjunto(I, t(Ls, Rs), Cs), conjunto(I, t(Ls, Rs1), Cs)),
                             E, M),
                 comprobador:comprobar(Clausulas, M) ),
            Abiertas0),
    findall(x, ( select(_, Ls, Ls1), Ls1 \== [],
                 mapsubterms(cambiar(conjunto(I, t(Ls, Rs), Cs), conjunto(I, t(Ls1, Rs), Cs)),
                             E, M),
                 comprobador:comprobar(Clausulas, M) ),
            Abiertas1),
    append(Abiertas0, Abiertas1, Abiertas).

cambiar(De, A, T, A) :-
    T == De.

%   A goal that runs out of time or of stacks is judged on nothing.
sin_respuestas(time_limit_exceeded, []) :- !.
sin_respuestas(error(resource_error(_), _), []) :- !.
sin_respuestas(Error, _) :-
    throw(Error).

%   Asking for an explanation after each answer changes none of the answers that follow.
test(sin_huella, true(Con =@= Sin)) :-
    tabla:programa(juego, Clausulas),
    con_programa(Clausulas),
    respuestas([~win(X)], 10, Sin),
    pregunta([~win(X)], Pregunta),
    findall(R, ( user:Pregunta,
                 explicar(Pregunta, 5, _),
                 arg(3, Pregunta, A),
                 leer_respuesta(A, R) ),
            Con).

%   Below the depth asked for, the tree is cut; the JSON names each step's kind and clause.
test(profundidad) :-
    con_programa([ par(0), (par(s(s(X))) :- par(X)), (impar(X) :- ~par(X)) ]),
    pregunta([impar(s(s(s(s(s(0))))))], Pregunta),
    once(user:Pregunta),
    explicar(Pregunta, 2, Corta),
    \+ comprobador:comprobar([ par(0), (par(s(s(X))) :- par(X)), (impar(X) :- ~par(X)) ],
                             Corta),
    comprobador:comprobar([ par(0), (par(s(s(X))) :- par(X)), (impar(X) :- ~par(X)) ], Corta,
                          [cortes(si)], valida),
    explicar_VB(Pregunta, 3, Json),
    json:atom_json_term(Json, json([answer=true, steps=[json([kind=holds, literal='impar(s(s(s(s(s(0))))))', clause=3|_])]]), []),
    once(sub_atom(Json, _, _, _, '"kind":"cut"')).

%   "Why not?": on each goal of the tables that ends in "no" after a few answers (and soon), why
%   no other instance holds, which the checker accepts: whole, or a sentence saying why the
%   search could not say it.
test(por_que_no, [forall(caso_de_tabla(Clausulas, Objetivo, _)), true(Malas == [])]) :-
    con_programa(Clausulas),
    pregunta(Objetivo, Pregunta),
    copy_term(Pregunta, Abierta),
    catch(call_with_time_limit(5, findall(R, limit(21, ( user:Abierta, arg(3, Abierta, R) )),
                                          Dadas)),
          time_limit_exceeded, Dadas = sin_fin),
    (   is_list(Dadas), length(Dadas, N), N =< 20
    ->  explicar_no(Pregunta, Dadas, 1000, E),
        comprobador:comprobar(Clausulas, E, [cortes(si)], Juicio),
        (   Juicio == valida -> Malas = [] ; Malas = [Objetivo-Juicio-E] )
    ;   Malas = []
    ).

%   What each kind of goal gets: a refutation, under the answers given when there were some,
%   or the sentence for what it cannot show.
test(por_que_no_casos, [forall(por_que_no(Clausulas, Objetivo, Esperado))]) :-
    con_programa(Clausulas),
    pregunta(Objetivo, Pregunta),
    copy_term(Pregunta, Abierta),
    findall(R, ( user:Abierta, arg(3, Abierta, R) ), Dadas),
    explicar_no(Pregunta, Dadas, 1000, E),
    E = porque_no(_, Fuera, Paso),
    (   Paso = sin_explicar(_, Por) -> Visto = Por ; length(Fuera, K), Visto = refutada(K) ),
    assertion(Visto == Esperado),
    comprobador:comprobar(Clausulas, E, [cortes(si)], valida),
    explicar_no_VB(Pregunta, Dadas, 1000, Json),
    json:atom_json_term(Json, json([answer=no, steps=[json([kind=_|_])]]), []).

por_que_no([ par(0), (par(s(s(X))) :- par(X)) ], [par(s(0))], refutada(0)).
por_que_no([ edge(a, b), edge(b, c), (reach(X, Y) :- edge(X, Y)),
             (reach(X, Y) :- edge(X, Z), reach(Z, Y)) ], [reach(a, W)], refutada(2)).
por_que_no([ p(a), (q(X) :- ~p(X)) ], [q(W)], respuestas).
por_que_no([ p(a) ], [p(a)], respondida).
por_que_no([ p(a), p(f(X)) ], [p(W)], refutada(2)).

test(profundidad_no_valida, [error(domain_error(profundidad_de_explicacion, 0), _)]) :-
    con_programa([ p ]),
    pregunta([p], Pregunta),
    once(user:Pregunta),
    explicar(Pregunta, 0, _).

:- end_tests(explicacion).
