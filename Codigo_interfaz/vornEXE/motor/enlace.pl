:- module(enlace, []).
:- reexport(negacion, [negar/1]).
:- reexport(tabulacion, [tabulada/1]).
:- reexport(intensional, [paso/3, para_todo/5, acotada/1]).
:- reexport(desigualdades, [poner_desigualdad/2]).
:- reexport(ecuaciones, [igualar/1]).
:- reexport(derivacion, [derivar_ahora/2]).

/** <module> What the compiled program calls

The clauses of the program in use (module `vorn_programa`, see almacen) are built by resolucion
and derivacion, and they call the engine only through this module, as enlace:Objetivo, with
nothing imported into `vorn_programa`:

| Entry point | Module | Called by |
|---|---|---|
| negar(+Objetivo) | negacion | a negated literal of a clause |
| tabulada(+Llamada) | tabulacion | the one clause of a tabled predicate's user name |
| paso(+Presupuesto0, -Presupuesto, -Seguir) | intensional | each clause of a derived negation, first |
| para_todo(+Cuerpo, +Visibles, +Locales, +Alternativas, +Presupuesto) | intensional | a derived negation of a clause with local variables |
| acotada(+Objetivo) | intensional | a literal of a derived negation that must not loop |
| poner_desigualdad(+Ys, +Ecuaciones) | desigualdades | a derived negation: the head does not match |
| igualar(+Ecuaciones) | ecuaciones | a derived negation: the head matches |
| derivar_ahora(+Nombre, +Aridad) | derivacion | the placeholder of a derived negation not built yet |

A module that makes a clause of the program writes its calls of the engine as enlace:Objetivo
with one of these, and test_modulos holds the sources to that.
*/
