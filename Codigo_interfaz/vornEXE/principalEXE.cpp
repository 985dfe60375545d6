// The execution window: its controls and layout, the engine load and the answer browsing.
#include "principalEXE.h"

#include <chrono>
#include <optional>

#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTextCursor>
#include <QTextOption>
#include <QVBoxLayout>

#include "aspecto.h"
#include "entornoEXE.h"
#include "modulos_motor.h"
#include "texto.h"
#include "vbsp.h"

namespace {

// Shows the wait cursor while the window waits for the engine before it is shown.
class CursorEspera {
public:
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

std::string excepcionMotor() {
    std::string texto;
    PrologGetException(texto);
    return texto;
}

// How long "Exit" waits for a stopped engine call to return before it ends the program anyway.
constexpr auto esperaSalida = std::chrono::seconds(3);

QString desdeTexto(const Texto& texto) { return QString::fromStdU32String(texto); }

// Sets a box's text. A text with long lines goes in short lines wrapped anywhere: Qt lays out a
// line that has no place to break in time quadratic in its length (minutes for an answer of a
// few hundred kilobytes), and short lines only as they come into view.
void ponerTexto(QTextEdit* caja, const QString& texto) {
    QString corto = enLineasCortas(texto);
    const bool partido = corto.size() != texto.size();
    caja->setWordWrapMode(partido ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    caja->setPlainText(partido ? corto : texto);
}

QTextEdit* cajaTexto(QWidget* padre, const char* nombre) {
    auto* caja = new QTextEdit(padre);
    caja->setObjectName(nombre);
    caja->setReadOnly(true);
    caja->setAcceptRichText(false);
    caja->setFont(fuenteCaja());
    return caja;
}

// Height of a box that shows the given number of lines of its font.
int altoParaLineas(const QTextEdit* caja, int lineas) {
    const QFontMetrics medidas(caja->font());
    const int margenes = 2 * (caja->frameWidth() + int(caja->document()->documentMargin()));
    return medidas.lineSpacing() * lineas + margenes;
}

}  // namespace

PrincipalEXE::PrincipalEXE(EntornoEXE& entorno, QString carpetaAplicacion_, std::string pregunta,
                           QString carpetaEntrega_)
    : entorno(entorno), carpetaAplicacion(std::move(carpetaAplicacion_)),
      carpetaEntrega(carpetaEntrega_.isEmpty() ? carpetaAplicacion : std::move(carpetaEntrega_)),
      pregunta(std::move(pregunta)) {
    setObjectName("principalEXE");
    setWindowTitle("Execution");
    crearCajas();
    crearBotones();
    disponer();
    connect(buscarRespuesta, &QPushButton::clicked, this, &PrincipalEXE::buscarRespuesta_Click);
    connect(siguiente, &QPushButton::clicked, this, &PrincipalEXE::siguiente_Click);
    connect(salir, &QPushButton::clicked, this, &PrincipalEXE::salir_Click);
}

void PrincipalEXE::crearCajas() {
    etiPrograma = nuevaEtiqueta("etiPrograma", "The program:", this);
    textPrograma = cajaTexto(this, "textPrograma");
    etiPregunta = nuevaEtiqueta("etiPregunta", "The goal:", this);
    textPregunta = cajaTexto(this, "textPregunta");
    etiRespuesta = nuevaEtiqueta("etiRespuesta", "The answer:", this);
    textRespuesta = cajaTexto(this, "textRespuesta");
    numeroRespuesta = nuevaEtiqueta("numeroRespuesta", "", this);
    QFont fuenteNumero = fuenteRotulo();
    fuenteNumero.setBold(false);
    numeroRespuesta->setFont(fuenteNumero);
    numeroRespuesta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    textPrograma->setMinimumHeight(altoParaLineas(textPrograma, 12));
    textPregunta->setFixedHeight(altoParaLineas(textPregunta, 2));
    textRespuesta->setFixedHeight(altoParaLineas(textRespuesta, 4));
    textPrograma->setMinimumWidth(440);
}

void PrincipalEXE::crearBotones() {
    buscarRespuesta = nuevoBoton("buscarRespuesta", "First answer", this);
    siguiente = nuevoBoton("siguiente", "Next answer", this);
    siguiente->setEnabled(false);
    salir = nuevoBoton("salir", "Exit", this);
    for (QPushButton* boton : {buscarRespuesta, siguiente, salir})
        boton->setFixedWidth(132);
    logo = new Logo(this);
    logo->setFixedSize(132, 132);
}

// Boxes on the left under their labels; logo and answer buttons on the right; Exit centred.
void PrincipalEXE::disponer() {
    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(14, 12, 14, 12);
    rejilla->setHorizontalSpacing(14);
    rejilla->setVerticalSpacing(4);
    rejilla->addWidget(etiPrograma, 0, 0);
    rejilla->addWidget(textPrograma, 1, 0);
    rejilla->addWidget(logo, 1, 1, Qt::AlignTop | Qt::AlignHCenter);
    rejilla->addWidget(etiPregunta, 2, 0);
    rejilla->addWidget(textPregunta, 3, 0);
    auto* lineaRespuesta = new QHBoxLayout;
    lineaRespuesta->addWidget(etiRespuesta);
    lineaRespuesta->addStretch();
    lineaRespuesta->addWidget(numeroRespuesta);
    rejilla->addLayout(lineaRespuesta, 4, 0);
    rejilla->addWidget(textRespuesta, 5, 0);
    auto* botonesRespuesta = new QVBoxLayout;
    botonesRespuesta->setSpacing(6);
    botonesRespuesta->addWidget(buscarRespuesta);
    botonesRespuesta->addWidget(siguiente);
    botonesRespuesta->addStretch();
    rejilla->addLayout(botonesRespuesta, 5, 1);
    rejilla->addWidget(salir, 6, 0, 1, 2, Qt::AlignHCenter);
    rejilla->setRowMinimumHeight(6, salir->sizeHint().height() + 16);
    rejilla->setRowStretch(1, 1);
    rejilla->setColumnStretch(0, 1);
}

QString PrincipalEXE::rutaArchivo(const char* nombre) const {
    return carpetaEntrega + "/" + QString::fromUtf8(nombre);
}

void PrincipalEXE::terminarConError(const QString& texto) {
    entorno.avisarError(texto);
    entorno.terminar(1);
}

// Loads a hand-off listing as plain text; its lines may end in CR, CR LF or LF.
bool PrincipalEXE::cargarTexto(const char* nombre, QTextEdit* caja) {
    QFile archivo(rutaArchivo(nombre));
    if (!archivo.open(QIODevice::ReadOnly)) {
        terminarConError("The file " + archivo.fileName() + " can't be read");
        return false;
    }
    const QByteArray bytes = archivo.readAll();
    if (archivo.error() != QFileDevice::NoError) {
        terminarConError("The file " + archivo.fileName() + " can't be read");
        return false;
    }
    ponerTexto(caja, desdeTexto(conSaltosLF(deUtf8(std::string_view(bytes.constData(), bytes.size())))));
    return true;
}

bool PrincipalEXE::borrarArchivo(const char* nombre) {
    QFile archivo(rutaArchivo(nombre));
    if (!archivo.remove()) {
        terminarConError("The file " + archivo.fileName() + " can't be deleted");
        return false;
    }
    return true;
}

void PrincipalEXE::mostrarContador() { numeroRespuesta->setText(QString::number(contadorRespuestas)); }

struct PrincipalEXE::Respuesta {
    std::string fin;                 // a message that ends the program
    std::int32_t id = 0;
    std::int16_t resultado = 0;      // of PrologNextSolution; prologExcepcion when the open failed
    std::int16_t leida = 0;          // of PrologGetString
    std::string excepcion;           // the engine's, after a failure
    std::string texto;               // the engine's answer text
    Texto mostrada;                  // its display form
    std::optional<ErrorRespuesta> error;   // the reader's, instead
};

PrincipalEXE::~PrincipalEXE() {
    {
        std::lock_guard<std::mutex> cerrojo(vivo->m);
        vivo->si = false;
    }
    if (hilo.joinable()) {
        PrologDetener();
        hilo.join();
        PrologReanudar();
    }
}

void PrincipalEXE::ponerTrabajando(bool si) {
    trabajando = si;
    if (si) {
        siguienteAntes = siguiente->isEnabled();
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    buscarRespuesta->setEnabled(!si);
    siguiente->setEnabled(!si && siguienteAntes);
}

void PrincipalEXE::enSegundoPlano(std::function<void()> trabajo, std::function<void()> alTerminar) {
    ponerTrabajando(true);
    hecho = std::make_shared<std::atomic<bool>>(false);
    hilo = std::thread([this, trabajo = std::move(trabajo), alTerminar = std::move(alTerminar),
                        vivo = vivo, hecho = hecho]() mutable {
        trabajo();
        hecho->store(true);
        std::lock_guard<std::mutex> cerrojo(vivo->m);
        if (!vivo->si) return;
        QMetaObject::invokeMethod(this, [this, alTerminar = std::move(alTerminar)] {
            if (hilo.joinable()) hilo.join();
            if (saliendo) return;
            ponerTrabajando(false);
            alTerminar();
        }, Qt::QueuedConnection);
    });
}

void PrincipalEXE::esperar() {
    while (trabajando && !saliendo)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void PrincipalEXE::Form_Load() {
    if (!cargarTexto("programa.wri", textPrograma) || !cargarTexto("pregunta.wri", textPregunta))
        return;
    if (!cargar_prolog())
        return;
    if (!borrarArchivo("programa.wri") || !borrarArchivo("pregunta.wri"))
        return;
    contadorRespuestas = 0;
    mostrarContador();
    show();
    siguiente->setEnabled(false);
}

std::string PrincipalEXE::cargarMotor() const {
    if (PrologInit(carpetaAplicacion.toStdString()) != 1)
        return "Prolog can't be loaded";
    for (const char* modulo : modulosMotor)
        if (PrologQueryCutFail("load_files(app('" + std::string(modulo) + "'))") != 1)
            return "'" + std::string(modulo) + "' can't be loaded";
    if (PrologQueryCutFail(objetivoCargarPrograma(carpetaEntrega, carpetaAplicacion)) != 1)
        return "'vorn.pl' can't be loaded";
    return {};
}

bool PrincipalEXE::cargar_prolog() {
    auto fallo = std::make_shared<std::string>();
    {
        CursorEspera espera;
        enSegundoPlano([this, fallo] { *fallo = cargarMotor(); }, [] {});
        esperar();
    }
    if (saliendo)
        return false;
    if (!fallo->empty()) {
        terminarConError(QString::fromUtf8(*fallo));
        return false;
    }
    return true;
}

// Fetches "A" of the open query and reads it into its display form.
void PrincipalEXE::traerRespuesta(Respuesta& r) {
    r.leida = PrologGetString(r.id, "A", r.texto);
    if (r.leida != 1) {
        r.excepcion = excepcionMotor();
        return;
    }
    try {
        r.mostrada = compiladorEXE.leerRespuesta(deUtf8(r.texto));
    } catch (const ErrorRespuesta& error) {
        r.error = error;
    }
}

// Shows the answer, or reports errorTexto and the engine's exception. An answer the reader
// rejects is reported with its number and ends the program, the engine's text left in the box.
bool PrincipalEXE::mostrarRespuesta(const Respuesta& r, const QString& errorTexto) {
    if (r.leida != 1) {
        entorno.avisarError(errorTexto + QString::fromUtf8(r.excepcion));
        return false;
    }
    if (r.error) {
        ponerTexto(textRespuesta, QString::fromUtf8(r.texto));
        terminarConError("Error 0x" + QString::number(r.error->numero, 16).toUpper() + ": " +
                         desdeTexto(r.error->mensaje));
        return false;
    }
    ponerTexto(textRespuesta, desdeTexto(r.mostrada));
    QTextCursor cursor = textRespuesta->textCursor();
    cursor.movePosition(QTextCursor::Start);
    textRespuesta->setTextCursor(cursor);
    return true;
}

void PrincipalEXE::buscarRespuesta_Click() {
    if (trabajando)
        return;
    auto r = std::make_shared<Respuesta>();
    enSegundoPlano(
        [this, r] {
            r->fin = cargarMotor();
            if (!r->fin.empty())
                return;
            if (PrologQueryCutFail("borrar_programa") != 1) {
                r->fin = "Error deleting the program: " + excepcionMotor();
                return;
            }
            if (PrologQueryCutFail("cargar_programa") != 1) {
                r->fin = "Error loading the program: " + excepcionMotor();
                return;
            }
            r->id = PrologOpenQuery(pregunta);
            r->resultado = r->id == 0 ? prologExcepcion : PrologNextSolution(r->id);
            if (r->resultado == prologExcepcion)
                r->excepcion = excepcionMotor();
            else if (r->resultado == 1)
                traerRespuesta(*r);
        },
        [this, r] {
            if (!r->fin.empty()) {
                terminarConError(QString::fromUtf8(r->fin));
                return;
            }
            idConsulta = r->id;
            // An exception is not "no": the goal broke (time or stack limit, an error in the
            // goal) and the query it leaves behind can't go on.
            if (r->resultado == prologExcepcion) {
                entorno.avisarError("Error getting the answer:  " + QString::fromUtf8(r->excepcion));
                siguiente->setEnabled(false);
                return;
            }
            if (r->resultado != 1) {
                ponerTexto(textRespuesta, "no");
                return;
            }
            if (!mostrarRespuesta(*r, "Error getting the answer:  "))
                return;
            contadorRespuestas = 1;
            mostrarContador();
            siguiente->setEnabled(true);
        });
}

void PrincipalEXE::siguiente_Click() {
    if (trabajando)
        return;
    auto r = std::make_shared<Respuesta>();
    r->id = idConsulta;
    enSegundoPlano(
        [this, r] {
            r->resultado = PrologNextSolution(r->id);
            if (r->resultado == prologExcepcion)
                r->excepcion = excepcionMotor();
            else if (r->resultado == 1)
                traerRespuesta(*r);
        },
        [this, r] {
            if (r->resultado == prologExcepcion) {
                entorno.avisarError("Error getting the solution:  " + QString::fromUtf8(r->excepcion));
                siguiente->setEnabled(false);
                return;
            }
            if (r->resultado != 1) {
                ponerTexto(textRespuesta, "no");
                siguiente->setEnabled(false);
                return;
            }
            if (!mostrarRespuesta(*r, "Error getting the solution:  "))
                return;
            if (contadorRespuestas < INT16_MAX)
                ++contadorRespuestas;
            mostrarContador();
        });
}

// While a command runs, its engine call is stopped and waited for (a little while at most), and
// the program ends the same way.
void PrincipalEXE::salir_Click() {
    if (trabajando) {
        saliendo = true;
        PrologDetener();
        const auto hasta = std::chrono::steady_clock::now() + esperaSalida;
        while (!hecho->load() && std::chrono::steady_clock::now() < hasta)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (hecho->load()) {
            hilo.join();
        } else {
            std::lock_guard<std::mutex> cerrojo(vivo->m);
            vivo->si = false;
            hilo.detach();   // the program ends: the engine goes with it
        }
    }
    if (!borrarArchivo("vorn.pl"))
        return;
    entorno.terminar(0);
}

std::string preguntaDeArgumentos(int argc, char** argv) {
    std::string pregunta;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            pregunta += ' ';
        pregunta += argv[i];
    }
    return pregunta;
}

QString enLineasCortas(const QString& texto, int ancho) {
    const qsizetype n = texto.size();
    bool largo = false;
    for (qsizetype desde = 0; desde < n && !largo;) {
        qsizetype fin = texto.indexOf(u'\n', desde);
        if (fin < 0)
            fin = n;
        largo = fin - desde > ancho;
        desde = fin + 1;
    }
    if (!largo)
        return texto;
    QString r;
    r.reserve(n + n / (ancho / 2) + 1);
    const QStringView todo(texto);
    for (qsizetype desde = 0; desde < n;) {
        qsizetype fin = texto.indexOf(u'\n', desde);
        if (fin < 0)
            fin = n;
        qsizetype p = desde;
        while (fin - p > ancho) {
            qsizetype corte = p + ancho;
            const qsizetype coma = texto.lastIndexOf(u',', p + ancho - 1);
            if (coma >= p + ancho / 2)
                corte = coma + 1;
            else if (texto[corte - 1].isHighSurrogate())
                --corte;   // a character in two halves stays whole
            r += todo.mid(p, corte - p);
            r += u'\n';
            p = corte;
        }
        r += todo.mid(p, fin - p);
        if (fin < n)
            r += u'\n';
        desde = fin + 1;
    }
    return r;
}
