// vorn --help and vornEXE --help as they ship: the use on standard output and exit 0, with no
// display, no Qt platform and no hand-off folder, before vorn looks for a file of that name or
// vornEXE takes the command line for a goal.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Ayuda, CadaProgramaDiceSuUsoSinPantalla) {
    struct Caso { const char* programa; std::string uso, palabra; };
    const Caso casos[] = {
#ifdef ZEB_VORN
        {ZEB_VORN, "Usage: vorn ", "GOAL_FILE"},
#endif
        {ZEB_VORNEXE, "Usage: vornEXE ", "COMPILED_GOAL"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.programa);
        const std::string orden = std::string("cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                                              "-u ZEB_CARPETA_ENTREGA '") + c.programa + "' --help 2>&1";
        FILE* salida = popen(orden.c_str(), "r");
        ASSERT_NE(salida, nullptr);
        std::string texto;
        char bloque[4096];
        for (std::size_t n; (n = fread(bloque, 1, sizeof bloque, salida)) > 0;)
            texto.append(bloque, n);
        const int estado = pclose(salida);
        ASSERT_TRUE(WIFEXITED(estado));
        EXPECT_EQ(WEXITSTATUS(estado), 0) << texto;
        EXPECT_EQ(texto.rfind(c.uso, 0), 0u) << texto;   // nothing from Qt before it
        EXPECT_NE(texto.find(c.palabra), std::string::npos) << texto;
    }
}

}  // namespace
