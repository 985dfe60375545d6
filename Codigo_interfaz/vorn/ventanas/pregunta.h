// The goal editor "Edit goal".
#pragma once

#include "editor.h"

class Pregunta : public Editor {
    Q_OBJECT
public:
    explicit Pregunta(Principal& principal);

    QLabel* etiPrograma;
    CajaTexto* textPrograma;   // the main window's program, for reference
    QLabel* etiPregunta;
    CajaTexto* textPregunta;   // the goal source; Tab types nothing

protected:
    void cargarDePrincipal() override;
    void compilarTexto() override;
    void entregar() override;
};
