// One start of the engine as the executor does it: PrologInit, the modules, vorn.pl from the
// given folder, borrar_programa and cargar_programa. Exit status 0 when everything loaded.
// A third argument stops early, to see where the time goes: "init" after PrologInit,
// "modules" after the engine's modules.
#include <cstdio>
#include <string>

#include "modulos_motor.h"
#include "vbsp.h"

namespace {
int fallo(const std::string& que) {
    std::string texto;
    PrologGetException(texto);
    std::fprintf(stderr, "%s: %s\n", que.c_str(), texto.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: arranque_hijo APPLICATION_FOLDER VORN_PL_FOLDER [init|modules]\n");
        return 2;
    }
    const std::string hasta = argc == 4 ? argv[3] : "";
    if (PrologInit(argv[1]) != 1) return fallo("PrologInit");
    if (hasta == "init") return 0;
    for (const char* modulo : modulosMotor)
        if (PrologQueryCutFail("load_files(app('" + std::string(modulo) + "'))") != 1) return fallo(modulo);
    if (hasta == "modules") return 0;
    if (PrologInit(argv[2]) != 1 || PrologQueryCutFail("load_files(app('vorn.pl'))") != 1)
        return fallo("vorn.pl");
    if (PrologQueryCutFail("borrar_programa") != 1) return fallo("borrar_programa");
    if (PrologQueryCutFail("cargar_programa") != 1) return fallo("cargar_programa");
    return 0;
}
