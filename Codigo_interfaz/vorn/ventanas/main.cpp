// vorn: the translator's start-up, then the main window.
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QIcon>

#include "arranque.h"
#include "compilador.h"
#include "dialogos.h"
#include "lanzador.h"
#include "logo.h"
#include "principal.h"

int main(int argc, char** argv) {
    // Before Qt, which needs a display; a file of that name is opened as ./--help.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usoVorn, stdout);
            return std::fflush(stdout) == 0 ? 0 : 2;
        }
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEB!"));
    QApplication::setWindowIcon(QIcon(imagenLogo(64)));
    QApplication::setDesktopFileName(QStringLiteral("zeb"));
    Compilador compilador;
    DialogosQt dialogos;
    LanzadorQt lanzador;
    Principal principal(compilador, dialogos, lanzador, QCoreApplication::applicationDirPath());
    principal.show();
    // Qt has taken its own options out of the command line: what is left are files.
    principal.abrirArchivos(archivosInicio(QCoreApplication::arguments().mid(1)));
    return aplicacion.exec();
}
