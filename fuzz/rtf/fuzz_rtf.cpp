// Any bytes: the reader neither crashes nor hangs, and what it reads survives the writer. After
// one trip through the writer (which rounds sizes to half points) a document is a fixed point:
// writing and reading it again gives the same document and the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const std::string_view bytes(reinterpret_cast<const char*>(datos), largo);
    const DocumentoRtf leido = leerRtf(bytes);
    const std::string escrito = escribirRtf(leido);
    const DocumentoRtf vuelta = leerRtf(escrito);
    if (textoDe(vuelta) != textoDe(leido)) std::abort();
    const std::string reescrito = escribirRtf(vuelta);
    if (leerRtf(reescrito) != vuelta || reescrito != escrito) std::abort();
    return 0;
}
