/*
 * Works out which days count as exceptions and decides what happens to a date that falls on one.
 * BuildFeiertagTage turns the chosen holiday rows into day numbers, BuildAusnahmeTage does the
 * same for stored user periods, and both return sorted lists without duplicates. TestAusnahmen
 * searches such lists in the calendar, adds a weekend check, and accepts, moves, drops or defers
 * the date. Other functions check typed periods and convert them to and from the stored form
 * "name:begin-end", whose parser also feeds BuildAusnahmeTage. Nothing here keeps state between
 * calls.
 */
#include "appointments/TerminAusnahmen.h"

#include <algorithm>

#include "core/DateCalc.h"

namespace {

struct FeiertagDef {
    const char16_t* name;
    enum Art { Fest, Ostern, Advent } art;
    int a;  // day (Fest) or offset
    int b;  // month (Fest)
};

// Row n sits at index n - 1, and both the selection array and kEinheitZeile count rows this way,
// so inserting or reordering entries would shift them. Advent offsets count from the fourth Sunday
// of Advent: in 2024 that is 22 December, and -32 gives 20 November.
const FeiertagDef kFeiertage[kFeiertagAnzahl] = {
    {u"Neujahr", FeiertagDef::Fest, 1, 1},
    {u"Hl. Drei Könige", FeiertagDef::Fest, 6, 1},
    {u"Valentinstag", FeiertagDef::Fest, 14, 2},
    {u"Rosenmontag", FeiertagDef::Ostern, -48, 0},
    {u"Faschingsdienstag", FeiertagDef::Ostern, -47, 0},
    {u"Aschermittwoch", FeiertagDef::Ostern, -46, 0},
    {u"Palmsonntag", FeiertagDef::Ostern, -7, 0},
    {u"Karfreitag", FeiertagDef::Ostern, -2, 0},
    {u"Ostersonntag", FeiertagDef::Ostern, 0, 0},
    {u"Ostermontag", FeiertagDef::Ostern, 1, 0},
    {u"Christi Himmelfahrt", FeiertagDef::Ostern, 39, 0},
    {u"Pfingstsonntag", FeiertagDef::Ostern, 49, 0},
    {u"Pfingstmontag", FeiertagDef::Ostern, 50, 0},
    {u"Fronleichnam", FeiertagDef::Ostern, 60, 0},
    {u"Maifeiertag", FeiertagDef::Fest, 1, 5},
    {u"Mariä Himmelfahrt", FeiertagDef::Fest, 15, 8},
    {u"Tag der deutschen Einheit", FeiertagDef::Fest, 3, 10},
    {u"Reformationstag", FeiertagDef::Fest, 31, 10},
    {u"Allerheiligen", FeiertagDef::Fest, 1, 11},
    {u"Allerseelen", FeiertagDef::Fest, 2, 11},
    {u"Volkstrauertag", FeiertagDef::Advent, -35, 0},
    {u"Buß- und Bettag", FeiertagDef::Advent, -32, 0},
    {u"Totensonntag", FeiertagDef::Advent, -28, 0},
    {u"1. Advent", FeiertagDef::Advent, -21, 0},
    {u"2. Advent", FeiertagDef::Advent, -14, 0},
    {u"3. Advent", FeiertagDef::Advent, -7, 0},
    {u"4. Advent", FeiertagDef::Advent, 0, 0},
    {u"Heiliger Abend", FeiertagDef::Fest, 24, 12},
    {u"1. Weihnachtsfeiertag", FeiertagDef::Fest, 25, 12},
    {u"2. Weihnachtsfeiertag", FeiertagDef::Fest, 26, 12},
    {u"Silvester", FeiertagDef::Fest, 31, 12},
};

constexpr int kEinheitZeile = 17;
// Ends the search when the treatments never settle, for instance when one moves a date forward and
// another moves it back.
constexpr int kMaxRunden = 20;
constexpr int kMaxBereich = 30;

// The fourth Sunday of Advent: the last Sunday on or before 24 December.
QDate VierterAdvent(int jahr)
{
    const QDate heiligabend(jahr, 12, 24);
    // dayOfWeek() is 1 for Monday to 7 for Sunday, so % 7 is the distance back to Sunday. In 2024
    // the 24th is a Tuesday: 2 days back gives the 22nd; a Sunday stays put.
    return heiligabend.addDays(-(heiligabend.dayOfWeek() % 7));
}

bool Enthaelt(const std::vector<int>& tage, int tag)
{
    // The binary search needs tage in ascending order.
    return std::binary_search(tage.begin(), tage.end(), tag);
}

bool IstWochenende(const QDate& d)
{
    return d.dayOfWeek() >= 6;
}

// Holiday and user-period test: the same treatments over a sorted day set.
// Returns true when the date is accepted by this test.
bool TestTage(QDate& d, const std::vector<int>& tage, int modus, bool& keep, bool& catchUp, bool modus1SetztSignale)
{
    if (!Enthaelt(tage, DateToSerial(d)))
        return true;
    switch (modus) {
    case AModusSpaeter:
        // Leaves the whole run of listed days: with 10, 11 and 12 listed, day 10 becomes 13.
        do
            d = d.addDays(1);
        while (Enthaelt(tage, DateToSerial(d)));
        // False although the new day is off this list, because it may hit another test; the caller
        // then runs a further round.
        return false;
    case AModusFrueher:
        do
            d = d.addDays(-1);
        while (Enthaelt(tage, DateToSerial(d)));
        return false;
    case AModusEntfaellt:
        keep = false;
        return false;
    case AModusNachholen:
        catchUp = true;
        return false;
    default:
        // Keep (and any damaged value): the date stays.
        if (modus1SetztSignale) {
            // Clears what the user-period test of the previous round left behind. The user-period
            // call passes false and leaves both signals alone.
            keep = true;
            catchUp = false;
        }
        return true;
    }
}

// Unlike TestTage, an ordinary weekday resets both signals here, so the caller must record them
// after each test.
bool TestWochenende(QDate& d, int modus, bool& keep, bool& catchUp)
{
    if (!IstWochenende(d)) {
        keep = true;
        catchUp = false;
        return true;
    }
    switch (modus) {
    case AModusSpaeter:
        // Saturday and Sunday both become Monday; the opposite direction ends on Friday.
        while (IstWochenende(d))
            d = d.addDays(1);
        return false;
    case AModusFrueher:
        while (IstWochenende(d))
            d = d.addDays(-1);
        return false;
    case AModusEntfaellt:
        keep = false;
        return false;
    case AModusNachholen:
        catchUp = true;
        return false;
    default:
        return true;
    }
}

}  // namespace

QString FeiertagName(int zeile)
{
    if (zeile < 1 || zeile > kFeiertagAnzahl)
        return {};
    return QString::fromUtf16(kFeiertage[zeile - 1].name);
}

QDate FeiertagDatum(int zeile, int jahr)
{
    if (zeile < 1 || zeile > kFeiertagAnzahl)
        return {};
    // The row has no date up to 1989; the invalid QDate makes BuildFeiertagTage skip it.
    if (zeile == kEinheitZeile && jahr <= 1989)
        return {};
    const FeiertagDef& f = kFeiertage[zeile - 1];
    switch (f.art) {
    case FeiertagDef::Fest:
        return QDate(jahr, f.b, f.a);
    case FeiertagDef::Ostern:
        return CalcOstersonntag(jahr).addDays(f.a);
    case FeiertagDef::Advent:
        return VierterAdvent(jahr).addDays(f.a);
    }
    return {};
}

std::vector<int> BuildFeiertagTage(const std::array<bool, 32>& auswahl, int jahr0)
{
    std::vector<int> tage;
    tage.reserve(kFeiertagAnzahl * kFeiertagJahre);
    for (int jahr = jahr0; jahr < jahr0 + kFeiertagJahre; ++jahr) {
        for (int zeile = 1; zeile <= kFeiertagAnzahl; ++zeile) {
            // auswahl is indexed by row number from 1; element 0 is not read.
            if (!auswahl[zeile])
                continue;
            const QDate datum = FeiertagDatum(zeile, jahr);
            if (datum.isValid())
                tage.push_back(DateToSerial(datum));
        }
    }
    std::sort(tage.begin(), tage.end());
    // Two holidays can share a day, as the fourth Sunday of Advent and 24 December did in 2023.
    tage.erase(std::unique(tage.begin(), tage.end()), tage.end());
    return tage;
}

bool ParseAusnahmeZeile(const QString& zeile, TAusnahmeZeit& zeit)
{
    const qsizetype doppelpunkt = zeile.indexOf(u':');
    if (doppelpunkt < 0)
        return false;
    const QString bereich = zeile.mid(doppelpunkt + 1, kMaxBereich);
    // Searched only behind the colon, so a dash within the name does no harm.
    const qsizetype strich = bereich.indexOf(u'-');
    if (strich < 0)
        return false;
    TAusnahmeZeit z;
    z.Name = zeile.left(doppelpunkt);
    if (!TryStrToDateDE(bereich.left(strich), z.Beginn) || !TryStrToDateDE(bereich.mid(strich + 1, 10), z.Ende))
        return false;
    // zeit is written only once both dates have parsed; on failure the caller's value is
    // unchanged.
    zeit = z;
    return true;
}

QString AusnahmeBereichText(const TAusnahmeZeit& zeit)
{
    return DateToStrDE(zeit.Beginn) + u'-' + DateToStrDE(zeit.Ende);
}

QString AusnahmeZeileText(const TAusnahmeZeit& zeit)
{
    return zeit.Name + u':' + AusnahmeBereichText(zeit);
}

std::vector<int> BuildAusnahmeTage(const QStringList& zeiten, int* fehlerhaft)
{
    std::vector<int> tage;
    int fehler = 0;
    for (const QString& zeile : zeiten) {
        TAusnahmeZeit zeit;
        if (!ParseAusnahmeZeile(zeile, zeit)) {
            ++fehler;
            continue;
        }
        // Begin and end may be stored in either order, and both days belong to the period.
        const int von = DateToSerial(std::min(zeit.Beginn, zeit.Ende));
        const int bis = DateToSerial(std::max(zeit.Beginn, zeit.Ende));
        for (int tag = von; tag <= bis; ++tag)
            tage.push_back(tag);
    }
    std::sort(tage.begin(), tage.end());
    tage.erase(std::unique(tage.begin(), tage.end()), tage.end());
    if (fehlerhaft)
        *fehlerhaft = fehler;
    return tage;
}

QStringList ImportAusnahmeZeilen(const QStringList& dateiZeilen)
{
    QStringList zeilen;
    for (const QString& zeile : dateiZeilen) {
        const qsizetype doppelpunkt = zeile.indexOf(u':');
        const qsizetype strich = zeile.indexOf(u'-');
        // A line is skipped uncounted if a separator is missing or its first dash comes before its
        // first colon.
        if (doppelpunkt < 0 || strich < 0 || doppelpunkt > strich)
            continue;
        TAusnahmeZeit zeit;
        zeit.Name = zeile.left(doppelpunkt);
        if (!TryStrToDateDE(zeile.mid(doppelpunkt + 1, strich - doppelpunkt - 1), zeit.Beginn)
            || !TryStrToDateDE(zeile.mid(strich + 1, 10), zeit.Ende))
            continue;
        // Rebuilt from the parsed values, so text after the ten characters of the end date is not
        // carried over.
        zeilen << AusnahmeZeileText(zeit);
    }
    return zeilen;
}

QString ImportAusnahmenMeldung(int anzahl)
{
    if (anzahl <= 0)
        return QStringLiteral("Es wurden keine Ausnahmen importiert.");
    if (anzahl == 1)
        return QStringLiteral("Es wurde 1 Ausnahme importiert.");
    if (anzahl <= 100000)
        return QStringLiteral("Es wurden %1 Ausnahmen importiert.").arg(anzahl);
    return {};
}

TAusnahmeEingabe PruefeAusnahmeEingabe(const QString& name, const QString& beginn, const QString& ende)
{
    TAusnahmeEingabe e;
    using Fokus = TAusnahmeEingabe::Fokus;
    if (name.isEmpty()) {
        e.Meldung = QStringLiteral("Es ist keine Bezeichnung eingetragen!");
        e.FokusAuf = Fokus::Name;
        return e;
    }
    // Every ":" goes: the first one of a stored line ends the name.
    e.Name = QString(name).remove(u':');
    if (beginn.trimmed().isEmpty()) {
        e.Meldung = QStringLiteral("Es ist kein Anfangsdatum eingetragen!");
        e.FokusAuf = Fokus::Beginn;
        return e;
    }
    // IstFehler is set only here, which separates unreadable dates from missing entries.
    auto keinDatum = [&](const QString& text, Fokus fokus) {
        e.Meldung = QStringLiteral("Die Eingabe %1 ist kein gültiges Datum!").arg(text);
        e.IstFehler = true;
        e.FokusAuf = fokus;
        return e;
    };
    QDate von;
    if (!TryStrToDateDE(beginn, von))
        return keinDatum(beginn, Fokus::Beginn);
    // An empty end gives a one-day period.
    QDate bis = von;
    if (!ende.trimmed().isEmpty() && !TryStrToDateDE(ende, bis))
        return keinDatum(ende, Fokus::Ende);
    e.Zeit.Name = e.Name;
    e.Zeit.Beginn = std::min(von, bis);
    e.Zeit.Ende = std::max(von, bis);
    e.Ok = true;
    return e;
}

TAusnahmeErgebnis TestAusnahmen(QDate& d, const TAusnahmeKalender& k)
{
    // Kept so that a dropped or deferred date is handed back unmoved.
    const QDate d0 = d;
    bool keep = true;
    bool catchUp = false;
    bool dropRequested = false;
    bool catchRequested = false;
    for (int runde = 0; runde < kMaxRunden; ++runde) {
        // Reset each round, so only the last round decides; a date moved off its exception loses
        // earlier requests.
        dropRequested = false;
        catchRequested = false;
        // Latches the signals after each test, before the next one can overwrite them.
        auto signale = [&] {
            if (!keep)
                dropRequested = true;
            if (catchUp)
                catchRequested = true;
        };
        const bool feiertag = TestTage(d, k.Feiertage, k.FeiertagModus, keep, catchUp, true);
        signale();
        const bool wochenende = TestWochenende(d, k.WochenendModus, keep, catchUp);
        signale();
        const bool benutzer = TestTage(d, k.AusnahmeTage, k.BenutzerModus, keep, catchUp, false);
        signale();
        // Accepted only when all three tests pass in the same round, so a moved date is checked
        // against each of them again.
        if (feiertag && wochenende && benutzer)
            return TAusnahmeErgebnis::Angenommen;
    }
    // Deferring takes precedence over dropping when both were requested.
    if (catchRequested) {
        d = d0;
        return TAusnahmeErgebnis::Nachholen;
    }
    if (dropRequested) {
        d = d0;
        return TAusnahmeErgebnis::Entfaellt;
    }
    // With neither request pending, the date stands where the last round left it.
    return TAusnahmeErgebnis::Angenommen;
}
