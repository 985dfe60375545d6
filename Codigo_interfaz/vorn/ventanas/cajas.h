// The rich-text boxes of vorn's windows: the typing rules of the editors (character filter, Tab),
// the keys that leave a box, and the line ends of the texts that go in and out of a box.
#pragma once

#include <QTextEdit>

#include "cajaLectura.h"
#include "controles.h"
#include "texto.h"

// The characters an editor accepts from the keyboard besides Backspace and Enter: letters a-z and
// A-Z, digits, ñ, Ñ, ( ) _ - : . , ! = [ ] | / * % and the space.
bool caracterAdmitido(char32_t c);

class CajaTexto : public QTextEdit {
    Q_OBJECT
public:
    CajaTexto(const QString& nombre, QWidget* padre);

    // Typed characters go through caracterAdmitido; Tab becomes three spaces when tabEnEspacios,
    // and otherwise types nothing. Pasted and loaded text is not filtered. In every box
    // Ctrl+Tab and Ctrl+Shift+Tab leave it, forwards and backwards.
    void filtrarTeclado(bool tabEnEspacios);
    // Read-only, with a caret that shows when the box has the focus and keys that move through
    // the text; Tab leaves it.
    void soloLectura();

    Texto textoPlano() const;        // every line break CR LF, as the translator reads it
    void mostrar(const Texto& texto);  // plain text; CR, CR LF and LF each end a line

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void inputMethodEvent(QInputMethodEvent* evento) override;

private:
    bool filtrar = false;
    bool tabEnEspacios = false;
};

// Makes documento the content of caja, which takes it over; the old content is dropped. Filling
// a document away from its box and then handing it over is many times faster than editing the
// box's own document (a program of 20,000 lines: a tenth of a second against over a second).
void reemplazarDocumento(QTextEdit& caja, QTextDocument* documento);
// Replaces the content of destino by that of origen, formatting included.
void copiarContenido(QTextEdit& destino, const QTextEdit& origen);
