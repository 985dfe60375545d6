// The files named on vorn's command line: a program to open at once, a goal for the first visit
// to the goal editor.
#pragma once

#include <QString>
#include <QStringList>

struct ArchivosInicio {
    QString programa;       // empty: none
    QString pregunta;       // empty: none
    QStringList sobrantes;  // files past the program and the goal
};

// vorn PROGRAM_FILE GOAL_FILE: the first file is the program and the second the goal, whatever
// their names end in, except that a goal file (.qzb, in any case) named first before one that is
// not takes the goal's place. A file named alone is a goal when it is a .qzb, as the file manager
// opens one, and otherwise a program. Files past the second are left out.
ArchivosInicio archivosInicio(const QStringList& argumentos);

// vorn --help: what it prints on standard output.
extern const char* const usoVorn;
