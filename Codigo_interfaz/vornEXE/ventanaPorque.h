// The "Why?" window of vornEXE: the engine's explanation of the answer on display, as a tree of
// steps that folds and unfolds, each step in words with its literal, the clause it uses and that
// clause's line in the program. Changing the depth asks for the explanation again; the asking is
// the execution window's.
#pragma once

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

#include "cajaLectura.h"
#include "sesion.h"

class VentanaPorque : public QWidget {
public:
    // Each step of the tree nests two levels of JSON, and Qt reads at most 1024 of them.
    static constexpr int profundidadInicial = 20, profundidadMaxima = 500;
    // The tree is drawn in the column of the words, the first one shown.
    enum Columna { columnaLiteral, columnaClausula, columnaLinea, columnaTexto };
    // A cell shows at most this many characters, and a tooltip the whole text, in lines of
    // anchoNota characters and at most largoNota in all.
    static constexpr int largoCelda = 300, anchoNota = 100, largoNota = 4000;

    // Opens at a size that leaves room around it on the screen, whatever the explanation holds;
    // Escape closes it.
    explicit VentanaPorque(QWidget* padre = nullptr);

    // Shows the explanation of the answer, the session's JSON, each step with the line the JSON
    // gives it and the clause it uses as the program's text has it. False when the JSON can't be
    // read: the tree is then empty.
    bool mostrar(const QString& respuesta, const QByteArray& json, const ClausulasPrograma& clausulas);
    // Empties the tree, for an explanation that could not be had.
    void vaciar();

    // Called with the depth when it changes.
    std::function<void(int)> pedir;

    QLabel* etiRespuesta;          // "The answer:"
    CajaLectura* textRespuesta;    // the answer explained
    QTreeWidget* arbol;
    QLabel* etiProfundidad;
    QSpinBox* profundidad;
    QPushButton* cerrar;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;   // the columns' first widths, for the contents

private:
    void profundidad_Changed(int valor);
    void cerrar_Click();
    void repartirColumnas();
    int palabrasEnteras() const;

    bool repartidas = false;   // the columns have their first widths
};

// The engine names a variable that a disequality quantifies $VAR(*A), counting such variables
// apart from the others; the answer names it in the one sequence of all its names
// (X = _A, _A ≠ f(*B)). Maps each engine name met in textos to the name to show: the answer's,
// where one of the disequalities of the goal's literals (raices, whose disequalities are the
// answer's) is one of the answer's but for these names; otherwise a name of the sequence that
// neither the answer nor textos use.
QHash<QString, QString> nombresCuantificados(const QString& respuesta, const QStringList& raices,
                                             const QStringList& textos);
// texto with each $VAR(N) written as the name nombres gives N, or as N.
QString conNombres(const QString& texto, const QHash<QString, QString>& nombres);
