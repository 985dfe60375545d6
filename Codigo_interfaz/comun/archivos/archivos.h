// The files that the windows of vorn and vornEXE write and read: a save that either replaces the
// file whole or leaves it as it was, the bounded read, and the private folders of the hand-off to
// vornEXE.
#pragma once

#include <string>
#include <string_view>

#include <QString>
#include <QStringList>

// Writes bytes to ruta through a temporary file that replaces it only once every byte is on disk.
// Returns an empty text on success, otherwise what went wrong; the file that was there is then
// untouched.
QString guardarArchivo(const QString& ruta, std::string_view bytes);

// Reads a regular file of at most tamanoMaximoLectura bytes into bytes, as leerArchivoAcotado
// (entrega.h) does. Returns an empty text on success, otherwise why not, as a sentence.
QString leerArchivo(const QString& ruta, std::string& bytes);

// Makes a fresh folder that only this user can enter (mode 0700) in the user's runtime folder
// (XDG_RUNTIME_DIR), or in the temporary folder when there is none. Returns its path, or an
// empty text with error set.
QString crearCarpetaPrivada(QString& error);
// Deletes the named files in carpeta, then carpeta itself if nothing else is left in it.
void borrarCarpeta(const QString& carpeta, const QStringList& archivos);

// Holds a private folder for as long as the process lives: an exclusive flock on the folder
// itself, which the kernel lets go however the process ends. Returns the descriptor that holds
// it (kept open, not inherited), or -1 when the folder can't be opened or is held already.
int retenerCarpeta(const QString& carpeta);
// Deletes the private folders that a process ended without deleting (killed, or out of memory):
// in base, those named vorn-XXXXXX, real folders (never links) of this user that no process
// holds and that have not changed for margenSegundos, with the regular files in them; one that
// holds anything else stays whole. Returns how many went.
int borrarCarpetasAbandonadas(const QString& base, int margenSegundos = 60);
// The folder where crearCarpetaPrivada makes its folders.
QString basePrivada();
