// vornEXE: started by vorn's "Execute" with the compiled goal on its command line.
#include "entornoEXE.h"

int main(int argc, char** argv) {
    EntornoVentanas entorno;
    return ejecutarVornEXE(argc, argv, entorno);
}
