// The fonts, labels and buttons of every window.
#include "controles.h"

// Builds the two shared fonts afresh on each call, gives the label font to the labels and buttons
// made here, and chains controls for Tab.
QFont fuenteCaja() {
    QFont fuente(QStringLiteral("Courier New"));
    fuente.setStyleHint(QFont::TypeWriter);
    fuente.setPointSizeF(9.75);
    return fuente;
}

QFont fuenteRotulo() {
    QFont fuente(QStringLiteral("Times New Roman"));
    fuente.setStyleHint(QFont::Serif);
    fuente.setPointSizeF(11.25);
    fuente.setBold(true);
    return fuente;
}

QLabel* nuevaEtiqueta(const QString& nombre, const QString& texto, QWidget* padre) {
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setFont(fuenteRotulo());
    return etiqueta;
}

QPushButton* nuevoBoton(const QString& nombre, const QString& texto, QWidget* padre) {
    auto* boton = new QPushButton(texto, padre);
    boton->setObjectName(nombre);
    boton->setFont(fuenteRotulo());
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter would then
    // press it.
    boton->setAutoDefault(false);
    boton->setMinimumSize(150, 30);
    return boton;
}

void ordenDeTabulacion(std::initializer_list<QWidget*> controles) {
    QWidget* anterior = nullptr;
    for (QWidget* control : controles) {
        // setTabOrder links two widgets at a time: a, b, c gives (a, b), then (b, c).
        if (anterior)
            QWidget::setTabOrder(anterior, control);
        anterior = control;
    }
}
