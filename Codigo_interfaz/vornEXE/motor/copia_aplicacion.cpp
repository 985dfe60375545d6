// Copying the build's application folder for tests and benchmarks.
#include "copia_aplicacion.h"

#include <system_error>

#include "modulos_motor.h"

namespace fs = std::filesystem;

namespace {

// Copies the engine's files and then the given programs into a folder one at a time, replacing
// those already there; the first failure stops the work and its text is returned, an empty text
// meaning success.
std::string copiar(const fs::path& origen, const fs::path& destino) {
    std::error_code error;
    fs::copy_file(origen, destino, fs::copy_options::overwrite_existing, error);
    return error ? "can't copy " + origen.string() + ": " + error.message() : std::string();
}

}  // namespace

// destino must already exist, since copy_file creates no folders, and a failure partway leaves the
// earlier copies there.
std::string copiarAplicacion(const fs::path& destino, std::initializer_list<fs::path> programas) {
    const fs::path aplicacion = ZEB_CARPETA_APLICACION;
    for (const auto& lista : {fuentesMotor, compiladosMotor})
        for (const char* archivo : lista)
            if (std::string error = copiar(aplicacion / archivo, destino / archivo); !error.empty())
                return error;
    if (std::string error = copiar(aplicacion / bibliotecaNativaMotor, destino / bibliotecaNativaMotor);
        !error.empty())
        return error;
    for (const fs::path& programa : programas)
        if (std::string error = copiar(programa, destino / programa.filename()); !error.empty())
            return error;
    return {};
}
