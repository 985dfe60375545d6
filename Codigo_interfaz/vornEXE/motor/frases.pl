:- module(frases,
          [ explicacion_json/3,       % +Respuesta, +Explicacion, -Json
            explicacion_no_json/2     % +Explicacion, -Json
          ]).
:- use_module(terminos, [miembro/2, concatenar/3, maplist/3, maplist/4, foldl/4, nth1/3, nth1/4,
                         nodos_hasta/3]).
:- use_module(texto_json, [json_texto/2]).
:- use_module(almacen, [clausula_leida/3]).

/** <module> An explanation in words

The steps that explicacion finds, said in English, one sentence a step, with the literal, the
clause's instance and its number, as the JSON text that the executor's "Why?" window and
vornrun show (docs/explicaciones.md gives the form).
*/

%!  explicacion_json(+Respuesta, +Explicacion, -Json) is det.
%   The explanation porque(Literales, Desigualdades, Pasos) of the answer Respuesta (its text,
%   or the term) in words, as the JSON text docs/explicaciones.md gives (an atom).
explicacion_json(Respuesta, porque(Ls, Ds, Pasos), Json) :-
    copy_term(Ls-Ds-Pasos, Ls1-Ds1-Pasos1),
    nombrar(Ls1-Ds1-Pasos1),
    maplist(nodo(x(Ds1, [])), Ls1, Pasos1, Nodos),
    (   atom(Respuesta) -> R = Respuesta ; format(atom(R), '~q', [Respuesta]) ),
    maplist(nodo_json, Nodos, Js),
    json_texto(objeto([answer-cadena(R), steps-lista(Js)]), Json).

%!  explicacion_no_json(+Explicacion, -Json) is det.
%   Why a goal has no (more) answers, porque_no(Literales, Fuera, Paso), in words: one step for
%   the goal, as the JSON text of an explanation whose answer is "no".
explicacion_no_json(porque_no(Ls, Fuera, Paso), Json) :-
    copy_term(Ls-Fuera-Paso, Ls1-Fuera1-Paso1),
    nombrar(Ls1-Fuera1-Paso1),
    findall(T, ( miembro(L, Ls1), literal_texto(L, x([], []), T) ), Ts),
    atomic_list_concat(Ts, ', ', Meta),
    nodo_no(Paso1, Ls1, Fuera1, Meta, Nodo),
    nodo_json(Nodo, J),
    json_texto(objeto([answer-cadena(no), steps-lista([J])]), Json).

nodo_no(sin_explicar(_, respondida), _, _, Meta, n(unexplained, Meta, 0, '', Texto, [])) :- !,
    format(atom(Texto), '~w has no more answers: it has no variables, and it was answered already.',
           [Meta]).
nodo_no(sin_explicar(_, respuestas), _, _, Meta, n(unexplained, Meta, 0, '', Texto, [])) :- !,
    format(atom(Texto),
           'The engine says ~w has no more answers, but it cannot show why: an answer given is undefined or has disequalities of its own, and what lies outside it is no disequality.',
           [Meta]).
nodo_no(sin_explicar(_, Por), _, _, Meta, n(unexplained, Meta, 0, '', Texto, [])) :- !,
    (   Por == presupuesto
    ->  Razon = 'ran out of time (20 million steps) before it found one'
    ;   Razon = 'found none that it can show'
    ),
    format(atom(Texto), 'The engine says ~w has no more answers, but the search for the reason ~w.',
           [Meta, Razon]).
nodo_no(Fallo, Ls, Fuera, Meta, n(fails, Meta, 0, '', Texto, Hijos)) :-
    (   Fuera == []
    ->  format(atom(Texto), '~w has no answer:', [Meta])
    ;   findall(TD, ( miembro(D, Fuera), desigualdad_texto(D, TD) ), TDs),
        atomic_list_concat(TDs, ', ', Otras),
        format(atom(Texto), '~w has no answer besides those given (~w):', [Meta, Otras])
    ),
    fallo_nodos(Fallo, Ls, x(Fuera, []), Hijos).

%   A step in words, n(Kind, Literal, Clause, Instance, Text, Children), as a JSON object.
nodo_json(n(Kind, Lit, N, Inst, Texto, Hijos),
          objeto([ kind-cadena(Kind), literal-cadena(Lit), clause-numero(N),
                   instance-cadena(Inst), text-cadena(Texto), children-lista(Js) ])) :-
    maplist(nodo_json, Hijos, Js).

%   Variables get the names an answer shows: _A, _B, ... in order of appearance; those that a
%   disequality quantifies ("for every"), *A, *B, ...
nombrar(T) :-
    universales_de(T, [], Yss),
    term_variables(Yss, Universales),
    nombrar(Universales, '*', 0),
    term_variables(T, Vs),
    nombrar(Vs, '_', 0).

%   Only the explanation's own terms are walked, never the program's atoms inside them: a
%   term that sharing makes huge costs nothing here.
universales_de(T, Yss0, Yss) :-
    (   compound(T), propio(T)
    ->  (   T = distinto(Ys, _)
        ->  Yss = [Ys|Yss0]
        ;   T =.. [_|As],
            foldl(universales_de_, As, Yss0, Yss)
        )
    ;   Yss = Yss0
    ).

propio(T) :-
    compound_name_arity(T, F, A),
    memberchk(F/A, [ '.'/2, '[|]'/2, '-'/2, (:-)/2, porque/3, porque_no/3, cierto/5, indefinido/5,
                     no/2, bucle/1, indefinida/2, lazo/1, corte/1, sin_explicar/2, distinto/2,
                     choque/1, excluida/2, falla/3, literal/2, desplegar/2, conjunto/3, t/2, r/3,
                     falla/1, excluida/1, pos/1, neg/1 ]).

universales_de_(T, Yss0, Yss) :-
    universales_de(T, Yss0, Yss).

subtermino(X, T) :-
    (   \+ \+ X = T, compound(T) -> X = T
    ;   compound(T), arg(_, T, A), subtermino(X, A)
    ).

nombrar([], _, _).
nombrar([V|Vs], Prefijo, N) :-
    (   var(V)
    ->  nombre_var(Prefijo, N, Nombre),
        V = '$VAR'(Nombre),
        N1 is N + 1
    ;   N1 = N
    ),
    nombrar(Vs, Prefijo, N1).

nombre_var(Prefijo, N, Nombre) :-
    L is 0'A + N mod 26,
    K is N // 26,
    (   K =:= 0
    ->  format(atom(Nombre), '~w~c', [Prefijo, L])
    ;   format(atom(Nombre), '~w~c~w', [Prefijo, L, K])
    ).

%   n(Kind, Literal, Clause, Instance, Text, Children), for a step of a literal. X is
%   x(Ds, Arriba): the disequalities in force, and the atoms being refuted above the step.
nodo(X, _, Paso, Nodo) :-
    nodo_(Paso, X, Nodo).

con_locales(Lo, x(Ds, Arriba), x(Ds1, Arriba)) :-
    concatenar(Lo, Ds, Ds1).

refutando(A, x(Ds, Arriba), x(Ds, [A|Arriba])).

nodo_(cierto(A, N, Cl, Lo, Ps), X, n(holds, Lit, N, Inst, Texto, Hijos)) :-
    con_locales(Lo, X, X1),
    literal_texto(pos(A), X, Lit),
    clausula_texto(Cl, Inst),
    (   Cl = (_ :- [])
    ->  format(atom(Texto), '~w holds: it is clause ~w, a fact.', [Lit, N])
    ;   format(atom(Texto), '~w holds by clause ~w.', [Lit, N])
    ),
    Cl = (_ :- Cuerpo),
    maplist(nodo(X1), Cuerpo, Ps, Hijos).
nodo_(indefinido(A, N, Cl, Lo, Ps), X, n(undefined, Lit, N, Inst, Texto, Hijos)) :-
    con_locales(Lo, X, X1),
    literal_texto(pos(A), X, Lit),
    clausula_texto(Cl, Inst),
    format(atom(Texto), '~w is undefined: clause ~w supports it through something undefined.',
           [Lit, N]),
    Cl = (_ :- Cuerpo),
    maplist(nodo(X1), Cuerpo, Ps, Hijos).
nodo_(no(A, Casos), X, n(negation, Lit, 0, '', Texto, Hijos)) :-
    literal_texto(neg(A), X, Lit),
    functor(A, F, Ar),
    (   Casos == []
    ->  format(atom(Texto), '~w holds: ~w/~w has no clauses.', [Lit, F, Ar])
    ;   format(atom(Texto), '~w holds: no clause of ~w/~w applies.', [Lit, F, Ar])
    ),
    refutando(A, X, X1),
    casos_nodos(Casos, F/Ar, X1, Hijos).
nodo_(bucle(A), X, n(loop, Lit, 0, '', Texto, [])) :-
    literal_texto(neg(A), X, Lit),
    literal_texto(pos(A), x([], []), PA),
    X = x(_, Arriba),
    (   miembro(B, Arriba), B == A
    ->  format(atom(Texto),
               '~w holds: ~w is being refuted above (at "!~w holds"), and every way to prove it would need a proof of an atom refuted there first: none can start.',
               [Lit, PA, PA])
    ;   format(atom(Texto),
               '~w holds: ~w was refuted before, in another branch of the same refutation, and every way to prove it would need a proof of an atom refuted there first: none can start.',
               [Lit, PA])
    ).
nodo_(indefinida(B, Paso), X, n(undefined, Lit, 0, '', Texto, [Hijo])) :-
    literal_texto(neg(B), X, Lit),
    format(atom(Texto), '~w is undefined, because its atom is.', [Lit]),
    nodo_(Paso, X, Hijo).
nodo_(lazo(B), X, n(undefined, Lit, 0, '', Texto, [])) :-
    literal_texto(pos(B), X, Lit),
    format(atom(Texto), '~w is undefined: it depends on its own negation.', [Lit]).
nodo_(corte(L), X, n(cut, Lit, 0, '', '...', [])) :-
    literal_texto(L, X, Lit).
nodo_(sin_explicar(L, Por), X, n(unexplained, Lit, 0, '', Texto, [])) :-
    literal_texto(L, X, Lit),
    sin_explicar_texto(Por, Lit, Texto).

sin_explicar_texto(presupuesto, Lit, Texto) :-
    format(atom(Texto),
           'The engine gives ~w, but the search for the reason ran out of time (20 million steps) before it found one.',
           [Lit]).
sin_explicar_texto(busqueda, Lit, Texto) :-
    format(atom(Texto),
           'The engine gives ~w, but the search for the reason found none that it can show: no proof 1000 clauses high or less, and no refutation nested 1000 deep or less.',
           [Lit]).

%   The cases of the clauses of a predicate. Clauses whose heads do not match, when there are
%   more than two, are said once, as a node whose children are each of them; it stands where
%   the first of them would.
casos_nodos(Casos, Predicado, X, Nodos) :-
    findall(N, miembro(choque(N), Casos), Choques),
    length(Choques, Cuantos),
    (   Cuantos > 2
    ->  grupo_de_choques(Choques, Predicado, Grupo),
        con_grupo(Casos, Grupo, X, Nodos)
    ;   maplist(caso_nodo(X), Casos, Nodos)
    ).

con_grupo([], _, _, []).
con_grupo([C|Cs], Grupo, X, [Nodo|Nodos]) :-
    (   C = choque(_)
    ->  Nodo = Grupo,
        sin_choques(Cs, Otros),
        maplist(caso_nodo(X), Otros, Nodos)
    ;   caso_nodo(X, C, Nodo),
        con_grupo(Cs, Grupo, X, Nodos)
    ).

sin_choques([], []).
sin_choques([C|Cs], Otros) :-
    (   C = choque(_) -> Otros = Otros1 ; Otros = [C|Otros1] ),
    sin_choques(Cs, Otros1).

grupo_de_choques(Choques, F/Ar, n(heads, '', 0, '', Texto, Hijos)) :-
    length(Choques, Cuantos),
    (   forall(miembro(N, Choques), es_un_hecho(N)) -> Que = facts ; Que = clauses ),
    atomic_list_concat(Choques, ', ', Lista),
    format(atom(Texto), '~w ~w of ~w/~w do not match (clauses ~w).', [Cuantos, Que, F, Ar, Lista]),
    findall(Hijo, ( miembro(N, Choques), caso_nodo(_, choque(N), Hijo) ), Hijos).

%   A clause whose body holds only its head's equations.
es_un_hecho(N) :-
    clausula_leida(N, _, Cuerpo),
    \+ ( miembro(E, Cuerpo), E \= eq(_, _) ).

caso_nodo(_, choque(N), n(head, '', N, '', Texto, [])) :-
    format(atom(Texto), 'Clause ~w does not apply: its head does not match.', [N]).
caso_nodo(_, excluida(N, D), n(head, '', N, '', Texto, [])) :-
    desigualdad_texto(D, TD),
    format(atom(Texto), 'Clause ~w does not apply: its head would break ~w.', [N, TD]).
caso_nodo(X, falla(N, Cl, Fallo), n(fails, '', N, Inst, Texto, Hijos)) :-
    clausula_texto(Cl, Inst),
    Cl = (H :- Cuerpo),
    (   Cuerpo == []
    ->  termino_texto(H, TH),
        format(atom(Texto), 'Clause ~w gives ~w, and what follows it then fails:', [N, TH])
    ;   format(atom(Texto), 'Clause ~w does not apply: its body fails in ~w', [N, Inst])
    ),
    fallo_nodos(Fallo, Cuerpo, X, Hijos).

fallo_nodos(corte, _, _, [n(cut, '', 0, '', '...', [])]).
fallo_nodos(literal(_, Paso), _, X, [Nodo]) :-
    fallo_literal(Paso, X, Nodo).
fallo_nodos(desplegar(I, Casos), Cuerpo, X, [n(unfolds, Lit, 0, '', Texto, Hijos)]) :-
    (   nth1(I, Cuerpo, pos(B)) -> true ; B = '?' ),
    literal_texto(pos(B), X, Lit),
    format(atom(Texto), 'Every clause of ~w leads to failure:', [Lit]),
    functor(B, F, Ar),
    casos_nodos(Casos, F/Ar, X, Hijos).

fallo_nodos(conjunto(I, t(_, Respuestas), Casos), Cuerpo, X,
            [n(table, Lit, 0, '', Texto, Hijos)]) :-
    (   nth1(I, Cuerpo, pos(B), Otros) -> true ; B = '?', Otros = [] ),
    literal_texto(pos(B), X, Lit),
    length(Respuestas, N),
    functor(B, F, A),
    findall(T, ( miembro(R, Respuestas), functor(R, F, A), termino_texto(R, T) ), Ts),
    atomic_list_concat(Ts, ', ', TR),
    format(atom(Texto),
           'The answers of ~w are among these, from a set of ~w closed under the program: ~w.',
           [Lit, N, TR]),
    maplist(respuesta_nodo(Otros, X), Casos, Hijos).

respuesta_nodo(_, _, r(_, B, excluida(D)), n(head, Lit, 0, '', Texto, [])) :-
    literal_texto(pos(B), x([], []), Lit),
    desigualdad_texto(D, TD),
    format(atom(Texto), 'The answer ~w would break ~w.', [Lit, TD]).
respuesta_nodo(Otros, X, r(_, B, falla(F)), n(fails, Lit, 0, '', Texto, Hijos)) :-
    literal_texto(pos(B), x([], []), Lit),
    format(atom(Texto), 'With the answer ~w, the rest fails.', [Lit]),
    fallo_nodos(F, Otros, X, Hijos).

fallo_literal(Paso, X, Nodo) :-
    Paso = cierto(B, _, _, _, _), !,
    nodo_(Paso, X, Nodo0),
    Nodo0 = n(K, Lit, N, Inst, _, Hijos),
    literal_texto(neg(B), X, NB),
    format(atom(Texto), '~w fails: ~w holds by clause ~w.', [NB, Lit, N]),
    Nodo = n(K, Lit, N, Inst, Texto, Hijos).
fallo_literal(Paso, X, Nodo) :-
    nodo_(Paso, X, Nodo).

%   Each disequality about the literal once, in the order they come.
literal_texto(L, x(Ds, _), Texto) :-
    (   L = neg(A) -> Signo = '!' ; L = pos(A), Signo = '' ),
    termino_texto(A, TA),
    nombres_en(A, Vs),
    findall(TD, ( miembro(D, Ds), sobre(D, Vs), desigualdad_texto(D, TD) ), TDs0),
    sin_repetir(TDs0, TDs),
    atomic_list_concat([TA|TDs], ', ', Resto),
    atom_concat(Signo, Resto, Texto).

sin_repetir([], []).
sin_repetir([X|Xs], [X|Ys]) :-
    quitar_iguales(Xs, X, Xs1),
    sin_repetir(Xs1, Ys).

quitar_iguales([], _, []).
quitar_iguales([Y|Ys], X, Zs) :-
    (   Y == X -> Zs = Zs1 ; Zs = [Y|Zs1] ),
    quitar_iguales(Ys, X, Zs1).

%   The names of the answer's variables (not those of a "for every") in a named term.
%   A term that sharing makes huge has none found (no disequality is shown beside it).
nombres_en(T, Ns) :-
    (   nodos_hasta(T, 100000, _)
    ->  findall(N, ( subtermino('$VAR'(N), T), sub_atom(N, 0, 1, _, '_') ), Ns0),
        sort(Ns0, Ns)
    ;   Ns = []
    ).

%   A disequality about a literal whose variables are Vs: all of its own are among them.
sobre(D, Vs) :-
    D = distinto(_, Ligaduras),
    nombres_en(Ligaduras, Ns),
    Ns \== [],
    forall(miembro(N, Ns), memberchk(N, Vs)).

desigualdad_texto(distinto(_, Ligaduras), Texto) :-
    findall(T, ( miembro(X = V, Ligaduras),
                 termino_texto(X, TX), termino_texto(V, TV),
                 format(atom(T), '~w \x2260\ ~w', [TX, TV]) ),
            Ts),
    atomic_list_concat(Ts, ' or ', Texto).

%   A term that sharing makes huge (more than 100,000 nodes written out) is written only to a
%   depth of 10, the rest as "...": an explanation stays as small as its proof.
termino_texto(T, Texto) :-
    (   nodos_hasta(T, 100000, _) -> Opciones = [] ; Opciones = [max_depth(10)] ),
    with_output_to(atom(Texto),
                   write_term(T, [numbervars(true), quoted(false), ignore_ops(true),
                                  spacing(next_argument)|Opciones])).

clausula_texto((H :- []), Texto) :- !,
    termino_texto(H, TH),
    atom_concat(TH, '.', Texto).
clausula_texto((H :- Cuerpo), Texto) :-
    termino_texto(H, TH),
    findall(T, ( miembro(L, Cuerpo), literal_texto(L, x([], []), T) ), Ts),
    atomic_list_concat(Ts, ', ', TC),
    format(atom(Texto), '~w :- ~w.', [TH, TC]).
