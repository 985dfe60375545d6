/*
 * Gives the window tests one temporary application folder that lasts for the whole run.
 * ejecutarPruebas makes it as a local and publishes its address in a file-wide pointer, so the
 * path helpers may be called only while the tests run.
 */
#include "aplicacion_prueba.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "copia_aplicacion.h"

namespace {
QTemporaryDir* carpeta = nullptr;
}

QString carpetaPrueba() { return carpeta->path(); }

QString rutaPrueba(const char* nombre) { return carpeta->filePath(nombre); }

void escribirArchivo(const QString& ruta, const std::string& contenido) {
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    archivo.write(contenido.data(), qint64(contenido.size()));
}

bool existeArchivo(const char* nombre) { return QFile::exists(rutaPrueba(nombre)); }

int ejecutarPruebas(int argc, char** argv) {
    // The 0 keeps a platform already set in the environment; QApplication reads the variable when
    // constructed, so this comes first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication aplicacion(argc, argv);
    QTemporaryDir temporal;
    carpeta = &temporal;
    // Merely listing the tests needs no engine modules, so the copy is skipped.
    if (!GTEST_FLAG_GET(list_tests)) {
        if (const std::string error = copiarAplicacion(temporal.path().toStdString()); !error.empty()) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
