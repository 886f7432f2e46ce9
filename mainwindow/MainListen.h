#pragma once

#include <QString>
#include <QStringList>

#include "core/ListenU.h" // SortiereListe

// Where a list file of the current data folder lies (an existing file is
// found whatever the case of its name).
QString ListenDatei(const QString& datei);

