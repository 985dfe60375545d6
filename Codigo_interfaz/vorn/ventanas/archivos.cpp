// Whole-or-nothing saves.
#include "archivos.h"

#include <QSaveFile>

QString guardarArchivo(const QString& ruta, std::string_view bytes) {
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return archivo.errorString();
    const auto tamano = static_cast<qint64>(bytes.size());
    // QSaveFile buffers: a write that fails when the buffer is flushed (a full disk) is not seen
    // by commit(), which would put the short file in place. So flush and check before committing.
    if (archivo.write(bytes.data(), tamano) != tamano || !archivo.flush()) {
        const QString error = archivo.errorString();
        archivo.cancelWriting();
        return error;
    }
    if (!archivo.commit())
        return archivo.errorString();
    return {};
}
