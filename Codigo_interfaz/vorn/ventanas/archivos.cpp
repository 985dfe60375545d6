// Whole-or-nothing saves and private folders.
#include "archivos.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString guardarArchivo(const QString& ruta, std::string_view bytes) {
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return archivo.errorString();
    const auto tamano = static_cast<qint64>(bytes.size());
    // QSaveFile buffers: a write that fails when the buffer is flushed (a full disk) is not seen
    // by commit(), which would put the short file in place. So flush and check before committing.
    if (archivo.write(bytes.data(), tamano) != tamano || !archivo.flush()) {
        const QString error = archivo.errorString();
        archivo.cancelWriting();
        return error;
    }
    if (!archivo.commit())
        return archivo.errorString();
    return {};
}

QString crearCarpetaPrivada(QString& error) {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir::isAbsolutePath(base) || !QFileInfo(base).isDir())
        base = QDir::tempPath();  // empty when TMPDIR names nothing
    if (base.isEmpty())
        base = QStringLiteral("/tmp");
    // mkdtemp makes a new folder with mode 0700 under a name no one else has, or fails.
    QByteArray plantilla = QFile::encodeName(QDir(base).filePath(QStringLiteral("vorn-XXXXXX")));
    if (!mkdtemp(plantilla.data())) {
        const QString causa = QString::fromLocal8Bit(std::strerror(errno));
        error = QStringLiteral("The folder for the executor could not be made in %1:\r\n%2")
                    .arg(QDir::toNativeSeparators(base), causa);
        return {};
    }
    return QFile::decodeName(plantilla);
}

void borrarCarpeta(const QString& carpeta, const QStringList& archivos) {
    QDir dir(carpeta);
    for (const QString& archivo : archivos)
        dir.remove(archivo);
    dir.rmdir(carpeta);
}
