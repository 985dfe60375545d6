:- module(texto_json,
          [ json_texto/2              % +Valor, -Texto
          ]).
:- use_module(terminos, [maplist/3]).
:- autoload(library(http/json), [json_write/3]).

/** <module> JSON text

The text of a JSON value, written by the host's own JSON library (library(http/json)), which
names its module `json`: hence this module's name. The library is loaded the first time a text
is asked for, never when the engine starts, when no module of the engine loads a library.

A traditional host cannot read three clauses of that library, those of its reader that take
`true`, `false` and `null`; the engine only writes, so they are left out without a word
(cargando/1 marks the library's file while it loads).
*/

:- dynamic cargando/1.

%!  json_texto(+Valor, -Texto) is det.
%   Valor as JSON text on one line (an atom), where Valor is objeto([Clave-Valor, ...]) (the
%   keys in that order), lista([Valor, ...]), cadena(Atomo) (a string, whatever its characters)
%   or numero(N). The library puts a blank after each comma and before a nested object or list.
json_texto(Valor, Texto) :-
    cargar_biblioteca,
    termino(Valor, Termino),
    with_output_to(atom(Texto), json_write(current_output, Termino, [width(0)])).

cargar_biblioteca :-
    current_predicate(json:json_write/3),
    !.
cargar_biblioteca :-
    absolute_file_name(library(http/json), Archivo, [file_type(prolog), access(read)]),
    setup_call_cleanup(asserta(cargando(Archivo)),
                       use_module(library(http/json), []),
                       retractall(cargando(_))).

:- multifile user:message_hook/3.
user:message_hook(error(syntax_error(_), file(Archivo, _, _, _)), error, _) :-
    texto_json:cargando(Archivo).

%   The library's term for a value: json(Pares) for an object, a list for a list and a string
%   for a string, so that no atom such as true or null is taken for a constant. The string is
%   the atom's text as written: atom_string/2 would take '[]' for the empty list of codes.
termino(objeto(Pares), json(Ts)) :-
    maplist(par, Pares, Ts).
termino(lista(Valores), Ts) :-
    maplist(termino, Valores, Ts).
termino(cadena(A), S) :-
    format(string(S), '~w', [A]).
termino(numero(N), N).

par(Clave-Valor, Clave-Termino) :-
    termino(Valor, Termino).
