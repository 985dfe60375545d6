// Sorting vorn's command-line files into the program and the goal.
#include "arranque.h"

ArchivosInicio archivosInicio(const QStringList& argumentos) {
    ArchivosInicio archivos;
    for (const QString& archivo : argumentos) {
        QString& destino = archivo.endsWith(QStringLiteral(".qzb"), Qt::CaseInsensitive) ? archivos.pregunta
                                                                                          : archivos.programa;
        if (destino.isEmpty())
            destino = archivo;
        else
            archivos.sobrantes << archivo;
    }
    return archivos;
}
