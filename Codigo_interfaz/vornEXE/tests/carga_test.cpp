// A module of the engine that can't be loaded: its message, the end of the program, and no later
// file tried. A process of its own, so that nothing was loaded before.
#include <gtest/gtest.h>
#include <QFile>

#include "aplicacion_prueba.h"
#include "modulos_motor.h"
#include "vbsp.h"

namespace {

bool cargado(const char* archivo) {
    return PrologQueryCutFail("source_file(F), file_base_name(F, '" + std::string(archivo) + "')") == 1;
}

TEST(CargaEXE, ElCuartoModuloFallaYLosSiguientesNoSeIntentan) {
    escribirArchivo(rutaPrueba("vorn.pl"), ":- dynamic p/0.\r\rp.\r");
    escribirArchivo(rutaPrueba("programa.wri"), "p.\r");
    escribirArchivo(rutaPrueba("pregunta.wri"), "p.");
    ASSERT_TRUE(QFile::remove(rutaPrueba(fuentesMotor[3])));
    ASSERT_TRUE(QFile::remove(rutaPrueba(compiladosMotor[3])));

    EntornoPrueba entorno;
    PrincipalEXE ventana(entorno, carpetaPrueba(), "pregunta_VB(([p],resp([],[],[])),([],[]),A)");
    ventana.Form_Load();
    EXPECT_EQ(entorno.avisos, QStringList{"'" + QString(modulosMotor[3]) + "' can't be loaded"});
    EXPECT_EQ(entorno.finales, std::vector<int>{1});
    EXPECT_FALSE(ventana.isVisible());

    EXPECT_TRUE(cargado(fuentesMotor[2]));   // a loaded .qlf records the .pl beside it
    EXPECT_FALSE(cargado(fuentesMotor[4]));
    EXPECT_FALSE(cargado("vorn.pl"));
    // The program ended before the listings were deleted.
    EXPECT_TRUE(existeArchivo("programa.wri"));
}

}  // namespace

int main(int argc, char** argv) { return ejecutarPruebas(argc, argv); }
