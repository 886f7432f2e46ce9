/*
 * Turns the field values and lists handed in by the caller into drop-down entries, name-day lines,
 * a number text or a yes/no about a date. The results are computed from the arguments alone; the
 * one thing changed is the number generator, which is passed by reference. Mail proposals carry a
 * brace mark at the end, and the same mark is what the recognising and cutting functions look for
 * when an entry becomes a field value. Salutations and the current value go in without it.
 */
#include "core/EditorRegeln.h"

#include <algorithm>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"

namespace {

// Lower case of the letters A to Z only; umlauts keep their case.
QString lowerAZ(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return result;
}

// Each call pushes earlier insertions down, so the entry inserted last stands nearest the top. The
// clamp covers an empty list: the first entry then lands at 0 and stays on top of all later ones.
void insertAt1(QStringList& list, const QString& entry)
{
    list.insert(std::min<qsizetype>(1, list.size()), entry);
}

} // namespace

QString VorschlagsZusatz()
{
    return QStringLiteral("    {..Autotext}");
}

bool HatVorschlagsZusatz(const QString& text)
{
    // The search for "}" starts at the "{", so a closing brace in front of it does not count:
    // "a}b{" is no mark.
    const qsizetype open = text.indexOf(QLatin1Char('{'));
    return open >= 0 && text.indexOf(QLatin1Char('}'), open) > open;
}

QString VorschlagOhneZusatz(const QString& text)
{
    if (!HatVorschlagsZusatz(text))
        return text;
    QString value = text.left(text.indexOf(QLatin1Char('{')));
    while (!value.isEmpty() && value.back().isSpace())
        value.chop(1);
    return value;
}

QStringList EMailVorschlaege(const QStringList& liste, const QString& vorname, const QString& nachname,
                             const QString& aktuell)
{
    QStringList items = liste;
    const QString S = VorschlagsZusatz();
    const QString V = vorname;
    const QString N = nachname;
    const QString V1 = V.left(1);

    // This form serves as the test for umlauts: if transliterating changes nothing, a second entry
    // would merely repeat the plain one. The weakest proposals are inserted first because later
    // ones move above them.
    const QString initial = lowerAZ(V1 + QLatin1Char('.') + N + QLatin1Char('@'));
    if (initial != TransliterateUmlauts(initial))
        insertAt1(items, TransliterateUmlauts(initial + S));
    insertAt1(items, lowerAZ(V1 + QLatin1Char('.') + N) + QLatin1Char('@') + S);
    const QString voll = lowerAZ(V + QLatin1Char('.') + N + QLatin1Char('@'));
    if (voll != TransliterateUmlauts(voll))
        insertAt1(items, TransliterateUmlauts(lowerAZ(V + QLatin1Char('.') + N) + QLatin1Char('@') + S));
    insertAt1(items, lowerAZ(V + QLatin1Char('.') + N) + QLatin1Char('@') + S);
    // With the pick list "X", the name Jörg Müller and no current address, the result is X, "Jörg
    // Müller <jörg.müller@>", "jörg.müller@", "joerg.mueller@", "j.müller@", "j.mueller@", all but
    // X with the mark behind.
    insertAt1(items, V + QLatin1Char(' ') + N + QStringLiteral(" <") + lowerAZ(V) + QLatin1Char('.') + lowerAZ(N) +
                         QStringLiteral("@>") + S);
    if (!aktuell.isEmpty())
        insertAt1(items, aktuell);
    return items;
}

QStringList BriefanredeVorschlaege(const QString& anrede, const QString& titel, const QString& vorname,
                                   const QString& vorname2, const QString& nachname, const QString& aktuell)
{
    QStringList items;
    const QString A = LocaleUpperCase(anrede);
    QString formal;
    QString informal;
    // Both are substring tests, and FRAU is asked first below, so a form of address holding both
    // words gets the female wording.
    const bool frau = A.contains(QStringLiteral("FRAU"));
    const bool herr = A.contains(QStringLiteral("HERR"));
    if (frau) {
        formal = QStringLiteral("Sehr geehrte Frau");
        informal = QStringLiteral("Liebe");
    } else if (herr) {
        formal = QStringLiteral("Sehr geehrter Herr");
        informal = QStringLiteral("Lieber");
    }
    if (frau || herr) {
        if (!titel.isEmpty())
            formal += QLatin1Char(' ') + titel;
        // Copied before the surname is added, so that the first names can go between title and
        // surname. Frau, Dr., Anna, Meier gives "Sehr geehrte Frau Dr. Meier,", "Sehr geehrte Frau
        // Dr. Anna Meier," and "Liebe Anna,".
        QString voll = formal;
        if (!nachname.isEmpty())
            formal += QLatin1Char(' ') + nachname;
        items << formal + QLatin1Char(',');
        if (!vorname.isEmpty()) {
            voll += QLatin1Char(' ') + vorname;
            informal += QLatin1Char(' ') + vorname;
        }
        if (!vorname2.isEmpty()) {
            voll += QLatin1Char(' ') + vorname2;
            informal += QLatin1Char(' ') + vorname2;
        }
        if (!nachname.isEmpty())
            voll += QLatin1Char(' ') + nachname;
        items << voll + QLatin1Char(',') << informal + QLatin1Char(',');
    } else {
        if (!aktuell.isEmpty())
            items << aktuell;
        items << QStringLiteral("Sehr geehrte Frau") << QStringLiteral("Sehr geehrter Herr");
    }
    // The neutral branch has already put the current text in front; the test keeps it from
    // appearing twice.
    if (!aktuell.isEmpty() && !items.contains(aktuell))
        items.insert(0, aktuell);
    return items;
}

QStringList NamenstageZuVorname(const QStringList& namenstagListe, const QString& vorname)
{
    QStringList keys;
    if (namenstagListe.isEmpty() || vorname.isEmpty())
        return keys;
    const QString gesucht = LocaleUpperCase(vorname);
    for (const QString& line : namenstagListe) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || LocaleUpperCase(line.left(eq)) != gesucht)
            continue;
        const QString rest = line.mid(eq + 1);
        // The day index goes in front as a sort key. Three digits make text order equal number
        // order: "045" sorts before "100", while "45" would come after it.
        keys << IntToZeroPadded(DayIndex2000(rest.left(5)), 3) + QLatin1Char('=') + rest.left(100);
    }
    keys.sort();
    QStringList items;
    for (const QString& key : std::as_const(keys))
        items << key.mid(key.indexOf(QLatin1Char('=')) + 1).trimmed();
    return items;
}

QString NaechsteNummer(TTIDGenerator& g)
{
    return NextGeneratorID(g);
}

bool IstUnplausiblesDatum(const QDate& datum, const QDateTime& jetzt)
{
    if (!datum.isValid() || DateToSerial(datum) <= -658000)
        return false;
    // Compared with the moment, as the day numbers with their time of day.
    const double d = DateToSerial(datum);
    // The time of day is added as a fraction, so at 18:00 on day 45000 now is 45000.75. Day 45000
    // is then not in the future, but 45001 is.
    const double now = DateToSerial(jetzt.date()) + jetzt.time().msecsSinceStartOfDay() / 86400000.0;
    return d > now || now - d > 47481;
}
