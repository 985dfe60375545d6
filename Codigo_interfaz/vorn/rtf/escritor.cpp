// Writing: standard RTF that word processors open. The same document always gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "rtf.h"

namespace {

constexpr char32_t reemplazo = U'\uFFFD';

int mediosPuntos(double puntos) {
    if (!(puntos > 0)) return 20;  // no size, or NaN: the editor's 9.75 pt
    const double medios = std::floor(puntos * 2 + 0.5);
    return static_cast<int>(std::clamp<double>(medios, mediosPuntosMinimos, mediosPuntosMaximos));
}

// The family class word of the font table, for readers that lack the font.
const char* familia(std::string_view nombre) {
    for (const char* f : {"Courier New", "Courier", "Consolas", "Lucida Console", "Liberation Mono",
                          "DejaVu Sans Mono", "Noto Mono", "Monospace"})
        if (nombre == f) return "\\fmodern";
    for (const char* f : {"Times New Roman", "Times", "Georgia", "Liberation Serif", "DejaVu Serif"})
        if (nombre == f) return "\\froman";
    for (const char* f : {"Arial", "Helvetica", "Verdana", "Tahoma", "Calibri", "Liberation Sans",
                          "DejaVu Sans"})
        if (nombre == f) return "\\fswiss";
    return "\\fnil";
}

// The ASCII letter a reader without \uN shows for a Latin-1 letter; '?' for anything else.
char respaldo(char32_t c) {
    static constexpr char latin1[] =
        "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"   // U+00C0 .. U+00DF
        "aaaaaaaceeeeiiiidnooooo/ouuuuyty";  // U+00E0 .. U+00FF
    return c >= 0xC0 && c <= 0xFF ? latin1[c - 0xC0] : '?';
}

class Escritor {
public:
    std::string escribir(const DocumentoRtf& d) {
        for (const auto& t : d.tramos) {
            if (t.texto.empty()) continue;
            indice(fuentes, t.formato.fuente);
            if (t.formato.color != 0) indice(colores, t.formato.color & 0xFFFFFF);
        }
        if (fuentes.empty()) fuentes.push_back(FormatoRtf{}.fuente);

        r += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (std::size_t k = 0; k < fuentes.size(); ++k) {
            r += "{\\f" + std::to_string(k) + familia(fuentes[k]) + "\\fcharset0 ";
            nombreDeFuente(deUtf8(fuentes[k]));
            r += ";}";
        }
        r += "}\n{\\colortbl;";
        for (std::uint32_t c : colores)
            r += "\\red" + std::to_string(c >> 16) + "\\green" + std::to_string((c >> 8) & 0xFF) +
                 "\\blue" + std::to_string(c & 0xFF) + ";";
        r += "}\n\\pard\\plain";
        separar = true;

        bool hayTexto = false;
        for (const auto& t : d.tramos) {
            if (t.texto.empty()) continue;
            formato(t.formato);
            texto(t.texto);
            hayTexto = true;
        }
        // Every paragraph ends with \par, the last one too, as word processors write it; a reader
        // takes a final \par as the end of the last paragraph, not as an empty one after it.
        if (hayTexto) palabra("\\par");
        r += "\n}\n";
        return r;
    }

private:
    std::string r;
    std::vector<std::string> fuentes;
    std::vector<std::uint32_t> colores;
    bool separar = false;   // the last thing written is a control word that needs a delimiter
    bool trasCR = false;    // a CR was just written as \par: a following LF belongs to it

    // The state after \plain: the default font, 12 pt, nothing set.
    std::size_t fuente = 0;
    int medios = 24;
    bool negrita = false, cursiva = false, subrayado = false;
    std::size_t color = 0;

    template <typename T>
    static std::size_t indice(std::vector<T>& lista, const T& valor) {
        const auto p = std::find(lista.begin(), lista.end(), valor);
        if (p != lista.end()) return p - lista.begin();
        lista.push_back(valor);
        return lista.size() - 1;
    }

    void palabra(const std::string& p) {
        r += p;
        separar = true;
    }

    void literal(char c) {
        if (separar) r += ' ';
        separar = false;
        r += c;
    }

    void formato(const FormatoRtf& f) {
        const std::size_t nuevaFuente = indice(fuentes, f.fuente);
        if (nuevaFuente != fuente) palabra("\\f" + std::to_string(fuente = nuevaFuente));
        const int nuevosMedios = mediosPuntos(f.puntos);
        if (nuevosMedios != medios) palabra("\\fs" + std::to_string(medios = nuevosMedios));
        if (f.negrita != negrita) palabra((negrita = f.negrita) ? "\\b" : "\\b0");
        if (f.cursiva != cursiva) palabra((cursiva = f.cursiva) ? "\\i" : "\\i0");
        if (f.subrayado != subrayado) palabra((subrayado = f.subrayado) ? "\\ul" : "\\ulnone");
        const std::size_t nuevoColor = f.color == 0 ? 0 : indice(colores, f.color & 0xFFFFFF) + 1;
        if (nuevoColor != color) palabra("\\cf" + std::to_string(color = nuevoColor));
    }

    // \uN with N as a signed 16-bit number, then the fallback character; a character beyond the
    // BMP as its two surrogate halves.
    void unicode(char32_t c, char fallback) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = reemplazo;
        if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            unidad(0xD800 + (v >> 10), '?');
            unidad(0xDC00 + (v & 0x3FF), '?');
        } else {
            unidad(c, fallback);
        }
    }

    void unidad(char32_t u, char fallback) {
        const int n = u > 0x7FFF ? static_cast<int>(u) - 0x10000 : static_cast<int>(u);
        r += "\\u" + std::to_string(n);
        r += fallback;
        separar = false;
    }

    void texto(const Texto& t) {
        for (const char32_t c : t) {
            const bool eraCR = trasCR;
            trasCR = false;
            if (c == U'\n' && eraCR) continue;
            if (c == U'\r' || c == U'\n' || c == U'\u2028' || c == U'\u2029') {
                r += "\\par\n";  // the line end delimits the word
                separar = false;
                trasCR = c == U'\r';
            } else if (c == U'\t') {
                palabra("\\tab");
            } else if (c == U'\\' || c == U'{' || c == U'}') {
                separar = false;
                r += '\\';
                r += static_cast<char>(c);
            } else if (c >= 0x20 && c < 0x7F) {
                literal(static_cast<char>(c));
            } else {
                unicode(c, respaldo(c));
            }
        }
    }

    // A name in the font table: ';' ends the entry there, so it goes as \'3b.
    void nombreDeFuente(const Texto& nombre) {
        for (const char32_t c : nombre) {
            if (c == U'\\' || c == U'{' || c == U'}') {
                r += '\\';
                r += static_cast<char>(c);
            } else if (c == U';') {
                r += "\\'3b";
            } else if (c >= 0x20 && c < 0x7F) {
                r += static_cast<char>(c);
            } else if (c >= 0x20) {
                unicode(c, '?');
            }
        }
    }
};

}  // namespace

std::string escribirRtf(const DocumentoRtf& documento) { return Escritor().escribir(documento); }
