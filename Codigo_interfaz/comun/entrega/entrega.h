// What vorn hands over to vornEXE: the variable that names the hand-off folder and the files in
// it. And the one bound on the files that vorn, vornEXE and vornrun read, with the read that keeps
// to it. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

// The variable in which vornEXE receives the private folder of its hand-off files.
inline constexpr char variableCarpetaEntrega[] = "ZEB_CARPETA_ENTREGA";

// The hand-off files: the compiled program, which the engine loads and "Exit" deletes; the
// echo listings of the program and of the goal, which vornEXE shows; and the program's text as
// typed, by whose lines vornEXE names the clauses. vornEXE deletes the last three once read.
inline constexpr char archivoProgramaCompilado[] = "vorn.pl";
inline constexpr char archivoListadoPrograma[] = "programa.wri";
inline constexpr char archivoListadoPregunta[] = "pregunta.wri";
inline constexpr char archivoTextoPrograma[] = "programa.txt";
inline constexpr std::array<const char*, 4> archivosEntrega{archivoProgramaCompilado, archivoListadoPrograma,
                                                            archivoListadoPregunta, archivoTextoPrograma};

// Program and goal files and hand-off listings larger than this are refused: far larger than any
// program, they would only exhaust memory.
inline constexpr std::size_t tamanoMaximoLectura = std::size_t(64) << 20;

// Why a bounded read gave nothing.
struct FalloLectura {
    enum Causa { sistema, carpeta, noRegular, grande };
    Causa causa = sistema;
    int error = 0;   // errno, for sistema

    // As the words after "can't read FILE: ", "it is a folder", or the system's own.
    std::string motivo() const;
    // As a sentence of its own, "It is a folder", or the system's own.
    std::string frase() const;
};

// Reads into bytes a regular file of at most tamanoMaximoLectura bytes. Anything else, a device,
// a FIFO, a folder or a larger file, is refused without being read: it could block, or never end.
// nullopt when the whole file was read.
std::optional<FalloLectura> leerArchivoAcotado(const std::string& ruta, std::string& bytes);
// Reads into bytes what an open descriptor gives until its end, at most tamanoMaximoLectura bytes
// of it, whatever it is (standard input). The descriptor stays open.
std::optional<FalloLectura> leerDescriptorAcotado(int fd, std::string& bytes);
