// The message boxes and file dialogs that vorn's windows show to a person.
#include "dialogos.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "texto.h"

namespace {

// Turns each request into one modal Qt dialog over the active window. Messages go through
// mostrarCaja, which evens out line ends first, and file choices pass their filter through
// filtroQt. The two file dialogs share carpeta, which changes only once a file is chosen, so
// cancelling leaves the next starting folder as it was.
const QString titulo = QStringLiteral("ZEB!");

QWidget* ventanaActiva() { return QApplication::activeWindow(); }

// A box shows CR, CR LF and LF alike as line breaks.
QString paraMostrar(const QString& texto) {
    return QString::fromStdU32String(conSaltosLF(texto.toStdU32String()));
}

int mostrarCaja(QMessageBox::Icon icono, const QString& texto, QMessageBox::StandardButtons botones) {
    QMessageBox caja(icono, titulo, paraMostrar(texto), botones, ventanaActiva());
    // The default, AutoText, would render a message that looks like HTML, such as one quoting a
    // file name with tags.
    caja.setTextFormat(Qt::PlainText);
    return caja.exec();
}

}  // namespace

bool DialogosQt::preguntar(const QString& texto) {
    // Escape or the close box counts as No, the one button with a rejecting role.
    return mostrarCaja(QMessageBox::Question, texto, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void DialogosQt::informar(const QString& texto) {
    mostrarCaja(QMessageBox::Information, texto, QMessageBox::Ok);
}

void DialogosQt::avisarError(const QString& texto) {
    mostrarCaja(QMessageBox::Critical, texto, QMessageBox::Ok);
}

std::optional<QString> DialogosQt::archivoParaAbrir(const QString& filtro) {
    // getOpenFileName only returns a file that exists.
    const QString ruta = QFileDialog::getOpenFileName(ventanaActiva(), titulo,
        carpeta.isEmpty() ? QDir::homePath() : carpeta, filtroQt(filtro));
    if (ruta.isEmpty())
        return std::nullopt;
    carpeta = QFileInfo(ruta).absolutePath();
    return ruta;
}

std::optional<QString> DialogosQt::archivoParaGuardar(const QString& filtro) {
    // Overwriting an existing file is confirmed by the dialog.
    const QString qt = filtroQt(filtro);
    // The dialog opens with the first filter selected; the user's final choice lands here and is
    // not used.
    QString elegido = qt.section(QStringLiteral(";;"), 0, 0);
    const QString ruta = QFileDialog::getSaveFileName(ventanaActiva(), titulo,
        carpeta.isEmpty() ? QDir::homePath() : carpeta, qt, &elegido);
    if (ruta.isEmpty())
        return std::nullopt;
    carpeta = QFileInfo(ruta).absolutePath();
    return ruta;
}

QString filtroQt(const QString& filtro) {
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList entradas;
    // Steps by pairs; a last description without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QString patron = partes[i + 1];
        patron.replace(QStringLiteral("*.*"), QStringLiteral("*"));  // every file, with or without a dot
        QString descripcion = partes[i];
        // Cuts the description's own parenthesis, since the pattern is added again below: "All
        // Files (*.*)" becomes "All Files", then "All Files (*)".
        const qsizetype abre = descripcion.lastIndexOf(QLatin1Char('('));
        if (abre >= 0)
            descripcion = descripcion.left(abre).trimmed();
        // Qt separates patterns with spaces, so "*.a;*.b" becomes "(*.a *.b)".
        entradas << descripcion + QStringLiteral(" (") + patron.replace(QLatin1Char(';'), QLatin1Char(' '))
                        + QLatin1Char(')');
    }
    return entradas.join(QStringLiteral(";;"));
}
