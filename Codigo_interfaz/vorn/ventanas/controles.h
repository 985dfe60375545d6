// How ZEB!'s windows look, in vorn and in vornEXE alike: the fonts, the labels and buttons made
// with them, and the logo (logo.h).
#pragma once

#include <QFont>
#include <QLabel>
#include <QPushButton>

QFont fuenteCaja();    // "Courier New", 9.75 pt
QFont fuenteRotulo();  // "Times New Roman", bold, 11.25 pt

QLabel* nuevaEtiqueta(const QString& nombre, const QString& texto, QWidget* padre);
QPushButton* nuevoBoton(const QString& nombre, const QString& texto, QWidget* padre);
