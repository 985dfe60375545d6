% plunit of SWI-Prolog 9.0 has two clauses written with dicts, which a --traditional engine
% cannot read; without the first of them no unit runs. This puts that predicate back with
% the same meaning, written without dict syntax.
:- module(plunit_tradicional, []).

% Its two syntax errors are known: keep them off the test output.
:- multifile user:message_hook/3.
:- dynamic cargando/0.
user:message_hook(error(syntax_error(_), _), error, _) :-
    plunit_tradicional:cargando.

:- assertz(cargando).
:- use_module(library(plunit)).
:- retractall(cargando).

:- redefine_system_predicate(plunit:run_unit(_)).
:- abolish(plunit:run_unit/1).

plunit:run_unit([]) :- !.
plunit:run_unit([H|T]) :-
    !,
    plunit:run_unit(H),
    plunit:run_unit(T).
plunit:run_unit(Unidad) :-
    plunit:unit_from_spec(Unidad, Unit, Tests, Module, UnitOptions),
    (   option(blocked(Reason), UnitOptions)
    ->  plunit:info(plunit(blocked(unit(Unit, Reason))))
    ;   plunit:setup(Module, unit(Unit), UnitOptions)
    ->  plunit:info(plunit(begin(Unidad))),
        plunit:run_unit_2(Unit, Tests, Module, UnitOptions),
        format(user_error, '~N', []),
        plunit:cleanup(Module, UnitOptions)
    ;   true
    ).
