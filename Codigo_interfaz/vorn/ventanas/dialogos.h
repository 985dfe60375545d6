// Message boxes and file dialogs of vorn's windows, behind an interface that tests answer.
#pragma once

#include <optional>

#include <QString>

class QWidget;

class Dialogos {
public:
    virtual ~Dialogos() = default;
    virtual bool preguntar(const QString& texto) = 0;    // Yes/No, question icon; true on Yes
    virtual void informar(const QString& texto) = 0;     // OK, information icon
    virtual void avisarError(const QString& texto) = 0;  // OK, stop icon
    // The filters are lists of "description|pattern" pairs joined by "|".
    virtual std::optional<QString> archivoParaAbrir(const QString& filtro) = 0;  // nullopt: cancelled
    virtual std::optional<QString> archivoParaGuardar(const QString& filtro) = 0;
};

// QMessageBox and QFileDialog, over the active window, captioned "ZEB!".
class DialogosQt : public Dialogos {
public:
    bool preguntar(const QString& texto) override;
    void informar(const QString& texto) override;
    void avisarError(const QString& texto) override;
    std::optional<QString> archivoParaAbrir(const QString& filtro) override;
    std::optional<QString> archivoParaGuardar(const QString& filtro) override;
private:
    QString carpeta;  // where the last file was chosen; the next dialog starts there
};

// "ZEB! Program Files (*.pzb)|*.pzb|All Files (*.*)|*.*" as QFileDialog takes it:
// "ZEB! Program Files (*.pzb);;All Files (*)".
QString filtroQt(const QString& filtro);
