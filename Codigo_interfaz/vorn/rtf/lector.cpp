// Reading: RTF as word processors write it, and plain text for files that are not RTF.
// One pass over the bytes with an explicit stack of groups, so no input can recurse deeply,
// and every step consumes at least one byte, so no input can loop.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "paginas.h"
#include "rtf.h"

namespace {

// Turns the bytes of a file into a DocumentoRtf of formatted runs. leerRtf sends what esRtf
// accepts to a Lector and the rest to leerTextoPlano, which settles the encoding. Lector keeps a
// stack of groups whose top decides the formatting and where characters go; they pass through
// emitir and anadir into tramos or into the name of the font being defined. Runs hold font and
// colour numbers until documento looks them up, which has to wait for the end because it also
// moves the texts out.
constexpr char32_t reemplazo = U'\uFFFD';
constexpr std::size_t profundidadMaxima = 1000;  // deeper groups share the deepest state
constexpr std::size_t letrasMaximas = 32;        // a longer control word is cut to its start
constexpr int paginaPorDefecto = 1252;
constexpr int mediosPuntosRtf = 24;              // the size RTF assumes without \fs: 12 pt

// ---- plain text ----

Texto deUnaPagina(std::string_view s, int pagina) {
    // The table holds only the characters of bytes 0x80 to 0xFF, so byte 0x80 is entry 0. It is
    // indexed without a null test, so pagina must be one that has a table.
    const char16_t* alta = paginaDeCodigo(pagina);
    Texto r;
    r.reserve(s.size());
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        r.push_back(b < 0x80 ? char32_t(b) : char32_t(alta[b - 0x80]));
    }
    return r;
}

// UTF-16 with its byte order mark, as some editors save "Unicode" text.
Texto deUtf16(std::string_view s, bool grandeAlFinal) {
    Texto r;
    r.reserve(s.size() / 2);
    char32_t alto = 0;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        const char32_t u = grandeAlFinal ? (a << 8 | b) : (b << 8 | a);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (alto) r.push_back(reemplazo);
            alto = u;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            // Joins the two halves: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600. A low
            // half with nothing waiting becomes U+FFFD.
            r.push_back(alto ? 0x10000 + ((alto - 0xD800) << 10) + (u - 0xDC00) : reemplazo);
            alto = 0;
        } else {
            if (alto) r.push_back(reemplazo);
            alto = 0;
            r.push_back(u);
        }
    }
    // A high half left waiting and an odd last byte are both incomplete characters; one U+FFFD
    // stands for either or both.
    if (alto || s.size() % 2) r.push_back(reemplazo);
    return r;
}

DocumentoRtf leerTextoPlano(std::string_view bytes) {
    Texto t;
    // The order matters. Byte order marks decide first and are dropped. Strict UTF-8 comes before
    // the code page, which gives a character for every byte and would accept UTF-8 text as well. A
    // single malformed byte therefore sends the whole text to the code page.
    if (bytes.starts_with("\xEF\xBB\xBF")) t = deUtf8(bytes.substr(3));
    else if (bytes.starts_with("\xFF\xFE")) t = deUtf16(bytes.substr(2), false);
    else if (bytes.starts_with("\xFE\xFF")) t = deUtf16(bytes.substr(2), true);
    else if (auto utf8 = deUtf8Estricto(bytes)) t = std::move(*utf8);
    else t = deUnaPagina(bytes, paginaPorDefecto);
    std::erase(t, U'\0');  // as in RTF: a NUL is no character of a text
    return documentoPlano(t);
}

// ---- RTF ----

enum class Destino : std::uint8_t { texto, ignorar, fuentes, colores };

// The character formatting of a group, with fonts and colours as table indices; names and
// colours are looked up at the end, when the tables are complete.
struct FormatoLeido {
    int fuente = -1;  // -1: the document's default font
    int medios = mediosPuntosRtf;
    bool negrita = false, cursiva = false, subrayado = false;
    bool oculto = false;  // \v: hidden text, which the editor does not show
    int color = 0;
    // The ordering makes the type usable as the key of a map in documento, and the equality that
    // comes with it decides in anadirAlTramo whether a run goes on.
    auto operator<=>(const FormatoLeido&) const = default;
};

// What a brace encloses. A new group starts as a copy of the one around it and is dropped at its
// closing brace, so a change made inside ends there.
struct Grupo {
    FormatoLeido formato;
    Destino destino = Destino::texto;
    Destino destinoFueraDeUpr = Destino::texto;  // where the Unicode half of \upr goes
    bool enUpr = false;
    int uc = 1;  // characters of fallback after \uN
};

struct Fuente {
    Texto nombre;
    int pagina = 0;  // 0: the document's code page
};

// What a control word does. Several words may share one value: \sect, \page and \row all act as
// \par.
enum class Palabra : std::uint8_t {
    ignorarDestino, tablaFuentes, tablaColores, upr,
    ansi, mac, pc, pca, ansicpg, deff,
    fcharset, cpg, rojo, verde, azul,
    par, line, tab, caracter, u, uc, bin,
    plain, b, i, ul, ulnone, v, cf, f, fs,
};

struct Significado {
    Palabra palabra;
    char32_t caracter = 0;  // for Palabra::caracter
};

// Built on the first call and kept. The keys are views of string literals, which live as long as
// the program, so no names are copied.
const std::unordered_map<std::string_view, Significado>& palabras() {
    static const std::unordered_map<std::string_view, Significado> tabla = [] {
        std::unordered_map<std::string_view, Significado> t;
        // Destinations that hold no text of the document.
        for (const char* d : {"stylesheet", "info", "pict", "object", "objdata", "header",
                              "footer", "headerl", "headerr", "headerf", "footerl", "footerr",
                              "footerf", "footnote", "annotation", "atnid", "atnauthor", "fldinst",
                              "filetbl", "listtable", "listoverridetable", "revtbl", "rsidtbl",
                              "xmlnstbl", "themedata", "colorschememapping", "datastore",
                              "latentstyles", "pgdsctbl", "generator", "bkmkstart", "bkmkend",
                              "xe", "tc", "txe", "template", "shp", "shpinst", "shppict",
                              "nonshppict", "do", "falt", "panose", "ftnsep", "ftnsepc",
                              "aftnsep", "aftnsepc", "ftncn", "aftncn", "userprops", "docvar",
                              "pn", "pntxta", "pntxtb", "comment", "title", "subject", "author",
                              "operator", "keywords", "doccomm", "company", "category", "manager",
                              "hlinkbase", "buptim", "creatim", "revtim", "printim", "mmathPr",
                              "passwordhash", "wgrffmtfilter", "fchars", "lchars", "protusertbl"})
            t.emplace(d, Significado{Palabra::ignorarDestino});
        // Cells become tabs and rows become paragraph ends, so a table reads as lines of
        // tab-separated text.
        const std::pair<const char*, Palabra> simples[] = {
            {"fonttbl", Palabra::tablaFuentes}, {"colortbl", Palabra::tablaColores},
            {"upr", Palabra::upr}, {"ansi", Palabra::ansi}, {"mac", Palabra::mac},
            {"pc", Palabra::pc}, {"pca", Palabra::pca}, {"ansicpg", Palabra::ansicpg},
            {"deff", Palabra::deff}, {"fcharset", Palabra::fcharset}, {"cpg", Palabra::cpg},
            {"red", Palabra::rojo}, {"green", Palabra::verde}, {"blue", Palabra::azul},
            {"par", Palabra::par}, {"sect", Palabra::par}, {"page", Palabra::par},
            {"row", Palabra::par}, {"nestrow", Palabra::par}, {"line", Palabra::line},
            {"tab", Palabra::tab}, {"cell", Palabra::tab}, {"nestcell", Palabra::tab},
            {"u", Palabra::u}, {"uc", Palabra::uc}, {"bin", Palabra::bin},
            {"plain", Palabra::plain}, {"b", Palabra::b}, {"i", Palabra::i},
            {"ulnone", Palabra::ulnone}, {"v", Palabra::v}, {"cf", Palabra::cf}, {"f", Palabra::f},
            {"fs", Palabra::fs},
        };
        for (const auto& [nombre, p] : simples) t.emplace(nombre, Significado{p});
        // Every underline style becomes the one underline that FormatoLeido has.
        for (const char* s : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                              "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                              "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(s, Significado{Palabra::ul});
        const std::pair<const char*, char32_t> caracteres[] = {
            {"emdash", U'\u2014'}, {"endash", U'\u2013'}, {"emspace", U'\u2003'},
            {"enspace", U'\u2002'}, {"qmspace", U'\u2005'}, {"bullet", U'\u2022'},
            {"lquote", U'\u2018'}, {"rquote", U'\u2019'}, {"ldblquote", U'\u201C'},
            {"rdblquote", U'\u201D'}, {"zwj", U'\u200D'}, {"zwnj", U'\u200C'},
            {"zwbo", U'\u200B'},
        };
        for (const auto& [nombre, c] : caracteres)
            t.emplace(nombre, Significado{Palabra::caracter, c});
        return t;
    }();
    return tabla;
}

// Gives the code page for the number after \fcharset, for example 1251 for 204. The result 0 makes
// caracterByte use the document's page.
int paginaDeCharset(int charset) {
    switch (charset) {
        case 77:  return 10000;
        case 128: return 932;
        case 129: return 949;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        case 254: return 437;
        case 255: return 850;
        default:  return 0;  // ANSI, default, symbol and the rest: the document's page
    }
}

// Takes long long so that a number too large for int is clamped before it is narrowed.
int limitar(long long v, long long minimo, long long maximo) {
    return static_cast<int>(std::clamp(v, minimo, maximo));
}

class Lector {
public:
    // Only a view is kept: the bytes must outlive the Lector.
    explicit Lector(std::string_view bytes) : b(bytes) {}

    DocumentoRtf leer() {
        // Input that ends with groups still open is no error; what was read up to there is
        // returned.
        while (i < b.size() && !terminado) {
            const char c = b[i++];
            switch (c) {
                case '{':  abrirGrupo(); break;
                case '}':  cerrarGrupo(); break;
                case '\\': leerControl(); break;
                // Line ends in the file only lay out the RTF source; breaks in the text come from
                // control words.
                case '\r': case '\n': break;
                default:   caracterLiteral(static_cast<unsigned char>(c));
            }
        }
        // Stores a font whose definition was cut off by the end of the input, so that runs using
        // it still find its name.
        terminarFuente();
        return documento();
    }

    // What was read so far, when memory ran out.
    DocumentoRtf loLeido() { return documento(); }

private:
    std::string_view b;
    // The next byte to read. leer moves it past a character before handling it, so the handlers
    // start behind that character.
    std::size_t i = 0;
    bool terminado = false;

    std::vector<Grupo> pila;
    std::size_t gruposDeMas = 0;  // open groups beyond profundidadMaxima
    bool estrella = false;        // \* seen: the group's destination may be skipped
    int saltar = 0;               // fallback characters still to skip after \uN
    char32_t alto = 0;            // high surrogate waiting for its low half

    int paginaDocumento = paginaPorDefecto;
    int fuenteDefecto = 0;
    // A map and not a vector, since the numbers come from the file and may have gaps or be
    // negative.
    std::map<int, Fuente> fuentes;
    bool definiendoFuente = false;
    int numeroFuente = 0;
    Fuente fuenteNueva;
    std::vector<std::int32_t> colores;  // -1: the automatic colour
    int rojo = 0, verde = 0, azul = 0;
    bool colorDado = false;

    std::vector<std::pair<FormatoLeido, Texto>> tramos;
    bool parrafoPendiente = false;  // a \par is a break only when something follows it
    // The format in force at the \par, which the break keeps even if the text after it has
    // another.
    FormatoLeido formatoParrafo;

    Grupo& actual() { return pila.back(); }

    void abrirGrupo() {
        saltar = 0;
        estrella = false;
        // Groups past the bound are only counted. cerrarGrupo takes them off that count before it
        // pops anything, which keeps braces paired: with 1000 groups stacked and 3 counted, three
        // closings leave the stack alone.
        if (pila.size() >= profundidadMaxima) { ++gruposDeMas; return; }
        pila.push_back(pila.empty() ? Grupo{} : pila.back());
    }

    void cerrarGrupo() {
        saltar = 0;
        estrella = false;
        if (gruposDeMas > 0) { --gruposDeMas; return; }
        if (pila.empty()) { terminado = true; return; }
        // Covers a font entry without its ";". A nested group that is being ignored, such as one
        // with \*\panose, has another destination and leaves the definition open.
        if (actual().destino == Destino::fuentes) terminarFuente();
        pila.pop_back();
        if (pila.empty()) terminado = true;  // the document ends with its outer group
    }

    void leerControl() {
        if (i >= b.size()) return;
        const char c = b[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            char nombre[letrasMaximas];
            std::size_t largo = 0;
            while (i < b.size() && ((b[i] >= 'a' && b[i] <= 'z') || (b[i] >= 'A' && b[i] <= 'Z'))) {
                // Letters past the limit are read but not kept. No name in palabras is that long,
                // so a cut word matches nothing.
                if (largo < letrasMaximas) nombre[largo++] = b[i];
                ++i;
            }
            bool conNumero = false;
            long long n = 0;
            bool negativo = false;
            // A minus belongs to the number only when a digit follows; otherwise it stays as text.
            if (i + 1 < b.size() && b[i] == '-' && b[i + 1] >= '0' && b[i + 1] <= '9') {
                negativo = true;
                ++i;
            }
            while (i < b.size() && b[i] >= '0' && b[i] <= '9') {
                conNumero = true;
                // The test stops the growth below 10^11, far from overflowing but already beyond
                // int, so limitar gives the extreme value. The remaining digits are still
                // consumed.
                if (n < 10'000'000'000LL) n = n * 10 + (b[i] - '0');
                ++i;
            }
            // One space ends the word and is not text; a second one is.
            if (i < b.size() && b[i] == ' ') ++i;
            palabraDeControl(std::string_view(nombre, largo), conNumero,
                             limitar(negativo ? -n : n, INT_MIN, INT_MAX));
            return;
        }
        ++i;
        if (c == '\'') {
            int valor = 0, cifras = 0;
            // Takes up to two hexadecimal digits: \'e9 gives 14 * 16 + 9 = 233. With fewer than
            // two nothing is shown, and the character that stopped the loop is left for leer.
            while (cifras < 2 && i < b.size()) {
                const char h = b[i];
                int d;
                if (h >= '0' && h <= '9') d = h - '0';
                else if (h >= 'a' && h <= 'f') d = h - 'a' + 10;
                else if (h >= 'A' && h <= 'F') d = h - 'A' + 10;
                else break;
                valor = valor * 16 + d;
                ++cifras;
                ++i;
            }
            // The whole \'xx counts as one fallback character, so it is skipped only after its
            // digits are consumed.
            if (saltar > 0) { --saltar; return; }
            if (cifras == 2) caracterByte(static_cast<unsigned char>(valor));
            return;
        }
        if (c == '*') { estrella = true; return; }
        if (saltar > 0) { --saltar; return; }
        switch (c) {
            case '\\': case '{': case '}': emitir(static_cast<unsigned char>(c)); break;
            case '~': emitir(U'\u00A0'); break;
            case '_': emitir(U'\u2011'); break;
            // A backslash before a line end means the same as \par.
            case '\r': case '\n': parrafo(); break;
            default: break;  // \- (optional hyphen), \: and \| show nothing
        }
    }

    void palabraDeControl(std::string_view nombre, bool conNumero, int n) {
        if (nombre == "bin") {  // binary data, never text, wherever it stands
            // This comes before any test of the state because the raw bytes may contain braces and
            // backslashes, which would upset the groups even in an ignored one. The length is cut
            // to the bytes that remain.
            if (n > 0) i += std::min<std::size_t>(static_cast<std::size_t>(n), b.size() - i);
            if (saltar > 0) --saltar;
            return;
        }
        if (pila.empty()) return;
        Grupo& g = actual();
        if (estrella) {
            estrella = false;
            if (nombre == "ud" && g.enUpr) {
                g.destino = g.destinoFueraDeUpr;
                g.enUpr = false;
            } else {
                g.destino = Destino::ignorar;
            }
            return;
        }
        if (g.destino == Destino::ignorar) return;
        // A control word inside the fallback counts as one character and has no effect.
        if (saltar > 0) { --saltar; return; }
        const auto& tabla = palabras();
        const auto p = tabla.find(nombre);
        if (p == tabla.end()) return;
        // A switch such as \b is on without a number or with any but 0; \b0 turns it off.
        const bool activa = !conNumero || n != 0;
        FormatoLeido& f = g.formato;
        switch (p->second.palabra) {
            case Palabra::ignorarDestino: g.destino = Destino::ignorar; break;
            case Palabra::tablaFuentes:   g.destino = Destino::fuentes; break;
            case Palabra::tablaColores:   g.destino = Destino::colores; break;
            case Palabra::upr:
                g.destinoFueraDeUpr = g.destino;
                g.enUpr = true;
                g.destino = Destino::ignorar;  // the Unicode half in \*\ud takes its place
                break;
            // The last of these words wins, so \ansi\ansicpg1250 ends with 1250.
            case Palabra::ansi:    paginaDocumento = 1252; break;
            case Palabra::mac:     paginaDocumento = 10000; break;
            case Palabra::pc:      paginaDocumento = 437; break;
            case Palabra::pca:     paginaDocumento = 850; break;
            case Palabra::ansicpg: if (conNumero) paginaDocumento = n; break;
            case Palabra::deff:    if (conNumero) fuenteDefecto = n; break;
            case Palabra::fcharset:
                // A page already set by \cpg is kept, while \cpg itself overwrites, so \cpg wins
                // in either order.
                if (definiendoFuente && g.destino == Destino::fuentes && fuenteNueva.pagina == 0)
                    fuenteNueva.pagina = paginaDeCharset(n);
                break;
            case Palabra::cpg:
                if (definiendoFuente && g.destino == Destino::fuentes) fuenteNueva.pagina = n;
                break;
            // colorDado is set even for 0, which tells a black given in full from an empty entry.
            case Palabra::rojo:  if (g.destino == Destino::colores) { rojo = limitar(n, 0, 255); colorDado = true; } break;
            case Palabra::verde: if (g.destino == Destino::colores) { verde = limitar(n, 0, 255); colorDado = true; } break;
            case Palabra::azul:  if (g.destino == Destino::colores) { azul = limitar(n, 0, 255); colorDado = true; } break;
            case Palabra::u:
                if (!conNumero) break;
                unicode(n);
                saltar = g.uc;
                break;
            case Palabra::uc: if (conNumero) g.uc = std::max(n, 0); break;
            case Palabra::f:
                // Inside the font table \f begins a definition, and one still open is stored
                // first. Elsewhere it selects a font for the text that follows.
                if (g.destino == Destino::fuentes) {
                    terminarFuente();
                    definiendoFuente = true;
                    numeroFuente = n;
                    fuenteNueva = {};
                } else if (conNumero) {
                    f.fuente = n;
                }
                break;
            case Palabra::bin: break;  // handled above
            default:
                // The words below act only on document text, so formatting or breaks inside the
                // font and colour tables change nothing.
                if (g.destino != Destino::texto) break;
                switch (p->second.palabra) {
                    case Palabra::par:      parrafo(); break;
                    case Palabra::line:     emitir(U'\n'); break;
                    case Palabra::tab:      emitir(U'\t'); break;
                    case Palabra::caracter: emitir(p->second.caracter); break;
                    // Also ends hidden text and goes back to the default font.
                    case Palabra::plain:    f = FormatoLeido{}; break;
                    case Palabra::b:        f.negrita = activa; break;
                    case Palabra::i:        f.cursiva = activa; break;
                    case Palabra::ul:       f.subrayado = activa; break;
                    case Palabra::ulnone:   f.subrayado = false; break;
                    case Palabra::v:        f.oculto = activa; break;
                    case Palabra::cf:       if (conNumero) f.color = n; break;
                    case Palabra::fs:
                        if (conNumero && n > 0)
                            f.medios = std::clamp(n, mediosPuntosMinimos, mediosPuntosMaximos);
                        break;
                    default: break;
                }
        }
    }

    void caracterLiteral(unsigned char c) {
        if (saltar > 0) { --saltar; return; }
        if (pila.empty()) return;
        const Destino d = actual().destino;
        if (c == ';' && d == Destino::fuentes) { terminarFuente(); return; }
        if (c == ';' && d == Destino::colores) { terminarColor(); return; }
        if (c == '\t') emitir(U'\t');
        else if (c >= 0x80) caracterByte(c);
        else if (c >= 0x20) emitir(c);
    }

    // A byte of the code page of the current font (or of the font being defined).
    void caracterByte(unsigned char c) {
        if (c < 0x80) { emitir(c); return; }
        int pagina = 0;
        if (!pila.empty() && actual().destino == Destino::fuentes) {
            if (definiendoFuente) pagina = fuenteNueva.pagina;
        } else if (!pila.empty()) {
            // The font in force chooses the page: after \f1, defined with \fcharset204, a byte is
            // read in page 1251.
            const int numero = actual().formato.fuente < 0 ? fuenteDefecto : actual().formato.fuente;
            const auto f = fuentes.find(numero);
            if (f != fuentes.end()) pagina = f->second.pagina;
        }
        // The font's page comes first, then the document's; a number without a table falls back to
        // 1252.
        const char16_t* alta = paginaDeCodigo(pagina ? pagina : paginaDocumento);
        if (!alta) alta = paginaDeCodigo(paginaPorDefecto);
        emitir(alta[c - 0x80]);
    }

    // \uN: N is a signed 16-bit number, and a character beyond the BMP comes as two halves.
    void unicode(long long n) {
        if (n < 0) n += 0x10000;
        if (n >= 0xD800 && n <= 0xDBFF) {
            if (alto) anadir(reemplazo);
            alto = static_cast<char32_t>(n);
        } else if (n >= 0xDC00 && n <= 0xDFFF) {
            // Calls anadir directly, because emitir would take the waiting high half for a lone
            // one.
            anadir(alto ? 0x10000 + ((alto - 0xD800) << 10) + (static_cast<char32_t>(n) - 0xDC00)
                        : reemplazo);
            alto = 0;
        } else {
            emitir(n >= 0 && n <= 0x10FFFF ? static_cast<char32_t>(n) : reemplazo);
        }
    }

    void emitir(char32_t c) {
        // Any character that arrives while a high half waits proves that half alone, so U+FFFD
        // goes in before it. alto is cleared first, so the half is reported once.
        if (alto) {
            alto = 0;
            anadir(reemplazo);
        }
        anadir(c);
    }

    void anadir(char32_t c) {
        if (pila.empty()) return;
        switch (actual().destino) {
            case Destino::texto:
                // Returns before soltarParrafo, so hidden text or a NUL after the last \par does
                // not turn it into a break.
                if (c == 0 || actual().formato.oculto) return;
                // Each kind of break is kept as the single character LF.
                if (c == U'\r' || c == U'\u2028' || c == U'\u2029') c = U'\n';
                soltarParrafo();
                anadirAlTramo(c, actual().formato);
                break;
            case Destino::fuentes:
                if (definiendoFuente && c >= 0x20) fuenteNueva.nombre.push_back(c);
                break;
            default: break;
        }
    }

    void anadirAlTramo(char32_t c, const FormatoLeido& f) {
        // A run goes on while the format stays equal, so a control word that changes nothing does
        // not split the text.
        if (tramos.empty() || !(tramos.back().first == f)) tramos.emplace_back(f, Texto());
        tramos.back().second.push_back(c);
    }

    void parrafo() {
        if (pila.empty() || actual().destino != Destino::texto) return;
        if (alto) {
            alto = 0;
            anadir(reemplazo);
        }
        // An earlier \par is followed by this one and so becomes a break: "a\par\par b" gives two
        // breaks, while "a\par" at the end gives none.
        soltarParrafo();
        parrafoPendiente = true;
        formatoParrafo = actual().formato;
    }

    void soltarParrafo() {
        if (!parrafoPendiente) return;
        parrafoPendiente = false;
        anadirAlTramo(U'\n', formatoParrafo);
    }

    void terminarFuente() {
        // Does nothing without an open definition, so it can be called at a ";", at the next \f,
        // at the end of the group and at the end of the input.
        if (!definiendoFuente) return;
        definiendoFuente = false;
        Texto& nombre = fuenteNueva.nombre;
        const auto inicio = nombre.find_first_not_of(U' ');
        // Trims spaces at both ends; a name of nothing but spaces becomes empty, and resolver then
        // keeps the default font name.
        nombre = inicio == Texto::npos ? Texto() : nombre.substr(inicio, nombre.find_last_not_of(U' ') - inicio + 1);
        fuentes[numeroFuente] = std::move(fuenteNueva);
        fuenteNueva = {};
    }

    void terminarColor() {
        // The usual table starts with a bare ";", which stores -1 as entry 0, so the first colour
        // given is number 1. Red 192 alone is stored as 0xC00000.
        colores.push_back(colorDado ? (rojo << 16 | verde << 8 | azul) : -1);
        rojo = verde = azul = 0;
        colorDado = false;
    }

    FormatoRtf resolver(const FormatoLeido& f, std::map<int, std::string>& nombres) const {
        FormatoRtf r;
        const int numero = f.fuente < 0 ? fuenteDefecto : f.fuente;
        const auto fuente = fuentes.find(numero);
        // A font that is not in the table, or has no name, leaves the default of FormatoRtf.
        if (fuente != fuentes.end() && !fuente->second.nombre.empty()) {
            auto nombre = nombres.find(numero);
            if (nombre == nombres.end()) nombre = nombres.emplace(numero, aUtf8(fuente->second.nombre)).first;
            r.fuente = nombre->second;
        }
        // Sizes are in half points: \fs19 gives 9.5.
        r.puntos = f.medios / 2.0;
        r.negrita = f.negrita;
        r.cursiva = f.cursiva;
        r.subrayado = f.subrayado;
        // The number comes from the file, so it is checked against the table. The automatic colour
        // and numbers outside the table leave the default.
        if (f.color >= 0 && static_cast<std::size_t>(f.color) < colores.size() && colores[f.color] >= 0)
            r.color = static_cast<std::uint32_t>(colores[f.color]);
        return r;
    }

    // The runs with their formats resolved; the texts move out, so this is the last step.
    DocumentoRtf documento() {
        std::map<int, std::string> nombres;  // font names in UTF-8, converted once each
        // Each distinct format is resolved once, however many runs use it.
        std::map<FormatoLeido, FormatoRtf> resueltos;
        DocumentoRtf d;
        for (auto& [f, texto] : tramos) {
            auto r = resueltos.find(f);
            if (r == resueltos.end()) r = resueltos.emplace(f, resolver(f, nombres)).first;
            const FormatoRtf& formato = r->second;
            // Formats that differ as numbers can resolve to the same one, such as the default font
            // and the same font chosen by \f, so neighbouring runs are joined here again.
            if (!d.tramos.empty() && d.tramos.back().formato == formato) d.tramos.back().texto += texto;
            else d.tramos.push_back({std::move(texto), formato});
        }
        tramos.clear();
        return d;
    }
};

}  // namespace

DocumentoRtf leerRtf(std::string_view bytes) {
    // Removed only when RTF follows; before plain text the mark is left for leerTextoPlano, which
    // uses it to recognise UTF-8.
    if (bytes.starts_with("\xEF\xBB\xBF{\\rtf")) bytes.remove_prefix(3);  // a BOM some tools put first
    if (!esRtf(bytes)) {
        try {
            return leerTextoPlano(bytes);
        } catch (...) {
            return {};
        }
    }
    // Declared outside the try block so that the runs read so far survive an exception from leer
    // and loLeido can still return them.
    Lector lector(bytes);
    try {
        return lector.leer();
    } catch (...) {  // out of memory: keep what fits
        try {
            return lector.loLeido();
        } catch (...) {
            return {};
        }
    }
}
