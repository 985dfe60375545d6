// The small pieces of the RTF codec that are neither reading nor writing.
#include "rtf.h"

// Sums the run lengths first, so the appends that follow fit in one reservation.
Texto textoDe(const DocumentoRtf& documento) {
    std::size_t largo = 0;
    for (const auto& t : documento.tramos) largo += t.texto.size();
    Texto r;
    r.reserve(largo);
    for (const auto& t : documento.tramos) r += t.texto;
    return r;
}

bool esRtf(std::string_view bytes) { return bytes.starts_with("{\\rtf"); }

bool esTextoORtf(std::string_view bytes) {
    // Dropped first because esRtf looks for its prefix at the very first byte.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (esRtf(bytes))
        return true;
    auto admitido = [](char32_t c, bool ultimo) {
        if (c >= 0x20)
            return c != 0x7F;
        // 0x1A passes only as the last character; a NUL fails anywhere.
        return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || (c == 0x1A && ultimo);
    };
    const bool utf16le = bytes.starts_with("\xFF\xFE"), utf16be = bytes.starts_with("\xFE\xFF");
    if (utf16le || utf16be) {
        if (bytes.size() % 2 != 0)
            return false;
        // Starts past the mark and joins two bytes per unit: after FF FE, the bytes 41 00 give
        // 0x0041. Surrogate halves pass, unpaired ones too.
        for (std::size_t i = 2; i < bytes.size(); i += 2) {
            const auto alto = static_cast<unsigned char>(bytes[utf16le ? i + 1 : i]);
            const auto bajo = static_cast<unsigned char>(bytes[utf16le ? i : i + 1]);
            if (!admitido(char32_t(alto << 8 | bajo), i + 2 == bytes.size()))
                return false;
        }
        return true;
    }
    // Bytes from 0x80 up all pass, so UTF-8 validity is not checked here.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!admitido(static_cast<unsigned char>(bytes[i]), i + 1 == bytes.size()))
            return false;
    return true;
}

DocumentoRtf documentoPlano(std::u32string_view texto, const FormatoRtf& formato) {
    DocumentoRtf d;
    // textoDe later returns this converted text, not the caller's original.
    if (!texto.empty()) d.tramos.push_back({conSaltosLF(texto), formato});
    return d;
}
