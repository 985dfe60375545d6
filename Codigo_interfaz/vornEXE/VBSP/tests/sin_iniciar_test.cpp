// The bridge before PrologInit: every call answers, none touches the engine that isn't there.
#include "vbsp.h"

#include <gtest/gtest.h>

TEST(VbspSinIniciar, EveryCallSaysTheEngineIsNotStarted) {
    std::string texto;
    long valor = 0;
    EXPECT_EQ(PrologGetException(texto), 0);
    EXPECT_EQ(PrologQueryCutFail("true"), prologExcepcion);
    EXPECT_EQ(PrologOpenQuery("true"), 0);
    EXPECT_EQ(PrologNextSolution(1), prologExcepcion);
    EXPECT_EQ(PrologGetString(1, "A", texto), 0);
    EXPECT_EQ(PrologGetStringQuoted(1, "A", texto), 0);
    EXPECT_EQ(PrologGetLong(1, "A", valor), 0);
    EXPECT_EQ(PrologCloseQuery(1), 0);
    EXPECT_EQ(PrologGetException(texto), 1);
    EXPECT_EQ(texto, "The engine has not been started");
}
