#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/Globals.h"

// Commands of the main window over whole addresses, without widgets: the
// postal address as text and the two bulk commands over
// the listed addresses (field replacement and deletion).

// The statement that reads the postal-address columns of address art (1
// or 2) of the address nr.
QStringList PostanschriftSQL(int art, int nr);
// The non-empty, trimmed lines of that postal address, in order.
QStringList PostanschriftZeilen(int art, int nr);
// The statement that reads the columns of both addresses of the address nr
// that the postal-address dialog builds its lines from.
QStringList PostAdresseDialogSQL(int nr);

// ---- Field replacement over the listed addresses

struct TErsetzenErgebnis {
    int Bereits = 0;   // addresses that already held the value
    int Geaendert = 0; // addresses that got it
    int Bearbeitet = 0;
    bool Abgebrochen = false;
};

// Writes wert into feld of every address numbered in nummern, in one
// transaction under the caller's exclusive lock: any error rolls every
// address back and is thrown on. Booleans through Ja/Nein, dates with
// their text, day-index (and star-sign) shadow fields, the name day with
// NTS/NTSi; AENDDAT and AENDUSER stamped. fortschritt(i, n) runs after
// each address; when it answers false the run stops there and commits
// what was done. Refuses (std::invalid_argument) an unknown field, and a
// non-empty Nummer/Nummer2 for several addresses while that number must
// be unique.
TErsetzenErgebnis ErsetzeFeldinhalte(const QString& ordner, const QList<int>& nummern, const QString& feld,
                                     const QString& wert, const std::function<bool(int, int)>& fortschritt);

// Whether the value would put one number that must be unique (Nummer
// with UniqueNumber, Nummer2 with UniqueNumber2) into several addresses.
bool EindeutigerWertFuerMehrere(const QString& feld, const QString& wert, int anzahl);

// The summary of a replacement run.
QString ErsetzenZusammenfassung(const TErsetzenErgebnis& e, int anzahl, const QString& caption, const QString& wert);

// Deletes the addresses numbered in nummern in one transaction; returns
// the number of deleted rows.
int LoescheAdressen(const QString& ordner, const QList<int>& nummern);
