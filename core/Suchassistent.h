#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What a search in the search assistant hands to the window that opened
// it. The assistant lives above core; the appointment window reaches it
// through the opener below, which the program installs at start.
struct TSuchassistentErgebnis {
    bool SearchExecuted = false; // closed after a successful search
    QStringList SQL;             // AdresseSuchSQL (mode 0) / TerminSQLKopie (mode 1)
    QString Beschreibung;        // SuchergebnisText / Suchbeschreibung
    int SuchJahr = 0;            // mode 0: year of a jubilee search, else this year
    int SuchJahrFeld = -1;       // mode 0: jubilee field, -1 none
};

// Shows the assistant modally over owner in mode 0 (addresses) or 1
// (appointments). The sort state (Sortierung / SortierungTermin) is
// changed by the assistant itself when the search asks for it.
using SuchassistentOeffner = std::function<TSuchassistentErgebnis(QWidget* owner, int modus)>;
void SetSuchassistentOeffner(SuchassistentOeffner oeffner);
// False while no opener is installed (the menu items stay disabled).
bool SuchassistentVerfuegbar();
TSuchassistentErgebnis OeffneSuchassistent(QWidget* owner, int modus);
