// Starts another program detached, with an argument list and no shell in between.
#include "lanzador.h"

#include <QProcess>

bool LanzadorQt::iniciar(const QString& programa, const QStringList& argumentos, const QString& carpeta,
                         const QProcessEnvironment& entorno) {
    QProcess proceso;
    proceso.setProgram(programa);
    proceso.setArguments(argumentos);
    proceso.setWorkingDirectory(carpeta);
    proceso.setProcessEnvironment(entorno);
    return proceso.startDetached();
}
