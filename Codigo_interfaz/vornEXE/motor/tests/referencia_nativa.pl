/*  Prolog versions of the engine's native parts, kept for the tests only: the tests hold the
    native ones to the same behaviour on the same inputs.
    - the store of a table's answers (tabulacion's respuesta_* in tablas_nativas.cpp): a store
      is s(Primera, Ultima, Vistas, Mejorada): its answers a list of cells c(r(Clase, Respuesta), Siguiente) ended by `fin`,
      Ultima the last cell (`no` while there is none), Vistas a trie from each answer to its
      best class, Mejorada `mejorada` once an answer came again with a better class; a position
      is a cell;
    - the store of the texts given (pregunta's dada_nueva/3), a trie from each text to its pass.
*/
:- module(referencia_nativa,
          [ respuestas_nuevas_prolog/1,
            respuestas_vaciar_prolog/1,
            respuesta_anadir_prolog/3,
            respuesta_vista_prolog/3,
            respuesta_siguiente_prolog/6,
            respuesta_dada_prolog/3,
            respuestas_desde_prolog/5,
            respuestas_fijas_prolog/2,
            dada_nueva_prolog/3
          ]).
:- use_module(library(lists)).

respuestas_nuevas_prolog(s(c(inicio, fin), no, Vistas, no)) :-
    trie_new(Vistas).

respuestas_vaciar_prolog(Almacen) :-
    trie_new(Vistas),
    nb_setarg(3, Almacen, Vistas),
    nb_setarg(1, Almacen, c(inicio, fin)),
    nb_setarg(2, Almacen, no),
    nb_setarg(4, Almacen, no).

respuesta_anadir_prolog(Almacen, Clase, Respuesta) :-
    (   ground(Respuesta) -> Copia = Respuesta ; copy_term_nat(Respuesta, Copia) ),
    arg(3, Almacen, Vistas),
    (   trie_lookup(Vistas, Copia, Antes)
    ->  (   Clase \== Antes,
            mejor(Clase, Antes)
        ->  trie_update(Vistas, Copia, Clase),
            nb_setarg(4, Almacen, mejorada),
            anadir_celda(Almacen, r(Clase, Copia))
        ;   true
        )
    ;   trie_insert(Vistas, Copia, Clase),
        anadir_celda(Almacen, r(Clase, Copia))
    ).

anadir_celda(Almacen, R) :-
    arg(2, Almacen, Ultima0),
    (   Ultima0 == no -> arg(1, Almacen, Ultima) ; Ultima = Ultima0 ),
    nb_setarg(2, Ultima, c(R, fin)),
    arg(2, Ultima, Nueva),
    nb_linkarg(2, Almacen, Nueva).

mejor(Clase, Antes) :-
    rango(Clase, N),
    rango(Antes, M),
    N > M.

rango(segura, 3).
rango(indefinida, 2).
rango(dudosa, 1).
rango(posible, 0).

respuesta_vista_prolog(Almacen, Respuesta, Clase) :-
    arg(3, Almacen, Vistas),
    trie_lookup(Vistas, Respuesta, Clase).

respuesta_siguiente_prolog(Almacen, Desde, Cuales, Hasta, Clase, Respuesta) :-
    (   Desde == 0 -> arg(1, Almacen, Celda) ; Celda = Desde ),
    siguiente(Celda, Almacen, Cuales, Hasta, Clase, Respuesta).

siguiente(Celda, Almacen, Cuales, Hasta, Clase, Respuesta) :-
    arg(2, Celda, Siguiente),
    Siguiente \== fin,
    arg(1, Siguiente, r(Clase0, Copia)),
    (   ( Cuales == todas ; en_vigor(Almacen, Clase0, Copia) )
    ->  Hasta = Siguiente,
        Clase = Clase0,
        (   ground(Copia) -> Respuesta = Copia ; copy_term(Copia, Respuesta) )
    ;   siguiente(Siguiente, Almacen, Cuales, Hasta, Clase, Respuesta)
    ).

respuesta_dada_prolog(Almacen, Clase, Clave) :-
    ground(Clave),
    respuesta_anadir_prolog(Almacen, Clase, Clave-[]).

respuestas_desde_prolog(Almacen, Desde, Cuantas, Hasta, Respuestas) :-
    unas(Cuantas, Desde, Almacen, Hasta0, Respuestas),
    Respuestas \== [],
    Hasta = Hasta0.

unas(Cuantas, Desde, Almacen, Hasta, Respuestas) :-
    (   Cuantas > 0,
        respuesta_siguiente_prolog(Almacen, Desde, vigentes, Siguiente, Clase, Respuesta)
    ->  Respuestas = [Clase-Respuesta|Respuestas1],
        Cuantas1 is Cuantas - 1,
        unas(Cuantas1, Siguiente, Almacen, Hasta, Respuestas1)
    ;   Hasta = Desde,
        Respuestas = []
    ).

respuestas_fijas_prolog(Almacen, Claves) :-
    fijas_desde(0, Almacen, Claves).

fijas_desde(Desde, Almacen, Claves) :-
    (   respuesta_siguiente_prolog(Almacen, Desde, vigentes, Hasta, Clase, Respuesta)
    ->  Clase == segura,
        Respuesta = Clave-Ds,
        Ds == [],
        ground(Clave),
        Claves = [Clave|Claves1],
        fijas_desde(Hasta, Almacen, Claves1)
    ;   Claves = []
    ).

%   The copy of an answer with its best class.
en_vigor(Almacen, Clase, Copia) :-
    (   arg(4, Almacen, mejorada)
    ->  arg(3, Almacen, Vistas),
        trie_lookup(Vistas, Copia, Mejor),
        Mejor == Clase
    ;   true
    ).

% ---------------------------------------------------------------- the texts given

dada_nueva_prolog(Dadas, Texto, Pasada) :-
    (   Pasada =:= 1
    ->  ignore(trie_insert(Dadas, Texto, 1))
    ;   trie_lookup(Dadas, Texto, Antes)
    ->  Antes =:= Pasada
    ;   trie_insert(Dadas, Texto, Pasada)
    ).
