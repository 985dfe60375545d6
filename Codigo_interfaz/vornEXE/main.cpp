// vornEXE: started by vorn's "Execute" with the compiled goal on its command line.
#include <cstdio>
#include <cstring>

#include "entornoEXE.h"

int main(int argc, char** argv) {
    // First of all: no goal is read, and no display, engine or hand-off folder is needed.
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usoVornEXE, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    EntornoVentanas entorno;
    return ejecutarVornEXE(argc, argv, entorno);
}
