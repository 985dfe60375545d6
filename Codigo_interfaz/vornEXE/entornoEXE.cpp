// The hand-off folder, and the real and the scripted surroundings of the execution window.
#include "entornoEXE.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSaveFile>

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

QString EntornoGuion::archivoPedido() {
    if (QGuiApplication::platformName() != "offscreen")
        return {};
    return qEnvironmentVariable("ZEB_VORNEXE_GUION");
}

void EntornoGuion::avisarError(const QString& texto) { lineas << "error\t" + texto; }

void EntornoGuion::terminar(int codigoSalida) {
    lineas << "end\t" + QString::number(codigoSalida);
    QSaveFile salida(archivo);
    if (salida.open(QIODevice::WriteOnly)) {
        salida.write((lineas.join('\n') + '\n').toUtf8());
        salida.commit();
    }
    EntornoVentanas::terminar(codigoSalida);
}

void EntornoGuion::anotarRespuesta(const PrincipalEXE& ventana) {
    lineas << ventana.numeroRespuesta->text() + '\t' + ventana.textRespuesta->toPlainText();
}

void EntornoGuion::recorrer(PrincipalEXE& ventana) {
    ventana.buscarRespuesta->click();
    ventana.esperar();
    if (terminado)
        return;
    anotarRespuesta(ventana);
    for (int i = 0; i < 100 && ventana.siguiente->isEnabled(); ++i) {
        ventana.siguiente->click();
        ventana.esperar();
        if (terminado)
            return;
        anotarRespuesta(ventana);
    }
    ventana.salir->click();
}
