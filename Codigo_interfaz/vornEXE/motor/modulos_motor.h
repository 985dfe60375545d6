// The engine's Prolog modules, in the order they are loaded (each by load_files(app('name'))),
// before the compiled program vorn.pl. The executor and vornrun both take the list from here.
// The build copies the sources into the application folder and compiles each beside it into a
// .qlf, which loads about three times faster. Whoever copies the engine copies the sources first,
// then the .qlf files, so that these stay the newer.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::array<const char*, 13> fuentesMotor{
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

// Each module by its name alone: the host loads its .qlf when that is up to date with the .pl,
// and otherwise the .pl (compiling the .qlf again where the folder lets it).
inline constexpr std::array<const char*, 13> modulosMotor{
    "terminos",
    "almacen",
    "lectura",
    "desigualdades",
    "ecuaciones",
    "universales",
    "resolucion",
    "frontera",
    "negacion",
    "intensional",
    "proyeccion",
    "escritura",
    "pregunta",
};

inline constexpr std::array<const char*, 13> compiladosMotor{
    "terminos.qlf",
    "almacen.qlf",
    "lectura.qlf",
    "desigualdades.qlf",
    "ecuaciones.qlf",
    "universales.qlf",
    "resolucion.qlf",
    "frontera.qlf",
    "negacion.qlf",
    "intensional.qlf",
    "proyeccion.qlf",
    "escritura.qlf",
    "pregunta.qlf",
};

static_assert([] {
    for (std::size_t i = 0; i < modulosMotor.size(); ++i) {
        const std::string_view nombre = modulosMotor[i], fuente = fuentesMotor[i],
                               compilado = compiladosMotor[i];
        if (fuente.substr(0, nombre.size()) != nombre || fuente.substr(nombre.size()) != ".pl" ||
            compilado.substr(0, nombre.size()) != nombre || compilado.substr(nombre.size()) != ".qlf")
            return false;
    }
    return true;
}(), "each module is its .pl and the .qlf beside it");

inline constexpr const char* programaCompiladoMotor = "vorn.pl";
