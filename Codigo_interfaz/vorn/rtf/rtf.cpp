// The small pieces of the RTF codec that are neither reading nor writing.
#include "rtf.h"

Texto textoDe(const DocumentoRtf& documento) {
    std::size_t largo = 0;
    for (const auto& t : documento.tramos) largo += t.texto.size();
    Texto r;
    r.reserve(largo);
    for (const auto& t : documento.tramos) r += t.texto;
    return r;
}

bool esRtf(std::string_view bytes) { return bytes.starts_with("{\\rtf"); }

DocumentoRtf documentoPlano(std::u32string_view texto, const FormatoRtf& formato) {
    DocumentoRtf d;
    if (!texto.empty()) d.tramos.push_back({conSaltosLF(texto), formato});
    return d;
}
