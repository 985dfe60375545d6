// vornEXE --help as it ships: its use on standard output and exit 0, with no display, no Qt
// platform and no hand-off folder, before the command line is taken for a goal.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Ayuda, VornEXEDiceSuUsoSinPantalla) {
    const std::string orden = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u ZEB_CARPETA_ENTREGA '") +
                              ZEB_VORNEXE + "' --help 2>&1";
    FILE* salida = popen(orden.c_str(), "r");
    ASSERT_NE(salida, nullptr);
    std::string texto;
    char bloque[4096];
    for (std::size_t n; (n = fread(bloque, 1, sizeof bloque, salida)) > 0;)
        texto.append(bloque, n);
    const int estado = pclose(salida);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0) << texto;
    EXPECT_EQ(texto.rfind("Usage: vornEXE ", 0), 0u) << texto;   // nothing from Qt before it
    EXPECT_NE(texto.find("COMPILED_GOAL"), std::string::npos) << texto;
}

}  // namespace
