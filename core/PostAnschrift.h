#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/Fehlercode.h"

// The postal address of one record as at most seven lines: the manual lines
// stored with the address (PAdrArt on) or the lines assembled from its
// fields. The result always goes into Listen.PostAnschrift, which then holds
// exactly seven lines; callers skip the empty ones.
//
// The record comes from a query the caller opened on the address; the
// address data modules pass accessors over their current row, by column
// name as the query returns it (letter case ignored). Address 1 reads
// Strasse, Postfach, Land, Adresse ("plz ort") and PostfachAdresse
// ("pplz ort"); address 2 the same columns with a 2 behind their names.
struct TPostQuelle {
    std::function<QString(const QString& column)> text;
    std::function<bool(const QString& column)> flag;
};

// Text upper-cased the German way when flag is set.
QString UpperIf(const QString& text, bool flag);
// Vorname and Vorname2, with one blank between only when both are set.
QString GetVornamenKR(const QString& vorname, const QString& vorname2);

// Where errors of the fill and of the two assemblies are reported: each
// module has codes of its own ("Fehlercode <n>: Fehler beim Zuweisen der
// Postanschrift."); the lines written before the error stay in the list.
struct TPostFehlercodes {
    int fill;
    Report fillReport;
    int adresse1;
    int adresse2;
};
constexpr TPostFehlercodes kKRDBPostFehlercodes{1530, Report::LogAndBox, 1530, 1531};

// Assembles address art (1 or 2) into list: company and salutation, name,
// street or post-office box, town and country.
void BuildPostAnschrift(QStringList& list, int art, const TPostQuelle& record, const TPostFehlercodes& codes);

// The manual lines when PAdrArt is on (whichever address was asked for),
// else the assembly of address art.
void FillPostAnschrift(QStringList& list, int art, const TPostQuelle& record, const TPostFehlercodes& codes);
