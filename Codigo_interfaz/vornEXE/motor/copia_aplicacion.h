// An application folder of a test's or a benchmark's own, copied from the build's: the engine's
// modules, their .qlf and the native library, as vornEXE and vornrun find them where they ship.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "modulos_motor.h"   // objetivoNativoCargado

// Copies the engine into destino, sources first so that the .qlf files stay the newer, then
// each of programas under its own file name. Empty when done; otherwise what could not be copied.
std::string copiarAplicacion(const std::filesystem::path& destino,
                             std::initializer_list<std::filesystem::path> programas = {});

