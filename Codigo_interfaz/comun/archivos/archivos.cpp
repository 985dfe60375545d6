// Whole-or-nothing saves, bounded reads and private folders.
#include "archivos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "entrega.h"

namespace {

// Qt's words for a failed write, or the system's when Qt has none: a write that the disk cuts
// short leaves Qt with no error set ("Unknown error"), while errno tells why (no space left, the
// file size limit).
QString causaEscritura(const QFileDevice& archivo, int error) {
    if (archivo.error() != QFileDevice::NoError) {
        const QString texto = archivo.errorString();
        if (!texto.isEmpty() && texto != QStringLiteral("Unknown error"))
            return texto;
    }
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("The file was not written whole");
}

}  // namespace

QString guardarArchivo(const QString& ruta, std::string_view bytes) {
    QSaveFile archivo(ruta);
    errno = 0;
    if (!archivo.open(QIODevice::WriteOnly))
        return causaEscritura(archivo, errno);
    const auto tamano = static_cast<qint64>(bytes.size());
    // QSaveFile buffers: a write that fails when the buffer is flushed (a full disk) is not seen
    // by commit(), which would put the short file in place. So flush and check before committing.
    errno = 0;
    if (archivo.write(bytes.data(), tamano) != tamano || !archivo.flush()) {
        const QString error = causaEscritura(archivo, errno);
        archivo.cancelWriting();
        return error;
    }
    errno = 0;
    if (!archivo.commit())
        return causaEscritura(archivo, errno);
    return {};
}

QString leerArchivo(const QString& ruta, std::string& bytes) {
    const std::string nombre = QFile::encodeName(ruta).toStdString();
    if (const std::optional<FalloLectura> fallo = leerArchivoAcotado(nombre, bytes))
        return QString::fromLocal8Bit(fallo->frase());
    return {};
}

QString basePrivada() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir::isAbsolutePath(base) || !QFileInfo(base).isDir())
        base = QDir::tempPath();  // empty when TMPDIR names nothing
    if (base.isEmpty())
        base = QStringLiteral("/tmp");
    return base;
}

QString crearCarpetaPrivada(QString& error) {
    const QString base = basePrivada();
    borrarCarpetasAbandonadas(base);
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

int retenerCarpeta(const QString& carpeta) {
    const int fd = open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

namespace {

// vorn-XXXXXX, with the six characters that mkdtemp puts in.
bool esNombrePrivado(const char* nombre) {
    if (std::strncmp(nombre, "vorn-", 5) != 0 || std::strlen(nombre) != 11)
        return false;
    for (const char* c = nombre + 5; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

// Deletes the folder named nombre in base (descriptor fdBase) when it is abandoned and holds
// regular files only; the lock taken here keeps a process from taking it meanwhile.
bool borrarSiAbandonada(int fdBase, const char* nombre, time_t antesDe) {
    struct stat visto {};
    if (fstatat(fdBase, nombre, &visto, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(visto.st_mode)
        || visto.st_uid != geteuid() || visto.st_mtime > antesDe)
        return false;
    const int fd = openat(fdBase, nombre, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat abierto {};
    bool borrada = false;
    if (fstat(fd, &abierto) == 0 && abierto.st_dev == visto.st_dev && abierto.st_ino == visto.st_ino
        && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        std::vector<std::string> archivos;
        bool soloArchivos = true;
        if (DIR* dentro = fdopendir(dup(fd))) {
            while (const dirent* e = readdir(dentro)) {
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                    continue;
                struct stat archivo {};
                if (fstatat(fd, e->d_name, &archivo, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(archivo.st_mode))
                    archivos.emplace_back(e->d_name);
                else
                    soloArchivos = false;
            }
            closedir(dentro);
        } else {
            soloArchivos = false;
        }
        if (soloArchivos) {
            for (const std::string& archivo : archivos)
                unlinkat(fd, archivo.c_str(), 0);
            borrada = unlinkat(fdBase, nombre, AT_REMOVEDIR) == 0;
        }
    }
    close(fd);
    return borrada;
}

}  // namespace

int borrarCarpetasAbandonadas(const QString& base, int margenSegundos) {
    const int fdBase = open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdBase < 0)
        return 0;
    DIR* carpeta = fdopendir(dup(fdBase));
    int borradas = 0;
    const time_t antesDe = time(nullptr) - margenSegundos;
    if (carpeta) {
        std::vector<std::string> nombres;
        while (const dirent* e = readdir(carpeta))
            if (esNombrePrivado(e->d_name))
                nombres.emplace_back(e->d_name);
        closedir(carpeta);
        for (const std::string& nombre : nombres)
            borradas += borrarSiAbandonada(fdBase, nombre.c_str(), antesDe);
    }
    close(fdBase);
    return borradas;
}
