// The RTF codec: round trips, documents written by a word processor, independent readers of
// what we write, plain text, and broken input.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>

#include "rtf.h"

// Readable failures: each run as its format and its text.
void PrintTo(const DocumentoRtf& d, std::ostream* os) {
    // gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
    // DocumentoRtf, the global one, and not move into the unnamed namespace below.
    for (const auto& t : d.tramos) {
        // The colour is printed in hex without leading zeros, so 0x0000FF shows as #ff. The stream
        // belongs to the caller and std::hex is sticky, hence the std::dec straight after it.
        const auto& f = t.formato;
        *os << "\n  [" << f.fuente << ' ' << f.puntos << (f.negrita ? " b" : "") << (f.cursiva ? " i" : "")
            << (f.subrayado ? " u" : "") << " #" << std::hex << f.color << std::dec << "] \""
            << aUtf8(t.texto) << '"';
    }
}

namespace {

namespace fs = std::filesystem;

// Takes the fields by position so that each expected run fits on one line of a table; the three
// flags are bold, italic and underline, in that order.
FormatoRtf formato(std::string fuente, double puntos, bool b = false, bool i = false, bool u = false,
                   std::uint32_t color = 0) {
    FormatoRtf f;
    f.fuente = std::move(fuente);
    f.puntos = puntos;
    f.negrita = b;
    f.cursiva = i;
    f.subrayado = u;
    f.color = color;
    return f;
}

const FormatoRtf courier10 = formato("Courier New", 10);

// Binary mode hands the bytes over as they are on disk, line ends included. A file that cannot be
// opened gives an empty string, so a missing data file shows up as a failed comparison and not as
// a read error.
std::string leerArchivo(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string dato(const char* nombre) {
    return leerArchivo(fs::path(ZEB_CARPETA_FUENTES) / "Codigo_interfaz/vorn/rtf/tests/datos" / nombre);
}

// A document of mixed formats, with every kind of character the writer treats on its own.
DocumentoRtf documentoVariado() {
    DocumentoRtf d;
    // Neighbouring runs differ in format and sizes are whole half points (8.5 is \fs17), the form
    // the reader gives back, so the document can be compared with ==. The unrtf test looks for
    // pieces of this text and for these fonts and colours: change both together.
    d.tramos = {
        {U"impar(X) :- !par(X).\n", courier10},
        {U"ñÑ ≠ áéíóú ü 😀", formato("Times New Roman", 12, true, false, false, 0xFF0000)},
        {U"\n{llaves} \\barra\t-1 ", formato("Arial", 8.5, false, true, true, 0x0000FF)},
        {U"fin", formato("Courier New", 10, false, false, true, 0x0000FF)},
    };
    return d;
}

// Each document here must already be in the form the reader produces: breaks as LF, sizes in whole
// half points within range, no empty runs. Otherwise the first comparison fails although the codec
// does its work.
TEST(Rtf, IdaYVueltaConservaTextoYFormato) {
    // linea holds the __LINE__ of the table row, and SCOPED_TRACE adds it to a failure so that the
    // case can be found.
    struct Caso { int linea; DocumentoRtf documento; };
    const Caso casos[] = {
        {__LINE__, documentoVariado()},
        {__LINE__, {}},
        {__LINE__, documentoPlano(U"\n", courier10)},                // only a break
        {__LINE__, documentoPlano(U"par(0).\n\n", courier10)},       // breaks at the end survive
        {__LINE__, documentoPlano(U"\npar(0).", courier10)},
        {__LINE__, documentoPlano(U"  sangría\t\tx", courier10)},     // spaces after words and tabs
        {__LINE__, documentoPlano(U"\U0010FFFF\u00A0\u2011\u0001", courier10)},
        {__LINE__, documentoPlano(U"x", formato("Fuente; {rara}\\ ñ", 1638))},
        {__LINE__, documentoPlano(U"x", formato("Arial", 0.5, true, true, true, 0xFFFFFF))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const std::string rtf = escribirRtf(c.documento);
        EXPECT_EQ(leerRtf(rtf), c.documento) << rtf;
        // Writing what was read must give the same bytes, which also catches changes that the
        // comparison of documents cannot see, such as a different order in the font table.
        EXPECT_EQ(escribirRtf(leerRtf(rtf)), rtf);
    }
}

TEST(Rtf, EscribeRtfEstandarYSiempreIgual) {
    DocumentoRtf d;
    d.tramos = {{U"a{b}\\ ≠\r\n", formato("Courier New", 9.75)},
                {U"😀", formato("Arial", 12, true, false, false, 0x102030)}};
    EXPECT_EQ(escribirRtf(d),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
              "{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}{\\f1\\fswiss\\fcharset0 Arial;}}\n"
              "{\\colortbl;\\red16\\green32\\blue48;}\n"
              "\\pard\\plain\\fs20 a\\{b\\}\\\\ \\u8800?\\par\n"
              "\\f1\\fs24\\b\\cf1\\u-10179?\\u-8704?\\par\n"
              "}\n");
    EXPECT_EQ(escribirRtf(d), escribirRtf(d));
}

TEST(Rtf, EscribeCadaSaltoDeLineaComoUnPar) {
    // CR LF has to be taken as a pair before CR and LF are taken alone: the two pairs after f give
    // two breaks, not four.
    const std::string rtf = escribirRtf(documentoPlano(U"a\r\nb\rc\nd\u2028e\u2029f\r\n\r\ng", courier10));
    EXPECT_EQ(textoDe(leerRtf(rtf)), U"a\nb\nc\nd\ne\nf\n\ng");
    // A CR LF split between two runs is still one break.
    DocumentoRtf d;
    // The different fonts keep the runs apart, so the writer has to remember the CR from one run
    // to the next.
    d.tramos = {{U"a\r", courier10}, {U"\nb", formato("Arial", 10)}};
    EXPECT_EQ(textoDe(leerRtf(escribirRtf(d))), U"a\nb");
}

TEST(Rtf, RedondeaElTamanoAlMedioPunto) {
    // The text in fs ends with the space that closes the control word; without it "\fs1" would
    // also be found inside "\fs19".
    struct Caso { int linea; double puntos; const char* fs; double leidos; };
    // Worked in half points: 9.25 is 18.5 and goes up to 19, 9.7 is 19.4 and goes down to 19, 0.1
    // is 0.2 and is raised to the minimum of 1, and 5000 is 10000 and is lowered to 3276.
    const Caso casos[] = {
        {__LINE__, 9.75, "\\fs20 ", 10},   // the editor's size: halves go up
        {__LINE__, 9.25, "\\fs19 ", 9.5},
        {__LINE__, 9.7, "\\fs19 ", 9.5},
        {__LINE__, 11.25, "\\fs23 ", 11.5},
        {__LINE__, 0.1, "\\fs1 ", 0.5},
        {__LINE__, 5000, "\\fs3276 ", 1638},
        {__LINE__, 0, "\\fs20 ", 10},      // no usable size: the editor's
        {__LINE__, std::nan(""), "\\fs20 ", 10},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const std::string rtf = escribirRtf(documentoPlano(U"x", formato("Courier New", c.puntos)));
        EXPECT_NE(rtf.find(c.fs), std::string::npos) << rtf;
        EXPECT_EQ(leerRtf(rtf).tramos.at(0).formato.puntos, c.leidos);
    }
}

// Made with LibreOffice Writer 7.4 from HTML: soffice --headless --infilter="HTML (StarWriter)"
// --convert-to rtf. Paragraph marks carry the paragraph style's font (Liberation Serif 12 pt).
TEST(Rtf, LeeFormatoEscritoPorLibreOffice) {
    const FormatoRtf marca = formato("Liberation Serif", 12);
    DocumentoRtf esperado;
    // A paragraph mark is a run of its own wherever its format differs from the text around it.
    // The break inside the last run shares the format of its neighbours, so it does not split the
    // run; the blue space before it does, because its font and size are different.
    esperado.tramos = {
        {U"par(0).", courier10},
        {U"\n", marca},
        {U"impar", formato("Courier New", 10, true)},
        {U"(X) :- ", courier10},
        {U"!par", formato("Courier New", 10, false, true)},
        {U"(", courier10},
        {U"X", formato("Courier New", 10, false, false, true)},
        {U").", courier10},
        {U"\n", marca},
        {U"rojo", formato("Times New Roman", 14, false, false, false, 0xFF0000)},
        {U" ", formato("Liberation Serif", 12, false, false, false, 0x0000FF)},
        {U"azul\nsegunda línea", formato("Arial", 9, false, false, false, 0x0000FF)},
    };
    EXPECT_EQ(leerRtf(dato("libreoffice_formato.rtf")), esperado);
}

TEST(Rtf, LeeTextoNoAsciiEscritoPorLibreOffice) {
    const DocumentoRtf d = leerRtf(dato("libreoffice_no_ascii.rtf"));
    EXPECT_EQ(textoDe(d), U"ñ Ñ ≠ á é í ó ú ü € “comillas”\nПривет Ελλάδα 😀");
    // Only the first run's format is checked; the text above is what this case is about.
    EXPECT_EQ(d.tramos.front().formato, courier10);
}

TEST(Rtf, LeePalabrasDeControl) {
    // rtf is a plain C string and ends at its first zero byte, so a case that needs one must use
    // std::string with a length, as the plain-text test does.
    struct Caso { int linea; const char* rtf; const char32_t* texto; };
    const Caso casos[] = {
        {__LINE__, R"({\rtf1\ansi caf\'e9 \'80\'9f})", U"café €Ÿ"},
        {__LINE__, R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", U"При"},
        {__LINE__, R"({\rtf1\ansi{\fonttbl{\f0 A;}{\f1\fcharset204 B;}{\f2\fcharset161 C;}}\f1\'cf\f2\'e1\f0\'e1})",
         U"Пαá"},
        {__LINE__, R"({\rtf1\mac \'87})", U"á"},
        {__LINE__, R"({\rtf1\pc \'a4})", U"ñ"},
        {__LINE__, R"({\rtf1 \u241?\u-3913?\u8800 ?x})", U"ñ\uF0B7≠x"},   // the fallback is skipped
        {__LINE__, R"({\rtf1 \uc2\u241\'f1\'f1x\uc0\u209 y})", U"ñxÑy"},
        {__LINE__, R"({\rtf1 \u241\par x})", U"ñx"},                   // a control word is one character
        {__LINE__, R"({\rtf1 {\uc3\u241}ab})", U"ñab"},                  // skipping ends with the group
        {__LINE__, R"({\rtf1 \u-10179?\u-8704?\uc0 \u55357\u56832})", U"😀😀"},
        {__LINE__, R"({\rtf1 \u-10179?x\u-8704?})", U"\uFFFDx\uFFFD"},   // halves apart
        {__LINE__, R"({\rtf1 a\line b\tab c\~d\_e\-f\emdash\endash\bullet\lquote\rdblquote})",
         U"a\nb\tc\u00A0d\u2011ef—–•‘”"},
        {__LINE__, "{\\rtf1 a\\\nb\\\r\nc}", U"a\nb\nc"},
        {__LINE__, "{\\rtf1 a\r\nb\tc\x01}", U"ab\tc"},
        {__LINE__, R"({\rtf1 \{\}\\ \par})", U"{}\\ "},
        {__LINE__, R"({\rtf1 a\par})", U"a"},                             // the last \par ends the paragraph
        {__LINE__, R"({\rtf1 a\par\par\pard\plain })", U"a\n"},
        {__LINE__, R"({\rtf1 a\par}{b})", U"a"},                          // nothing after the document
        {__LINE__, R"({\rtf1 {\*\generator x;}{\*\unknown {y}}{\stylesheet{\s0 Normal;}}{\info{\title t}}a})", U"a"},
        {__LINE__, R"({\rtf1 {\pict\pngblip 89504e47}{\header h}{\footer f}{\footnote n}{\*\bkmkstart m}a})", U"a"},
        {__LINE__, R"({\rtf1 {\field{\*\fldinst HYPERLINK "u"}{\fldrslt ver}}})", U"ver"},
        {__LINE__, R"({\rtf1 {\upr{x}{\*\ud{\u241?}}}b})", U"ñb"},
        {__LINE__, R"({\rtf1 a{\v oculto}b\v c\v0 d})", U"abd"},
        {__LINE__, "{\\rtf1 a\\bin4 {}\\}b}", U"ab"},                 // binary data holds braces
        {__LINE__, R"({\rtf1 \unknownword12 a\b0\i-1 b\u c})", U"abc"},
        {__LINE__, R"({\rtf1 \'4})", U""},
        {__LINE__, "\xEF\xBB\xBF{\\rtf1 \\b x}", U"x"},   // a byte order mark before the document
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        // Both sides go through UTF-8 so that a failure prints readable text.
        EXPECT_EQ(aUtf8(textoDe(leerRtf(c.rtf))), aUtf8(c.texto)) << c.rtf;
    }
}

TEST(Rtf, LeeElFormatoDeCaracter) {
    // \deff1 makes Courier New the starting font, and \plain goes back to it. The empty first
    // entry of the colour table is the automatic colour, so \cf1 is the red and \cf2 is 0, 128, 0.
    // Each closing brace restores the format from before its group.
    const char* rtf =
        R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fmodern Courier New;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green128\blue0;})"
        R"(a{\b b\b0 c}{\i\ul d\ul0 e}{\uldb f\ulnone g}{\f0\fs28\cf1 h\plain i}{\cf2 j\cf0 k}{\cf9\f7\fs0 l})"
        "}";
    // 12 points because the text starts without any \fs.
    const FormatoRtf normal = formato("Courier New", 12);
    DocumentoRtf esperado;
    // k and l come from different groups but end up with the same format, so they must arrive as
    // one run.
    esperado.tramos = {
        {U"a", normal},
        {U"b", formato("Courier New", 12, true)},
        {U"c", normal},
        {U"d", formato("Courier New", 12, false, true, true)},
        {U"e", formato("Courier New", 12, false, true)},
        {U"f", formato("Courier New", 12, false, false, true)},
        {U"g", normal},
        {U"h", formato("Times New Roman", 14, false, false, false, 0xFF0000)},
        {U"i", normal},
        {U"j", formato("Courier New", 12, false, false, false, 0x008000)},
        {U"kl", normal},   // \cf0 is automatic; an unknown colour or font and \fs0 change nothing visible
    };
    EXPECT_EQ(leerRtf(rtf), esperado);
}

TEST(Rtf, LeeTextoPlano) {
    // std::string and not a C string, because the UTF-16 case holds zero bytes and passes its
    // length of 8. Its bytes are little-endian: F1 00 is ñ, and 3D D8 00 DE is the surrogate pair
    // of the emoji.
    struct Caso { int linea; std::string bytes; const char32_t* texto; };
    // One invalid sequence makes the whole text Windows-1252: in "a\xC3" the cut sequence turns
    // into Ã. Byte 0x81, which that page leaves undefined, comes out as U+0081. A space before
    // "{\rtf" is enough to make the input plain text.
    const Caso casos[] = {
        {__LINE__, "par(0).\r\nimpar(X) :- !par(X).\r\n", U"par(0).\nimpar(X) :- !par(X).\n"},
        {__LINE__, "\xEF\xBB\xBF\xC3\xB1 \xE2\x89\xA0\rx", U"ñ ≠\nx"},   // UTF-8, BOM dropped
        {__LINE__, "\xF1\xD1 \x80 \x81", U"ñÑ € \u0081"},                 // not UTF-8: Windows-1252
        {__LINE__, "\xEF\xBF\xBD\xC3\xB1", U"\uFFFDñ"},                  // U+FFFD written in UTF-8
        {__LINE__, "a\xC3", U"aÃ"},                                       // a sequence cut short
        {__LINE__, std::string("\xFF\xFE\xF1\x00\x3D\xD8\x00\xDE", 8), U"ñ😀"},
        {__LINE__, "{\\rt", U"{\\rt"},
        {__LINE__, " {\\rtf1 x}", U" {\\rtf1 x}"},
        {__LINE__, "", U""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const DocumentoRtf d = leerRtf(c.bytes);
        EXPECT_EQ(aUtf8(textoDe(d)), aUtf8(c.texto));
        // Plain text never passes through \fs, so its size stays at exactly 9.75 and is not
        // rounded to 10.
        for (const auto& t : d.tramos) EXPECT_EQ(t.formato, FormatoRtf{});
    }
}

TEST(Rtf, ResisteEntradasRotas) {
    const std::string bueno = escribirRtf(documentoVariado());
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing input is
    // the same on every run.
    std::mt19937 azar(12345);
    std::string basura = "{\\rtf1 ";
    // The cast keeps the low byte of each 32-bit number, so every byte value can turn up, zero
    // included.
    for (int k = 0; k < 200000; ++k) basura += static_cast<char>(azar());
    std::string controles = "{\\rtf1";
    const char* piezas[] = {"{", "}", "\\u-1", "\\uc9", "\\'", "\\*", "\\bin3", "\\fonttbl", "\\f", ";", "\\par", "x"};
    for (int k = 0; k < 100000; ++k) controles += piezas[azar() % std::size(piezas)];

    struct Caso { int linea; std::string bytes; const char32_t* texto; };
    const Caso casos[] = {
        {__LINE__, "{\\rtf1 " + std::string(100000, '{') + "\\b x" + std::string(100000, '}') + "}", U"x"},
        {__LINE__, "{\\rtf1 " + std::string(100000, '{') + "x", U"x"},
        {__LINE__, "{\\rtf1 a}" + std::string(1000, '}') + "b", U"a"},
        {__LINE__, "{\\rtf1 a\\bin999999999999999999 b}", U"a"},
        {__LINE__, "{\\rtf1 a\\bin-5 b}", U"ab"},
        {__LINE__, "{\\rtf1 a\\u99999999999999999999?b\\fs99999999999999 c}", U"a\uFFFDbc"},
        {__LINE__, "{\\rtf1 a\\" + std::string(100000, 'x') + " b}", U"ab"},
        {__LINE__, "{\\rtf1 a\\", U"a"},
        {__LINE__, "{\\rtf1{\\fonttbl{\\f0 " + std::string(100000, 'n'), U""},
        {__LINE__, basura, nullptr},
        {__LINE__, controles, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const DocumentoRtf d = leerRtf(c.bytes);
        // The two random inputs have no expected text: for them it is enough that leerRtf returns
        // without throwing or crashing.
        if (c.texto) {
            EXPECT_EQ(aUtf8(textoDe(d)), aUtf8(c.texto));
        }
    }
    // Every cut of a good document (after "{\\rtf") reads as a prefix of its text, but for its
    // last character, which may come from a number cut short (\u24 of \u241).
    const Texto entero = textoDe(leerRtf(bueno));
    // Starts at 5, the length of "{\rtf"; a shorter cut would be read as plain text and give its
    // own bytes back.
    for (std::size_t n = 5; n <= bueno.size(); ++n) {
        Texto parte = textoDe(leerRtf(bueno.substr(0, n)));
        parte.resize(parte.size() > 2 ? parte.size() - 2 : 0);
        // ASSERT stops at the first bad cut, whose length is printed, so that one mistake is not
        // reported again for the cuts after it.
        ASSERT_EQ(entero.substr(0, parte.size()), parte) << n;
    }
}

// ---- independent readers of what we write ----

bool hayPrograma(const char* nombre) {
    // The shell's own "command -v" exits with 0 when it finds the program. The name goes into the
    // command unquoted, so it must be a single plain word.
    return std::system(("command -v " + std::string(nombre) + " >/dev/null 2>&1").c_str()) == 0;
}

// A folder that lives as long as the object. It is passed by reference because a copy would delete
// the folder when it went out of scope.
struct CarpetaTemporal {
    fs::path ruta;
    CarpetaTemporal() {
        // mkdtemp writes the final name over the XXXXXX, so it needs a writable buffer and not a
        // literal; ruta copies the result before the buffer goes away.
        std::string plantilla = (fs::temp_directory_path() / "rtf_test_XXXXXX").string();
        ruta = mkdtemp(plantilla.data());
    }
    ~CarpetaTemporal() {
        // With an error_code, remove_all reports trouble there and does not throw a filesystem
        // error out of the destructor; a folder that cannot be removed does not fail the test.
        std::error_code e;
        fs::remove_all(ruta, e);
    }
};

// The output of unrtf, or nothing when it failed.
std::optional<std::string> conUnrtf(const std::string& rtf, const CarpetaTemporal& carpeta) {
    const fs::path entrada = carpeta.ruta / "doc.rtf", salida = carpeta.ruta / "doc.html";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // unrtf opens the file.
    std::ofstream(entrada, std::ios::binary) << rtf;
    const std::string orden = "unrtf --html '" + entrada.string() + "' > '" + salida.string() + "' 2>/dev/null";
    if (std::system(orden.c_str()) != 0) return std::nullopt;
    return leerArchivo(salida);
}

// The document converted by LibreOffice to the format given ("txt", "rtf"), or nothing.
std::optional<std::string> conLibreOffice(const std::string& rtf, const char* destino,
                                          const CarpetaTemporal& carpeta) {
    // The result goes to a folder of its own; next to the input, a conversion to "rtf" would have
    // the same name, doc.rtf.
    const fs::path entrada = carpeta.ruta / "doc.rtf", salida = carpeta.ruta / "salida";
    std::ofstream(entrada, std::ios::binary) << rtf;
    // A profile inside the temporary folder keeps the conversion apart from a LibreOffice the user
    // has open and from its settings. A second call with the same folder uses that profile again.
    const std::string orden = "soffice -env:UserInstallation=file://" + (carpeta.ruta / "perfil").string() +
                              " --headless --convert-to " + destino + " --outdir '" + salida.string() +
                              "' '" + entrada.string() + "' >/dev/null 2>&1";
    if (std::system(orden.c_str()) != 0) return std::nullopt;
    const fs::path resultado = salida / (std::string("doc.") + destino);
    // An exit status of 0 does not prove that anything was converted, so the output file itself is
    // checked.
    if (!fs::exists(resultado)) return std::nullopt;
    return leerArchivo(resultado);
}

TEST(Rtf, UnrtfLeeLoQueEscribimos) {
    if (!hayPrograma("unrtf")) GTEST_SKIP() << "unrtf is not installed";
    CarpetaTemporal carpeta;
    const auto html = conUnrtf(escribirRtf(documentoVariado()), carpeta);
    // It must be an ASSERT, since html is dereferenced below.
    ASSERT_TRUE(html);
    // Only fragments are looked for, because the markup around them is up to unrtf; it writes the
    // accented letters and ≠ as named entities.
    for (const char* trozo : {"impar(X) :- !par(X).<br>", "&ntilde;&Ntilde; &ne; &aacute;&eacute;",
                              "<b>", "<i>", "<u>", "Times New Roman", "Arial", "#ff0000", "#0000ff",
                              "{llaves} \\barra"})
        EXPECT_NE(html->find(trozo), std::string::npos) << trozo << "\n" << *html;
}

TEST(Rtf, LibreOfficeLeeLoQueEscribimos) {
    if (!hayPrograma("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    CarpetaTemporal carpeta;
    const DocumentoRtf d = documentoVariado();
    const auto txt = conLibreOffice(escribirRtf(d), "txt", carpeta);
    ASSERT_TRUE(txt);
    // Text export: a BOM, and every paragraph ends with a line end.
    EXPECT_EQ(*txt, "\xEF\xBB\xBF" + aUtf8(textoDe(d)) + "\n");

    // Through LibreOffice and back: the characters keep their formats (paragraph marks take
    // LibreOffice's own, so compare character by character, breaks aside).
    const auto rtf = conLibreOffice(escribirRtf(d), "rtf", carpeta);
    ASSERT_TRUE(rtf);
    const DocumentoRtf vuelta = leerRtf(*rtf);
    // Equal texts mean equal numbers of characters, which is what lets the loop below index both
    // lists with the same k; hence ASSERT and not EXPECT.
    ASSERT_EQ(aUtf8(textoDe(vuelta)), aUtf8(textoDe(d)));
    // One format per character makes the comparison independent of how each document is divided
    // into runs.
    auto porCaracter = [](const DocumentoRtf& doc) {
        std::vector<FormatoRtf> r;
        for (const auto& t : doc.tramos)
            for (char32_t c : t.texto)
                if (c != U'\n') r.push_back(t.formato);
        return r;
    };
    const auto esperados = porCaracter(d), leidos = porCaracter(vuelta);
    for (std::size_t k = 0; k < esperados.size(); ++k) {
        SCOPED_TRACE(k);
        // ASSERT stops at the first difference, so the whole RTF is printed once and not for every
        // character.
        ASSERT_EQ(leidos[k], esperados[k]) << *rtf;
    }
}

}  // namespace
