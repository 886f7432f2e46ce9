#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The full-text search: one statement over the whole address table that
// finds a text in every searched column, in the order of the list shown.
// Text columns and the date text index fields compare in upper case, the
// remark memo as typed; "*" in the text stands for any characters, while
// "%" and "_" match themselves. The searched text enters the statement
// only as parameters.

// The letters A..Z and a..z of the text (umlauts and digits dropped).
QString NurBuchstaben(const QString& text);

// The searched columns, in FelderListe order up to its "---" line, without
// ERFDAT, AENDDAT, Mark, Kunde, Lieferant, Privat, Sonstige, PAdrArt and
// AdrID; fields that are no column of the table are left out.
QStringList VolltextSpalten();

struct TVolltextSQL {
    QStringList lines;  // SELECT, WHERE, one line per condition, the ORDER BY line
    QVariantMap params;
};
// The statement for a search text; orderBy is the ORDER BY line of the
// list shown (may be empty).
TVolltextSQL VolltextSQL(const QString& text, const QString& orderBy);

// A LIKE pattern that finds the text anywhere: the engine's own wildcards
// typed by the user escaped with "\", the program's "*" turned into "%".
QString VolltextMuster(const QString& text);
