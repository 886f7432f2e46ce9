#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "core/ModulGlobals.h"
#include "core/Sortierung.h"
#include "core/TabellenSpalten.h"
#include "platform/db/DataSet.h"

// The list rules of the appointment, task and note windows, without a
// window: sort orders, quick-filter expressions, status and hint texts and
// the enabling of their commands. What differs between the three windows
// comes in a TModulListenArt.

struct TModulListenArt {
    TTabelle Tabelle = TTabelle::Termine;
    // Date columns and the day-index fields that sort them by day and month.
    std::vector<std::pair<QString, QString>> DatumIndex;
    // Grid columns that never sort (the weekday).
    QStringList OhneSortierung;
    QString Einzahl;  // "Termin"
    QString Mehrzahl; // "Termine"
};
const TModulListenArt& TerminListenArt();

// ---- Sort orders

// "ORDER BY ..." for the sort; every field is checked against the table
// (they come from settings files): an unknown one is logged and throws
// std::invalid_argument, so it never reaches SQL. Mode 0: input order.
QString ModulOrderByZeile(const TModulListenArt& art, int mode, const QString& felder, bool aufsteigend);

// A click on a column title (feld: the column's field). True when the
// list must be re-sorted.
bool ModulTitelKlick(TSortierungTermin& s, const QString& feld, const TModulListenArt& art);

// A click on a field label (feld: its field, empty when it has none);
// shift: Shift alone, adds or removes the field. Nichts: the label names no
// sortable field.
enum class TModulPanelSortierung { Sortieren, MaximumErreicht, Nichts };
TModulPanelSortierung ModulPanelKlick(TSortierungTermin& s, const QString& feld, bool shift,
                                      const TModulListenArt& art);

// ---- Quick filter

// TextGetrimmt: a pick-list field whose value is compared without the
// blanks around it (priority, task and note state).
enum class TFilterArt { Text, TextGetrimmt, Datum, Zeit, Zahl };
struct TModulFilterFeld {
    TFilterArt Art = TFilterArt::Text;
    QString Feld;   // the field the filter is on (sorting follows it)
    QString Spalte; // the column compared (TDS for TerminDat, SZS, EZS)
    // Text fields with a fixed value list: the value is trimmed, and with
    // SternKuerzen every "**" of the expression becomes "*".
    bool Trimmen = false;
    bool SternKuerzen = false;
};
// The field of a filter caption in the window's caption list.
TModulFilterFeld TerminFilterFeld(const QString& caption, const QStringList& felder);

constexpr int kMaxFilterWert = 20;
QString FilterWertZuLangText(); // "Der Suchwert zum Filtern darf maximal 20 Zeichen lang sein."
// The filter expression of a value (not empty, at most 20 characters).
// A value that is no date, time or number shows its message and throws
// EAbort.
QString ModulFilterAusdruck(const TModulFilterFeld& feld, const QString& wert);

// ---- Status bar and hints

// " 1  Termin", " 5  Termine".
QString ModulAnzahlText(int anzahl, const TModulListenArt& art);
// "1 Termin", "0 Termine" (count labels of the detail lists).
QString ModulAnzahlLabel(int anzahl, const TModulListenArt& art);
// "Eingabereihenfolge" or "Benutzerdefiniert  [<captions> » Aufsteigend]";
// with kurz the captions are cut to 20 characters and "...".
QString ModulSortBeschreibung(int modus, const QString& captions, bool aufsteigend, bool kurz);
// " 3 Serientermin(e) zu erstellen ".
QString SerienStatusText(int anzahl);
// The grid hint from the sort description, the filter (caption, value;
// empty when off) and the search assistant's description.
QString ModulGridHint(const QString& sortBeschreibung, const QString& filterCaption, const QString& filterWert,
                      bool gefiltert, const QString& suchBeschreibung);

// ---- Detail headings of the appointment window

// "Heute    (Montag, 1. März 2010)"; another reference day gets the
// simulated-date warning instead of "Heute".
QString HeuteLabelText(const QDate& referenz, const QDate& heute);
// "6-Tage-Vorausschau    (Dienstag, 2. März 2010 - Sonntag, 7. März 2010)".
QString VorausschauLabelText(int tage, const QDate& von, const QDate& bis, bool simuliert);

// ---- E-mail and web addresses in the extra fields

struct TEMailRecT {
    QString EMail[3];
    QString Internet[3];
    bool HatEMail() const { return !EMail[0].isEmpty() || !EMail[1].isEmpty() || !EMail[2].isEmpty(); }
    bool HatInternet() const
    {
        return !Internet[0].isEmpty() || !Internet[1].isEmpty() || !Internet[2].isEmpty();
    }
};
TEMailRecT EMailRecAusZusatz(const QString& zusatz1, const QString& zusatz2, const QString& zusatz3);

// ---- Pick-list remarks

// A combo text that carries a remark in braces; its text before "{",
// right-trimmed.
bool HatAuswahlBemerkung(const QString& text);
QString OhneAuswahlBemerkung(const QString& text);

// ---- Enabling of the commands

struct TModulLage {
    bool R = false;          // bulk writing (ReorgRunning)
    bool E = true;           // events on
    bool Seite1 = false;     // the data page is shown
    db::DataSetState Zustand = db::DataSetState::Browse;
    bool DBOperation = false;
    bool Leer = false;       // the list shows no row
    bool Serie = false;      // the current row belongs to a series
};
struct TModulKnoepfe {
    bool Navigator, Insert, Edit, Post, Cancel, Delete;
    bool AlleAnzeigen, Suchen, Drucken, Hilfe, Sortierung;
    bool NeuerSerientermin; // TBInsert / TBSerientermin in the tool bar
    bool Kopie;             // record copy (page 1)
};
TModulKnoepfe ModulKnoepfe(const TModulLage& lage);

struct TModulMenue {
    bool AktuellenLoeschen, AbgelaufeneLoeschen, AlleLoeschen, SerieBearbeiten;
    bool Sortierbefehle; // P: page 1, not R, E
    bool Organisation;   // I: not R, E
};
TModulMenue ModulMenue(const TModulLage& lage, const TModulKnoepfe& k);

// The day window of the detail lists: when the overview has not filled
// SuchTage yet, it is filled from UebersichtDatum (today when unset) and
// Vorausschau.Tage.
void EnsureSuchTage();
