:- module(desigualdades,
          [ poner_desigualdad/2,      % +Ys, +Ecuaciones
            guardar_residuo/2,        % +Ys, +Ligaduras
            guardar_exclusiones/2,    % +Vars, +Filas
            restricciones_de/2,       % +Vars, -Registros
            exclusiones_de/2,         % +Var, -Terminos
            retirar/1,                % +Registro
            ultimo_id/1               % -Id
          ]).
:- use_module(terminos, [quitar_vars/3, valores/2, concatenar/3]).
:- use_module(ecuaciones, [normalizar/3]).

/** <module> Disequality constraints

Owns the attribute `desigualdades`: on a free variable, the list of records
d(Id, Estado, Ys, Ligaduras) of the disequalities in normal form that mention it, newest
first. A record stands for `∀Ys ¬(X1 = T1 ∧ ... ∧ Xn = Tn)` (see ecuaciones) and is shared by
every variable it mentions; Id is unique and Estado is `vivo` or, once replaced by its own
normal form under newer bindings, `muerto` (set with backtrackable setarg/3). When one of
its variables is bound, a live record is put again, that is normalised again: it drops out,
makes the binding fail, or leaves a new record.

The Ids come from a counter of this module's own, the global `motor_desigualdad` (not
backtrackable, never reset: Ids need only be unique and grow), the one global the engine keeps
outside the state of the goal (see estado).
*/

%!  poner_desigualdad(+Ys, +Ecuaciones) is semidet.
%   Adds `∀Ys ¬(∧ Ecuaciones)`; fails when it can never hold.
poner_desigualdad(Ys, Ecuaciones) :-
    normalizar(Ys, Ecuaciones, Residuo),
    (   Residuo == cierta
    ->  true
    ;   Residuo = r(Ys1, Ligaduras),
        guardar_residuo(Ys1, Ligaduras)
    ).

%!  guardar_residuo(+Ys, +Ligaduras) is det.
%   Stores a disequality already in normal form.
guardar_residuo(Ys, Ligaduras) :-
    nuevo_id(Id),
    Registro = d(Id, vivo, Ys, Ligaduras),
    term_variables(Ligaduras, Vs),
    (   Ys == [] -> Libres = Vs ; quitar_vars(Vs, Ys, Libres) ),
    adjuntar(Libres, Registro).

%!  guardar_exclusiones(+Vars, +Filas) is det.
%   Stores `Vars ≠ Valores` for each list of ground Valores in Filas, Vars distinct free
%   variables: each is a disequality in normal form already, one record each, as
%   guardar_residuo/2 would store them one by one, in a single pass.
guardar_exclusiones(Vars, Filas) :-
    ultimo_id(Id0),
    exclusiones(Filas, Vars, Id0, Id, [], Registros),
    nb_setval(motor_desigualdad, Id),
    adjuntar_todos(Vars, Registros).

exclusiones([], _, Id, Id, Rs, Rs).
exclusiones([Valores|Filas], Vars, Id0, Id, Rs0, Rs) :-
    ligaduras(Vars, Valores, Ligaduras),
    Id1 is Id0 + 1,
    exclusiones(Filas, Vars, Id1, Id, [d(Id0, vivo, [], Ligaduras)|Rs0], Rs).

ligaduras([], [], []).
ligaduras([X|Xs], [T|Ts], [X = T|Ls]) :-
    ligaduras(Xs, Ts, Ls).

%   The records, newest first, before those each variable has.
adjuntar_todos([], _).
adjuntar_todos([V|Vs], Registros) :-
    (   get_attr(V, desigualdades, Rs)
    ->  concatenar(Registros, Rs, Todos),
        put_attr(V, desigualdades, Todos)
    ;   put_attr(V, desigualdades, Registros)
    ),
    adjuntar_todos(Vs, Registros).

%!  ultimo_id(-Id) is det.
%   Records made from now on have an Id of at least this.
ultimo_id(Id) :-
    (   nb_current(motor_desigualdad, Id) -> true ; Id = 0 ).

nuevo_id(Id) :-
    ultimo_id(Id),
    Id1 is Id + 1,
    nb_setval(motor_desigualdad, Id1).

adjuntar([], _).
adjuntar([V|Vs], Registro) :-
    (   get_attr(V, desigualdades, Rs)
    ->  put_attr(V, desigualdades, [Registro|Rs])
    ;   put_attr(V, desigualdades, [Registro])
    ),
    adjuntar(Vs, Registro).

%!  retirar(+Registro) is det.
%   Marks a record replaced (undone on backtracking).
retirar(Registro) :-
    setarg(2, Registro, muerto).

%   A record is live, and its Id.
vivo(Registro) :-
    arg(2, Registro, vivo).

id_de(Registro, Id) :-
    arg(1, Registro, Id).

terminos:en_linea(desigualdades, retirar(_)).
terminos:en_linea(desigualdades, vivo(_)).
terminos:en_linea(desigualdades, id_de(_, _)).

%!  restricciones_de(+Vars, -Registros) is det.
%   The live records on the variables Vars, each once, oldest first.
restricciones_de([V], Registros) :- !,          % one variable: its own list, newest first
    (   var(V), get_attr(V, desigualdades, Rs)
    ->  vivos_de_una(Rs, [], Registros)
    ;   Registros = []
    ).
restricciones_de(Vars, Registros) :-
    vivos(Vars, Pares),
    sort(1, @<, Pares, Unicos),
    valores(Unicos, Registros).

%!  exclusiones_de(+Var, -Terminos) is semidet.
%   When every live disequality on the variable Var is Var ≠ t with t atomic, the list of
%   those t (in no particular order, repeats kept); fails otherwise, and when there is none.
exclusiones_de(V, Ts) :-
    var(V),
    get_attr(V, desigualdades, Rs),
    exclusiones_(Rs, V, Ts),
    Ts \== [].

exclusiones_([], _, []).
exclusiones_([d(_, Estado, Ys, Ls)|Rs], V, Ts) :-
    (   Estado == vivo
    ->  Ys == [],
        Ls = [X = T],
        X == V,
        atomic(T),
        Ts = [T|Ts1]
    ;   Ts = Ts1
    ),
    exclusiones_(Rs, V, Ts1).

vivos_de_una([], Vs, Vs).
vivos_de_una([R|Rs], Vs0, Vs) :-
    (   vivo(R) -> Vs1 = [R|Vs0] ; Vs1 = Vs0 ),
    vivos_de_una(Rs, Vs1, Vs).

vivos([], []).
vivos([V|Vs], Pares) :-
    (   var(V), get_attr(V, desigualdades, Rs)
    ->  vivos_(Rs, Pares, Pares1)
    ;   Pares = Pares1
    ),
    vivos(Vs, Pares1).

vivos_([], Ps, Ps).
vivos_([R|Rs], Ps0, Ps) :-
    (   vivo(R)
    ->  id_de(R, Id),
        Ps0 = [Id-R|Ps1]
    ;   Ps0 = Ps1
    ),
    vivos_(Rs, Ps1, Ps).

attr_unify_hook(Registros, _) :-
    revisar(Registros).

revisar([]).
revisar([R|Rs]) :-
    (   vivo(R)
    ->  retirar(R),
        R = d(_, _, Ys, Ligaduras),
        poner_desigualdad(Ys, Ligaduras)
    ;   true
    ),
    revisar(Rs).

attribute_goals(V) -->
    { get_attr(V, desigualdades, Rs) },
    mostrar(Rs).

mostrar([]) --> [].
mostrar([d(_, Estado, Ys, Ls)|Rs]) -->
    (   { Estado == vivo }
    ->  [desigualdad(Ys, Ls)]
    ;   []
    ),
    mostrar(Rs).
