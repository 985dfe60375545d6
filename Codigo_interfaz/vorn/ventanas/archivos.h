// The files that vorn's windows write and read: a save that either replaces the file whole or
// leaves it as it was.
#pragma once

#include <string_view>

#include <QString>

// Writes bytes to ruta through a temporary file that replaces it only once every byte is on disk.
// Returns an empty text on success, otherwise what went wrong; the file that was there is then
// untouched.
QString guardarArchivo(const QString& ruta, std::string_view bytes);
