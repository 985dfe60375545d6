// Whole-or-nothing saves, bounded reads and private folders.
#include "archivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "rtf.h"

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

QString leerArchivo(const QString& ruta, qint64 tamanoMaximo, QByteArray& bytes) {
    const QByteArray nombre = QFile::encodeName(ruta);
    const QString noRegular = QStringLiteral("It is not a regular file");
    const QString grande = QStringLiteral("It is larger than %1 MB").arg(tamanoMaximo >> 20);
    auto errorSistema = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    struct stat datos {};
    // Looked at before opening: opening a device or a FIFO may itself block or act.
    if (stat(nombre.constData(), &datos) != 0)
        return errorSistema();
    if (S_ISDIR(datos.st_mode))
        return QStringLiteral("It is a folder");
    if (!S_ISREG(datos.st_mode))
        return noRegular;
    if (datos.st_size > tamanoMaximo)
        return grande;
    const int fd = open(nombre.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errorSistema();
    QString motivo;
    if (fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode))
        motivo = noRegular;  // replaced since the first look
    bytes.clear();
    // Files under /proc say they are empty and are not: the bound holds while reading too.
    char bloque[1 << 16];
    while (motivo.isEmpty()) {
        const ssize_t leidos = read(fd, bloque, sizeof bloque);
        if (leidos == 0)
            break;
        if (leidos < 0 && errno == EINTR)
            continue;
        if (leidos < 0)
            motivo = errorSistema();
        else if (bytes.size() + leidos > tamanoMaximo)
            motivo = grande;
        else
            bytes.append(bloque, leidos);
    }
    close(fd);
    return motivo;
}

bool esTextoORtf(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (esRtf(bytes))
        return true;
    auto admitido = [](char32_t c, bool ultimo) {
        if (c >= 0x20)
            return c != 0x7F;
        return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || (c == 0x1A && ultimo);
    };
    const bool utf16le = bytes.starts_with("\xFF\xFE"), utf16be = bytes.starts_with("\xFE\xFF");
    if (utf16le || utf16be) {
        if (bytes.size() % 2 != 0)
            return false;
        for (std::size_t i = 2; i < bytes.size(); i += 2) {
            const auto alto = static_cast<unsigned char>(bytes[utf16le ? i + 1 : i]);
            const auto bajo = static_cast<unsigned char>(bytes[utf16le ? i : i + 1]);
            if (!admitido(char32_t(alto << 8 | bajo), i + 2 == bytes.size()))
                return false;
        }
        return true;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!admitido(static_cast<unsigned char>(bytes[i]), i + 1 == bytes.size()))
            return false;
    return true;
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
