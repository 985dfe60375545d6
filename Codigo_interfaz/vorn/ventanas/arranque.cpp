// Sorting vorn's command-line files into the program and the goal, and vorn's use.
#include "arranque.h"

namespace {

// Sorts vorn's file arguments by position and ending, looking only at the names and never at the
// files themselves. main passes the result to Principal::abrirArchivos.
bool esPregunta(const QString& archivo) { return archivo.endsWith(QStringLiteral(".qzb"), Qt::CaseInsensitive); }

}  // namespace

ArchivosInicio archivosInicio(const QStringList& argumentos) {
    ArchivosInicio archivos;
    if (argumentos.isEmpty())
        return archivos;
    // A lone name must return here, because the code below reads argumentos[1], which needs a
    // second element.
    if (argumentos.size() == 1) {
        (esPregunta(argumentos[0]) ? archivos.pregunta : archivos.programa) = argumentos[0];
        return archivos;
    }
    // With "g.qzb p.pzb" alReves is true, so index 1 becomes the program and index 0 the goal.
    // With "a.qzb b.qzb" or "a.txt b.pzb" it is false and the given order stands.
    const bool alReves = esPregunta(argumentos[0]) && !esPregunta(argumentos[1]);
    archivos.programa = argumentos[alReves ? 1 : 0];
    archivos.pregunta = argumentos[alReves ? 0 : 1];
    // Empty when just two files were named, which keeps abrirArchivos from showing its notice.
    archivos.sobrantes = argumentos.mid(2);
    return archivos;
}

const char* const usoVorn =
    "Usage: vorn [PROGRAM_FILE [GOAL_FILE]]\n"
    "       vorn --help\n"
    "\n"
    "vorn is ZEB!'s editor and translator. Its main window opens the program editor and the goal\n"
    "editor, where programs and goals of a Prolog-like language with constructive negation (\"!\"\n"
    "before a literal negates it) are written, opened, saved and compiled; \"Execute\" then starts\n"
    "vornEXE, which runs the goal and shows its answers.\n"
    "\n"
    "PROGRAM_FILE opens in the program editor at once, as \"Open program\" loads a file. GOAL_FILE,\n"
    "the second file named, opens in the goal editor the first time \"Edit goal\" is pressed; a\n"
    "goal file (.qzb) named alone is taken for the goal. Files are the editors' rich-text files\n"
    "(.pzb, .qzb) or plain UTF-8 text. Qt's own options, such as -platform, are taken too, and\n"
    "--help prints this and ends.\n";
