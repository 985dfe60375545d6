// Any bytes as an engine answer: a display text or an ErrorRespuesta, nothing else.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compiladorEXE.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    static CompiladorEXE lector;
    const Texto texto = deUtf8(std::string_view(reinterpret_cast<const char*>(datos), largo));
    try {
        const Texto display = lector.leerRespuesta(texto);
        if (display.empty() || display.back() != U';') std::abort();
    } catch (const ErrorRespuesta& e) {
        if (e.numero < baseErrorRespuesta + 513 || e.numero > baseErrorRespuesta + 533) std::abort();
    }
    return 0;
}
