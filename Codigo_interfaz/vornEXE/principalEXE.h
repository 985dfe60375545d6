// The execution window of vornEXE: shows the handed-over program and goal, loads the engine and
// the compiled program through VBSP, and shows the goal's answers one at a time.
#pragma once

#include <cstdint>
#include <string>

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include "compiladorEXE.h"

// What the window asks of the world around it: its messages and the end of the program. The real
// one shows a stop box and quits; tests record both.
class EntornoEXE {
public:
    virtual ~EntornoEXE() = default;
    virtual void avisarError(const QString& texto) = 0;  // OK box, stop icon
    // Ends the program. Handlers return at once after calling it; nothing else runs.
    virtual void terminar(int codigo) = 0;
};

class PrincipalEXE : public QWidget {
public:
    // carpetaAplicacion holds the engine's modules, carpetaEntrega the hand-off files (empty: the
    // application folder holds them too); pregunta is the compiled goal (UTF-8) from the command line.
    PrincipalEXE(EntornoEXE& entorno, QString carpetaAplicacion, std::string pregunta,
                 QString carpetaEntrega = {});

    void Form_Load();
    // Starts the engine and loads its modules and vorn.pl. false: a message was shown and the
    // program was ended.
    bool cargar_prolog();
    void buscarRespuesta_Click();
    void siguiente_Click();
    void salir_Click();

    QLabel* etiPrograma;
    QTextEdit* textPrograma;
    QLabel* etiPregunta;
    QTextEdit* textPregunta;
    QLabel* etiRespuesta;
    QTextEdit* textRespuesta;
    QLabel* numeroRespuesta;
    QPushButton* buscarRespuesta;
    QPushButton* siguiente;
    QPushButton* salir;
    QLabel* logo;

    std::int32_t idConsulta = 0;
    std::int16_t contadorRespuestas = 0;

private:
    QString rutaArchivo(const char* nombre) const;
    bool cargarTexto(const char* nombre, QTextEdit* caja);
    bool borrarArchivo(const char* nombre);
    bool mostrarRespuesta(const std::string& respuesta);
    bool traerRespuesta(const QString& errorTexto);
    void mostrarContador();
    void terminarConError(const QString& texto);

    EntornoEXE& entorno;
    QString carpetaAplicacion;
    QString carpetaEntrega;
    std::string pregunta;
    CompiladorEXE compiladorEXE;
};

// The goal on the command line: every argument after the program's name, joined by single spaces.
std::string preguntaDeArgumentos(int argc, char** argv);
