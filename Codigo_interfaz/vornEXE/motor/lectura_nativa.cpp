// lectura:leer_nativo_archivo(+Archivo, -Predicados, -Clausulas): reads the file of a compiled
// program (vorn.pl) into the terms that lectura:leer_texto_programa/3 gives for its text, in a
// fraction of the time. It fails, leaving the file to the reader written in Prolog, on anything
// outside that reader's grammar and on what it does not handle itself: characters beyond ASCII
// other than "ñ" and "Ñ", terms nested deeper than a few hundred levels, a file it cannot read.
// That reader then either reads the text or says what is wrong with it, with the line; this one
// never reports anything. Numbers of more than 18 digits go through lectura:entero_de_digitos/2,
// which converts them in close to linear time. The host's signals are handled now and then, so
// the time limit stops a long read.
//
// Part of motor_nativo.so, which lectura.pl loads with open_shared_object/2 from the folder of
// the engine's modules.
#include <SWI-Prolog.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

enum class Tipo : std::uint8_t { fin, nombre, variable, anonima, numero, punto, cuello, negacion };

struct Ficha {
    Tipo tipo;
    char signo;              // for punto: . , ( ) [ ] | = /
    std::string_view texto;  // for nombre and variable, and the digits of a large numero
    std::int64_t numero;
};

constexpr std::size_t digitosInt64 = 18;   // any number of that many digits fits in an int64_t

// Handles the host's signals (the time limit's among them) every so many steps; false when one
// raised an exception, which is then pending.
class Pausas {
public:
    bool seguir() {
        if (++pasos < 1 << 16) return true;
        pasos = 0;
        return PL_handle_signals() >= 0;
    }

private:
    unsigned pasos = 0;
};

constexpr int profundidadMaxima = 400;

// "ñ" and "Ñ" in UTF-8 start with this byte; no other character beyond ASCII is taken.
constexpr unsigned char c3 = 0xC3;
constexpr unsigned char enieMinuscula = 0xB1;
constexpr unsigned char enieMayuscula = 0x91;

bool esMinuscula(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool esMayuscula(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool esDigito(unsigned char c) { return c >= '0' && c <= '9'; }
bool esCsym(unsigned char c) { return esMinuscula(c) || esMayuscula(c) || esDigito(c) || c == '_'; }

// Splits the text into tokens; false on a character or comment the Prolog reader would stop at,
// or on one this reader leaves to it.
bool fichas(std::string_view s, std::vector<Ficha>& salida, Pausas& pausas) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    auto enie = [&](std::size_t j, unsigned char segundo) {
        return j + 1 < n && static_cast<unsigned char>(s[j]) == c3 &&
               static_cast<unsigned char>(s[j + 1]) == segundo;
    };
    // Letters, digits and "_" from j on; returns where they end.
    auto seguirLetras = [&](std::size_t j) {
        for (;;) {
            if (j < n && esCsym(static_cast<unsigned char>(s[j]))) ++j;
            else if (enie(j, enieMinuscula) || enie(j, enieMayuscula)) j += 2;
            else return j;
        }
    };
    while (i < n) {
        if (!pausas.seguir()) return false;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            ++i;
        } else if (c == '%') {
            while (i < n && s[i] != '\n' && s[i] != '\r') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const std::size_t fin = s.find("*/", i + 2);
            if (fin == std::string_view::npos) return false;
            i = fin + 2;
        } else if (c == ':') {
            if (i + 1 >= n || s[i + 1] != '-') return false;
            salida.push_back({Tipo::cuello, 0, {}, 0});
            i += 2;
        } else if (c == '\\') {
            if (i + 1 >= n || s[i + 1] != '+') return false;
            salida.push_back({Tipo::negacion, 0, {}, 0});
            i += 2;
        } else if (c == '.' && i + 1 < n && s[i + 1] == '(') {
            salida.push_back({Tipo::nombre, 0, s.substr(i, 1), 0});
            ++i;
        } else if (c == '.' || c == ',' || c == '(' || c == ')' || c == '[' || c == ']' || c == '|' ||
                   c == '=' || c == '/') {
            salida.push_back({Tipo::punto, static_cast<char>(c), {}, 0});
            ++i;
        } else if (esDigito(c)) {
            std::size_t j = i;
            std::int64_t valor = 0;
            while (j < n && esDigito(static_cast<unsigned char>(s[j]))) {
                if (j - i < digitosInt64) valor = valor * 10 + (s[j] - '0');
                ++j;
            }
            if (j - i > digitosInt64) salida.push_back({Tipo::numero, 0, s.substr(i, j - i), 0});
            else salida.push_back({Tipo::numero, 0, {}, valor});
            i = j;
        } else if (esMayuscula(c) || c == '_' || enie(i, enieMayuscula)) {
            const std::size_t j = seguirLetras(i + (c == c3 ? 2 : 1));
            const std::string_view nombre = s.substr(i, j - i);
            salida.push_back({nombre == "_" ? Tipo::anonima : Tipo::variable, 0, nombre, 0});
            i = j;
        } else if (esMinuscula(c) || enie(i, enieMinuscula)) {
            const std::size_t j = seguirLetras(i + (c == c3 ? 2 : 1));
            salida.push_back({Tipo::nombre, 0, s.substr(i, j - i), 0});
            i = j;
        } else {
            return false;
        }
    }
    salida.push_back({Tipo::fin, 0, {}, 0});
    return true;
}

struct ClaveFunctor {
    atom_t nombre;
    std::size_t aridad;
    bool operator==(const ClaveFunctor&) const = default;
};
struct HashFunctor {
    std::size_t operator()(const ClaveFunctor& k) const {
        return std::hash<atom_t>()(k.nombre) * 31 + k.aridad;
    }
};

// The parser over the tokens. Every method returns false when the text is not for this reader
// or when the host could not build a term (then an exception is pending).
class Lector {
public:
    Lector(const std::vector<Ficha>& f, Pausas& p) : fichas(f), pausas(p) {}
    ~Lector() {
        for (const auto& [texto, atomo] : atomos) PL_unregister_atom(atomo);
    }

    bool programa(term_t predicados, term_t clausulas);

private:
    const std::vector<Ficha>& fichas;
    Pausas& pausas;
    std::size_t pos = 0;
    int profundidad = 0;
    std::unordered_map<std::string_view, atom_t> atomos;
    std::unordered_map<ClaveFunctor, functor_t, HashFunctor> functores;
    std::vector<ClaveFunctor> orden;  // the predicates, in order, without repeats
    std::unordered_set<ClaveFunctor, HashFunctor> vistos;
    std::vector<std::pair<std::string_view, term_t>> variables;  // of the clause being read
    std::unordered_map<std::string_view, term_t> indice;         // of variables, when many
    std::vector<term_t> pila;  // the terms of every sequence being read, innermost last

    const Ficha& actual() const { return fichas[pos]; }
    bool es(char signo) const { return actual().tipo == Tipo::punto && actual().signo == signo; }
    bool esperar(char signo) {
        if (!es(signo)) return false;
        ++pos;
        return true;
    }

    atom_t atomo(std::string_view texto) {
        auto [it, nuevo] = atomos.try_emplace(texto, 0);
        if (nuevo) it->second = PL_new_atom_mbchars(REP_UTF8, texto.size(), texto.data());
        return it->second;
    }
    functor_t functor(atom_t nombre, std::size_t aridad) {
        auto [it, nuevo] = functores.try_emplace({nombre, aridad}, 0);
        if (nuevo) it->second = PL_new_functor(nombre, aridad);
        return it->second;
    }
    void predicado(atom_t nombre, std::size_t aridad) {
        if (vistos.insert({nombre, aridad}).second) orden.push_back({nombre, aridad});
    }

    bool indicadores();
    bool clausula(term_t salida);
    bool elemento(term_t salida);
    bool literal(term_t salida, atom_t* nombre, std::size_t* aridad);
    bool argumentos(atom_t nombre, bool esPunto, term_t salida, std::size_t* aridad);
    bool terminos(std::size_t& desde);
    bool termino(term_t salida);
    bool celdas(term_t salida);
    bool cerrarPunto(std::size_t desde, term_t salida);
    bool lista(term_t salida, std::size_t desde, term_t cola);
    bool variable(std::string_view nombre, term_t salida);
    bool numero(const Ficha& f, term_t salida);
};

bool Lector::programa(term_t predicados, term_t clausulas) {
    if (fichas.size() >= 2 && fichas[0].tipo == Tipo::cuello && fichas[1].tipo == Tipo::nombre &&
        fichas[1].texto == "dynamic") {
        pos = 2;
        if (!indicadores()) return false;
    }
    term_t resultado = PL_new_term_ref();
    term_t cola = PL_copy_term_ref(resultado);
    term_t cabeza = PL_new_term_ref();
    while (actual().tipo != Tipo::fin) {
        if (!pausas.seguir()) return false;
        fid_t marco = PL_open_foreign_frame();
        if (!marco) return false;
        term_t c = PL_new_term_ref();
        const bool bien = clausula(c) && PL_unify_list(cola, cabeza, cola) && PL_unify(cabeza, c);
        PL_close_foreign_frame(marco);
        if (!bien) return false;
    }
    if (!PL_unify_nil(cola)) return false;

    term_t lista = PL_new_term_ref();
    term_t indicador = PL_new_term_ref();
    term_t partes = PL_new_term_refs(2);
    const functor_t barra = PL_new_functor(PL_new_atom("/"), 2);
    if (!PL_put_nil(lista)) return false;
    for (auto it = orden.rbegin(); it != orden.rend(); ++it) {
        if (!PL_put_atom(partes, it->nombre) || !PL_put_int64(partes + 1, static_cast<std::int64_t>(it->aridad)) ||
            !PL_cons_functor_v(indicador, barra, partes) || !PL_cons_list(lista, indicador, lista))
            return false;
    }
    return PL_unify(predicados, lista) && PL_unify(clausulas, resultado);
}

bool Lector::indicadores() {
    if (esperar('.')) return true;
    for (;;) {
        const Ficha& n = actual();
        if (n.tipo != Tipo::nombre || n.texto == ".") return false;
        ++pos;
        if (!esperar('/')) return false;
        if (actual().tipo != Tipo::numero || !actual().texto.empty()) return false;
        predicado(atomo(n.texto), static_cast<std::size_t>(actual().numero));
        ++pos;
        if (esperar(',')) continue;
        return esperar('.');
    }
}

bool Lector::clausula(term_t salida) {
    variables.clear();
    pila.clear();
    if (!indice.empty()) indice = {};
    term_t cabeza = PL_new_term_ref();
    atom_t nombre = 0;
    std::size_t aridad = 0;
    if (!literal(cabeza, &nombre, &aridad)) return false;
    predicado(nombre, aridad);
    std::vector<term_t> cuerpo;
    if (actual().tipo == Tipo::cuello) {
        ++pos;
        do {
            term_t e = PL_new_term_ref();
            if (!elemento(e)) return false;
            cuerpo.push_back(e);
        } while (esperar(','));
    }
    if (!esperar('.')) return false;
    term_t lista = PL_new_term_ref();
    if (!PL_put_nil(lista)) return false;
    for (auto it = cuerpo.rbegin(); it != cuerpo.rend(); ++it)
        if (!PL_cons_list(lista, *it, lista)) return false;
    static const functor_t par = PL_new_functor(PL_new_atom("-"), 2);
    return PL_cons_functor(salida, par, cabeza, lista);
}

bool Lector::elemento(term_t salida) {
    static const functor_t neg = PL_new_functor(PL_new_atom("neg"), 1);
    static const functor_t pos1 = PL_new_functor(PL_new_atom("pos"), 1);
    static const functor_t eq = PL_new_functor(PL_new_atom("eq"), 2);
    term_t t = PL_new_term_ref();
    if (actual().tipo == Tipo::negacion) {
        ++pos;
        atom_t nombre;
        std::size_t aridad;
        return literal(t, &nombre, &aridad) && PL_cons_functor(salida, neg, t);
    }
    const bool empiezaNombre = actual().tipo == Tipo::nombre;
    if (!termino(t)) return false;
    if (esperar('=')) {
        term_t t2 = PL_new_term_ref();
        return termino(t2) && PL_cons_functor(salida, eq, t, t2);
    }
    // A literal: a term that starts with a name.
    if (!empiezaNombre) return false;
    return PL_cons_functor(salida, pos1, t);
}

bool Lector::literal(term_t salida, atom_t* nombre, std::size_t* aridad) {
    const Ficha& f = actual();
    if (f.tipo != Tipo::nombre) return false;
    ++pos;
    *nombre = atomo(f.texto);
    return argumentos(*nombre, f.texto == ".", salida, aridad);
}

bool Lector::argumentos(atom_t nombre, bool esPunto, term_t salida, std::size_t* aridad) {
    if (!esperar('(')) {
        *aridad = 0;
        return PL_put_atom(salida, nombre);
    }
    std::size_t desde;
    if (!terminos(desde) || !esperar(')')) return false;
    const std::size_t n = pila.size() - desde;
    *aridad = n;
    bool bien;
    if (esPunto && n == 2) {
        bien = PL_cons_list(salida, pila[desde], pila[desde + 1]);
    } else {
        term_t v = PL_new_term_refs(static_cast<int>(n));
        bien = v != 0;
        for (std::size_t i = 0; bien && i < n; ++i) bien = PL_put_term(v + static_cast<term_t>(i), pila[desde + i]);
        bien = bien && PL_cons_functor_v(salida, functor(nombre, n), v);
    }
    pila.resize(desde);
    return bien;
}

// Reads term {"," term} onto the stack; desde is where they start.
bool Lector::terminos(std::size_t& desde) {
    desde = pila.size();
    do {
        term_t t = PL_new_term_ref();
        if (!t || !termino(t)) return false;
        pila.push_back(t);
    } while (esperar(','));
    return true;
}

bool Lector::termino(term_t salida) {
    if (++profundidad > profundidadMaxima) return false;
    struct Salir {
        int& p;
        ~Salir() { --p; }
    } salir{profundidad};
    const Ficha& f = actual();
    ++pos;
    switch (f.tipo) {
    case Tipo::variable: return variable(f.texto, salida);
    case Tipo::anonima: return PL_put_variable(salida);
    case Tipo::numero: return numero(f, salida);
    case Tipo::nombre: {
        if (f.texto == ".") return celdas(salida);
        std::size_t aridad;
        return argumentos(atomo(f.texto), false, salida, &aridad);
    }
    case Tipo::punto:
        if (f.signo == '[') {
            if (esperar(']')) return PL_put_nil(salida);
            std::size_t desde;
            if (!terminos(desde)) return false;
            term_t cola = 0;
            if (esperar('|')) {
                cola = PL_new_term_ref();
                if (!cola || !termino(cola)) return false;
            }
            return esperar(']') && lista(salida, desde, cola);
        }
        if (f.signo == '(') {
            std::size_t desde;
            if (!terminos(desde) || !esperar(')')) return false;
            // (a, b, c) is ','(a, ','(b, c)).
            static const functor_t coma = PL_new_functor(PL_new_atom(","), 2);
            bool bien = PL_put_term(salida, pila.back());
            for (std::size_t i = pila.size() - 1; bien && i-- > desde;)
                bien = PL_cons_functor(salida, coma, pila[i], salida);
            pila.resize(desde);
            return bien;
        }
        return false;
    default: return false;
    }
}

// .(a,.(b,.(c,[]))), as the translator writes a list, read cell after cell, not one inside
// the other, so that a list of any length takes one level of depth. A "." term of other than
// two arguments is a plain compound term, as the reader in Prolog has it.
//   celda -> "." "(" termino {"," termino} ")"      (the "." read already)
bool Lector::celdas(term_t salida) {
    std::vector<std::size_t> abiertas;  // where each open cell's arguments start in pila
    for (;;) {
        if (!esperar('(')) return false;
        term_t cabeza = PL_new_term_ref();
        if (!cabeza || !termino(cabeza)) return false;
        abiertas.push_back(pila.size());
        pila.push_back(cabeza);
        // Its second argument another cell: read that one first.
        if (es(',') && fichas[pos + 1].tipo == Tipo::nombre && fichas[pos + 1].texto == ".") {
            pos += 2;
            continue;
        }
        break;
    }
    term_t interior = 0;
    for (;;) {
        const std::size_t desde = abiertas.back();
        abiertas.pop_back();
        if (interior) pila.push_back(interior);  // the cell read inside this one
        interior = PL_new_term_ref();
        if (!interior || !cerrarPunto(desde, interior)) return false;
        if (abiertas.empty()) return PL_put_term(salida, interior);
    }
}

// The arguments of a "." term from desde on in pila, then {"," termino} ")": a list cell when
// there are two.
bool Lector::cerrarPunto(std::size_t desde, term_t salida) {
    while (esperar(',')) {
        term_t t = PL_new_term_ref();
        if (!t || !termino(t)) return false;
        pila.push_back(t);
    }
    if (!esperar(')')) return false;
    const std::size_t n = pila.size() - desde;
    bool bien;
    if (n == 2) {
        bien = PL_cons_list(salida, pila[desde], pila[desde + 1]);
    } else {
        term_t v = PL_new_term_refs(static_cast<int>(n));
        bien = v != 0;
        for (std::size_t i = 0; bien && i < n; ++i) bien = PL_put_term(v + static_cast<term_t>(i), pila[desde + i]);
        static const atom_t punto = PL_new_atom(".");
        bien = bien && PL_cons_functor_v(salida, functor(punto, n), v);
    }
    pila.resize(desde);
    return bien;
}

bool Lector::numero(const Ficha& f, term_t salida) {
    if (f.texto.empty()) return PL_put_int64(salida, f.numero);
    static const predicate_t convertir = PL_predicate("entero_de_digitos", 2, "lectura");
    term_t args = PL_new_term_refs(2);
    return args && PL_put_chars(args, PL_STRING | REP_UTF8, f.texto.size(), f.texto.data()) &&
           PL_call_predicate(nullptr, PL_Q_PASS_EXCEPTION, convertir, args) &&
           PL_put_term(salida, args + 1);
}

bool Lector::lista(term_t salida, std::size_t desde, term_t cola) {
    bool bien = cola ? PL_put_term(salida, cola) : PL_put_nil(salida);
    for (std::size_t i = pila.size(); bien && i-- > desde;) bien = PL_cons_list(salida, pila[i], salida);
    pila.resize(desde);
    return bien;
}

bool Lector::variable(std::string_view nombre, term_t salida) {
    // A clause has a handful of variables: a list, and an index once it grows long.
    if (variables.size() <= 16) {
        for (const auto& [n, t] : variables)
            if (n == nombre) return PL_put_term(salida, t);
    } else {
        if (indice.empty())
            for (const auto& [n, t] : variables) indice.emplace(n, t);
        if (auto it = indice.find(nombre); it != indice.end()) return PL_put_term(salida, it->second);
    }
    if (!PL_put_variable(salida)) return false;
    term_t t = PL_copy_term_ref(salida);
    if (!t) return false;
    variables.emplace_back(nombre, t);
    if (!indice.empty()) indice.emplace(nombre, t);
    return true;
}

bool leer(std::string_view texto, term_t predicados, term_t clausulas) {
    try {
        std::vector<Ficha> f;
        f.reserve(texto.size() / 3 + 1);
        Pausas pausas;
        if (!fichas(texto, f, pausas)) return false;
        Lector lector(f, pausas);
        return lector.programa(predicados, clausulas);
    } catch (...) {
        return false;  // out of memory: the other reader will say so
    }
}

// leer_nativo_archivo(+Archivo, -Predicados, -Clausulas), on the bytes of the file, which are
// UTF-8. Fails when the file cannot be read; the reader in Prolog then says why.
foreign_t leerNativoArchivo(term_t archivo, term_t predicados, term_t clausulas) {
    char* nombre = nullptr;
    if (!PL_get_file_name(archivo, &nombre, PL_FILE_OSPATH)) return FALSE;
    const int fd = ::open(nombre, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FALSE;
    std::string bytes;
    struct stat datos {};
    bool leido = ::fstat(fd, &datos) == 0 && S_ISREG(datos.st_mode);
    try {
        if (leido) bytes.resize(static_cast<std::size_t>(datos.st_size));
    } catch (...) {
        leido = false;
    }
    std::size_t hecho = 0;
    while (leido && hecho < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + hecho, bytes.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) leido = false;
        else hecho += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return leido && leer(bytes, predicados, clausulas) ? TRUE : FALSE;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) install_t install_lectura_nativa() {
    PL_register_foreign_in_module("lectura", "leer_nativo_archivo", 3,
                                  reinterpret_cast<pl_function_t>(leerNativoArchivo), 0);
}
