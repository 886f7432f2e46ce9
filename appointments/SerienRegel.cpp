/*
 * Converts a series rule to and from one line of ";"-separated text. Both functions address the
 * items by position alone, so the order in which SaveSTSettings streams them and the indexes that
 * LoadSTSettings reads must change together. Loading checks version and length first, converts
 * into a local rule and hands that over only when all its numbers and dates were readable.
 */
#include "appointments/SerienRegel.h"

#include <QStringList>

#include <algorithm>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"

namespace {

// One version item, four for page, daily and weekly settings, seven weekdays and nineteen others:
// 1 + 4 + 7 + 19 = 31, so the last index read below is 30.
constexpr int kItemCount = 31;

}  // namespace

QString SaveSTSettings(const TSerienRegel& r)
{
    QStringList items;
    items << QStringLiteral("1") << QString::number(r.SerieSeite) << BoolToText(r.SerieTagJeden)
          << QString::number(r.SerieTagIntervall) << QString::number(r.SerieWochenIntervall);
    for (bool tag : r.SerieWochentage)
        items << BoolToText(tag);
    items << BoolToText(r.SerieMonatTag) << QString::number(r.SerieMonatTagIndex)
          << QString::number(r.SerieMonatTagArt) << QString::number(r.SerieMonatNummer)
          << QString::number(r.SerieMonatWochentag) << QString::number(r.SerieMonatIntervall)
          << QString::number(r.SerieMonatWochentagIntervall) << QString::number(r.SerieJahrTag)
          << QString::number(r.SerieJahrMonat) << QString::number(r.SerieJahrIntervall)
          << DateToStrDE(r.SerieBeginn) << DateToStrDE(r.SerieEnde) << BoolToText(r.SerieEndeDatum)
          << QString::number(r.SerieAnzahl) << QString::number(r.SerieEndeArt) << BoolToText(r.SerieMitTID)
          << QString::number(r.FeiertagModus) << QString::number(r.WochenendModus)
          << QString::number(r.BenutzerModus);
    return items.join(u';') + u';';
}

STLadeErgebnis LoadSTSettings(const QString& text, TSerienRegel& regel)
{
    // With its closing ";" a full text splits into 32 parts, and the empty last one is dropped. An
    // empty text gives one empty part and so ends with no items.
    QStringList items = text.split(u';');
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    if (items.isEmpty() || items.first().trimmed().isEmpty())
        return STLadeErgebnis::Fehler;
    if (items.first().trimmed() != u"1")
        return STLadeErgebnis::FalscheVersion;
    // Surplus items pass this test and are ignored.
    if (items.size() < kItemCount)
        return STLadeErgebnis::Fehler;

    bool ok = true;
    // Text that is no number counts as 0, is clamped too and clears ok. Reading then goes on, but
    // the result is dropped at the end.
    auto zahl = [&](int index, int low, int high) {
        bool isNumber = false;
        const int value = items.at(index).trimmed().toInt(&isNumber);
        if (!isNumber)
            ok = false;
        return std::clamp(value, low, high);
    };
    auto datum = [&](int index) {
        QDate date;
        if (!TryStrToDateDE(items.at(index), date))
            ok = false;
        return date;
    };
    // A flag cannot make the load fail, because ok is not touched here.
    auto flag = [&](int index) { return TextToBool(items.at(index)); };

    TSerienRegel r;
    r.SerieSeite = zahl(1, 0, 3);
    r.SerieTagJeden = flag(2);
    r.SerieTagIntervall = zahl(3, 1, 500);
    r.SerieWochenIntervall = zahl(4, 1, 100);
    for (int i = 0; i < 7; ++i)
        r.SerieWochentage[i] = flag(5 + i);
    r.SerieMonatTag = flag(12);
    r.SerieMonatTagIndex = zahl(13, 0, 31);
    r.SerieMonatTagArt = zahl(14, 0, 1);
    r.SerieMonatNummer = zahl(15, 0, 4);
    r.SerieMonatWochentag = zahl(16, 0, 6);
    r.SerieMonatIntervall = zahl(17, 1, 12);
    r.SerieMonatWochentagIntervall = zahl(18, 1, 12);
    r.SerieJahrTag = zahl(19, 1, 31);
    r.SerieJahrMonat = zahl(20, 0, 11);
    r.SerieJahrIntervall = zahl(21, 1, 10);
    r.SerieBeginn = datum(22);
    r.SerieEnde = datum(23);
    r.SerieEndeDatum = flag(24);
    r.SerieAnzahl = zahl(25, 1, 99);
    r.SerieEndeArt = zahl(26, 0, 4);
    r.SerieMitTID = flag(27);
    r.FeiertagModus = zahl(28, 1, 5);
    r.WochenendModus = zahl(29, 1, 5);
    r.BenutzerModus = zahl(30, 1, 5);
    if (!ok)
        return STLadeErgebnis::Fehler;
    regel = r;
    return STLadeErgebnis::Ok;
}
