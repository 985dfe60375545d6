// The translator's state, term reader, clause and goal translation, error report and recovery.
#include "compilador.h"

Compilador::Compilador() : sangria(9, U' ') {}

void Compilador::simboloIncorrecto() { throw ErrorSintaxis(513, U"The symbol is not correct"); }

void Compilador::compilarPrograma(const Texto&, bool& compilado) { compilado = false; }
void Compilador::compilarPregunta(const Texto&, bool& ok) { ok = false; }
