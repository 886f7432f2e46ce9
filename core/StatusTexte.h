#pragma once

#include <QDate>
#include <QString>

#include "platform/db/DataSet.h"

// The texts of the main window's status bar and caption, from the state
// they describe.

// Panel 0 of the address page: " 0  Adressen", " 1  Adresse", " 5  Adressen",
// with " Trefferliste:" in front while a search narrows the list.
QString AdressenAnzahlText(int anzahl, bool trefferliste);
// Panel 1: " Datenstatus: Lesen", " Datenstatus:  Bearbeiten" (" / Geändert"),
// " Datenstatus:  Einfügen", " Datenstatus: Inaktiv".
QString DatenstatusText(db::DataSetState state, bool geaendert);
// Panel 2: " Suchfilter: Aktiv", or empty.
QString SuchfilterText(bool aktiv);
// Panel 3: " Sortierung:  Eingabereihenfolge  [<caption> » Aufsteigend]";
// a caption longer than 20 characters is cut to 20 and "...".
QString SortierungText(int modus, const QString& caption, bool aufsteigend);
// Panel 0 of the overview page by the overview kind (1..8); the name-day
// overview's order, the holiday year and the appointment range complete
// some of them. Empty for an unknown kind.
struct TUebersichtStatus {
    int Typ = 1;
    int Anzahl = 0;
    int Aufgaben = 0;       // tasks of the task panel (kinds 1 and 2)
    bool Alphabetisch = true; // name-day overview (3)
    int Jahr = 0;           // holiday overview (4)
    int Zeitbereich = 0;    // 0 upcoming, 1 all appointments (6)
};
QString UebersichtText(const TUebersichtStatus& status);
// Panel 4.
QString AdminText(bool isAdmin);
// Width of a panel for a text of the given width in a bar of height h:
// the text widened by h / (h - 1), then the margin added.
int StatusPanelBreite(int textBreite, int h, int rand = 20);
// A module window's panel: a margin of 15, and the sort panel's long text
// another 1500 / text width.
int ModulStatusPanelBreite(int textBreite, int h, bool sortPanel);

// "Mirvelo 2011  -  Professional:   <date>  -  [ <DBPath> ]"; the date part
// only when wanted, in the long German form.
QString CaptionText(const QString& titel, bool mitDatum, const QDate& heute, const QString& dbPath);
QString LangesDatum(const QDate& datum); // "Montag, 15. Januar 2024"
// ":   <long date>" when wanted, else empty.
QString GetCaptionDate(bool mitDatum, const QDate& heute);
// A module window's caption: " Lumerix:   <date>  -  [ <DBPath> ]".
QString ModulCaptionText(const QString& marke, bool mitDatum, const QDate& heute, const QString& dbPath);
