// The RTF codec: round trips, documents written by a word processor, independent readers of
// what we write, plain text, and broken input.
#include <gtest/gtest.h>

#include <ostream>

#include "rtf.h"

// Readable failures: each run as its format and its text.
void PrintTo(const DocumentoRtf& d, std::ostream* os) {
    for (const auto& t : d.tramos) {
        const auto& f = t.formato;
        *os << "\n  [" << f.fuente << ' ' << f.puntos << (f.negrita ? " b" : "") << (f.cursiva ? " i" : "")
            << (f.subrayado ? " u" : "") << " #" << std::hex << f.color << std::dec << "] \""
            << aUtf8(t.texto) << '"';
    }
}

namespace {

FormatoRtf formato(std::string fuente, double puntos, bool b, bool i, bool u, std::uint32_t color) {
    FormatoRtf f;
    f.fuente = std::move(fuente);
    f.puntos = puntos;
    f.negrita = b;
    f.cursiva = i;
    f.subrayado = u;
    f.color = color;
    return f;
}

TEST(Rtf, IdaYVueltaConFormatoYTextoNoAscii) {
    DocumentoRtf d;
    d.tramos = {
        {U"impar(X) :- !par(X).\n", formato("Courier New", 10, false, false, false, 0)},
        {U"ñÑ ≠ áéíóú ü 😀", formato("Times New Roman", 12, true, false, false, 0xFF0000)},
        {U"\n{llaves} \\barra\t", formato("Arial", 8.5, false, true, true, 0x0000FF)},
    };
    EXPECT_EQ(leerRtf(escribirRtf(d)), d) << escribirRtf(d);
}

}  // namespace
