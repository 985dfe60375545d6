// ZEB!'s logo: a not-equal sign over the name, drawn to fit any frame.
#pragma once

#include <QPixmap>
#include <QWidget>

// Draws the logo centred in marco, as large as fits, keeping its proportions.
void dibujarLogo(QPainter& pintor, const QRectF& marco);
QPixmap imagenLogo(int lado);  // square picture, for the window icon

class Logo : public QWidget {
    Q_OBJECT
public:
    explicit Logo(QWidget* padre);
    QSize sizeHint() const override { return {150, 150}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override { return ancho; }

protected:
    void paintEvent(QPaintEvent* evento) override;
};
