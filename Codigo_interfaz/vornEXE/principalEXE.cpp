// The execution window: its controls and layout, the engine load and the answer browsing.
#include "principalEXE.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPixmap>
#include <QTextCursor>
#include <QVBoxLayout>

#include "entornoEXE.h"
#include "modulos_motor.h"
#include "texto.h"
#include "vbsp.h"

namespace {

// Shows the wait cursor while an engine call blocks the window.
class CursorEspera {
public:
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

QString excepcionMotor() {
    std::string texto;
    PrologGetException(texto);
    return QString::fromUtf8(texto);
}

QString desdeTexto(const Texto& texto) { return QString::fromStdU32String(texto); }

QTextEdit* cajaTexto(QWidget* padre, const char* nombre, const QFont& fuente) {
    auto* caja = new QTextEdit(padre);
    caja->setObjectName(nombre);
    caja->setReadOnly(true);
    caja->setAcceptRichText(false);
    caja->setFont(fuente);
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

    QFont fuenteCajas("Courier New");
    fuenteCajas.setPointSizeF(9.75);
    QFont fuenteRotulos("Times New Roman");
    fuenteRotulos.setPointSizeF(11.25);
    fuenteRotulos.setBold(true);
    QFont fuenteNumero = fuenteRotulos;
    fuenteNumero.setBold(false);

    auto rotulo = [&](const char* nombre, const char* texto, const QFont& fuente) {
        auto* etiqueta = new QLabel(texto, this);
        etiqueta->setObjectName(nombre);
        etiqueta->setFont(fuente);
        return etiqueta;
    };
    auto boton = [&](const char* nombre, const char* texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        b->setFont(fuenteRotulos);
        b->setAutoDefault(false);
        return b;
    };

    etiPrograma = rotulo("etiPrograma", "The program:", fuenteRotulos);
    textPrograma = cajaTexto(this, "textPrograma", fuenteCajas);
    etiPregunta = rotulo("etiPregunta", "The goal:", fuenteRotulos);
    textPregunta = cajaTexto(this, "textPregunta", fuenteCajas);
    etiRespuesta = rotulo("etiRespuesta", "The answer:", fuenteRotulos);
    textRespuesta = cajaTexto(this, "textRespuesta", fuenteCajas);
    numeroRespuesta = rotulo("numeroRespuesta", "", fuenteNumero);
    numeroRespuesta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buscarRespuesta = boton("buscarRespuesta", "First answer");
    siguiente = boton("siguiente", "Next answer");
    siguiente->setEnabled(false);
    salir = boton("salir", "Exit");

    logo = new QLabel(this);
    logo->setObjectName("logo");
    logo->setPixmap(QPixmap(":/vornEXE/logo.png"));
    logo->setScaledContents(true);
    logo->setFixedSize(132, 132);

    textPrograma->setMinimumHeight(altoParaLineas(textPrograma, 12));
    textPregunta->setFixedHeight(altoParaLineas(textPregunta, 2));
    textRespuesta->setFixedHeight(altoParaLineas(textRespuesta, 4));
    textPrograma->setMinimumWidth(440);
    const int anchoBotones = 132;
    buscarRespuesta->setFixedWidth(anchoBotones);
    siguiente->setFixedWidth(anchoBotones);
    salir->setFixedWidth(anchoBotones);

    // Boxes on the left under their labels; logo and answer buttons on the right; Exit centred.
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

    connect(buscarRespuesta, &QPushButton::clicked, this, &PrincipalEXE::buscarRespuesta_Click);
    connect(siguiente, &QPushButton::clicked, this, &PrincipalEXE::siguiente_Click);
    connect(salir, &QPushButton::clicked, this, &PrincipalEXE::salir_Click);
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
    caja->setPlainText(desdeTexto(conSaltosLF(deUtf8(std::string_view(bytes.constData(), bytes.size())))));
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

bool PrincipalEXE::cargar_prolog() {
    bool iniciado = false;
    std::string fallido;
    {
        CursorEspera espera;
        iniciado = PrologInit(carpetaAplicacion.toStdString()) == 1;
        if (iniciado) {
            for (const char* modulo : modulosMotor) {
                if (PrologQueryCutFail("load_files(app('" + std::string(modulo) + "'))") != 1) {
                    fallido = modulo;
                    break;
                }
            }
        }
        if (iniciado && fallido.empty()
            && PrologQueryCutFail(objetivoCargarPrograma(carpetaEntrega, carpetaAplicacion)) != 1)
            fallido = "vorn.pl";
    }
    if (!iniciado) {
        terminarConError("Prolog can't be loaded");
        return false;
    }
    if (!fallido.empty()) {
        terminarConError("'" + QString::fromUtf8(fallido) + "' can't be loaded");
        return false;
    }
    return true;
}

// Shows the engine's answer text, then its display form with the cursor back at the start. An
// answer the reader rejects is reported with its number and ends the program, the raw text left
// in the box.
bool PrincipalEXE::mostrarRespuesta(const std::string& respuesta) {
    const Texto texto = deUtf8(respuesta);
    textRespuesta->setPlainText(desdeTexto(texto));
    try {
        textRespuesta->setPlainText(desdeTexto(compiladorEXE.leerRespuesta(texto)));
    } catch (const ErrorRespuesta& error) {
        terminarConError("Error 0x" + QString::number(error.numero, 16).toUpper() + ": " +
                         desdeTexto(error.mensaje));
        return false;
    }
    QTextCursor cursor = textRespuesta->textCursor();
    cursor.movePosition(QTextCursor::Start);
    textRespuesta->setTextCursor(cursor);
    return true;
}

// Fetches "A" of the open query and shows it; on failure reports errorTexto and the engine's
// exception.
bool PrincipalEXE::traerRespuesta(const QString& errorTexto) {
    std::string respuesta;
    std::int16_t leida;
    {
        CursorEspera espera;
        leida = PrologGetString(idConsulta, "A", respuesta);
    }
    if (leida != 1) {
        entorno.avisarError(errorTexto + excepcionMotor());
        return false;
    }
    return mostrarRespuesta(respuesta);
}

void PrincipalEXE::buscarRespuesta_Click() {
    if (!cargar_prolog())
        return;
    std::int16_t resultado;
    {
        CursorEspera espera;
        resultado = PrologQueryCutFail("borrar_programa");
    }
    if (resultado != 1) {
        terminarConError("Error deleting the program: " + excepcionMotor());
        return;
    }
    {
        CursorEspera espera;
        resultado = PrologQueryCutFail("cargar_programa");
    }
    if (resultado != 1) {
        terminarConError("Error loading the program: " + excepcionMotor());
        return;
    }
    {
        CursorEspera espera;
        idConsulta = PrologOpenQuery(pregunta);
        resultado = idConsulta == 0 ? prologExcepcion : PrologNextSolution(idConsulta);
    }
    // An exception is not "no": the goal broke (time or stack limit, an error in the goal) and
    // the query it leaves behind can't go on.
    if (resultado == prologExcepcion) {
        entorno.avisarError("Error getting the answer:  " + excepcionMotor());
        siguiente->setEnabled(false);
        return;
    }
    if (resultado != 1) {
        textRespuesta->setPlainText("no");
        return;
    }
    if (!traerRespuesta("Error getting the answer:  "))
        return;
    contadorRespuestas = 1;
    mostrarContador();
    siguiente->setEnabled(true);
}

void PrincipalEXE::siguiente_Click() {
    std::int16_t resultado;
    {
        CursorEspera espera;
        resultado = PrologNextSolution(idConsulta);
    }
    if (resultado == prologExcepcion) {
        entorno.avisarError("Error getting the solution:  " + excepcionMotor());
        siguiente->setEnabled(false);
        return;
    }
    if (resultado != 1) {
        textRespuesta->setPlainText("no");
        siguiente->setEnabled(false);
        return;
    }
    if (!traerRespuesta("Error getting the solution:  "))
        return;
    if (contadorRespuestas < INT16_MAX)
        ++contadorRespuestas;
    mostrarContador();
}

void PrincipalEXE::salir_Click() {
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
