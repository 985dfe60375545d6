// The execution window of vornEXE: shows the handed-over program and goal, loads the engine and
// the compiled program through VBSP, and shows the goal's answers one at a time. Engine calls
// run off the window's thread, one command at a time: meanwhile the window repaints, shows that
// it is working, and takes no command but "Exit".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include "cajaLectura.h"
#include "compiladorEXE.h"
#include "logo.h"
#include "sesion.h"
#include "texto.h"
#include "ventanaPorque.h"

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
    // Stops an engine call still running and waits for it.
    ~PrincipalEXE() override;

    // Returns when the window is loaded (or the program was ended), events handled meanwhile.
    void Form_Load();
    // Starts the engine and loads its modules and vorn.pl, waiting as Form_Load does. false: a
    // message was shown and the program was ended.
    bool cargar_prolog();
    // Start the command's engine calls and return; the window shows their outcome when they end.
    void buscarRespuesta_Click();
    void siguiente_Click();
    // "Why?": the explanation of the answer on display, in its own window.
    void porque_Click();
    // Also while an engine call runs: it is stopped first.
    void salir_Click();
    // A signal to end: as "Exit", with nothing shown, ending with the code given.
    void terminarPorSenal(int codigo);

    // Whether a command's engine calls are running.
    bool ocupado() const { return trabajando; }
    // Handles events until no engine call runs.
    void esperar();

    QLabel* etiPrograma;
    CajaLectura* textPrograma;
    QLabel* etiPregunta;
    CajaLectura* textPregunta;
    QLabel* etiRespuesta;
    CajaLectura* textRespuesta;   // the answer, "no", or "Searching..." while the engine looks for one
    QLabel* numeroRespuesta;
    QPushButton* buscarRespuesta;
    QPushButton* siguiente;
    QPushButton* porque;
    QPushButton* salir;
    VentanaPorque* ventanaPorque = nullptr;   // made by the first "Why?"
    Logo* logo;

    std::int16_t contadorRespuestas = 0;

private:
    struct Respuesta;   // what a command's engine calls leave for the window to show

    QString rutaArchivo(const char* nombre) const;
    // texto, when given, gets the listing as it was read, CR LF line ends.
    bool cargarTexto(const char* nombre, CajaLectura* caja, Texto* texto = nullptr);
    // The program's text as typed into programa, when the hand-off has it (leido).
    bool cargarTextoPrograma(bool& leido);
    bool borrarArchivo(const char* nombre);
    // Off the window's thread: the engine's load; empty, or the message that ends the program.
    std::string cargarMotor();
    // Off the window's thread: an engine's message, a clause it names by number shown by its line.
    std::string conLineaDelPrograma(std::string texto);
    // Off the window's thread: the display form of an answer the engine gave.
    void leerRespuesta(Respuesta& r);
    // Says in the answer box that the engine looks for an answer; returns what the box showed.
    QString buscando();
    // Shows the answer, or the message that errorTexto begins and then antes, what the box
    // showed before; false when there is no answer to show.
    bool mostrarRespuesta(const Respuesta& r, const QString& errorTexto, const QString& antes);
    void mostrarContador();
    // Asks the engine for the explanation at the depth and shows it in ventanaPorque; while a
    // command runs, the depth is asked for when it ends.
    void explicar(int profundidad);
    // Off the window's thread: the session's table of the program's clauses, the first time
    // read from the program's text.
    const ClausulasPrograma& clausulasDelPrograma();
    void terminarConError(const QString& texto);
    // Stops the command's engine call, if one runs, and waits for it a little while at most.
    void detenerTrabajo();
    // Runs trabajo off the window's thread, then alTerminar on it, unless "Exit" came first.
    void enSegundoPlano(std::function<void()> trabajo, std::function<void()> alTerminar);
    void ponerTrabajando(bool si);
    void devolverFoco();   // to focoAntes, or to "First answer" when that is disabled now
    void crearCajas();
    void crearBotones();
    void disponer();

    EntornoEXE& entorno;
    QString carpetaAplicacion;
    QString carpetaEntrega;
    std::string pregunta;
    // The program's text as typed, by whose lines clauses are named; the listing when the
    // hand-off does not have it (vornEXE started by hand).
    Texto programa;
    bool clausulasLeidas = false;   // clausulasDelPrograma has filled sesion.clausulas
    CompiladorEXE compiladorEXE;
    SesionMotor sesion;   // used by the running command's thread only; the window reads it once that is done

    // The running command's thread. vivo tells it whether the window is still there to hear
    // that it is done.
    struct Vivo {
        std::mutex m;
        bool si = true;
    };
    std::thread hilo;
    std::shared_ptr<Vivo> vivo = std::make_shared<Vivo>();
    std::shared_ptr<std::atomic<bool>> hecho;
    bool trabajando = false;
    bool saliendo = false;
    bool siguienteAntes = false;   // "Next answer" enabled when the command began
    bool porqueAntes = false;      // "Why?" too
    // The button that had the focus when the command began. Disabled, it would hand the focus on
    // to "Exit", which a second Space would press: the answer box holds it meanwhile.
    QPushButton* focoAntes = nullptr;
    std::optional<int> profundidadPendiente;   // asked for while a command ran
};

// The goal on the command line: every argument after the program's name, joined by single spaces.
std::string preguntaDeArgumentos(int argc, char** argv);
