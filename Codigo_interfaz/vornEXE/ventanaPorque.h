// The "Why?" window of vornEXE: the engine's explanation of the answer on display, as a tree of
// steps that folds and unfolds, each with its literal, the clause it uses and that clause's line
// in the program, and the step in words. Changing the depth asks for the explanation again; the asking is the
// execution window's.
#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTreeWidget>
#include <QWidget>

// The program's clauses, clause 1 first: the line where each begins in the program's listing,
// and its text there.
struct ClausulasPrograma {
    std::vector<int> lineas;
    std::vector<QString> textos;
};

class VentanaPorque : public QWidget {
public:
    // Each step of the tree nests two levels of JSON, and Qt reads at most 1024 of them.
    static constexpr int profundidadInicial = 20, profundidadMaxima = 500;
    enum Columna { columnaLiteral, columnaClausula, columnaLinea, columnaTexto };

    explicit VentanaPorque(QWidget* padre = nullptr);

    // Shows the explanation of the answer, the engine's JSON, each step with the clause it uses
    // as the program has it. False when the JSON can't be read: the tree is then empty.
    bool mostrar(const QString& respuesta, const QByteArray& json, const ClausulasPrograma& clausulas);
    // Empties the tree, for an explanation that could not be had.
    void vaciar();

    // Called with the depth when it changes.
    std::function<void(int)> pedir;

    QLabel* etiRespuesta;   // the answer explained
    QTreeWidget* arbol;
    QLabel* etiProfundidad;
    QSpinBox* profundidad;
    QPushButton* cerrar;

private:
    void profundidad_Changed(int valor);
    void cerrar_Click();
};
