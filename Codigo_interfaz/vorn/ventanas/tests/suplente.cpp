// Stands in for vornEXE in the hand-off test: writes its arguments, then the hand-off folder of
// its environment, each ended by a NUL byte, to "argumentos.txt" in its working folder, and ends.
#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    std::ofstream salida("argumentos.txt.parcial", std::ios::binary);
    for (int i = 1; i < argc; ++i)
        salida << argv[i] << '\0';
    const char* entrega = std::getenv("ZEB_CARPETA_ENTREGA");
    salida << (entrega ? entrega : "<unset>") << '\0';
    salida.close();
    std::rename("argumentos.txt.parcial", "argumentos.txt");  // the test never sees half a file
}
