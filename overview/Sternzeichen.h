#pragma once

#include <QString>
#include <QStringList>

// The star-sign table Listen.SternzeichenListe: twelve lines
// "Wassermann=21.01-19.02", the sign beginning in January first.

// Twelve lines, each "name=dd.mm-dd.mm" with days that exist in 2000.
bool SternzeichenListeGueltig(const QStringList& liste);

// Puts the defaults in place of a list that is not valid; logs why.
// Returns true when the list was replaced.
bool PruefeSternzeichenListe(QStringList& liste);

// Row k of the ranges ("dd.mm-dd.mm", twelve rows) gets anfang-ende; the
// neighbours are moved so that the ranges stay contiguous around the year
// (row k+1 starts the day after ende, row k-1 ends the day before anfang).
void SetSternzeichenBereich(QStringList& bereiche, int k, const QString& anfang, const QString& ende);

// Whether day ("dd.mm") lies within two days of the default day vorgabe.
bool InToleranz(const QString& tag, const QString& vorgabe);
