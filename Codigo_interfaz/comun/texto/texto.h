// The text type shared by the translator, the answer reader and the RTF codec: one element per
// character, so positions count characters. UTF-8 only at the edges (files, engine, windows).
#pragma once

#include <optional>
#include <string>
#include <string_view>

using Texto = std::u32string;

// Decodes UTF-8. A byte that is not part of a well-formed sequence becomes U+FFFD, so every byte
// string decodes and the translator then rejects the character like any other invalid symbol.
Texto deUtf8(std::string_view bytes);
// The same where every byte is part of a well-formed sequence; otherwise nullopt.
std::optional<Texto> deUtf8Estricto(std::string_view bytes);
std::string aUtf8(std::u32string_view texto);

// n in decimal digits.
Texto decimal(std::size_t n);

// Every line break (CR LF, lone CR, lone LF, U+2028, U+2029) becomes CR LF: the form in which the
// editor boxes hand text to the translator.
Texto conSaltosCRLF(std::u32string_view texto);
// Every line break (CR LF, lone CR, U+2028, U+2029) becomes LF: the form in which a box shows it.
Texto conSaltosLF(std::u32string_view texto);
