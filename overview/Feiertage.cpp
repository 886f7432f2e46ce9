/*
 * Works out the German holidays of a year and turns them into text lines, for a sorted year list
 * and for the day lists around a reference date. Both line builders draw on the same table of
 * names and dates, in which a day is fixed, counted from Easter Sunday or counted back from the
 * fourth Sunday of Advent. For the day lists the distance to the reference date is written into
 * the head of each line, then read back from there to decide which list gets the line. Nothing is
 * kept between calls.
 */
#include "overview/Feiertage.h"

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "overview/Ereignis.h"

namespace {

// Offsets from Easter Sunday.
struct OsterTag {
    const char* name;
    int tage;
};

// QDate counts Monday as 1 and Sunday as 7, while the name lookup is given Sunday as 1: Sunday 7 %
// 7 + 1 = 1, Monday 2, Saturday 7.
QString wochentag(const QDate& d)
{
    return WochentagName(d.dayOfWeek() % 7 + 1);
}

} // namespace

std::vector<TFeiertag> FeiertageDesJahres(int jahr)
{
    const QDate e = CalcOstersonntag(jahr);
    // The last Sunday up to and including 24 December: in 2024 the 24th is a Tuesday, so a4 steps
    // back to the 22nd; in 2023 the 24th is itself a Sunday and stays. Buß- und Bettag is the one
    // offset that is no whole number of weeks: 32 days back from 22.12.2024 is Wednesday,
    // 20.11.2024.
    QDate a4(jahr, 12, 24);
    while (a4.dayOfWeek() != Qt::Sunday)
        a4 = a4.addDays(-1);
    const auto fest = [jahr](int t, int m) { return QDate(jahr, m, t); };
    std::vector<TFeiertag> liste = {
        {QStringLiteral("Neujahr"), fest(1, 1)},
        {QStringLiteral("Hl. Drei Könige"), fest(6, 1)},
        {QStringLiteral("Valentinstag"), fest(14, 2)},
        {QStringLiteral("Aschermittwoch"), e.addDays(-46)},
        {QStringLiteral("Palmsonntag"), e.addDays(-7)},
        {QStringLiteral("Karfreitag"), e.addDays(-2)},
        {QStringLiteral("Ostersonntag"), e},
        {QStringLiteral("Ostermontag"), e.addDays(1)},
        {QStringLiteral("Christi Himmelfahrt"), e.addDays(39)},
        {QStringLiteral("Pfingstsonntag"), e.addDays(49)},
        {QStringLiteral("Pfingstmontag"), e.addDays(50)},
        {QStringLiteral("Fronleichnam"), e.addDays(60)},
        {QStringLiteral("Maifeiertag"), fest(1, 5)},
        {QStringLiteral("Mariä Himmelfahrt"), fest(15, 8)},
    };
    if (jahr >= 1990)
        liste.push_back({QStringLiteral("Tag der Deutschen Einheit"), fest(3, 10)});
    const std::vector<TFeiertag> rest = {
        {QStringLiteral("Reformationstag"), fest(31, 10)},
        {QStringLiteral("Allerheiligen"), fest(1, 11)},
        {QStringLiteral("Allerseelen"), fest(2, 11)},
        {QStringLiteral("Volkstrauertag"), a4.addDays(-35)},
        {QStringLiteral("Buß- und Bettag"), a4.addDays(-32)},
        {QStringLiteral("Totensonntag"), a4.addDays(-28)},
        {QStringLiteral("1. Advent"), a4.addDays(-21)},
        {QStringLiteral("2. Advent"), a4.addDays(-14)},
        {QStringLiteral("3. Advent"), a4.addDays(-7)},
        {QStringLiteral("4. Advent"), a4},
        {QStringLiteral("Heiliger Abend"), fest(24, 12)},
        {QStringLiteral("1. Weihnachtsfeiertag"), fest(25, 12)},
        {QStringLiteral("2. Weihnachtsfeiertag"), fest(26, 12)},
        {QStringLiteral("Silvester"), fest(31, 12)},
    };
    liste.insert(liste.end(), rest.begin(), rest.end());
    return liste;
}

QString FeiertagDatumText(const QString& datumstext)
{
    const QDate d = StrToDateDE(datumstext);
    return wochentag(d) + QLatin1Char(';') + DateToStrDE(d) + QLatin1Char(';');
}

QStringList FeiertagJahrZeilen(int jahr)
{
    QStringList zeilen;
    for (const TFeiertag& f : FeiertageDesJahres(jahr)) {
        const QString datum = DateToStrDE(f.datum);
        // The padding makes text order equal day order: "[045]" sorts before "[100]", "[45]" would
        // sort after it.
        zeilen << QLatin1Char('[') + IntToZeroPadded(DayIndex2000(datum), 3) + QLatin1Char(']') + f.name
                      + QLatin1Char(':') + wochentag(f.datum) + QStringLiteral(",  ") + datum;
    }
    // Sorted as text: by day index, then by name on a shared day.
    std::sort(zeilen.begin(), zeilen.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return zeilen;
}

void BuildFeiertageZeitraum(const QDate& referenz, int tageR, int tage, bool aufnehmen, QStringList& uebersicht,
                            QStringList& rueckschau)
{
    const QString ref = DateToStrDE(referenz);
    QStringList arbeit;
    // The neighbouring years are needed because a period can cross New Year: seen from 30.12.2024,
    // Neujahr of 2025 is 2 days ahead.
    for (int jahr = referenz.year() - 1; jahr <= referenz.year() + 1; ++jahr)
        for (const TFeiertag& f : FeiertageDesJahres(jahr)) {
            const QString d = DateToStrDE(f.datum);
            arbeit << EreignisKopf(DateTextDiff(d, ref), kArtFeiertag) + f.name + QLatin1Char(';')
                          + FeiertagDatumText(d) + QLatin1Char('D');
        }
    if (!aufnehmen)
        return;
    for (const QString& zeile : std::as_const(arbeit)) {
        try {
            // Reads the six characters after "[", so it depends on the width EreignisKopf writes.
            // With tageR 3 and tage 14, -3 to -1 go to the review, 0 to 14 to the overview, and -4
            // or 15 to neither.
            const int n = ZeilenZahl(zeile.mid(1, 6));
            if (-tageR <= n && n < 0)
                AddSortiert(rueckschau, zeile + QStringLiteral(";0"));
            else if (n >= 0 && n <= tage)
                AddSortiert(uebersicht, zeile + QStringLiteral(";0"));
        } catch (...) {
            ReportFehlercode(6590,
                             QStringLiteral("Fehler im Listeneintrag \"") + zeile + QStringLiteral("\"."),
                             Report::LogAndBox);
        }
    }
}
