// The manual and its examples, held to what the programs do:
// - every ```console block of docs/*.md and README.md is run, command by command, in a copy of
//   examples/ with the application folder first on PATH, and each command must print what the
//   block shows under it (standard output; standard error only where the command sends it there
//   with 2>&1). A command must exit 0 unless it prints its own exit status ("$?"). For `swipl`,
//   the lines "?- GOAL" are its input and blank lines do not count;
// - a block opened as ```zeb FILE or ```prolog FILE shows the example file FILE exactly;
// - an answer quoted inline in the manual or the README (a code span with "≠", or one that ends
//   in ";") is printed by one of those commands;
// - every file of examples/ is used by the manual, and each rich-text example holds the same text
//   as the plain one beside it (ZEB_ESCRIBIR_EJEMPLOS=1 writes the rich-text ones anew).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rtf.h"

namespace fs = std::filesystem;

namespace {

const fs::path fuentes = ZEB_CARPETA_FUENTES;
const fs::path ejemplos = fuentes / "examples";

std::string leer(const fs::path& archivo) {
    std::ifstream f(archivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<std::string> lineas(const std::string& texto) {
    std::vector<std::string> r;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        r.push_back(l);
    }
    return r;
}

std::string unir(const std::vector<std::string>& ls) {
    std::string r;
    for (const auto& l : ls) r += l + "\n";
    return r;
}

// One command of a console block: where it stands, what it is, what it reads and must print.
struct Orden {
    std::string archivo;
    int linea = 0;
    std::string texto, entrada;
    std::vector<std::string> esperado;
    bool esSwipl() const { return texto.rfind("swipl", 0) == 0; }
};

// A fenced block: its info words and its lines.
struct Bloque {
    std::string archivo;
    int linea = 0;  // of the opening fence
    std::vector<std::string> info;
    std::vector<std::string> contenido;
};

struct Documento {
    std::vector<Bloque> bloques;
    std::vector<std::pair<int, std::string>> enLinea;  // code spans outside blocks, with their line
};

Documento analizar(const fs::path& archivo) {
    Documento d;
    const auto ls = lineas(leer(archivo));
    const std::regex valla(R"(^(`{3,})\s*(.*)$)");
    for (size_t i = 0; i < ls.size(); ++i) {
        std::smatch m;
        if (std::regex_match(ls[i], m, valla)) {
            Bloque b{archivo.filename().string(), int(i + 1), {}, {}};
            std::istringstream info(m[2].str());
            for (std::string w; info >> w;) b.info.push_back(w);
            const std::string cierre = m[1].str();
            for (++i; i < ls.size() && ls[i].rfind(cierre, 0) != 0; ++i) b.contenido.push_back(ls[i]);
            d.bloques.push_back(std::move(b));
            continue;
        }
        for (size_t p = 0; (p = ls[i].find('`', p)) != std::string::npos;) {
            const size_t q = ls[i].find('`', p + 1);
            if (q == std::string::npos) break;
            // In a table, a bar inside code is written \|.
            d.enLinea.emplace_back(int(i + 1), std::regex_replace(ls[i].substr(p + 1, q - p - 1),
                                                                  std::regex(R"(\\\|)"), "|"));
            p = q + 1;
        }
    }
    return d;
}

std::vector<Orden> ordenes(const Bloque& b) {
    std::vector<Orden> r;
    for (size_t i = 0; i < b.contenido.size(); ++i) {
        const std::string& l = b.contenido[i];
        if (l.rfind("$ ", 0) == 0) {
            r.push_back({b.archivo, b.linea + int(i) + 1, l.substr(2), "", {}});
        } else if (!r.empty()) {
            if (r.back().esSwipl() && l.rfind("?- ", 0) == 0) r.back().entrada += l.substr(3) + "\n";
            else r.back().esperado.push_back(l);
        }
    }
    return r;
}

struct Resultado {
    int estado = -1;
    std::string salida;
};

// Runs the command with /bin/sh in the folder, the application folder first on PATH, for two
// minutes at most.
Resultado correr(const Orden& orden, const fs::path& carpeta) {
    const fs::path in = carpeta / ".entrada", out = carpeta / ".salida";
    std::ofstream(in, std::ios::binary) << orden.entrada;
    const std::string camino = std::string(ZEB_CARPETA_APLICACION) + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    const pid_t hijo = fork();
    if (hijo == 0) {
        setpgid(0, 0);
        if (chdir(carpeta.c_str()) != 0) _exit(126);
        const int fin = open(in.c_str(), O_RDONLY);
        const int fout = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int ferr = open("/dev/null", O_WRONLY);
        dup2(fin, 0);
        dup2(fout, 1);
        dup2(ferr, 2);
        setenv("PATH", camino.c_str(), 1);
        setenv("LANG", "C.UTF-8", 1);
        execl("/bin/sh", "sh", "-c", orden.texto.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int estado = 0;
    while (waitpid(hijo, &estado, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limite) {
            kill(-hijo, SIGKILL);
            waitpid(hijo, &estado, 0);
            return {-1, "(still running after two minutes)\n"};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Resultado r{WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado), leer(out)};
    fs::remove(in);
    fs::remove(out);
    return r;
}

// Trailing blanks of each line and blank lines at the end do not count; for swipl, no blank line.
std::vector<std::string> normalizar(std::vector<std::string> ls, bool sinVacias) {
    std::vector<std::string> r;
    for (auto& l : ls) {
        while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.pop_back();
        if (!(sinVacias && l.empty())) r.push_back(l);
    }
    while (!r.empty() && r.back().empty()) r.pop_back();
    return r;
}

std::vector<fs::path> documentos() {
    std::vector<fs::path> r{fuentes / "README.md"};
    for (const auto& e : fs::directory_iterator(fuentes / "docs"))
        if (e.path().extension() == ".md") r.push_back(e.path());
    std::sort(r.begin(), r.end());
    return r;
}

// Every command of every document, run once for all the tests: its output, by place.
struct Corridas {
    std::vector<std::pair<Orden, Resultado>> todas;
    std::string salidas;  // every output, one after another
};

const Corridas& corridas() {
    static const Corridas c = [] {
        Corridas c;
        const fs::path carpeta = fs::temp_directory_path() / ("zeb_manual_" + std::to_string(getpid()));
        fs::remove_all(carpeta);
        fs::copy(ejemplos, carpeta, fs::copy_options::recursive);
        for (const auto& doc : documentos()) {
            for (const auto& b : analizar(doc).bloques) {
                if (b.info.empty() || b.info[0] != "console") continue;
                for (const auto& o : ordenes(b)) {
                    Resultado r = correr(o, carpeta);
                    c.salidas += r.salida;
                    c.todas.emplace_back(o, std::move(r));
                }
            }
        }
        fs::remove_all(carpeta);
        return c;
    }();
    return c;
}

std::string sinSaltosFinales(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

TEST(Manual, EveryCommandPrintsWhatTheManualShows) {
    const auto& c = corridas();
    ASSERT_GT(c.todas.size(), 20u) << "the manual's console blocks were not found";
    for (const auto& [orden, r] : c.todas) {
        SCOPED_TRACE(orden.archivo + ":" + std::to_string(orden.linea) + ": $ " + orden.texto);
        if (orden.texto.find("$?") == std::string::npos) EXPECT_EQ(r.estado, 0) << r.salida;
        EXPECT_EQ(unir(normalizar(lineas(r.salida), orden.esSwipl())),
                  unir(normalizar(orden.esperado, orden.esSwipl())));
    }
}

TEST(Manual, EveryProgramShownIsItsExampleFile) {
    int vistos = 0;
    for (const auto& doc : documentos()) {
        for (const auto& b : analizar(doc).bloques) {
            if (b.info.size() < 2 || (b.info[0] != "zeb" && b.info[0] != "prolog")) continue;
            SCOPED_TRACE(b.archivo + ":" + std::to_string(b.linea) + ": " + b.info[1]);
            ASSERT_TRUE(fs::is_regular_file(ejemplos / b.info[1])) << "no such example";
            EXPECT_EQ(unir(lineas(leer(ejemplos / b.info[1]))), unir(b.contenido));
            ++vistos;
        }
    }
    EXPECT_GT(vistos, 5);
}

TEST(Manual, EveryAnswerQuotedInTheTextIsPrintedByACommand) {
    const auto& salidas = corridas().salidas;
    int vistas = 0;
    for (const auto& doc : {fuentes / "README.md", fuentes / "docs" / "manual.md"}) {
        for (const auto& [linea, span] : analizar(doc).enLinea) {
            const bool respuesta = span.find("≠") != std::string::npos ||
                                   (span.size() > 1 && span.back() == ';');
            if (!respuesta) continue;
            ++vistas;
            EXPECT_NE(salidas.find(span), std::string::npos)
                << doc.filename().string() << ":" << linea << ": `" << span
                << "` is printed by no command of the manual";
        }
    }
    EXPECT_GT(vistas, 10);
}

TEST(Manual, EveryExampleIsUsedByTheManual) {
    const std::string manual = leer(fuentes / "docs" / "manual.md");
    for (const auto& e : fs::recursive_directory_iterator(ejemplos)) {
        if (!e.is_regular_file()) continue;
        const std::string nombre = fs::relative(e.path(), ejemplos).string();
        EXPECT_NE(manual.find(nombre), std::string::npos) << "examples/" << nombre << " is not in the manual";
    }
}

TEST(Manual, EachRichTextExampleHoldsItsPlainText) {
    const bool escribir = getenv("ZEB_ESCRIBIR_EJEMPLOS") != nullptr;
    int vistos = 0;
    for (const auto& e : fs::directory_iterator(ejemplos)) {
        const auto ext = e.path().extension();
        if (ext != ".pzb" && ext != ".qzb") continue;
        fs::path plano = e.path();
        plano.replace_extension(".txt");
        SCOPED_TRACE(e.path().filename().string());
        ASSERT_TRUE(fs::exists(plano)) << "no plain twin " << plano.filename();
        const std::string texto = leer(plano);
        if (escribir) std::ofstream(e.path(), std::ios::binary) << escribirRtf(documentoPlano(deUtf8(texto)));
        const std::string rico = aUtf8(textoDe(leerRtf(leer(e.path()))));
        EXPECT_EQ(sinSaltosFinales(unir(lineas(rico))), sinSaltosFinales(unir(lineas(texto))));
        ++vistos;
    }
    EXPECT_GE(vistos, 2);
}

TEST(Manual, EveryOptionOfVornrunIsInTheManualAndItsPage) {
    const Orden ayuda{"", 0, "vornrun --help", "", {}};
    const fs::path carpeta = fs::temp_directory_path() / ("zeb_ayuda_" + std::to_string(getpid()));
    fs::create_directories(carpeta);
    const Resultado r = correr(ayuda, carpeta);
    fs::remove_all(carpeta);
    ASSERT_EQ(r.estado, 0);
    const std::string manual = leer(fuentes / "docs" / "manual.md");
    const std::string pagina = std::regex_replace(leer(fuentes / "docs" / "man" / "vornrun.1"),
                                                  std::regex(R"(\\-)"), "-");
    const std::regex opcion(R"(--[a-z][a-z-]*(=json)?)");
    std::set<std::string> opciones;
    for (std::sregex_iterator i(r.salida.begin(), r.salida.end(), opcion), fin; i != fin; ++i)
        opciones.insert(i->str());
    EXPECT_GE(opciones.size(), 12u);
    for (const auto& o : opciones) {
        EXPECT_NE(manual.find("`" + o), std::string::npos) << o << " is not in the manual";
        EXPECT_NE(pagina.find(o), std::string::npos) << o << " is not in vornrun.1";
    }
}
