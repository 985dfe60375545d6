% The readers of vorn.pl on large input: long numbers read in good time by both readers, and
% the time limit stops a read wherever it is, never handed on to the other reader.
:- use_module(apoyo).
:- use_module(leer_nativo).
:- use_module(unidades).
:- use_module(library(lists)).
:- use_module(library(time), [call_with_time_limit/2]).

:- initialization(cargar_motor).

%   A number of N digits: 7, 1, 2, ..., 9, 0, 1, ... (leading digit not 0), as text and value.
numero_largo(0, "", []) :- !.
numero_largo(N, Texto, Valor) :-
    numlist(1, N, Is),
    maplist([I, C]>>( I =:= 1 -> C = 0'7 ; C is 0'0 + I mod 10 ), Is, Cs),
    string_codes(Texto, Cs),
    Valor = Cs.

%   celdas(+N, +Cola, -Codigos): .(1,.(2,...,.(N,Cola)...)); anidados(+N, -Codigos): the same
%   with f for ".".
celdas(N, Cola, Codigos) :-
    anidar(N, '.', Cola, Codigos).
anidados(N, Codigos) :-
    anidar(N, f, a, Codigos).

anidar(N, Nombre, Cola, Codigos) :-
    numlist(1, N, Is),
    maplist([I, A]>>format(atom(A), "~w(~d,", [Nombre, I]), Is, Abre),
    length(Cierra, N), maplist(=(')'), Cierra),
    append([Abre, [Cola], Cierra], Partes),
    atomic_list_concat(Partes, Atomo),
    atom_codes(Atomo, Codigos).

%   vorn.pl as the translator writes it, with one clause holding the number.
programa_con(Digitos, Texto) :-
    format(string(Texto), ":- dynamic p/1.\r\rp(A) :- \r         A = ~s.\r", [Digitos]).

cumple_valor(Entero, Codigos) :-
    number_codes(Entero0, Codigos),       % the host's own, slow but right
    Entero =:= Entero0.

:- begin_tests(lectura).

test(entero_de_digitos) :-
    forall(member(N, [1, 18, 19, 400, 401, 799, 800, 801, 5000]),
           (   numero_largo(N, Texto, Cs),
               lectura:entero_de_digitos(Texto, E1),
               lectura:entero_de_digitos(Cs, E2),
               assertion(cumple_valor(E1, Cs)),
               assertion(E1 == E2)
           )),
    lectura:entero_de_digitos("000123", E3),
    assertion(E3 == 123).

%   Both readers give the same integer for a number of 20,000 digits.
test(numeros_largos_en_los_dos_lectores) :-
    numero_largo(20000, Digitos, Cs),
    programa_con(Digitos, Texto),
    string_codes(Texto, Codigos),
    lectura:leer_texto_programa(Codigos, P, C),
    assertion(leer_nativo(Texto, P, C)),
    C = [_-[eq(_, Entero)]],
    assertion(cumple_valor(Entero, Cs)).

%   A list as the translator writes it, .(1,.(2,...)), of 20,000 cells, and a term nested that
%   deep in its last arguments only: the native reader takes the list cell after cell, as the
%   reader in Prolog reads it, and leaves the nesting to that reader.
test(listas_largas) :-
    celdas(20000, '[]', Lista),
    programa_con(Lista, Texto),
    string_codes(Texto, Codigos),
    lectura:leer_texto_programa(Codigos, P, C),
    assertion(leer_nativo(Texto, P, C)),
    C = [_-[eq(_, L)]],
    assertion(( length(L, 20000), L = [1|_], last(L, 20000) )),
    anidados(20000, Anidado),
    programa_con(Anidado, Texto2),
    assertion(\+ leer_nativo(Texto2, _, _)),
    string_codes(Texto2, Codigos2),
    lectura:leer_texto_programa(Codigos2, _, [_-[eq(_, F)]]),
    assertion(F = f(1, _)).

%   "." terms whose second argument is another: list cells, and "." terms of one or of three
%   arguments among them, read alike by both readers.
test(celdas_y_otros_puntos,
     [forall(member(T, [".(a,.(b,c),d)", ".(a,.(b))", ".(a,.(b,c,d))", ".(.(a,b),.(c,[]))",
                        ".(a,.(b,.(c,.(d))),e)", ".(a,.(b,[],.(c,[])))", ".(a,.(b,.(c,[])),.(d,[]))"]))]) :-
    programa_con(T, Texto),
    string_codes(Texto, Codigos),
    lectura:leer_texto_programa(Codigos, P, C),
    assertion(( leer_nativo(Texto, P1, C1), P1-C1 =@= P-C )).

%   A program of many clauses with one character only the reader in Prolog takes: the time
%   limit there ends the load.
test(limite_de_tiempo_en_el_lector_prolog,
     [throws(time_limit_exceeded)]) :-
    programa_grande("caf\xe9\", Texto),
    assertion(\+ leer_nativo(Texto, _, _)),
    con_archivo(Texto, Archivo,
                call_with_time_limit(0.3, lectura:leer_programa(Archivo))).

%   The native reader looks at the host's signals as it goes: the limit stops it too.
test(limite_de_tiempo_en_el_lector_nativo,
     [throws(time_limit_exceeded)]) :-
    programa_grande("cafe", Texto),
    con_archivo(Texto, Archivo,
                call_with_time_limit(0.005, lectura:leer_nativo_archivo(Archivo, _, _))).

%   What the engine can't take makes the load raise with the line in vorn.pl (0: not known)
%   and the number of the clause (0: the directive), by either reader.
error_de_lectura(":- dynamic q/0, p/1.\r\rq.\r\\+ p(A) :- \r         A = a.\r",
                 'a clause head cannot be negated', vorn_pl(4, 2)).
error_de_lectura(":- dynamic q/0.\r\rq.\rq :- \r         r(A.\r", _, vorn_pl(5, 2)).
error_de_lectura(":- dynamic q/0 r/0.\r\rq.\r", _, vorn_pl(1, 0)).
error_de_lectura(Texto, 'p/1024 has more arguments than a predicate may have (1023)', vorn_pl(0, 2)) :-
    length(As, 1024),
    maplist(=('A'), As),
    atomic_list_concat(As, ',', Args),
    format(string(Texto), ":- dynamic q/0, p/1024.\r\rq.\rp(~w).\r", [Args]).
error_de_lectura(":- dynamic q/0, e/4444444444444464444.\r\rq.\r",
                 'e/4444444444444464444 has more arguments than a predicate may have (1023)', vorn_pl(1, 0)).

test(errores_con_su_clausula, [forall(error_de_lectura(Texto0, Que, Donde))]) :-
    text_to_string(Texto0, Texto),
    catch(( con_archivo(Texto, Archivo, lectura:leer_programa(Archivo)), Visto = ninguno ),
          error(syntax_error(Que0), Donde0),
          Visto = Que0-Donde0),
    assertion(Visto = Que-Donde).

:- end_tests(lectura).

%   con_archivo(+Texto, -Archivo, :Meta): Meta with Archivo a file holding Texto in UTF-8.
con_archivo(Texto, Archivo, Meta) :-
    tmp_file_stream(utf8, Archivo, Flujo),
    write(Flujo, Texto),
    close(Flujo),
    setup_call_cleanup(true, Meta, delete_file(Archivo)).

%   40,000 clauses of the translator's form, about 2 MB.
programa_grande(Nombre, Texto) :-
    numlist(1, 40000, Is),
    maplist([I, L]>>format(string(L), "~s(A,B) :- \r         A = f(~d, [a, b, c]),\r         B = g(A).\r", [Nombre, I]), Is, Ls),
    atomic_list_concat(Ls, Todo),
    atom_string(Todo, Texto).
