// Shared pieces of the window tests: a recording EntornoEXE, an application folder of the test's
// own holding copies of the engine's modules, and the test main.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "principalEXE.h"

// Readable QString and QStringList in failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }
inline void PrintTo(const QStringList& lista, std::ostream* os) {
    *os << '{';
    for (const QString& texto : lista)
        *os << " \"" << texto.toStdString() << '"';
    *os << " }";
}

class EntornoPrueba : public EntornoEXE {
public:
    void avisarError(const QString& texto) override { avisos << texto; }
    void terminar(int codigo) override { finales.push_back(codigo); }

    QStringList avisos;
    std::vector<int> finales;
};

// The folder made by ejecutarPruebas: the engine's modules, and nothing else until a test writes
// the hand-off files.
QString carpetaPrueba();
QString rutaPrueba(const char* nombre);
void escribirArchivo(const QString& ruta, const std::string& contenido);
bool existeArchivo(const char* nombre);

// Starts Qt offscreen, fills the test folder and runs the tests.
int ejecutarPruebas(int argc, char** argv);
