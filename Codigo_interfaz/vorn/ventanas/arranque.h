// The files named on vorn's command line: a program to open at once, a goal for the first visit
// to the goal editor.
#pragma once

#include <QString>
#include <QStringList>

struct ArchivosInicio {
    QString programa;       // empty: none
    QString pregunta;       // empty: none
    QStringList sobrantes;  // files past the first program and the first goal
};

// A file whose name ends in .qzb (in any case) is a goal, any other a program. The first of each
// kind is taken, in the order given.
ArchivosInicio archivosInicio(const QStringList& argumentos);
