% Test support: checks an explanation of an answer step by step against the program's text,
% on its own, without the engine.
:- module(comprobador,
          [ comprobar/2,            % +Clausulas, +Explicacion
            comprobar/3,            % +Clausulas, +Explicacion, -Error
            comprobar/4             % +Clausulas, +Explicacion, +Opciones, -Error
          ]).
:- use_module(library(lists)).

:- op(200, fy, ~).      % negation in test programs: impar(X) :- ~par(X).

/** <module> An independent checker of porque/3 explanations

A program is a list of clauses `H` or `(H :- B1, ..., Bk)`, `~B` a negated literal; clause N
is the N-th of the list. The explanation is checked in place: the unifier of a refuted case
binds the explanation's own variables inside a double negation, so the disequalities in force
and the atoms below the case read under that case's bindings, and nothing stays bound.

A fault throws explicacion_invalida(Texto) where it is found; comprobar/4 catches it.

The context of a step, ctx(Programa, Vigor, Camino, Arriba, Cortes):
- Vigor: the disequalities in force (the answer's, then the Locales of the steps above);
- Camino: marks of the steps above, nearest first: no(A-R) for a refutation of A under the
  disequalities R on A's variables (copies taken when it began), indefinido(A) likewise,
  and `prueba` for a proof, which no loop may pass;
- Arriba: terms holding every variable of the context (the goal, the instances above);
- Cortes: `si` when cut subtrees are accepted.
*/

%!  comprobar(+Clausulas, +Explicacion) is semidet.
%   The explanation is valid for the program, with no cut subtree.
comprobar(Clausulas, Explicacion) :-
    comprobar(Clausulas, Explicacion, [], valida).

%!  comprobar(+Clausulas, +Explicacion, -Error) is det.
%   Error is `valida`, or a text saying the first fault found.
comprobar(Clausulas, Explicacion, Error) :-
    comprobar(Clausulas, Explicacion, [], Error).

%!  comprobar(+Clausulas, +Explicacion, +Opciones, -Error) is det.
%   As comprobar/3; the option cortes(si) accepts a cut subtree (corte(L), corte) as valid, and a
%   literal the search could not explain (sin_explicar(L, Por)).
comprobar(Clausulas, Explicacion, Opciones, Error) :-
    (   memberchk(cortes(si), Opciones) -> Cortes = si ; Cortes = no ),
    programa(Clausulas, Programa),
    copy_term(Explicacion, E),
    catch(( \+ \+ raiz(E, Programa, Cortes) -> R = valida
          ; R = 'the explanation is not well formed'
          ),
          explicacion_invalida(Texto), R = Texto),
    Error = R.

% ---- Faults ---------------------------------------------------------------------------------

falta(Formato, Args) :-
    copy_term(Args, Copia),
    numbervars(Copia, 0, _),
    format(atom(Texto), Formato, Copia),
    throw(explicacion_invalida(Texto)).

exigir(Condicion, Formato, Args) :-
    (   call(Condicion) -> true ; falta(Formato, Args) ).

% ---- The program ----------------------------------------------------------------------------

programa(Clausulas, Programa) :-
    must_be(list, Clausulas),
    numerar(Clausulas, 1, Programa).

numerar([], _, []).
numerar([C|Cs], N, [c(N, H, Ls)|P]) :-
    clausula(C, H, Ls),
    N1 is N + 1,
    numerar(Cs, N1, P).

clausula((H :- B), H, Ls) :- !, cuerpo(B, Ls).
clausula(H, H, []).

cuerpo((A, B), [L|Ls]) :- !, literal_fuente(A, L), cuerpo(B, Ls).
cuerpo(A, [L]) :- literal_fuente(A, L).

literal_fuente(~A, neg(A)) :- !.
literal_fuente(A, pos(A)).

%   A renamed copy of clause N, or a fault when there is none.
renombrada(Ctx, N, H, Ls) :-
    ctx_programa(Ctx, P),
    exigir(( integer(N), memberchk(c(N, H0, Ls0), P) ), "there is no clause ~p", [N]),
    copy_term(H0-Ls0, H-Ls).

%   The numbers of the clauses of A's predicate, in program order.
clausulas_de(Ctx, A, Ns) :-
    ctx_programa(Ctx, P),
    functor(A, F, K),
    findall(N, ( member(c(N, H, _), P), callable(H), functor(H, F, K) ), Ns).

% ---- Context --------------------------------------------------------------------------------

ctx_programa(ctx(P, _, _, _, _), P).
ctx_vigor(ctx(_, V, _, _, _), V).
ctx_camino(ctx(_, _, C, _, _), C).
ctx_arriba(ctx(_, _, _, A, _), A).
ctx_cortes(ctx(_, _, _, _, K), K).

con_marca(ctx(P, V, C, A, K), M, ctx(P, V, [M|C], A, K)).
con_arriba(ctx(P, V, C, A, K), T, ctx(P, V, C, [T|A], K)).
con_vigor(ctx(P, V, C, A, K), Ds, ctx(P, V1, C, A, K)) :- append(V, Ds, V1).

variables_arriba(Ctx, Vs) :-
    ctx_arriba(Ctx, A),
    term_variables(A, Vs).

cortes(Ctx, Que) :-
    exigir(ctx_cortes(Ctx, si), "~p: a cut subtree is no check", [Que]).

% ---- The answer -----------------------------------------------------------------------------

raiz(porque_no(Ls, Fuera, Paso), Programa, Cortes) :- !,
    exigir(( is_list(Ls), maplist(literal_bien, Ls) ),
           "~p is no list of pos(A) and neg(A)", [Ls]),
    exigir(is_list(Fuera), "~p is no list of disequalities", [Fuera]),
    Ctx = ctx(Programa, Fuera, [], [Ls-Fuera], Cortes),
    (   nonvar(Paso), Paso = sin_explicar(Ls1, _)
    ->  exigir(Ls1 == Ls, "~p is no step for ~p", [Paso, Ls]),
        cortes(Ctx, Paso)
    ;   region_nueva(Region),
        con_marca(Ctx, Region, Ctx1),
        fallo(Ls, Paso, Ctx1)
    ).
raiz(E, Programa, Cortes) :-
    exigir(E = porque(Ls, Ds, Ps), "~p is no porque(Literales, Desigualdades, Pasos)", [E]),
    exigir(( is_list(Ls), maplist(literal_bien, Ls) ),
           "~p is no list of pos(A) and neg(A)", [Ls]),
    term_variables(Ls, VsL),
    exigir(is_list(Ds), "~p is no list of disequalities", [Ds]),
    forall(member(D, Ds), desigualdad_de(D, VsL, [], "the answer")),
    longitud(Ps, K),
    exigir(( is_list(Ps), same_length(Ls, Ps) ),
           "~p steps: one step for each of the literals ~p", [K, Ls]),
    Ctx = ctx(Programa, Ds, [], [Ls-Ds], Cortes),
    pasos_raiz(Ls, Ps, Ctx).

%   Each literal of the goal is a region of its own.
pasos_raiz([], [], _).
pasos_raiz([L|Ls], [P|Ps], Ctx) :-
    region_nueva(Region),
    con_marca(Ctx, Region, Ctx1),
    paso(L, P, Ctx1, _),
    pasos_raiz(Ls, Ps, Ctx).

%   Each step valid for its literal, with what it shows of it.
pasos([], [], _, []).
pasos([L|Ls], [P|Ps], Ctx, [V|Vs]) :-
    paso(L, P, Ctx, V),
    pasos(Ls, Ps, Ctx, Vs).

literal_bien(pos(A)) :- callable(A).
literal_bien(neg(A)) :- callable(A).

% ---- Disequalities --------------------------------------------------------------------------

%   D is a well-formed disequality on the variables Vs only (besides its own Ys), its Ys apart
%   from the variables Fuera, and it can hold.
desigualdad_de(D, Vs, Fuera, Donde) :-
    exigir(bien_formada(D), "~p in ~s is no distinto(Ys, [V = T, ...])", [D, Donde]),
    D = distinto(Ys, Ls),
    term_variables(Ls, VsD),
    restar(VsD, Ys, Libres),
    exigir(incluidas(Libres, Vs), "~p in ~s constrains variables it must not", [D, Donde]),
    exigir(\+ ( member(Y, Ys), ( member(V, Vs) ; member(V, Fuera) ), V == Y ),
           "~p in ~s: its Ys are variables of the context", [D, Donde]),
    exigir(\+ violada(D), "~p in ~s can never hold", [D, Donde]).

longitud(Xs, K) :- ( is_list(Xs) -> length(Xs, K) ; K = 'no list of' ).

bien_formada(distinto(Ys, Ls)) :-
    is_list(Ys), maplist(var, Ys), distintas(Ys),
    is_list(Ls), Ls \== [],
    maplist(ecuacion, Ls).

ecuacion(E) :- nonvar(E), E = (_ = _).

%   distinto(Ys, Ls) is broken now: the equations Ls can all be made true binding only Ys.
%   Every other variable is frozen as a constant of its own first, so that no binding of it,
%   whichever way a unification goes, can pass for one of Ys.
violada(distinto(Ys, Ls)) :-
    \+ \+ ( term_variables(Ls, Vs),
            restar(Vs, Ys, Fijas),
            congelar(Fijas, 0),
            maplist(cumplir, Ls) ).

cumplir(X = T) :- unify_with_occurs_check(X, T).

congelar([], _).
congelar([V|Vs], I) :- V = '$fija'(I), I1 is I + 1, congelar(Vs, I1).

%   D is one of the disequalities in force (under the bindings now), given with the same
%   equations, its Ys renamed or not. The one in force is returned.
en_vigor(Ctx, D, D0) :-
    ctx_vigor(Ctx, V),
    member(D0, V),
    misma_desigualdad(D0, D), !.

misma_desigualdad(distinto(Y0, L0), D) :-
    \+ \+ ( nonvar(D), D = distinto(Y1, L1),
            is_list(Y1), maplist(var, Y1), same_length(Y0, Y1),
            Y0 = Y1, L0 == L1 ).

%   The disequalities in force that touch A's variables: what a loop on A must keep.
relevantes(Ctx, A, Rs) :-
    ctx_vigor(Ctx, V),
    term_variables(A, VsA),
    toca(V, VsA, Rs).

toca([], _, []).
toca([D|Ds], VsA, Rs) :-
    term_variables(D, VsD),
    (   disjuntas(VsD, VsA) -> Rs = Rs1 ; Rs = [D|Rs1] ),
    toca(Ds, VsA, Rs1).

% ---- Variables ------------------------------------------------------------------------------

restar([], _, []).
restar([V|Vs], Ys, Rs) :-
    (   member(Y, Ys), Y == V -> Rs = Rs1 ; Rs = [V|Rs1] ),
    restar(Vs, Ys, Rs1).

incluidas(Vs, Ws) :- restar(Vs, Ws, R), R == [].

disjuntas(Vs, Ws) :- \+ ( member(V, Vs), member(W, Ws), V == W ).

distintas(Vs) :- sort(Vs, S), same_length(Vs, S).

%   Dado is a variant of Esperado, which holds the context's variables and fresh ones, and is
%   made the same term binding none of the context's to another or to a non-variable, and
%   none of the fresh ones to one of the context's: a fresh variable stands for every value,
%   not for one the disequalities in force constrain.
ajustar(Ctx, Esperado, Dado, Que) :-
    exigir(Esperado =@= Dado, "~p: the instance should be ~p", [Dado, Esperado]),
    variables_arriba(Ctx, Vs),
    term_variables(Esperado, VsE),
    restar(VsE, Vs, Frescas),
    append(Vs, Frescas, Todas),
    Esperado = Dado,
    exigir(( maplist(var, Todas), distintas(Todas) ),
           "~p: the instance ~p binds or reuses variables of the context", [Que, Dado]).

% ---- Steps ----------------------------------------------------------------------------------

%!  paso(+Literal, +Paso, +Ctx, -Valor) is det.
%   Paso is a valid step for Literal; Valor is cierto, indefinido or corte.
paso(L, Paso, Ctx, Valor) :-
    exigir(nonvar(Paso), "no step for ~p", [L]),
    (   ( Paso = corte(Lc) ; Paso = sin_explicar(Lc, _) )
    ->  exigir(Lc == L, "~p is no step for ~p", [Paso, L]),
        cortes(Ctx, Paso),
        Valor = corte
    ;   paso_(L, Paso, Ctx, Valor)
    ).

paso_(pos(A), Paso, Ctx, Valor) :- !,
    (   Paso = cierto(A1, N, I, Ls, Ps)
    ->  mismo_atomo(A, A1, Paso),
        apoyo(A, N, I, Ls, Ps, Ctx, cierto),
        Valor = cierto
    ;   Paso = indefinido(A1, N, I, Ls, Ps)
    ->  mismo_atomo(A, A1, Paso),
        apoyo(A, N, I, Ls, Ps, Ctx, indefinido),
        Valor = indefinido
    ;   resumen(Paso, R), falta("~p is no step for pos(~p)", [R, A])
    ).
paso_(neg(A), Paso, Ctx, Valor) :-
    (   Paso = no(A1, Casos)
    ->  mismo_atomo(A, A1, Paso),
        refutar(A, Casos, Ctx),
        Valor = cierto
    ;   Paso = bucle(A1)
    ->  mismo_atomo(A, A1, Paso),
        exigir(bucle_valido(Ctx, A),
               "~p: no refutation of a variant of it above, with only refutations between, nor one before in its region",
               [Paso]),
        Valor = cierto
    ;   Paso = indefinida(A1, P)
    ->  mismo_atomo(A, A1, Paso),
        indefinida(A, P, Ctx),
        Valor = indefinido
    ;   resumen(Paso, R), falta("~p is no step for neg(~p)", [R, A])
    ).

mismo_atomo(A, A1, Paso) :-
    resumen(Paso, R),
    exigir(A1 == A, "~p is a step about ~p, not ~p", [R, A1, A]).

%   A step shown by its name and first argument, for messages.
resumen(T, R) :-
    (   compound(T), T =.. [F, X, _|_]
    ->  R =.. [F, X, '...']
    ;   R = T
    ).

indefinida(A, P, Ctx) :-
    (   nonvar(P), P = lazo(B)
    ->  mismo_atomo(A, B, P),
        exigir(lazo_valido(Ctx, A), "~p: no undefined variant of it above", [P])
    ;   nonvar(P), P = indefinido(_, _, _, _, _)
    ->  paso(pos(A), P, Ctx, _)
    ;   falta("~p is no indefinido(...) or lazo(...) step for ~p", [P, A])
    ).

%   cierto and indefinido: A by clause N, through the instance I with the Locales Ls.
apoyo(A, N, I, Ls, Ps, Ctx, Clase) :-
    renombrada(Ctx, N, Hc, Bc),
    exigir(( nonvar(I), I = (H :- Cuerpo) ), "~p is no instance H :- Cuerpo", [I]),
    exigir(subsumes_term(Hc-Bc, H-Cuerpo), "~p is no instance of clause ~p", [I, N]),
    exigir(H == A, "the instance ~p is not about ~p", [I, A]),
    exigir(is_list(Ls), "~p is no list of disequalities", [Ls]),
    variables_arriba(Ctx, Vs),
    term_variables(I, VsI),
    restar(VsI, Vs, Propias),
    forall(member(D, Ls), desigualdad_de(D, Propias, Vs, "the Locales")),
    longitud(Ps, K),
    exigir(( is_list(Ps), same_length(Cuerpo, Ps) ),
           "~p steps: one step for each literal of the body ~p", [K, Cuerpo]),
    copy_term(A, Marca),
    (   Clase == cierto -> M = prueba ; M = indefinido(Marca) ),
    con_marca(Ctx, M, Ctx0),
    region_nueva(Region),
    con_marca(Ctx0, Region, Ctx1),          % the refutations below make a region of their own
    con_arriba(Ctx1, I-Ls, Ctx2),
    con_vigor(Ctx2, Ls, Ctx3),
    pasos(Cuerpo, Ps, Ctx3, Valores),
    (   Clase == cierto
    ->  exigir(\+ memberchk(indefinido, Valores),
               "~p holds by steps that are undefined", [A])
    ;   exigir(( memberchk(indefinido, Valores) ; memberchk(corte, Valores) ),
               "~p is undefined by steps that all hold", [A])
    ).

bucle_valido(Ctx, A) :-
    relevantes(Ctx, A, Rs),
    ctx_camino(Ctx, C),
    refutado_arriba(C, A-Rs).

%   A refutation above, with only refutations between, or one made before in the same region
%   (the refutations of a region, and the loops that close on them, make an unfounded set: a
%   proof of any of them would need a smaller proof of one of them).
refutado_arriba([no(M)|C], X) :-
    (   M =@= X -> true ; refutado_arriba(C, X) ).
refutado_arriba([hechas(h(Hechas))|_], X) :-
    member(M, Hechas),
    M =@= X, !.

region_nueva(hechas(H)) :-
    H = h(Vacia),                   % built at run time, so nb_setarg/3 may change it
    Vacia = [].

%   A refutation checked: it joins its region.
anotar_refutada(Ctx, Marca) :-
    ctx_camino(Ctx, C),
    memberchk(hechas(H), C),
    arg(1, H, Hechas),
    nb_setarg(1, H, [Marca|Hechas]).

lazo_valido(Ctx, A) :-
    ctx_camino(Ctx, C),
    member(indefinido(B), C),
    B =@= A, !.

% ---- Refutations ----------------------------------------------------------------------------

%   no(A, Casos): one case for each clause of A's predicate, in order.
refutar(A, Casos, Ctx) :-
    relevantes(Ctx, A, Rs),
    copy_term(A-Rs, Marca),
    con_marca(Ctx, no(Marca), Ctx1),
    casos(A, [], Casos, Ctx1, no(A, Casos)),
    anotar_refutada(Ctx, Marca).

casos(A, Resto, Casos, Ctx, Que) :-
    clausulas_de(Ctx, A, Ns),
    resumen(Que, R),
    exigir(( is_list(Casos), same_length(Casos, Ns) ),
           "~p: one case for each of the clauses ~p", [R, Ns]),
    casos_(Ns, Casos, A, Resto, Ctx).

casos_([], [], _, _, _).
casos_([N|Ns], [C|Cs], A, Resto, Ctx) :-
    caso(A, Resto, N, C, Ctx),
    casos_(Ns, Cs, A, Resto, Ctx).

caso(A, Resto, N, Caso, Ctx) :-
    exigir(( nonvar(Caso), numero_caso(Caso, M) ), "~p is no case of ~p", [Caso, A]),
    exigir(M == N, "~p: the case due here is for clause ~p", [Caso, N]),
    renombrada(Ctx, N, Hc, Bc),
    caso_(Caso, A, Hc, Bc, Resto, Ctx).

numero_caso(choque(N), N).
numero_caso(excluida(N, _), N).
numero_caso(falla(N, _, _), N).

caso_(choque(N), A, Hc, _, _, _) :-
    exigir(\+ unify_with_occurs_check(A, Hc),
           "choque(~p): the head of clause ~p unifies with ~p", [N, N, A]).
caso_(excluida(N, D), A, Hc, _, _, Ctx) :-
    \+ \+ ( exigir(unify_with_occurs_check(A, Hc),
                   "excluida(~p, _): the head of clause ~p does not unify with ~p", [N, N, A]),
            exigir(en_vigor(Ctx, D, D0), "excluida(~p, ~p): the disequality is not in force",
                   [N, D]),
            exigir(violada(D0), "excluida(~p, ~p): the head's unifier keeps the disequality",
                   [N, D]) ).
caso_(falla(N, I, F), A, Hc, Bc, Resto, Ctx) :-
    \+ \+ ( exigir(unify_with_occurs_check(A, Hc),
                   "falla(~p, ...): the head of clause ~p does not unify with ~p", [N, N, A]),
            exigir(( nonvar(I), I = (_ :- Cuerpo) ), "~p is no instance H :- Cuerpo", [I]),
            ajustar(Ctx, (Hc :- Bc), I, falla(N)),
            append(Cuerpo, Resto, Conjuncion),
            con_arriba(Ctx, I, Ctx1),
            fallo(Conjuncion, F, Ctx1) ).

%   Why the conjunction (a list of literals) fails.
fallo(Conj, F, Ctx) :-
    exigir(nonvar(F), "no reason why ~p fails", [Conj]),
    (   F = literal(I, P)
    ->  literal_n(Conj, I, L, F),
        opuesto(L, L1),
        (   nonvar(P), P = corte(Lc), Lc == L
        ->  paso(L1, corte(L1), Ctx, V)       % the cut is named by either literal
        ;   paso(L1, P, Ctx, V)
        ),
        exigir(V \== indefinido, "~p: an undefined literal does not fail", [F])
    ;   F = desplegar(I, Casos)
    ->  literal_n(Conj, I, L, F),
        exigir(L = pos(B), "~p: only a positive literal is unfolded, not ~p", [F, L]),
        nth1(I, Conj, _, Resto),
        casos(B, Resto, Casos, Ctx, F)
    ;   F = conjunto(I, Tabla, Casos)
    ->  literal_n(Conj, I, L, F),
        exigir(L = pos(B), "~p: only a positive literal has a table, not ~p", [F, L]),
        nth1(I, Conj, _, Resto),
        cerrada(Tabla, B, Ctx),
        Tabla = t(_, Respuestas),
        exigir(is_list(Casos), "~p is no list of cases", [Casos]),
        por_respuesta(Respuestas, 1, B, Resto, Casos, Ctx)
    ;   F == corte
    ->  cortes(Ctx, F)
    ;   falta("~p is no reason why ~p fails", [F, Conj])
    ).

%   conjunto(I, t(Llamadas, Respuestas), Casos): every answer of the I-th literal B is an
%   instance of one of Respuestas, a set closed under the program read positively (a negated
%   literal taken to hold) for the calls Llamadas, one of which B is an instance of; each
%   answer that unifies with B has its case, in order: r(K, Instancia, excluida(D)) or
%   r(K, Instancia, falla(Fallo)), Instancia being B unified with the K-th answer.
cerrada(Tabla, B, Ctx) :-
    exigir(( nonvar(Tabla), Tabla = t(Ls, Rs), is_list(Ls), is_list(Rs) ),
           "~p is no table t(Calls, Answers)", [Tabla]),
    exigir(( member(L0, Ls), copy_term(L0, L), subsumes_term(L, B) ),
           "~p is no instance of a call of the table", [B]),
    forall(member(G0, Ls), cerrada_llamada(G0, Ls, Rs, Ctx)).

cerrada_llamada(G0, Ls, Rs, Ctx) :-
    copy_term(G0, G),
    clausulas_de(Ctx, G, Ns),
    forall(( member(N, Ns),
             renombrada(Ctx, N, Hc, Bc),
             unify_with_occurs_check(G, Hc),
             sobre_la_tabla(Bc, Ls, Rs) ),
           exigir(( member(R, Rs), subsumes_term(R, G) ),
                  "the table is not closed: clause ~p gives ~p, which no answer covers",
                  [N, G])).

sobre_la_tabla([], _, _).
sobre_la_tabla([neg(_)|Cs], Ls, Rs) :-
    sobre_la_tabla(Cs, Ls, Rs).
sobre_la_tabla([pos(X)|Cs], Ls, Rs) :-
    exigir(( member(G0, Ls), copy_term(G0, G), subsumes_term(G, X) ),
           "the table is not closed: the call ~p is no instance of a call of it", [X]),
    member(R0, Rs),
    copy_term(R0, R),
    unify_with_occurs_check(X, R),
    sobre_la_tabla(Cs, Ls, Rs).

por_respuesta([], _, _, _, Casos, _) :-
    exigir(Casos == [], "~p: cases for no answer of the table", [Casos]).
por_respuesta([R0|Rs], K, B, Resto, Casos, Ctx) :-
    copy_term(R0, R),
    (   \+ unify_with_occurs_check(B, R)
    ->  Casos1 = Casos
    ;   exigir(( Casos = [Caso|Casos1], nonvar(Caso), Caso = r(K1, _, _), K1 == K ),
               "the case due here is for answer ~p of the table", [K]),
        Caso = r(_, Instancia, Cual),
        \+ \+ ( unify_with_occurs_check(B, R),
                ajustar(Ctx, B, Instancia, r(K)),
                (   nonvar(Cual), Cual = excluida(D)
                ->  exigir(en_vigor(Ctx, D, D0),
                           "r(~p, _, excluida(~p)): the disequality is not in force", [K, D]),
                    exigir(violada(D0),
                           "r(~p, _, excluida(~p)): the answer keeps the disequality", [K, D])
                ;   nonvar(Cual), Cual = falla(F)
                ->  con_arriba(Ctx, Instancia, Ctx1),
                    fallo(Resto, F, Ctx1)
                ;   falta("~p is no case of an answer", [Caso])
                ) )
    ),
    K2 is K + 1,
    por_respuesta(Rs, K2, B, Resto, Casos1, Ctx).

literal_n(Conj, I, L, F) :-
    exigir(( integer(I), nth1(I, Conj, L) ), "~p: the conjunction ~p has no literal ~p",
           [F, Conj, I]).

%   A literal fails when the opposite one holds: pos(B) by no(B, _) or bucle(B), neg(B) by
%   cierto(B, ...).
opuesto(pos(B), neg(B)).
opuesto(neg(B), pos(B)).
