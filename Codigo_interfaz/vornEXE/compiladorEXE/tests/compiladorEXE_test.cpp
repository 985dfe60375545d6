#include <gtest/gtest.h>
#include "lexico.h"
TEST(Lexico, Vacio) {}
