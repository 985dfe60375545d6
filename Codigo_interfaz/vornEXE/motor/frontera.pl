:- module(frontera,
          [ frontera/6,               % +Objetivo, +Visibles, +Clave, +Limite, +Tamano, -Respuestas
            coleccion/3,              % +Objetivo, +Visibles, -Respuestas
            relevantes/5,             % +Registros, +Variables, +Inicio, -Ds, -Nuevas
            libres/1,                 % +Valores
            juntar/3,                 % +Plantilla, :Objetivo, -Lista
            clave/2                   % +Objetivo, -Clave
          ]).
:- use_module(terminos, [quitar_vars/3, vars_dentro/2, miembro/2, concatenar/3, posicion/4,
                          valores/2, bolsa_nueva/1, guardar/3, guardadas/2]).
:- use_module(desigualdades, [restricciones_de/2, ultimo_id/1]).
:- use_module(resolucion, [tabulado/1]).
:- use_module(presupuestos, [medida/4, tocada/1]).
:- use_module(estado, [ en_curso/1, rama/1, poner_rama/1, sin_dudas/1,
                        fase/1, poner_fase/1, ancestros/1, poner_ancestros/1,
                        poner_presupuesto/1, pasada/1, poner_tope/1, poner_tope_tabla/1,
                        poner_bloque/1, pila_tablas/1, poner_pila_tablas/1,
                        marca_profundidad/2 ]).

/** <module> The frontier of a negated goal

Collects every answer of a goal under the current state, as data cut loose from it: the
values of the visible variables and the disequalities on them, copied without attributes,
so that the locals of each answer are fresh variables of that answer. Live disequalities are
always in normal form (desigualdades keeps them so), and one that mentions a local outside
the values can always be met, so it is left out.

A search that a bound ended early has not failed. Every branch of a derivation is either
sure or doubtful: a branch turns doubtful (marcar_dudosa/0, which holds until the branch is
undone, see estado) where something stands for a part of the tree that
was not seen whole. A doubtful answer is no answer: it only says that the answers of that part
lie within its values. A collection therefore gives two lists: the sure answers, which are
answers, and the doubtful ones, which together with them cover every answer the goal could
have. A negation drawn from both lists holds; what it leaves undecided lies within the
doubtful ones.

An answer that binds nothing and adds no disequality ends the search at once when it is sure:
the negation can only fail, and the goal's other answers, perhaps infinitely many, do not
matter. A doubtful one covers everything, so only a sure one found later can still decide.

Each collection runs within a budget (see presupuestos), and the collections under way are kept
by their keys (ancestros/1 in estado), so that a goal met again inside its own collection is
known for a loop (en_curso/1). The negation of a frontier is complemento's.
*/

contraria(ninguna, ninguna).
contraria(sobre, bajo).
contraria(bajo, sobre).

%!  frontera(+Objetivo, +Visibles, +Clave, +Limite, +Tamano, -Respuestas) is det.
%   Clave names the goal among the collections under way; Limite is its budget of inferences
%   (at most presupuesto/1). Respuestas is
%   - `trivial`: a sure answer binds no visible variable and adds nothing;
%   - `excedida`: the Limite inferences ran out, or the answers, all together, took more than
%     Tamano cells;
%   - `bucle(Profundidad)`: the goal's derivation reached a table whose call is still being
%     solved around the collection, at that depth (a loop through this negation): its answers
%     are not all known yet;
%   - f(Seguras, Dudosas, Indefinidas): the sure, the doubtful and the undefined answers, each
%     Valores-Desigualdades with Desigualdades a list of Ys-Ligaduras. A doubtful or undefined
%     answer that a sure one without disequalities covers is left out.
frontera(Objetivo, Visibles, Clave, Limite, Tamano, Respuestas) :-
    (   Limite < 50
    ->  Respuestas = excedida
    ;   ultimo_id(Inicio),
        Cuenta = c(Cero),             % built at run time, so nb_setarg/3 may change it
        Cero = 0,
        rama(Antes),
        pasada(Pasada),
        Estado = c(No),               % built at run time, so nb_setarg/3 may change it
        No = no,
        Marca = m(No2),               % the same: the depth a loop leaving the collection reached
        No2 = no,
        statistics(inferences, Ahora),
        Tope is Ahora + Limite,
        call_with_inference_limit(
            catch(juntar(R, respuesta(Objetivo, Visibles, Inicio, Tamano, Cuenta,
                                      b(Pasada, Estado)-Tope-Clave-Marca, R),
                         Todas),
                  Bola,
                  fin_temprano(Bola, Todas)),
            Limite, Resultado),
        poner_rama(Antes),
        tocada(Estado),
        (   Resultado == inference_limit_exceeded
        ->  Respuestas = excedida
        ;   ( Todas == trivial ; Todas == excedida )
        ->  Respuestas = Todas
        ;   marca_profundidad(Marca, Hasta), Hasta \== no
        ->  Respuestas = bucle(Hasta)
        ;   repartir(Todas, Seguras, Dudosas0, Indefinidas0),
            sin_cubiertas(Dudosas0, Seguras, Dudosas),
            sin_cubiertas(Indefinidas0, Seguras, Indefinidas),
            Respuestas = f(Seguras, Dudosas, Indefinidas)
        )
    ).

%   juntar(+Plantilla, :Objetivo, -Lista): the instances of Plantilla for the answers of
%   Objetivo, as findall/3 gives them, in a list of this call's own. The host's findall/3 keeps
%   the lists under way in one stack per thread, and inference limits that end nested
%   collections at the wrong moment can leave that stack crossed, so that one collection's
%   answers land in another's list: a negation would then hold that does not. Here each
%   answer is copied once into a bag of this call's own (see terminos), and a collection cut
%   short leaves nothing behind.
:- meta_predicate juntar(?, 0, -).
juntar(Plantilla, Objetivo, Lista) :-
    bolsa_nueva(Bolsa),
    (   call(Objetivo),
        guardar(Bolsa, Plantilla, _),
        fail
    ;   guardadas(Bolsa, Lista)
    ).

fin_temprano(motor_respuesta_trivial, trivial) :- !.
fin_temprano(motor_frontera_excedida, excedida) :- !.
fin_temprano(Bola, _) :-
    throw(Bola).

respuesta(Objetivo, Visibles, Inicio, Tamano, Cuenta, Tope, Respuesta) :-
    respuesta(Objetivo, Visibles, Inicio, Tamano, Tope, Respuesta),
    (   Tamano == inf
    ->  true
    ;   Respuesta = bloque(Clase, Filas)
    ->  forall(miembro(F, Filas), contar_tamano(Clase-F, Tamano, Cuenta))
    ;   contar_tamano(Respuesta, Tamano, Cuenta)
    ).

%   The cells of the answers so far, as each of them is kept alone.
contar_tamano(Respuesta, Tamano, Cuenta) :-
    '$term_size'(Respuesta, _, T),              % the host's own, as library(terms) has it
    arg(1, Cuenta, T0),
    T1 is T0 + T,
    (   T1 > Tamano
    ->  throw(motor_frontera_excedida)
    ;   nb_linkarg(1, Cuenta, T1)               % an integer: nothing to copy
    ).

respuesta(Objetivo, Visibles, Inicio, Tamano, Presupuesto-Tope-Clave-Marca, Respuesta) :-
    poner_presupuesto(Presupuesto),             % a collection must end
    poner_tope(Tope),
    ancestros(Claves),
    poner_ancestros([Clave|Claves]),
    pila_tablas(Pila),
    (   Pila = [e(K, _, _)|_] -> Profundidad is K + 1 ; Profundidad = 1 ),
    poner_pila_tablas([e(Profundidad, m, Marca)|Pila]),
    fase(Fase),
    contraria(Fase, Dentro),
    poner_fase(Dentro),
    (   tabulado(Objetivo)
    ->  Bloque = bloque(Objetivo, Entera),
        poner_tope_tabla(t(Tope, Tamano))
    ;   Bloque = no,
        poner_tope_tabla(no)
    ),
    poner_bloque(Bloque),
    sin_dudas(vorn_programa:Objetivo),
    rama(Clase),
    (   nonvar(Entera)
    ->  en_bloque(Entera, Objetivo, Visibles, Clase, Respuesta)
    ;   respuesta_suelta(Visibles, Inicio, Clase, Respuesta)
    ).

%   The table of a tabled goal may come whole: the list of its answers, ground and without
%   disequalities (see tabulacion), as bloque(Clase, Filas), the values of each in Filas.
en_bloque(Claves, Objetivo, Visibles, Clase, bloque(Clase, Filas)) :-
    (   Visibles == [], Clase == segura, Claves \== []
    ->  throw(motor_respuesta_trivial)
    ;   Objetivo =.. [_|Args],
        filas(Claves, Args, Visibles, Filas)
    ).

%   The values of each answer: the arguments where the goal has its visible variables, when
%   each is an argument of its own; else a copy of the goal's arguments taken by the answer's.
filas(Claves, Args, Visibles, Filas) :-
    (   posiciones(Visibles, Args, Ps)
    ->  filas_por_posicion(Claves, Ps, Filas)
    ;   filas_por_copia(Claves, Args, Visibles, Filas)
    ).

posiciones([], _, []).
posiciones([V|Vs], Args, [P|Ps]) :-
    posicion(Args, V, 1, P),
    posiciones(Vs, Args, Ps).

filas_por_posicion([], _, []).
filas_por_posicion([C|Cs], Ps, [Valores-[]|Fs]) :-
    valores_en(Ps, C, Valores),
    filas_por_posicion(Cs, Ps, Fs).

valores_en([], _, []).
valores_en([P|Ps], C, [V|Vs]) :-
    arg(P, C, V),
    valores_en(Ps, C, Vs).

filas_por_copia([], _, _, []).
filas_por_copia([C|Cs], Args, Visibles, [Valores-[]|Fs]) :-
    C =.. [_|ArgsC],
    copy_term_nat(Args-Visibles, ArgsC-Valores),
    filas_por_copia(Cs, Args, Visibles, Fs).

%   One answer of the goal, as the state holds it.
respuesta_suelta(Visibles, Inicio, Clase, Respuesta) :-
    term_variables(Visibles, Ws),
    (   Ws == []
    ->  Ds = [], Nuevas = no
    ;   restricciones_de(Ws, Registros),
        relevantes(Registros, Ws, Inicio, Ds, Nuevas)
    ),
    (   Clase == segura, Nuevas == no, libres(Visibles)
    ->  throw(motor_respuesta_trivial)
    ;   (   Ds == [], ground(Visibles)                  % nothing to cut loose
        ->  Respuesta = Clase-(Visibles-[])
        ;   copy_term_nat(Visibles-Ds, Copia),
            Respuesta = Clase-Copia
        )
    ).

%!  relevantes(+Registros, +Variables, +Inicio, -Ds, -Nuevas) is det.
%   The disequalities of the records that mention only the Variables, as Ys-Ligaduras, each
%   once: a variable may carry the same one twice (a call whose answers are put again where
%   they hold already, as a table's consumer gets them), and an answer that kept both would
%   differ from the one before it, and the next from that one, without end. Nuevas is `si`
%   when one of them is a record from Inicio on.
relevantes(Registros, Ws, Inicio, Ds, Nuevas) :-
    relevantes_(Registros, Ws, Inicio, Ds0, Nuevas),
    sin_repetidas(Ds0, Ds).

relevantes_([], _, _, [], no).
relevantes_([d(Id, _, Ys, Ls)|Rs], Ws, Inicio, Ds, Nuevas) :-
    term_variables(Ls, Vs),
    (   Ys == [] -> Libres = Vs ; quitar_vars(Vs, Ys, Libres) ),
    (   vars_dentro(Libres, Ws)
    ->  Ds = [Ys-Ls|Ds1],
        (   Id >= Inicio -> Nuevas = si ; Nuevas = Nuevas1 )
    ;   Ds = Ds1, Nuevas = Nuevas1
    ),
    relevantes_(Rs, Ws, Inicio, Ds1, Nuevas1).

%   The first of each disequality that comes more than once (the same term), the order kept.
sin_repetidas(Ds0, Ds) :-
    (   Ds0 = [_, _|_]
    ->  numeradas(Ds0, 1, Numeradas),
        sort(2, @<, Numeradas, Unicas),           % the first of those alike stays
        length(Unicas, N),
        length(Ds0, N0),
        (   N =:= N0
        ->  Ds = Ds0
        ;   sort(1, @<, Unicas, EnOrden),
            valores(EnOrden, Ds)
        )
    ;   Ds = Ds0
    ).

numeradas([], _, []).
numeradas([D|Ds], N, [N-D|Ns]) :-
    N1 is N + 1,
    numeradas(Ds, N1, Ns).

%!  libres(+Valores) is semidet.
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

repartir([], [], [], []).
repartir([bloque(Clase, Filas)|Rs], Seguras, Dudosas, Indefinidas) :- !,
    (   Clase == segura
    ->  concatenar(Filas, Seguras1, Seguras), Dudosas = Dudosas1, Indefinidas = Indefinidas1
    ;   Clase == dudosa
    ->  Seguras = Seguras1, concatenar(Filas, Dudosas1, Dudosas), Indefinidas = Indefinidas1
    ;   Seguras = Seguras1, Dudosas = Dudosas1, concatenar(Filas, Indefinidas1, Indefinidas)
    ),
    repartir(Rs, Seguras1, Dudosas1, Indefinidas1).
repartir([Clase-R|Rs], Seguras, Dudosas, Indefinidas) :-
    (   Clase == segura
    ->  Seguras = [R|Seguras1], Dudosas = Dudosas1, Indefinidas = Indefinidas1
    ;   Clase == dudosa
    ->  Seguras = Seguras1, Dudosas = [R|Dudosas1], Indefinidas = Indefinidas1
    ;   Seguras = Seguras1, Dudosas = Dudosas1, Indefinidas = [R|Indefinidas1]
    ),
    repartir(Rs, Seguras1, Dudosas1, Indefinidas1).

%   A doubtful or undefined answer within a sure one that has no disequalities says nothing
%   more.
sin_cubiertas([], _, []).
sin_cubiertas([D|Ds], Seguras, Quedan) :-
    (   D = Valores-_,
        miembro(General-[], Seguras),
        subsumes_term(General, Valores)
    ->  Quedan = Quedan1
    ;   Quedan = [D|Quedan1]
    ),
    sin_cubiertas(Ds, Seguras, Quedan1).

%!  clave(+Objetivo, -Clave) is det.
%   A number equal for two goals that differ only in the names of their variables.
clave(Objetivo, Clave) :-
    copy_term_nat(Objetivo, Copia),
    numbervars(Copia, 0, _),
    term_hash(Copia, Clave).

%!  coleccion(+Objetivo, +Visibles, -Respuestas) is det.
%   The frontier of Objetivo within the budget of a collection started now (see frontera/6),
%   or `excedida` when a collection of the same goal is under way.
coleccion(Objetivo, Visibles, Respuestas) :-
    clave(Objetivo-Visibles, Clave),
    (   en_curso(Clave)
    ->  Respuestas = excedida
    ;   medida(Objetivo, Limite, Tamano, _),
        frontera(Objetivo, Visibles, Clave, Limite, Tamano, Respuestas)
    ).
