// VBSP: the bridge to the embedded SWI-Prolog engine. One engine per process and one open query
// at a time; every text crosses as UTF-8. Results of 1 mean success. Calls may come from any
// thread: each runs on the engine's own thread, one at a time, and the caller waits for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Result of PrologQueryCutFail and PrologNextSolution when the goal raised an exception (as
// opposed to failing); the exception's text is then kept for PrologGetException.
inline constexpr std::int16_t prologExcepcion = -1;

// Time limit of every engine call, in seconds: a query's first solution and each next one
// count separately. Stacks are bounded too, so a runaway goal ends in an exception. A limit
// may be set from the least to the most below; one outside is taken as the nearer of the two.
inline constexpr double limiteTiempoSegundos = 10.0;
inline constexpr double limiteTiempoMinimo = 0.1;
inline constexpr double limiteTiempoMaximo = 1e6;
// Bounds of the engine's stacks together. A query's solutions get the first: a runaway
// recursion meets it in a second or two. Goals run once (loading files, the engine's own
// preparation) grow with the program and get the second: 40,000 clauses load well within it.
inline constexpr int limitePilaMegas = 256;
inline constexpr int limitePilaCargaMegas = 1024;
// The memory a goal may take, in MB, from the least to the most below: what the process holds
// beyond what it held when the goal began, the host's stacks and the engine's own stores
// together. Past it the call ends in an exception ("Not enough memory for this goal (N MB)").
// Under a limit of the process's address space the goal gets no more than fits below it.
inline constexpr int limiteMemoriaMegas = 1024;
inline constexpr int limiteMemoriaMinimo = 32;
inline constexpr int limiteMemoriaMaximo = 1 << 20;
// A value larger than this, written out, is not fetched as text (PrologGetString says why).
inline constexpr std::size_t limiteTextoBytes = std::size_t{16} << 20;
// The C stack of the engine's thread. A term nested about a million levels deep fits in it;
// a deeper one ends in an exception.
inline constexpr std::size_t pilaHiloMotorMegas = 512;

// Starts the engine once per process with the search path app(...) set to the given folder.
// Called again it returns 1 and leaves the engine up.
std::int16_t PrologInit(const std::string& carpetaAplicacion);
// Runs the goal once and discards its bindings: 1 when it succeeded, 0 when it failed (the text
// for PrologGetException then says so), prologExcepcion when it raised one. Errors the engine
// reports meanwhile, such as a syntax error in a file being loaded, make it an exception too.
std::int16_t PrologQueryCutFail(const std::string& objetivo);
// Opens the goal as the query; an open query is closed first. Returns its handle, 0 on error.
std::int32_t PrologOpenQuery(const std::string& objetivo);
// 1: the next solution (the first, on the first call) was found; 0: no more; prologExcepcion.
std::int16_t PrologNextSolution(std::int32_t idConsulta);
// The value of a variable of the query's goal, written as text.
std::int16_t PrologGetString(std::int32_t idConsulta, const std::string& variable, std::string& texto);
// The same, written with quotes where the engine would need them to read it back.
std::int16_t PrologGetStringQuoted(std::int32_t idConsulta, const std::string& variable, std::string& texto);
std::int16_t PrologGetLong(std::int32_t idConsulta, const std::string& variable, long& valor);
// Explains the solution the open query stands on: runs explicar_VB(Objetivo, Profundidad, Json)
// in user, Objetivo the query's own goal with that solution's bindings, as a query nested in the
// open one and closed before the call returns, so nothing of it stays bound and the open query
// goes on to its next solution as before. The time limit holds for it as for a solution.
// 1: json holds Json's text; 0: there is nothing to explain (no open query, no solution, a depth
// below 1) or the goal failed; prologExcepcion: it raised one. PrologGetException says why.
std::int16_t PrologExplicar(std::int32_t idConsulta, int profundidad, std::string& json);
// The text of the last exception; 0 when there is none.
std::int16_t PrologGetException(std::string& texto);
std::int16_t PrologCloseQuery(std::int32_t idConsulta);

// Changes the time limit of later engine calls; 0 or less turns it off.
void PrologFijarLimiteTiempo(double segundos);
// Changes the memory limit of later goals; one outside the bounds is taken as the nearer one.
void PrologFijarLimiteMemoria(int megas);
// From any thread, without waiting: the engine call running now ends in an exception ("The
// engine call was stopped"), and so does every later call until PrologReanudar.
void PrologDetener();
void PrologReanudar();
