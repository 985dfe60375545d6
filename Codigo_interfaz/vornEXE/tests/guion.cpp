// vornEXE in a scripted run, for the tests of the whole cycle and of the package: the real window
// and engine, started as vornEXE is, with no boxes shown. ZEB_VORNEXE_GUION names the file to
// write. The run checks that the native library loaded, presses "First answer", then "Next answer"
// while that is enabled (at most 100 times), each time waiting for the engine, then "Exit". It
// writes one line per answer shown ("<counter>\t<answer box>"), one per message ("error\t<text>")
// and last "end\t<exit code>", the file whole when the program ends, so a reader that sees it
// sees all of it.
#include <cstdio>
#include <cstdlib>

#include <QSaveFile>
#include <QStringList>

#include "copia_aplicacion.h"
#include "entornoEXE.h"
#include "vbsp.h"

namespace {

class EntornoGuion : public EntornoVentanas {
public:
    explicit EntornoGuion(QString archivo) : archivo(std::move(archivo)) {}

    void avisarError(const QString& texto) override { lineas << "error\t" + texto; }

    void terminar(int codigoSalida) override {
        lineas << "end\t" + QString::number(codigoSalida);
        QSaveFile salida(archivo);
        if (salida.open(QIODevice::WriteOnly)) {
            salida.write((lineas.join('\n') + '\n').toUtf8());
            salida.commit();
        }
        EntornoVentanas::terminar(codigoSalida);
    }

    void recorrer(PrincipalEXE& ventana) {
        if (PrologQueryCutFail(objetivoNativoCargado) != 1)
            avisarError("The native library motor_nativo.so was not loaded");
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

private:
    void anotarRespuesta(const PrincipalEXE& ventana) {
        lineas << ventana.numeroRespuesta->text() + '\t' + ventana.textRespuesta->texto();
    }

    QString archivo;
    QStringList lineas;
};

}  // namespace

int main(int argc, char** argv) {
    const char* archivo = std::getenv("ZEB_VORNEXE_GUION");
    if (archivo == nullptr || *archivo == '\0') {
        std::fprintf(stderr, "usage: ZEB_VORNEXE_GUION=FILE %s GOAL\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EntornoGuion entorno(QString::fromLocal8Bit(archivo));
    return ejecutarVornEXE(argc, argv, entorno, [&](PrincipalEXE& ventana) { entorno.recorrer(ventana); });
}
