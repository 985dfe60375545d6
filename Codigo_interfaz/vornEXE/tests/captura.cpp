// Draws the execution window after "First answer" on impar(X) over the real engine and takes a
// picture of the X screen with ImageMagick's import; with a second picture, "Why?" too, and a
// picture of its window; with --program and --goal, on those files, after N more answers with
// --next. Run it under xvfb-run:
//   xvfb-run -a -s "-screen 0 1024x768x24" vornEXE_captura docs/vornEXE-respuesta.png docs/vornEXE-porque.png
//   xvfb-run -a -s "-screen 0 1024x768x24" vornEXE_captura docs/vornEXE-juego.png \
//       --program examples/game.txt --goal examples/win.txt --next 2
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "compilador.h"
#include "copia_aplicacion.h"
#include "principalEXE.h"
#include "texto.h"

namespace {

// An error is only printed and the run goes on, whereas terminar leaves the process at once with
// the window's code, so no picture is taken after it.
class EntornoCaptura : public EntornoEXE {
public:
    void avisarError(const QString& texto) override { fprintf(stderr, "%s\n", texto.toUtf8().constData()); }
    void terminar(int codigo) override { std::exit(codigo); }
};

bool escribir(const QString& ruta, const char* contenido) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write(contenido) >= 0;
}

// Handles events for at least the given time, whether or not the engine is working; the short
// sleep keeps the loop from spinning.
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
    // Builds ImageMagick's WIDTHxHEIGHT+X+Y geometry: a frame of 900 by 300 at the corner gives
    // "900x300+0+0".
    const QString recorte = QString("%1x%2+%3+%4").arg(marco.width()).arg(marco.height()).arg(marco.x()).arg(marco.y());
    // The crop is cut from the root window, so anything lying over the window is photographed too.
    // execute waits for import to end and returns a negative number if it can't start or crashes.
    const int salida = QProcess::execute("import", {"-window", "root", "-crop", recorte, "+repage", archivo});
    if (salida != 0)
        fprintf(stderr, "import failed (%d)\n", salida);
    return salida == 0;
}

struct Entrega {
    std::string programa, listado, pregunta, listadoPregunta;
    std::string texto;   // the program as typed; empty: the listing stands for it
};

// The program and goal files compiled as vorn compiles them, for the hand-off.
bool compilar(const char* programa, const char* pregunta, Entrega& e) {
    auto leer = [](const char* ruta, Texto& texto) {
        QFile archivo(QString::fromLocal8Bit(ruta));
        if (!archivo.open(QIODevice::ReadOnly)) return false;
        texto = conSaltosCRLF(deUtf8(archivo.readAll().toStdString()));
        return true;
    };
    Texto p, q;
    Compilador k;
    bool bien = false;
    if (!leer(programa, p) || !leer(pregunta, q)) return false;
    k.compilarPrograma(p, bien);
    if (!bien) return false;
    k.compilarPregunta(q, bien);
    if (!bien) return false;
    e = {aUtf8(k.programaCompilado), aUtf8(k.programaEco), aUtf8(k.preguntaCompilada), aUtf8(k.preguntaEco),
         aUtf8(p)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // picture.png [why.png] [--program FILE --goal FILE [--next N]]
    std::vector<const char*> fotos;
    const char* programa = nullptr;
    const char* pregunta = nullptr;
    int siguientes = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--program" && i + 1 < argc) programa = argv[++i];
        else if (a == "--goal" && i + 1 < argc) pregunta = argv[++i];
        else if (a == "--next" && i + 1 < argc) siguientes = std::atoi(argv[++i]);
        else fotos.push_back(argv[i]);
    }
    if (fotos.empty() || fotos.size() > 2 || (programa == nullptr) != (pregunta == nullptr)) {
        fprintf(stderr, "usage: vornEXE_captura picture.png [why.png] [--program FILE --goal FILE [--next N]]\n");
        return 2;
    }
    QApplication aplicacion(argc, argv);
    QTemporaryDir carpeta;
    if (const std::string error = copiarAplicacion(carpeta.path().toStdString()); !error.empty()) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Entrega e{":- dynamic par/1, impar/1.\r\rpar(A) :- \r         A = 0.\r"
              "impar(B) :- \r         \\+ par(C),\r         B = A,\r         C = A.\r",
              "par(0).\rimpar(X):-\r          ! par(X).\r", "pregunta_VB(([impar(C)],resp([C],[B],[])),([B],['X']),A)",
              "impar(X).", ""};
    if (programa && !compilar(programa, pregunta, e)) {
        fprintf(stderr, "%s or %s does not compile\n", programa, pregunta);
        return 1;
    }
    if (!escribir(carpeta.filePath("vorn.pl"), e.programa.c_str()) ||
        !escribir(carpeta.filePath("programa.wri"), e.listado.c_str()) ||
        !escribir(carpeta.filePath("pregunta.wri"), e.listadoPregunta.c_str()) ||
        (!e.texto.empty() && !escribir(carpeta.filePath("programa.txt"), e.texto.c_str()))) {
        fprintf(stderr, "can't write the hand-off files in %s\n", carpeta.path().toUtf8().constData());
        return 1;
    }

    EntornoCaptura entorno;
    PrincipalEXE ventana(entorno, carpeta.path(), e.pregunta);
    ventana.Form_Load();
    ventana.move(0, 0);
    ventana.buscarRespuesta->click();
    ventana.esperar();
    for (int i = 0; i < siguientes; ++i) {
        ventana.siguiente->click();
        ventana.esperar();
    }
    esperar(700);

    if (!fotografiar(ventana, fotos[0]))
        return 1;
    if (fotos.size() == 2) {
        ventana.porque->click();
        ventana.esperar();
        if (!ventana.ventanaPorque || !ventana.ventanaPorque->isVisible())
            return 1;
        ventana.ventanaPorque->move(0, 0);   // at the size it opens with
        esperar(700);
        if (!fotografiar(*ventana.ventanaPorque, fotos[1]))
            return 1;
    }
    return 0;
}
