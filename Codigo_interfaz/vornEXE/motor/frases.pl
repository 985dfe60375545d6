:- module(frases,
          [ explicacion_json/3        % +Respuesta, +Explicacion, -Json
          ]).
:- use_module(terminos, [miembro/2, concatenar/3, maplist/3, maplist/4, foldl/4, nth1/3, nth1/4]).
:- use_module(json, [json_texto/2]).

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
    maplist(nodo(Ds1), Ls1, Pasos1, Nodos),
    (   atom(Respuesta) -> R = Respuesta ; format(atom(R), '~q', [Respuesta]) ),
    maplist(nodo_json, Nodos, Js),
    json_texto(objeto([answer-cadena(R), steps-lista(Js)]), Json).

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

universales_de(T, Yss0, Yss) :-
    (   compound(T)
    ->  (   T = distinto(Ys, _)
        ->  Yss = [Ys|Yss0]
        ;   T =.. [_|As],
            foldl(universales_de_, As, Yss0, Yss)
        )
    ;   Yss = Yss0
    ).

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

%   n(Kind, Literal, Clause, Instance, Text, Children), for a step of a literal.
nodo(Ds, _, Paso, Nodo) :-
    nodo_(Paso, Ds, Nodo).

nodo_(cierto(A, N, Cl, Lo, Ps), Ds, n(holds, Lit, N, Inst, Texto, Hijos)) :-
    concatenar(Lo, Ds, Ds1),
    literal_texto(pos(A), Ds, Lit),
    clausula_texto(Cl, Inst),
    format(atom(Texto), '~w holds by clause ~w.', [Lit, N]),
    Cl = (_ :- Cuerpo),
    maplist(nodo(Ds1), Cuerpo, Ps, Hijos).
nodo_(indefinido(A, N, Cl, Lo, Ps), Ds, n(undefined, Lit, N, Inst, Texto, Hijos)) :-
    concatenar(Lo, Ds, Ds1),
    literal_texto(pos(A), Ds, Lit),
    clausula_texto(Cl, Inst),
    format(atom(Texto), '~w is undefined: clause ~w supports it through something undefined.',
           [Lit, N]),
    Cl = (_ :- Cuerpo),
    maplist(nodo(Ds1), Cuerpo, Ps, Hijos).
nodo_(no(A, Casos), Ds, n(negation, Lit, 0, '', Texto, Hijos)) :-
    literal_texto(neg(A), Ds, Lit),
    functor(A, F, Ar),
    (   Casos == []
    ->  format(atom(Texto), '~w holds: ~w/~w has no clauses.', [Lit, F, Ar])
    ;   format(atom(Texto), '~w holds: no clause of ~w/~w applies.', [Lit, F, Ar])
    ),
    maplist(caso_nodo(Ds), Casos, Hijos).
nodo_(bucle(A), Ds, n(loop, Lit, 0, '', Texto, [])) :-
    literal_texto(neg(A), Ds, Lit),
    literal_texto(pos(A), [], PA),
    format(atom(Texto),
           '~w holds: ~w is refuted here already (above, or in an earlier branch), and every way to it needs an atom refuted here.',
           [Lit, PA]).
nodo_(indefinida(B, Paso), Ds, n(undefined, Lit, 0, '', Texto, [Hijo])) :-
    literal_texto(neg(B), Ds, Lit),
    format(atom(Texto), '~w is undefined, because its atom is.', [Lit]),
    nodo_(Paso, Ds, Hijo).
nodo_(lazo(B), Ds, n(undefined, Lit, 0, '', Texto, [])) :-
    literal_texto(pos(B), Ds, Lit),
    format(atom(Texto), '~w is undefined: it depends on its own negation.', [Lit]).
nodo_(corte(L), Ds, n(cut, Lit, 0, '', '...', [])) :-
    literal_texto(L, Ds, Lit).

caso_nodo(_, choque(N), n(head, '', N, '', Texto, [])) :-
    format(atom(Texto), 'Clause ~w does not apply: its head does not match.', [N]).
caso_nodo(_, excluida(N, D), n(head, '', N, '', Texto, [])) :-
    desigualdad_texto(D, TD),
    format(atom(Texto), 'Clause ~w does not apply: its head would break ~w.', [N, TD]).
caso_nodo(Ds, falla(N, Cl, Fallo), n(fails, '', N, Inst, Texto, Hijos)) :-
    clausula_texto(Cl, Inst),
    format(atom(Texto), 'Clause ~w does not apply: its body fails in ~w', [N, Inst]),
    Cl = (_ :- Cuerpo),
    fallo_nodos(Fallo, Cuerpo, Ds, Hijos).

fallo_nodos(corte, _, _, [n(cut, '', 0, '', '...', [])]).
fallo_nodos(literal(_, Paso), _, Ds, [Nodo]) :-
    fallo_literal(Paso, Ds, Nodo).
fallo_nodos(desplegar(I, Casos), Cuerpo, Ds, [n(unfolds, Lit, 0, '', Texto, Hijos)]) :-
    (   nth1(I, Cuerpo, pos(B)) -> true ; B = '?' ),
    literal_texto(pos(B), Ds, Lit),
    format(atom(Texto), 'Every clause of ~w leads to failure:', [Lit]),
    maplist(caso_nodo(Ds), Casos, Hijos).

fallo_nodos(conjunto(I, t(_, Respuestas), Casos), Cuerpo, Ds,
            [n(table, Lit, 0, '', Texto, Hijos)]) :-
    (   nth1(I, Cuerpo, pos(B), Otros) -> true ; B = '?', Otros = [] ),
    literal_texto(pos(B), Ds, Lit),
    length(Respuestas, N),
    functor(B, F, A),
    findall(T, ( miembro(R, Respuestas), functor(R, F, A), termino_texto(R, T) ), Ts),
    atomic_list_concat(Ts, ', ', TR),
    format(atom(Texto),
           'The answers of ~w are among these, from a set of ~w closed under the program: ~w.',
           [Lit, N, TR]),
    maplist(respuesta_nodo(Otros, Ds), Casos, Hijos).

respuesta_nodo(_, _, r(_, B, excluida(D)), n(head, Lit, 0, '', Texto, [])) :-
    literal_texto(pos(B), [], Lit),
    desigualdad_texto(D, TD),
    format(atom(Texto), 'The answer ~w would break ~w.', [Lit, TD]).
respuesta_nodo(Otros, Ds, r(_, B, falla(F)), n(fails, Lit, 0, '', Texto, Hijos)) :-
    literal_texto(pos(B), [], Lit),
    format(atom(Texto), 'With the answer ~w, the rest fails.', [Lit]),
    fallo_nodos(F, Otros, Ds, Hijos).

fallo_literal(Paso, Ds, Nodo) :-
    Paso = cierto(B, _, _, _, _), !,
    nodo_(Paso, Ds, Nodo0),
    Nodo0 = n(K, Lit, N, Inst, _, Hijos),
    literal_texto(neg(B), Ds, NB),
    format(atom(Texto), '~w fails: ~w holds by clause ~w.', [NB, Lit, N]),
    Nodo = n(K, Lit, N, Inst, Texto, Hijos).
fallo_literal(Paso, Ds, Nodo) :-
    nodo_(Paso, Ds, Nodo).

literal_texto(L, Ds, Texto) :-
    (   L = neg(A) -> Signo = '!' ; L = pos(A), Signo = '' ),
    termino_texto(A, TA),
    nombres_en(A, Vs),
    findall(TD, ( miembro(D, Ds), sobre(D, Vs), desigualdad_texto(D, TD) ), TDs),
    atomic_list_concat([TA|TDs], ', ', Resto),
    atom_concat(Signo, Resto, Texto).

%   The names of the answer's variables (not those of a "for every") in a named term.
nombres_en(T, Ns) :-
    findall(N, ( subtermino('$VAR'(N), T), sub_atom(N, 0, 1, _, '_') ), Ns0),
    sort(Ns0, Ns).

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

termino_texto(T, Texto) :-
    with_output_to(atom(Texto),
                   write_term(T, [numbervars(true), quoted(false), ignore_ops(true),
                                  spacing(next_argument)])).

clausula_texto((H :- []), Texto) :- !,
    termino_texto(H, TH),
    atom_concat(TH, '.', Texto).
clausula_texto((H :- Cuerpo), Texto) :-
    termino_texto(H, TH),
    findall(T, ( miembro(L, Cuerpo), literal_texto(L, [], T) ), Ts),
    atomic_list_concat(Ts, ', ', TC),
    format(atom(Texto), '~w :- ~w.', [TH, TC]).
