// The program editor "Edit program".
#pragma once

#include "editor.h"

class Programa : public Editor {
    Q_OBJECT
public:
    // original: the text that every visit starts from, with its formatting.
    Programa(QWidget* principal, Compilador& compilador, Dialogos& dialogos, const QTextEdit& original);

    QLabel* etiPrograma;
    CajaTexto* textPrograma;  // the program source; Tab types three spaces

protected:
    void cargarTextos() override;
    void compilarTexto() override;

private:
    void crearCajas();
    void disponer();

    const QTextEdit& original;
};
