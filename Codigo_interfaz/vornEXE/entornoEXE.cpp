// The hand-off folder, the real surroundings of the execution window and the run of vornEXE.
#include "entornoEXE.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

namespace {

const char* const archivosEntrega[] = {"vorn.pl", "programa.wri", "pregunta.wri"};

// Why the folder can't hold a hand-off, or empty when it can.
QString defectoCarpeta(const QString& carpeta) {
    if (!QDir::isAbsolutePath(carpeta))
        return QStringLiteral("it is not a full path");
    struct stat datos {};
    if (lstat(QFile::encodeName(carpeta).constData(), &datos) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(datos.st_mode))
        return QStringLiteral("it is a link");
    if (!S_ISDIR(datos.st_mode))
        return QStringLiteral("it is not a folder");
    if (datos.st_uid != geteuid())
        return QStringLiteral("it belongs to another user");
    if ((datos.st_mode & 077) != 0)
        return QStringLiteral("other users can enter it");
    return {};
}

}  // namespace

CarpetaEntrega::CarpetaEntrega(const QString& carpetaAplicacion) {
    if (!qEnvironmentVariableIsSet(variableCarpetaEntrega)) {
        ruta = carpetaAplicacion;
        return;
    }
    const QString nombrada = qEnvironmentVariable(variableCarpetaEntrega);
    const QString defecto = defectoCarpeta(nombrada);
    if (!defecto.isEmpty()) {
        error = "The hand-off folder " + nombrada + " can't be used: " + defecto;
        return;
    }
    ruta = nombrada;
    propia = true;
}

// Only the hand-off's own files are deleted; a folder that still holds anything else stays.
CarpetaEntrega::~CarpetaEntrega() {
    if (!propia)
        return;
    QDir carpeta(ruta);
    for (const char* archivo : archivosEntrega)
        carpeta.remove(QString::fromLatin1(archivo));
    carpeta.rmdir(ruta);
}

void EntornoVentanas::avisarError(const QString& texto) {
    QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), texto);
}

void EntornoVentanas::terminar(int codigoSalida) {
    terminado = true;
    codigo = codigoSalida;
    QCoreApplication::exit(codigoSalida);
}

int ejecutarVornEXE(int argc, char** argv, EntornoVentanas& entorno,
                    const std::function<void(PrincipalEXE&)>& alCargar) {
    // The goal is read before Qt sees the command line, so no part of it is taken for a Qt option.
    const std::string pregunta = preguntaDeArgumentos(argc, argv);
    int argcQt = 1;
    QApplication aplicacion(argcQt, argv);
    QCoreApplication::setApplicationName("vornEXE");

    // Declared before the window, so that the hand-off folder goes after the window has ended.
    const CarpetaEntrega entrega(QCoreApplication::applicationDirPath());
    if (entrega.ruta.isEmpty()) {
        entorno.avisarError(entrega.error);
        entorno.terminar(1);
        return entorno.codigo;
    }
    PrincipalEXE ventana(entorno, QCoreApplication::applicationDirPath(), pregunta, entrega.ruta);
    ventana.Form_Load();
    if (entorno.terminado)
        return entorno.codigo;
    if (alCargar)
        QTimer::singleShot(0, &ventana, [&] { alCargar(ventana); });
    return QApplication::exec();
}
