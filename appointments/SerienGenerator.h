#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "appointments/SerienRegel.h"
#include "appointments/TerminAusnahmen.h"

// The dates of an appointment series from its rule: one pure walk over the
// rule's dates, each passed through the exception test.

// A date of the list: "[0046096]15.03.2026  {Sonntag}". The key makes the
// sorted list a date-ordered one.
QString SerienTerminEintrag(const QDate& datum);
// The date of an entry (its characters 10 to 19); invalid when there is none.
QDate SerienTerminDatum(const QString& eintrag);
// Adds an entry for the date to a sorted list unless the date is there.
void AddSerienTermin(QStringList& liste, const QDate& datum);

struct TSerienErgebnis {
    QStringList Termine;   // sorted entries, each date once
    QDate EndeAnzeige;     // what the end-date box shows afterwards
    // The walk stopped at a bound before the rule's end: it could never
    // have ended (every date postponed for good), a count ran past the last
    // day a date can have, or the series reached kSerieMaxTermine dates.
    bool Gekappt = false;
    bool Fehler = false;   // a date could not be made; the entries so far stay
};

// Rule steps in a row that add no date and bring a count no nearer, after
// the last holiday and user period day, after which a count-mode walk ends:
// past those lists only weekends can still postpone, and the weekdays of a
// rule's dates repeat within 4800 steps (a 400-year cycle of months), so a
// walk that gets this far without a date would never find one.
constexpr int kSerieMaxLeerschritte = 4800;
// No walk goes past the last day a date control can show.
inline const QDate kSerieLetzterTag{9999, 12, 31};
// The most dates a series holds: more than a daily series over the longest
// period (99 years) has, and few enough that the list and the records
// written from it stay a matter of megabytes. An end date far off (every
// day up to 31.12.9999) is cut here.
constexpr int kSerieMaxTermine = 100000;

// Runs the rule from regel.SerieBeginn. The caller has already refused the
// cases that generate nothing (an empty number box, a weekly rule without a
// weekday).
TSerienErgebnis BuildSerienTermine(const TSerienRegel& regel, const TAusnahmeKalender& kalender);

// "0 Termine", "1 Termin", "n Termine".
QString SerienTerminAnzahlText(int anzahl);
