#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/Globals.h"

class QWidget;

// Import of the older address program's table BVAdressen.db (Paradox):
// its records become the ";" lines of the text import, every column
// linked to the address column of the same name.

// The table's folder from the older program's folder ("\Database" added,
// separators tidied).
QString BVTabellenOrdner(const QString& programmOrdner);

// Opens the table of the folder and builds the links into felder; the
// columns the address table lacks are left out and named in *ohne.
// False when the table cannot be read; *grund then says why when it is
// known (a damaged table).
bool ReadBVAdressen(const QString& ordner, const QStringList& adressSpalten, TEintraege& felder, QStringList& zeilen,
                    QStringList* ohne = nullptr, const std::function<bool(int, int)>& fortschritt = {},
                    QString* grund = nullptr);

// The main window's command "Adressdatenbank - Belvastern ZRT 2.x".
void RunBVZRTImport(QWidget* owner);
