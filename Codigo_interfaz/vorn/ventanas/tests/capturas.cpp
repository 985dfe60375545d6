// Goes through the typical run in the real windows and saves a picture of each window:
//   xvfb-run -a vorn_capturas <folder>   writes vorn-principal.png, vorn-programa.png, vorn-pregunta.png
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include "compilador.h"
#include "pregunta.h"
#include "principal.h"
#include "programa.h"

namespace {

// Answers every question with yes and cancels both file dialogs, so no modal box can stop a run
// that nobody watches.
class SinDialogos : public Dialogos {
public:
    bool preguntar(const QString&) override { return true; }
    void informar(const QString&) override {}
    void avisarError(const QString&) override {}
    std::optional<QString> archivoParaAbrir(const QString&) override { return std::nullopt; }
    std::optional<QString> archivoParaGuardar(const QString&) override { return std::nullopt; }
};

// Reports a successful start without launching a process; Principal needs a Lanzador even though
// this run never clicks ejecutar.
class SinEjecutor : public Lanzador {
public:
    bool iniciar(const QString&, const QStringList&, const QString&, const QProcessEnvironment&) override {
        return true;
    }
};

// Runs a nested event loop, so painting and layout go on during the wait; a plain sleep would
// leave those events pending.
void esperar(int ms) {
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

template <class T> T* abierto(QWidget& principal) {
    // Pending deletions run first, so the search below does not meet an editor that was closed but
    // not yet destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (T* e : principal.findChildren<T*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// The wait lets the window finish drawing before it is grabbed; false means the picture could not
// be written.
bool guardar(QWidget* ventana, const QString& carpeta, const char* nombre) {
    esperar(400);
    return ventana->grab().save(QDir(carpeta).filePath(QString::fromLatin1(nombre)));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication aplicacion(argc, argv);
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // These three are declared before principal and so outlive it, since locals are destroyed in
    // reverse order.
    Compilador compilador;
    SinDialogos dialogos;
    SinEjecutor lanzador;
    Principal principal(compilador, dialogos, lanzador, QDir::tempPath());
    principal.show();
    esperar(300);

    principal.editarPrograma->click();
    Programa* programa = abierto<Programa>(principal);
    programa->textPrograma->insertPlainText(QStringLiteral("% even and odd numbers\npar(0).\nimpar(X) :- !par(X).\n"));
    programa->compilar->click();
    // Taken after compilar, to show its messages, and before salir, which closes the editor.
    bool bien = guardar(programa, carpeta, "vorn-programa.png");
    programa->salir->click();

    // This button is enabled only once a non-empty program has been handed over; a click on a
    // disabled button does nothing, and abierto would return nullptr.
    principal.editarPregunta->click();
    Pregunta* pregunta = abierto<Pregunta>(principal);
    pregunta->textPregunta->insertPlainText(QStringLiteral("impar(1)."));
    pregunta->compilar->click();
    // guardar stands to the left of &&, so this picture is still written when an earlier one
    // failed.
    bien = guardar(pregunta, carpeta, "vorn-pregunta.png") && bien;
    pregunta->salir->click();

    // Saved last, when the main window already shows the program and goal handed over.
    bien = guardar(&principal, carpeta, "vorn-principal.png") && bien;
    return bien ? 0 : 1;
}
