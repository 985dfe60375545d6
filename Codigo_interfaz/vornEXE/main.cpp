// vornEXE: started by vorn's "Execute" with the compiled goal on its command line.
#include <QApplication>
#include <QTimer>

#include "entornoEXE.h"
#include "principalEXE.h"

int main(int argc, char** argv) {
    // The goal is read before Qt sees the command line, so no part of it is taken for a Qt option.
    const std::string pregunta = preguntaDeArgumentos(argc, argv);
    int argcQt = 1;
    QApplication aplicacion(argcQt, argv);
    QCoreApplication::setApplicationName("vornEXE");

    const QString guion = EntornoGuion::archivoPedido();
    EntornoGuion entornoGuion(guion);
    EntornoVentanas entornoVentanas;
    EntornoVentanas& entorno = guion.isEmpty() ? entornoVentanas : entornoGuion;

    // Declared before the window, so that the hand-off folder goes after the window has ended.
    const CarpetaEntrega entrega(QCoreApplication::applicationDirPath());
    if (entrega.ruta.isEmpty()) {
        entorno.avisarError(entrega.error);
        entorno.terminar(1);
        return entorno.codigo;
    }
    PrincipalEXE ventana(entorno, QCoreApplication::applicationDirPath(), pregunta, entrega.ruta);
    ventana.Form_Load();
    // The scripted run presses the buttons from inside the event loop, as a person would.
    if (!guion.isEmpty())
        QTimer::singleShot(0, &ventana, [&] { entornoGuion.recorrer(ventana); });
    if (entorno.terminado)
        return entorno.codigo;
    return QApplication::exec();
}
