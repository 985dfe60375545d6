// Draws ZEB!'s logo as the desktop icon: CARPETA/<n>x<n>/apps/zeb.png for each size n given.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

#include "logo.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Usage: zeb_iconos CARPETA SIZE...\n");
        return 2;
    }
    // Qt reads this variable while QGuiApplication is built, so it is set first; offscreen needs
    // no display, and a value already present wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps a reference to this count, so it must outlive aplicacion; 1 hides the folder and
    // sizes from Qt's option parsing.
    int argcQt = 1;
    QGuiApplication aplicacion(argcQt, argv);
    for (int i = 2; i < argc; ++i) {
        const int lado = std::atoi(argv[i]);
        const QString carpeta = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(lado);
        // Text that is not a number gives 0 and stops here before a folder is made; icons of
        // earlier sizes stay.
        if (lado <= 0 || !QDir().mkpath(carpeta) || !imagenLogo(lado).save(carpeta + "/zeb.png")) {
            std::fprintf(stderr, "zeb_iconos: can't write the %s pixel icon in %s\n", argv[i], argv[1]);
            return 1;
        }
    }
    return 0;
}
