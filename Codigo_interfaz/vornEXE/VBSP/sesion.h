// One engine session over VBSP, as the executor and vornrun run it: start the engine and load its
// modules and the compiled program, then a goal's first answer and the next ones. Each call says
// how it ended; the callers word their messages from that (a load's with mensajeCarga).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cargaMotor.h"

// What asking for an answer gave.
struct RespuestaMotor {
    enum Tipo { respuesta, noHayMas, excepcion };
    // Where an exception came from: the goal did not open, its search broke off (the query is
    // over), or the answer was found and its text could not be fetched (the query goes on).
    enum Paso { apertura, busqueda, lectura };
    Tipo tipo = noHayMas;
    Paso paso = busqueda;
    std::string texto;   // the engine's answer text, or the exception's text (UTF-8)
};

// What asking for the explanation of an answer gave.
struct ExplicacionMotor {
    bool hecha = false;
    std::string texto;   // the explanation's JSON, or why there is none (UTF-8)
};

// The program's clauses as the translator reads them in the program's text as typed, clause 1
// first: the line where each begins and its text there (UTF-8, each run of blanks one space).
struct ClausulasPrograma {
    std::vector<int> lineas;
    std::vector<std::string> textos;
};

class SesionMotor {
public:
    // The engine's modules are in carpetaAplicacion, vorn.pl in carpetaPrograma. A limit, when
    // given, holds for the program and the goal; the modules load under the bridge's default.
    SesionMotor(std::string carpetaAplicacion, std::string carpetaPrograma,
                std::optional<double> limiteSegundos = std::nullopt);

    // PrologInit, the engine's modules in their order and vorn.pl; stops at the first failure.
    // Called again, it loads every file anew in the same engine.
    CargaMotor cargarMotor();
    // borrar_programa, then cargar_programa: the engine takes in the vorn.pl it read last.
    CargaMotor cargarPrograma();
    // Opens the compiled goal (an earlier query is dropped) and gives its first answer, the
    // text its variable A is bound to. A text that is not a goal the translator writes for the
    // program in use (vbsp:pregunta_del_programa/1) is refused before anything runs.
    RespuestaMotor primeraRespuesta(const std::string& pregunta);
    // The next answer of the goal that primeraRespuesta opened.
    RespuestaMotor siguienteRespuesta();
    // The engine's explanation of the answer just given, cut at the given depth (1 or more), as
    // explicacionConLineas gives it with the lines of clausulas. The goal goes on to its next
    // answer as if it had not been asked.
    ExplicacionMotor explicarRespuesta(int profundidad);
    // The engine's message with its "[clause N]" end as "[line L: CLAUSE]" (conLineaDeClausula)
    // when clausulas has clause N; otherwise as it is.
    std::string nombrarPorLinea(std::string mensaje) const;

    std::int32_t idConsulta = 0;   // the open query's handle
    // The program's clauses, which the caller takes from the program's text as typed: the one
    // table by which explanations and messages give a clause's line.
    ClausulasPrograma clausulas;

private:
    // The engine reads vorn.pl: leer_programa(app('vorn.pl')) from the application folder, the
    // quoted full path of the file from anywhere else.
    std::string objetivoCargarPrograma() const;

    std::string carpetaAplicacion;
    std::string carpetaPrograma;
    std::optional<double> limiteSegundos;
};

// Thrown by explicacionConLineas with the reason.
struct ExplicacionIlegible : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The engine's JSON of an explanation ({"answer": ..., "steps": [...]}) on one line without
// blanks, its members in their order, and "line": L after "clause": N in each step (in "steps"
// and in every "children" below) whose clause has a line in lineas (clause 1 first).
std::string explicacionConLineas(std::string_view json, const std::vector<int>& lineas);

// A quoted atom that reads back as the text, whatever characters it holds.
std::string atomoCitado(const std::string& texto);
