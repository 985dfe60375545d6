:- module(lectura,
          [ leer_programa/1,          % +Archivo
            leer_texto_programa/3,    % +Codigos, -Predicados, -Clausulas
            entero_de_digitos/2       % +Digitos, -Entero
          ]).
:- use_module(almacen, [guardar_leido/2]).
:- use_module(derivacion, [derivar_pendientes/0]).
:- use_module(terminos, [cargar_nativo/2, miembro/2, concatenar/3]).

/** <module> Reading vorn.pl into the program store

vorn.pl is never consulted: the executor has this module read it (leer_programa/1), with
readers of its own that know no operators. So `B = mod`, `B = dynamic`,
`B = (a,b)` and clauses for `halt/0` or `is/2` are plain data, and none of them becomes a host
predicate. The text is UTF-8 and its lines may end with CR, LF or both.

Two readers read the same grammar. The native one (motor_nativo.so) reads every text the
translator writes but for terms nested some hundreds of levels deep (a list, of any length, is
one level). The reader in Prolog below reads what it declines: those deep terms, and any text
that is not a compiled program, for which it tells what is wrong, with the line. On what both
read, the two give the same terms.

Grammar, in tokens:

    programa   -> [":-" "dynamic" [indicador {"," indicador}] "."] {clausula}
    indicador  -> nombre "/" numero
    clausula   -> literal [":-" elemento {"," elemento}] "."
    elemento   -> "\+" literal | termino "=" termino | literal
    literal    -> nombre ["(" termino {"," termino} ")"]
    termino    -> variable | numero | nombre ["(" termino {"," termino} ")"]
                | "[" "]" | "[" termino {"," termino} ["|" termino] "]"
                | "(" termino {"," termino} ")"

A text outside this grammar, and a predicate of more arguments than the host lets the engine
give it and its negation, make the load fail with error(syntax_error(Que), vorn_pl(Linea,
Clausula)): the line in vorn.pl (0 when not known) and the number of the clause, counting from 1
in the order of the file (0 for the directive), which is how the translator's callers find the
clause in the program as its author wrote it. Any other exception (the time limit, a resource
running out) ends the load as it stands, in whichever reader it comes.
*/

%!  leer_programa(+Archivo) is det.
%   Reads a compiled program, the file Archivo (a path, or a path alias of the host such as
%   app('vorn.pl')), and keeps it in the store for cargar_programa. Raises
%   error(syntax_error(Que), vorn_pl(Linea, Clausula)) when the text is not a compiled program.
leer_programa(Ruta) :-
    absolute_file_name(Ruta, Archivo, [access(read), file_errors(error)]),
    (   leer_nativo_archivo(Archivo, Predicados, Clausulas)
    ->  true
    ;   leer_texto(Archivo, Predicados, Clausulas)
    ),
    aridades_admitidas(Predicados, Clausulas),
    derivar_pendientes,             % the program in use keeps its own negations
    guardar_leido(Predicados, Clausulas).

leer_texto(Archivo, Predicados, Clausulas) :-
    setup_call_cleanup(open(Archivo, read, Flujo, [encoding(utf8)]),
                       read_string(Flujo, _, Texto),
                       close(Flujo)),
    string_codes(Texto, Codigos),
    leer_texto_programa(Codigos, Predicados, Clausulas).

%   aridades_admitidas(+Predicados, +Clausulas): no predicate of the directive, and no literal,
%   calls or defines a predicate whose derived negation, one argument longer, the host could
%   not hold.
aridades_admitidas(Predicados, Clausulas) :-
    current_prolog_flag(max_procedure_arity, Maximo),
    (   Maximo == unbounded
    ->  true
    ;   Tope is Maximo - 1,
        aridades_admitidas_(Clausulas, 1, Tope),      % a clause has its line in the program
        forall(miembro(Nombre/Aridad, Predicados),
               aridad_admitida(Nombre, Aridad, vorn_pl(1, 0), Tope))
    ).

aridades_admitidas_([], _, _).
aridades_admitidas_([Cabeza-Cuerpo|Cs], N, Tope) :-
    aridad_admitida(Cabeza, N, Tope),
    forall(( miembro(E, Cuerpo), ( E = pos(L) ; E = neg(L) ) ),
           aridad_admitida(L, N, Tope)),
    N1 is N + 1,
    aridades_admitidas_(Cs, N1, Tope).

aridad_admitida(Literal, N, Tope) :-
    functor(Literal, Nombre, Aridad),
    aridad_admitida(Nombre, Aridad, vorn_pl(0, N), Tope).

aridad_admitida(Nombre, Aridad, Donde, Tope) :-
    (   Aridad =< Tope
    ->  true
    ;   format(atom(Que), "~w/~d has more arguments than a predicate may have (~d)",
               [Nombre, Aridad, Tope]),
        throw(error(syntax_error(Que), Donde))
    ).

%!  leer_texto_programa(+Codigos, -Predicados, -Clausulas) is det.
%   Parses the text of a compiled program. Predicados lists Nombre/Aridad of the directive and
%   of the heads, in order and without repeats; Clausulas holds Cabeza-Cuerpo pairs.
leer_texto_programa(Codigos, Predicados, Clausulas) :-
    catch(fichas(Codigos, 1, Fichas),
          error(syntax_error(Que), linea(Linea)),
          throw(error(syntax_error(Que), vorn_pl(Linea, 0)))),
    programa(Fichas, Declarados, Clausulas),
    findall(N/A, ( miembro(C-_, Clausulas), functor(C, N, A) ), Definidos),
    concatenar(Declarados, Definidos, Todos),
    sin_repetir(Todos, Predicados).

sin_repetir([], []).
sin_repetir([X|Xs], [X|Ys]) :-
    exclude_igual(Xs, X, Xs1),
    sin_repetir(Xs1, Ys).

exclude_igual([], _, []).
exclude_igual([Y|Ys], X, Zs) :-
    (   Y == X
    ->  Zs = Zs1
    ;   Zs = [Y|Zs1]
    ),
    exclude_igual(Ys, X, Zs1).

% ---------------------------------------------------------------- the native way

%   motor_nativo.so defines leer_nativo_archivo/3: the reader above written in C++ for the
%   texts the translator writes, on the bytes of the file, which gives the same terms or fails.
:- cargar_nativo(install_lectura_nativa, lectura:leer_nativo_archivo/3).

% ---------------------------------------------------------------- numbers

%!  entero_de_digitos(+Digitos, -Entero) is det.
%   Digitos (a string or codes of decimal digits) as an integer. The host converts a long run of
%   digits in time quadratic in its length; halving it until the halves are short takes time
%   close to linear, since the host multiplies large integers quickly.
entero_de_digitos(Digitos, N) :-
    (   string(Digitos) -> Texto = Digitos ; string_codes(Texto, Digitos) ),
    string_length(Texto, Largo),
    entero_de_digitos_(Texto, 0, Largo, N).

entero_de_digitos_(Texto, Desde, Largo, N) :-
    digitos_directos(Maximo),
    (   Largo =< Maximo
    ->  sub_string(Texto, Desde, Largo, _, Parte),
        number_string(N, Parte)
    ;   Bajo is Largo // 2,
        Alto is Largo - Bajo,
        Medio is Desde + Alto,
        entero_de_digitos_(Texto, Desde, Alto, A),
        entero_de_digitos_(Texto, Medio, Bajo, B),
        N is A * 10^Bajo + B
    ).

digitos_directos(400).

% ---------------------------------------------------------------- tokens

%   fichas(+Codigos, +Linea, -Fichas): tokens f(Tipo, Valor, Linea), ending with f(fin, fin, L).
fichas([], L, [f(fin, fin, L)]).
fichas([C|Cs], L, Fs) :-
    (   C == 0'\n
    ->  L1 is L + 1, fichas(Cs, L1, Fs)
    ;   C == 0'\r
    ->  (   Cs = [0'\n|Cs1] -> true ; Cs1 = Cs ),
        L1 is L + 1, fichas(Cs1, L1, Fs)
    ;   code_type(C, space)
    ->  fichas(Cs, L, Fs)
    ;   C == 0'%
    ->  saltar_linea(Cs, Cs1),
        fichas(Cs1, L, Fs)
    ;   C == 0'/, Cs = [0'*|Cs0]
    ->  saltar_comentario(Cs0, L, Cs1, L1),
        fichas(Cs1, L1, Fs)
    ;   ficha(C, Cs, L, F, Resto)
    ->  Fs = [F|Fs1],
        fichas(Resto, L, Fs1)
    ;   atom_codes(A, [C]),
        format(atom(Que), "unexpected character '~w'", [A]),
        throw(error(syntax_error(Que), linea(L)))
    ).

saltar_linea([], []).
saltar_linea([C|Cs], Resto) :-
    (   ( C == 0'\n ; C == 0'\r )
    ->  Resto = [C|Cs]
    ;   saltar_linea(Cs, Resto)
    ).

saltar_comentario([], L, _, _) :-
    throw(error(syntax_error('comment not closed'), linea(L))).
saltar_comentario([C|Cs], L, Resto, L1) :-
    (   C == 0'*, Cs = [0'/|Cs1]
    ->  Resto = Cs1, L1 = L
    ;   ( C == 0'\n ; C == 0'\r, Cs \= [0'\n|_] )
    ->  L2 is L + 1, saltar_comentario(Cs, L2, Resto, L1)
    ;   saltar_comentario(Cs, L, Resto, L1)
    ).

ficha(0':, [0'-|Cs], L, f(punto, ':-', L), Cs) :- !.
ficha(0'\\, [0'+|Cs], L, f(punto, '\\+', L), Cs) :- !.
ficha(0'., [0'(|Cs], L, f(nombre, '.', L), [0'(|Cs]) :- !.
ficha(C, Cs, L, f(punto, P, L), Cs) :-
    memberchk(C, [0'., 0',, 0'(, 0'), 0'[, 0'], 0'|, 0'=, 0'/]), !,
    atom_codes(P, [C]).
ficha(C, Cs, L, f(numero, N, L), Resto) :-
    code_type(C, digit(_)), !,
    seguir(Cs, digito, Ds, Resto),
    entero_de_digitos([C|Ds], N).
ficha(C, Cs, L, f(Tipo, Nombre, L), Resto) :-
    (   code_type(C, upper) ; C == 0'_ ), !,
    seguir(Cs, letra, Ds, Resto),
    atom_codes(Nombre, [C|Ds]),
    (   Nombre == '_' -> Tipo = anonima ; Tipo = variable ).
ficha(C, Cs, L, f(nombre, Nombre, L), Resto) :-
    code_type(C, alpha), !,
    seguir(Cs, letra, Ds, Resto),
    atom_codes(Nombre, [C|Ds]).

seguir([C|Cs], Clase, [C|Ds], Resto) :-
    de_clase(Clase, C), !,
    seguir(Cs, Clase, Ds, Resto).
seguir(Cs, _, [], Cs).

de_clase(digito, C) :- code_type(C, digit(_)).
de_clase(letra, C) :- code_type(C, csym).

% ---------------------------------------------------------------- grammar

programa(Fs0, Declarados, Clausulas) :-
    (   Fs0 = [f(punto, ':-', _), f(nombre, dynamic, _)|Fs1]
    ->  en_clausula(0, indicadores(Fs1, Declarados, Fs2))
    ;   Declarados = [], Fs2 = Fs0
    ),
    clausulas(Fs2, 1, Clausulas).

%   en_clausula(+N, :Lectura): a syntax error met while reading clause N (0: the directive)
%   names the clause too.
en_clausula(N, Lectura) :-
    catch(Lectura,
          error(syntax_error(Que), linea(Linea)),
          throw(error(syntax_error(Que), vorn_pl(Linea, N)))).

indicadores([f(punto, '.', _)|Fs], [], Fs) :- !.
indicadores(Fs0, Is, Fs) :-
    indicadores_(Fs0, Is, Fs).

indicadores_(Fs0, [N/A|Is], Fs) :-
    esperar(nombre, N, Fs0, Fs1, 'predicate name'),
    esperar(punto, '/', Fs1, Fs2, '"/"'),
    esperar(numero, A, Fs2, Fs3, 'arity'),
    (   Fs3 = [f(punto, ',', _)|Fs4]
    ->  indicadores_(Fs4, Is, Fs)
    ;   esperar(punto, '.', Fs3, Fs, '"." or ","'),
        Is = []
    ).

clausulas([f(fin, _, _)], _, []) :- !.
clausulas(Fs0, N, [Cabeza-Cuerpo|Cs]) :-
    en_clausula(N, clausula(Fs0, Cabeza, Cuerpo, Fs)),
    N1 is N + 1,
    clausulas(Fs, N1, Cs).

%   One clause; the variable table lives only while the clause is read.
clausula(Fs0, Cabeza, Cuerpo, Fs) :-
    (   Fs0 = [f(punto, '\\+', L)|_]
    ->  throw(error(syntax_error('a clause head cannot be negated'), linea(L)))
    ;   true
    ),
    literal(Fs0, Cabeza, Fs1, Tabla),
    (   Fs1 = [f(punto, ':-', _)|Fs2]
    ->  elementos(Fs2, Cuerpo, Fs3, Tabla)
    ;   Cuerpo = [], Fs3 = Fs1
    ),
    esperar(punto, '.', Fs3, Fs, '"."').

%   Tabla, the clause's variables, is an open list of Nombre=Var that grows at its end.
elementos(Fs0, [E|Es], Fs, Tabla) :-
    elemento(Fs0, E, Fs1, Tabla),
    (   Fs1 = [f(punto, ',', _)|Fs2]
    ->  elementos(Fs2, Es, Fs, Tabla)
    ;   Es = [], Fs = Fs1
    ).

elemento([f(punto, '\\+', _)|Fs0], neg(L), Fs, Tabla) :- !,
    literal(Fs0, L, Fs, Tabla).
elemento(Fs0, E, Fs, Tabla) :-
    termino(Fs0, T, Fs1, Tabla),
    (   Fs1 = [f(punto, '=', _)|Fs2]
    ->  termino(Fs2, T2, Fs, Tabla),
        E = eq(T, T2)
    ;   callable(T), Fs0 = [f(nombre, _, _)|_]
    ->  E = pos(T), Fs = Fs1
    ;   Fs0 = [F|_],
        fallo(F, 'literal or equation')
    ).

literal(Fs0, L, Fs, Tabla) :-
    esperar(nombre, N, Fs0, Fs1, 'predicate name'),
    argumentos(Fs1, N, L, Fs, Tabla).

argumentos([f(punto, '(', _)|Fs0], N, T, Fs, Tabla) :- !,
    terminos(Fs0, Args, Fs1, Tabla),
    esperar(punto, ')', Fs1, Fs, '")"'),
    (   N == '.', Args = [Cabeza, Cola]
    ->  T = [Cabeza|Cola]                 % the list cell, whatever the host's own is
    ;   compound_name_arguments(T, N, Args)
    ).
argumentos(Fs, N, N, Fs, _).

terminos(Fs0, [T|Ts], Fs, Tabla) :-
    termino(Fs0, T, Fs1, Tabla),
    (   Fs1 = [f(punto, ',', _)|Fs2]
    ->  terminos(Fs2, Ts, Fs, Tabla)
    ;   Ts = [], Fs = Fs1
    ).

termino([f(Tipo, X, L)|Fs0], T, Fs, Tabla) :-
    termino_(Tipo, X, L, Fs0, T, Fs, Tabla).

termino_(variable, Nombre, _, Fs, T, Fs, Tabla) :- !,
    variable(Nombre, Tabla, T).
termino_(anonima, _, _, Fs, _, Fs, _) :- !.
termino_(numero, N, _, Fs, N, Fs, _) :- !.
termino_(nombre, N, _, Fs0, T, Fs, Tabla) :- !,
    argumentos(Fs0, N, T, Fs, Tabla).
termino_(punto, '[', _, [f(punto, ']', _)|Fs], [], Fs, _) :- !.
termino_(punto, '[', _, Fs0, Lista, Fs, Tabla) :- !,
    terminos(Fs0, Ts, Fs1, Tabla),
    (   Fs1 = [f(punto, '|', _)|Fs2]
    ->  termino(Fs2, Cola, Fs3, Tabla)
    ;   Cola = [], Fs3 = Fs1
    ),
    esperar(punto, ']', Fs3, Fs, '"]"'),
    concatenar(Ts, Cola, Lista).
termino_(punto, '(', _, Fs0, T, Fs, Tabla) :- !,
    terminos(Fs0, Ts, Fs1, Tabla),
    esperar(punto, ')', Fs1, Fs, '")"'),
    secuencia(Ts, T).
termino_(Tipo, X, L, _, _, _, _) :-
    fallo(f(Tipo, X, L), term).

secuencia([T], T) :- !.
secuencia([T|Ts], (T, S)) :-
    secuencia(Ts, S).

%   variable(+Nombre, ?Tabla, -Var): the clause's variable of that name.
variable(Nombre, Tabla, V) :-
    (   var(Tabla)
    ->  Tabla = [Nombre=V|_]
    ;   Tabla = [N=V0|Resto],
        (   N == Nombre
        ->  V = V0
        ;   variable(Nombre, Resto, V)
        )
    ).

esperar(Tipo, X, [f(T, Y, L)|Fs], Fs, Que) :-
    (   T == Tipo, ( var(X) ; X == Y )
    ->  X = Y
    ;   fallo(f(T, Y, L), Que)
    ).

fallo(f(Tipo, X, L), Que) :-
    (   Tipo == fin
    ->  format(atom(M), "~w expected at the end of the text", [Que])
    ;   format(atom(M), "~w expected, found '~w'", [Que, X])
    ),
    throw(error(syntax_error(M), linea(L))).
