// The "Why?" window: its controls, and the tree built from the engine's JSON.
#include "ventanaPorque.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

#include "controles.h"

namespace {

// One item for the step, and one below it for each of its children, depth first without
// recursion: an explanation may go a thousand steps deep.
void anadirPasos(QTreeWidget* arbol, const QJsonArray& pasos, const ClausulasPrograma& clausulas) {
    // A step still waiting to become a row, with the item it goes under; padre is null for the
    // steps at the top of the tree.
    struct Pendiente {
        QJsonObject paso;
        QTreeWidgetItem* padre;
    };
    std::vector<Pendiente> pendientes;
    // The vector serves as a stack, so steps are pushed last to first and come off in the order of
    // the JSON. An empty array pushes nothing.
    for (qsizetype i = pasos.size(); i-- > 0;) pendientes.push_back({pasos[i].toObject(), nullptr});
    while (!pendientes.empty()) {
        // The entry is moved out before the pop because the pushes further down may reallocate the
        // vector, which would leave a reference into it dangling.
        const Pendiente p = std::move(pendientes.back());
        pendientes.pop_back();
        auto* item = p.padre ? new QTreeWidgetItem(p.padre) : new QTreeWidgetItem(arbol);
        // A missing or non-numeric "clause" reads as 0, and the clause and line columns then stay
        // blank.
        const int clausula = p.paso["clause"].toInt();
        const QString instancia = p.paso["instance"].toString();
        const QString texto = p.paso["text"].toString();
        item->setText(VentanaPorque::columnaLiteral, p.paso["literal"].toString());
        if (clausula > 0) {
            // Clauses count from 1 and the vectors from 0: clause 3 is found at index 2.
            const auto n = std::size_t(clausula) - 1;
            // Both vectors are checked since nothing here makes their lengths agree. For a clause
            // outside them the row shows the step's own instance and no line.
            const bool conocida = n < clausulas.lineas.size() && n < clausulas.textos.size();
            item->setText(VentanaPorque::columnaClausula,
                          QString::number(clausula) + ": " + (conocida ? clausulas.textos[n] : instancia));
            if (conocida)
                item->setText(VentanaPorque::columnaLinea, QString::number(clausulas.lineas[n]));
        }
        item->setText(VentanaPorque::columnaTexto, texto);
        const QString nota = instancia.isEmpty() ? texto : texto + "\n" + instancia;
        for (int c = 0; c < arbol->columnCount(); ++c) item->setToolTip(c, nota);
        const QJsonArray hijos = p.paso["children"].toArray();
        // The children land on top of the step's remaining siblings, so a whole branch is built
        // before the next sibling. Their parent item already exists by then.
        for (qsizetype i = hijos.size(); i-- > 0;) pendientes.push_back({hijos[i].toObject(), item});
    }
}

}  // namespace

VentanaPorque::VentanaPorque(QWidget* padre) : QWidget(padre, Qt::Window) {
    setObjectName("ventanaPorque");
    setWindowTitle("Why?");
    etiRespuesta = nuevaEtiqueta("etiRespuesta", "", this);
    etiRespuesta->setFont(fuenteCaja());
    etiRespuesta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    arbol = new QTreeWidget(this);
    arbol->setObjectName("arbol");
    arbol->setColumnCount(4);
    arbol->setHeaderLabels({"Literal", "Clause", "Line", "Why"});
    arbol->setFont(fuenteCaja());
    arbol->header()->setStretchLastSection(true);
    arbol->setMinimumSize(640, 300);
    etiProfundidad = nuevaEtiqueta("etiProfundidad", "Depth", this);
    profundidad = new QSpinBox(this);
    profundidad->setObjectName("profundidad");
    profundidad->setRange(1, profundidadMaxima);
    profundidad->setValue(profundidadInicial);
    etiProfundidad->setBuddy(profundidad);
    cerrar = nuevoBoton("cerrar", "Close", this);
    cerrar->setFixedWidth(132);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->addWidget(etiRespuesta);
    columna->addWidget(arbol, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(etiProfundidad);
    abajo->addWidget(profundidad);
    abajo->addStretch();
    abajo->addWidget(cerrar);
    columna->addLayout(abajo);

    // Connected after setValue, so setting the initial depth does not ask for an explanation.
    connect(profundidad, &QSpinBox::valueChanged, this, &VentanaPorque::profundidad_Changed);
    connect(cerrar, &QPushButton::clicked, this, &VentanaPorque::cerrar_Click);
}

// The old answer and tree go first, so a failed parse leaves the window empty instead of showing
// the previous explanation. A valid object without "steps" still returns true, with no rows.
bool VentanaPorque::mostrar(const QString& respuesta, const QByteArray& json, const ClausulasPrograma& clausulas) {
    vaciar();
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !documento.isObject())
        return false;
    const QJsonObject raiz = documento.object();
    etiRespuesta->setText(respuesta);
    anadirPasos(arbol, raiz["steps"].toArray(), clausulas);
    arbol->expandAll();
    // Done after expandAll, so that the nested rows count towards the widths.
    for (int c = columnaLiteral; c <= columnaTexto; ++c) arbol->resizeColumnToContents(c);
    return true;
}

void VentanaPorque::vaciar() {
    arbol->clear();
    etiRespuesta->clear();
}

void VentanaPorque::profundidad_Changed(int valor) {
    // An empty std::function throws when called, so the depth may change before anyone has set
    // pedir.
    if (pedir) pedir(valor);
}

void VentanaPorque::cerrar_Click() { close(); }
