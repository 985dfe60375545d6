// The hand-off folder, the real surroundings of the execution window and the run of vornEXE.
#include "entornoEXE.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include "archivos.h"
#include "entrega.h"
#include "logo.h"

namespace {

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
    retencion = retenerCarpeta(ruta);
    // Folders of executors that were killed lie beside this one.
    borrarCarpetasAbandonadas(QFileInfo(ruta).absolutePath());
}

// Only the hand-off's own files are deleted; a folder that still holds anything else stays.
CarpetaEntrega::~CarpetaEntrega() {
    if (!propia)
        return;
    QDir carpeta(ruta);
    for (const char* archivo : archivosEntrega)
        carpeta.remove(QString::fromLatin1(archivo));
    carpeta.rmdir(ruta);
    if (retencion >= 0)
        close(retencion);
}

void EntornoVentanas::avisarError(const QString& texto) {
    QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), texto);
}

void EntornoVentanas::terminar(int codigoSalida) {
    terminado = true;
    codigo = codigoSalida;
    QCoreApplication::exit(codigoSalida);
}

namespace {

// SIGTERM, SIGINT and SIGHUP end the program as "Exit" does, so that the hand-off folder goes
// with it. The handler only writes the signal's number into a pipe; the event loop reads it.
int tuboSenales[2] = {-1, -1};

void alRecibirSenal(int senal) {
    const int guardado = errno;
    const unsigned char numero = static_cast<unsigned char>(senal);
    [[maybe_unused]] const ssize_t escrito = write(tuboSenales[1], &numero, 1);   // full: one is there already
    errno = guardado;
}

bool atenderSenales() {
    if (tuboSenales[0] < 0 && pipe2(tuboSenales, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction accion {};
    accion.sa_handler = alRecibirSenal;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    for (int senal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(senal, &accion, nullptr);
    return true;
}

}  // namespace

int ejecutarVornEXE(int argc, char** argv, EntornoVentanas& entorno,
                    const std::function<void(PrincipalEXE&)>& alCargar) {
    // The goal is read before Qt sees the command line, so no part of it is taken for a Qt option.
    const std::string pregunta = preguntaDeArgumentos(argc, argv);
    int argcQt = 1;
    QApplication aplicacion(argcQt, argv);
    QCoreApplication::setApplicationName("vornEXE");
    QApplication::setWindowIcon(QIcon(imagenLogo(64)));   // its message boxes' too
    QGuiApplication::setDesktopFileName(QStringLiteral("zeb"));
    const bool conSenales = atenderSenales();

    // Declared before the window, so that the hand-off folder goes after the window has ended.
    const CarpetaEntrega entrega(QCoreApplication::applicationDirPath());
    if (entrega.ruta.isEmpty()) {
        entorno.avisarError(entrega.error);
        entorno.terminar(1);
        return entorno.codigo;
    }
    PrincipalEXE ventana(entorno, QCoreApplication::applicationDirPath(), pregunta, entrega.ruta);
    std::unique_ptr<QSocketNotifier> senales;
    if (conSenales) {
        senales = std::make_unique<QSocketNotifier>(tuboSenales[0], QSocketNotifier::Read);
        QObject::connect(senales.get(), &QSocketNotifier::activated, &ventana, [&] {
            unsigned char numero = 0;
            if (read(tuboSenales[0], &numero, 1) == 1)
                ventana.terminarPorSenal(128 + numero);
        });
    }
    ventana.Form_Load();
    if (entorno.terminado)
        return entorno.codigo;
    if (alCargar)
        QTimer::singleShot(0, &ventana, [&] { alCargar(ventana); });
    return QApplication::exec();
}

const char* const usoVornEXE =
    "Usage: vornEXE COMPILED_GOAL\n"
    "       vornEXE --help\n"
    "\n"
    "vornEXE is ZEB!'s executor, which vorn starts with \"Execute\". Its window shows the program\n"
    "and the goal handed over, loads the constructive-negation engine (on SWI-Prolog) with the\n"
    "compiled program, and shows the goal's answers one at a time: \"First answer\", \"Next\n"
    "answer\", and \"Why?\" for the engine's explanation of the answer on display.\n"
    "\n"
    "COMPILED_GOAL is the goal as vorn's translator writes it, a pregunta_VB(...) term over the\n"
    "program's own predicates (arguments after the first are joined to it by single blanks); any\n"
    "other text is refused when the goal runs. The compiled program and the listings (vorn.pl,\n"
    "programa.wri, pregunta.wri) are read from the folder named in ZEB_CARPETA_ENTREGA, or else\n"
    "from the application folder, and with them the program's text as typed (programa.txt), by\n"
    "whose lines \"Why?\" names the clauses; without it, by the listing's. --help prints this\n"
    "and ends.\n";
