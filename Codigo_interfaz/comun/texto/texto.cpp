// UTF-8 conversion and line-break forms of Texto.
#include "texto.h"

#include <algorithm>

namespace {
constexpr char32_t reemplazo = U'\uFFFD';

bool esContinuacion(unsigned char b) { return (b & 0xC0) == 0x80; }

// Hands the text to anadir piece by piece: salto for each break, and a one-element view into t for
// any other character, so nothing is copied here.
template <typename Anadir>
void recorrerSaltos(std::u32string_view t, Anadir anadir, std::u32string_view salto) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char32_t c = t[i];
        if (c == U'\r') {
            // Steps over the LF of a CR LF pair so that it counts as one break; CR CR LF gives
            // two.
            if (i + 1 < t.size() && t[i + 1] == U'\n') ++i;
            anadir(salto);
        } else if (c == U'\n' || c == U'\u2028' || c == U'\u2029') {
            anadir(salto);
        } else {
            anadir(std::u32string_view(&t[i], 1));
        }
    }
}

Texto conSaltos(std::u32string_view texto, std::u32string_view salto) {
    Texto r;
    // The extra sixteenth leaves room for breaks that grow from one character to two; a text with
    // more of them still works, since append reallocates.
    r.reserve(texto.size() + texto.size() / 16);
    recorrerSaltos(texto, [&](std::u32string_view s) { r.append(s); }, salto);
    return r;
}

// Decodes s onto r. A byte outside a well-formed sequence becomes U+FFFD, or ends the decoding
// with false when estricto.
bool decodificar(std::string_view s, Texto& r, bool estricto) {
    r.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) { r.push_back(b); ++i; continue; }
        int largo = 0;
        char32_t c = 0, minimo = 0;
        // minimo is the least code point that needs this length. It rejects overlong forms: C0 80
        // decodes to 0, below 0x80.
        if ((b & 0xE0) == 0xC0)      { largo = 2; c = b & 0x1F; minimo = 0x80; }
        else if ((b & 0xF0) == 0xE0) { largo = 3; c = b & 0x0F; minimo = 0x800; }
        else if ((b & 0xF8) == 0xF0) { largo = 4; c = b & 0x07; minimo = 0x10000; }
        // largo stays 0 for a stray continuation byte or one from F8 up. The size check keeps the
        // loop below from reading past the end of a truncated sequence.
        bool bien = largo != 0 && i + largo <= s.size();
        for (int k = 1; bien && k < largo; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            bien = esContinuacion(d);
            c = (c << 6) | (d & 0x3F);
        }
        if (!bien || c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            if (estricto) return false;
            r.push_back(reemplazo);
            // Only one byte is skipped, so decoding resumes at the very next one: E2 82 41 gives
            // two U+FFFD and then "A".
            ++i;
            continue;
        }
        r.push_back(c);
        i += largo;
    }
    return true;
}
}  // namespace

Texto deUtf8(std::string_view s) {
    Texto r;
    decodificar(s, r, false);
    return r;
}

std::optional<Texto> deUtf8Estricto(std::string_view s) {
    Texto r;
    if (!decodificar(s, r, true)) return std::nullopt;
    return r;
}

std::string aUtf8(std::u32string_view t) {
    std::string r;
    r.reserve(t.size());
    for (char32_t c : t) {
        // Surrogates and values past U+10FFFF have no UTF-8 form; replacing them keeps the output
        // well formed.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = reemplazo;
        if (c < 0x80) {
            r.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // For example, U+00F1 becomes C3 B1.
            r.push_back(static_cast<char>(0xC0 | (c >> 6)));
            r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            r.push_back(static_cast<char>(0xE0 | (c >> 12)));
            r.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            r.push_back(static_cast<char>(0xF0 | (c >> 18)));
            r.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            r.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return r;
}

Texto decimal(std::size_t n) {
    Texto r;
    // Digits come out lowest first, hence the reversal; testing at the end makes 0 give "0".
    do {
        r.push_back(static_cast<char32_t>(U'0' + n % 10));
        n /= 10;
    } while (n != 0);
    std::reverse(r.begin(), r.end());
    return r;
}

Texto conSaltosCRLF(std::u32string_view texto) { return conSaltos(texto, U"\r\n"); }
Texto conSaltosLF(std::u32string_view texto) { return conSaltos(texto, U"\n"); }
