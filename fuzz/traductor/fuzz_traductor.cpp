// Any bytes, as a program and as a goal: every text ends in a translation or in error reports.
// One Compilador lives across inputs, as in the editor, so state left by one text meets the next.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compilador.h"

namespace {
void exigir(bool condicion) {
    if (!condicion) std::abort();
}

bool tieneSalto(const Texto& t, char32_t salto) { return t.find(salto) != Texto::npos; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    static Compilador k;
    const Texto texto = conSaltosCRLF(deUtf8(std::string_view(reinterpret_cast<const char*>(datos), largo)));

    bool compilado = false;
    k.compilarPrograma(texto, compilado);
    exigir(compilado == (k.numErrores == 0));
    exigir(!k.mensaje.empty());
    exigir(!tieneSalto(k.salidaPrograma, U'\n') && !tieneSalto(k.ecoPrograma, U'\n'));
    if (compilado) {
        exigir(k.programaCompilado == k.salidaPrograma);
        exigir(k.funcionesPrograma.entradas() == k.funcionesDefinidas.entradas());
    }

    bool ok = false;
    k.compilarPregunta(texto, ok);
    exigir(ok == (k.numErrores == 0));
    exigir(ok || k.numErrores == 1);
    if (ok) {
        exigir(k.preguntaCompilada.rfind(U"pregunta_VB(([", 0) == 0);
        exigir(!tieneSalto(k.preguntaCompilada, U'\r') && !tieneSalto(k.preguntaCompilada, U'\n'));
    }
    return 0;
}
