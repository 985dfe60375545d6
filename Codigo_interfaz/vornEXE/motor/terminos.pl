:- module(terminos,
          [ es_de/2,                 % ?Var, +Vars
            quitar_vars/3,           % +Vars, +Quitar, -Resto
            vars_dentro/2,           % +Term, +Vars
            sustituir_marcas/3,      % +Term, +Valores, -Resultado
            comprobaciones/0,        % self-checks switched on
            comprobar/2,             % +Condicion, +Que
            valores/2,               % +Pares, -Valores
            nodos_hasta/3,           % +Termino, +Presupuesto, -Resto
            cargar_nativo/2,         % +Instalador, +Indicador
            posicion/4,              % +Lista, +Var, +Desde, -Lugar
            miembro/2,               % ?Elemento, ?Lista
            concatenar/3,            % ?Lista1, ?Lista2, ?Lista
            maplist/3,               % :Meta, ?Lista1, ?Lista2
            maplist/4,               % :Meta, ?Lista1, ?Lista2, ?Lista3
            foldl/4,                 % :Meta, +Lista, +V0, -V
            nth1/3,                  % ?Lugar, ?Lista, ?Elemento
            nth1/4,                  % ?Lugar, ?Lista, ?Elemento, ?Resto
            bolsa_nueva/1,           % -Bolsa
            vaciar_bolsa/1,          % +Bolsa
            guardar/3,               % +Bolsa, +Elemento, -Guardado
            guardadas/2,             % +Bolsa, -Lista
            primera_celda/2,         % +Bolsa, -Celda
            siguiente_celda/3,       % +Celda, -Siguiente, -Elemento
            must_be/2,               % +Tipo, @Termino
            domain_error/2           % +Dominio, @Termino
          ]).

/** <module> Term utilities shared by the engine

Small helpers over terms and variable sets, and the loading of the engine's native code. A variable set is a plain list of variables,
compared by identity (==), never by unification. Self-checks of the other modules run only
when the flag `motor_comprobaciones` is true (tests set it).
*/

:- create_prolog_flag(motor_comprobaciones, false, [type(boolean), keep(true)]).
%   The memory a goal may take, in bytes: the engine's stores keep within it, and it refuses a
%   key or copy that would not fit. The bridge sets it for each goal.
:- create_prolog_flag(motor_limite_memoria, 1073741824, [type(integer), keep(true)]).

%!  en_linea(?Modulo, ?Cabeza) is nondet.
%   Modulo's predicate Cabeza, one clause (the reader or writer of a register or of a field of a
%   record), is compiled as its body wherever a module of the engine calls it: in Modulo itself,
%   and where it is imported when its body calls only built-ins. Asking through a name then
%   costs what the body would. A module says so of its own predicates, after their
%   definitions, as facts terminos:en_linea(Modulo, Cabeza). The build compiles the modules
%   with expandir_en_linea/2 as the host's goal expansion (compilar_qlf.pl), so that no
%   expansion hook is left in the host that runs them; loaded from their sources instead, the
%   calls stay calls.
:- multifile en_linea/2.

expandir_en_linea(Llamada, Cuerpo) :-
    callable(Llamada),
    en_linea(M, Llamada),                   % first: most goals are none of them
    prolog_load_context(module, C),
    (   C == M
    ->  clause(M:Llamada, Cuerpo)
    ;   predicate_property(C:Llamada, imported_from(M)),
        clause(M:Llamada, Cuerpo),
        del_sistema(Cuerpo)
    ).

del_sistema(Cuerpo) :-
    var(Cuerpo), !,
    fail.
del_sistema((A, B)) :- !,
    del_sistema(A),
    del_sistema(B).
del_sistema((A ; B)) :- !,
    del_sistema(A),
    del_sistema(B).
del_sistema((A -> B)) :- !,
    del_sistema(A),
    del_sistema(B).
del_sistema(\+ A) :- !,
    del_sistema(A).
del_sistema(G) :-
    callable(G),
    predicate_property(system:G, built_in).

% ---------------------------------------------------------------- bags

%   A bag is a list that grows at its end and that backtracking leaves alone: each element is
%   copied in (nb_setarg/3 copies a term), and the end of the list is kept with nb_linkarg/3.
%   It is the engine's one way to keep what a search found past the search's end (answers of a
%   collection, undefined answers, the calls waiting on a table). bolsa(Lista, Ultima): Lista
%   is [inicio|Elementos] with Elementos open at its end, Ultima its last cell.

%!  bolsa_nueva(-Bolsa) is det.
bolsa_nueva(Bolsa) :-
    Bolsa = bolsa(Vacia, Vacia),      % built at run time, so nb_setarg/3 may change it
    Vacia = [],
    nb_setarg(1, Bolsa, [inicio|_]),
    arg(1, Bolsa, Primera),
    nb_linkarg(2, Bolsa, Primera).

%!  vaciar_bolsa(+Bolsa) is det.
%   Bolsa (a bag, or a bolsa/2 term placed with nb_setarg/3) empty, for good.
vaciar_bolsa(Bolsa) :-
    nb_setarg(1, Bolsa, [inicio|_]),
    arg(1, Bolsa, Primera),
    nb_linkarg(2, Bolsa, Primera).

%!  guardar(+Bolsa, +Elemento, -Guardado) is det.
%   A copy of Elemento, Guardado, at the end of Bolsa.
guardar(Bolsa, Elemento, Guardado) :-
    arg(2, Bolsa, Ultima),
    nb_setarg(2, Ultima, [Elemento|_]),
    arg(2, Ultima, Nueva),
    nb_linkarg(2, Bolsa, Nueva),
    arg(1, Nueva, Guardado).

%!  guardadas(+Bolsa, -Lista) is det.
%   The elements, in the order they came; the list is closed, and Bolsa takes no more.
guardadas(Bolsa, Lista) :-
    arg(2, Bolsa, Ultima),
    arg(2, Ultima, []),
    arg(1, Bolsa, [_|Lista]).

%!  primera_celda(+Bolsa, -Celda) is det.
%!  siguiente_celda(+Celda, -Siguiente, -Elemento) is semidet.
%   A walk over Bolsa that sees what is added while it walks: from the cell before the first
%   element, each next cell and its element, failing at the end.
primera_celda(Bolsa, Celda) :-
    arg(1, Bolsa, Celda).

siguiente_celda(Celda, Siguiente, Elemento) :-
    arg(2, Celda, Siguiente),
    nonvar(Siguiente),
    arg(1, Siguiente, Elemento).

terminos:en_linea(terminos, bolsa_nueva(_)).
terminos:en_linea(terminos, guardar(_, _, _)).
terminos:en_linea(terminos, guardadas(_, _)).
terminos:en_linea(terminos, primera_celda(_, _)).
terminos:en_linea(terminos, siguiente_celda(_, _, _)).

%!  maplist(:Meta, ?Lista1, ?Lista2) is nondet.
%!  maplist(:Meta, ?Lista1, ?Lista2, ?Lista3) is nondet.
%!  foldl(:Meta, +Lista, +V0, -V) is nondet.
%!  nth1(?Lugar, ?Lista, ?Elemento) is nondet.
%!  nth1(?Lugar, ?Lista, ?Elemento, ?Resto) is nondet.
%   As library(apply) and library(lists) have them (Resto: Lista without the element): the
%   engine's modules take them from here, so that no library is loaded when the engine starts.
:- meta_predicate maplist(2, ?, ?), maplist(3, ?, ?, ?), foldl(3, +, +, -).
maplist(Meta, L1, L2) :-
    maplist_(L1, L2, Meta).

maplist_([], [], _).
maplist_([A|As], [B|Bs], Meta) :-
    call(Meta, A, B),
    maplist_(As, Bs, Meta).

maplist(Meta, L1, L2, L3) :-
    maplist_(L1, L2, L3, Meta).

maplist_([], [], [], _).
maplist_([A|As], [B|Bs], [C|Cs], Meta) :-
    call(Meta, A, B, C),
    maplist_(As, Bs, Cs, Meta).

foldl(Meta, Lista, V0, V) :-
    foldl_(Lista, Meta, V0, V).

foldl_([], _, V, V).
foldl_([X|Xs], Meta, V0, V) :-
    call(Meta, X, V0, V1),
    foldl_(Xs, Meta, V1, V).

nth1(Lugar, Lista, Elemento) :-
    nth1(Lugar, Lista, Elemento, _).

nth1(Lugar, Lista, Elemento, Resto) :-
    (   integer(Lugar)
    ->  Lugar >= 1,
        en_el_lugar(Lugar, Lista, Elemento, Resto)
    ;   var(Lugar),
        algun_lugar(Lista, Elemento, Resto, 1, Lugar)
    ).

en_el_lugar(1, [E|R], E, R) :- !.
en_el_lugar(I, [X|Xs], E, [X|R]) :-
    I1 is I - 1,
    en_el_lugar(I1, Xs, E, R).

algun_lugar([E|R], E, R, I, I).
algun_lugar([X|Xs], E, [X|R], I0, I) :-
    I1 is I0 + 1,
    algun_lugar(Xs, E, R, I1, I).

%!  miembro(?Elemento, ?Lista) is nondet.
%!  concatenar(?Lista1, ?Lista2, ?Lista) is nondet.
%   As library(lists) has them, from the host's own system predicates: the engine's modules
%   take them from here, so that no library is loaded when the engine starts.
miembro(X, L) :- '$member'(X, L).
concatenar(A, B, C) :- '$append'(A, B, C).

%!  es_de(?Var, +Vars) is semidet.
%   Var is identical to one element of Vars.
es_de(V, [W|Ws]) :-
    (   V == W
    ->  true
    ;   es_de(V, Ws)
    ).

%!  posicion(+Lista, +Var, +Desde, -Lugar) is semidet.
%   The place of the first element of Lista identical to Var, the first element counted Desde.
posicion([W|Ws], V, I0, I) :-
    (   W == V
    ->  I = I0
    ;   I1 is I0 + 1,
        posicion(Ws, V, I1, I)
    ).

%!  quitar_vars(+Vars, +Quitar, -Resto) is det.
%   Resto holds the elements of Vars that are not in Quitar, in order.
quitar_vars([], _, []).
quitar_vars([V|Vs], Quitar, Resto) :-
    (   es_de(V, Quitar)
    ->  Resto = Resto1
    ;   Resto = [V|Resto1]
    ),
    quitar_vars(Vs, Quitar, Resto1).

%!  vars_dentro(+Term, +Vars) is semidet.
%   Every variable of Term is one of Vars.
vars_dentro(T, Vars) :-
    term_variables(T, Ws),
    vars_dentro_(Ws, Vars).

vars_dentro_([], _).
vars_dentro_([W|Ws], Vars) :-
    es_de(W, Vars),
    vars_dentro_(Ws, Vars).

%!  sustituir_marcas(+Term, +Valores, -Resultado) is det.
%   Replaces every mark '$m'(I) in Term by argument I of the term Valores.
sustituir_marcas(T, _, R) :-
    var(T), !,
    R = T.
sustituir_marcas('$m'(I), Valores, R) :-
    integer(I), !,
    arg(I, Valores, R).
sustituir_marcas(T, _, R) :-
    atomic(T), !,
    R = T.
sustituir_marcas(T, Valores, R) :-
    compound_name_arity(T, N, A),
    compound_name_arity(R, N, A),
    sustituir_args(1, A, T, Valores, R).

sustituir_args(I, A, T, Valores, R) :-
    (   I > A
    ->  true
    ;   arg(I, T, X),
        arg(I, R, Y),
        sustituir_marcas(X, Valores, Y),
        I1 is I + 1,
        sustituir_args(I1, A, T, Valores, R)
    ).

%!  comprobaciones is semidet.
%   True when the costly self-checks are on.
comprobaciones :-
    current_prolog_flag(motor_comprobaciones, true).

%!  comprobar(:Condicion, +Que) is det.
%   With self-checks on, raises a domain error naming Que unless Condicion holds.
:- meta_predicate comprobar(0, +).
comprobar(Condicion, Que) :-
    (   comprobaciones, \+ Condicion
    ->  domain_error(invariante_motor, Que)
    ;   true
    ).

%!  must_be(+Tipo, @Termino) is det.
%!  domain_error(+Dominio, @Termino) is det.
%   The host's errors, as library(error) words them. That library is loaded only when a type
%   is checked, which the engine does only where an error is to be raised: no module of the
%   engine loads a library when it starts.
must_be(Tipo, Termino) :-
    use_module(library(error), []),
    error:must_be(Tipo, Termino).

domain_error(Dominio, Termino) :-
    throw(error(domain_error(Dominio, Termino), _)).

%!  valores(+Pares, -Valores) is det.
%   The values of a list of Clave-Valor pairs, in order (pairs_values/2 without its library).
valores([], []).
valores([_-V|Ps], [V|Vs]) :-
    valores(Ps, Vs).

%!  nodos_hasta(+Termino, +Presupuesto, -Resto) is semidet.
%   Termino, taken as a tree (shared subterms counted each time they occur, as a copy or a
%   written text would have them), has at most Presupuesto nodes, and Resto are left over.
%   Fails as soon as there are more, having visited no more than Presupuesto of them, so it
%   bounds the cost of anything that copies or writes a term that sharing makes huge.
nodos_hasta(T, N0, N) :-
    N0 > 0,
    (   compound(T)
    ->  compound_name_arity(T, _, A),
        N1 is N0 - 1,
        nodos_args(1, A, T, N1, N)
    ;   N is N0 - 1
    ).

nodos_args(I, A, T, N0, N) :-
    (   I > A
    ->  N = N0
    ;   arg(I, T, X),
        nodos_hasta(X, N0, N1),
        I1 is I + 1,
        nodos_args(I1, A, T, N1, N)
    ).

%!  cargar_nativo(+Instalador, +Indicador) is det.
%   Defines the native predicates of one module: Instalador is the function of
%   motor_nativo.so, beside the engine's modules, that registers them, Indicador one of them.
%   The engine has no other way to do what they do: a library that is not there, does not load
%   or does not define them raises error(motor_nativo(Biblioteca, Razon), _), and the module
%   that asked does not load. (Where the native code is linked into the program, as in the
%   fuzz targets, they are defined already.)
cargar_nativo(Instalador, Indicador) :-
    (   current_predicate(Indicador)
    ->  true
    ;   abrir_nativo(Asa),
        catch(call_shared_object_function(Asa, Instalador), error(Formal, _), true),
        (   current_predicate(Indicador)
        ->  true
        ;   var(Formal)
        ->  format(atom(Razon), "it does not define ~q", [Indicador]),
            sin_nativo(Razon)
        ;   sin_nativo(Formal)
        )
    ).

abrir_nativo(Asa) :-
    biblioteca_nativa(Biblioteca),
    (   exists_file(Biblioteca)
    ->  catch(open_shared_object(Biblioteca, Asa), error(Formal, _), sin_nativo(Formal))
    ;   sin_nativo('there is no such file')
    ).

%   Said in one line, also where the host reports an exception of a directive.
:- multifile prolog:error_message//1, prolog:message//1.
prolog:error_message(motor_nativo(Biblioteca, Razon)) -->
    sin_nativo_mensaje(Biblioteca, Razon).
prolog:message(unhandled_exception(error(motor_nativo(Biblioteca, Razon), _))) -->
    sin_nativo_mensaje(Biblioteca, Razon).

sin_nativo_mensaje(Biblioteca, Razon) -->
    [ "the engine's native library ~w can't be loaded: ~w"-[Biblioteca, Razon] ].

biblioteca_nativa(Biblioteca) :-
    carpeta_terminos(Carpeta),
    atomic_list_concat([Carpeta, '/motor_nativo.so'], Biblioteca).

sin_nativo(Formal) :-
    biblioteca_nativa(Biblioteca),
    (   Formal = shared_object(_, Texto) -> Razon = Texto
    ;   atom(Formal) -> Razon = Formal
    ;   format(atom(Razon), "~q", [Formal])
    ),
    throw(error(motor_nativo(Biblioteca, Razon), _)).

%   The folder of this module's file. A directive of a .qlf loaded from another file's directive
%   gets that file's load context, whose folder may be another one: the module's own file is
%   asked instead.
:- dynamic carpeta_terminos/1.
:- module_property(terminos, file(Archivo)),
   file_directory_name(Archivo, D),
   retractall(carpeta_terminos(_)),
   assertz(carpeta_terminos(D)).

