// The program editor "Edit program".
#pragma once

#include "editor.h"

class Programa : public Editor {
    Q_OBJECT
public:
    explicit Programa(Principal& principal);

    QLabel* etiPrograma;
    CajaTexto* textPrograma;  // the program source; Tab types three spaces

protected:
    void cargarDePrincipal() override;
    void compilarTexto() override;
    void entregar() override;
};
