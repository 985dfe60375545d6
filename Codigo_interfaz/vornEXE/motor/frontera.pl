:- module(frontera,
          [ frontera/6,               % +Objetivo, +Visibles, +Clave, +Limite, +Tamano, -Respuestas
            coleccion/3,              % +Objetivo, +Visibles, -Respuestas
            negar_frontera/2,         % +Visibles, +Respuestas
            negar_todas/2,            % +Visibles, +Respuestas
            poner_todas/1,            % +Desigualdades
            relevantes/5,             % +Registros, +Variables, +Inicio, -Ds, -Nuevas
            libres/1,                 % +Valores
            juntar/3,                 % +Plantilla, :Objetivo, -Lista
            clave/2,                  % +Objetivo, -Clave
            medida/4,                 % +Objetivo, -Limite, -Tamano, -Recuerdo
            tocada/1,                 % +Estado
            presupuesto/1,            % -Inferencias
            veces_de_la_pasada/1      % -Veces
          ]).
:- use_module(terminos, [quitar_vars/3, vars_dentro/2, miembro/2, concatenar/3, posicion/4,
                          valores/2, bolsa_nueva/1, guardar/3, guardadas/2]).
:- use_module(desigualdades, [ restricciones_de/2, ultimo_id/1, poner_desigualdad/2,
                                guardar_exclusiones/2 ]).
:- use_module(ecuaciones, [igualar/1]).
:- use_module(universales, [desigualdad_universal/3]).
:- use_module(resolucion, [recursivo/1, tabulado/1]).
:- use_module(estado, [ marcar_dudosa/0, marcar_indefinida/0, en_curso/1, rama/2, poner_rama/2,
                        sin_dudas/1, clase_de_la_rama/1, fase/1, poner_fase/1,
                        ancestros/1, poner_ancestros/1, presupuesto_en_vigor/1,
                        poner_presupuesto/1, marcar_alcanzado/1, pasada/1, tope/1, poner_tope/1,
                        tope_tabla/1, poner_tope_tabla/1, poner_bloque/1, pila_tablas/1,
                        poner_pila_tablas/1, marca_profundidad/2 ]).

/** <module> The frontier of a negated goal, and its negation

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

Each collection runs within a budget of inferences, taken from what the collection around it
has left (presupuesto/1): a collection nested in another gets half of what is left, so an
endless inner one runs out first and leaves the outer one whole; a tabled goal's collection,
when the one around it is a tabled goal's too, and the collection of a goal that reaches no
recursion, which cannot be endless, share that one's budget instead (medida/4).
The collections under way are kept by their keys (ancestros/1 in estado), so that a goal met
again inside its own collection is known for a loop (en_curso/1). How large the budget of a
collection is depends on the goal's predicate (medida/4, see negacion).

The negation of a frontier (negar_frontera/2):

`!G` is the conjunction, over the answers ∃L (θ ∧ D) of G, of their negations, and each of
those is the disjunction of two disjoint cases (L split into the locals of θ and the others,
whose disequalities were already left out):

    ¬∃L (θ ∧ D)  ≡  ∀L ¬θ  ∨  ∃L (θ ∧ ¬D)

with ¬D, for D = D1 ∧ ... ∧ Dk, the disjoint cases ¬D1, D1 ∧ ¬D2, ... Each ¬Di is an
equation again. The conjunction is worked through one case at a time by backtracking, so
every surviving combination is one answer of `!G`. The visible variables of G are all of its
variables: in a clause they are the clause's own, quantified at the clause.

The conjunction runs over the sure answers and the doubtful ones alike (see above), so each
answer it gives holds. When there are doubtful ones, what it leaves undecided lies within
them: each of them is then given too, as a doubtful case, so that whoever collects the answers
of a goal around this negation never takes the goal's frontier for whole.
*/

contraria(ninguna, ninguna).
contraria(sobre, bajo).
contraria(bajo, sobre).

%!  presupuesto(-Inferencias) is det.
%   The budget of a collection started now: the full one outside any collection, half of what
%   the collection around it has left inside one.
presupuesto(Inferencias) :-
    (   tope(Tope), integer(Tope)
    ->  resto(Tope, Resto),
        Inferencias is Resto // 2
    ;   limite_inicial(Inferencias)
    ).

%   The inferences left before Tope.
resto(Tope, Resto) :-
    statistics(inferences, Ahora),
    Resto is max(0, Tope - Ahora).

%!  veces_de_la_pasada(-Veces) is det.
%   How many times its first budget a budget that doubles with each pass of the iterative
%   deepening is in the pass under way.
veces_de_la_pasada(Veces) :-
    pasada(Pasada),
    Veces is 1 << min(Pasada - 1, 30).

limite_inicial(1000000).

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
        rama(Antes, AntesI),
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
        poner_rama(Antes, AntesI),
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
    clase_de_la_rama(Clase),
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

%   The budget of a collection of Objetivo started now: inferences and cells of answers, and
%   the budget to remember when it runs out (see excedida/2). A tabled goal's frontier is its
%   table, and a table has no other way to be answered: how deep a chain of negations of
%   tables nests (a loop through negation over a thousand positions nests a thousand deep)
%   must not decide whether it is answered. So a tabled goal's collection takes no share of
%   its own: inside a collection it may use all that that collection has left, and when that
%   runs out so has the collection around it (see negar/1 in negacion), which then chooses its
%   own way on; its cells of answers are counted against the same bound as those of the
%   collection around it. The goal's own negation of a tabled goal has no budget at all:
%   nothing waits for it, and the time limit ends a table that never ends. A goal that reaches
%   no recursion has a finite tree, and so has every negation inside it: nested in a
%   collection, it cannot be the endless one that a share would stop, so it too may use all
%   that the collection around it has left, and how deep such negations nest (through a local
%   variable, each level a collection inside the one before) does not decide whether the goal
%   is answered.
medida(Objetivo, Limite, Tamano, Recuerdo) :-
    presupuesto(Limite0),
    (   tabulado(Objetivo)
    ->  (   tope_tabla(t(Tope, Tamano0))                 % inside a tabled one: its rest
        ->  resto(Tope, Limite),
            Tamano = Tamano0
        ;   tope(Tope), integer(Tope)                       % inside another: a share
        ->  veces_de_la_pasada(Veces),
            Limite is min(Limite0, 30000 * Veces),
            Tamano is 20000 * Veces
        ;   Limite = 1000000000000000,                       % the goal's own: no cap but time
            Tamano = inf
        ),
        Recuerdo = Limite
    ;   recursivo(Objetivo)
    ->  Limite is min(Limite0, 30000),
        Tamano = 20000,
        Recuerdo = 1000000000
    ;   tope(Tope), integer(Tope)                           % inside another: its rest
    ->  resto(Tope, Limite),
        Tamano = 500000,
        Recuerdo = Limite
    ;   Limite = Limite0,
        Tamano = 500000,
        Recuerdo = Limite
    ).

%!  tocada(+Estado) is det.
%   A collection whose derived negations reached their bound (Estado = c(si)) leaves the
%   derivation around it marked as reaching it too.
tocada(c(Tocado)) :-
    (   Tocado == si,
        presupuesto_en_vigor(b(_, Marca))
    ->  marcar_alcanzado(Marca)
    ;   true
    ).

%!  negar_frontera(+Visibles, +Respuestas) is nondet.
%   The conjunction of the negations of a frontier (see frontera/6); then each undefined
%   answer where no sure one holds, as an undefined case; then, when the frontier has doubtful
%   answers, each of them as a doubtful case.
negar_frontera(_, trivial) :- !,
    fail.
negar_frontera(Visibles, f(Seguras, Dudosas, Indefinidas)) :-
    (   negar_todas(Visibles, Seguras),
        negar_todas(Visibles, Dudosas),
        negar_todas(Visibles, Indefinidas)
    ;   miembro(Valores-Ds, Indefinidas),
        igualar([Visibles = Valores]),
        poner_todas(Ds),
        negar_todas(Visibles, Seguras),
        marcar_indefinida
    ;   miembro(Valores-_, Dudosas),
        igualar([Visibles = Valores]),
        marcar_dudosa
    ).

poner_todas([]).
poner_todas([Ys-Ligaduras|Ds]) :-
    poner_desigualdad(Ys, Ligaduras),
    poner_todas(Ds).

%!  negar_todas(+Visibles, +Respuestas) is nondet.
%   The conjunction of the negations of the answers. Ground answers without disequalities,
%   of visible variables all free and distinct, the most common frontier of all, are each one
%   disequality in normal form already: they are stored in one pass.
negar_todas(_, []) :- !.
negar_todas(Visibles, Rs) :-
    Visibles \== [],
    fijas(Rs, Filas),
    libres(Visibles),
    !,
    guardar_exclusiones(Visibles, Filas).
negar_todas(Visibles, Rs) :-
    negar_una_a_una(Visibles, Rs).

negar_una_a_una(_, []).
negar_una_a_una(Visibles, [Valores-Ds|Rs]) :-
    negar_respuesta(Visibles, Valores, Ds),
    negar_una_a_una(Visibles, Rs).

fijas([], []).
fijas([Valores-[]|Rs], [Valores|Filas]) :-
    ground(Valores),
    fijas(Rs, Filas).

negar_respuesta(Visibles, Valores, Ds) :-
    term_variables(Valores, Locales),
    (   Ds == []
    ->  desigualdad_universal(Visibles, Valores, Locales)
    ;   (   desigualdad_universal(Visibles, Valores, Locales)
        ;   igualar([Visibles = Valores]),
            falla_alguna(Ds)
        )
    ).

falla_alguna([Ys-Ligaduras|Ds]) :-
    (   igualar(Ligaduras)
    ;   poner_desigualdad(Ys, Ligaduras),
        falla_alguna(Ds)
    ).
