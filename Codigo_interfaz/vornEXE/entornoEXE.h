// How vornEXE meets the world outside its window: the real stop boxes and end of the program, and
// a scripted run for the end-to-end test of the whole cycle.
#pragma once

#include <QString>
#include <QStringList>

#include "principalEXE.h"

// Stop boxes under the program's default title; terminar leaves the event loop, or tells main
// not to enter it when the window ends the program while it loads.
class EntornoVentanas : public EntornoEXE {
public:
    void avisarError(const QString& texto) override;
    void terminar(int codigo) override;

    bool terminado = false;
    int codigo = 0;
};

// The scripted run. With the offscreen platform and ZEB_VORNEXE_GUION naming a file, vornEXE
// shows no boxes: it presses "First answer", then "Next answer" while that is enabled (at most
// 100 times), then "Exit", and writes to the file one line per answer shown ("<counter>\t<answer
// box>"), one per message ("error\t<text>") and last "end\t<exit code>". The file is written
// whole when the program ends, so a reader that sees it sees all of it.
class EntornoGuion : public EntornoVentanas {
public:
    explicit EntornoGuion(QString archivo) : archivo(std::move(archivo)) {}
    // The file to write, or empty when this run is not scripted.
    static QString archivoPedido();

    void avisarError(const QString& texto) override;
    void terminar(int codigo) override;
    void recorrer(PrincipalEXE& ventana);

private:
    void anotarRespuesta(const PrincipalEXE& ventana);

    QString archivo;
    QStringList lineas;
};
