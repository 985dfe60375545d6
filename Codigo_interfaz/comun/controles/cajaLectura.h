// Read-only boxes that show a text whole, in lines broken between its tokens: the boxes of
// vornEXE's window and of its "Why?". Also the keys that leave any box.
#pragma once

#include <optional>
#include <vector>

#include <QKeyEvent>
#include <QString>
#include <QStringView>
#include <QTextEdit>

// Ctrl+Tab leaves a box forwards (true) and Ctrl+Shift+Tab backwards (false); nullopt for any
// other key. Tab itself may belong to the box.
std::optional<bool> saltoDeCaja(const QKeyEvent& evento);

// Where the lines of texto longer than ancho characters break, as offsets of the characters that
// begin the new lines. A line breaks between two tokens: after a blank, a comma, a bar or a
// semicolon when one comes late enough in the line, else at the last place between two tokens
// that fits; only a token longer than the line is cut, at the line's end. Names (letters,
// digits, "_", and "*" before a letter) and runs of symbols such as ":-" are tokens; a line never
// begins with a blank, a closing bracket, a comma, a bar, a semicolon or a period, and blanks that
// pass the end of the line stay on it.
std::vector<qsizetype> cortesDeLineas(QStringView texto, int ancho);
// texto with a line break at each of cortesDeLineas.
QString enLineasCortas(const QString& texto, int ancho);

// Its text is kept as given and shown in lines as wide as the box, broken as cortesDeLineas
// breaks them, and broken again when the box changes width. Qt would break a line that has no
// blank in it anywhere, names included, and lays such a line out in time quadratic in its length
// (minutes for an answer of a few hundred kilobytes); short lines it lays out only as they come
// into view. The document holds the breaks; texto() and a copied selection do not.
class CajaLectura : public QTextEdit {
public:
    CajaLectura(const QString& nombre, QWidget* padre);

    void ponerTexto(const QString& texto);
    const QString& texto() const { return original; }
    // The height that shows the given number of lines.
    int altoParaLineas(int lineas) const;

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    int caracteresPorLinea() const;
    void reajustar();        // breaks the lines again for the box's width, if that changes them
    void mostrarPartido();   // the document: original with a break at each of cortes
    qsizetype enTexto(qsizetype enCaja) const;   // a position in the document, in original
    qsizetype enCaja(qsizetype enTexto) const;

    QString original;
    std::vector<qsizetype> cortes;   // offsets in original where the document breaks a line
    int ancho = 0;                   // characters per line that cortes were made for
    bool poniendo = false;           // the document is being set from original
};
