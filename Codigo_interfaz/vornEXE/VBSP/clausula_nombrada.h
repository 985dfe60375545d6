// The engine names a clause of vorn.pl that it can't take by its number, in a "[clause N]" that
// ends its message; the program's author knows the clause by its line. The callers that hold the
// translator's table of lines (vornrun, the executor) put the line and the clause in its place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// N of a message that ends in "[clause N]"; 0 when it does not.
inline std::size_t clausulaNombrada(std::string_view texto) {
    constexpr std::string_view marca = "[clause ";
    if (texto.empty() || texto.back() != ']') return 0;
    const std::size_t inicio = texto.rfind(marca);
    if (inicio == std::string_view::npos) return 0;
    const std::string_view digitos = texto.substr(inicio + marca.size(), texto.size() - 1 - inicio - marca.size());
    if (digitos.empty() || digitos.size() > 9 || digitos[0] == '0') return 0;
    std::size_t n = 0;
    for (char c : digitos) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
}

// The message with its "[clause N]" end as "[line L: CLAUSE]", the way --why and "Why?" show a
// clause: the line where it begins in the program and the clause (UTF-8) as written there, its
// first 200 bytes or so when it is longer.
inline std::string conLineaDeClausula(std::string_view texto, int linea, std::string_view clausula) {
    constexpr std::size_t largoMostrado = 200;
    std::string r(texto.substr(0, texto.rfind("[clause ")));
    r += "[line " + std::to_string(linea) + ": ";
    if (clausula.size() > largoMostrado) {
        std::size_t corte = largoMostrado;
        while (corte > 0 && (static_cast<unsigned char>(clausula[corte]) & 0xC0) == 0x80)
            --corte;   // a character stays whole
        r += clausula.substr(0, corte);
        r += "...";
    } else {
        r += clausula;
    }
    r += ']';
    return r;
}
