// The whole cycle: vorn's editors compile a program and a goal, "Execute" writes the hand-off
// files and starts vornEXE in its scripted run (tests/guion.cpp), which loads the engine as it
// ships and browses the answers, writing them to a file that the test reads.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "compilador.h"
#include "dialogos.h"
#include "lanzador.h"
#include "copia_aplicacion.h"
#include "pregunta.h"
#include "principal.h"
#include "programa.h"

namespace {

class DialogosSinRespuesta : public Dialogos {
public:
    bool preguntar(const QString& texto) override { return fallo(texto), false; }
    void informar(const QString& texto) override { fallo(texto); }
    void avisarError(const QString& texto) override { fallo(texto); }
    std::optional<QString> archivoParaAbrir(const QString& filtro) override { return fallo(filtro), std::nullopt; }
    std::optional<QString> archivoParaGuardar(const QString& filtro) override { return fallo(filtro), std::nullopt; }

private:
    static void fallo(const QString& texto) { ADD_FAILURE() << "unexpected dialog: " << texto.toStdString(); }
};

// Types as a person does: "\n" is the Return key, any other character a key that types it.
void teclear(QWidget* caja, const QString& texto) {
    for (QChar c : texto) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(caja, Qt::Key_Return);
            continue;
        }
        const int tecla = c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QKeyEvent soltada(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(caja, &pulsada);
        QApplication::sendEvent(caja, &soltada);
    }
}

void despachar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template <class T> T* abierto(QWidget* principal) {
    despachar();
    for (T* e : principal->findChildren<T*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

void pulsar(QWidget* ventana, const char* boton) {
    auto* b = ventana->findChild<QPushButton*>(boton);
    ASSERT_NE(b, nullptr) << boton;
    b->click();
}

// The lines of the scripted run, once vornEXE has written them; empty if it never does.
QStringList esperarGuion(const QString& ruta) {
    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(ruta) && reloj.elapsed() < 120000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    QStringList lineas = QString::fromUtf8(archivo.readAll()).split('\n');
    if (!lineas.isEmpty() && lineas.back().isEmpty())
        lineas.pop_back();
    return lineas;
}

TEST(Ciclo, DeLosEditoresALasRespuestas) {
    const QString programa = "par(0).\nimpar(X) :- !par(X).\ncolor(rojo).\ncolor(verde).\nbaño(ñu).";
    struct Caso { int linea; const char* pregunta; QStringList guion; };
    const Caso casos[] = {
        {__LINE__, "impar(X).", {QString::fromStdU32String(U"1\tX = _A, _A \u2260 0;"), "1\tno", "end\t0"}},
        {__LINE__, "color(X).", {"1\tX = rojo;", "2\tX = verde;", "2\tno", "end\t0"}},
        {__LINE__, "impar(1).", {"1\ttrue;", "1\tno", "end\t0"}},
        {__LINE__, "impar(0), color(X).", {"0\tno", "end\t0"}},
        {__LINE__, "baño(X).", {"1\tX = ñu;", "1\tno", "end\t0"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        QTemporaryDir carpeta, ejecucion, ajena;
        // The application folder as it ships, with the scripted vornEXE for the real one.
        ASSERT_EQ(copiarAplicacion(carpeta.path().toStdString(), {ZEB_VORNEXE_GUIONADO, ZEB_VBSP}), "");
        const QString guion = carpeta.filePath("guion.txt");
        qputenv("ZEB_VORNEXE_GUION", guion.toUtf8());
        qputenv("XDG_RUNTIME_DIR", ejecucion.path().toUtf8());
        // Links in the application folder, as someone could plant them there.
        for (const char* entrega : {"vorn.pl", "programa.wri"}) {
            QFile archivo(ajena.filePath(entrega));
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
            archivo.write("ajeno");
            archivo.close();
            ASSERT_TRUE(QFile::link(archivo.fileName(), carpeta.filePath(entrega)));
        }

        Compilador compilador;
        DialogosSinRespuesta dialogos;
        LanzadorQt lanzador;
        auto principal = std::make_unique<Principal>(compilador, dialogos, lanzador, carpeta.path());
        principal->show();

        principal->editarPrograma->click();
        Programa* p = abierto<Programa>(principal.get());
        ASSERT_NE(p, nullptr);
        teclear(p->textPrograma, programa);
        pulsar(p, "compilar");
        ASSERT_TRUE(p->compilado) << p->textoError->toPlainText().toStdString();
        pulsar(p, "salir");

        principal->editarPregunta->click();
        Pregunta* q = abierto<Pregunta>(principal.get());
        ASSERT_NE(q, nullptr);
        teclear(q->textPregunta, c.pregunta);
        pulsar(q, "compilar");
        ASSERT_TRUE(q->compilado) << q->textoError->toPlainText().toStdString();
        pulsar(q, "salir");
        ASSERT_EQ(abierto<Pregunta>(principal.get()), nullptr);

        ASSERT_TRUE(principal->ejecutar->isEnabled());
        principal->ejecutar->click();
        EXPECT_EQ(esperarGuion(guion), c.guion);
        // The hand-off went through a folder of its own, which vornEXE removed as it ended; the
        // application folder was not written.
        QElapsedTimer reloj;
        reloj.start();
        while (!QDir(ejecucion.path()).isEmpty() && reloj.elapsed() < 10000)
            QThread::msleep(20);
        EXPECT_TRUE(QDir(ejecucion.path()).isEmpty());
        EXPECT_FALSE(QFile::exists(carpeta.filePath("pregunta.wri")));
        for (const char* entrega : {"vorn.pl", "programa.wri"}) {
            QFile archivo(ajena.filePath(entrega));
            ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
            EXPECT_EQ(archivo.readAll().toStdString(), "ajeno") << entrega;
        }
        principal.reset();
        despachar();
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication aplicacion(argc, argv);
    return RUN_ALL_TESTS();
}
