// How ZEB!'s windows look, in vorn and in vornEXE alike: the fonts, the labels and buttons made
// with them, the order Tab takes through them, the logo (logo.h) and the read-only boxes
// (cajaLectura.h).
#pragma once

#include <initializer_list>

#include <QFont>
#include <QLabel>
#include <QPushButton>

QFont fuenteCaja();    // "Courier New", 9.75 pt
QFont fuenteRotulo();  // "Times New Roman", bold, 11.25 pt

QLabel* nuevaEtiqueta(const QString& nombre, const QString& texto, QWidget* padre);
QPushButton* nuevoBoton(const QString& nombre, const QString& texto, QWidget* padre);

// Tab goes through the controls in the order given, as a person reads the window.
void ordenDeTabulacion(std::initializer_list<QWidget*> controles);
