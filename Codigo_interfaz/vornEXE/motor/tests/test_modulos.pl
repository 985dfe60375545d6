% The engine's modules form a chain: each imports only modules loaded before it, so the load
% order of modulos.txt is true and no module calls up into one that depends on it.
:- use_module(apoyo).
:- use_module(plunit_tradicional).
:- use_module(library(lists)).

:- begin_tests(modulos).

test(importa_solo_anteriores, Tardias == []) :-
    modulos_motor(Archivos),
    maplist([A, M]>>file_name_extension(M, _, A), Archivos, Modulos),
    findall(M-I, ( nth1(K, Modulos, M), importa(M, I), nth1(J, Modulos, I), J >= K ), Tardias).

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

directiva_de_uso(use_module(I), I).
directiva_de_uso(use_module(I, _), I).
directiva_de_uso(autoload(I), I).
directiva_de_uso(autoload(I, _), I).
