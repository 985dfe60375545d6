// Starts another program detached, with an argument list and no shell in between.
#include "lanzador.h"

#include <QProcess>

bool LanzadorQt::iniciar(const QString& programa, const QStringList& argumentos, const QString& carpeta) {
    return QProcess::startDetached(programa, argumentos, carpeta);
}
