% The engine's modules form a chain: each imports only modules loaded before it, so the load
% order of modulos.txt is true and no module calls up into one that depends on it.
:- use_module(apoyo).
:- use_module(unidades).
:- use_module(library(lists)).
:- use_module(library(process), [process_create/3, process_wait/2]).

:- begin_tests(modulos).

test(importa_solo_anteriores, Tardias == []) :-
    modulos_motor(Archivos),
    maplist([A, M]>>file_name_extension(M, _, A), Archivos, Modulos),
    findall(M-I, ( nth1(K, Modulos, M), importa(M, I), nth1(J, Modulos, I), J >= K ), Tardias).

%   The native parts load also when the modules come in through a directive of a file in
%   another folder, whose load context the host gives the .qlf they are loaded from.
test(nativos_desde_otra_carpeta, Estado == exit(0)) :-
    absolute_file_name(app('escritura.qlf'), Compilado, [access(read)]),
    file_name_extension(Modulo, _, Compilado),
    tmp_file(cargador, Base),
    file_name_extension(Base, pl, Cargador),
    setup_call_cleanup(
        open(Cargador, write, S),
        format(S, ":- use_module(~q).~n:- initialization(( current_predicate(escritura:texto_nativo/4) -> halt(0) ; halt(1) ), main).~n",
               [Modulo]),
        close(S)),
    current_prolog_flag(executable, Swipl),
    setup_call_cleanup(
        process_create(Swipl, ['--traditional', '-q', Cargador], [process(P)]),
        process_wait(P, Estado),
        delete_file(Cargador)).

%   A module calls into another only through what it imports from it. The clauses of the
%   program in use call the engine through enlace alone: a goal M:G written in a module of the
%   engine, with M another module of the engine, is one of enlace's entry points, a predicate
%   the module imports from M, or a multifile one of M's that the module adds to.
test(llamadas_declaradas, Sueltas == []) :-
    modulos_motor(Archivos),
    maplist([A, M]>>file_name_extension(M, _, A), Archivos, Modulos),
    findall(S-(M:N/Ar),
            ( member(S, Modulos),
              terminos_de(S, Ts),
              member(T, Ts),
              sub_term(Sub, T), nonvar(Sub), Sub = M:G,
              atom(M), M \== S, memberchk(M, Modulos), callable(G),
              functor(G, N, Ar),
              \+ declarada(S, M, N/Ar, Ts) ),
            Sueltas0),
    sort(Sueltas0, Sueltas).

declarada(_, enlace, PI, _) :-
    lista_fuente(enlace, Fuente),
    terminos_de_archivo(Fuente, Ts),
    member((:- reexport(_, Lista)), Ts),
    memberchk(PI, Lista), !.
declarada(_, M, PI, _) :-
    lista_fuente(M, Fuente),
    terminos_de_archivo(Fuente, Ts),
    member((:- multifile Ps), Ts),
    comma_list(Ps, Lista),
    memberchk(PI, Lista), !.
declarada(_, M, PI, Ts) :-
    member((:- D), Ts),
    (   D = use_module(M, Lista) ; D = reexport(M, Lista) ),
    memberchk(PI, Lista), !.

terminos_de(M, Ts) :-
    lista_fuente(M, Fuente),
    terminos_de_archivo(Fuente, Ts).

terminos_de_archivo(Fuente, Ts) :-
    setup_call_cleanup(open(Fuente, read, S),
                       leer_terminos(S, Ts),
                       close(S)).

:- end_tests(modulos).

%   A module of the engine that M names in a use_module/1,2 or autoload/1,2 directive.
importa(M, I) :-
    lista_fuente(M, Fuente),
    setup_call_cleanup(open(Fuente, read, S),
                       leer_importadas(S, Is),
                       close(S)),
    member(I, Is).

lista_fuente(M, Fuente) :-
    source_file(apoyo:modulos_motor(_), Apoyo),
    file_directory_name(Apoyo, Pruebas),
    atomic_list_concat([Pruebas, '/../', M, '.pl'], Fuente).

leer_importadas(S, Is) :-
    read_term(S, T, []),
    (   T == end_of_file
    ->  Is = []
    ;   (   T = (:- D), directiva_de_uso(D, I), atom(I)
        ->  Is = [I|Is1]
        ;   Is = Is1
        ),
        leer_importadas(S, Is1)
    ).

directiva_de_uso(reexport(I), I).
directiva_de_uso(reexport(I, _), I).
directiva_de_uso(use_module(I), I).
directiva_de_uso(use_module(I, _), I).
directiva_de_uso(autoload(I), I).
directiva_de_uso(autoload(I, _), I).
