// The engine's Prolog modules, in the order they are loaded (each by load_files(app('file'))),
// before the compiled program vorn.pl. The executor and vornrun both take the list from here.
#pragma once

#include <array>

inline constexpr std::array<const char*, 13> modulosMotor{
    "terminos.pl",        // term utilities
    "almacen.pl",         // the program's own store
    "lectura.pl",         // reading vorn.pl into the store
    "desigualdades.pl",   // disequality constraints (attribute)
    "ecuaciones.pl",      // equation solving under disequalities
    "universales.pl",     // universally quantified disequalities
    "resolucion.pl",      // resolution over the store
    "frontera.pl",        // the frontier of a negated goal
    "negacion.pl",        // negation of a frontier
    "intensional.pl",     // negated predicates derived from the completion
    "proyeccion.pl",      // projection and simplification of answers
    "escritura.pl",       // answer text
    "pregunta.pl",        // pregunta_VB, borrar_programa, cargar_programa, limits
};

inline constexpr const char* programaCompiladoMotor = "vorn.pl";
