// How vornEXE meets the world outside its window: the folder of its hand-off files, the real stop
// boxes and end of the program, and a scripted run for the end-to-end test of the whole cycle.
#pragma once


#include <QString>
#include <QStringList>

#include "principalEXE.h"

// vorn names here a folder of this run's own that holds vorn.pl, programa.wri and pregunta.wri.
inline constexpr char variableCarpetaEntrega[] = "ZEB_CARPETA_ENTREGA";

// The folder of the hand-off files: the one named in variableCarpetaEntrega, or the application
// folder when the variable is unset (vornEXE started by hand). A named folder is taken only when
// it is a folder, not a link, that belongs to this user and that no one else can enter.
class CarpetaEntrega {
public:
    explicit CarpetaEntrega(const QString& carpetaAplicacion);
    // A named folder goes when the program ends, with the hand-off files still in it; one that
    // holds anything else stays.
    ~CarpetaEntrega();
    CarpetaEntrega(const CarpetaEntrega&) = delete;
    CarpetaEntrega& operator=(const CarpetaEntrega&) = delete;

    QString ruta;   // empty when the named folder is refused
    QString error;  // why it is refused
    bool propia = false;  // named in the environment, not the application folder
};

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
// 100 times), each time waiting for the engine, then "Exit", and writes to the file one line per answer shown ("<counter>\t<answer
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
