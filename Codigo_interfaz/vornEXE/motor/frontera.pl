:- module(frontera,
          [ frontera/3,               % +Objetivo, +Visibles, -Respuestas
            frontera/4                % +Objetivo, +Visibles, +Tamano, -Respuestas
          ]).
:- use_module(terminos, [quitar_vars/3, vars_dentro/2]).
:- use_module(desigualdades, [restricciones_de/2, ultimo_id/1]).
:- use_module(intensional, [sin_profundidad/1]).

/** <module> The frontier of a negated goal

Collects every answer of a goal under the current state, as data cut loose from it: the
values of the visible variables and the disequalities on them, copied without attributes,
so that the locals of each answer are fresh variables of that answer. Live disequalities are
always in normal form (desigualdades keeps them so), and one that mentions a local outside
the values can always be met, so it is left out. An answer that binds nothing and adds no
disequality ends the search at once: the negation can only fail, and the goal's other
answers, perhaps infinitely many, do not matter.
*/

%!  frontera(+Objetivo, +Visibles, -Respuestas) is det.
%   Respuestas is `trivial` when some answer binds no visible variable and adds nothing,
%   otherwise the list of Valores-Desigualdades, Desigualdades a list of Ys-Ligaduras.
frontera(Objetivo, Visibles, Respuestas) :-
    frontera(Objetivo, Visibles, inf, Respuestas).

%!  frontera(+Objetivo, +Visibles, +Tamano, -Respuestas) is det.
%   The same, or `excedida` as soon as the answers, all together, take more than Tamano cells.
frontera(Objetivo, Visibles, Tamano, Respuestas) :-
    ultimo_id(Inicio),
    Cuenta = c(Cero),             % built at run time, so nb_setarg/3 may change it
    Cero = 0,
    catch(findall(R, respuesta(Objetivo, Visibles, Inicio, Tamano, Cuenta, R), Respuestas),
          Bola,
          fin_temprano(Bola, Respuestas)).

fin_temprano(motor_respuesta_trivial, trivial) :- !.
fin_temprano(motor_frontera_excedida, excedida) :- !.
fin_temprano(Bola, _) :-
    throw(Bola).

respuesta(Objetivo, Visibles, Inicio, Tamano, Cuenta, Respuesta) :-
    respuesta(Objetivo, Visibles, Inicio, Respuesta),
    (   Tamano == inf
    ->  true
    ;   term_size(Respuesta, T),
        arg(1, Cuenta, T0),
        T1 is T0 + T,
        (   T1 > Tamano
        ->  throw(motor_frontera_excedida)
        ;   nb_linkarg(1, Cuenta, T1)           % an integer: nothing to copy
        )
    ).

respuesta(Objetivo, Visibles, Inicio, Respuesta) :-
    sin_profundidad(vorn_programa:Objetivo),
    term_variables(Visibles, Ws),
    (   Ws == []
    ->  Ds = [], Nuevas = no
    ;   restricciones_de(Ws, Registros),
        relevantes(Registros, Ws, Inicio, Ds, Nuevas)
    ),
    (   Nuevas == no, libres(Visibles)
    ->  throw(motor_respuesta_trivial)
    ;   copy_term_nat(Visibles-Ds, Respuesta)
    ).

relevantes([], _, _, [], no).
relevantes([d(Id, _, Ys, Ls)|Rs], Ws, Inicio, Ds, Nuevas) :-
    term_variables(Ls, Vs),
    (   Ys == [] -> Libres = Vs ; quitar_vars(Vs, Ys, Libres) ),
    (   vars_dentro(Libres, Ws)
    ->  Ds = [Ys-Ls|Ds1],
        (   Id >= Inicio -> Nuevas = si ; Nuevas = Nuevas1 )
    ;   Ds = Ds1, Nuevas = Nuevas1
    ),
    relevantes(Rs, Ws, Inicio, Ds1, Nuevas1).

%   The values are distinct free variables: nothing was bound.
libres(Vs) :-
    todas_libres(Vs),
    term_variables(Vs, Ws),
    length(Vs, N),
    length(Ws, N).

todas_libres([]).
todas_libres([V|Vs]) :-
    var(V),
    todas_libres(Vs).
