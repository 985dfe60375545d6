:- module(estado,
          [ empezar_estado/1,         % +Dadas
            terminar_estado/0,
            dadas/1,                  % -Dadas
            % the branch
            dudosa/0,
            marcar_dudosa/0,
            indefinida/0,
            marcar_indefinida/0,
            rama/1,                   % -Clase
            poner_rama/1,             % +Clase
            sin_dudas/1,              % :Objetivo
            cortes/1,                 % -Cuantos
            contar_corte/0,
            fase/1,                   % -Fase
            poner_fase/1,             % +Fase
            % the collections and derived negations under way
            ancestros/1,              % -Claves
            poner_ancestros/1,        % +Claves
            en_curso/1,               % +Clave
            presupuesto_en_vigor/1,   % -Presupuesto
            poner_presupuesto/1,      % +Presupuesto
            marcar_alcanzado/1,       % +Marca
            marcar_agotado/1,         % +Marca
            agotado/1,                % +Marca
            alcanzado/1,              % +Marca
            marca_profundidad/2,      % +Marca, -Profundidad
            poner_marca_profundidad/2,  % +Marca, +Profundidad
            pasada/1,                 % -Pasada
            poner_pasada/1,           % +Pasada
            tope/1,                   % -Tope
            poner_tope/1,             % +Tope
            tope_tabla/1,             % -TopeTabla
            poner_tope_tabla/1,       % +TopeTabla
            bloque/1,                 % -Bloque
            poner_bloque/1,           % +Bloque
            % the tables
            tablas/1,                 % -Tablas
            poner_tablas/1,           % +Tablas
            pila_tablas/1,            % -Pila
            poner_pila_tablas/1,      % +Pila
            lazos/1,                  % -Lazos
            poner_lazos/1,            % +Lazos
            pasada_lazo/1,            % -Pasada
            poner_pasada_lazo/1,      % +Pasada
            nueva_pasada_lazo/1,      % -Pasada
            % explanations
            refutadas/1,              % -Refutadas
            poner_refutadas/1         % +Refutadas
          ]).

/** <module> The state of the goal being answered

Everything the engine keeps about the goal under way lives in the registers below, globals of
the host, and only this module reads or writes them: the other modules ask through the
operations it exports. A register is backtrackable (b: set with b_setval/2, undone when the
branch that set it is) or not (nb: it holds until set again). empezar_estado/1 gives each its
value at the start of a goal, terminar_estado/0 lets go of what the goal held.

| Register                | Kind | Shape                              | Meaning |
|-------------------------|------|------------------------------------|---------|
| `motor_dadas`           | nb   | a store, or `no`                   | the answer texts the goal gave (pregunta) |
| `motor_rama`            | b    | `segura`, `indefinida`, `dudosa`   | the class of an answer the branch gives: `dudosa` when it stands for a part of a tree not seen whole (frontera), else `indefinida` when it rests on something undefined |
| `motor_cortes`          | nb   | an integer                         | branches made doubtful and searches cut at a bound so far |
| `motor_fase`            | b    | `ninguna`, `sobre`, `bajo`          | how what is undefined is read (tabulacion) |
| `motor_ancestros`       | b    | a list of keys                     | the collections under way, innermost first (frontera) |
| `motor_presupuesto`     | b    | `sin`, or b(Pasos, Marca)           | the budget of derived negations in force (intensional): Pasos left, Marca that of the search that set it, c(Tocada) for a collection, s(Cortada, Tope) for a pass of the iterative deepening |
| `motor_pasada`          | b    | an integer from 1                  | the pass of the iterative deepening under way |
| `motor_tope`            | b    | `inf`, or an integer               | the count of inferences at which the collection under way ends |
| `motor_tope_tabla`      | b    | `no`, or t(Tope, Tamano)            | in the collection of a tabled goal: where it ends and its bound on answer cells |
| `motor_bloque`          | b    | `no`, or bloque(Objetivo, Claves)   | the goal of a collection may take its table whole (tabulacion) |
| `motor_tablas`          | nb   | m(Claves, Tablas, Cuantas, Pila, Tope) | the tables of the goal (tabulacion) |
| `motor_pila_tablas`     | b    | a list of e(Profundidad, p or m, X) | the pioneers and collections under way, newest first |
| `motor_lazos`           | b    | a list of tries                     | the loops through negation being decided, newest first |
| `motor_pasada_lazo`     | b    | an integer                         | the pass of the loop being decided (0 outside any) |
| `motor_pasadas_lazo`    | nb   | an integer                         | the last number given to such a pass |
| `explicacion_refutadas` | b    | a list of Region-Clave              | the refutations an explanation has under way (explicacion) |

A register a goal has not set yet reads as its start value. The operations that only read or
set a register are compiled as their body where they are called (en_linea/2, see terminos),
so that asking through them costs what the host's own call would.
*/

%!  empezar_estado(+Dadas) is det.
%   Every register at its start value, Dadas the store of the goal's answer texts.
empezar_estado(Dadas) :-
    nb_setval(motor_dadas, Dadas),
    nb_setval(motor_rama, segura),
    nb_setval(motor_cortes, 0),
    nb_setval(motor_fase, ninguna),
    nb_setval(motor_ancestros, []),
    nb_setval(motor_presupuesto, sin),
    nb_setval(motor_pasada, 1),
    nb_setval(motor_tope, inf),
    nb_setval(motor_tope_tabla, no),
    nb_setval(motor_bloque, no),
    nb_setval(motor_pila_tablas, []),
    nb_setval(motor_lazos, []),
    nb_setval(motor_pasada_lazo, 0),
    nb_setval(motor_pasadas_lazo, 0).

%!  terminar_estado is det.
%   The goal is over: no store of texts, no budget.
terminar_estado :-
    nb_setval(motor_dadas, no),
    nb_setval(motor_presupuesto, sin).

%!  dadas(-Dadas) is det.
%   The store of the goal's answer texts, `no` outside a goal.
dadas(Dadas) :-
    (   nb_current(motor_dadas, Dadas0) -> Dadas = Dadas0 ; Dadas = no ).

% ---------------------------------------------------------------- the branch

%   The state of a branch is the class of the answers it gives, from best to worst: `segura`,
%   `indefinida`, `dudosa`. A mark makes it worse, never better; backtracking undoes it.

%!  rama(-Clase) is det.
%   The class of an answer the current branch gives.
rama(Clase) :-
    (   nb_current(motor_rama, Clase0) -> Clase = Clase0 ; Clase = segura ).

%!  poner_rama(+Clase) is det.
%   The current branch goes on in that state (backtrackable).
poner_rama(Clase) :-
    b_setval(motor_rama, Clase).

%!  dudosa is semidet.
%   The current branch is doubtful.
dudosa :-
    nb_current(motor_rama, dudosa).

%!  marcar_dudosa is det.
%   Makes the current branch doubtful until it is undone.
marcar_dudosa :-
    contar_corte,
    b_setval(motor_rama, dudosa).

%!  indefinida is semidet.
%   The current branch rests on something undefined in the well-founded model, and is not
%   doubtful.
indefinida :-
    nb_current(motor_rama, indefinida).

%!  marcar_indefinida is semidet.
%   The current branch rests on something undefined: so it is (unless it is doubtful, which is
%   worse), or, while a loop through negation is being decided, it holds or fails (see fase/1).
marcar_indefinida :-
    fase(Fase),
    (   Fase == ninguna
    ->  (   nb_current(motor_rama, dudosa) -> true ; b_setval(motor_rama, indefinida) )
    ;   Fase == sobre
    ).

%!  sin_dudas(:Objetivo) is nondet.
%   Objetivo from a sure and true state. Each answer of Objetivo leaves the branch as the answer
%   made it.
:- meta_predicate sin_dudas(0).
sin_dudas(Objetivo) :-
    poner_rama(segura),
    call(Objetivo).

%!  cortes(-Cuantos) is det.
%   How many times, so far in the goal, a branch turned doubtful or a search was cut at its
%   bound: a table whose loop saw one is not seen whole (see tabulacion).
cortes(Cuantos) :-
    (   nb_current(motor_cortes, Cuantos0) -> Cuantos = Cuantos0 ; Cuantos = 0 ).

%!  contar_corte is det.
%   One more (see cortes/1).
contar_corte :-
    cortes(C),
    C1 is C + 1,
    nb_setval(motor_cortes, C1).

%!  fase(-Fase) is det.
%   How the current point reads what is undefined (see tabulacion): `ninguna` as undefined,
%   `sobre` as true (it is computing what may hold), `bajo` as false (what surely holds).
fase(Fase) :-
    (   nb_current(motor_fase, Fase0) -> Fase = Fase0 ; Fase = ninguna ).

%!  poner_fase(+Fase) is det.
%   The current branch goes on in that phase (backtrackable).
poner_fase(Fase) :-
    b_setval(motor_fase, Fase).

% ---------------------------------------------------------------- collections and budgets

%!  ancestros(-Claves) is det.
%   The keys of the collections under way, innermost first.
ancestros(Claves) :-
    (   nb_current(motor_ancestros, Claves0) -> Claves = Claves0 ; Claves = [] ).

%!  poner_ancestros(+Claves) is det.
poner_ancestros(Claves) :-
    b_setval(motor_ancestros, Claves).

%!  en_curso(+Clave) is semidet.
%   A collection of the goal of this key is under way around the current one.
en_curso(Clave) :-
    nb_current(motor_ancestros, Claves),
    memberchk(Clave, Claves).

%!  presupuesto_en_vigor(-Presupuesto) is det.
%   The budget of derived negations in force: `sin` or b(Pasos, Marca).
presupuesto_en_vigor(Presupuesto) :-
    (   nb_current(motor_presupuesto, Presupuesto0) -> Presupuesto = Presupuesto0 ; Presupuesto = sin ).

%!  poner_presupuesto(+Presupuesto) is det.
poner_presupuesto(Presupuesto) :-
    b_setval(motor_presupuesto, Presupuesto).

%!  marcar_alcanzado(+Marca) is det.
%   The search of a budget's mark reached its bound: a collection's, c(Tocada), for good; a
%   pass's, s(Cortada, Tope), in the branch that reached it.
marcar_alcanzado(Marca) :-
    (   Marca = c(_)
    ->  nb_setarg(1, Marca, si)
    ;   setarg(2, Marca, si)
    ).

%!  marcar_agotado(+Marca) is det.
%!  agotado(+Marca) is semidet.
%   The budget of the search of Marca ran out somewhere (for good).
marcar_agotado(Marca) :-
    nb_setarg(1, Marca, si).

agotado(Marca) :-
    arg(1, Marca, si).

%!  alcanzado(+Marca) is semidet.
%   The branch of a pass, s(Cortada, Tope), reached the bound of its pass.
alcanzado(Marca) :-
    arg(2, Marca, si).

%!  marca_profundidad(+Marca, -Profundidad) is det.
%!  poner_marca_profundidad(+Marca, +Profundidad) is det.
%   The mark of a collection on pila_tablas/1, m(Profundidad): the least depth that a loop
%   leaving the collection reached, `no` while none did (for good).
marca_profundidad(Marca, Profundidad) :-
    arg(1, Marca, Profundidad).

poner_marca_profundidad(Marca, Profundidad) :-
    nb_setarg(1, Marca, Profundidad).

%!  pasada(-Pasada) is det.
%   The pass of the iterative deepening under way.
pasada(Pasada) :-
    (   nb_current(motor_pasada, Pasada0) -> Pasada = Pasada0 ; Pasada = 1 ).

%!  poner_pasada(+Pasada) is det.
poner_pasada(Pasada) :-
    b_setval(motor_pasada, Pasada).

%!  tope(-Tope) is det.
%   The count of inferences at which the collection under way ends, `inf` outside any.
tope(Tope) :-
    (   nb_current(motor_tope, Tope0) -> Tope = Tope0 ; Tope = inf ).

%!  poner_tope(+Tope) is det.
poner_tope(Tope) :-
    b_setval(motor_tope, Tope).

%!  tope_tabla(-TopeTabla) is det.
%   t(Tope, Tamano) in the collection of a tabled goal, `no` elsewhere.
tope_tabla(TopeTabla) :-
    (   nb_current(motor_tope_tabla, TopeTabla0) -> TopeTabla = TopeTabla0 ; TopeTabla = no ).

%!  poner_tope_tabla(+TopeTabla) is det.
poner_tope_tabla(TopeTabla) :-
    b_setval(motor_tope_tabla, TopeTabla).

%!  bloque(-Bloque) is det.
%   What a collection left for its goal's first call: bloque(Objetivo, Claves), or `no`.
bloque(Bloque) :-
    (   nb_current(motor_bloque, Bloque0) -> Bloque = Bloque0 ; Bloque = no ).

%!  poner_bloque(+Bloque) is det.
poner_bloque(Bloque) :-
    b_setval(motor_bloque, Bloque).

% ---------------------------------------------------------------- tables

%!  tablas(-Tablas) is semidet.
%   The tables of the goal, m(Claves, Tablas, Cuantas, Pila, Tope); fails before the first goal.
tablas(Tablas) :-
    nb_current(motor_tablas, Tablas).

%!  poner_tablas(+Tablas) is det.
poner_tablas(Tablas) :-
    nb_setval(motor_tablas, Tablas).

%!  pila_tablas(-Pila) is det.
%   The pioneers and collections under way, newest first.
pila_tablas(Pila) :-
    (   nb_current(motor_pila_tablas, Pila0) -> Pila = Pila0 ; Pila = [] ).

%!  poner_pila_tablas(+Pila) is det.
poner_pila_tablas(Pila) :-
    b_setval(motor_pila_tablas, Pila).

%!  lazos(-Lazos) is det.
%   The loops through negation being decided, newest first.
lazos(Lazos) :-
    (   nb_current(motor_lazos, Lazos0) -> Lazos = Lazos0 ; Lazos = [] ).

%!  poner_lazos(+Lazos) is det.
poner_lazos(Lazos) :-
    b_setval(motor_lazos, Lazos).

%!  pasada_lazo(-Pasada) is det.
%   The pass of the loop being decided, 0 outside any.
pasada_lazo(Pasada) :-
    (   nb_current(motor_pasada_lazo, Pasada0) -> Pasada = Pasada0 ; Pasada = 0 ).

%!  poner_pasada_lazo(+Pasada) is det.
poner_pasada_lazo(Pasada) :-
    b_setval(motor_pasada_lazo, Pasada).

%!  nueva_pasada_lazo(-Pasada) is det.
%   A number no pass of the goal had, for a pass that starts now.
nueva_pasada_lazo(Pasada) :-
    (   nb_current(motor_pasadas_lazo, Antes) -> true ; Antes = 0 ),
    Pasada is Antes + 1,
    nb_setval(motor_pasadas_lazo, Pasada).

% ---------------------------------------------------------------- explanations

%!  refutadas(-Refutadas) is det.
refutadas(Refutadas) :-
    (   nb_current(explicacion_refutadas, Refutadas0) -> Refutadas = Refutadas0 ; Refutadas = [] ).

%!  poner_refutadas(+Refutadas) is det.
poner_refutadas(Refutadas) :-
    b_setval(explicacion_refutadas, Refutadas).

% ---------------------------------------------------------------- expansion where called

%   The operations that only read or set a register are compiled as their body where they are
%   called (see en_linea/2 in terminos).
terminos:en_linea(estado, dadas(_)).
terminos:en_linea(estado, dudosa).
terminos:en_linea(estado, indefinida).
terminos:en_linea(estado, rama(_)).
terminos:en_linea(estado, poner_rama(_)).
terminos:en_linea(estado, cortes(_)).
terminos:en_linea(estado, fase(_)).
terminos:en_linea(estado, poner_fase(_)).
terminos:en_linea(estado, ancestros(_)).
terminos:en_linea(estado, poner_ancestros(_)).
terminos:en_linea(estado, en_curso(_)).
terminos:en_linea(estado, presupuesto_en_vigor(_)).
terminos:en_linea(estado, poner_presupuesto(_)).
terminos:en_linea(estado, marcar_alcanzado(_)).
terminos:en_linea(estado, marcar_agotado(_)).
terminos:en_linea(estado, agotado(_)).
terminos:en_linea(estado, alcanzado(_)).
terminos:en_linea(estado, marca_profundidad(_, _)).
terminos:en_linea(estado, poner_marca_profundidad(_, _)).
terminos:en_linea(estado, pasada(_)).
terminos:en_linea(estado, poner_pasada(_)).
terminos:en_linea(estado, tope(_)).
terminos:en_linea(estado, poner_tope(_)).
terminos:en_linea(estado, tope_tabla(_)).
terminos:en_linea(estado, poner_tope_tabla(_)).
terminos:en_linea(estado, bloque(_)).
terminos:en_linea(estado, poner_bloque(_)).
terminos:en_linea(estado, tablas(_)).
terminos:en_linea(estado, poner_tablas(_)).
terminos:en_linea(estado, pila_tablas(_)).
terminos:en_linea(estado, poner_pila_tablas(_)).
terminos:en_linea(estado, lazos(_)).
terminos:en_linea(estado, poner_lazos(_)).
terminos:en_linea(estado, pasada_lazo(_)).
terminos:en_linea(estado, poner_pasada_lazo(_)).
terminos:en_linea(estado, refutadas(_)).
terminos:en_linea(estado, poner_refutadas(_)).
