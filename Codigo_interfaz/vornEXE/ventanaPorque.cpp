// The "Why?" window: its controls, the tree built from the engine's JSON, and the names the
// answer gives the variables that the engine writes as $VAR(...).
#include "ventanaPorque.h"

#include <algorithm>
#include <vector>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "controles.h"

namespace {

// The one capture is what stands between the brackets, so "f($VAR(*A))" gives "*A". The class
// excludes brackets, so a match cannot run past the first closing one. The static compiles the
// expression once for all callers.
const QRegularExpression& expresionVar() {
    static const QRegularExpression expresion(QStringLiteral("\\$VAR\\(([^()]*)\\)"));
    return expresion;
}

const QChar signoDistinto(0x2260);

// The pieces of texto between the commas that stand outside brackets, trimmed.
QStringList partesExternas(QStringView texto) {
    QStringList partes;
    // Only round and square brackets change nivel, and a comma splits only at level 0.
    // "q(_A,[1,2]), _A ≠ f(*B)" gives two parts: "q(_A,[1,2])" and "_A ≠ f(*B)".
    int nivel = 0;
    qsizetype desde = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'(' || c == u'[')
            ++nivel;
        else if (c == u')' || c == u']')
            --nivel;
        else if (c == u',' && nivel == 0) {
            partes << texto.mid(desde, i - desde).trimmed().toString();
            desde = i + 1;
        }
    }
    // No comma follows the last part, so it is added here. An empty text therefore still gives a
    // list of one empty string, never an empty list.
    partes << texto.mid(desde).trimmed().toString();
    return partes;
}

// Both sides of a comparison of disequalities go through this, so that a difference in spacing
// alone does not stop a match.
QString sinBlancos(QString texto) { return texto.remove(u' '); }

// The n-th name of the sequence, from 0: A, B, ..., Z, A1, B1, ...
QString nombreDeSecuencia(int n) {
    // For n = 0 to 25 the letter stands alone; 26 gives A1, 27 gives B1 and 52 gives A2. Distinct
    // n give distinct names.
    QString nombre(QChar(u'A' + n % 26));
    if (n / 26 != 0)
        nombre += QString::number(n / 26);
    return nombre;
}

// A disequality of the engine's as a pattern that the answer's may match: each quantified name
// matches any such name of the answer's, in the order of orden.
QRegularExpression patronDe(const QString& desigualdad, QStringList& orden) {
    // Text outside the $VAR(...) is escaped, so its brackets match as plain characters.
    // "_A≠f($VAR(*A))" yields a pattern that matches "_A≠f(*B)" with "*B" as group 1, and leaves
    // "*A" in orden.
    QString patron;
    qsizetype desde = 0;
    for (auto i = expresionVar().globalMatch(desigualdad); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        patron += QRegularExpression::escape(desigualdad.mid(desde, m.capturedStart() - desde));
        const QString nombre = m.captured(1);
        // A leading star marks a quantified name, whose counterpart in the answer may differ. Any
        // other name must appear there letter for letter. A name met twice gets two groups and two
        // entries in orden, and the caller checks that both captured the same.
        if (nombre.startsWith(u'*')) {
            patron += QStringLiteral("(\\*[A-Z][0-9]*)");
            orden << nombre;
        } else {
            patron += QRegularExpression::escape(nombre);
        }
        desde = m.capturedEnd();
    }
    patron += QRegularExpression::escape(desigualdad.mid(desde));
    // Anchoring makes the pattern cover the whole disequality; a longer one that merely contains
    // it does not match.
    return QRegularExpression(QRegularExpression::anchoredPattern(patron));
}

}  // namespace

// Works in two stages: names that can be paired through the answer's disequalities take the
// answer's name, then the remaining ones get fresh names. Each starred name found in textos ends
// up in the result, and no two share an answer's name.
QHash<QString, QString> nombresCuantificados(const QString& respuesta, const QStringList& raices,
                                             const QStringList& textos) {
    QHash<QString, QString> nombres;   // engine's name -> answer's
    // The set vistos drops repeats while this list keeps the order of first appearance, which
    // decides who gets the next free name at the end.
    QStringList delMotor;              // in the order met
    QSet<QString> vistos;
    for (const QString& texto : textos)
        for (auto i = expresionVar().globalMatch(texto); i.hasNext();) {
            const QString nombre = i.next().captured(1);
            if (nombre.startsWith(u'*') && !vistos.contains(nombre)) {
                vistos.insert(nombre);
                delMotor << nombre;
            }
        }
    if (delMotor.isEmpty())
        return nombres;

    // The answer's disequalities: "_A ≠ f(*B)" in "X = _A, _A ≠ f(*B);".
    QString cuerpo = respuesta;
    // With the semicolon left on, the last disequality would be "_A≠f(*B);" and the anchored
    // pattern would not match it.
    if (cuerpo.endsWith(u';'))
        cuerpo.chop(1);
    QStringList deRespuesta;
    for (const QString& parte : partesExternas(cuerpo))
        if (parte.contains(signoDistinto))
            deRespuesta << sinBlancos(parte);

    // The goal's literals carry the answer's disequalities after the atom: "q(_A), _A ≠ f($VAR(*A))".
    QHash<QString, QString> dados;   // answer's name -> engine's
    for (const QString& raiz : raices) {
        const QStringList partes = partesExternas(raiz);
        // Part 0 is the atom itself, so the disequalities start at 1.
        for (qsizetype p = 1; p < partes.size(); ++p) {
            QStringList orden;
            const QRegularExpression patron = patronDe(sinBlancos(partes[p]), orden);
            // Without a quantified name the disequality has nothing to teach about names.
            if (orden.isEmpty())
                continue;
            for (const QString& deLaRespuesta : deRespuesta) {
                const QRegularExpressionMatch m = patron.match(deLaRespuesta);
                if (!m.hasMatch())
                    continue;
                // The pairing is tried on copies, so a candidate that fails halfway leaves nothing
                // behind in nombres or dados.
                QHash<QString, QString> propuestos = nombres, tomados = dados;
                bool vale = true;
                for (qsizetype k = 0; k < orden.size() && vale; ++k) {
                    const QString dado = m.captured(int(k) + 1);
                    // The two tables keep the pairing one to one. If "*A" already stands for "*B",
                    // a candidate that captures "*C" for it is refused, and so is one that gives
                    // "*B" to a second engine name.
                    if (propuestos.contains(orden[k])) {
                        vale = propuestos[orden[k]] == dado;
                    } else if (tomados.contains(dado)) {
                        vale = false;
                    } else {
                        propuestos[orden[k]] = dado;
                        tomados[dado] = orden[k];
                    }
                }
                if (vale) {
                    nombres = std::move(propuestos);
                    dados = std::move(tomados);
                    // The first candidate that agrees with the names settled so far wins; later
                    // ones are not compared.
                    break;
                }
            }
        }
    }

    // The rest take names that nothing shows yet.
    static const QRegularExpression nombreMostrado(QStringLiteral("(?<![\\w$])[_*]([A-Z][0-9]*)(?!\\w)"));
    QSet<QString> usados;
    // The answer is searched along with the steps, so names already taken from it count as used
    // too.
    QStringList todos = textos;
    todos << respuesta;
    for (const QString& texto : std::as_const(todos)) {
        // The engine's own names are cut out first. Otherwise the "*A" inside "$VAR(*A)" would
        // count as shown and block a name that the reader never sees.
        const QString sinMotor = QString(texto).remove(expresionVar());
        for (auto i = nombreMostrado.globalMatch(sinMotor); i.hasNext();)
            usados.insert(i.next().captured(1));
    }
    // The counter only goes forward. With A and B in use, the first name left over becomes "*C"
    // and the next "*D".
    int siguiente = 0;
    for (const QString& nombre : delMotor) {
        if (nombres.contains(nombre))
            continue;
        QString nuevo;
        do
            nuevo = nombreDeSecuencia(siguiente++);
        while (usados.contains(nuevo));
        usados.insert(nuevo);
        nombres[nombre] = QStringLiteral("*") + nuevo;
    }
    return nombres;
}

QString conNombres(const QString& texto, const QHash<QString, QString>& nombres) {
    if (!texto.contains(QStringLiteral("$VAR(")))
        return texto;
    QString r;
    qsizetype desde = 0;
    for (auto i = expresionVar().globalMatch(texto); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        r += QStringView(texto).mid(desde, m.capturedStart() - desde);
        // A name with no entry in the table shows as the engine has it, without the wrapper:
        // "$VAR(_A)" becomes "_A".
        r += nombres.value(m.captured(1), m.captured(1));
        desde = m.capturedEnd();
    }
    r += QStringView(texto).mid(desde);
    return r;
}

namespace {

// What a cell shows: a long text cut, the view eliding what does not fit.
QString celda(const QString& texto) {
    if (texto.size() <= VentanaPorque::largoCelda)
        return texto;
    return texto.left(VentanaPorque::largoCelda) + QChar(0x2026);
}

// What its tooltip shows: the whole text in short lines, up to a screenful.
QString nota(const QString& texto) {
    const QString entera = texto.size() <= VentanaPorque::largoNota
                               ? texto
                               : texto.left(VentanaPorque::largoNota) + QChar(0x2026);
    return enLineasCortas(entera, VentanaPorque::anchoNota);
}

// Calls visitar on every step, depth first without recursion: an explanation may go a thousand
// steps deep. padre is the value that visitar returned for the step above (inicial for the
// goal's literals).
template <class T, class F>
void recorrerPasos(const QJsonArray& pasos, T inicial, F visitar) {
    struct Pendiente {
        QJsonObject paso;
        T padre;
    };
    std::vector<Pendiente> pendientes;
    // Steps are pushed last to first because the stack hands back the latest one. For steps a and
    // b, a comes out first, and its children go on top of b, so they are all visited before b.
    for (qsizetype i = pasos.size(); i-- > 0;) pendientes.push_back({pasos[i].toObject(), inicial});
    while (!pendientes.empty()) {
        // The step is moved out before the pop; a reference into the vector would not survive the
        // pop or the pushes below.
        const Pendiente p = std::move(pendientes.back());
        pendientes.pop_back();
        const T este = visitar(p.paso, p.padre);
        const QJsonArray hijos = p.paso["children"].toArray();
        for (qsizetype i = hijos.size(); i-- > 0;) pendientes.push_back({hijos[i].toObject(), este});
    }
}

// One item for the step, and one below it for each of its children.
void anadirPasos(QTreeWidget* arbol, const QJsonArray& pasos, const ClausulasPrograma& clausulas,
                 const QHash<QString, QString>& nombres) {
    // The cast fixes the type of the value passed down as an item pointer. It is null for the
    // goal's literals, which go directly under the tree; a parent's item exists before its
    // children are visited.
    recorrerPasos(pasos, static_cast<QTreeWidgetItem*>(nullptr), [&](const QJsonObject& paso, QTreeWidgetItem* padre) {
        auto* item = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(arbol);
        const int clausula = paso["clause"].toInt();
        const QString literal = conNombres(paso["literal"].toString(), nombres);
        const QString instancia = conNombres(paso["instance"].toString(), nombres);
        const QString texto = conNombres(paso["text"].toString(), nombres);
        QString deClausula, linea;
        if (clausula > 0) {
            // Clauses are numbered from 1 and textos from 0, so clause 3 reads textos[2]. A number
            // past the end shows the step's instance instead. A missing or zero "clause" leaves
            // both clause and line blank.
            const auto n = std::size_t(clausula) - 1;
            deClausula = QString::number(clausula) + ": "
                         + (n < clausulas.textos.size() ? QString::fromStdString(clausulas.textos[n]) : instancia);
            if (const int l = paso["line"].toInt(); l > 0)
                linea = QString::number(l);
        }
        const QString todo = nota(instancia.isEmpty() ? texto : texto + "\n" + instancia);
        item->setText(VentanaPorque::columnaLiteral, celda(literal));
        item->setToolTip(VentanaPorque::columnaLiteral, literal.isEmpty() ? todo : nota(literal));
        item->setText(VentanaPorque::columnaClausula, celda(deClausula));
        item->setToolTip(VentanaPorque::columnaClausula, deClausula.isEmpty() ? todo : nota(deClausula));
        item->setText(VentanaPorque::columnaLinea, linea);
        item->setToolTip(VentanaPorque::columnaLinea, todo);
        // Marks the item so that mostrar can fold it once the whole tree has been expanded.
        if (paso["kind"].toString() == QLatin1String("heads")) item->setData(0, Qt::UserRole, true);
        item->setText(VentanaPorque::columnaTexto, celda(texto));
        item->setToolTip(VentanaPorque::columnaTexto, todo);
        return item;
    });
}

}  // namespace

VentanaPorque::VentanaPorque(QWidget* padre) : QWidget(padre, Qt::Window) {
    setObjectName("ventanaPorque");
    setWindowTitle("Why?");
    etiRespuesta = nuevaEtiqueta("etiRespuesta", "The answer:", this);
    textRespuesta = new CajaLectura("textRespuesta", this);
    textRespuesta->setFixedHeight(textRespuesta->altoParaLineas(2));
    arbol = new QTreeWidget(this);
    arbol->setObjectName("arbol");
    arbol->setColumnCount(4);
    arbol->setHeaderLabels({"Literal", "Clause", "Line", "Why"});
    arbol->setFont(fuenteCaja());
    arbol->setUniformRowHeights(true);   // one line a row: long texts are elided, whole in the tooltip
    arbol->setTextElideMode(Qt::ElideRight);
    arbol->setIndentation(16);
    arbol->setTreePosition(columnaTexto);
    QHeaderView* cabecera = arbol->header();
    cabecera->setStretchLastSection(false);
    // Only the place on screen changes: the column keeps its logical index, so the column
    // constants still address the right cells.
    cabecera->moveSection(cabecera->visualIndex(columnaTexto), 0);
    cabecera->setSectionResizeMode(columnaTexto, QHeaderView::Stretch);
    cabecera->setSectionResizeMode(columnaLinea, QHeaderView::ResizeToContents);
    arbol->setMinimumSize(320, 120);
    etiProfundidad = nuevaEtiqueta("etiProfundidad", "Depth", this);
    profundidad = new QSpinBox(this);
    profundidad->setObjectName("profundidad");
    // The range goes before the value, since a spin box clamps what it is given to its current
    // range.
    profundidad->setRange(1, profundidadMaxima);
    profundidad->setValue(profundidadInicial);
    etiProfundidad->setBuddy(profundidad);
    cerrar = nuevoBoton("cerrar", "Close", this);
    cerrar->setFixedWidth(132);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->addWidget(etiRespuesta);
    columna->addWidget(textRespuesta);
    columna->addWidget(arbol, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(etiProfundidad);
    abajo->addWidget(profundidad);
    abajo->addStretch();
    abajo->addWidget(cerrar);
    columna->addLayout(abajo);
    ordenDeTabulacion({textRespuesta, arbol, profundidad, cerrar});
    arbol->setFocus();

    QSize tamano(900, 480);
    // With a screen of 800 by 600 available, the limit is 720 by 540 and the window opens at 720
    // by 480. With no screen found, 900 by 480 stands. The layout's minimum wins over both.
    if (const QScreen* pantalla = padre ? padre->screen() : QGuiApplication::primaryScreen())
        tamano = tamano.boundedTo(pantalla->availableGeometry().size() * 0.9);
    resize(tamano.expandedTo(minimumSizeHint()));

    // Connected after the initial value is set, so building the window does not ask for an
    // explanation.
    connect(profundidad, &QSpinBox::valueChanged, this, &VentanaPorque::profundidad_Changed);
    connect(cerrar, &QPushButton::clicked, this, &VentanaPorque::cerrar_Click);
}

bool VentanaPorque::mostrar(const QString& respuesta, const QByteArray& json, const ClausulasPrograma& clausulas) {
    // Emptying comes first, so JSON that cannot be read returns false with the window blank and
    // not with the previous explanation. An object without "steps" still returns true, with an
    // empty tree.
    vaciar();
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !documento.isObject())
        return false;
    const QJsonArray pasos = documento.object()["steps"].toArray();
    QStringList raices, textos;
    for (const QJsonValue paso : pasos)
        raices << paso.toObject()["literal"].toString();
    // Gathers the same three fields that anadirPasos passes through conNombres, so every
    // quantified name has its entry before the first item is made. The integer handed from step to
    // step carries nothing.
    recorrerPasos(pasos, 0, [&](const QJsonObject& paso, int) {
        textos << paso["literal"].toString() << paso["instance"].toString() << paso["text"].toString();
        return 0;
    });
    const QHash<QString, QString> nombres = nombresCuantificados(respuesta, raices, textos);
    textRespuesta->ponerTexto(respuesta);
    anadirPasos(arbol, pasos, clausulas, nombres);
    // This must come before the loop below, or it would reopen the groups that the loop folds.
    arbol->expandAll();
    // A group of clauses whose heads do not match opens on demand.
    for (QTreeWidgetItemIterator it(arbol); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toBool()) (*it)->setExpanded(false);
    return true;
}

void VentanaPorque::vaciar() {
    arbol->clear();
    textRespuesta->ponerTexto({});
}

// The literal and the clause as wide as they need when everything fits, and otherwise a fifth
// of the tree at most each: the words take the room they and the line leave.
void VentanaPorque::repartirColumnas() {
    const int ancho = arbol->viewport()->width();
    QHeaderView* cabecera = arbol->header();
    // Takes the words at full width, though their column stretches and may be narrower just now.
    int ocupado = palabrasEnteras() + cabecera->sectionSize(columnaLinea);
    for (int columna : {columnaLiteral, columnaClausula}) {
        arbol->resizeColumnToContents(columna);
        ocupado += cabecera->sectionSize(columna);
    }
    // In a tree 860 wide, words of 600, a line of 40, a literal of 300 and a clause of 100 need
    // 1040. The literal is cut to 172, the clause keeps its 100, and the words get the remaining
    // 548.
    if (ocupado <= ancho)
        return;
    for (int columna : {columnaLiteral, columnaClausula})
        if (cabecera->sectionSize(columna) > ancho / 5)
            cabecera->resizeSection(columna, ancho / 5);
}

// The width the words of the first rows take, indented as the tree draws them.
int VentanaPorque::palabrasEnteras() const {
    const QFontMetrics medidas(arbol->font());
    int ancho = 0, filas = 0;
    // Stopping at 1000 rows bounds the cost on large explanations; a wider row further down is not
    // counted.
    for (QTreeWidgetItemIterator i(arbol); *i && filas < 1000; ++i, ++filas) {
        int nivel = 1;   // the decoration takes one step
        for (const QTreeWidgetItem* p = (*i)->parent(); p; p = p->parent())
            ++nivel;
        ancho = std::max(ancho, nivel * arbol->indentation() + medidas.horizontalAdvance((*i)->text(columnaTexto)) + 8);
    }
    return ancho;
}

void VentanaPorque::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // The columns are shared out on the first showing only, when the viewport has its laid-out
    // width. Showing the window again keeps the widths that the user has dragged.
    if (!repartidas) {
        repartidas = true;
        repartirColumnas();
    }
}

void VentanaPorque::keyPressEvent(QKeyEvent* evento) {
    // A plain QWidget does not close on Escape as a dialog does. Escape with a modifier, like any
    // other key, goes on to the base class.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void VentanaPorque::profundidad_Changed(int valor) {
    // The new depth is only passed on, and nothing happens while pedir is unset. The tree changes
    // when mostrar is called again.
    if (pedir) pedir(valor);
}

void VentanaPorque::cerrar_Click() { close(); }
