// The JSON reader: one function per rule of the grammar, each nesting counted against
// profundidadJson; the writer escapes what JSON requires and nothing else.
#include "json.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Recursive descent over the text in a single pass: each rule starts at p and leaves it just after
// what it has read. Any error throws ErrorJson, so a caller never gets half a value.
class Lector {
public:
    explicit Lector(std::string_view t) : texto(t) {}

    // Only blanks may follow the value: "1 2" reads the 1, skips the space and fails at character
    // 3.
    ValorJson todo() {
        ValorJson v = valor(0);
        blancos();
        if (p != texto.size()) fallo("text after the value");
        return v;
    }

private:
    [[noreturn]] void fallo(const std::string& por) const {
        throw ErrorJson("JSON at character " + std::to_string(p + 1) + ": " + por);
    }
    void blancos() {
        while (p < texto.size() && (texto[p] == ' ' || texto[p] == '\t' || texto[p] == '\n' || texto[p] == '\r')) ++p;
    }
    // Takes c only if it comes next after any blanks. On a mismatch the blanks stay skipped but
    // the character is left for the next rule.
    bool es(char c) {
        blancos();
        if (p < texto.size() && texto[p] == c) {
            ++p;
            return true;
        }
        return false;
    }
    void esperar(char c) {
        if (!es(c)) fallo(std::string("'") + c + "' expected");
    }
    // Unlike es, it skips no blanks, which matters inside a text. It matches only a prefix: in
    // "truex" it takes "true", and the caller then fails on the x.
    bool palabra(std::string_view w) {
        if (texto.substr(p, w.size()) != w) return false;
        p += w.size();
        return true;
    }

    // valor -> objeto | lista | cadena | numero | true | false | null
    ValorJson valor(int nivel) {
        // The outermost value is level 0 and each list or object adds one. The limit keeps a
        // deeply nested input from exhausting the call stack.
        if (nivel > profundidadJson) fallo("nested too deep");
        blancos();
        // The null branch returns v as constructed and the false branch leaves verdad alone, so
        // both rest on ValorJson's defaults.
        ValorJson v;
        if (p >= texto.size()) fallo("a value expected");
        const char c = texto[p];
        if (c == '{') {
            ++p;
            v.tipo = ValorJson::objeto;
            // The empty object is settled here, so the loop can demand a name after every comma:
            // {"a":1,} fails.
            if (es('}')) return v;
            do {
                blancos();
                if (p >= texto.size() || texto[p] != '"') fallo("a member's name expected");
                std::string nombre = cadena();
                esperar(':');
                // Members keep their order and repeated names are all stored; a lookup by name
                // finds the first.
                v.miembros.emplace_back(std::move(nombre), valor(nivel + 1));
            } while (es(','));
            esperar('}');
        } else if (c == '[') {
            ++p;
            v.tipo = ValorJson::lista;
            if (es(']')) return v;
            do v.elementos.push_back(valor(nivel + 1));
            while (es(','));
            esperar(']');
        } else if (c == '"') {
            v.tipo = ValorJson::texto;
            v.cadena = cadena();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            v.tipo = ValorJson::numero;
            // The number is kept as its own characters, so no digits are lost and it is written
            // back just as it came.
            v.cadena = numero();
        } else if (palabra("true")) {
            v.tipo = ValorJson::booleano;
            v.verdad = true;
        } else if (palabra("false")) {
            v.tipo = ValorJson::booleano;
        } else if (!palabra("null")) {
            fallo("a value expected");
        }
        return v;
    }

    // numero -> ["-"] digitos ["." digitos] [("e" | "E") ["+" | "-"] digitos]
    std::string numero() {
        // valor has already seen a '-' or a digit at p, which is why the first look at texto[p]
        // needs no bounds check.
        const std::size_t inicio = p;
        auto digitos = [&] {
            const std::size_t desde = p;
            while (p < texto.size() && texto[p] >= '0' && texto[p] <= '9') ++p;
            // At least one digit is required in each place, so "-", "1." and "1e" all fail.
            if (p == desde) fallo("a digit expected");
        };
        if (texto[p] == '-') ++p;
        digitos();
        if (p < texto.size() && texto[p] == '.') {
            ++p;
            digitos();
        }
        if (p < texto.size() && (texto[p] == 'e' || texto[p] == 'E')) {
            ++p;
            if (p < texto.size() && (texto[p] == '+' || texto[p] == '-')) ++p;
            digitos();
        }
        return std::string(texto.substr(inicio, p - inicio));
    }

    unsigned cuatroHex() {
        if (p + 4 > texto.size()) fallo("four hex digits expected");
        unsigned u = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = texto[p++];
            u <<= 4;
            if (h >= '0' && h <= '9') u |= unsigned(h - '0');
            else if (h >= 'a' && h <= 'f') u |= unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') u |= unsigned(h - 'A' + 10);
            else fallo("four hex digits expected");
        }
        return u;
    }

    // Appends u as one to four bytes of UTF-8: 0xE9 becomes 0xC3 0xA9. cadena has already rejected
    // lone surrogates, and a joined pair reaches at most 0x10FFFF, which fits in four bytes.
    static void anadirUtf8(std::string& s, unsigned u) {
        if (u < 0x80) {
            s += char(u);
        } else if (u < 0x800) {
            s += char(0xC0 | (u >> 6));
            s += char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            s += char(0xE0 | (u >> 12));
            s += char(0x80 | ((u >> 6) & 0x3F));
            s += char(0x80 | (u & 0x3F));
        } else {
            s += char(0xF0 | (u >> 18));
            s += char(0x80 | ((u >> 12) & 0x3F));
            s += char(0x80 | ((u >> 6) & 0x3F));
            s += char(0x80 | (u & 0x3F));
        }
    }

    // cadena -> '"' {caracter | "\" escape} '"'
    std::string cadena() {
        // Both callers have checked that a quote stands at p.
        ++p;   // the opening quote
        std::string s;
        for (;;) {
            if (p >= texto.size()) fallo("the text does not end");
            const char c = texto[p++];
            if (c == '"') return s;
            // Where char is signed, bytes from 0x80 up are negative; without the cast they would
            // be taken for control characters. They are copied as they are.
            if (static_cast<unsigned char>(c) < 0x20) fallo("a control character in a text");
            if (c != '\\') {
                s += c;
                continue;
            }
            if (p >= texto.size()) fallo("the text does not end");
            switch (const char e = texto[p++]) {
            case '"': case '\\': case '/': s += e; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'u': {
                unsigned u = cuatroHex();
                // The order of the tests matters: palabra moves p, so it may run only once u is
                // known to be a high surrogate. If no second escape follows, the branch below
                // rejects it.
                if (u >= 0xD800 && u < 0xDC00 && palabra("\\u")) {
                    const unsigned bajo = cuatroHex();
                    if (bajo < 0xDC00 || bajo >= 0xE000) fallo("half a character");
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    u = 0x10000 + ((u - 0xD800) << 10) + (bajo - 0xDC00);
                } else if (u >= 0xD800 && u < 0xE000) {
                    fallo("half a character");
                }
                anadirUtf8(s, u);
                break;
            }
            default:
                fallo("an unknown escape");
            }
        }
    }

    // Only a view: the caller's text must outlive the Lector. The values built from it hold
    // copies.
    std::string_view texto;
    // The next character to read; it never passes texto.size(), which keeps the substr in palabra
    // valid.
    std::size_t p = 0;
};

void escribirCadena(std::string& salida, const std::string& s) {
    salida += '"';
    for (const char c : s) {
        switch (c) {
        case '"': salida += "\\\""; break;
        case '\\': salida += "\\\\"; break;
        case '\n': salida += "\\n"; break;
        case '\r': salida += "\\r"; break;
        case '\t': salida += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(c));
                salida += escape;
            } else {
                salida += c;
            }
        }
    }
    salida += '"';
}

// Writes without spaces, members in their stored order. A number's text goes out unchecked, so
// whoever builds one by hand must put a valid JSON number in cadena.
void escribir(std::string& salida, const ValorJson& v) {
    switch (v.tipo) {
    case ValorJson::nulo: salida += "null"; break;
    case ValorJson::booleano: salida += v.verdad ? "true" : "false"; break;
    case ValorJson::numero: salida += v.cadena; break;
    case ValorJson::texto: escribirCadena(salida, v.cadena); break;
    case ValorJson::lista:
        salida += '[';
        for (std::size_t i = 0; i < v.elementos.size(); ++i) {
            if (i != 0) salida += ',';
            escribir(salida, v.elementos[i]);
        }
        salida += ']';
        break;
    case ValorJson::objeto:
        salida += '{';
        for (std::size_t i = 0; i < v.miembros.size(); ++i) {
            if (i != 0) salida += ',';
            escribirCadena(salida, v.miembros[i].first);
            salida += ':';
            escribir(salida, v.miembros[i].second);
        }
        salida += '}';
        break;
    }
}

}  // namespace

// Searches in order and returns the first match, as a pointer into miembros and not a copy;
// nullptr when there is none.
const ValorJson* ValorJson::miembro(std::string_view nombre) const {
    for (const auto& [n, v] : miembros)
        if (n == nombre) return &v;
    return nullptr;
}

ValorJson* ValorJson::miembro(std::string_view nombre) {
    // The cast to const picks the other overload; without it this one would call itself forever.
    // Removing const from the result is sound because *this is not const here.
    return const_cast<ValorJson*>(static_cast<const ValorJson&>(*this).miembro(nombre));
}

// Conversion stops at the first character that is not part of an integer, so "12.7" gives 12. A
// number out of range gives the nearest limit of long, and any other type gives 0.
long ValorJson::entero() const {
    return tipo == numero ? std::strtol(cadena.c_str(), nullptr, 10) : 0;
}

ValorJson leerJson(std::string_view texto) { return Lector(texto).todo(); }

std::string escribirJson(const ValorJson& valor) {
    std::string salida;
    escribir(salida, valor);
    return salida;
}
