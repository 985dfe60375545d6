// vorn's windows driven as a person drives them: real buttons and keys, message boxes and file
// dialogs answered by a script, vornEXE replaced by a recorder or by a stand-in program.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QThread>

#include "archivos.h"
#include "compilador.h"
#include "dialogos.h"
#include "entrega.h"
#include "lanzador.h"
#include "pregunta.h"
#include "principal.h"
#include "programa.h"
#include "rtf.h"

// Readable QString in failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

struct Mostrado {
    enum Tipo { pregunta, informacion, error, abrir, guardar } tipo;
    QString texto;  // the message, or the dialog's filter
    bool operator==(const Mostrado&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Mostrado& m) {
    return os << "{" << m.tipo << ", \"" << m.texto.toStdString() << "\"}";
}

class DialogosGuionados : public Dialogos {
public:
    std::deque<bool> respuestas;                 // to the questions, in order
    std::deque<std::optional<QString>> archivos;  // chosen in the file dialogs, nullopt cancels
    std::vector<Mostrado> mostrados;

    bool preguntar(const QString& texto) override {
        mostrados.push_back({Mostrado::pregunta, texto});
        if (respuestas.empty()) {
            ADD_FAILURE() << "unexpected question: " << texto.toStdString();
            return false;
        }
        const bool respuesta = respuestas.front();
        respuestas.pop_front();
        return respuesta;
    }
    void informar(const QString& texto) override { mostrados.push_back({Mostrado::informacion, texto}); }
    void avisarError(const QString& texto) override { mostrados.push_back({Mostrado::error, texto}); }
    std::optional<QString> archivoParaAbrir(const QString& filtro) override {
        mostrados.push_back({Mostrado::abrir, filtro});
        return archivo();
    }
    std::optional<QString> archivoParaGuardar(const QString& filtro) override {
        mostrados.push_back({Mostrado::guardar, filtro});
        return archivo();
    }

private:
    std::optional<QString> archivo() {
        if (archivos.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return std::nullopt;
        }
        auto elegido = archivos.front();
        archivos.pop_front();
        return elegido;
    }
};

class LanzadorGrabador : public Lanzador {
public:
    struct Llamada {
        QString programa;
        QStringList argumentos;
        QString carpeta;
        QString entrega;  // the hand-off folder in the environment
    };
    std::vector<Llamada> llamadas;
    bool resultado = true;
    bool iniciar(const QString& programa, const QStringList& argumentos, const QString& carpeta,
                 const QProcessEnvironment& entorno) override {
        llamadas.push_back({programa, argumentos, carpeta, entorno.value(variableCarpetaEntrega)});
        return resultado;
    }
};

std::string leerArchivo(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return "<missing>";
    return archivo.readAll().toStdString();
}

void escribirArchivo(const QString& ruta, const std::string& bytes) {
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Runs pending deletions, so a closed editor is gone.
void despachar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Types as a person does: "\n" is the Return key, "\t" the Tab key, any other character a key
// that types it.
void teclear(QWidget* caja, const QString& texto) {
    for (QChar c : texto) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(caja, Qt::Key_Return);
        } else if (c == QLatin1Char('\t')) {
            QTest::keyClick(caja, Qt::Key_Tab);
        } else {
            const int tecla = c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
            QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
            QKeyEvent soltada(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
            QApplication::sendEvent(caja, &pulsada);
            QApplication::sendEvent(caja, &soltada);
        }
    }
}

void pulsar(QWidget* ventana, const char* boton) {
    auto* b = ventana->findChild<QPushButton*>(QString::fromLatin1(boton));
    ASSERT_NE(b, nullptr) << boton;
    b->click();
}

enum class Cual { programa, pregunta };

// Sets an environment variable, or unsets it, for the life of the object.
class VariableDeEntorno {
public:
    VariableDeEntorno(const char* nombre, std::optional<QString> valor) : nombre(nombre) {
        if (qEnvironmentVariableIsSet(nombre))
            antes = qgetenv(nombre);
        if (valor)
            qputenv(nombre, valor->toLocal8Bit());
        else
            qunsetenv(nombre);
    }
    ~VariableDeEntorno() {
        if (antes)
            qputenv(nombre, *antes);
        else
            qunsetenv(nombre);
    }

private:
    const char* nombre;
    std::optional<QByteArray> antes;
};

// The folders in carpeta.
QStringList subcarpetas(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

class Ventanas : public ::testing::Test {
protected:
    QTemporaryDir carpeta;
    QTemporaryDir ejecucion;  // the user's runtime folder, where the hand-off folders go
    VariableDeEntorno variableEjecucion{"XDG_RUNTIME_DIR", ejecucion.path()};
    Compilador compilador;
    DialogosGuionados dialogos;
    LanzadorGrabador lanzador;
    std::unique_ptr<Principal> principal;

    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        principal = std::make_unique<Principal>(compilador, dialogos, lanzador, carpeta.path());
        principal->show();
    }
    void TearDown() override {
        principal.reset();
        despachar();
    }

    // The open editor, or nullptr.
    template <class T> T* abierto() {
        despachar();
        for (T* e : principal->findChildren<T*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    Programa* editarPrograma() {
        principal->editarPrograma->click();
        return abierto<Programa>();
    }
    Pregunta* editarPregunta() {
        principal->editarPregunta->click();
        return abierto<Pregunta>();
    }
    Editor* editar(Cual cual) {
        if (cual == Cual::programa)
            return editarPrograma();
        return editarPregunta();
    }
    static CajaTexto* editable(Editor* e) {
        if (auto* p = qobject_cast<Programa*>(e))
            return p->textPrograma;
        return static_cast<Pregunta*>(e)->textPregunta;
    }
    // A program typed, compiled and handed over.
    void aceptarPrograma(const QString& texto) {
        Programa* p = editarPrograma();
        ASSERT_NE(p, nullptr);
        teclear(p->textPrograma, texto);
        pulsar(p, "compilar");
        ASSERT_TRUE(p->compilado) << p->textoError->toPlainText().toStdString();
        pulsar(p, "salir");
        ASSERT_EQ(abierto<Programa>(), nullptr);
    }
    void aceptarPregunta(const QString& texto) {
        Pregunta* q = editarPregunta();
        ASSERT_NE(q, nullptr);
        teclear(q->textPregunta, texto);
        pulsar(q, "compilar");
        ASSERT_TRUE(q->compilado) << q->textoError->toPlainText().toStdString();
        pulsar(q, "salir");
        ASSERT_EQ(abierto<Pregunta>(), nullptr);
    }
    QString ruta(const char* nombre) const { return QDir(carpeta.path()).filePath(QString::fromLatin1(nombre)); }
    // A file handed to the executor by the i-th start.
    QString entregado(std::size_t i, const char* nombre) const {
        if (i >= lanzador.llamadas.size())
            return QStringLiteral("/no such start");
        return QDir(lanzador.llamadas[i].entrega).filePath(QString::fromLatin1(nombre));
    }
    static QString lf(const Texto& t) { return QString::fromStdU32String(conSaltosLF(t)); }
};

// The Overview's run up to Execute, with the buttons' states at every step.
TEST_F(Ventanas, RecorridoTipicoHastaEjecutar) {
    EXPECT_TRUE(principal->editarPrograma->isEnabled());
    EXPECT_FALSE(principal->editarPregunta->isEnabled());
    EXPECT_FALSE(principal->ejecutar->isEnabled());
    EXPECT_TRUE(principal->salir->isEnabled());

    Programa* p = editarPrograma();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Edit program");
    EXPECT_FALSE(principal->enUso());
    principal->editarPrograma->click();  // out of use: no second editor
    EXPECT_EQ(principal->findChildren<Programa*>().size(), 1);

    // A line comment ends at the line break the box hands over.
    teclear(p->textPrograma, "% even and odd\npar(0).\nimpar(X) :- !par(X).");
    pulsar(p, "compilar");
    EXPECT_TRUE(p->compilado);
    EXPECT_TRUE(p->textoError->toPlainText().contains("The program has been compiled successfully"))
        << p->textoError->toPlainText().toStdString();
    pulsar(p, "salir");
    EXPECT_EQ(abierto<Programa>(), nullptr);
    EXPECT_TRUE(principal->enUso());
    ASSERT_FALSE(compilador.programaEco.empty());
    EXPECT_EQ(principal->textoPrograma(), compilador.programaEco);
    EXPECT_EQ(principal->textPrograma->toPlainText(), lf(compilador.programaEco));
    EXPECT_TRUE(principal->editarPregunta->isEnabled());
    EXPECT_FALSE(principal->ejecutar->isEnabled());

    Pregunta* q = editarPregunta();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), "Edit goal");
    EXPECT_FALSE(principal->enUso());
    EXPECT_EQ(q->textPrograma->toPlainText(), principal->textPrograma->toPlainText());
    teclear(q->textPregunta, "impar(1).");
    pulsar(q, "compilar");
    EXPECT_TRUE(q->compilado) << q->textoError->toPlainText().toStdString();
    pulsar(q, "salir");
    EXPECT_EQ(abierto<Pregunta>(), nullptr);
    EXPECT_TRUE(principal->enUso());
    EXPECT_EQ(principal->textoPregunta(), compilador.preguntaEco);
    EXPECT_TRUE(principal->ejecutar->isEnabled());

    principal->ejecutar->click();
    ASSERT_EQ(lanzador.llamadas.size(), 1u);
    EXPECT_EQ(lanzador.llamadas[0].programa, ruta("vornEXE"));
    EXPECT_EQ(lanzador.llamadas[0].argumentos,
              QStringList{"pregunta_VB(([impar(B)],resp([B],[1],[])),([],[]),A)"});
    EXPECT_EQ(lanzador.llamadas[0].carpeta, carpeta.path());
    EXPECT_EQ(leerArchivo(entregado(0, "vorn.pl")), aUtf8(compilador.programaCompilado));
    EXPECT_EQ(leerArchivo(entregado(0, "programa.wri")), aUtf8(compilador.programaEco));
    EXPECT_EQ(leerArchivo(entregado(0, "pregunta.wri")), aUtf8(compilador.preguntaEco));
    // The program as typed, by whose lines the executor names clauses.
    EXPECT_EQ(leerArchivo(entregado(0, "programa.txt")), "% even and odd\r\npar(0).\r\nimpar(X) :- !par(X).");

    // A second click writes the files again and starts a second executor.
    principal->ejecutar->click();
    EXPECT_EQ(lanzador.llamadas.size(), 2u);
    EXPECT_EQ(leerArchivo(entregado(1, "vorn.pl")), aUtf8(compilador.programaCompilado));
    EXPECT_TRUE(principal->enUso());
    EXPECT_TRUE(dialogos.mostrados.empty());
}

// Leaving an editor at once hands over again: a program withdraws the goal and disables Execute,
// a goal comes back without a compilation.
TEST_F(Ventanas, EntregaSinCambiosYOrdenDeEntrega) {
    aceptarPrograma("par(0).\nimpar(X) :- !par(X).");
    aceptarPregunta("impar(1).");
    const Texto eco = compilador.preguntaEco;
    ASSERT_TRUE(principal->ejecutar->isEnabled());

    Programa* p = editarPrograma();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->textPrograma->toPlainText(), "par(0).\nimpar(X) :- !par(X).");
    EXPECT_TRUE(p->compilado);
    pulsar(p, "salir");
    EXPECT_EQ(abierto<Programa>(), nullptr);
    EXPECT_TRUE(principal->textoPregunta().empty());
    EXPECT_TRUE(principal->textPregunta->toPlainText().isEmpty());
    EXPECT_FALSE(principal->ejecutar->isEnabled());
    EXPECT_TRUE(principal->editarPregunta->isEnabled());

    Pregunta* q = editarPregunta();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->textPregunta->toPlainText(), "impar(1).");
    pulsar(q, "salir");
    EXPECT_EQ(principal->textoPregunta(), eco);
    EXPECT_TRUE(principal->ejecutar->isEnabled());
    EXPECT_TRUE(dialogos.mostrados.empty());
}

// An empty program that compiles is handed over but does not open the goal editor.
TEST_F(Ventanas, ProgramaVacioNoHabilitaLaPregunta) {
    Programa* p = editarPrograma();
    ASSERT_NE(p, nullptr);
    pulsar(p, "salir");  // untouched empty text of a first visit
    EXPECT_TRUE(principal->enUso());
    EXPECT_TRUE(principal->textoPrograma().empty());
    EXPECT_FALSE(principal->editarPregunta->isEnabled());
    EXPECT_FALSE(principal->ejecutar->isEnabled());
}

// Both closing ways of both editors ask when the text is not compiled; No keeps the editor open,
// Yes closes it and hands nothing over.
TEST_F(Ventanas, ReglaDeCierre) {
    struct Caso {
        Cual cual;
        bool porCasilla;  // the window's close box instead of "Next"
        const char* pregunta;
    };
    const Caso casos[] = {
        {Cual::programa, false, "The program hasn't been compiled successfully\rDo you want to exit?"},
        {Cual::programa, true, "The program hasn't been compiled successfully\rDo you want to exit?"},
        {Cual::pregunta, false, "The goal hasn't been compiled successfully\rDo you want to exit?"},
        {Cual::pregunta, true, "The goal hasn't been compiled successfully\rDo you want to exit?"},
    };
    aceptarPrograma("par(0).");
    aceptarPregunta("par(0).");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pregunta + std::string(c.porCasilla ? " (close box)" : " (Next)"));
        const Texto programaAntes = principal->textoPrograma();
        const Texto preguntaAntes = principal->textoPregunta();
        const bool ejecutarAntes = principal->ejecutar->isEnabled();
        dialogos.mostrados.clear();
        Editor* e = editar(c.cual);
        ASSERT_NE(e, nullptr);
        teclear(editable(e), " x");
        EXPECT_FALSE(e->compilado);
        auto cerrar = [&] { c.porCasilla ? (void)e->close() : e->salir->click(); };

        dialogos.respuestas = {false};
        cerrar();
        despachar();
        EXPECT_TRUE(e->isVisible());
        EXPECT_FALSE(principal->enUso());
        dialogos.respuestas = {true};
        cerrar();
        despachar();
        EXPECT_EQ(abierto<Editor>(), nullptr);
        EXPECT_TRUE(principal->enUso());
        EXPECT_EQ(principal->textoPrograma(), programaAntes);
        EXPECT_EQ(principal->textoPregunta(), preguntaAntes);
        EXPECT_EQ(principal->ejecutar->isEnabled(), ejecutarAntes);
        const Mostrado pregunta{Mostrado::pregunta, QString::fromUtf8(c.pregunta)};
        EXPECT_EQ(dialogos.mostrados, (std::vector<Mostrado>{pregunta, pregunta}));
    }
}

// A failed compilation is not handed over.
TEST_F(Ventanas, CompilacionFallidaNoSeEntrega) {
    Programa* p = editarPrograma();
    ASSERT_NE(p, nullptr);
    teclear(p->textPrograma, "par(0");
    pulsar(p, "compilar");
    EXPECT_FALSE(p->compilado);
    EXPECT_TRUE(p->textoError->toPlainText().contains("Error")) << p->textoError->toPlainText().toStdString();
    dialogos.respuestas = {true};
    pulsar(p, "salir");
    EXPECT_TRUE(principal->textoPrograma().empty());
    EXPECT_FALSE(principal->editarPregunta->isEnabled());
}

// Execute sends what was handed over, and goals are checked against the program handed over. A
// program or goal that compiled but was changed and left with Yes is not handed over, nor is it
// when its editor is opened again and left unchanged.
TEST_F(Ventanas, SeEjecutaLoEntregado) {
    const QString programa = "par(0).\nimpar(X) :- !par(X).";
    aceptarPrograma(programa);
    aceptarPregunta("impar(X).");
    const Texto ecoPregunta = compilador.preguntaEco, consulta = compilador.preguntaCompilada;
    const Texto ecoPrograma = principal->textoPrograma(), traduccion = principal->textoProgramaGuardar();
    auto compilarSinEntregar = [&](Editor* e, const QString& texto) {
        ASSERT_NE(e, nullptr);
        editable(e)->clear();
        teclear(editable(e), texto);
        pulsar(e, "compilar");
        ASSERT_TRUE(e->compilado) << e->textoError->toPlainText().toStdString();
        teclear(editable(e), " ");
        dialogos.respuestas = {true};
        pulsar(e, "salir");
        ASSERT_EQ(abierto<Editor>(), nullptr);
    };
    auto ejecutarLoAceptado = [&] {
        const std::size_t i = lanzador.llamadas.size();
        principal->ejecutar->click();
        ASSERT_EQ(lanzador.llamadas.size(), i + 1);
        EXPECT_EQ(lanzador.llamadas[i].argumentos, QStringList{QString::fromStdU32String(consulta)});
        EXPECT_EQ(leerArchivo(entregado(i, "vorn.pl")), aUtf8(traduccion));
        EXPECT_EQ(leerArchivo(entregado(i, "programa.wri")), aUtf8(ecoPrograma));
        EXPECT_EQ(leerArchivo(entregado(i, "pregunta.wri")), aUtf8(ecoPregunta));
    };

    compilarSinEntregar(editarPregunta(), "par(X).");
    EXPECT_EQ(principal->textoPregunta(), ecoPregunta);
    ejecutarLoAceptado();
    Pregunta* q = editarPregunta();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->textPregunta->toPlainText(), "impar(X).");
    pulsar(q, "salir");
    EXPECT_EQ(principal->textoPregunta(), ecoPregunta);
    ejecutarLoAceptado();

    compilarSinEntregar(editarPrograma(), "q(a).");
    EXPECT_EQ(principal->textoPrograma(), ecoPrograma);
    ejecutarLoAceptado();
    q = editarPregunta();
    ASSERT_NE(q, nullptr);
    q->textPregunta->clear();
    teclear(q->textPregunta, "q(X).");
    pulsar(q, "compilar");
    EXPECT_FALSE(q->compilado);
    EXPECT_TRUE(q->textoError->toPlainText().contains("The function doesn't exist in the program"))
        << q->textoError->toPlainText().toStdString();
    q->textPregunta->clear();
    teclear(q->textPregunta, "impar(X).");
    pulsar(q, "compilar");
    EXPECT_TRUE(q->compilado) << q->textoError->toPlainText().toStdString();
    pulsar(q, "salir");
    ejecutarLoAceptado();

    // Left unchanged, the program editor hands the accepted program over again, and withdraws
    // the goal as every program hand-over does.
    Programa* p = editarPrograma();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->textPrograma->toPlainText(), programa);
    pulsar(p, "salir");
    EXPECT_EQ(principal->textoPrograma(), ecoPrograma);
    EXPECT_EQ(principal->textoProgramaGuardar(), traduccion);
    EXPECT_TRUE(principal->textoPregunta().empty());
    EXPECT_FALSE(principal->ejecutar->isEnabled());
    q = editarPregunta();
    ASSERT_NE(q, nullptr);
    pulsar(q, "compilar");
    EXPECT_TRUE(q->compilado) << q->textoError->toPlainText().toStdString();
    pulsar(q, "salir");
    ejecutarLoAceptado();
    EXPECT_TRUE(dialogos.mostrados.size() == 2u) << dialogos.mostrados.size();  // the two closing questions
}

TEST_F(Ventanas, EditarPreguntaSinProgramaCompilado) {
    principal->editarPregunta->setEnabled(true);
    principal->ejecutar->setEnabled(true);
    principal->editarPregunta->click();
    EXPECT_EQ(abierto<Pregunta>(), nullptr);
    EXPECT_EQ(dialogos.mostrados,
              (std::vector<Mostrado>{{Mostrado::error, "You must enter first a program"}}));
    EXPECT_FALSE(principal->editarPregunta->isEnabled());
    EXPECT_FALSE(principal->ejecutar->isEnabled());
    EXPECT_TRUE(principal->enUso());
}

struct TextosEsperados {
    Cual cual;
    const char* borrar;
    const char* filtroAbrir;
    const char* filtroGuardar;
    const char* cargado;
    const char* guardado;
};
const TextosEsperados textosEditores[] = {
    {Cual::programa, "Do you want to delete the program?", "ZEB! Program Files (*.pzb)|*.pzb",
     "ZEB! Program Files (*.pzb)|*.pzb|All Files (*.*)|*.*", "The program has been loaded successfully",
     "The program has been saved successfully"},
    {Cual::pregunta, "Do you want to delete the goal?", "ZEB! Goal Files (*.qzb)|*.qzb",
     "ZEB! Goal Files (*.qzb)|*.qzb|All Files (*.*)|*.*", "The goal has been loaded successfully",
     "The goal has been saved successfully"},
};

// Open asks only over a text, Delete always; No or a cancelled dialog keeps the text; a file that
// is not RTF loads as plain text; a file that cannot be read changes nothing.
TEST_F(Ventanas, AbrirYBorrar) {
    aceptarPrograma("par(0).");
    escribirArchivo(ruta("texto.txt"), "par(1).\r\nimpar(X) :- !par(X).");
    DocumentoRtf rtf;
    rtf.tramos.push_back({U"par(", {}});
    FormatoRtf negrita;
    negrita.negrita = true;
    rtf.tramos.push_back({U"2", negrita});
    rtf.tramos.push_back({U").", {}});
    escribirArchivo(ruta("formato.rtf"), escribirRtf(rtf));
    for (const auto& t : textosEditores) {
        SCOPED_TRACE(t.borrar);
        Editor* e = editar(t.cual);
        ASSERT_NE(e, nullptr);
        CajaTexto* caja = editable(e);
        caja->clear();
        dialogos.mostrados.clear();
        const Mostrado borrar{Mostrado::pregunta, t.borrar};
        const Mostrado abrir{Mostrado::abrir, t.filtroAbrir};

        dialogos.archivos = {std::nullopt};
        pulsar(e, "abrir");  // empty: no question
        EXPECT_EQ(dialogos.mostrados, (std::vector<Mostrado>{abrir}));

        teclear(caja, "par(0).");
        dialogos.mostrados.clear();
        dialogos.respuestas = {false, true};
        dialogos.archivos = {std::nullopt};
        pulsar(e, "abrir");  // No: no dialog
        pulsar(e, "abrir");  // Yes, then cancelled
        EXPECT_EQ(dialogos.mostrados, (std::vector<Mostrado>{borrar, borrar, abrir}));
        EXPECT_EQ(caja->toPlainText(), "par(0).");

        dialogos.respuestas = {true};
        dialogos.archivos = {ruta("no such file")};
        pulsar(e, "abrir");
        EXPECT_EQ(caja->toPlainText(), "par(0).");

        pulsar(e, "compilar");
        const QString mensajes = e->textoError->toPlainText();
        dialogos.mostrados.clear();
        dialogos.respuestas = {true};
        dialogos.archivos = {ruta("texto.txt")};
        pulsar(e, "abrir");
        EXPECT_EQ(caja->toPlainText(), "par(1).\nimpar(X) :- !par(X).");
        EXPECT_FALSE(e->compilado);
        EXPECT_EQ(dialogos.mostrados, (std::vector<Mostrado>{borrar, abrir, {Mostrado::informacion, t.cargado}}));

        dialogos.respuestas = {true};
        dialogos.archivos = {ruta("formato.rtf")};
        pulsar(e, "abrir");
        EXPECT_EQ(caja->toPlainText(), "par(2).");
        QTextCursor cursor(caja->document());
        cursor.setPosition(2);  // after the "a"
        EXPECT_FALSE(cursor.charFormat().font().bold());
        cursor.setPosition(5);  // after the "2"
        EXPECT_TRUE(cursor.charFormat().font().bold());

        dialogos.mostrados.clear();
        dialogos.respuestas = {false, true, true};
        pulsar(e, "borrar");
        EXPECT_EQ(caja->toPlainText(), "par(2).");
        pulsar(e, "borrar");
        EXPECT_TRUE(caja->toPlainText().isEmpty());
        pulsar(e, "borrar");  // asks on an empty text too
        EXPECT_EQ(dialogos.mostrados, (std::vector<Mostrado>{borrar, borrar, borrar}));
        EXPECT_EQ(e->textoError->toPlainText(), mensajes);  // the messages stay

        dialogos.respuestas = {true};
        e->close();
        despachar();
        ASSERT_EQ(abierto<Editor>(), nullptr);
    }
}

// Open takes text and RTF only, from a regular file of a bounded size: a device, a FIFO (which
// would block), a binary file or an oversized one leaves the text as it was and says nothing.
// Text comes in UTF-8, Windows-1252 or UTF-16 with its byte order mark.
TEST_F(Ventanas, AbrirSoloTextoORtf) {
    aceptarPrograma("par(0).");
    ASSERT_EQ(mkfifo(ruta("fifo").toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", ruta("cero.pzb")));
    escribirArchivo(ruta("imagen.pzb"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    escribirArchivo(ruta("control.pzb"), "par(0).\x01\x02");
    {
        QFile grande(ruta("grande.pzb"));
        ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
        ASSERT_TRUE(grande.resize((qint64(64) << 20) + 1));  // sparse
    }
    escribirArchivo(ruta("utf16.pzb"), std::string("\xFF\xFEp\0a\0r\0(\0\xF1\0)\0.\0", 16));
    escribirArchivo(ruta("ansi.pzb"), "par(\xF1).");
    struct Caso { const char* archivo; const char* texto; };  // nullptr: refused
    const Caso casos[] = {
        {"/dev/zero", nullptr}, {"cero.pzb", nullptr}, {"fifo", nullptr}, {"imagen.pzb", nullptr},
        {"control.pzb", nullptr}, {"grande.pzb", nullptr}, {"/proc/self/mem", nullptr},
        {"utf16.pzb", "par(ñ)."}, {"ansi.pzb", "par(ñ)."},
    };
    for (const auto& t : textosEditores) {
        Editor* e = editar(t.cual);
        ASSERT_NE(e, nullptr);
        CajaTexto* caja = editable(e);
        for (const auto& c : casos) {
            SCOPED_TRACE(c.archivo);
            caja->setPlainText("antes");
            dialogos.mostrados.clear();
            dialogos.respuestas = {true};
            dialogos.archivos = {c.archivo[0] == '/' ? QString(c.archivo) : ruta(c.archivo)};
            pulsar(e, "abrir");
            EXPECT_EQ(caja->toPlainText(), QString::fromUtf8(c.texto ? c.texto : "antes"));
            EXPECT_EQ(dialogos.mostrados.size(), c.texto ? 3u : 2u);
        }
        dialogos.respuestas = {true};
        e->close();
        despachar();
        ASSERT_EQ(abierto<Editor>(), nullptr);
    }

    // Named on the command line, such a file gets a stop box that says why.
    dialogos.mostrados.clear();
    principal->abrirArchivos({ruta("fifo"), ruta("imagen.qzb"), {}});
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].texto, "The file " + ruta("fifo") + " could not be read:\r\nIt is not a regular file");
    dialogos.respuestas = {true};
    abierto<Programa>()->close();
    despachar();
    escribirArchivo(ruta("imagen.qzb"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    dialogos.mostrados.clear();
    ASSERT_NE(editarPregunta(), nullptr);
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].texto, "The file " + ruta("imagen.qzb") + " could not be read:\r\nIt is neither text nor RTF");
}

// Save writes RTF with the formatting, keeps compilado, and says so when it fails.
TEST_F(Ventanas, Guardar) {
    aceptarPrograma("par(0).");
    for (const auto& t : textosEditores) {
        SCOPED_TRACE(t.guardado);
        Editor* e = editar(t.cual);
        ASSERT_NE(e, nullptr);
        CajaTexto* caja = editable(e);
        caja->clear();
        teclear(caja, "par(X).\n% ñ");
        QTextCursor cursor(caja->document());
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        QTextCharFormat negrita;
        negrita.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(negrita);
        pulsar(e, "compilar");
        ASSERT_TRUE(e->compilado) << e->textoError->toPlainText().toStdString();

        dialogos.mostrados.clear();
        const QString destino = ruta(t.cual == Cual::programa ? "p.pzb" : "q.qzb");
        dialogos.archivos = {destino, ruta("no such folder/x.pzb"), std::nullopt};
        pulsar(e, "guardar");
        EXPECT_EQ(dialogos.mostrados, (std::vector<Mostrado>{{Mostrado::guardar, t.filtroGuardar},
                                                             {Mostrado::informacion, t.guardado}}));
        const DocumentoRtf leido = leerRtf(leerArchivo(destino));
        EXPECT_EQ(aUtf8(textoDe(leido)), "par(X).\n% ñ");
        ASSERT_FALSE(leido.tramos.empty());
        EXPECT_EQ(aUtf8(leido.tramos[0].texto), "par");
        EXPECT_TRUE(leido.tramos[0].formato.negrita);
        EXPECT_EQ(leido.tramos[0].formato.fuente, "Courier New");
        EXPECT_TRUE(e->compilado);

        dialogos.mostrados.clear();
        pulsar(e, "guardar");  // into a folder that does not exist
        ASSERT_EQ(dialogos.mostrados.size(), 2u);
        EXPECT_EQ(dialogos.mostrados[1].tipo, Mostrado::error);
        EXPECT_TRUE(dialogos.mostrados[1].texto.contains("x.pzb"));
        pulsar(e, "guardar");  // cancelled
        EXPECT_EQ(dialogos.mostrados.size(), 3u);

        dialogos.respuestas = {true};
        e->close();
        despachar();
    }
}

// The program editor keeps its text's formatting between visits.
TEST_F(Ventanas, ProgramaConservaFormatoEntreVisitas) {
    Programa* p = editarPrograma();
    ASSERT_NE(p, nullptr);
    teclear(p->textPrograma, "par(0).");
    QTextCursor cursor(p->textPrograma->document());
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    QTextCharFormat cursiva;
    cursiva.setFontItalic(true);
    cursor.mergeCharFormat(cursiva);
    pulsar(p, "compilar");
    pulsar(p, "salir");
    p = editarPrograma();
    ASSERT_NE(p, nullptr);
    QTextCursor dentro(p->textPrograma->document());
    dentro.setPosition(2);
    EXPECT_TRUE(dentro.charFormat().fontItalic());
    dentro.setPosition(5);
    EXPECT_FALSE(dentro.charFormat().fontItalic());
    EXPECT_TRUE(p->compilado);
}

// Typing goes through the filter; Tab is three spaces in the program editor and nothing in the
// goal editor; editing keys and shortcuts keep working, and pasted text is not filtered.
TEST_F(Ventanas, FiltroDeTecladoYTabulador) {
    struct Caso {
        const char* tecleado;
        const char* programa;  // what the program box holds afterwards
        const char* pregunta;
    };
    const Caso casos[] = {
        {"p(X) :- q.", "p(X) :- q.", "p(X) :- q."},
        {"a\"b+c;d'e<f>g{h}i#j&k\\l", "abcdefghijkl", "abcdefghijkl"},
        {"ñÑ=|%/*[]_-:.,!", "ñÑ=|%/*[]_-:.,!", "ñÑ=|%/*[]_-:.,!"},
        {"a\tb", "a   b", "ab"},
        {"ab\ncd", "ab\ncd", "ab\ncd"},
        {"éüß€", "", ""},
    };
    aceptarPrograma("par(0).");
    for (Cual cual : {Cual::programa, Cual::pregunta}) {
        Editor* e = editar(cual);
        ASSERT_NE(e, nullptr);
        CajaTexto* caja = editable(e);
        for (const auto& c : casos) {
            SCOPED_TRACE(c.tecleado);
            caja->clear();
            teclear(caja, QString::fromUtf8(c.tecleado));
            EXPECT_EQ(caja->toPlainText().toStdString(), cual == Cual::programa ? c.programa : c.pregunta);
        }

        caja->clear();
        teclear(caja, "abcd");
        QTest::keyClick(caja, Qt::Key_Backspace);
        QTest::keyClick(caja, Qt::Key_Left);
        QTest::keyClick(caja, Qt::Key_Delete);
        EXPECT_EQ(caja->toPlainText(), "ab");
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);  // select all, then Tab over it
        QTest::keyClick(caja, Qt::Key_Tab);
        EXPECT_EQ(caja->toPlainText(), cual == Cual::programa ? "   " : "ab");
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        teclear(caja, "x");
        QTest::keyClick(caja, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_NE(caja->toPlainText(), "x");

        caja->clear();
        QGuiApplication::clipboard()->setText("p(\"x\";y).");
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(caja->toPlainText(), "p(\"x\";y).");

        dialogos.respuestas = {true};
        e->close();
        despachar();
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab leave an editor's box, forwards and backwards, where Tab is the
// box's own; from there the keyboard alone compiles and goes on with "Next".
TEST_F(Ventanas, ElTecladoSaleDeLaCajaParaCompilarYSeguir) {
    aceptarPrograma("par(0).");
    for (Cual cual : {Cual::programa, Cual::pregunta}) {
        SCOPED_TRACE(cual == Cual::programa ? "program" : "goal");
        Editor* e = editar(cual);
        ASSERT_NE(e, nullptr);
        CajaTexto* caja = editable(e);
        ASSERT_EQ(e->focusWidget(), caja);
        auto tecla = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(e->focusWidget(), k, m); };
        caja->clear();
        teclear(caja, "par(0).\t");
        const QString tecleado = cual == Cual::programa ? "par(0).   " : "par(0).";
        EXPECT_EQ(caja->toPlainText(), tecleado);
        EXPECT_EQ(e->focusWidget(), caja);   // Tab stays

        tecla(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(e->focusWidget(), e->abrir);
        tecla(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(e->focusWidget(), caja);
        // Backwards, as X sends Ctrl+Shift+Tab and as some keyboards do.
        QWidget* antes = cual == Cual::programa ? static_cast<QWidget*>(e->salir) : static_cast<Pregunta*>(e)->textPrograma;
        for (Qt::Key k : {Qt::Key_Backtab, Qt::Key_Tab}) {
            tecla(k, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(e->focusWidget(), antes);
            tecla(Qt::Key_Tab);
            EXPECT_EQ(e->focusWidget(), caja);
        }
        EXPECT_EQ(caja->toPlainText(), tecleado);   // leaving typed nothing

        tecla(Qt::Key_Tab, Qt::ControlModifier);
        for (QWidget* siguiente : std::initializer_list<QWidget*>{e->guardar, e->textoError, e->compilar}) {
            tecla(Qt::Key_Tab);
            EXPECT_EQ(e->focusWidget(), siguiente) << siguiente->objectName().toStdString();
        }
        tecla(Qt::Key_Space);
        EXPECT_TRUE(e->compilado);
        EXPECT_TRUE(e->textoError->toPlainText().contains("compiled successfully"))
            << e->textoError->toPlainText().toStdString();
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_Tab);
        EXPECT_EQ(e->focusWidget(), e->salir);
        tecla(Qt::Key_Space);
        EXPECT_EQ(abierto<Editor>(), nullptr);
    }
    EXPECT_TRUE(principal->ejecutar->isEnabled());
    EXPECT_TRUE(dialogos.mostrados.empty());
}

// Tab goes through each window as a person reads it, and every stop shows that it has the
// focus: a button draws it, a box its caret.
TEST_F(Ventanas, CadaParadaDelTabuladorSeVe) {
    aceptarPrograma("par(0).");
    aceptarPregunta("par(0).");
    auto recorrer = [](QWidget* ventana, const std::vector<QWidget*>& paradas) {
        paradas.front()->setFocus();
        for (QWidget* esperada : paradas) {
            QWidget* parada = ventana->focusWidget();
            ASSERT_EQ(parada, esperada) << (parada ? parada->objectName().toStdString() : "no focus") << " instead of "
                                        << esperada->objectName().toStdString();
            auto* caja = qobject_cast<QTextEdit*>(parada);
            if (caja) {
                EXPECT_TRUE(caja->textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard))
                    << caja->objectName().toStdString();
            }
            const bool editable = caja && !caja->isReadOnly();   // Tab types there
            QTest::keyClick(parada, Qt::Key_Tab, editable ? Qt::ControlModifier : Qt::NoModifier);
        }
        EXPECT_EQ(ventana->focusWidget(), paradas.front());   // round to the first
    };
    Principal& m = *principal;
    recorrer(&m, {m.textPrograma, m.editarPrograma, m.textPregunta, m.editarPregunta, m.ejecutar, m.salir});
    Programa* p = editarPrograma();
    ASSERT_NE(p, nullptr);
    recorrer(p, {p->textPrograma, p->abrir, p->guardar, p->textoError, p->compilar, p->borrar, p->salir});
    pulsar(p, "salir");
    Pregunta* q = editarPregunta();
    ASSERT_NE(q, nullptr);
    recorrer(q, {q->textPrograma, q->textPregunta, q->abrir, q->guardar, q->textoError, q->compilar, q->borrar,
                 q->salir});
    pulsar(q, "salir");
    EXPECT_TRUE(dialogos.mostrados.empty());
}

// After a compilation the messages box shows the report's last line, whole, however long the
// report: the verdict of a program, the place of a goal's error.
TEST_F(Ventanas, ElInformeMuestraSuUltimaLinea) {
    aceptarPrograma("par(0).");
    struct Caso { Cual cual; QString texto; QString ultima; };
    const Caso casos[] = {
        {Cual::programa, "p(a.\nq(b.\nr(c.\ns(d.\nt(e.", "Program compiled with 5 error(s)"},
        {Cual::pregunta, QString("par(0), ").repeated(40) + "par(0", "<<< Here >>> par(0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ultima.toStdString());
        Editor* e = editar(c.cual);
        ASSERT_NE(e, nullptr);
        editable(e)->setPlainText(c.texto);
        pulsar(e, "compilar");
        ASSERT_FALSE(e->compilado);
        QTextEdit* informe = e->textoError;
        EXPECT_TRUE(informe->toPlainText().trimmed().endsWith(c.ultima)) << informe->toPlainText().toStdString();
        const QScrollBar* barra = informe->verticalScrollBar();
        ASSERT_GT(barra->maximum(), 0);   // more than the box holds
        EXPECT_EQ(barra->value(), barra->maximum());
        QTextCursor fin(informe->document());
        fin.movePosition(QTextCursor::End);
        const QRect linea = informe->cursorRect(fin);
        EXPECT_GE(linea.top(), 0);
        EXPECT_LE(linea.bottom(), informe->viewport()->height());
        dialogos.respuestas = {true};
        e->close();
        despachar();
    }
}

// A hand-off file that cannot be written, or an executor that does not start, is said in a stop
// box; nothing is started on a partial hand-off, and the window stays in use.
TEST_F(Ventanas, EjecutarConFallos) {
    principal->ejecutar->setEnabled(true);
    {
        // No runtime folder, and a temporary folder that is a file.
        VariableDeEntorno sinEjecucion("XDG_RUNTIME_DIR", std::nullopt);
        escribirArchivo(ruta("archivo"), "");
        VariableDeEntorno temporal("TMPDIR", ruta("archivo"));
        principal->ejecutar->click();
    }
    EXPECT_TRUE(lanzador.llamadas.empty());
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].tipo, Mostrado::error);
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains(ruta("archivo"))) << dialogos.mostrados[0].texto.toStdString();
    EXPECT_TRUE(principal->enUso());
    EXPECT_TRUE(principal->ejecutar->isEnabled());

    // The folder of an executor that did not start goes too.
    lanzador.resultado = false;
    dialogos.mostrados.clear();
    principal->ejecutar->click();
    EXPECT_EQ(lanzador.llamadas.size(), 1u);
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].tipo, Mostrado::error);
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains("vornEXE"));
    EXPECT_TRUE(principal->ejecutar->isEnabled());
    EXPECT_EQ(subcarpetas(ejecucion.path()), QStringList());
}

// Every Execute hands off in a fresh folder of its own, which only this user can enter, in the
// runtime folder or else the temporary one. The application folder is not written: links planted
// there lead nowhere, and a second executor does not change the files of the first.
TEST_F(Ventanas, CadaEjecucionEnUnaCarpetaPropia) {
    aceptarPrograma("par(0).\nimpar(X) :- !par(X).");
    aceptarPregunta("impar(X).");
    QTemporaryDir ajena;
    const char* nombres[] = {"vorn.pl", "programa.wri", "pregunta.wri"};
    for (const char* nombre : nombres) {
        escribirArchivo(QDir(ajena.path()).filePath(nombre), "ajeno");
        ASSERT_TRUE(QFile::link(QDir(ajena.path()).filePath(nombre), ruta(nombre)));
    }
    principal->ejecutar->click();
    principal->ejecutar->click();
    QTemporaryDir temporal;
    {
        VariableDeEntorno enTemporal("TMPDIR", temporal.path());
        VariableDeEntorno sinEjecucion("XDG_RUNTIME_DIR", std::nullopt);
        principal->ejecutar->click();
        VariableDeEntorno ejecucionInexistente("XDG_RUNTIME_DIR", ruta("no such folder"));
        principal->ejecutar->click();
    }
    EXPECT_TRUE(dialogos.mostrados.empty());
    ASSERT_EQ(lanzador.llamadas.size(), 4u);
    const QString bases[] = {ejecucion.path(), ejecucion.path(), temporal.path(), temporal.path()};
    QStringList entregas;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString entrega = lanzador.llamadas[i].entrega;
        entregas << entrega;
        EXPECT_EQ(QFileInfo(entrega).absolutePath(), bases[i]);
        struct stat datos {};
        ASSERT_EQ(lstat(QFile::encodeName(entrega).constData(), &datos), 0) << entrega.toStdString();
        EXPECT_TRUE(S_ISDIR(datos.st_mode));
        EXPECT_EQ(datos.st_mode & 07777, 0700u);
        EXPECT_EQ(leerArchivo(entregado(i, "vorn.pl")), aUtf8(compilador.programaCompilado));
        EXPECT_EQ(leerArchivo(entregado(i, "programa.wri")), aUtf8(compilador.programaEco));
        EXPECT_EQ(leerArchivo(entregado(i, "pregunta.wri")), aUtf8(compilador.preguntaEco));
        EXPECT_EQ(lanzador.llamadas[i].argumentos, QStringList{QString::fromStdU32String(compilador.preguntaCompilada)});
        EXPECT_EQ(lanzador.llamadas[i].carpeta, carpeta.path());
    }
    entregas.removeDuplicates();
    EXPECT_EQ(entregas.size(), 4);
    for (const char* nombre : nombres)
        EXPECT_EQ(leerArchivo(QDir(ajena.path()).filePath(nombre)), "ajeno") << nombre;
}

// vorn PROGRAM_FILE GOAL_FILE: the second file is the goal whatever its name, a .qzb named alone
// is a goal, and a .qzb named first before a file that is not one is the goal too.
TEST(Arranque, ArchivosDeLaLineaDeOrdenes) {
    struct Caso { int linea; QStringList argumentos; QString programa, pregunta; QStringList sobrantes; };
    const Caso casos[] = {
        {__LINE__, {}, "", "", {}},
        {__LINE__, {"par.pzb"}, "par.pzb", "", {}},
        {__LINE__, {"nat.txt"}, "nat.txt", "", {}},
        {__LINE__, {"impar.qzb"}, "", "impar.qzb", {}},
        {__LINE__, {"nat.txt", "natgoal.txt"}, "nat.txt", "natgoal.txt", {}},
        {__LINE__, {"par.pzb", "impar.pzb"}, "par.pzb", "impar.pzb", {}},
        {__LINE__, {"par.pzb", "impar.QZB"}, "par.pzb", "impar.QZB", {}},
        {__LINE__, {"/a b/impar.QZB", "par.txt"}, "par.txt", "/a b/impar.QZB", {}},
        {__LINE__, {"g.qzb", "h.qzb"}, "g.qzb", "h.qzb", {}},
        {__LINE__, {"a.pzb", "b.pzb", "g.qzb", "h.qzb", "qzb"}, "a.pzb", "b.pzb", {"g.qzb", "h.qzb", "qzb"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        const ArchivosInicio a = archivosInicio(c.argumentos);
        EXPECT_EQ(a.programa, c.programa);
        EXPECT_EQ(a.pregunta, c.pregunta);
        EXPECT_EQ(a.sobrantes, c.sobrantes);
    }
}

// vorn par.pzb impar.qzb: the program editor opens with the file's text and formatting, as Open
// leaves it; the goal waits for the first visit to the goal editor, and only the first.
TEST_F(Ventanas, ArrancaConArchivos) {
    principal->abrirArchivos({});
    EXPECT_EQ(abierto<Editor>(), nullptr);
    EXPECT_TRUE(principal->enUso());

    DocumentoRtf programa;
    FormatoRtf negrita;
    negrita.negrita = true;
    programa.tramos.push_back({U"par(0).\nimpar(X) :- !", {}});
    programa.tramos.push_back({U"par", negrita});
    programa.tramos.push_back({U"(X).", {}});
    escribirArchivo(ruta("par.pzb"), escribirRtf(programa));
    escribirArchivo(ruta("impar.qzb"), escribirRtf(documentoPlano(U"impar(X).")));

    principal->abrirArchivos({ruta("par.pzb"), ruta("impar.qzb"), {}});
    Programa* p = abierto<Programa>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->textPrograma->toPlainText(), "par(0).\nimpar(X) :- !par(X).");
    QTextCursor cursor(p->textPrograma->document());
    cursor.setPosition(23);  // inside the bold "par"
    EXPECT_TRUE(cursor.charFormat().font().bold());
    EXPECT_FALSE(p->compilado);
    EXPECT_FALSE(principal->enUso());
    EXPECT_TRUE(dialogos.mostrados.empty());
    pulsar(p, "compilar");
    pulsar(p, "salir");

    Pregunta* q = editarPregunta();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->textPregunta->toPlainText(), "impar(X).");
    EXPECT_FALSE(q->compilado);
    q->textPregunta->clear();
    teclear(q->textPregunta, "par(X).");
    pulsar(q, "compilar");
    pulsar(q, "salir");
    EXPECT_TRUE(principal->ejecutar->isEnabled());

    q = editarPregunta();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->textPregunta->toPlainText(), "par(X).");
    EXPECT_TRUE(q->compilado);
    EXPECT_TRUE(dialogos.mostrados.empty());
}

// A file that can't be read gets a stop box naming it, when its editor opens; the editor opens
// empty all the same. Files past one of each kind are named as left out.
TEST_F(Ventanas, ArrancaConArchivosIlegibles) {
    ASSERT_TRUE(QDir(carpeta.path()).mkdir("carpeta.qzb"));
    principal->abrirArchivos({ruta("no such.pzb"), ruta("carpeta.qzb"), {ruta("otro.pzb")}});
    Programa* p = abierto<Programa>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->textPrograma->toPlainText().isEmpty());
    ASSERT_EQ(dialogos.mostrados.size(), 2u);
    EXPECT_EQ(dialogos.mostrados[0].tipo, Mostrado::error);
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith("The file " + ruta("no such.pzb") + " could not be read:\r\n"))
        << dialogos.mostrados[0];
    EXPECT_EQ(dialogos.mostrados[1],
              (Mostrado{Mostrado::error, "Only one program file and one goal file can be opened. Left out:\r\n" +
                                             ruta("otro.pzb")}));
    teclear(p->textPrograma, "par(0).");
    pulsar(p, "compilar");
    pulsar(p, "salir");

    dialogos.mostrados.clear();
    Pregunta* q = editarPregunta();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->textPregunta->toPlainText().isEmpty());
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith("The file " + ruta("carpeta.qzb") + " could not be read:\r\n"))
        << dialogos.mostrados[0];
}

// A file system of 64 KB, mounted for one test and filled on demand. Mounting needs root; a test
// that cannot mount one skips.
class DiscoPequeno {
public:
    DiscoPequeno() {
        montado = carpeta.isValid()
                  && mount("tmpfs", carpeta.path().toUtf8().constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=64k,mode=0700") == 0;
    }
    ~DiscoPequeno() {
        if (montado)
            umount2(carpeta.path().toUtf8().constData(), MNT_DETACH);
    }
    bool montado = false;
    QString ruta(const char* nombre) const { return QDir(carpeta.path()).filePath(QString::fromLatin1(nombre)); }
    QString path() const { return carpeta.path(); }
    // Takes every free block.
    void llenar() {
        QFile relleno(ruta("relleno"));
        ASSERT_TRUE(relleno.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray bloque(4096, 'x');
        while (relleno.write(bloque) > 0) {
        }
    }

private:
    QTemporaryDir carpeta;
};

// A save that the system cuts short names the cause, which Qt leaves unsaid when a write goes
// only part of the way; the file that was there stays whole. The limit on file size stands in
// for a disk that fills while the file is written.
TEST(GuardarArchivo, UnaEscrituraCortadaDiceSuCausa) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString destino = carpeta.filePath("p.pzb");
    escribirArchivo(destino, "{\\rtf1 par(1).}");
    struct Caso { int linea; std::size_t bytes; };
    const Caso casos[] = {
        {__LINE__, 200000},   // past Qt's buffer: written in part, then refused
        {__LINE__, 65536 + 100},   // refused as the buffer is flushed
    };
    struct rlimit antes {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        struct rlimit poco = antes;
        poco.rlim_cur = 65536;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &poco), 0);
        const QString error = guardarArchivo(destino, std::string(c.bytes, 'x'));
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &antes), 0);
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
        EXPECT_EQ(leerArchivo(destino), "{\\rtf1 par(1).}");
    }
    std::signal(SIGXFSZ, senal);
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList{"p.pzb"});   // no temporary file left
}

// Folders of the hand-off that an executor left when it was killed go at the next start; those
// that a live process holds, young ones (made, and not yet taken), links, other names and
// folders that hold more than files stay.
TEST(CarpetasAbandonadas, SoloSeVanLasQueNadieRetiene) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QTemporaryDir fuera;
    ASSERT_TRUE(fuera.isValid());
    auto hacer = [&](const char* nombre, bool vieja) {
        const QString ruta = base.filePath(nombre);
        EXPECT_TRUE(QDir().mkdir(ruta));
        escribirArchivo(QDir(ruta).filePath("vorn.pl"), "p.\r");
        escribirArchivo(QDir(ruta).filePath("programa.wri"), "p.\r");
        if (vieja) {
            const struct timespec antes[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            EXPECT_EQ(utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), antes, AT_SYMLINK_NOFOLLOW), 0);
        }
        return ruta;
    };
    const QString abandonada = hacer("vorn-Aband0", true);
    const QString retenida = hacer("vorn-Reten1", true);
    const QString joven = hacer("vorn-Joven2", false);
    const QString otroNombre = hacer("otro-Aband3", true);
    const QString conCarpeta = base.filePath("vorn-Carpe4");
    ASSERT_TRUE(QDir().mkpath(QDir(conCarpeta).filePath("dentro")));
    const QString destino = fuera.filePath("vorn-Desti5");
    ASSERT_TRUE(QDir().mkdir(destino));
    escribirArchivo(QDir(destino).filePath("vorn.pl"), "p.\r");
    ASSERT_TRUE(QFile::link(destino, base.filePath("vorn-Enlac6")));
    for (const QString& ruta : {conCarpeta, destino}) {
        const struct timespec antes[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), antes, AT_SYMLINK_NOFOLLOW), 0);
    }

    // A live process holds one, as a running executor does.
    // It ends when killed, or when this process ends and its end of the pipe closes.
    int tubo[2], fin[2];
    ASSERT_EQ(pipe(tubo), 0);
    ASSERT_EQ(pipe(fin), 0);
    const QByteArray rutaRetenida = QFile::encodeName(retenida);
    const pid_t hijo = fork();
    if (hijo == 0) {
        close(fin[1]);
        const int fd = open(rutaRetenida.constData(), O_RDONLY | O_DIRECTORY);
        char listo = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (write(tubo[1], &listo, 1) != 1)
            _exit(1);
        while (read(fin[0], &listo, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    close(fin[0]);
    char listo = 0;
    ASSERT_EQ(read(tubo[0], &listo, 1), 1);
    ASSERT_EQ(listo, 'y');

    EXPECT_EQ(borrarCarpetasAbandonadas(base.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(abandonada));
    for (const QString& queda : {retenida, joven, otroNombre, conCarpeta, destino})
        EXPECT_TRUE(QFileInfo(queda).isDir()) << queda.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(retenida).filePath("vorn.pl")));
    EXPECT_TRUE(QFileInfo::exists(QDir(destino).filePath("vorn.pl")));
    EXPECT_TRUE(QFileInfo(base.filePath("vorn-Enlac6")).isSymLink());

    // Killed, it holds nothing: its folder goes too.
    kill(hijo, SIGKILL);
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    close(tubo[0]);
    close(tubo[1]);
    close(fin[1]);
    EXPECT_EQ(borrarCarpetasAbandonadas(base.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(retenida));
    EXPECT_TRUE(QFileInfo(joven).isDir());

    // The folder that this process holds stays however old it is.
    const QString propia = hacer("vorn-Propi7", true);
    const int fd = retenerCarpeta(propia);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(retenerCarpeta(propia), -1);   // held already
    const struct timespec antes[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(propia).constData(), antes, 0), 0);
    EXPECT_EQ(borrarCarpetasAbandonadas(base.path()), 0);
    EXPECT_TRUE(QFileInfo(propia).isDir());
    close(fd);
}

// On a full disk nothing is reported as saved: Save and Execute say that the write failed, and
// the file that was there stays whole.
TEST_F(Ventanas, UnDiscoLlenoNoPierdeElArchivo) {
    DiscoPequeno disco;
    if (!disco.montado)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    aceptarPrograma("par(0).\nimpar(X) :- !par(X).");
    aceptarPregunta("impar(X).");
    const std::string anterior = "{\\rtf1 par(1).}";
    for (const auto& t : textosEditores) {
        SCOPED_TRACE(t.guardado);
        const QString destino = disco.ruta(t.cual == Cual::programa ? "p.pzb" : "q.qzb");
        escribirArchivo(destino, anterior);
        Editor* e = editar(t.cual);
        ASSERT_NE(e, nullptr);
        dialogos.mostrados.clear();
        dialogos.archivos = {destino};
        disco.llenar();
        pulsar(e, "guardar");
        ASSERT_EQ(dialogos.mostrados.size(), 2u);
        EXPECT_EQ(dialogos.mostrados[1].tipo, Mostrado::error) << dialogos.mostrados[1].texto.toStdString();
        EXPECT_TRUE(dialogos.mostrados[1].texto.contains(destino));
        EXPECT_TRUE(dialogos.mostrados[1].texto.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
            << dialogos.mostrados[1].texto.toStdString();   // the cause, not "Unknown error"
        EXPECT_EQ(leerArchivo(destino), anterior);
        QFile::remove(disco.ruta("relleno"));
        e->close();
        despachar();
        ASSERT_EQ(abierto<Editor>(), nullptr);
    }

    // A disk that fills while the file is written: the cause, and the old file whole.
    const QString grande = disco.ruta("grande.pzb");
    escribirArchivo(grande, anterior);
    EXPECT_EQ(guardarArchivo(grande, std::string(200000, 'x')), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(leerArchivo(grande), anterior);
    QFile::remove(grande);

    // Execute into a full runtime folder: nothing starts, and no hand-off folder is left.
    VariableDeEntorno enDisco("XDG_RUNTIME_DIR", disco.path());
    disco.llenar();
    dialogos.mostrados.clear();
    principal->ejecutar->click();
    EXPECT_TRUE(lanzador.llamadas.empty());
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].tipo, Mostrado::error);
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains("vorn.pl")) << dialogos.mostrados[0].texto.toStdString();
    EXPECT_EQ(subcarpetas(disco.path()), QStringList());
}

// The real start of a process: the stand-in for vornEXE receives the query as one argument,
// spaces, quotes and backslashes included, in the application folder, and its hand-off folder
// in its environment.
TEST(Lanzamiento, ElEjecutorRecibeLaPreguntaEntera) {
    QTemporaryDir carpeta, ejecucion;
    ASSERT_TRUE(carpeta.isValid() && ejecucion.isValid());
    VariableDeEntorno variableEjecucion("XDG_RUNTIME_DIR", ejecucion.path());
    const QString ejecutor = QDir(carpeta.path()).filePath("vornEXE");
    ASSERT_TRUE(QFile::copy(ZEB_SUPLENTE, ejecutor));
    QFile(ejecutor).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Compilador compilador;
    DialogosGuionados dialogos;
    LanzadorQt lanzador;
    Principal principal(compilador, dialogos, lanzador, carpeta.path());
    const std::string pregunta = "pregunta_VB(([p(B), \\+ q(B, 'a b', \"c\\\\d\")],resp([B],[1],[])),([],[]),A) $HOME `x`";
    compilador.preguntaEco = U"p(X).";
    compilador.preguntaCompilada = deUtf8(pregunta);
    principal.aceptarPregunta("p(X).", true);
    principal.ejecutar->setEnabled(true);
    principal.ejecutar->click();
    EXPECT_TRUE(dialogos.mostrados.empty());
    const QString salida = QDir(carpeta.path()).filePath("argumentos.txt");
    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(salida) && reloj.elapsed() < 30000)
        QThread::msleep(20);
    const QStringList entregas = subcarpetas(ejecucion.path());
    ASSERT_EQ(entregas.size(), 1);
    EXPECT_EQ(leerArchivo(salida), pregunta + '\0' + QDir(ejecucion.path()).filePath(entregas[0]).toStdString() + '\0');
}

}  // namespace

// The offscreen platform's notes about window hints are noise here.
QtMessageHandler avisosDeQt = nullptr;
void filtrarAvisos(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("propagateSizeHints")) || texto.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    if (avisosDeQt)
        avisosDeQt(tipo, contexto, texto);
}

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    avisosDeQt = qInstallMessageHandler(filtrarAvisos);
    QApplication aplicacion(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
