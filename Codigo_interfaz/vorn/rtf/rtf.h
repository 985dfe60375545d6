// Rich-text documents of program (.pzb) and goal (.qzb) files: a small RTF reader and writer
// that keep the formatting the editor shows. No Qt here; the windows convert to and from
// QTextDocument.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "texto.h"

struct FormatoRtf {
    std::string fuente = "Courier New";  // font family, UTF-8
    double puntos = 9.75;                // size in points
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
    std::uint32_t color = 0x000000;      // 0xRRGGBB
    bool operator==(const FormatoRtf&) const = default;
};

// A run of text in one format. Paragraph and line breaks are U+000A, tabs U+0009.
struct TramoRtf {
    Texto texto;
    FormatoRtf formato;
    bool operator==(const TramoRtf&) const = default;
};

struct DocumentoRtf {
    std::vector<TramoRtf> tramos;  // adjacent runs have different formats
    bool operator==(const DocumentoRtf&) const = default;
};

// Reads RTF as word processors write it. Bytes that do not start with "{\rtf" (after a UTF-8
// byte order mark, if there is one) are plain text (UTF-8, or Windows-1252 where they are not
// valid UTF-8; UTF-16 with its byte order mark) in the default format. Never throws, whatever
// the bytes; a broken document gives what could be read of it. Without \fs a size is 12 pt, as
// in RTF; without a known font the family is the default one. A last \par ends the last
// paragraph and adds no empty line, as word processors read it.
DocumentoRtf leerRtf(std::string_view bytes);

// Writes standard RTF: header, font and colour tables, \uN for characters beyond ASCII, \par.
// Every line break (CR LF, CR, LF, U+2028, U+2029) is one \par, and the last paragraph ends with
// one too. The same document always gives the same bytes.
std::string escribirRtf(const DocumentoRtf& documento);

// The document's characters without formatting.
Texto textoDe(const DocumentoRtf& documento);

// True when the bytes are an RTF document, that is when they start with "{\rtf".
bool esRtf(std::string_view bytes);

// True when the bytes are an RTF document or plain text: UTF-8 or Windows-1252 with no control
// characters but tab, line and page breaks (and a DOS end-of-file mark last), or UTF-16 with its
// byte order mark, the same.
bool esTextoORtf(std::string_view bytes);

// A document of one run: the text (any line breaks) in one format. Empty text, no runs.
DocumentoRtf documentoPlano(std::u32string_view texto, const FormatoRtf& formato = {});

// Sizes travel as half points (\fsN), from 0.5 to 1638 points: the writer rounds a size to the
// nearest half point, halves upward (9.75 pt is written \fs20 and reads back as 10 pt), and
// brings a size outside that range to its nearer end.
inline constexpr int mediosPuntosMinimos = 1;
inline constexpr int mediosPuntosMaximos = 3276;
