// One start of the engine as the executor does it, through the engine session: PrologInit, the
// modules, vorn.pl from the given folder, borrar_programa and cargar_programa. Exit status 0 when
// everything loaded. A third argument stops early, to see where the time goes: "init" after
// PrologInit, "modules" with the empty vorn.pl of the folder's "vacia" in place of the program.
#include <cstdio>
#include <string>

#include "sesion.h"
#include "vbsp.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: arranque_hijo APPLICATION_FOLDER VORN_PL_FOLDER [init|modules]\n");
        return 2;
    }
    const std::string hasta = argc == 4 ? argv[3] : "";
    if (hasta == "init") return PrologInit(argv[1]) == 1 ? 0 : 1;
    SesionMotor sesion(argv[1], hasta == "modules" ? std::string(argv[2]) + "/vacia" : argv[2]);
    CargaMotor carga = sesion.cargarMotor();
    if (carga.bien() && hasta.empty()) carga = sesion.cargarPrograma();
    if (carga.bien()) return 0;
    std::fprintf(stderr, "step %d %s: %s\n", int(carga.paso), carga.archivo.c_str(), carga.excepcion.c_str());
    return 1;
}
