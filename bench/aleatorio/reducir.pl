% Shrinks a failing program of the random check to one that still fails and loses it when any
% clause more is taken out (by halves, then by quarters, ..., then one clause at a time):
%   swipl --traditional bench/aleatorio/reducir.pl <application folder> <kind> <seed> <goal number>
% prints the smallest program in the language's own syntax, the goal, the engine's answers
% (vornrun --raw) and the model's value of each instance of the goal that is not false.
:- initialization(main, main).

:- use_module('../../Codigo_interfaz/vornEXE/motor/tests/apoyo').
:- use_module('../../Codigo_interfaz/vornEXE/motor/tests/aleatorio').
:- use_module(library(lists)).
:- use_module(library(process)).

:- op(200, fy, ~).      % negation in the generated programs

main :-
    current_prolog_flag(argv, [Carpeta, '--juzgar', Tipo, Archivo|_]),
    !,
    asserta(user:file_search_path(app, Carpeta)),
    cargar_motor,
    limites,
    read_file_to_terms(Archivo, [Clausulas-Objetivo], []),
    juzgar_objetivo(Tipo, Clausulas, Objetivo, J),
    (   clase(J, Clase) -> true ; Clase = ok ),
    format("~q.~n", [Clase]),
    halt(0).
main :-
    current_prolog_flag(argv, [Carpeta, Tipo, Semilla0, N0|_]),
    atom_number(Semilla0, Semilla),
    atom_number(N0, N),
    asserta(user:file_search_path(app, Carpeta)),
    cargar_motor,
    limites,
    programa_aleatorio(Tipo, Semilla, Clausulas, Objetivos),
    nth1(N, Objetivos, Objetivo),
    (   juzgar_aparte(Carpeta, Tipo, Clausulas, Objetivo, Clase),
        Clase \== ok
    ->  length(Clausulas, L),
        nb_setval(reducir_carpeta, Carpeta),
        format(user_error, "~w~n", [Clase]),
        nb_setval(reducir_clase, Clase),
        reducir(Tipo, Objetivo, Clausulas, L, Menor),
        mostrar(Tipo, Objetivo, Menor)
    ;   format("~w seed ~w goal ~w does not fail~n", [Tipo, Semilla, N])
    ),
    halt(0).

limites :-
    set_prolog_flag(aleatorio_segundos, 1.0),
    set_prolog_flag(stack_limit, 256 000 000),
    (   getenv('VIAS', Texto) -> true ; Texto = 'findall forall bucle' ),
    split_string(Texto, " ", " ", Partes),
    findall(V, ( member(P, Partes), P \== "", atom_string(V, P) ), Vias),
    set_prolog_flag(aleatorio_vias, Vias).

%   Each program is judged in a process of its own: the engine keeps state from one program to
%   the next, and a failure may rest on it.
juzgar_aparte(Carpeta, Tipo, Clausulas, Objetivo, Clase) :-
    tmp_file_stream(text, Archivo, S),
    format(S, "~k.~n", [Clausulas-Objetivo]),
    close(S),
    source_file(user:main, Yo),
    process_create(path(swipl), ['--traditional', Yo, Carpeta, '--juzgar', Tipo, Archivo],
                   [stdout(pipe(Salida)), stderr(null)]),
    read_term(Salida, Clase0, []),
    close(Salida),
    delete_file(Archivo),
    (   Clase0 == end_of_file -> Clase = ok ; Clase = Clase0 ).

%   The smaller program fails the same way (the same way of collecting, the same verdict) and
%   calls only predicates that it defines.
falla(Tipo, Objetivo, Clausulas) :-
    cerrado(Clausulas, Objetivo),
    nb_getval(reducir_carpeta, Carpeta),
    juzgar_aparte(Carpeta, Tipo, Clausulas, Objetivo, Clase),
    nb_getval(reducir_clase, Clase).

clase(fallo(via(Via, Que), _), Via-F) :- !, functor(Que, F, _).
clase(fallo(Que, _), uno_a_uno-F) :- functor(Que, F, _).

cerrado(Clausulas, Objetivo) :-
    findall(N/A, ( member(C, Clausulas), ( C = (H :- _) -> true ; H = C ), functor(H, N, A) ),
            Definidos),
    forall(( ( member((_ :- B), Clausulas), conjuncion(B, Ls) ; Ls = Objetivo ),
             member(L0, Ls), ( L0 = ~L -> true ; L = L0 ), functor(L, N, A) ),
           memberchk(N/A, Definidos)).

conjuncion((A, B), [A|Bs]) :- !, conjuncion(B, Bs).
conjuncion(A, [A]).

%   Takes out runs of K clauses while the program still fails, then runs of K/2.
reducir(_, _, Clausulas, 0, Clausulas) :- !.
reducir(Tipo, Objetivo, Clausulas, K, Menor) :-
    (   quitar(K, Clausulas, Resto),
        falla(Tipo, Objetivo, Resto)
    ->  length(Resto, L),
        format(user_error, "~w clauses~n", [L]),
        K1 is min(K, max(1, L // 2)),
        reducir(Tipo, Objetivo, Resto, K1, Menor)
    ;   K1 is K // 2,
        reducir(Tipo, Objetivo, Clausulas, K1, Menor)
    ).

quitar(K, Clausulas, Resto) :-
    length(Clausulas, L),
    Ultimo is L - K,
    between(0, Ultimo, I),
    0 =:= I mod K,
    length(Antes, I),
    append(Antes, Despues, Clausulas),
    length(Fuera, K),
    append(Fuera, Final, Despues),
    append(Antes, Final, Resto).

mostrar(Tipo, Objetivo, Clausulas) :-
    texto_fuente(Clausulas, Texto),
    objetivo_fuente(Objetivo, Meta),
    format("~w~n?- ~w~n", [Texto, Meta]),
    juzgar_objetivo(Tipo, Clausulas, Objetivo, J),
    format("judged: ~W~n", [J, [quoted(true), max_depth(20)]]),
    universo_de(Tipo, Clausulas, [Objetivo], U),
    modelo_grande(Clausulas, U, M),
    term_variables(Objetivo, Vs),
    format("expected, each instance of the goal that is not false:~n"),
    forall(( maplist([V]>>member(V, U), Vs),
             valor_objetivo(M, Objetivo, Valor),
             Valor \== falso ),
           format("  ~q ~w~n", [Vs, Valor])),
    (   absolute_file_name(app(vornrun), Vornrun, [access(execute)])
    ->  tmp_file_stream(text, Archivo, S),
        write(S, Texto), close(S),
        format("vornrun answers:~n"),
        format(atom(Orden), "'~w' --time-limit 3 --goal '~w' ~w 2>/dev/null | sed 's/^/  /'",
               [Vornrun, Meta, Archivo]),
        shell(Orden),
        delete_file(Archivo)
    ;   true
    ).

%   The goal's value in the model: the least of its literals' (false < undefined < true).
valor_objetivo(M, Objetivo, Valor) :-
    maplist(valor_literal(M), Objetivo, Vs),
    (   memberchk(falso, Vs) -> Valor = falso
    ;   memberchk(indefinido, Vs) -> Valor = indefinido
    ;   Valor = cierto
    ).

valor_literal(M, ~A, V) :- !,
    valor(M, A, V0),
    (   V0 == cierto -> V = falso ; V0 == falso -> V = cierto ; V = indefinido ).
valor_literal(M, A, V) :- valor(M, A, V).
