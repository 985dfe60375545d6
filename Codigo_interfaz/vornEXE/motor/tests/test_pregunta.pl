% The engine as the executor drives it: the engine's modules and vorn.pl loaded from the
% application folder, borrar_programa, cargar_programa, then the compiled goal as a query.
:- use_module(apoyo).
:- use_module(referencia_nativa).
:- use_module(leer_nativo).
:- use_module(unidades).
:- use_module(library(lists)).
:- use_module(library(yall)).
:- use_module(library(random)).
:- use_module(library(aggregate)).

:- initialization(cargar_motor).

%   A compiled program exactly as the translator writes it: CR line ends, ":- " with a
%   trailing blank, equations after the literals.
par_impar(":- dynamic par/1, impar/1.\r\rpar(A) :- \r         A = 0.\rimpar(B) :- \r         \\+ par(C),\r         B = A,\r         C = A.\r").

%   escribir_vorn(+Texto): vorn.pl in a folder of its own, searched first.
escribir_vorn(Texto) :-
    (   apoyo:carpeta(C) -> true
    ;   apoyo:carpeta_prueba(C), asserta(apoyo:carpeta(C)),
        asserta(user:file_search_path(app, C))
    ),
    atomic_list_concat([C, '/vorn.pl'], Archivo),
    setup_call_cleanup(open(Archivo, write, S, [encoding(utf8)]), format(S, "~s", [Texto]), close(S)).

%   ejecutar(+TextoPrograma, +TextoPregunta, -Respuestas): the whole sequence of a first answer
%   and every next one.
ejecutar(Programa, Pregunta, Respuestas) :-
    escribir_vorn(Programa),
    cargar_motor,
    user:leer_programa(app('vorn.pl')),
    user:borrar_programa,
    user:cargar_programa,
    term_string(Objetivo, Pregunta, [variable_names(Vs)]),
    memberchk('A'=A, Vs),
    findall(A, user:Objetivo, Respuestas).

:- begin_tests(pregunta).

test(par_impar_repetido, [forall(between(1, 3, _))]) :-
    par_impar(P),
    ejecutar(P, "pregunta_VB(([impar(C)],resp([C],[B],[])),([B],['X']),A)", R1),
    assertion(R1 == ['resp([X],[_G1],[ec_inec(_G1,[],0)])']),
    ejecutar(P, "pregunta_VB(([impar(B)],resp([B],[1],[])),([],[]),A)", R2),
    assertion(R2 == [true]),
    ejecutar(P, "pregunta_VB(([impar(B)],resp([B],[0],[])),([],[]),A)", R3),
    assertion(R3 == []).

%   Host predicates and operator names are the program's own, and come back as plain atoms.
textos_exactos(":- dynamic length/2, halt/0, is/2, dynamic/1, mod/2, resp/3, pregunta_VB/3, año/1.\r\rlength(A,B) :- \r         A = [],\r         B = 0.\rhalt.\ris(A,B) :- \r         A = mod,\r         B = (a,.(b,[])).\rdynamic(A) :- \r         A = is.\rmod(A,B) :- \r         \\+ is(A,B).\rresp(A,B,C) :- \r         A = xor,\r         B = rem,\r         C = f(dynamic,(mod,is)).\rpregunta_VB(A,B,C) :- \r         A = halt, B = C.\raño(A) :- \r         A = ñu.\r").

caso_texto("pregunta_VB(([halt],resp([],[],[])),([],[]),A)", [true]).
caso_texto("pregunta_VB(([is(C,D)],resp([C,D],[B,E],[])),([B,E],['X','Y']),A)",
           ['resp([X,Y],[mod,(a,[b])],[])']).
caso_texto("pregunta_VB(([dynamic(C)],resp([C],[B],[])),([B],['X']),A)", ['resp([X],[is],[])']).
caso_texto("pregunta_VB(([resp(C,D,E)],resp([C,D,E],[B,F,G],[])),([B,F,G],['X','Y','Z']),A)",
           ['resp([X,Y,Z],[xor,rem,f(dynamic,(mod,is))],[])']).
caso_texto("pregunta_VB(([pregunta_VB(C,D,E)],resp([C,D,E],[B,F,F],[])),([B,F],['X','Ñu']),A)",
           ['resp([X,Ñu],[halt,_G1],[])']).
caso_texto("pregunta_VB(([año(C)],resp([C],[B],[])),([B],['Ñu']),A)", ['resp([Ñu],[ñu],[])']).
caso_texto("pregunta_VB(([mod(C,D)],resp([C,D],[B,E],[])),([B,E],['X','Y']),A)",
           ['resp([X,Y],[_G1,_G2],[ec_inec(_G1,[],mod)])',
            'resp([X,Y],[mod,_G1],[ec_inec(_G1,[],(a,[b]))])']).
caso_texto("pregunta_VB(([length(C,D)],resp([C,D],[B,E],[])),([B,E],['L','N']),A)",
           ['resp([L,N],[[],0],[])']).

test(textos, [forall(caso_texto(Pregunta, Esperadas))]) :-
    textos_exactos(P),
    ejecutar(P, Pregunta, Obtenidas),
    assertion(Obtenidas == Esperadas).

%   Texts that are not a compiled program make the load raise, so the executor reports it.
malo("par(A :- \r         A = 0.\r").
malo("par(A) :- \r         A = .\r").
malo("par(A) :- \r         A = 0\r").
malo("\\+ par(A) :- \r         A = 0.\r").
malo(":- dynamic par/1 impar/1.\rpar(0).\r").
malo("par(A) :- \r         A = \"x\".\r").

test(error_de_sintaxis, [forall(malo(Texto)), error(syntax_error(_))]) :-
    escribir_vorn(Texto),
    user:leer_programa(app('vorn.pl')).

%   cargar_programa without borrar_programa first still leaves one copy of the program.
test(cargar_dos_veces) :-
    par_impar(P),
    escribir_vorn(P),
    user:leer_programa(app('vorn.pl')),
    user:cargar_programa,
    user:cargar_programa,
    findall(A, user:pregunta_VB(([impar(B)],resp([B],[1],[])),([],[]),A), R),
    assertion(R == [true]).

test(programa_vacio) :-
    ejecutar("", "pregunta_VB(([p],resp([],[],[])),([],[]),A)", R1),
    assertion(R1 == []),
    ejecutar(":- dynamic .\r\r", "pregunta_VB(([p],resp([],[],[])),([],[]),A)", R2),
    assertion(R2 == []).

%   A runaway recursion outgrows the stacks. (Goals that run on without growing them end at the
%   caller's time limit: the bridge's tests.)
test(limite_de_pila, [ setup(( current_prolog_flag(stack_limit, L),
                               set_prolog_flag(stack_limit, 64 000 000) )),
                       cleanup(set_prolog_flag(stack_limit, L)),
                       error(resource_error(_)) ]) :-
    ejecutar(":- dynamic r/1.\r\rr(A) :- \r         r(B),\r         B = s(A).\r",
             "pregunta_VB(([r(C)],resp([C],[B],[])),([B],['X']),A)", _).

%   The answer text of terms the native writer writes and of those it leaves to the writer in
%   Prolog (floats, curly terms, strings): compound terms as f(x,y) either way.
texto(['X'], [L], [], T) :-
    numlist(1, 40, L),
    atomic_list_concat(L, ',', D),
    atomic_list_concat(['resp([X],[[', D, ']],[])'], T).
texto(['X','Y'], [[a,f(B),[]|B], (a,(b,c))], [ec(B,[C],g((C,[1|C])))],
      'resp([X,Y],[[a,f(_G1),[]|_G1],(a,b,c)],[ec_inec(_G1,[_G2],g((_G2,[1|_G2])))])').
texto(['X'], [((a,b),[a|b])], [], 'resp([X],[((a,b),[a|b])],[])').
texto(['X'], [f(1.5,[2.5])], [], 'resp([X],[f(1.5,[2.5])],[])').
texto(['X'], [{a}], [], 'resp([X],[{}(a)],[])').
texto(['X'], [(1.5,{a})], [], 'resp([X],[(1.5,{}(a))],[])').
texto(['X'], [(S,f(S))], [], 'resp([X],[(s,f(s))],[])') :-
    atom_string(s, S).
texto(['X'], [[mod,is,'[]',año|'Ñu']], [], 'resp([X],[[mod,is,[],año|Ñu]],[])').

texto(['X','Y'], [f(-3, 123456789012345678901234567890), B], [ec(B,[],[]), ec(B,[C],(a,C))],
      'resp([X,Y],[f(-3,123456789012345678901234567890),_G1],[ec_inec(_G1,[],[]),ec_inec(_G1,[_G2],(a,_G2))])').

test(escritura, [forall(texto(Ns, Vs, Rs, Esperado)), true(T == Esperado)]) :-
    escritura:texto_respuesta(Ns, Vs, Rs, T).

%   The writer in C++ (motor_nativo.so) and the one in Prolog write the same text: on the
%   table above and on answers drawn at random.
test(escritura_nativa_cargada) :-
    assertion(current_predicate(escritura:texto_nativo/4)).

azar_valor(P, T) :-
    (   P =< 0 -> random_between(1, 3, Q) ; random_between(1, 7, Q) ),
    P1 is P - 1,
    (   Q == 1 -> random_member(T, [a, mod, is, '[]', 'Ñu', año, dynamic, 'x_1'])
    ;   Q == 2 -> random_member(T, [0, 7, -2, 123456789012345678901234567890])
    ;   Q == 3 -> nb_getval(azar_vars, Vs), random_member(T, Vs)
    ;   Q == 4 -> random_between(1, 3, K), length(As, K), maplist(azar_valor(P1), As),
                  random_member(N, [f, g, mod, '.', 'año']), T =.. [N|As]
    ;   Q == 5 -> random_between(0, 3, K), length(T0, K), maplist(azar_valor(P1), T0),
                  (   maybe(0.3) -> azar_valor(P1, Cola), append(T0, Cola, T) ; T = T0 )
    ;   Q == 6 -> azar_valor(P1, A), azar_valor(P1, B), T = (A, B)
    ;   random_member(T, [1.5, {a}, "s"])
    ).

azar_respuesta(Vs, Rs) :-
    length(Libres, 3),
    nb_setval(azar_vars, Libres),
    random_between(1, 3, K), length(Vs, K), maplist(azar_valor(3), Vs),
    random_between(0, 3, J), length(Rs, J),
    maplist([ec(X, Ys, T)]>>( random_member(X, Libres), azar_valor(2, T),
                              term_variables(T, TV), ( maybe(0.5) -> Ys = TV ; Ys = [] ) ),
            Rs).

test(escritura_nativa, [forall(texto(Ns, Vs, Rs, _))]) :-
    escritura:texto_prolog(Ns, Vs, Rs, T),
    (   escritura:texto_nativo(Ns, Vs, Rs, T1) -> assertion(T1 == T) ; true ).

test(escritura_nativa_al_azar) :-
    setup_call_cleanup(set_random(seed(11)),
                       findall(Vs-Rs, ( between(1, 2000, _), azar_respuesta(Vs, Rs) ), Casos),
                       set_random(seed(random))),
    forall(member(Vs-Rs, Casos),
           (   escritura:texto_prolog(['X','Y','Z'], Vs, Rs, T),
               (   escritura:texto_nativo(['X','Y','Z'], Vs, Rs, T1)
               ->  assertion(T1 == T)
               ;   assertion(\+ ground_sin_decimales(Vs-Rs))
               )
           )),
    aggregate_all(count, ( member(Vs-Rs, Casos),
                           escritura:texto_nativo(['X','Y','Z'], Vs, Rs, _) ), Nativos),
    assertion(Nativos > 600).

%   No float, curly term, string or "." term of one argument: what the native writer writes.
ground_sin_decimales(T) :-
    (   var(T) -> true
    ;   atomic(T) -> \+ float(T), \+ string(T)
    ;   T = [A|B] -> ground_sin_decimales(A), ground_sin_decimales(B)
    ;   compound_name_arity(T, N, K),
        N \== '{}', \+ ( N == '.', K =\= 2 ),
        T =.. [_|As], forall(member(A, As), ground_sin_decimales(A))
    ).

%   Texts for the readers of vorn.pl, read or rejected: host operators as atoms, dot lists,
%   sequences, UTF-8, CR line ends, and what the grammar leaves out.
leido(":- dynamic p/1, mod/2, dynamic/1.\r\rdynamic(A) :- \r         A = is.\rmod(A,B) :- \r         \\+ is(A,B).\r").
leido("p(A) :- A = mod, B = dynamic, C = rem, D = xor, E = div, F = rdiv, G = table, H = initialization, I = discontiguous, J = volatile, K = thread_local, L = multifile, M = meta_predicate, N = module_transparent, O = public, P = (a,b).").
leido("p(A) :- A = .(a,.(b,[])), B = [a,b|c], C = (a,(b,c)), D = ((a,b),c), E = [ ], F = .(a), G = f(A,_,_).").
leido("a\xf1\o(A) :- A = \xf1\u, B = \xd1\u.\rhalt.\ris(A,B) :- A = mod.\r").
leido("").
leido("p(0x1F).").
leido("p(1 000).").
leido("p(007).").
leido("p :- \\+(q).").
leido("p :- =(a,b).").
leido("p :- a, (b, c).").
leido("p('a').").
leido("end_of_file.").
leido("p.\rend_of_file.").
leido("p.\rend_of_file.\r  ").
leido("p(end_of_file) :- end_of_file_x.\r").
leido("p. /* c */ q.").
leido("p % c\rq.").

leido("p(f()).").
leido("p :- q\rr :- s.").
leido("p(- 1).").
leido("p :- X.").
leido("p :- [a].").
leido("p(1.5).").
leido("p(A) :- A = B = C.").
leido("p(X) :- X = (a :- b).").
leido("p(a) :- q(a)").
leido("p :- a ; b.").
leido("p({a}).").
leido("p(1r3).").

%   The native reader (lectura_nativa.so, built beside the modules) gives what the full reader
%   gives on every text of the table, fails wherever the full one rejects, and declines only
%   what it leaves to the readers in Prolog: characters beyond ASCII but "ñ" and "Ñ", deep
%   nesting.
leido_nativo(si, "p(A) :- A = 1234567890123456789.").
leido_nativo(si, "p(A) :- A = 123456789012345678.").
leido_nativo(no, "caf\xe9\(A) :- A = x.").
leido_nativo(si, ".(a,b) :- q.").
leido_nativo(si, ".(7) :- \\+ .(a,b).").
leido_nativo(si, "p(A) :- A = q, .(a,b).").
leido_nativo(si, "p(_A, _, _) :- q(_A, _, _B, _B).").
leido_nativo(si, "p(A) :- A = [a|B], B = [], C = [[]|[]], D = [(a,b),c].").
leido_nativo(no, "p(1.5).").
leido_nativo(no, "p(A) :- A = 'x'.").
leido_nativo(no, ":- dynamic p/1.\rp(A) :- A = B, B = .").
leido_nativo(no, "p :- \\ q.").
leido_nativo(no, "p :- q /* open").
leido_nativo(si, Codigos) :-
    anidado(300, Codigos).
leido_nativo(no, Codigos) :-
    anidado(500, Codigos).

anidado(N, Codigos) :-
    length(Abre, N), maplist(=('f('), Abre),
    length(Cierra, N), maplist(=(')'), Cierra),
    atomic_list_concat(['p(A) :- A = '|Abre], Inicio),
    atomic_list_concat(Cierra, Fin),
    atomic_list_concat([Inicio, a, Fin, '.'], Texto),
    atom_codes(Texto, Codigos).

texto_nativo(Acepta, Codigos) :-
    leido_nativo(Acepta, Codigos).
texto_nativo(si, Codigos) :-
    leido(Codigos).

test(lector_cargado) :-
    assertion(current_predicate(lectura:leer_nativo_archivo/3)).

test(lectura_nativa, [forall(texto_nativo(Acepta, Codigos))]) :-
    string_codes(Texto, Codigos),
    (   catch(lectura:leer_texto_programa(Codigos, P, C), error(syntax_error(_), _), fail)
    ->  (   leer_nativo(Texto, P1, C1)
        ->  assertion(Acepta == si),
            assertion(P1-C1 =@= P-C)
        ;   assertion(Acepta == no)
        )
    ;   assertion(\+ leer_nativo(Texto, _, _))
    ).

%   Programs drawn at random from the grammar, a third of them then broken by a piece put in
%   or taken out: the native reader and the full one agree on every one.
azar_programa(Cs) :-
    (   maybe(0.5)
    ->  random_between(0, 3, K),
        length(Is, K),
        maplist([I]>>( azar_nombre(N), random_between(0, 3, A), format(codes(I), "~s/~w", [N, A]) ), Is),
        azar_unir(Is, ", ", D),
        append([":- dynamic ", D, ".\r\r"], Directiva)
    ;   Directiva = []
    ),
    random_between(0, 4, M),
    length(Clausulas, M),
    maplist(azar_clausula, Clausulas),
    append([Directiva|Clausulas], Cs).

azar_clausula(Cs) :-
    azar_literal(2, Cabeza),
    (   maybe(0.7)
    ->  random_between(1, 4, K),
        length(Es, K),
        maplist(azar_elemento, Es),
        azar_unir(Es, ",\r         ", Cuerpo),
        append([Cabeza, " :- \r         ", Cuerpo, ".\r"], Cs)
    ;   append(Cabeza, ".\r", Cs)
    ).

azar_elemento(Cs) :-
    random_between(1, 3, Q),
    (   Q == 1 -> azar_literal(2, L), append("\\+ ", L, Cs)
    ;   Q == 2 -> azar_termino(3, T1), azar_termino(3, T2), append([T1, " = ", T2], Cs)
    ;   azar_literal(2, Cs)
    ).

azar_literal(P, Cs) :-
    azar_nombre(N),
    (   maybe(0.6)
    ->  azar_argumentos(P, As), append([N, "(", As, ")"], Cs)
    ;   Cs = N
    ).

azar_argumentos(P, Cs) :-
    random_between(1, 3, K),
    length(Ts, K),
    maplist(azar_termino(P), Ts),
    azar_unir(Ts, ",", Cs).

azar_termino(P, Cs) :-
    (   P =< 0 -> random_between(1, 3, Q) ; random_between(1, 8, Q) ),
    P1 is P - 1,
    (   Q == 1 -> random_member(Cs, ["A", "B", "_", "_C", "\xd1\u"])
    ;   Q == 2 -> random_member(Cs, ["0", "7", "007", "123456789012345678"])
    ;   Q == 3 -> azar_nombre(Cs)
    ;   Q == 4 -> azar_nombre(N), azar_argumentos(P1, As), append([N, "(", As, ")"], Cs)
    ;   Q == 5 -> Cs = "[]"
    ;   Q == 6 -> azar_argumentos(P1, As),
                  (   maybe(0.5) -> azar_termino(P1, T), append(["[", As, "|", T, "]"], Cs)
                  ;   append(["[", As, "]"], Cs)
                  )
    ;   Q == 7 -> azar_argumentos(P1, As), append(["(", As, ")"], Cs)
    ;   azar_termino(P1, T1), azar_termino(P1, T2), append([".(", T1, ",", T2, ")"], Cs)
    ).

azar_nombre(N) :-
    random_member(N, ["p", "q", "mod", "is", "dynamic", "end_of_file", "a\xf1\o", "x_1Y"]).

azar_unir([], _, []).
azar_unir([X], _, X) :- !.
azar_unir([X|Xs], Sep, Cs) :-
    azar_unir(Xs, Sep, R),
    append([X, Sep, R], Cs).

pieza(P) :-
    member(P, [":- ", "/", ", ", ".", "(", ")", "[", "]", "|", " = ", "\\+ ", "_", "% c\r",
               "/* c */", "/*", "\n", "\\", ":", "1.5", "'", "\xe9\", "X"]).

azar_roto(Cs0, Cs) :-
    length(Cs0, L),
    random_between(0, L, I),
    length(Antes, I),
    append(Antes, Despues, Cs0),
    (   maybe(0.5), Despues = [_|Despues1]
    ->  append(Antes, Despues1, Cs)
    ;   findall(P, pieza(P), Ps), random_member(P, Ps),
        append([Antes, P, Despues], Cs)
    ).

azar_texto(Cs) :-
    azar_programa(Cs0),
    (   random_between(1, 3, 1) -> azar_roto(Cs0, Cs) ; Cs = Cs0 ).

textos_al_azar(N, Textos) :-
    setup_call_cleanup(set_random(seed(7)),
                       ( length(Textos, N), maplist(azar_texto, Textos) ),
                       set_random(seed(random))).

%   What the native reader leaves to the others: a letter beyond ASCII but "ñ" and "Ñ".
fuera_del_nativo(Codigos) :-
    member(C, Codigos), C > 127, C \== 0'\xf1\, C \== 0'\xd1\, !.

test(lectura_nativa_al_azar) :-
    textos_al_azar(3000, Textos),
    forall(member(Codigos, Textos),
           (   string_codes(Texto, Codigos),
               (   catch(lectura:leer_texto_programa(Codigos, P, C), error(syntax_error(_), _), fail)
               ->  (   leer_nativo(Texto, P1, C1)
                   ->  assertion(P1-C1 =@= P-C)
                   ;   assertion(fuera_del_nativo(Codigos))
                   )
               ;   assertion(\+ leer_nativo(Texto, _, _))
               )
           )),
    aggregate_all(count, ( member(Cs, Textos),
                           catch(lectura:leer_texto_programa(Cs, _, _), _, fail) ), Leidos),
    assertion(Leidos > 1500).

%   The whole load through the file: what the reader takes in is what the full one reads.
test(lectura_nativa_archivo) :-
    textos_exactos(T),
    escribir_vorn(T),
    apoyo:carpeta(Carpeta),
    atomic_list_concat([Carpeta, '/vorn.pl'], Archivo),
    lectura:leer_nativo_archivo(Archivo, P1, C1),
    string_codes(T, Codigos),
    lectura:leer_texto_programa(Codigos, P, C),
    assertion(P1-C1 =@= P-C),
    assertion(\+ lectura:leer_nativo_archivo('/nonexistent/vorn.pl', _, _)).

%   The texts a goal has given, natively and in Prolog: in pass 1 every text is given; in a
%   later pass one is given when it is new or when that pass gave it first.
test(dadas, [true(Nativas-Prolog == Esperadas-Esperadas)]) :-
    assertion(predicate_property(pregunta:dada_nueva(_, _, _), foreign)),
    Pasos = [a-1, a-1, b-1, a-2, c-2, c-2, d-3, c-3, b-3, d-3, e-1],
    Esperadas = [si, si, si, no, si, si, si, no, no, si, si],
    dadas(nativo, Pasos, Nativas),
    dadas(prolog, Pasos, Prolog).

dadas(Forma, Pasos, Dadas) :-
    (   Forma == nativo -> pregunta:dadas_nuevas(D) ; trie_new(D) ),
    findall(Si, ( member(Texto-Pasada, Pasos),
                  (   Forma == nativo
                  ->  ( pregunta:dada_nueva(D, Texto, Pasada) -> Si = si ; Si = no )
                  ;   ( referencia_nativa:dada_nueva_prolog(D, Texto, Pasada) -> Si = si ; Si = no )
                  ) ),
            Dadas0),
    (   Forma == nativo -> pregunta:dadas_vaciar(D) ; trie_destroy(D) ),
    Dadas = Dadas0.

%   The native store counts what it holds, and keeps within the goal's memory: pass 1 keeps
%   about a text's bytes a text, a later pass indexes them, emptying gives it all back.
test(dadas_bytes) :-
    current_prolog_flag(motor_limite_memoria, Antes),
    pregunta:dadas_nuevas(D),
    pregunta:dadas_bytes(D, Vacia),
    forall(between(1, 1000, I), ( format(atom(T), 'resp([X],[~d],[])', [I]), pregunta:dada_nueva(D, T, 1) )),
    pregunta:dadas_bytes(D, Pasada1),
    assertion(Pasada1 - Vacia >= 1000 * 20),
    assertion(Pasada1 - Vacia < 1000 * 60),
    assertion(\+ pregunta:dada_nueva(D, 'resp([X],[7],[])', 2)),
    pregunta:dadas_bytes(D, Indexada),
    assertion(Indexada > Pasada1),
    pregunta:dadas_vaciar(D),
    pregunta:dadas_bytes(D, Vaciada),
    assertion(Vaciada == Vacia),
    setup_call_cleanup(set_prolog_flag(motor_limite_memoria, 20000),
                       ( pregunta:dadas_nuevas(P),
                         catch(forall(between(1, 1000, I), ( format(atom(T), 'resp([X],[~d],[])', [I]),
                                                             pregunta:dada_nueva(P, T, 1) )),
                               error(resource_error(memoria), context(dada_nueva/3, 20000)),
                               Excedida = si) ),
                       set_prolog_flag(motor_limite_memoria, Antes)),
    assertion(Excedida == si),
    pregunta:dadas_vaciar(P).

:- end_tests(pregunta).
