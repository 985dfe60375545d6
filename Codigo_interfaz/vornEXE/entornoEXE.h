// How vornEXE meets the world outside its window: the folder of its hand-off files, the real stop
// boxes and end of the program, and the run of the program itself.
#pragma once

#include <functional>
#include <string>

#include <QString>

#include "principalEXE.h"

// The folder of the hand-off files: the one named in variableCarpetaEntrega (entrega.h), a folder
// of this run's own that vorn makes, or the application folder when the variable is unset
// (vornEXE started by hand). A named folder is taken only when it is a folder, not a link, that
// belongs to this user and that no one else can enter.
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

private:
    int retencion = -1;   // holds the named folder while the program runs (retenerCarpeta)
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

// vornEXE from its command line to its end: the goal, Qt, the hand-off folder, the window loaded
// and the event loop; returns the exit code. alCargar, when given, runs on the loaded window as
// the first thing in the event loop.
int ejecutarVornEXE(int argc, char** argv, EntornoVentanas& entorno,
                    const std::function<void(PrincipalEXE&)>& alCargar = {});

// vornEXE --help: what it prints on standard output.
extern const char* const usoVornEXE;
