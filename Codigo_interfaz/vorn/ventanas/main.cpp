// vorn: the translator's start-up, then the main window.
#include <QApplication>
#include <QIcon>

#include "arranque.h"
#include "compilador.h"
#include "dialogos.h"
#include "lanzador.h"
#include "logo.h"
#include "principal.h"

int main(int argc, char** argv) {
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
