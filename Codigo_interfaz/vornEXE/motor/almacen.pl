:- module(almacen,
          [ guardar_leido/2,          % +Predicados, +Clausulas
            leido_predicado/2,        % ?Nombre, ?Aridad
            leido_clausula/2,         % -Cabeza, -Cuerpo
            clausulas_leidas/2,       % +Atomo, -Clausulas
            clausula_que_casa/4,      % +Atomo, -N, -Cabeza, -Cuerpo
            clausula_leida/3,         % +N, -Cabeza, -Cuerpo
            vaciar_programa/0,
            definir_predicado/2,      % +Nombre, +Aridad
            definido/2,               % ?Nombre, ?Aridad
            anadir_clausula/2,        % +Cabeza, +Cuerpo
            cerrar_predicados/0,
            nombre_interno/3,         % +Clase, ?Nombre, ?Interno
            nombre_de_usuario/3,      % +Interno, -Clase, -Nombre
            modulo_del_programa/1,    % -Modulo
            literal_interno/2,        % +Literal, -Interno
            literal_negado/2,         % +Literal, -Interno
            atomo_de/2                % +Elemento, -Atomo
          ]).
:- use_module(terminos, [miembro/2, concatenar/3, must_be/2, domain_error/2]).

/** <module> The program's own store

Two programs live here. The one read last from vorn.pl waits as data (`leido_predicado/2`,
`leido_clausula/2`) until cargar_programa takes it in; the one in use runs as clauses of the
module `vorn_programa`. A user predicate p/N becomes 'u:p'/N there, and its derived negation
'n:p'/N+1, so no user predicate can ever be, clash with or reach a host predicate, whatever its
name (`halt`, `is`, `append`, `pregunta_VB`). `vorn_programa` holds nothing else.

Dynamic predicates: `leido_predicado/2` (name, arity), `leido/3` (head term, the clause's place
in the program from 1, and body: a list of pos(L), neg(L) and eq(T1, T2), with the clause's
variables shared; indexed on the head, so the clauses of one predicate are found without
passing over the others), `definido/2` (predicates of the program in use).
*/

:- dynamic leido_predicado/2, leido/3, definido/2, interno/2.

%!  atomo_de(+Elemento, -Atomo) is det.
%   The atom of an element pos(A) or neg(A) of a body.
atomo_de(Elemento, Atomo) :-
    arg(1, Elemento, Atomo).

terminos:en_linea(almacen, atomo_de(_, _)).

%!  leido_predicado(?Nombre, ?Aridad) is nondet.
%   A predicate of the program read last.

%!  leido_clausula(-Cabeza, -Cuerpo) is nondet.
%   A clause of the program read last: its head and its body of pos/1, neg/1 and eq/2.
leido_clausula(Cabeza, Cuerpo) :-
    leido(Cabeza, _, Cuerpo).

%!  clausulas_leidas(+Atomo, -Clausulas) is det.
%   The clauses of the program read last whose heads have Atomo's name and arity, in order, each
%   k(N, Cabeza, Cuerpo) with N its place in the whole program (from 1).
clausulas_leidas(Atomo, Clausulas) :-
    functor(Atomo, Nombre, Aridad),
    functor(Cabeza, Nombre, Aridad),
    findall(k(N, Cabeza, Cuerpo), leido(Cabeza, N, Cuerpo), Clausulas).

%!  clausula_leida(+N, -Cabeza, -Cuerpo) is semidet.
%   The clause at place N of the program read last.
clausula_leida(N, Cabeza, Cuerpo) :-
    once(leido(Cabeza, N, Cuerpo)).

%!  clausula_que_casa(+Atomo, -N, -Cabeza, -Cuerpo) is nondet.
%   Each clause of the program read last whose head unifies with Atomo, in order, as it matches
%   a copy of Atomo (Cabeza, the copy; unifying Atomo with it is unifying it with the clause's
%   head), N its place. The head's equations are still in Cuerpo: the host's index on the head
%   passes over the clauses of other predicates only.
clausula_que_casa(Atomo, N, Copia, Cuerpo) :-
    copy_term_nat(Atomo, Copia),
    leido(Copia, N, Cuerpo).

%!  guardar_leido(+Predicados, +Clausulas) is det.
%   Keeps a freshly read program: Predicados is a list of Nombre/Aridad, Clausulas a list of
%   Cabeza-Cuerpo. Replaces what was read before: whoever reads a new program first builds
%   what the program in use still needs from the old one (see derivacion).
guardar_leido(Predicados, Clausulas) :-
    (   is_list(Predicados) -> true ; must_be(list, Predicados) ),
    (   is_list(Clausulas) -> true ; must_be(list, Clausulas) ),
    retractall(leido_predicado(_, _)),
    retractall(leido(_, _, _)),
    forall(miembro(N/A, Predicados), assertz(leido_predicado(N, A))),
    guardar_clausulas(Clausulas, 1).

guardar_clausulas([], _).
guardar_clausulas([C-B|Cs], N) :-
    assertz(leido(C, N, B)),
    N1 is N + 1,
    guardar_clausulas(Cs, N1).

%!  vaciar_programa is det.
%   Drops the program in use: every predicate of `vorn_programa` and the table `definido/2`.
vaciar_programa :-
    forall(( current_predicate(vorn_programa:N/A),
             functor(C, N, A),
             \+ predicate_property(vorn_programa:C, imported_from(_)) ),
           abolish(vorn_programa:N/A)),
    retractall(definido(_, _)),
    retractall(interno(_, _)).

%!  definir_predicado(+Nombre, +Aridad) is det.
%   Declares the user predicate, so that calling it fails while it has no clauses.
definir_predicado(N, A) :-
    (   definido(N, A)
    ->  true
    ;   assertz(definido(N, A)),
        nombre_interno(u, N, I),
        (   interno(N, _) -> true ; assertz(interno(N, I)) ),   % 'u:p' for p, looked up again
        dynamic(vorn_programa:I/A)
    ).

%!  anadir_clausula(+Cabeza, +Cuerpo) is det.
%   Adds an internal clause to `vorn_programa`.
anadir_clausula(Cabeza, Cuerpo) :-
    assertz(vorn_programa:(Cabeza :- Cuerpo)).

%!  cerrar_predicados is det.
%   Makes the user's predicates static, which runs them at the host's own speed.
cerrar_predicados :-
    forall(( current_predicate(vorn_programa:N/A),
             functor(C, N, A),
             predicate_property(vorn_programa:C, dynamic),
             predicate_property(vorn_programa:C, number_of_clauses(K)), K > 0 ),
           compile_predicates([vorn_programa:N/A])).

%!  nombre_interno(+Clase, ?Nombre, ?Interno) is semidet.
%   Clase u: the predicate itself; n: its derived negation.
nombre_interno(Clase, N, I) :-
    atom(N), !,
    atomic_list_concat([Clase, ':', N], I).
nombre_interno(Clase, N, I) :-
    atom_concat(Clase, ':', Prefijo),
    atom_concat(Prefijo, N, I).

%!  nombre_de_usuario(+Interno, -Clase, -Nombre) is semidet.
%   Interno is an internal name of the user's predicate Nombre: of class u, n (its derived
%   negation) or t (the clauses of a tabled one, see resolucion). The one place, with
%   nombre_interno/3, that knows how the names are made.
nombre_de_usuario(Interno, Clase, Nombre) :-
    atom(Interno),
    sub_atom(Interno, 1, 1, _, ':'),
    sub_atom(Interno, 0, 1, _, Clase),
    ( Clase == u ; Clase == n ; Clase == t ),
    !,
    sub_atom(Interno, 2, _, 0, Nombre),
    Nombre \== ''.

%!  modulo_del_programa(-Modulo) is det.
%   The module whose clauses are the program in use.
modulo_del_programa(vorn_programa).

%!  literal_interno(+Literal, -Interno) is det.
%   The internal goal of a user literal: p(X, Y) becomes 'u:p'(X, Y).
literal_interno(L, I) :-
    (   atom(L)
    ->  nombre_usuario(L, I)
    ;   compound(L)
    ->  compound_name_arguments(L, N, Args),
        nombre_usuario(N, NI),
        compound_name_arguments(I, NI, Args)
    ;   domain_error(literal, L)
    ).

nombre_usuario(N, I) :-
    (   interno(N, I0) -> I = I0 ; nombre_interno(u, N, I) ).

%!  literal_negado(+Interno, -Negado) is det.
%   The derived negation of an internal goal: 'u:p'(X) becomes 'n:p'(X, Presupuesto), whose
%   last argument is left free for the caller.
literal_negado(I, Neg) :-
    compound_name_arguments_(I, NI, Args),
    nombre_interno(u, N, NI),
    nombre_interno(n, N, NN),
    concatenar(Args, [_], Args1),
    compound_name_arguments(Neg, NN, Args1).

compound_name_arguments_(T, N, Args) :-
    (   atom(T)
    ->  N = T, Args = []
    ;   compound_name_arguments(T, N, Args)
    ).
