:- module(explicacion,
          [ explicar_VB/3,            % +Objetivo, +Profundidad, -Json
            explicar/3,               % +Objetivo, +Profundidad, -Explicacion
            explicar_no_VB/4,         % +Objetivo, +Dadas, +Profundidad, -Json
            explicar_no/4             % +Objetivo, +Dadas, +Profundidad, -Explicacion
          ]).
:- use_module(almacen, [clausulas_leidas/2, clausula_que_casa/4]).
:- use_module(desigualdades, [restricciones_de/2]).
:- use_module(terminos, [ miembro/2, es_de/2, quitar_vars/3, concatenar/3, maplist/3, maplist/4,
                          nth1/3, nth1/4, nodos_hasta/3 ]).
:- use_module(frontera, [libres/1, relevantes/5]).
:- use_module(estado, [refutadas/1, poner_refutadas/1]).
:- use_module(frases, [explicacion_json/3, explicacion_no_json/2]).

/** <module> Why an answer holds

On request, the answer just given is explained: each literal of the goal, under the answer's
values and disequalities, by the program's own clauses (docs/explicaciones.md gives the form).
Nothing here runs unless asked, and nothing of the engine's state is touched: the answer is
copied loose from the state first (its values and its disequalities as data), and the
explanation is searched for on that copy, by a search of its own over the program's source
clauses.

- A positive literal holds by a clause whose body holds: found by iterative deepening on the
  height of the proof, so that left recursion is no obstacle. A proof may bind the clause's
  own variables, never the answer's: it holds for every value the answer leaves open.
- A negated literal `!A` holds when every clause of A's predicate fails: its head does not
  match A, or matching it breaks a disequality in force, or its body fails. A body fails when
  one of its literals fails by itself, or when one of its positive literals, unfolded clause
  by clause, leads to failure in every case. A literal already being refuted above, with
  nothing but refutations in between, fails: any proof of it would need a smaller proof of
  itself (it lies in an unfounded set).
- A negated literal whose atom has variables the answer does not fix (a clause's own) holds
  for some values of them: the disequalities that keep them off the heads, or off the atom's
  answers, are given with the step.
- An undefined answer is explained by its support: a clause whose body holds or is undefined,
  down to a negation that depends on itself.

The search is bounded (the height of proofs, the nesting of refutations, inferences): where it
gives up, the step is cut ("..."), as it is below the depth asked for. The steps are said in
words by frases.
*/

%!  explicar_VB(+Objetivo, +Profundidad, -Json) is det.
%   The explanation of the answer that the open goal Objetivo (pregunta_VB(...)) gave last,
%   cut at Profundidad, as JSON text (an atom).
explicar_VB(Objetivo, Profundidad, Json) :-
    explicar(Objetivo, Profundidad, Explicacion),
    Objetivo = pregunta_VB(_, _, Respuesta),
    once(explicacion_json(Respuesta, Explicacion, Json)).

%!  explicar(+Objetivo, +Profundidad, -Explicacion) is det.
%   The same as a term porque(Literales, Desigualdades, Pasos).
explicar(Objetivo, Profundidad, Explicacion) :-
    profundidad_valida(Profundidad, explicar/3),
    Objetivo = pregunta_VB((Literales, _), _, Respuesta),
    (   is_list(Literales) -> true ; throw(error(type_error(list, Literales), explicar/3)) ),
    maplist(literal_fuente, Literales, Ls0),
    term_variables(Ls0, Ws),
    restricciones_de(Ws, Registros),
    relevantes(Registros, Ws, 0, Pares, _),     % the answer's: one on a local is left out
    maplist(distinto, Pares, Ds0),
    copy_term_nat(Ls0-Ds0, Ls-Ds),
    (   indefinida(Respuesta) -> Valor = indefinida ; Valor = cierta ),
    programa(Programa),
    once(explicar_literales(Ls, Valor, Programa, Ds, Pasos0)),
    once(cortar_pasos(Pasos0, Profundidad, Pasos)),
    Explicacion = porque(Ls, Ds, Pasos).

distinto(Ys-Ligaduras, distinto(Ys, Ligaduras)).

profundidad_valida(Profundidad, Donde) :-
    (   integer(Profundidad), Profundidad >= 1
    ->  true
    ;   throw(error(domain_error(profundidad_de_explicacion, Profundidad), Donde))
    ).

%!  explicar_no_VB(+Objetivo, +Dadas, +Profundidad, -Json) is det.
%   Why the goal Objetivo (pregunta_VB(...) as posed, its variables free) has no answer besides
%   Dadas, the texts of the answers it gave (as the engine wrote them), as JSON text.
explicar_no_VB(Objetivo, Dadas, Profundidad, Json) :-
    explicar_no(Objetivo, Dadas, Profundidad, Explicacion),
    once(explicacion_no_json(Explicacion, Json)).

%!  explicar_no(+Objetivo, +Dadas, +Profundidad, -Explicacion) is det.
%   The same as a term porque_no(Literales, Fuera, Paso): Fuera the disequalities that keep the
%   goal's variables off each answer given, Paso why the conjunction Literales fails under them
%   (a failure as falla/4 gives it, see docs/explicaciones.md), or sin_explicar(Literales, Por)
%   where the search cannot say it: Por is `respuestas` when an answer given has disequalities
%   of its own or is undefined (what lies outside it is no disequality), `presupuesto` or
%   `busqueda` as for an answer; `respondida` when the goal has no variables and was answered.
explicar_no(Objetivo, Dadas, Profundidad, porque_no(Ls, Fuera, Paso)) :-
    profundidad_valida(Profundidad, explicar_no/4),
    Objetivo = pregunta_VB((Literales, resp(Xs, Ts, _)), (Ns, _), _),
    (   is_list(Literales) -> true ; throw(error(type_error(list, Literales), explicar_no/4)) ),
    (   is_list(Dadas) -> true ; throw(error(type_error(list, Dadas), explicar_no/4)) ),
    maplist(literal_fuente, Literales, Ls0),
    copy_term_nat(Ls0-Ns-Xs-Ts, Ls-Vs-Xs1-Ts1),
    Xs1 = Ts1,                                  % the goal's terms, as posed
    (   Dadas \== [], Vs == []
    ->  Fuera = [], Paso = sin_explicar(Ls, respondida)
    ;   fuera_de_las_dadas(Dadas, Vs, Fuera)
    ->  por_que_falla(Ls, Fuera, Profundidad, Paso)
    ;   Fuera = [], Paso = sin_explicar(Ls, respuestas)
    ).

%   For each answer given, a disequality on the goal's variables Vs: for every value of the
%   answer's own variables, Vs are not its values. Fails when an answer is not of that kind.
fuera_de_las_dadas([], _, []).
fuera_de_las_dadas([Texto|Ts], Vs, [distinto(Ys, Ligaduras)|Ds]) :-
    catch(term_string(T, Texto), _, fail),
    T = resp(_, Valores, []),
    length(Valores, N), length(Vs, N),
    term_variables(Valores, Ys),
    emparejar(Vs, Valores, Ligaduras),
    fuera_de_las_dadas(Ts, Vs, Ds).

emparejar([], [], []).
emparejar([V|Vs], [T|Ts], [V = T|Ls]) :-
    emparejar(Vs, Ts, Ls).

por_que_falla(Ls, Fuera, Profundidad, Paso) :-
    programa(Programa),
    poner_refutadas([]),
    C = c(Programa, Fuera, [], [], []),
    con_presupuesto(falla(Ls, C, 0, Fallo), Fallo, Ls, Paso0),
    (   Paso0 = sin_explicar(_, _) -> Paso = Paso0 ; once(cortar(Paso0, Profundidad, Paso)) ).

literal_fuente(\+ A, neg(A)) :- !.
literal_fuente(A, pos(A)).

indefinida(undefined) :- !.
indefinida(Respuesta) :-
    atom(Respuesta),
    sub_atom(Respuesta, _, _, 0, ',undefined)').

%   The program's clauses are fetched as source when a step needs those of a predicate (see
%   clausulas_leidas/2 in almacen): an explanation costs what its steps need, not what the
%   program holds. Programa stands for that store, p(Tope): Tope is `si` once a proof search
%   met the bound of its height (see por_alturas/3).
programa(P) :-
    P = p(No),                        % built at run time, so nb_setarg/3 may change it
    No = no.

%   The clauses of the predicate of an atom, in order, each a fresh copy k(N, Cabeza, Cuerpo),
%   numbered in the order of the compiled program, the head's equations applied, the body a
%   list of pos/1 and neg/1. A clause whose head cannot match A is not made: its head and body
%   are then '$choque', which matches no atom of the program (a user's name starts with a
%   letter).
clausulas_de(_, A, Ks) :-
    clausulas_leidas(A, Todas),
    copias(Todas, A, Ks).

%   The same, of the clauses whose heads, their equations applied, A matches only.
clausulas_que_casan_con(_, A, Ks) :-
    findall(k(N, H, B1), ( clausula_que_casa(A, N, H, B), fuente(B, B1) ), Ks).

%   The head's equations are applied first: a clause whose equations cannot hold, or whose head
%   then cannot match A, is a clash.
copias([], _, []).
copias([k(N, H, B)|Ks], A, [k(N, H1, B1)|Cs]) :-
    (   fuente(B, B0),
        \+ \+ unify_with_occurs_check(A, H)
    ->  H1 = H, B1 = B0
    ;   H1 = '$choque', B1 = '$choque'
    ),
    copias(Ks, A, Cs).

fuente([], []).
fuente([E|Es], Ls) :-
    (   E = eq(T1, T2)
    ->  T1 = T2, Ls = Ls1
    ;   Ls = [E|Ls1]
    ),
    fuente(Es, Ls1).

%   The whole search of one goal has a budget of inferences: past it, what is left is cut.
limite_busqueda(20000000).
altura_maxima(1000).
anidamiento_maximo(1000).

explicar_literales(Ls, Valor, Programa, Ds, Pasos) :-
    term_variables(Ls, Protegidas),
    C = c(Programa, Ds, Protegidas, [], []),
    poner_refutadas([]),
    maplist(literal_o_corte(Valor, C), Ls, Pasos).

literal_o_corte(Valor, C, L, Paso) :-
    con_presupuesto(literal(Valor, C, L, Paso0), Paso0, L, Paso).

%   Paso is the step that the first solution of Busqueda makes of its Plantilla, within the
%   search's budget; or, for what the search cannot explain, a step that says so:
%   sin_explicar(Que, Por), Por `presupuesto` when the inferences or the stacks ran out,
%   `busqueda` when no proof or refutation was found within the heights and nestings tried.
con_presupuesto(Busqueda, Plantilla, Que, Paso) :-
    limite_busqueda(Limite),
    catch(call_with_inference_limit(uno(Busqueda), Limite, R),
          error(resource_error(_), _), R = fuera),
    (   R \== inference_limit_exceeded, R \== fuera, nonvar(Plantilla)
    ->  Paso = Plantilla
    ;   ( R == inference_limit_exceeded ; R == fuera )
    ->  Paso = sin_explicar(Que, presupuesto)
    ;   Paso = sin_explicar(Que, busqueda)
    ).

uno(G) :- call(G), !.
uno(_).

literal(cierta, C, pos(A), Paso) :-
    probar_id(A, C, Paso).
literal(cierta, C, neg(A), Paso) :-
    refutar(A, C, 0, Paso).
literal(indefinida, C, L, Paso) :-
    (   intento(literal(cierta, C, L, Paso))
    ->  true
    ;   L = pos(A)
    ->  por_alturas(C, H, apoyo(A, C, H, [], Paso))
    ;   L = neg(A),
        por_alturas(C, H, apoyo(A, C, H, [], Paso0)),
        Paso = indefinida(A, Paso0)
    ).

%   Proofs, by iterative deepening on their height.
probar_id(A, C, Paso) :-
    por_alturas(C, H, probar(A, C, H, Paso)).

%!  por_alturas(+C, -H, :Busqueda) is semidet.
%   The first solution of Busqueda for H = 1, 2, ... up to the greatest height: a search at
%   one height that no branch ended at the bound (see por_clausula/6) has seen every proof
%   there is, and none taller is tried. The mark lives in the program's term (see programa/1);
%   a search inside leaves it set when it set it, so the one around goes on deeper.
por_alturas(C, H, Busqueda) :-
    C = c(P, _, _, _, _),
    arg(1, P, Antes),
    altura_maxima(M),
    (   por_alturas_(1, M, P, H, Busqueda)
    ->  Hallada = si
    ;   Hallada = no
    ),
    (   Antes == si -> nb_setarg(1, P, si) ; true ),
    Hallada == si.

por_alturas_(H0, M, P, H, Busqueda) :-
    H0 =< M,
    nb_setarg(1, P, no),
    (   H = H0, call(Busqueda)
    ->  true
    ;   arg(1, P, si),
        H1 is H0 + 1,
        por_alturas_(H1, M, P, H, Busqueda)
    ).

%!  probar(+A, +C, +Altura, -Paso) is nondet.
%   A proof of A, at most Altura clauses high, that binds no protected variable and holds for
%   every value of A's own.
probar(A, C, H, Paso) :-
    probar(A, C, H, Paso, []).

%   The same, but for the disequalities Fuera on A's variables: a negation in the proof may
%   need them, and they belong to the clause whose variables they are (see repartir/4).
probar(A, C, H, cierto(A, N, (A :- Cuerpo), Propias, Pasos), Fuera) :-
    C = c(Programa, Ds, Protegidas, Refutando, Probando),
    \+ ( miembro(A1, Probando), A1 == A ),
    por_clausula(A, C, H, H1, N, Cuerpo),
    probar_cuerpo(Cuerpo, c(Programa, Ds, Protegidas, Refutando, [A|Probando]), H1, Locales,
                  Pasos),
    repartir(Locales, A, Propias, Fuera).

%   A clause whose head A matches, with Altura left for its body: no protected variable bound,
%   no disequality in force broken.
por_clausula(A, C, Altura, Altura1, N, Cuerpo) :-
    (   Altura > 0
    ->  true
    ;   C = c(P, _, _, _, _),
        nb_setarg(1, P, si),            % a branch ended at the bound: a taller proof may exist
        fail
    ),
    Altura1 is Altura - 1,
    C = c(Programa, _, Protegidas, _, _),
    clausulas_que_casan_con(Programa, A, Ks),
    miembro(k(N, Cabeza, Cuerpo), Ks),
    unify_with_occurs_check(A, Cabeza),
    libres(Protegidas),
    en_regla(C).

%   The disequalities of a step split into those on its instance's own variables and those on
%   variables of its atom, which the clause around it owns.
repartir(Ds, A, Propias, Fuera) :-
    term_variables(A, VsA),
    repartir_(Ds, VsA, Propias, Fuera).

repartir_([], _, [], []).
repartir_([D|Ds], VsA, Propias, Fuera) :-
    D = distinto(Ys, Ligaduras),
    term_variables(Ligaduras, Vs),
    quitar_vars(Vs, Ys, Libres),
    (   miembro(V, Libres), es_de(V, VsA)
    ->  Fuera = [D|Fuera1], Propias = Propias1
    ;   Propias = [D|Propias1], Fuera = Fuera1
    ),
    repartir_(Ds, VsA, Propias1, Fuera1).

probar_cuerpo([], _, _, [], []).
probar_cuerpo([L|Ls], C, H, Locales, [Paso|Pasos]) :-
    (   L = pos(B)
    ->  probar(B, C, H, Paso, Locales1)
    ;   L = neg(B),
        negacion_cierta(B, C, Locales1, Paso)
    ),
    C = c(P, Ds, Pr, An, Pb),
    concatenar(Locales1, Ds, Ds1),
    probar_cuerpo(Ls, c(P, Ds1, Pr, An, Pb), H, Locales2, Pasos),
    concatenar(Locales1, Locales2, Locales).

%   !B within a proof: refuted as it stands, or, when B has variables of the clause that are
%   still free, for the values that keep B off the heads of its clauses.
negacion_cierta(B, C, Locales, Paso) :-
    C = c(P, Ds, Protegidas, _, Pb),
    (   fuera_de_las_cabezas_libres(B, C, Fuera) -> true ; Fuera = [] ),
    concatenar(Fuera, Ds, DsFuera),
    (   Fuera \== [],
        \+ ( clausulas_de(P, B, Ks), miembro(K, Ks), aplicable(K, B, DsFuera) )
    ->  Locales = Fuera,                % kept off every head: nothing to search
        refutar(B, c(P, DsFuera, Protegidas, [], Pb), 0, Paso)
    ;   refutar(B, c(P, Ds, Protegidas, [], Pb), 0, Paso)
    ->  Locales = []
    ;   Fuera \== [],
        Locales = Fuera,
        refutar(B, c(P, DsFuera, Protegidas, [], Pb), 0, Paso)
    ->  true
    ;   fuera_de_las_respuestas(B, C, Fuera1),
        concatenar(Fuera1, Ds, DsFuera1),
        Locales = Fuera1,
        refutar(B, c(P, DsFuera1, Protegidas, [], Pb), 0, Paso)
    ).

%   The values of B's free variables that keep B off its answers, as far as a set of answers
%   closed under the program (see tabla/4) can tell: one disequality for each of them.
fuera_de_las_respuestas(B, c(P, _, Protegidas, _, _), Locales) :-
    term_variables(B, Vs),
    quitar_vars(Vs, Protegidas, Libres),
    Libres \== [],
    tabla(P, B, _, Respuestas),
    findall(k(0, R, []), miembro(R, Respuestas), Ks),
    fuera_de(Ks, B, Libres, Locales),
    Locales \== [].

fuera_de_las_cabezas_libres(B, c(P, _, Protegidas, _, _), Locales) :-
    term_variables(B, Vs),
    quitar_vars(Vs, Protegidas, Libres),
    Libres \== [],
    fuera_de_las_cabezas(B, P, Libres, Locales),
    Locales \== [].

%   The clause's head matches A and breaks no disequality in force.
aplicable(k(_, Cabeza, _), A, Ds) :-
    \+ \+ ( unify_with_occurs_check(A, Cabeza),
            \+ ( miembro(D, Ds), rota(D) ) ).

%   One disequality for each head that B matches by binding only its free variables Libres: for
%   every value of the head's variables, the free ones are not those of the head.
fuera_de_las_cabezas(B, P, Libres, Locales) :-
    clausulas_de(P, B, Ks),
    fuera_de(Ks, B, Libres, Locales).

fuera_de([], _, _, []).
fuera_de([k(_, Cabeza, _)|Ks], B, Libres, Locales) :-
    copy_term(B-Libres, B1-Libres1),
    (   unify_with_occurs_check(B1, Cabeza),
        term_variables(Cabeza, Ys),
        ligaduras(Libres, Libres1, Ligaduras),
        Ligaduras \== []
    ->  Locales = [distinto(Ys, Ligaduras)|Locales1]
    ;   Locales = Locales1
    ),
    fuera_de(Ks, B, Libres, Locales1).

ligaduras([], [], []).
ligaduras([V|Vs], [T|Ts], Ls) :-
    (   var(T), \+ (miembro(U, Ts), U == T)
    ->  Ls = Ls1, T = V             % left free: it keeps the variable's own name
    ;   Ls = [V = T|Ls1]
    ),
    ligaduras(Vs, Ts, Ls1).

%   No disequality in force is broken.
en_regla(c(_, Ds, _, _, _)) :-
    \+ ( miembro(D, Ds), rota(D) ).

%!  rota(+Desigualdad) is semidet.
%   distinto(Ys, Ligaduras) is broken: for some values of Ys alone, every equation holds.
rota(distinto([], Ligaduras)) :- !,
    identicas(Ligaduras).
rota(distinto(Ys, Ligaduras)) :-
    term_variables(Ligaduras, Vs),
    quitar_vars(Vs, Ys, Fijas),
    copy_term(Fijas-Ys-Ligaduras, Fijas1-_-Ligaduras1),
    Fijas1 = Fijas,
    \+ \+ ( igualdades(Ligaduras1),
            libres(Fijas) ).

identicas([]).
identicas([X = T|Ls]) :-
    X == T,
    identicas(Ls).

igualdades([]).
igualdades([X = T|Ls]) :-
    unify_with_occurs_check(X, T),
    igualdades(Ls).

%!  refutar(+A, +C, +Nivel, -Paso) is semidet.
%   A has no answer under the disequalities in force.
refutar(A, C, Nivel, Paso) :-
    C = c(P, Ds, Pr, Ancestros0, Pb),
    (   Ancestros0 == []                % a refutation not inside another: a region of its own
    ->  flag(explicacion_region, Region, Region + 1),
        Ancestros = [region(Region)]
    ;   Ancestros = Ancestros0
    ),
    sobre_el_atomo(Ds, A, Rs),
    (   miembro(M, Ancestros), M =@= A-Rs
    ->  Paso = bucle(A)
    ;   ya_refutada(Ancestros, A-Rs)
    ->  Paso = bucle(A)
    ;   anidamiento_maximo(Maximo),
        Nivel < Maximo,
        Nivel1 is Nivel + 1,
        clausulas_de(P, A, Ks),
        \+ hecho_que_vale(Ks, A, Ds),
        copy_term(A-Rs, Marca),
        C1 = c(P, Ds, Pr, [Marca|Ancestros], Pb),
        casos(Ks, A, [], C1, Nivel1, Casos),
        Paso = no(A, Casos),
        refutada(Ancestros, Marca)
    ).

%   The refutations made so far in the explanation, each with its region: a loop may close on
%   any of them, not only on one above. (Every refutation of a region, with the loops that
%   close on it, makes an unfounded set: a proof of any of them would need a smaller proof of
%   one of them.) Kept in refutadas/1 (backtrackable, see estado), so that a refutation undone
%   by backtracking goes with it.
%   Each is kept by its region and the hash of the variant of its atom and disequalities.
%   A term that sharing makes huge is not kept (the host's hash of a variant walks it as a
%   tree): no loop closes on it.
ya_refutada(Ancestros, Marca) :-
    region(Ancestros, Region),
    clave_de_marca(Marca, Clave),
    refutadas(Hechas),
    memberchk(Region-Clave, Hechas).

refutada(Ancestros, Marca) :-
    (   region(Ancestros, Region),
        clave_de_marca(Marca, Clave)
    ->  refutadas(Hechas),
        poner_refutadas([Region-Clave|Hechas])
    ;   true
    ).

clave_de_marca(Marca, Clave) :-
    nodos_hasta(Marca, 100000, _),
    variant_sha1(Marca, Clave).

region([X|Xs], Region) :-
    (   X = region(R) -> Region = R ; region(Xs, Region) ).

%   A fact matches A without breaking a disequality in force: A cannot be refuted, and the
%   search need not try its other clauses first.
hecho_que_vale(Ks, A, Ds) :-
    miembro(K, Ks),
    K = k(_, _, []),
    aplicable(K, A, Ds), !.

%   The disequalities in force that share a variable with A: a loop back to a refutation of A
%   is one when A and these are the same as they were there.
sobre_el_atomo(Ds, A, Rs) :-
    term_variables(A, VsA),
    sobre_el_atomo_(Ds, VsA, Rs).

sobre_el_atomo_([], _, []).
sobre_el_atomo_([D|Ds], VsA, Rs) :-
    (   term_variables(D, VsD),
        miembro(V, VsD), es_de(V, VsA)
    ->  Rs = [D|Rs1]
    ;   Rs = Rs1
    ),
    sobre_el_atomo_(Ds, VsA, Rs1).

%   One case for each clause: it does not apply to A followed by the literals Resto.
casos([], _, _, _, _, []).
casos([K|Ks], A, Resto, C, Nivel, [Caso|Casos]) :-
    caso(K, A, Resto, C, Nivel, Caso),
    casos(Ks, A, Resto, C, Nivel, Casos).

caso(k(N, Cabeza, Cuerpo), A, Resto, C, Nivel, Caso) :-
    (   \+ unify_with_occurs_check(A, Cabeza)
    ->  Caso = choque(N)
    ;   C = c(_, Ds, _, _, _),
        rompe(A, Cabeza, Ds, D)
    ->  Caso = excluida(N, D)
    ;   C = c(_, Ds, _, _, _),
        term_variables(A-Ds-Resto, Fuera),
        sin_soltar(Fuera,
                   ( unify_with_occurs_check(A, Cabeza),
                     concatenar(Cuerpo, Resto, Conjuncion),
                     falla(Conjuncion, C, Nivel, Fallo),
                     Caso0 = falla(N, (A :- Cuerpo), Fallo) ),
                   Caso0, Caso)
    ).

%   Matching A with the head breaks D, the first disequality in force that it breaks.
rompe(A, Cabeza, Ds, D) :-
    miembro(D, Ds),
    \+ \+ ( unify_with_occurs_check(A, Cabeza),
            rota(D) ), !.

%   The result of Objetivo, its bindings kept in the result, without binding the variables
%   Fuera: each one still free in the result is the same variable again.
sin_soltar(Fuera, Objetivo, Plantilla, Resultado) :-
    findall(Fuera-Plantilla-Hechas,
            ( call(Objetivo), !, refutadas(Hechas) ),
            [Fuera1-Resultado-Hechas1]),
    poner_refutadas(Hechas1),
    reunir(Fuera, Fuera1).

reunir([], []).
reunir([V|Vs], [W|Ws]) :-
    (   var(W), \+ ( miembro(U, Ws), U == W ) -> W = V ; true ),
    reunir(Vs, Ws).

%!  falla(+Conjuncion, +C, +Nivel, -Fallo) is semidet.
%   The conjunction has no answer under the disequalities in force.
falla(Ls, C, Nivel, Fallo) :-
    Ls \== [],
    anidamiento_maximo(M),
    Nivel < M,
    Nivel1 is Nivel + 1,
    (   nth1(I, Ls, L),
        falla_sola(L, C, Nivel, Paso)
    ->  Fallo = literal(I, Paso)
    ;   elegir(Ls, C, I, B, Reglas),
        Reglas =:= 0
    ->  desplegar(Ls, I, B, C, Nivel1, Fallo)
    ;   nth1(I, Ls, pos(B)),
        por_su_tabla(Ls, I, B, C, Nivel1, Fallo)
    ->  true
    ;   elegir(Ls, C, I, B, _),
        desplegar(Ls, I, B, C, Nivel1, Fallo)
    ).

desplegar(Ls, I, B, C, Nivel, desplegar(I, Casos)) :-
    nth1(I, Ls, pos(B), Otros),
    C = c(P, Ds, _, _, _),
    clausulas_de(P, B, Ks),
    (   Otros == [] -> \+ hecho_que_vale(Ks, B, Ds) ; true ),
    casos(Ks, B, Otros, C, Nivel, Casos).

%   The I-th literal B has no answers but those of a set closed under the program (its
%   table): the conjunction fails for each of them that matches B.
por_su_tabla(Ls, I, B, C, Nivel, conjunto(I, t(Llamadas, Respuestas), Casos)) :-
    C = c(P, Ds, _, _, _),
    tabla(P, B, Llamadas, Respuestas),
    nth1(I, Ls, _, Otros),
    term_variables(B-Ds-Otros, Fuera),
    por_respuesta(Respuestas, 1, B, Otros, Fuera, C, Nivel, Casos).

por_respuesta([], _, _, _, _, _, _, []).
por_respuesta([R|Rs], K, B, Otros, Fuera, C, Nivel, Casos) :-
    (   \+ unify_with_occurs_check(B, R)
    ->  Casos = Casos1
    ;   C = c(_, Ds, _, _, _),
        rompe(B, R, Ds, D)
    ->  copy_term(R, Instancia0),
        sin_soltar(Fuera, ( unify_with_occurs_check(B, Instancia0), Instancia = B ),
                   Instancia, Instancia1),
        Casos = [r(K, Instancia1, excluida(D))|Casos1]
    ;   copy_term(R, R3),
        sin_soltar(Fuera,
                   ( unify_with_occurs_check(B, R3),
                     falla(Otros, C, Nivel, Fallo1),
                     Caso0 = r(K, B, falla(Fallo1)) ),
                   Caso0, Caso),
        Casos = [Caso|Casos1]
    ),
    K1 is K + 1,
    por_respuesta(Rs, K1, B, Otros, Fuera, C, Nivel, Casos1).

%!  tabla(+Programa, +B, -Llamadas, -Respuestas) is semidet.
%   A set of answers closed under the program's clauses, read as positive (a negated literal
%   is taken to hold: the set can only grow by it), for the calls from B on: each call met
%   (Llamadas) is an instance of one of them, and each head an instance of one of Respuestas.
%   Bounded: a set that grows too large is given up.
tabla(P, B, Llamadas, Respuestas) :-
    copy_term(B, B0),
    Estado = e([B0], []),
    tabla_hasta(P, Estado, 0),
    llamadas(Estado, Llamadas),
    respuestas(Estado, Respuestas).

%   The state of the set, e(Llamadas, Respuestas), and whether a round changed it, c(Cambio).
llamadas(Estado, Llamadas) :- arg(1, Estado, Llamadas).
respuestas(Estado, Respuestas) :- arg(2, Estado, Respuestas).
poner_llamadas(Estado, Llamadas) :- nb_setarg(1, Estado, Llamadas).
poner_respuestas(Estado, Respuestas) :- nb_setarg(2, Estado, Respuestas).

terminos:en_linea(explicacion, llamadas(_, _)).
terminos:en_linea(explicacion, respuestas(_, _)).
terminos:en_linea(explicacion, poner_llamadas(_, _)).
terminos:en_linea(explicacion, poner_respuestas(_, _)).

tabla_hasta(P, Estado, Vueltas) :-
    Vueltas < 100,
    Cambio = c(No),                   % built at run time, so nb_setarg/3 may change it
    No = no,
    llamadas(Estado, Llamadas),
    forall(miembro(G, Llamadas), tabla_llamada(P, G, Estado, Cambio)),
    (   arg(1, Cambio, si)
    ->  llamadas(Estado, Ls), length(Ls, NL), NL =< 400,
        respuestas(Estado, Rs), length(Rs, NR), NR =< 4000,
        V1 is Vueltas + 1,
        tabla_hasta(P, Estado, V1)
    ;   true
    ).

tabla_llamada(P, G0, Estado, Cambio) :-
    copy_term(G0, G),
    clausulas_de(P, G, Ks),
    forall(( miembro(k(_, H, Cuerpo), Ks),
             unify_with_occurs_check(G, H),
             tabla_cuerpo(Cuerpo, Estado, Cambio) ),
           nueva_respuesta(G, Estado, Cambio)).

tabla_cuerpo([], _, _).
tabla_cuerpo([neg(_)|Ls], Estado, Cambio) :-
    tabla_cuerpo(Ls, Estado, Cambio).
tabla_cuerpo([pos(X)|Ls], Estado, Cambio) :-
    llamadas(Estado, Llamadas),
    (   miembro(G0, Llamadas), copy_term(G0, G), subsumes_term(G, X)
    ->  respuestas(Estado, Respuestas),
        miembro(R0, Respuestas),
        copy_term(R0, R),
        unify_with_occurs_check(X, R),
        tabla_cuerpo(Ls, Estado, Cambio)
    ;   copy_term(X, X1),
        poner_llamadas(Estado, [X1|Llamadas]),
        nb_setarg(1, Cambio, si),
        fail
    ).

nueva_respuesta(H, Estado, Cambio) :-
    respuestas(Estado, Respuestas),
    (   miembro(R, Respuestas), subsumes_term(R, H)
    ->  true
    ;   copy_term(H, H1),
        concatenar(Respuestas, [H1], Respuestas1),
        poner_respuestas(Estado, Respuestas1),
        nb_setarg(1, Cambio, si)
    ).

%   A literal that fails by itself: a positive one refuted, a negated one whose atom holds for
%   every value of its variables.
falla_sola(pos(B), C, Nivel, Paso) :-
    C = c(_, Ds, _, _, _),
    sin_soltar_todo(B-Ds, refutar(B, C, Nivel, Paso0), Paso0, Paso).
falla_sola(neg(B), C, _, Paso) :-
    C = c(P, Ds, _, _, Pb),
    term_variables(B, Vs),
    sin_soltar_todo(B-Ds, probar_id(B, c(P, Ds, Vs, [], Pb), Paso0), Paso0, Paso).

sin_soltar_todo(T, Objetivo, Plantilla, Resultado) :-
    term_variables(T, Fuera),
    sin_soltar(Fuera, Objetivo, Plantilla, Resultado).

%   The positive literal to unfold: the one that matches fewest rules, then fewest clauses
%   (facts bind its variables at once; a rule may unfold into itself again).
elegir(Ls, C, I, B, Reglas) :-
    C = c(P, _, _, _, _),
    findall((Reglas0-K)-(J-B0),
            ( nth1(J, Ls, pos(B0)),
              clausulas_de(P, B0, Ks),
              findall(Cuerpo, ( miembro(k(_, H, Cuerpo), Ks), H \== '$choque' ), Cuerpos),
              length(Cuerpos, K),
              findall(x, ( miembro(Cuerpo, Cuerpos), Cuerpo \== [] ), Rs),
              length(Rs, Reglas0) ),
            Pares),
    keysort(Pares, [(Reglas-_)-(I-B)|_]).

%!  apoyo(+A, +C, +Altura, +Abiertas, -Paso) is nondet.
%   A is undefined: a clause whose body holds or is undefined, one literal at least undefined.
%   Abiertas are the atoms whose support is being shown around this one.
apoyo(A, C, H, Abiertas, Paso) :-
    apoyo(A, C, H, Abiertas, Paso, []).

apoyo(A, C, H, Abiertas, indefinido(A, N, (A :- Cuerpo), Propias, Pasos), Fuera) :-
    por_clausula(A, C, H, H1, N, Cuerpo),
    apoyo_cuerpo(Cuerpo, C, H1, [A|Abiertas], Locales, Pasos),
    miembro(Paso, Pasos),
    indefinido_paso(Paso), !,
    repartir(Locales, A, Propias, Fuera).

indefinido_paso(indefinido(_, _, _, _, _)).
indefinido_paso(indefinida(_, _)).

apoyo_cuerpo([], _, _, _, [], []).
apoyo_cuerpo([L|Ls], C, H, Abiertas, Locales, [Paso|Pasos]) :-
    (   L = pos(B)
    ->  (   probar(B, C, H, Paso, Locales1)
        ;   apoyo(B, C, H, Abiertas, Paso, Locales1)
        )
    ;   L = neg(B),
        (   intento(negacion_cierta(B, C, Locales1, Paso))
        ->  true
        ;   Locales1 = [],
            C = c(P, Ds, Pr, _, Pb),
            term_variables(B, Vs),
            concatenar(Vs, Pr, Pr1),
            \+ intento(probar_id(B, c(P, Ds, Pr1, [], Pb))),
            (   miembro(B1, Abiertas), B1 =@= B
            ->  Paso = indefinida(B, lazo(B))
            ;   apoyo(B, C, H, Abiertas, Paso0),
                Paso = indefinida(B, Paso0)
            )
        )
    ),
    C = c(P1, Ds1, Pr1_, An, Pb1),
    concatenar(Locales1, Ds1, Ds2),
    apoyo_cuerpo(Ls, c(P1, Ds2, Pr1_, An, Pb1), H, Abiertas, Locales2, Pasos),
    concatenar(Locales1, Locales2, Locales).

probar_id(A, C) :-
    probar_id(A, C, _).

%   A strict step tried within a support, with a budget of its own: an atom that is undefined
%   neither holds nor fails, and both searches may take long to find that out.
intento(Objetivo) :-
    call_with_inference_limit(Objetivo, 300000, R),
    R \== inference_limit_exceeded, !.

%   Steps below the depth asked for are cut.
cortar_pasos([], _, []).
cortar_pasos([P|Ps], D, [Q|Qs]) :-
    cortar(P, D, Q),
    cortar_pasos(Ps, D, Qs).

cortar(Paso, D, Corte) :-
    D =< 0, !,
    corte_de(Paso, Corte).
cortar(cierto(A, N, Cl, Lo, Ps), D, cierto(A, N, Cl, Lo, Qs)) :- !,
    D1 is D - 1, cortar_pasos(Ps, D1, Qs).
cortar(indefinido(A, N, Cl, Lo, Ps), D, indefinido(A, N, Cl, Lo, Qs)) :- !,
    D1 is D - 1, cortar_pasos(Ps, D1, Qs).
cortar(no(A, Cs), D, no(A, Qs)) :- !,
    D1 is D - 1, cortar_pasos(Cs, D1, Qs).
cortar(falla(N, Cl, F), D, falla(N, Cl, G)) :- !,
    D1 is D - 1, cortar(F, D1, G).
cortar(literal(I, P), D, literal(I, Q)) :- !,
    cortar(P, D, Q).
cortar(desplegar(I, Cs), D, desplegar(I, Qs)) :- !,
    D1 is D - 1, cortar_pasos(Cs, D1, Qs).
cortar(conjunto(I, T, Cs), D, conjunto(I, T, Qs)) :- !,
    D1 is D - 1, cortar_pasos(Cs, D1, Qs).
cortar(r(K, B, falla(F)), D, r(K, B, falla(G))) :- !,
    cortar(F, D, G).
cortar(indefinida(B, P), D, indefinida(B, Q)) :- !,
    D1 is D - 1, cortar(P, D1, Q).
cortar(P, _, P).

corte_de(cierto(A, _, _, _, _), corte(pos(A))) :- !.
corte_de(indefinido(A, _, _, _, _), corte(pos(A))) :- !.
corte_de(no(A, _), corte(neg(A))) :- !.
corte_de(indefinida(A, _), corte(neg(A))) :- !.
corte_de(falla(N, Cl, _), falla(N, Cl, corte)) :- !.
corte_de(literal(_, _), corte) :- !.
corte_de(desplegar(_, _), corte) :- !.
corte_de(conjunto(_, _, _), corte) :- !.
corte_de(r(K, B, falla(_)), r(K, B, falla(corte))) :- !.
corte_de(P, P).
