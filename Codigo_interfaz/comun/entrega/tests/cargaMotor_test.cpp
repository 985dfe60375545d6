// The messages of a load that failed: the executor's window gives the engine's text only where
// the program is read or taken in, vornrun at every step.
#include <gtest/gtest.h>

#include <string>

#include "cargaMotor.h"

namespace {

TEST(MensajeCarga, CadaPasoConOSinElTextoDelMotor) {
    struct Caso {
        int linea;
        CargaMotor carga;
        std::string ventana, vornrun;
    };
    const Caso casos[] = {
        {__LINE__, {CargaMotor::hecha, "", "E"}, "", ""},
        {__LINE__, {CargaMotor::arranque, "", "E"}, "Prolog can't be loaded", "Prolog can't be loaded: E"},
        {__LINE__, {CargaMotor::arranque, "", ""}, "Prolog can't be loaded", "Prolog can't be loaded"},
        {__LINE__, {CargaMotor::modulo, "lectura", "E"}, "'lectura' can't be loaded", "'lectura' can't be loaded: E"},
        {__LINE__, {CargaMotor::programa, "vorn.pl", "E"}, "'vorn.pl' can't be loaded: E", "'vorn.pl' can't be loaded: E"},
        {__LINE__, {CargaMotor::programa, "vorn.pl", ""}, "'vorn.pl' can't be loaded", "'vorn.pl' can't be loaded"},
        {__LINE__, {CargaMotor::borrado, "", "E"}, "Error deleting the program: E", "Error deleting the program: E"},
        {__LINE__, {CargaMotor::cargado, "", ""}, "Error loading the program: ", "Error loading the program: "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(mensajeCarga(c.carga, CausaCarga::delPrograma), c.ventana);
        EXPECT_EQ(mensajeCarga(c.carga, CausaCarga::siempre), c.vornrun);
    }
}

}  // namespace
