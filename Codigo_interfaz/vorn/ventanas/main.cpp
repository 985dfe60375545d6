// vorn: the translator's start-up, then the main window.
#include <QApplication>
#include <QIcon>

#include "compilador.h"
#include "dialogos.h"
#include "lanzador.h"
#include "logo.h"
#include "principal.h"

int main(int argc, char** argv) {
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEB!"));
    QApplication::setWindowIcon(QIcon(imagenLogo(64)));
    Compilador compilador;
    DialogosQt dialogos;
    LanzadorQt lanzador;
    Principal principal(compilador, dialogos, lanzador, QCoreApplication::applicationDirPath());
    principal.show();
    return aplicacion.exec();
}
