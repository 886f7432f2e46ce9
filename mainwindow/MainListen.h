#pragma once

#include <QString>
#include <QStringList>

// Where a list file of the current data folder lies (an existing file is
// found whatever the case of its name).
QString ListenDatei(const QString& datei);

// A sorted pick list: case-insensitive German order, an entry equal to an
// earlier one (ignoring case) dropped.
void SortiereListe(QStringList& liste);
