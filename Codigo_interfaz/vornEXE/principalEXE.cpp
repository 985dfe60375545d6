// The execution window: its controls and layout, the engine load and the answer browsing.
#include "principalEXE.h"

#include <chrono>
#include <optional>
#include <string>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QTextCursor>
#include <QVBoxLayout>

#include "archivos.h"
#include "cargaMotor.h"
#include "clausula_nombrada.h"
#include "compilador.h"
#include "controles.h"
#include "entrega.h"
#include "texto.h"
#include "vbsp.h"

namespace {

// Shows the wait cursor while the window waits for the engine before it is shown.
class CursorEspera {
public:
    // Qt keeps override cursors on a stack, so each push here needs the one pop in the destructor,
    // which runs on whatever path leaves the scope.
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time, taking off one that some other code had set.
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// How long "Exit" waits for a stopped engine call to return before it ends the program anyway.
constexpr auto esperaSalida = std::chrono::seconds(3);

// A character above U+FFFF becomes two UTF-16 halves here, which is why enLineasCortas checks for
// surrogates before it cuts.
QString desdeTexto(const Texto& texto) { return QString::fromStdU32String(texto); }

const QString textoBuscando = QStringLiteral("Searching...");

}  // namespace

PrincipalEXE::PrincipalEXE(EntornoEXE& entorno, QString carpetaAplicacion_, std::string pregunta,
                           QString carpetaEntrega_)
    : entorno(entorno), carpetaAplicacion(std::move(carpetaAplicacion_)),
      carpetaEntrega(carpetaEntrega_.isEmpty() ? carpetaAplicacion : std::move(carpetaEntrega_)),
      pregunta(std::move(pregunta)),
      sesion(carpetaAplicacion.toStdString(), carpetaEntrega.toStdString()) {
    setObjectName("principalEXE");
    setWindowTitle("Execution");
    setWindowIcon(QIcon(imagenLogo(64)));
    crearCajas();
    crearBotones();
    disponer();
    connect(buscarRespuesta, &QPushButton::clicked, this, &PrincipalEXE::buscarRespuesta_Click);
    connect(siguiente, &QPushButton::clicked, this, &PrincipalEXE::siguiente_Click);
    connect(porque, &QPushButton::clicked, this, &PrincipalEXE::porque_Click);
    connect(salir, &QPushButton::clicked, this, &PrincipalEXE::salir_Click);
}

void PrincipalEXE::crearCajas() {
    etiPrograma = nuevaEtiqueta("etiPrograma", "The program:", this);
    textPrograma = new CajaLectura("textPrograma", this);
    etiPregunta = nuevaEtiqueta("etiPregunta", "The goal:", this);
    textPregunta = new CajaLectura("textPregunta", this);
    etiRespuesta = nuevaEtiqueta("etiRespuesta", "The answer:", this);
    textRespuesta = new CajaLectura("textRespuesta", this);
    numeroRespuesta = nuevaEtiqueta("numeroRespuesta", "", this);
    QFont fuenteNumero = fuenteRotulo();
    fuenteNumero.setBold(false);
    numeroRespuesta->setFont(fuenteNumero);
    numeroRespuesta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    textPrograma->setMinimumHeight(textPrograma->altoParaLineas(12));
    textPregunta->setFixedHeight(textPregunta->altoParaLineas(2));
    textRespuesta->setMinimumHeight(textRespuesta->altoParaLineas(4));
    textPrograma->setMinimumWidth(440);
}

void PrincipalEXE::crearBotones() {
    buscarRespuesta = nuevoBoton("buscarRespuesta", "First answer", this);
    siguiente = nuevoBoton("siguiente", "Next answer", this);
    siguiente->setEnabled(false);
    porque = nuevoBoton("porque", "Why?", this);
    porque->setEnabled(false);
    salir = nuevoBoton("salir", "Exit", this);
    for (QPushButton* boton : {buscarRespuesta, siguiente, salir})
        boton->setFixedWidth(132);
    porque->setFixedWidth(76);
    logo = new Logo(this);
    logo->setFixedSize(132, 132);
}

// Boxes on the left under their labels; logo and answer buttons on the right, "Why?" beside
// "Next answer"; Exit centred. The program box and the answer box share the room the window has
// to spare.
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
    auto* botonesRespuesta = new QGridLayout;
    botonesRespuesta->setSpacing(6);
    botonesRespuesta->addWidget(buscarRespuesta, 0, 0);
    botonesRespuesta->addWidget(siguiente, 1, 0);
    botonesRespuesta->addWidget(porque, 1, 1);
    botonesRespuesta->setRowStretch(2, 1);
    rejilla->addLayout(botonesRespuesta, 5, 1);
    rejilla->addWidget(salir, 6, 0, 1, 2, Qt::AlignHCenter);
    rejilla->setRowMinimumHeight(6, salir->sizeHint().height() + 16);
    rejilla->setRowStretch(1, 3);
    rejilla->setRowStretch(5, 2);
    rejilla->setColumnStretch(0, 1);
}

QString PrincipalEXE::rutaArchivo(const char* nombre) const {
    return carpetaEntrega + "/" + QString::fromUtf8(nombre);
}

// Callers return straight after this, giving up what they were doing, so they don't count on
// terminar never coming back.
void PrincipalEXE::terminarConError(const QString& texto) {
    entorno.avisarError(texto);
    entorno.terminar(1);
}

// Loads a hand-off listing as plain text; its lines may end in CR, CR LF or LF.
bool PrincipalEXE::cargarTexto(const char* nombre, CajaLectura* caja, Texto* texto) {
    // A listing is never larger than what vorn writes; a FIFO or a device there could block.
    // The folder is named nowhere: it is the run's own, and means nothing to the reader.
    const QString ruta = rutaArchivo(nombre);
    std::string bytes;
    if (const QString por = leerArchivo(ruta, bytes); !por.isEmpty()) {
        terminarConError("The file " + QString::fromUtf8(nombre) + " can't be read: " + por);
        return false;
    }
    const Texto leido = deUtf8(bytes);
    caja->ponerTexto(desdeTexto(conSaltosLF(leido)));
    if (texto)
        *texto = conSaltosCRLF(leido);
    return true;
}

// A hand-off without it is one made by hand: the listing stands for the text.
bool PrincipalEXE::cargarTextoPrograma(bool& leido) {
    const QString ruta = rutaArchivo(archivoTextoPrograma);
    leido = QFileInfo(ruta).isSymLink() || QFileInfo::exists(ruta);
    if (!leido)
        return true;
    std::string bytes;
    if (const QString por = leerArchivo(ruta, bytes); !por.isEmpty()) {
        terminarConError("The file " + QString::fromUtf8(archivoTextoPrograma) + " can't be read: " + por);
        return false;
    }
    programa = conSaltosCRLF(deUtf8(bytes));
    return true;
}

bool PrincipalEXE::borrarArchivo(const char* nombre) {
    QFile archivo(rutaArchivo(nombre));
    if (!archivo.remove()) {
        terminarConError("The file " + QString::fromUtf8(nombre) + " can't be deleted: " + archivo.errorString());
        return false;
    }
    return true;
}

void PrincipalEXE::mostrarContador() { numeroRespuesta->setText(QString::number(contadorRespuestas)); }

// Filled by the worker thread and then read by the window's thread. The two never use it at once,
// because the reading step is queued only after the work is over, so it needs no lock. When fin
// has text, the engine was not asked and motor means nothing.
struct PrincipalEXE::Respuesta {
    std::string fin;                 // a message that ends the program
    RespuestaMotor motor;            // what the engine gave
    Texto mostrada;                  // the answer's display form
    std::optional<ErrorRespuesta> error;   // the reader's, instead
};

PrincipalEXE::~PrincipalEXE() {
    {
        // Under the lock, a worker is either past posting its closing step or will see the flag
        // and post nothing. A step already posted is dropped by Qt with the window.
        std::lock_guard<std::mutex> cerrojo(vivo->m);
        vivo->si = false;
    }
    // Destroying a std::thread that is still joinable would end the process, so the engine call is
    // told to stop and the thread is joined first.
    if (hilo.joinable()) {
        PrologDetener();
        hilo.join();
        PrologReanudar();
    }
}

// The busy cursor shows over the boxes too, which have a cursor of their own.
void PrincipalEXE::ponerTrabajando(bool si) {
    trabajando = si;
    if (si) {
        siguienteAntes = siguiente->isEnabled();
        porqueAntes = porque->isEnabled();
        for (QPushButton* boton : {buscarRespuesta, siguiente, porque})
            if (focusWidget() == boton) {
                focoAntes = boton;
                textRespuesta->setFocus();
            }
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    for (CajaLectura* caja : {textPrograma, textPregunta, textRespuesta})
        caja->viewport()->setCursor(si ? Qt::BusyCursor : Qt::IBeamCursor);
    if (ventanaPorque) {
        if (si)
            ventanaPorque->setCursor(Qt::BusyCursor);
        else
            ventanaPorque->unsetCursor();
    }
    buscarRespuesta->setEnabled(!si);
    siguiente->setEnabled(!si && siguienteAntes);
    porque->setEnabled(!si && porqueAntes);
}

// A command that the last one started keeps it until it ends too.
void PrincipalEXE::devolverFoco() {
    if (trabajando)
        return;
    if (focoAntes && focusWidget() == textRespuesta)
        (focoAntes->isEnabled() ? focoAntes : buscarRespuesta)->setFocus();
    focoAntes = nullptr;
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
            devolverFoco();
        }, Qt::QueuedConnection);
    });
}

// Keeps the window's thread handling events, which the closing step queued by enSegundoPlano needs
// in order to run and clear trabajando; that same event wakes the loop.
void PrincipalEXE::esperar() {
    while (trabajando && !saliendo)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void PrincipalEXE::Form_Load() {
    bool conTexto = false;
    if (!cargarTexto(archivoListadoPrograma, textPrograma, &programa)
        || !cargarTexto(archivoListadoPregunta, textPregunta) || !cargarTextoPrograma(conTexto))
        return;
    if (!cargar_prolog())
        return;
    if (!borrarArchivo(archivoListadoPrograma) || !borrarArchivo(archivoListadoPregunta)
        || (conTexto && !borrarArchivo(archivoTextoPrograma)))
        return;
    contadorRespuestas = 0;
    mostrarContador();
    show();
    siguiente->setEnabled(false);
    porque->setEnabled(false);
    buscarRespuesta->setFocus();   // Space asks for the first answer
}

std::string PrincipalEXE::cargarMotor() {
    return conLineaDelPrograma(mensajeCarga(sesion.cargarMotor(), CausaCarga::delPrograma));
}

// A clause that the engine names by its number is shown by its line in the program's text, as
// "Why?" shows it. The program is read for its clauses only when a message names one.
std::string PrincipalEXE::conLineaDelPrograma(std::string texto) {
    if (clausulaNombrada(texto) == 0)
        return texto;
    clausulasDelPrograma();
    return sesion.nombrarPorLinea(std::move(texto));
}

bool PrincipalEXE::cargar_prolog() {
    // Shared with the worker, which could still write to it after this method has returned, when
    // esperar ends early because of saliendo.
    auto fallo = std::make_shared<std::string>();
    {
        // The inner block restores the cursor before any error message is shown.
        CursorEspera espera;
        enSegundoPlano([this, fallo] { *fallo = cargarMotor(); }, [] {});
        esperar();
    }
    // Tested before fallo is read, since on this path the worker may not have finished writing it.
    if (saliendo)
        return false;
    if (!fallo->empty()) {
        terminarConError(QString::fromUtf8(*fallo));
        return false;
    }
    return true;
}

void PrincipalEXE::leerRespuesta(Respuesta& r) {
    if (r.motor.tipo != RespuestaMotor::respuesta)
        return;
    // The worker calls this, so a rejected answer is stored in the result and left for
    // mostrarRespuesta to report on the window's thread.
    try {
        r.mostrada = compiladorEXE.leerRespuesta(deUtf8(r.motor.texto));
    } catch (const ErrorRespuesta& error) {
        r.error = error;
    }
}

QString PrincipalEXE::buscando() {
    QString antes = textRespuesta->texto();
    textRespuesta->ponerTexto(textoBuscando);
    return antes;
}

// Shows the answer, "no", or errorTexto and the engine's exception, the box as it was before.
// After an exception in the search the query is over, and "Next answer" with it. An answer the
// reader rejects is reported with its number and ends the program, the engine's text left in
// the box.
bool PrincipalEXE::mostrarRespuesta(const Respuesta& r, const QString& errorTexto, const QString& antes) {
    if (r.motor.tipo == RespuestaMotor::noHayMas) {
        textRespuesta->ponerTexto("no");
        return false;
    }
    if (r.motor.tipo == RespuestaMotor::excepcion) {
        textRespuesta->ponerTexto(antes);
        entorno.avisarError(errorTexto + QString::fromUtf8(r.motor.texto));
        if (r.motor.paso != RespuestaMotor::lectura)
            siguiente->setEnabled(false);
        return false;
    }
    if (r.error) {
        textRespuesta->ponerTexto(QString::fromUtf8(r.motor.texto));
        terminarConError("Error 0x" + QString::number(r.error->numero, 16).toUpper() + ": " +
                         desdeTexto(r.error->mensaje));
        return false;
    }
    textRespuesta->ponerTexto(desdeTexto(r.mostrada));
    QTextCursor cursor = textRespuesta->textCursor();
    cursor.movePosition(QTextCursor::Start);
    textRespuesta->setTextCursor(cursor);
    return true;
}

void PrincipalEXE::buscarRespuesta_Click() {
    if (trabajando)
        return;
    if (ventanaPorque)
        ventanaPorque->close();
    auto r = std::make_shared<Respuesta>();
    const QString antes = buscando();
    enSegundoPlano(
        [this, r] {
            r->fin = cargarMotor();
            if (r->fin.empty())
                r->fin = conLineaDelPrograma(mensajeCarga(sesion.cargarPrograma(), CausaCarga::delPrograma));
            if (!r->fin.empty())
                return;
            r->motor = sesion.primeraRespuesta(pregunta);
            leerRespuesta(*r);
        },
        [this, r, antes] {
            if (!r->fin.empty()) {
                textRespuesta->ponerTexto(antes);
                terminarConError(QString::fromUtf8(r->fin));
                return;
            }
            // "no" leaves the counter and "Next answer" as they are.
            const bool mostrada = mostrarRespuesta(*r, "Error getting the answer:  ", antes);
            porque->setEnabled(mostrada);
            if (!mostrada)
                return;
            contadorRespuestas = 1;
            mostrarContador();
            siguiente->setEnabled(true);
        });
}

void PrincipalEXE::siguiente_Click() {
    if (trabajando)
        return;
    if (ventanaPorque)
        ventanaPorque->close();
    auto r = std::make_shared<Respuesta>();
    const QString antes = buscando();
    enSegundoPlano(
        [this, r] {
            r->motor = sesion.siguienteRespuesta();
            leerRespuesta(*r);
        },
        [this, r, antes] {
            const bool mostrada = mostrarRespuesta(*r, "Error getting the solution:  ", antes);
            porque->setEnabled(mostrada);
            if (!mostrada) {
                if (r->motor.tipo == RespuestaMotor::noHayMas)
                    siguiente->setEnabled(false);
                return;
            }
            if (contadorRespuestas < INT16_MAX)
                ++contadorRespuestas;
            mostrarContador();
        });
}

void PrincipalEXE::porque_Click() {
    if (trabajando)
        return;
    if (!ventanaPorque) {
        // Made once and kept for later clicks. A change of depth asks for a new explanation only
        // while the window is visible.
        ventanaPorque = new VentanaPorque(this);
        ventanaPorque->pedir = [this](int profundidad) {
            if (ventanaPorque->isVisible())
                explicar(profundidad);
        };
    }
    explicar(ventanaPorque->profundidad->value());
}

// The translator reads the program's text again as it did in the editor, or the listing, its
// echo, as it wrote it.
const ClausulasPrograma& PrincipalEXE::clausulasDelPrograma() {
    if (!clausulasLeidas) {
        clausulasLeidas = true;
        Compilador k;
        bool compilado = false;
        k.compilarPrograma(programa, compilado);
        if (compilado) {
            sesion.clausulas.lineas = k.lineasClausulas;
            for (const Texto& texto : k.textosClausulas)
                sesion.clausulas.textos.push_back(aUtf8(texto));
        }
    }
    return sesion.clausulas;
}

void PrincipalEXE::explicar(int profundidad) {
    if (trabajando) {
        profundidadPendiente = profundidad;
        return;
    }
    auto e = std::make_shared<ExplicacionMotor>();
    enSegundoPlano(
        [this, e, profundidad] {
            clausulasDelPrograma();
            *e = sesion.explicarRespuesta(profundidad);
        },
        [this, e, profundidad] {
            if (!e->hecha) {
                ventanaPorque->vaciar();
                entorno.avisarError("Error explaining the answer: " + QString::fromUtf8(e->texto));
            } else if (!ventanaPorque->mostrar(textRespuesta->texto(), QByteArray::fromStdString(e->texto),
                                               sesion.clausulas)) {
                entorno.avisarError("The engine's explanation can't be read");
            } else if (ventanaPorque->isVisible()) {
                ventanaPorque->raise();
            } else {
                ventanaPorque->show();
            }
            const std::optional<int> otra = std::exchange(profundidadPendiente, std::nullopt);
            if (otra && *otra != profundidad && ventanaPorque->isVisible() && porque->isEnabled())
                explicar(*otra);
        });
}

// While a command runs, its engine call is stopped and waited for (a little while at most), and
// the program ends the same way.
void PrincipalEXE::salir_Click() {
    detenerTrabajo();
    if (!borrarArchivo(archivoProgramaCompilado))
        return;
    entorno.terminar(0);
}

void PrincipalEXE::terminarPorSenal(int codigo) {
    detenerTrabajo();
    QFile::remove(rutaArchivo(archivoProgramaCompilado));
    entorno.terminar(codigo);
}

void PrincipalEXE::detenerTrabajo() {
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
}

// Joins the arguments after the program's name with one space: "p(X)," and "q(X)" give "p(X),
// q(X)". With no arguments the goal is empty.
std::string preguntaDeArgumentos(int argc, char** argv) {
    std::string pregunta;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            pregunta += ' ';
        pregunta += argv[i];
    }
    return pregunta;
}
