#pragma once

#include <QString>
#include <QStringList>

// Writing the rows of an appointment series once its template row is saved.
// The series is the set of rows sharing the template's TSerienNr and ERFDAT;
// only those rows are ever written or deleted.

struct TSerienSchreibung {
    QString Ordner;           // data folder
    int VorlageNr = 0;        // Nr of the saved template row
    QStringList Termine;      // series entries; the first one is the template's own date
    bool Bearbeiten = false;  // rewrite the series' existing rows instead of adding
    bool MitTID = false;      // each row gets the next appointment ID
};

struct TSerienSchreibErgebnis {
    int Geschrieben = 0;     // rows written besides the template
    int Fehlgeschlagen = 0;  // rows whose post failed (logged)
    int Geloescht = 0;       // surplus rows of an edited series
};

// Writes entries 2..n as copies of the template, in one transaction.
// Throws db::DbError when the folder or the template cannot be read; then
// nothing was written.
TSerienSchreibErgebnis CreateTerminSerie(const TSerienSchreibung& auftrag);

// "Es wurde eine Terminserie mit n neuen Terminen erstellt." (n counts the
// template too).
QString SerieErstelltMeldung(int termine);
