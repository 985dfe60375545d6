// The start of vornEXE, behind an interface that tests replace with a recorder.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class Lanzador {
public:
    virtual ~Lanzador() = default;
    // Starts programa in carpeta with these arguments, passed as they are (no shell), and this
    // environment, and does not wait for it. False when it could not be started.
    virtual bool iniciar(const QString& programa, const QStringList& argumentos, const QString& carpeta,
                         const QProcessEnvironment& entorno) = 0;
};

class LanzadorQt : public Lanzador {
public:
    bool iniciar(const QString& programa, const QStringList& argumentos, const QString& carpeta,
                 const QProcessEnvironment& entorno) override;
};
