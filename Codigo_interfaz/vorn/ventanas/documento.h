// Between an editor's QTextDocument and the rich-text document of a .pzb or .qzb file: font family
// and size, bold, italic, underline and colour travel; everything else is left behind.
#pragma once

#include <QTextDocument>

#include "rtf.h"

DocumentoRtf documentoDe(const QTextDocument& documento);
// Replaces the document's content, as one change.
void ponerDocumento(QTextDocument& documento, const DocumentoRtf& rtf);
