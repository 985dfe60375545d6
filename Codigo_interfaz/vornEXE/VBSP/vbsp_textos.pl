/*  The words of the bridge's exceptions, and the reading of long numbers in goals: loaded by
    vbsp.pl the first time either is needed.
*/
:- module(vbsp_textos, [ texto_de/2, numeros_aparte/3, poner_numeros/3 ]).
:- use_module(library(lists), [append/3, last/2, selectchk/3]).
:- set_prolog_flag(double_quotes, string).   % the engine runs --traditional

                 /*******************************
                 *   LONG NUMBERS IN GOALS      *
                 *******************************/

%!  numeros_aparte(+Texto, -Texto1, -Numeros) is det.
%   The host reads a long run of digits in time quadratic in its length. Each run of more than
%   400 digits that stands alone as a number (after one of "(,[|=", a blank or the start,
%   before one of "),]|=", a blank or the end, outside quotes) is read apart: it becomes a
%   fresh variable in Texto1, and Numeros pairs its name with its digits.
numeros_aparte(Texto, Texto1, Numeros) :-
    (   string_length(Texto, Largo), Largo > 400,
        \+ sub_string(Texto, _, _, _, "_VbspNumero")
    ->  string_codes(Texto, Cs),
        apartar(Cs, 0' , normal, 1, Cs1, Numeros),
        string_codes(Texto1, Cs1)
    ;   Texto1 = Texto, Numeros = []
    ).

apartar([], _, _, _, [], []).
apartar([C|Cs], Antes, Estado, K, Salida, Numeros) :-
    (   Estado == normal, code_type(C, digit(_)), abre(Antes)
    ->  digitos(Cs, Ds, Resto),
        length([C|Ds], Largo),
        (   Largo > 400, ( Resto = [D|_] -> cierra(D) ; true )
        ->  format(codes(Nombre), "_VbspNumero~d", [K]),
            atom_codes(A, Nombre),
            string_codes(Digitos, [C|Ds]),
            Numeros = [A-Digitos|Numeros1],
            append(Nombre, Salida1, Salida),
            K1 is K + 1
        ;   append([C|Ds], Salida1, Salida),
            Numeros = Numeros1, K1 = K
        ),
        last([C|Ds], Ultimo),
        apartar(Resto, Ultimo, normal, K1, Salida1, Numeros1)
    ;   Salida = [C|Salida1],
        estado_tras(Estado, Antes, C, Estado1),
        apartar(Cs, C, Estado1, K, Salida1, Numeros)
    ).

digitos([C|Cs], [C|Ds], Resto) :-
    code_type(C, digit(_)), !,
    digitos(Cs, Ds, Resto).
digitos(Cs, [], Cs).

abre(C) :- memberchk(C, [0'(, 0',, 0'[, 0'|, 0'=, 0' , 0'\t, 0'\r, 0'\n]).
cierra(C) :- memberchk(C, [0'), 0',, 0'], 0'|, 0'=, 0' , 0'\t, 0'\r, 0'\n]).

%   Quotes: ', " and ` open and close a quoted text, with \ escaping the next character; a
%   quote right after a digit (0'c, 16'ff) opens nothing.
estado_tras(normal, Antes, C, E) :-
    (   memberchk(C, [0'\', 0'", 0'`]), \+ code_type(Antes, digit(_))
    ->  E = entre(C)
    ;   E = normal
    ).
estado_tras(entre(Q), _, C, E) :-
    (   C == 0'\\ -> E = escape(Q)
    ;   C == Q -> E = normal
    ;   E = entre(Q)
    ).
estado_tras(escape(Q), _, _, entre(Q)).

%!  poner_numeros(+Numeros, +Nombres0, -Nombres) is det.
%   The numbers read apart, bound to their variables, which leave the list of names.
poner_numeros([], Nombres, Nombres).
poner_numeros([N-Digitos|Ns], Nombres0, Nombres) :-
    (   selectchk(N=V, Nombres0, Nombres1)
    ->  entero_de_digitos(Digitos, V)
    ;   Nombres1 = Nombres0
    ),
    poner_numeros(Ns, Nombres1, Nombres).

%   A string of digits as an integer, halving it until the halves are short: close to linear
%   time, where the host's own conversion is quadratic.
entero_de_digitos(Digitos, N) :-
    string_length(Digitos, Largo),
    (   Largo =< 400
    ->  number_string(N, Digitos)
    ;   Bajo is Largo // 2,
        Alto is Largo - Bajo,
        sub_string(Digitos, 0, Alto, _, A0),
        sub_string(Digitos, Alto, Bajo, 0, B0),
        entero_de_digitos(A0, A),
        entero_de_digitos(B0, B),
        N is A * 10^Bajo + B
    ).

                 /*******************************
                 *   EXCEPTIONS IN PLAIN WORDS  *
                 *******************************/

%   A text is made from the exception cut down to a few hundred nodes (a term it carries may be
%   huge, or shared in ways that make it huge once written), with the program's internal names
%   turned back into the user's: 'u:p'/N is p/N, and its derived negation 'n:p'/N+1 is !p/N.

%!  texto_de(+Excepcion, -Texto) is det.
%   The exception in plain words, for the user of the program.
texto_de(vbsp_excepcion(Texto0), Texto) :-
    !,
    Texto = Texto0.
texto_de(E, Texto) :-
    E = error(resource_error(_), _),    % its context is read, never written
    catch(texto_recurso(E, Texto0), error(_, _), fail),
    !,
    Texto = Texto0.
texto_de(E, Texto) :-
    recortar(E, 400, Corta),
    a_usuario(Corta, Visible0),
    sin_carpetas(Visible0, Visible),
    (   catch(texto_excepcion(Visible, Texto0), error(_, _), fail)
    ->  Texto = Texto0
    ;   format(string(Texto), "Unhandled exception: ~q", [Visible])
    ).

%!  texto_excepcion(+Excepcion, -Texto) is det.
texto_excepcion(vbsp_detenida, "The engine call was stopped") :-
    !.
texto_excepcion(time_limit_exceeded, Texto) :-
    !,
    vbsp:limite_tiempo(Segundos),
    (   Segundos =:= truncate(Segundos)
    ->  Mostrado is truncate(Segundos)
    ;   Mostrado = Segundos
    ),
    format(string(Texto), "Time limit exceeded (~w s)", [Mostrado]).
texto_excepcion(error(syntax_error(Que), vorn_pl(Linea, Clausula)), Texto) :-
    !,
    (   integer(Clausula), Clausula > 0
    ->  format(string(Texto), "~w [clause ~d]", [Que, Clausula])
    ;   format(string(Texto), "~w [vorn.pl, line ~w]", [Que, Linea])
    ).
texto_excepcion(error(existence_error(source_sink, Fuente), _), Texto) :-
    nombre_de_fuente(Fuente, Nombre),
    !,
    format(string(Texto), "the file ~w does not exist", [Nombre]).
texto_excepcion(error(Formal, Contexto), Texto) :-
    !,
    sin_contexto_propio(Contexto, Visible),
    message_to_string(error(Formal, Visible), Texto).
texto_excepcion(E, Texto) :-
    catch(phrase(prolog:message(E), _), error(_, _), fail),
    !,
    message_to_string(E, Texto).
texto_excepcion(E, Texto) :-
    format(string(Texto), "Unhandled exception: ~q", [E]).

%   Running out of a resource: which one, its size, and what the goal was doing, from the
%   host's description of its stacks. A deep stack of the user's own predicate is a recursion
%   without end; a shallow one, terms grown too large.
texto_recurso(error(resource_error(stack), _), Texto) :-    % stacks bounded by the memory
    current_prolog_flag(stack_limit, Pila),
    current_prolog_flag(motor_limite_memoria, Bytes),
    integer(Bytes),
    Pila >= Bytes,
    !,
    texto_memoria(Bytes, Texto).
texto_recurso(error(resource_error(stack), Contexto), Texto) :-
    !,
    current_prolog_flag(stack_limit, Bytes),
    Megas is Bytes // (1024*1024),
    (   predicado_culpable(Contexto, PI)
    ->  (   dato_pila(Contexto, depth, Hondo), Hondo >= 10000
        ->  Que = "the goal recurses without end"
        ;   Que = "the goal builds terms too large for it"
        ),
        format(string(Texto), "Stack limit (~d MB) exceeded: ~w (in ~q)", [Megas, Que, PI])
    ;   format(string(Texto), "Stack limit (~d MB) exceeded", [Megas])
    ).
texto_recurso(error(resource_error(c_stack), _), Texto) :-
    !,
    vbsp:pila_c_megas(Megas),
    format(string(Texto), "C-stack limit (~d MB) exceeded: a term is nested too deeply", [Megas]).
texto_recurso(error(resource_error(texto_respuesta), context(_, Bytes)), Texto) :-
    integer(Bytes),
    !,
    Megas is Bytes // (1024*1024),
    format(string(Texto), "The answer is larger than ~d MB of text", [Megas]).
texto_recurso(error(resource_error(tablas), context(_, cuantas(Tablas))), Texto) :-
    integer(Tablas),
    !,
    format(string(Texto), "Not enough resources: the goal makes more than ~d tables", [Tablas]).
texto_recurso(error(resource_error(memoria), context(_, Bytes)), Texto) :-
    integer(Bytes),
    !,
    texto_memoria(Bytes, Texto).
texto_recurso(error(resource_error(memory), _), Texto) :-   % an allocation that failed
    current_prolog_flag(motor_limite_memoria, Bytes),
    integer(Bytes),
    !,
    texto_memoria(Bytes, Texto).
texto_recurso(error(resource_error(Que), _), Texto) :-
    atom(Que),
    format(string(Texto), "Not enough resources: ~w", [Que]).

texto_memoria(Bytes, Texto) :-
    Megas is Bytes // (1024*1024),
    format(string(Texto), "Not enough memory for this goal (~d MB)", [Megas]).

dato_pila(Contexto, Clave, Valor) :-
    is_dict(Contexto),
    get_dict(Clave, Contexto, Valor).

%   The innermost frame of a predicate of the user's program (or, for goals posed to the bridge
%   directly, of module user) that the host names in its description.
predicado_culpable(Contexto, PI) :-
    (   dato_pila(Contexto, non_terminating, Marcos)
    ;   dato_pila(Contexto, cycle, Marcos)
    ;   dato_pila(Contexto, stack, Marcos)
    ),
    is_list(Marcos),
    member(frame(_, Meta, _), Marcos),
    nonvar(Meta),
    predicado_visible(Meta, PI),
    !.

predicado_visible(T, PI) :-
    del_programa(T, G),
    callable(G),
    functor(G, Interno, Aridad),
    a_usuario(Interno/Aridad, PI),
    PI \== Interno/Aridad.
predicado_visible(user:G, Nombre/Aridad) :-
    callable(G),
    functor(G, Nombre, Aridad).

%!  recortar(+Termino, +Nodos, -Corto) is det.
%   A copy of Termino with at most Nodos nodes, taken depth first; what is left out becomes
%   '...'. Long atoms and strings are cut too, and huge integers are named by their size.
recortar(T, Nodos, Corto) :-
    recortar_(T, Nodos, _, Corto).

recortar_(T, N0, N, R) :-
    (   N0 =< 0
    ->  R = '...', N = N0
    ;   var(T)
    ->  R = T, N is N0 - 1
    ;   integer(T), T > 10**60 ; integer(T), T < -(10**60)
    ->  Digitos is truncate(log10(abs(T))) + 1,
        format(atom(R), '<an integer of about ~d digits>', [Digitos]),
        N is N0 - 1
    ;   ( atom(T) ; string(T) ), atom_length(T, Largo), Largo > 200
    ->  sub_atom(T, 0, 200, _, Principio),
        atom_concat(Principio, '...', R),
        N is N0 - 1
    ;   atomic(T)
    ->  R = T, N is N0 - 1
    ;   compound_name_arity(T, F, A),
        compound_name_arity(R, F, A),
        N1 is N0 - 1,
        recortar_args(1, A, T, R, N1, N)
    ).

recortar_args(I, A, T, R, N0, N) :-
    (   I > A
    ->  N = N0
    ;   arg(I, T, X),
        arg(I, R, Y),
        recortar_(X, N0, N1, Y),
        I1 is I + 1,
        recortar_args(I1, A, T, R, N1, N)
    ).

%!  a_usuario(+Termino, -Visible) is det.
%   The program's internal names in Termino as the user wrote them.
a_usuario(T, R) :-
    (   var(T)
    ->  R = T
    ;   del_programa(T, G)
    ->  a_usuario(G, R)
    ;   T = Interno/Aridad, atom(Interno), integer(Aridad), interno(Interno, Clase, Nombre)
    ->  (   Clase \== n
        ->  R = Nombre/Aridad
        ;   A1 is Aridad - 1,
            atom_concat('!', Nombre, Negado),
            R = Negado/A1
        )
    ;   atom(T), interno(T, _, Nombre)
    ->  R = Nombre
    ;   compound(T)
    ->  compound_name_arguments(T, F, Args0),
        (   atom(F), interno(F, Clase, Nombre)
        ->  (   Clase \== n
            ->  F1 = Nombre, Args1 = Args0
            ;   atom_concat('!', Nombre, F1),
                append(Args1, [_], Args0)
            )
        ;   F1 = F, Args1 = Args0
        ),
        a_usuario_(Args1, Args),
        (   Args == []
        ->  R = F1
        ;   compound_name_arguments(R, F1, Args)
        )
    ;   R = T
    ).

a_usuario_([], []).
a_usuario_([X|Xs], [Y|Ys]) :-
    a_usuario(X, Y),
    a_usuario_(Xs, Ys).

%   The engine's internal name of a user's predicate (class u), of its derived negation (n) or
%   of the clauses of a tabled one (t), as the engine itself reads it; none before the engine
%   is loaded.
interno(Interno, Clase, Nombre) :-
    current_predicate(almacen:nombre_de_usuario/3),
    almacen:nombre_de_usuario(Interno, Clase, Nombre).

%   The goal of a clause of the program in use, M:G with M the engine's module of the program.
del_programa(T, G) :-
    current_predicate(almacen:modulo_del_programa/1),
    almacen:modulo_del_programa(M),
    T = M:G.

%   The file that a load names, app(File) or a path, by its name alone.
nombre_de_fuente(_:Fuente, Nombre) :- !,
    nombre_de_fuente(Fuente, Nombre).
nombre_de_fuente(app(Archivo), Nombre) :- !,
    atomic(Archivo),
    Nombre = Archivo.
nombre_de_fuente(Archivo, Nombre) :-
    atomic(Archivo),
    file_base_name(Archivo, Nombre).

%!  sin_carpetas(+Termino, -Visible) is det.
%   vorn.pl lies in a folder of the run's own (a temporary one, or the hand-off's), which means
%   nothing to the reader: a full path of it is named as the file alone.
sin_carpetas(T, R) :-
    (   var(T)
    ->  R = T
    ;   ( atom(T) ; string(T) ),
        sub_atom(T, 0, 1, _, '/'),
        file_base_name(T, 'vorn.pl')
    ->  R = 'vorn.pl'
    ;   compound(T)
    ->  compound_name_arguments(T, F, Args0),
        sin_carpetas_(Args0, Args),
        compound_name_arguments(R, F, Args)
    ;   R = T
    ).

sin_carpetas_([], []).
sin_carpetas_([X|Xs], [Y|Ys]) :-
    sin_carpetas(X, Y),
    sin_carpetas_(Xs, Ys).

% The bridge's own predicates, and the calls it makes, are no news to the reader.
sin_contexto_propio(Contexto, Visible) :-
    nonvar(Contexto),
    Contexto = context(Donde, Mensaje),
    nonvar(Donde),
    (   Donde = vbsp:_
    ;   Donde = system:call/_
    ),
    !,
    Visible = context(_, Mensaje).
sin_contexto_propio(Contexto, Contexto).
