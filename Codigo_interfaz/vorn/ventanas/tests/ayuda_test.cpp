// vorn --help as it ships: its use on standard output and exit 0, with no display and no Qt
// platform, before any file of that name is looked for.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Ayuda, VornDiceSuUsoSinPantalla) {
    const std::string orden =
        std::string("cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + ZEB_VORN + "' --help 2>&1";
    FILE* salida = popen(orden.c_str(), "r");
    ASSERT_NE(salida, nullptr);
    std::string texto;
    char bloque[4096];
    for (std::size_t n; (n = fread(bloque, 1, sizeof bloque, salida)) > 0;)
        texto.append(bloque, n);
    const int estado = pclose(salida);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0) << texto;
    EXPECT_EQ(texto.rfind("Usage: vorn ", 0), 0u) << texto;   // nothing from Qt before it
    EXPECT_NE(texto.find("GOAL_FILE"), std::string::npos) << texto;
}

}  // namespace
