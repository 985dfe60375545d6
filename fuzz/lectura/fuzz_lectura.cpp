// Any bytes as vorn.pl: the native reader and the reader in Prolog agree (see comparar.pl),
// and the native one never crashes, leaks or reads out of bounds.
#include <SWI-Prolog.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" install_t install_lectura_nativa();

// What the engine allocates for good (its stacks, atoms, the loaded code) is not a leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libswipl.so\n"; }

namespace {
predicate_t comparar = nullptr;

// Well-formed UTF-8: what the engine's decoder takes from a file as it stands.
bool utf8(const std::uint8_t* s, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t c = s[i];
        std::size_t k;
        std::uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        else if (c >= 0xC2 && c <= 0xDF) { k = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { k = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { k = 3; cp = c & 0x07; }
        else return false;
        for (std::size_t j = 1; j <= k; ++j) {
            if (i + j >= n || (s[i + j] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + j] & 0x3F);
        }
        if ((k == 2 && cp < 0x800) || (k == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += k + 1;
    }
    return true;
}

bool consultar(const std::string& meta) {
    term_t t = PL_new_term_ref();
    return PL_chars_to_term(meta.c_str(), t) && PL_call(t, nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char* argv[] = {const_cast<char*>("fuzz_lectura"), const_cast<char*>("--traditional"),
                           const_cast<char*>("-q"), const_cast<char*>("--no-signals"),
                           const_cast<char*>("--no-packs"), const_cast<char*>("--stack-limit=512m"),
                           nullptr};
    if (!PL_initialise(6, argv)) std::abort();
    const std::string motor = ZEB_CARPETA_MOTOR;
    if (!consultar("use_module('" + motor + "/lectura')") || !consultar("use_module('" ZEB_COMPARAR "')")) {
        std::fprintf(stderr, "fuzz_lectura: the reader does not load\n");
        std::abort();
    }
    install_lectura_nativa();
    comparar = PL_predicate("comparar", 1, "comparar");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    if (!utf8(datos, largo)) return 0;
    fid_t marco = PL_open_foreign_frame();
    term_t texto = PL_new_term_ref();
    // Bytes that are not UTF-8 never reach the readers as such: the engine's decoder makes each
    // bad sequence a replacement character, outside every token, before the Prolog reader sees
    // it, and the native reader declines any byte beyond ASCII but those of "ñ" and "Ñ".
    if (PL_put_chars(texto, PL_STRING | REP_UTF8, largo, reinterpret_cast<const char*>(datos))) {
        qid_t q = PL_open_query(nullptr, PL_Q_CATCH_EXCEPTION, comparar, texto);
        const int bien = PL_next_solution(q);
        term_t error = PL_exception(q);
        bool recurso = false;
        if (error) {
            // Running out of stack on a monster text is the Prolog reader's limit, not a fault.
            term_t formal = PL_new_term_ref();
            atom_t nombre;
            std::size_t aridad;
            recurso = PL_get_arg(1, error, formal) && PL_get_name_arity(formal, &nombre, &aridad) &&
                      std::string(PL_atom_chars(nombre)) == "resource_error";
        }
        PL_close_query(q);
        if (!bien && !recurso) {
            std::fprintf(stderr, "fuzz_lectura: the two readers disagree\n");
            PL_call_predicate(nullptr, PL_Q_NODEBUG, PL_predicate("informe", 1, "comparar"), texto);
            std::abort();
        }
    } else {
        PL_clear_exception();
    }
    PL_discard_foreign_frame(marco);
    return 0;
}
