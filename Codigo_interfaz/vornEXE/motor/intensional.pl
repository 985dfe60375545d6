:- module(intensional,
          [ metodo_negacion/2,        % +Objetivo, -Metodo
            negar_intensional/1,      % +Objetivo
            derivar_negaciones/0
          ]).
:- use_module(frontera, [frontera/3]).

%!  metodo_negacion(+Objetivo, -Metodo) is det.
metodo_negacion(Objetivo, coleccion(Respuestas)) :-
    term_variables(Objetivo, Visibles),
    frontera(Objetivo, Visibles, Respuestas).

%!  negar_intensional(+Objetivo) is nondet.
negar_intensional(_) :-
    fail.

%!  derivar_negaciones is det.
derivar_negaciones.
