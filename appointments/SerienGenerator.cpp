/*
 * Turns a series rule into a sorted list of date entries. RegelFolge yields the rule's raw dates,
 * the first from Erster and each later one from Naechster with the date before it.
 * BuildSerienTermine sends a copy of each through TestAusnahmen and gathers the accepted days as
 * serial numbers in a set. The test may move the copy, but the walk goes on from the raw date, so
 * a postponed date does not shift the ones after it. At the end the serials are written out as
 * text entries, which SerienTerminDatum can read back and AddSerienTermin can extend.
 */
#include "appointments/SerienGenerator.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <set>

#include "core/DateCalc.h"

namespace {

// The values are compared with SerieSeite and SerieEndeArt of the rule, so the numbering must
// stay. Jaehrlich and Jahre have no case of their own in the switches; default takes them.
enum Seite { Taeglich = 0, Woechentlich = 1, Monatlich = 2, Jaehrlich = 3 };
enum EndeArt { Termine = 0, Tage = 1, Wochen = 2, Monate = 3, Jahre = 4 };

// Monday to Friday, as Qt counts from 1 for Monday. Holidays are not looked at here; the calendar
// comes in later through TestAusnahmen.
bool IstArbeitstag(const QDate& d)
{
    return d.dayOfWeek() <= 5;
}

// The rule's dates in order, before any exception.
class RegelFolge {
public:
    RegelFolge(const TSerienRegel& r, bool zeitraum) : r_(r), zeitraum_(zeitraum) {}

    // Has to run before Naechster: for a weekly rule without a chosen weekday it returns nothing,
    // and NaechsterWochentag would never leave its loop.
    std::optional<QDate> Erster()
    {
        const QDate s = r_.SerieBeginn;
        switch (r_.SerieSeite) {
        case Taeglich:
            // Within a period the first date is the last day of the first interval. Every 3 days
            // from 01.03.2026 for 9 days gives 03.03, 06.03 and 09.03, the last being the end that
            // ZeitraumEnde works out.
            if (r_.SerieTagJeden)
                return zeitraum_ ? s.addDays(r_.SerieTagIntervall - 1) : s;
            return IstArbeitstag(s) ? s : NaechsterArbeitstag(s);
        case Woechentlich:
            if (std::none_of(r_.SerieWochentage.begin(), r_.SerieWochentage.end(), [](bool b) { return b; }))
                return std::nullopt;
            return Gewaehlt(s) ? s : NaechsterWochentag(s);
        case Monatlich:
            return r_.SerieMonatTag ? ErsterMonatstag(s) : ErsterMonatsWochentag(s);
        default:
            return ErsterJahrestag(s);
        }
    }

    QDate Naechster(const QDate& vorher)
    {
        switch (r_.SerieSeite) {
        case Taeglich:
            return r_.SerieTagJeden ? vorher.addDays(r_.SerieTagIntervall) : NaechsterArbeitstag(vorher);
        case Woechentlich:
            return NaechsterWochentag(vorher);
        case Monatlich:
            if (!r_.SerieMonatTag)
                return GetNthWochentagDate(liste_, Wochentag(), MonatsNummer(), vorher,
                                           r_.SerieMonatWochentagIntervall, 1);
            if (r_.SerieMonatTagArt == 1)
                return GetNthArbeitstagDate(liste_, MonatsTag(), r_.SerieMonatIntervall, vorher, 1);
            // The wanted day is passed anew at each step, not read from vorher, whose day may have
            // been cut to fit a short month.
            return AddMonthsKeepDay(MonatsTag(), r_.SerieMonatIntervall, 1, vorher);
        default:
            return AddYearsKeepDay(r_.SerieJahrTag, r_.SerieJahrIntervall, 1, vorher);
        }
    }

private:
    // The rule stores this and the next two values counted from 0. Index 14 is day 15, and the cap
    // holds index 31 at day 31.
    int MonatsTag() const { return std::min(r_.SerieMonatTagIndex + 1, 31); }
    int MonatsNummer() const { return r_.SerieMonatNummer + 1; }
    int Wochentag() const { return r_.SerieMonatWochentag + 1; }
    bool Gewaehlt(const QDate& d) const { return r_.SerieWochentage[d.dayOfWeek() - 1]; }

    static QDate NaechsterArbeitstag(QDate d)
    {
        do
            d = d.addDays(1);
        while (!IstArbeitstag(d));
        return d;
    }

    // Day by day to the week's Sunday, then W - 1 whole weeks are skipped.
    QDate NaechsterWochentag(QDate d) const
    {
        // With an interval of 2, Sunday 15.03.2026 is followed by Monday 23.03.2026, leaving out
        // 16.03 to 22.03.
        do
            d = d.dayOfWeek() == 7 ? d.addDays(1 + 7 * (r_.SerieWochenIntervall - 1)) : d.addDays(1);
        while (!Gewaehlt(d));
        return d;
    }

    QDate ErsterMonatstag(const QDate& s)
    {
        // The search begins in the month of the series start and moves on by whole intervals, so
        // the rhythm counts from that month even when its day has already passed.
        const int tag = MonatsTag();
        QDate kandidat;
        if (r_.SerieMonatTagArt == 1) {
            kandidat = QDate(s.year(), s.month(), GetNthArbeitstag(liste_, tag, s));
            while (kandidat < s)
                kandidat = GetNthArbeitstagDate(liste_, tag, r_.SerieMonatIntervall, kandidat, 1);
            return kandidat;
        }
        // Without the cut to the month's length, day 31 in April would make an invalid QDate; it
        // becomes 30.
        kandidat = QDate(s.year(), s.month(), std::min(tag, DaysInMonth(s.month(), s.year())));
        while (kandidat < s)
            kandidat = AddMonthsKeepDay(tag, r_.SerieMonatIntervall, 1, kandidat);
        return kandidat;
    }

    QDate ErsterMonatsWochentag(const QDate& s)
    {
        QDate kandidat(s.year(), s.month(), GetNthWochentag(liste_, Wochentag(), MonatsNummer(), s));
        while (kandidat < s)
            kandidat = GetNthWochentagDate(liste_, Wochentag(), MonatsNummer(), kandidat,
                                           r_.SerieMonatWochentagIntervall, 1);
        return kandidat;
    }

    QDate ErsterJahrestag(const QDate& s) const
    {
        // Only the month is counted from 0 here; SerieJahrTag is the day itself. Day 29 in
        // February starts as 28.02 in 2026.
        const int monat = r_.SerieJahrMonat + 1;
        QDate kandidat(s.year(), monat, std::min(r_.SerieJahrTag, DaysInMonth(monat, s.year())));
        while (kandidat < s)
            kandidat = AddYearsKeepDay(r_.SerieJahrTag, r_.SerieJahrIntervall, 1, kandidat);
        return kandidat;
    }

    // A reference, not a copy: the rule must outlive this object.
    const TSerienRegel& r_;
    const bool zeitraum_;
    QStringList liste_;  // work list of the working-day and weekday routines
};

// The last day of a series that ends after a period.
QDate ZeitraumEnde(const TSerienRegel& r)
{
    const QDate s = r.SerieBeginn;
    const int z = r.SerieAnzahl;
    const bool tagOderWoche = r.SerieSeite == Taeglich || r.SerieSeite == Woechentlich;
    switch (r.SerieEndeArt) {
    case Tage:
        return r.SerieSeite == Jaehrlich ? s.addDays(z) : s.addDays(z - 1);
    case Wochen:
        // Daily and weekly rules count the start as the first day of the period. Two weeks from
        // Monday 02.03.2026 end on 15.03 for them, but on 16.03 for a monthly or yearly rule.
        return tagOderWoche ? s.addDays(7 * z - 1) : s.addDays(7 * z);
    case Monate: {
        QDate e;
        if (tagOderWoche) {
            // Going from the day before the start makes the end inclusive: for 15.03.2026 and one
            // month, 14.03 plus March's 31 days is 14.04.2026.
            e = s.addDays(-1);
            for (int i = 0; i < z; ++i)
                e = e.addDays(DaysInMonth(e.month(), e.year()));
        } else {
            e = s;
            for (int i = 0; i < z; ++i)
                e = AddMonthsKeepDay(s.day(), 1, 1, e);
        }
        return e;
    }
    default: {
        QDate e = tagOderWoche ? s.addDays(-1) : s;
        // -1 means that the day is taken from the running end date; otherwise the start's own day
        // is asked for again every year.
        const int tag = tagOderWoche ? -1 : s.day();
        for (int i = 0; i < z; ++i)
            e = AddYearsKeepDay(tag < 0 ? e.day() : tag, 1, 1, e);
        return e;
    }
    }
}

}  // namespace

QString SerienTerminEintrag(const QDate& datum)
{
    // Built by hand: the generator makes tens of thousands on every click.
    static const QString tage[] = {WochentagName(2), WochentagName(3), WochentagName(4), WochentagName(5),
                                   WochentagName(6), WochentagName(7), WochentagName(1)};
    // Overwrites the last characters of s from right to left with leading zeros, so s must be
    // lengthened before each call. 3 in two places writes '3', then '0' in front of it.
    auto ziffern = [](QString& s, int zahl, int stellen) {
        for (int i = stellen - 1, teiler = 1; i >= 0; --i, teiler *= 10)
            s[s.size() - stellen + i] = QChar(u'0' + (zahl / teiler) % 10);
    };
    QString e;
    e.reserve(32);
    e += u'[';
    e.resize(8);
    ziffern(e, DateToSerial(datum), 7);
    e += u']';
    e.resize(e.size() + 2);
    ziffern(e, datum.day(), 2);
    e += u'.';
    e.resize(e.size() + 2);
    ziffern(e, datum.month(), 2);
    e += u'.';
    e.resize(e.size() + 4);
    ziffern(e, datum.year(), 4);
    e += QStringLiteral("  {");
    // The table begins with Monday to fit dayOfWeek() - 1, while WochentagName counts Sunday as 1.
    e += tage[datum.dayOfWeek() - 1];
    e += u'}';
    return e;
}

QDate SerienTerminDatum(const QString& eintrag)
{
    QDate datum;
    if (!TryStrToDateDE(eintrag.mid(9, 10), datum))
        return {};
    return datum;
}

void AddSerienTermin(QStringList& liste, const QDate& datum)
{
    const QString eintrag = SerienTerminEintrag(datum);
    // The binary search needs a sorted list. The key's fixed width makes text order the same as
    // date order.
    const auto pos = std::lower_bound(liste.begin(), liste.end(), eintrag);
    if (pos != liste.end() && pos->left(9) == eintrag.left(9))
        return;
    liste.insert(pos, eintrag);
}

QString SerienTerminAnzahlText(int anzahl)
{
    if (anzahl == 1)
        return QStringLiteral("1 Termin");
    return QStringLiteral("%1 Termine").arg(anzahl);
}

TSerienErgebnis BuildSerienTermine(const TSerienRegel& regel, const TAusnahmeKalender& kalender)
{
    TSerienErgebnis ergebnis;
    ergebnis.EndeAnzeige = regel.SerieEnde;
    const QDate s = regel.SerieBeginn;
    if (!s.isValid())
        return ergebnis;

    const bool anzahlModus = !regel.SerieEndeDatum && regel.SerieEndeArt == Termine;
    const bool zeitraumModus = !regel.SerieEndeDatum && regel.SerieEndeArt != Termine;
    // Serial day numbers. The set keeps them in date order and absorbs a postponed date that lands
    // on a day already taken.
    std::set<int> tage;
    // Ends the walk at its bounds: past the last day a date can have, or
    // too many steps in a row that brought it no nearer to its end (nothing
    // added, nothing counted) once the exception lists lie behind it.
    int listenEnde = 0;
    // Only the last element of each list is read, so both must be in ascending order.
    if (!kalender.Feiertage.empty())
        listenEnde = kalender.Feiertage.back();
    if (!kalender.AusnahmeTage.empty())
        listenEnde = std::max(listenEnde, kalender.AusnahmeTage.back());
    int leer = 0;
    // Returns true when the walk has to stop. A step that achieved something, or whose next date
    // is not yet past the lists, sets the idle count back to 0.
    const auto gekappt = [&](const QDate& naechster, bool weiter) {
        if (naechster <= kSerieLetzterTag && int(tage.size()) < kSerieMaxTermine) {
            leer = weiter || DateToSerial(naechster) <= listenEnde ? 0 : leer + 1;
            if (leer < kSerieMaxLeerschritte)
                return false;
        }
        ergebnis.Gekappt = true;
        return true;
    };

    try {
        RegelFolge folge(regel, zeitraumModus);
        std::optional<QDate> erster = folge.Erster();
        if (!erster)
            return ergebnis;
        QDate d = *erster;

        if (anzahlModus) {
            const int z = regel.SerieAnzahl;
            int entfallen = 0;
            // A dropped date uses up a place: with three wanted and one dropped, two entries
            // result. A date moved onto a day already taken uses none, so the walk goes on.
            auto voll = [&] { return int(tage.size()) + entfallen >= z; };
            while (!voll()) {
                const std::size_t vorher = tage.size();
                const int entfallenVorher = entfallen;
                QDate t = d;
                const TAusnahmeErgebnis test = TestAusnahmen(t, kalender);
                if (test == TAusnahmeErgebnis::Angenommen)
                    tage.insert(DateToSerial(t));
                else if (test == TAusnahmeErgebnis::Entfaellt)
                    ++entfallen;
                // The last date tested, after any move, even if it was dropped.
                ergebnis.EndeAnzeige = t;
                if (voll())
                    break;
                const QDate naechster = folge.Naechster(d);
                if (gekappt(naechster, tage.size() > vorher || entfallen > entfallenVorher))
                    break;
                d = naechster;
            }
        } else {
            const QDate ende = zeitraumModus ? ZeitraumEnde(regel) : regel.SerieEnde;
            if (zeitraumModus)
                ergebnis.EndeAnzeige = ende;
            // Daily and weekly rules go on after a date moved past the end
            // date; the others, and every period, stop there.
            const bool weiterNachUeberlauf = !zeitraumModus
                && (regel.SerieSeite == Taeglich || regel.SerieSeite == Woechentlich);
            while (d <= ende) {
                QDate t = d;
                if (TestAusnahmen(t, kalender) == TAusnahmeErgebnis::Angenommen) {
                    // A date moved past the end is still kept; the check after it only decides
                    // whether the walk continues.
                    tage.insert(DateToSerial(t));
                    if (t > ende && !weiterNachUeberlauf)
                        break;
                }
                // Every step moves towards the end date, so this walk ends;
                // past the last day there is no date left to cut off.
                const QDate naechster = folge.Naechster(d);
                // Tested before gekappt, so that reaching the rule's own end is not reported as a
                // cut.
                if (naechster > ende || naechster <= d)
                    break;
                if (gekappt(naechster, true))
                    break;
                d = naechster;
            }
        }
    } catch (const std::exception&) {
        ergebnis.Fehler = true;
    }

    ergebnis.Termine.reserve(qsizetype(tage.size()));
    for (int tag : tage)
        ergebnis.Termine << SerienTerminEintrag(SerialToDate(tag));
    return ergebnis;
}
