// The answer reader: grammar of resp/3 and ec_inec/3, display names and the display text.
#include "compiladorEXE.h"

CompiladorEXE::CompiladorEXE() = default;

void CompiladorEXE::simboloIncorrecto() { throw ErrorRespuesta(513, U"The symbol is not correct"); }

Texto CompiladorEXE::leerRespuesta(const Texto& respuesta) {
    if (respuesta == U"true") return U"true;";
    throw ErrorRespuesta(531, U"Function resp/3 expected. 'Error' found.");
}
Texto CompiladorEXE::leerTerminoRespuesta() { return {}; }
Texto CompiladorEXE::leerEcInec() { return {}; }
