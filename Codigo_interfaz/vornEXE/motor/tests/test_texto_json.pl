% JSON text: what texto_json writes reads back as the value it was given, on one line, and the
% host's JSON library comes in only when a text is asked for.
:- use_module(apoyo).
:- use_module(unidades).
:- use_module(library(lists)).
:- use_module(library(process), [process_create/3, process_wait/2]).

:- initialization(cargar_motor).

%   valor(Valor, Leido): a value and the term the host's reader gives for its text (strings as
%   atoms, objects as json(Pares) in their order). The traditional host's reader knows no
%   constant: a string written as one would not read.
valor(cadena('a"b\\c/d</e'), 'a"b\\c/d</e').
valor(cadena('\n\r\t\b\f\x1\\x1f\'), '\n\r\t\b\f\x1\\x1f\').
valor(cadena('impar(_A), _A \x2260\ 0, baño'), 'impar(_A), _A \x2260\ 0, baño').
valor(cadena(true), true).
valor(cadena(null), null).
valor(cadena('[]'), '[]').
valor(cadena(''), '').
valor(numero(0), 0).
valor(numero(1234567), 1234567).
valor(lista([]), []).
valor(objeto([]), json([])).
valor(objeto([ kind-cadena(holds), clause-numero(2), line-numero(5), children-lista([]) ]),
      json([ kind=holds, clause=2, line=5, children=[] ])).
valor(lista([ objeto([z-lista([lista([])])]), objeto([a-cadena(x)]) ]),
      [ json([z=[[]]]), json([a=x]) ]).

:- begin_tests(texto_json).

test(se_lee_como_se_dio, [forall(valor(Valor, Leido))]) :-
    texto_json:json_texto(Valor, Texto),
    assertion(atom(Texto)),
    assertion(\+ sub_atom(Texto, _, _, _, '\n')),
    json:atom_json_term(Texto, T, []),
    assertion(T == Leido).

%   As deep as an explanation goes, and deeper: written whole.
test(hondo, T == Leido) :-
    hondo(3000, numero(7), 7, Valor, Leido),
    texto_json:json_texto(Valor, Texto),
    json:atom_json_term(Texto, T, []).

%   A host that has loaded nothing but the engine's modules has loaded no library: the JSON
%   library comes with the first text, without a word on standard error.
test(biblioteca_al_pedir, Salida-Errores == '[]\nno_cargada\ncargada\n'-'') :-
    modulos_motor(Archivos),
    maplist([A, M]>>file_name_extension(M, _, A), Archivos, Modulos),
    absolute_file_name(app('terminos.pl'), Terminos, [access(read)]),
    file_directory_name(Terminos, Aplicacion),
    tmp_file(fresco, Base),
    file_name_extension(Base, pl, Guion),
    setup_call_cleanup(
        open(Guion, write, S),
        forall(member(C, [ (:- initialization(main, main)),
                           (main :- asserta(user:file_search_path(app, Aplicacion)),
                                    bibliotecas(Antes),
                                    cargar(Modulos),
                                    bibliotecas(Despues),
                                    findall(B, ( member_(B, Despues), \+ memberchk(B, Antes) ), Nuevas),
                                    print(Nuevas), nl,
                                    cargada,
                                    texto_json:json_texto(numero(1), _),
                                    cargada),
                           (bibliotecas(Ms) :- findall(M, ( current_module(M),
                                                            module_property(M, class(library)) ), Ms)),
                           (cargar([])),
                           (cargar([M|Ms]) :- load_files(user:app(M), [if(changed)]), cargar(Ms)),
                           (member_(X, [X|_])),
                           (member_(X, [_|Xs]) :- member_(X, Xs)),
                           (cargada :- ( current_module(json) -> writeln(cargada) ; writeln(no_cargada) )) ]),
               portray_clause(S, C)),
        close(S)),
    current_prolog_flag(executable, Swipl),
    setup_call_cleanup(
        process_create(Swipl, ['--traditional', '-q', '-f', none, Guion],
                       [stdout(pipe(Out)), stderr(pipe(Err)), process(P)]),
        ( read_string(Out, _, Texto), atom_string(Salida, Texto),
          read_string(Err, _, Aviso), atom_string(Errores, Aviso),
          process_wait(P, _) ),
        ( close(Out), close(Err), delete_file(Guion) )).

:- end_tests(texto_json).

%   hondo(N, Valor0, Leido0, Valor, Leido): Valor0 within N lists, and what the reader gives.
hondo(0, V, L, V, L) :- !.
hondo(N, V0, L0, V, L) :-
    N1 is N - 1,
    hondo(N1, lista([V0]), [L0], V, L).
