% Test support: compiles small programs and goals into the form the translator writes, loads
% them through the engine's real entry points, and compares answer sets by meaning.
:- module(apoyo,
          [ cargar_motor/0,
            con_programa/1,           % +Clausulas
            texto_programa/2,         % +Clausulas, -Texto
            respuestas/3,             % +Literales, +Maximo, -Respuestas
            respuesta_a_respuesta/2,  % +Literales, -Respuesta
            mismas_respuestas/2,      % +Obtenidas, +Esperadas
            responde_como/4,          % +Nombre, +Clausulas, +Literales, +Esperadas
            leer_respuesta/2,         % +Atomo, -Termino
            leer_terminos/2,          % +Flujo, -Terminos
            modulos_motor/1           % -Archivos
          ]).
:- use_module(library(lists)).
:- use_module(library(solution_sequences), [limit/2]).
:- use_module(library(time), [call_with_time_limit/2]).

:- op(200, fy, ~).      % negation in test programs: impar(X) :- ~par(X).

%!  modulos_motor(-Archivos) is det.
%   The engine's source files in load order, from modulos.txt (the one list the executor,
%   vornrun and the build use): one module a line, # to the end of a line a comment.
:- dynamic lista_modulos/1.
:- prolog_load_context(directory, D),
   atomic_list_concat([D, '/../modulos.txt'], L),
   asserta(lista_modulos(L)).

modulos_motor(Ms) :-
    lista_modulos(L),
    read_file_to_string(L, Texto, []),
    split_string(Texto, "\n", "", Lineas),
    findall(M, ( member(Linea, Lineas), modulo_de_linea(Linea, M) ), Ms).

modulo_de_linea(Linea, Modulo) :-
    split_string(Linea, "#", "", [Antes|_]),
    normalize_space(atom(Nombre), Antes),
    Nombre \== '',
    atom_concat(Nombre, '.pl', Modulo).

%   The test's own folder for vorn.pl, searched before the application folder. A folder of an
%   earlier run that ended without cleaning up may hold the name: the next one is taken.
carpeta_prueba(C) :-
    between(1, 100, _),
    tmp_file(motor, C),
    catch(make_directory(C), error(existence_error(directory, _), _), fail),
    !,
    at_halt(borrar_carpeta(C)).

borrar_carpeta(C) :-
    atomic_list_concat([C, '/vorn.pl'], F),
    catch(( exists_file(F) -> delete_file(F) ; true ), _, true),
    catch(delete_directory(C), _, true).

:- dynamic carpeta/1.

%!  cargar_motor is det.
%   Loads the engine's modules as the executor does: each by its name alone, so that the host
%   takes its .qlf, compiled by the build, when that is up to date.
cargar_motor :-
    modulos_motor(Ms),
    forall(( member(Archivo, Ms), file_name_extension(M, _, Archivo) ),
           load_files(user:app(M), [if(changed)])).

%!  con_programa(+Clausulas) is det.
%   Writes the program as vorn.pl, reads it with leer_programa(app('vorn.pl')) and runs
%   borrar_programa and cargar_programa, the way the executor does before a first answer.
con_programa(Clausulas) :-
    (   carpeta(C) -> true
    ;   carpeta_prueba(C), asserta(carpeta(C)),
        asserta(user:file_search_path(app, C))
    ),
    texto_programa(Clausulas, Texto),
    atomic_list_concat([C, '/vorn.pl'], Archivo),
    setup_call_cleanup(open(Archivo, write, S, [encoding(utf8)]),
                       write(S, Texto), close(S)),
    user:leer_programa(app('vorn.pl')),
    user:borrar_programa,
    user:cargar_programa.

%!  texto_programa(+Clausulas, -Texto) is det.
%   The compiled text of a program, in the translator's normal form: lines end with CR, every
%   argument is a fresh variable, and the equations follow the literals.
texto_programa(Clausulas, Texto) :-
    maplist(clausula_normal, Clausulas, Normales),
    findall(N/A, ( member(c(H, _, _), Normales), functor(H, N, A) ), Ps0),
    list_to_set(Ps0, Ps),
    maplist([N/A, T]>>format(atom(T), "~w/~w", [N, A]), Ps, Ts),
    atomic_list_concat(Ts, ', ', Lista),
    format(atom(Directiva), ":- dynamic ~w.\r\r", [Lista]),
    maplist(texto_clausula, Normales, Textos),
    atomic_list_concat([Directiva|Textos], Texto).

clausula_normal((H :- B), c(H1, Ls, Es)) :- !,
    conjuncion(B, Bs),
    normal_literal(H, H1, [], E0),
    foldl(normal_cuerpo, Bs, Ls, E0, Es).
clausula_normal(H, c(H1, [], Es)) :-
    normal_literal(H, H1, [], Es).

conjuncion((A, B), [A|Bs]) :- !, conjuncion(B, Bs).
conjuncion(A, [A]).

normal_cuerpo(~L, neg(L1), E0, E) :- !, normal_literal(L, L1, E0, E).
normal_cuerpo(L, pos(L1), E0, E) :- normal_literal(L, L1, E0, E).

normal_literal(L, L1, E0, E) :-
    L =.. [N|Args],
    length(Args, K), length(Vs, K),
    L1 =.. [N|Vs],
    pairs_keys_values(Ps, Vs, Args),
    append(E0, Ps, E).

texto_clausula(c(H, Ls, Es), Texto) :-
    copy_term(c(H, Ls, Es), C),
    term_variables(C, Vs),
    nombrar(Vs, 0),
    C = c(H1, Ls1, Es1),
    maplist(texto_literal, Ls1, Tl),
    maplist([X-T, Te]>>(escribir(X, A), escribir(T, B), format(atom(Te), "~w = ~w", [A, B])),
            Es1, Tes),
    append(Tl, Tes, Partes),
    escribir(H1, Ht),
    (   Partes == []
    ->  format(atom(Texto), "~w.\r", [Ht])
    ;   atomic_list_concat(Partes, ',\r         ', Cuerpo),
        format(atom(Texto), "~w :- \r         ~w.\r", [Ht, Cuerpo])
    ).

texto_literal(pos(L), T) :- escribir(L, T).
texto_literal(neg(L), T) :- escribir(L, T0), atom_concat('\\+ ', T0, T).

nombrar([], _).
nombrar([V|Vs], I) :-
    atom_concat('V', I, N), V = '$v'(N),
    I1 is I + 1, nombrar(Vs, I1).

%   Terms as the translator writes them: dot lists, no operators.
escribir('$v'(N), N) :- !.
escribir(T, T) :- atomic(T), !.
escribir([H|T], A) :- !,
    escribir(H, Ha), escribir(T, Ta),
    format(atom(A), ".(~w,~w)", [Ha, Ta]).
escribir((X, Y), A) :- !,
    secuencia((X, Y), Ps), maplist(escribir, Ps, As),
    atomic_list_concat(As, ',', C), format(atom(A), "(~w)", [C]).
escribir(T, A) :-
    T =.. [N|Args], maplist(escribir, Args, As),
    atomic_list_concat(As, ',', C), format(atom(A), "~w(~w)", [N, C]).

secuencia((X, Y), [X|Ys]) :- !, secuencia(Y, Ys).
secuencia(X, [X]).

%!  respuestas(+Literales, +Maximo, -Respuestas) is det.
%   Poses the goal (a list of literals, ~L negated, over the program's predicates) as the
%   translator compiles it, and collects at most Maximo answer texts read back as terms.
respuestas(Literales, Maximo, Respuestas) :-
    findall(R, limit(Maximo, respuesta_a_respuesta(Literales, R)), Respuestas).

%!  respuesta_a_respuesta(+Literales, -Respuesta) is nondet.
%   Each answer of the goal in turn, read back as a term.
respuesta_a_respuesta(Literales, Respuesta) :-
    copy_term(Literales, Ls),
    term_variables(Ls, Ns),
    length(Ns, K),
    findall(Q, ( between(1, K, I), format(atom(Q), "X~w", [I]) ), Qs),
    foldl(literal_pregunta, Ls, Lits, [], Es),
    pairs_keys_values(Es, Vs, Ts),
    Pregunta = pregunta_VB((Lits, resp(Vs, Ts, [])), (Ns, Qs), A),
    user:Pregunta,
    leer_respuesta(A, Respuesta).

literal_pregunta(~L, \+ L1, E0, E) :- !, normal_literal(L, L1, E0, E).
literal_pregunta(L, L1, E0, E) :- normal_literal(L, L1, E0, E).

%!  leer_respuesta(+Atomo, -Termino) is det.
%   An answer text as a term: true, or r(Valores, Restricciones) with ec(V, Ys, T), the
%   variables of the text as variables; an undefined one is `undefined` or u(Valores,
%   Restricciones).
leer_respuesta(true, true) :- !.
leer_respuesta(undefined, undefined) :- !.
leer_respuesta(A, R) :-
    term_string(T, A),
    (   T = resp(_, Vs, Cs0)
    ->  R = r(Vs, Cs)
    ;   T = resp(_, Vs, Cs0, undefined)
    ->  R = u(Vs, Cs)
    ),
    maplist([ec_inec(V, Ys, X), ec(V, Ys, X)]>>true, Cs0, Cs).

%!  responde_como(+Nombre, +Clausulas, +Literales, +Esperadas) is semidet.
%   The program's goal gives the expected answers, all of them (at most 20), by meaning; when
%   not, says what it gave.
responde_como(Nombre, Clausulas, Objetivo, Esperadas) :-
    con_programa(Clausulas),
    respuestas(Objetivo, 20, Obtenidas),
    (   mismas_respuestas(Obtenidas, Esperadas)
    ->  true
    ;   format(user_error, "~n~w ~q:~n  got      ~q~n  expected ~q~n",
               [Nombre, Objetivo, Obtenidas, Esperadas]),
        fail
    ).

%!  mismas_respuestas(+Obtenidas, +Esperadas) is semidet.
%   The two answer lists are the same set up to variable renaming, constraints in any order.
mismas_respuestas(Obtenidas, Esperadas) :-
    length(Obtenidas, N), length(Esperadas, N),
    emparejar(Obtenidas, Esperadas).

emparejar([], []).
emparejar([O|Os], Es) :-
    select(E, Es, Es1),
    misma(O, E), !,
    emparejar(Os, Es1).

misma(true, true) :- !.
misma(undefined, undefined) :- !.
misma(R1, R2) :-
    R1 =.. [F, V1, C1],
    R2 =.. [F, V2, C2],
    length(C1, N), length(C2, N),
    permutation(C2, P0),
    maplist(orientar, P0, P),
    r(V1, C1) =@= r(V2, P), !.

%   X ≠ Y between two variables says the same either way round.
orientar(C, C).
orientar(ec(V, [], W), ec(W, [], V)) :- var(W).

%!  leer_terminos(+Flujo, -Terminos) is det.
%   Every term that Flujo holds, to its end.
leer_terminos(S, Ts) :-
    read_term(S, T, []),
    (   T == end_of_file
    ->  Ts = []
    ;   Ts = [T|Ts1],
        leer_terminos(S, Ts1)
    ).
