// The logo, drawn with QPainter: a rounded square in deep blue, a gold not-equal sign and the
// name in white.
#include "logo.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Paints the logo from shapes laid out on a fixed 100 x 100 grid, which is moved and scaled into
// the frame, so the same coordinates serve every size. The icon picture and the widget each open
// their own painter and pass it here, and it comes back with its state restored.
void dibujarLogo(QPainter& pintor, const QRectF& marco) {
    const qreal lado = std::min(marco.width(), marco.height());
    // Leaves before save(), so save and restore stay paired.
    if (lado <= 0)
        return;
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    // Moves before scaling, so the offset is in the frame's units: a 200 x 100 frame at the origin
    // shifts by (50, 0).
    pintor.translate(marco.center().x() - lado / 2, marco.center().y() - lado / 2);
    pintor.scale(lado / 100.0, lado / 100.0);  // from here on the logo is 100 x 100

    QLinearGradient fondo(0, 0, 100, 100);
    fondo.setColorAt(0, QColor(0x1B, 0x3A, 0x6B));
    fondo.setColorAt(1, QColor(0x2E, 0x75, 0xB6));
    pintor.setPen(QPen(QColor(0x12, 0x28, 0x4A), 1.5));
    pintor.setBrush(fondo);
    pintor.drawRoundedRect(QRectF(2, 2, 96, 96), 16, 16);

    // The not-equal sign: two bars and a stroke across them.
    const QColor oro(0xF4, 0xB9, 0x42);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(oro);
    pintor.drawRoundedRect(QRectF(24, 24, 52, 8.5), 4, 4);
    pintor.drawRoundedRect(QRectF(24, 42, 52, 8.5), 4, 4);
    QPen trazo(oro, 8.5, Qt::SolidLine, Qt::RoundCap);
    pintor.setPen(trazo);
    pintor.drawLine(QPointF(60, 12), QPointF(40, 62));

    QFont letra(QStringLiteral("Times New Roman"));
    letra.setStyleHint(QFont::Serif);
    letra.setBold(true);
    letra.setPixelSize(25);
    QPainterPath nombre;
    nombre.addText(0, 0, letra, QStringLiteral("ZEB!"));
    const QRectF caja = nombre.boundingRect();
    // Placed by its painted bounds, so the name stays centred with its bottom at 86 whichever font
    // is used.
    nombre.translate(50 - caja.center().x(), 86 - caja.bottom());
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Qt::white);
    pintor.drawPath(nombre);
    pintor.restore();
}

QPixmap imagenLogo(int lado) {
    QPixmap imagen(lado, lado);
    // A new QPixmap starts with undefined pixels, which would show around the rounded corners.
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    dibujarLogo(pintor, QRectF(0, 0, lado, lado));
    return imagen;
}

Logo::Logo(QWidget* padre) : QWidget(padre) {
    setObjectName(QStringLiteral("logo"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(64, 64);
}

void Logo::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    dibujarLogo(pintor, QRectF(rect()).adjusted(4, 4, -4, -4));
}
