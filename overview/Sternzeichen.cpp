/*
 * Checks and edits star-sign ranges kept as text of the form "dd.mm-dd.mm". Days become dates of
 * the year 2000 for validity checks and arithmetic, and are written back without the year. A list
 * that fails the check is replaced as a whole by the defaults.
 */
#include "overview/Sternzeichen.h"

#include <QDate>

#include "core/DateCalc.h"
#include "core/ListenU.h"

namespace {

QDate tag2000(const QString& ddmm)
{
    const QStringList teile = ddmm.trimmed().split(QLatin1Char('.'));
    if (teile.size() != 2)
        return {};
    bool okT = false, okM = false;
    const int t = teile.at(0).toInt(&okT);
    const int m = teile.at(1).toInt(&okM);
    if (!okT || !okM)
        return {};
    // 2000 is a leap year, so 29.02 is accepted; an impossible day such as 31.02 gives an invalid
    // QDate.
    return QDate(2000, m, t);
}

QString ddmm(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM"));
}

} // namespace

bool SternzeichenListeGueltig(const QStringList& liste)
{
    if (liste.size() != 12)
        return false;
    for (const QString& zeile : liste) {
        const int gleich = zeile.indexOf(QLatin1Char('='));
        // Position 0 would mean an empty name, -1 a missing '='.
        if (gleich <= 0)
            return false;
        const QStringList bereich = zeile.mid(gleich + 1).split(QLatin1Char('-'));
        if (bereich.size() != 2 || !tag2000(bereich.at(0)).isValid() || !tag2000(bereich.at(1)).isValid())
            return false;
    }
    return true;
}

bool PruefeSternzeichenListe(QStringList& liste)
{
    if (SternzeichenListeGueltig(liste))
        return false;
    AddProtokollEntry(QStringLiteral("Die Sternzeichenliste (Sternzeichen.dat) enthält keine 12 gültigen Zeilen; "
                                     "es gelten die Standardwerte."),
                      true);
    liste = DefaultSternzeichenListe();
    return true;
}

void SetSternzeichenBereich(QStringList& bereiche, int k, const QString& anfang, const QString& ende)
{
    const int n = int(bereiche.size());
    if (n != 12 || k < 0 || k >= n)
        return;
    bereiche[k] = anfang + QLatin1Char('-') + ende;
    const QDate s = tag2000(anfang);
    const QDate e = tag2000(ende);
    // Indexes wrap: with k = 0, 21.01 and 19.02, row 1 then starts on 20.02 and row 11 ends on
    // 20.01.
    const int nach = (k + 1) % n;
    const int vor = (k + n - 1) % n;
    // 31.12 + 1 day is 01.01: only day and month are written.
    bereiche[nach] = ddmm(e.addDays(1)) + bereiche[nach].mid(5);
    bereiche[vor] = bereiche[vor].left(6) + ddmm(s.addDays(-1));
}

bool InToleranz(const QString& tag, const QString& vorgabe)
{
    const QDate t = tag2000(tag);
    const QDate v = tag2000(vorgabe);
    if (!t.isValid() || !v.isValid())
        return false;
    // Steinbock runs over the new year: compare on the circle of days.
    qint64 d = std::abs(v.daysTo(t));
    // 30.12 and 01.01 are 364 days apart in 2000; 366 - 364 = 2 is still within tolerance.
    d = std::min<qint64>(d, 366 - d);
    return d <= 2;
}
