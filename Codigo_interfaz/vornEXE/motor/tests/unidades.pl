% The engine's test units, run in the host the engine runs in (--traditional), which the host's
% own unit library cannot read. A file of tests is written as for that library:
%     :- begin_tests(Unidad).
%     test(Nombre) :- Cuerpo.
%     test(Nombre, Opciones) :- Cuerpo.
%     :- end_tests(Unidad).
% with Opciones one of these or a list of them: forall(Generador) (the test once for each
% solution), true(Condicion) or a comparison such as X == Y (it holds after the body), fail
% (the body fails), throws(Bola), error(Formal) and error(Formal, Contexto) (the body raises
% what these subsume, an error(Formal, _) for the second), all(X == Lista) (the values of X over every solution of
% the body), setup(Objetivo) and cleanup(Objetivo). Every other clause of the file is its own,
% as always; run_tests/0 runs every unit loaded, says each failure on standard error, and
% fails when one did.
:- module(unidades, [begin_tests/1, end_tests/1, run_tests/0]).

:- dynamic prueba/5, en_unidad/2, unidad/2.
:- discontiguous prueba/5.

%   prueba(Unidad, Nombre, Opciones, Modulo, Cuerpo), with Cuerpo a goal of Modulo;
%   unidad(Unidad, Orden): the units in the order they were loaded.

begin_tests(Unidad) :-
    prolog_load_context(source, Archivo),
    retractall(en_unidad(Archivo, _)),
    assertz(en_unidad(Archivo, Unidad)),
    retractall(prueba(Unidad, _, _, _, _)),
    (   unidad(Unidad, _)
    ->  true
    ;   flag(unidades_orden, N, N + 1),
        assertz(unidad(Unidad, N))
    ).

end_tests(Unidad) :-
    prolog_load_context(source, Archivo),
    retractall(en_unidad(Archivo, Unidad)).

:- multifile user:term_expansion/2.
user:term_expansion(Termino, unidades:Prueba) :-
    prolog_load_context(source, Archivo),
    en_unidad(Archivo, Unidad),
    prolog_load_context(module, Modulo),
    prueba_de(Termino, Unidad, Modulo, Prueba).

prueba_de((test(Nombre) :- Cuerpo), U, M, prueba(U, Nombre, [], M, Cuerpo)).
prueba_de((test(Nombre, Opciones) :- Cuerpo), U, M, prueba(U, Nombre, Opciones, M, Cuerpo)).
prueba_de(test(Nombre), U, M, prueba(U, Nombre, [], M, true)).
prueba_de(test(Nombre, Opciones), U, M, prueba(U, Nombre, Opciones, M, true)).

%!  run_tests is semidet.
run_tests :-
    findall(U-N, unidad(U, N), Us0),
    sort(2, @<, Us0, Us),
    flag(unidades_fallos, _, 0),
    flag(unidades_pasadas, _, 0),
    forall(member(U-_, Us), correr_unidad(U)),
    flag(unidades_fallos, Fallos, Fallos),
    flag(unidades_pasadas, Pasadas, Pasadas),
    format(user_error, "~d passed, ~d failed~n", [Pasadas, Fallos]),
    Fallos =:= 0.

correr_unidad(U) :-
    forall(clause(prueba(U, Nombre, Opciones0, M, Cuerpo), true),
           (   ( is_list(Opciones0) -> Opciones = Opciones0 ; Opciones = [Opciones0] ),
               correr_prueba(U, Nombre, Opciones, M, Cuerpo)
           )).

correr_prueba(U, Nombre, Opciones, M, Cuerpo) :-
    (   memberchk(forall(Generador), Opciones)
    ->  forall(catch(M:Generador, E, (fallo(U, Nombre, excepcion_del_generador(E)), fail)),
               caso(U, Nombre-Generador, Opciones, M, Cuerpo))
    ;   caso(U, Nombre, Opciones, M, Cuerpo)
    ).

caso(U, Nombre, Opciones, M, Cuerpo) :-
    (   memberchk(setup(Preparar), Opciones) -> true ; Preparar = true ),
    (   memberchk(cleanup(Limpiar), Opciones) -> true ; Limpiar = true ),
    catch(setup_call_cleanup(M:Preparar, resultado(Opciones, M, Cuerpo, Resultado), M:Limpiar),
          Bola, Resultado = excepcion(Bola)),
    (   Resultado == bien
    ->  flag(unidades_pasadas, P, P + 1)
    ;   fallo(U, Nombre, Resultado)
    ).

%   bien, or what went wrong.
resultado(Opciones, M, Cuerpo, Resultado) :-
    (   memberchk(fail, Opciones)
    ->  ( catch(M:Cuerpo, E, true) -> Resultado = ( var(E) -> tuvo_exito ; excepcion(E) ) ; Resultado = bien )
    ;   (   memberchk(throws(Esperada), Opciones)
        ;   memberchk(error(F), Opciones), Esperada = error(F, _)
        ;   memberchk(error(F, C), Opciones), Esperada = error(F, C)
        )
    ->  catch(( M:Cuerpo -> Resultado = sin_excepcion ; Resultado = fallo ), E,
              ( subsumes_term(Esperada, E) -> Resultado = bien ; Resultado = excepcion(E) ))
    ;   memberchk(all(Comparacion), Opciones)
    ->  Comparacion =.. [Op, X, Esperados],
        findall(X, M:Cuerpo, Vistos),
        Prueba =.. [Op, Vistos, Esperados],
        ( M:Prueba -> Resultado = bien ; Resultado = distintos(Vistos, Esperados) )
    ;   (   M:Cuerpo
        ->  (   condiciones(Opciones, Cs), forall(member(C, Cs), M:C)
            ->  Resultado = bien
            ;   condiciones(Opciones, Cs1), Resultado = no_se_cumple(Cs1)
            )
        ;   Resultado = fallo
        )
    ).

condiciones(Opciones, Cs) :-
    findall(C, ( member(O, Opciones), condicion(O, C) ), Cs).

condicion(true(C), C) :- !.
condicion(C, C) :-
    compound(C),
    compound_name_arity(C, Op, 2),
    memberchk(Op, [==, =@=, =, =:=, \==, \=@=, @<, @>, <, >, =<, >=]).

fallo(U, Nombre, Que) :-
    flag(unidades_fallos, F, F + 1),
    format(user_error, "FAILED ~w:~q~n    ~q~n", [U, Nombre, Que]).
