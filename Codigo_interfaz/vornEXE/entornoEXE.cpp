// The real and the scripted surroundings of the execution window.
#include "entornoEXE.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSaveFile>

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
    if (terminado)
        return;
    anotarRespuesta(ventana);
    for (int i = 0; i < 100 && ventana.siguiente->isEnabled(); ++i) {
        ventana.siguiente->click();
        if (terminado)
            return;
        anotarRespuesta(ventana);
    }
    ventana.salir->click();
}
