// Draws the execution window after "First answer" on impar(X) over the real engine and takes a
// picture of the X screen with ImageMagick's import; with a second picture, "Why?" too, and a
// picture of its window. Run it under xvfb-run:
//   xvfb-run -a -s "-screen 0 1024x768x24" vornEXE_captura docs/vornEXE-respuesta.png docs/vornEXE-porque.png
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "copia_aplicacion.h"
#include "principalEXE.h"

namespace {

class EntornoCaptura : public EntornoEXE {
public:
    void avisarError(const QString& texto) override { fprintf(stderr, "%s\n", texto.toUtf8().constData()); }
    void terminar(int codigo) override { std::exit(codigo); }
};

bool escribir(const QString& ruta, const char* contenido) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write(contenido) >= 0;
}

void esperar(int milisegundos) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < milisegundos) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// The part of the X screen the window covers.
bool fotografiar(const QWidget& ventana, const char* archivo) {
    const QRect marco = ventana.frameGeometry();
    const QString recorte = QString("%1x%2+%3+%4").arg(marco.width()).arg(marco.height()).arg(marco.x()).arg(marco.y());
    const int salida = QProcess::execute("import", {"-window", "root", "-crop", recorte, "+repage", archivo});
    if (salida != 0)
        fprintf(stderr, "import failed (%d)\n", salida);
    return salida == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: vornEXE_captura picture.png [why.png]\n");
        return 2;
    }
    QApplication aplicacion(argc, argv);
    QTemporaryDir carpeta;
    if (const std::string error = copiarAplicacion(carpeta.path().toStdString()); !error.empty()) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!escribir(carpeta.filePath("vorn.pl"),
                  ":- dynamic par/1, impar/1.\r\rpar(A) :- \r         A = 0.\r"
                  "impar(B) :- \r         \\+ par(C),\r         B = A,\r         C = A.\r") ||
        !escribir(carpeta.filePath("programa.wri"), "par(0).\rimpar(X):-\r          ! par(X).\r") ||
        !escribir(carpeta.filePath("pregunta.wri"), "impar(X).")) {
        fprintf(stderr, "can't write the hand-off files in %s\n", carpeta.path().toUtf8().constData());
        return 1;
    }

    EntornoCaptura entorno;
    PrincipalEXE ventana(entorno, carpeta.path(),
                         "pregunta_VB(([impar(C)],resp([C],[B],[])),([B],['X']),A)");
    ventana.Form_Load();
    ventana.move(0, 0);
    ventana.buscarRespuesta->click();
    ventana.esperar();
    esperar(700);

    if (!fotografiar(ventana, argv[1]))
        return 1;
    if (argc == 3) {
        ventana.porque->click();
        ventana.esperar();
        if (!ventana.ventanaPorque || !ventana.ventanaPorque->isVisible())
            return 1;
        ventana.ventanaPorque->move(0, 0);   // at the size it opens with
        esperar(700);
        if (!fotografiar(*ventana.ventanaPorque, argv[2]))
            return 1;
    }
    return 0;
}
