/*
 * Turns the rows of a search form, each with a field caption, an operator and a value, into the
 * lines of one SELECT and a readable description of the search. BuildSuchSQL takes the rows in
 * order: ArtVon maps the field name to a kind and its columns, the value is split at ";" except
 * for logical fields, and the builder for the kind makes a condition from each part. A Zeile
 * carries the row's operator, caption and date through the builders. Its refusal methods throw
 * Abbruch, which BuildSuchSQL catches and hands back in the result, so the builders need no error
 * return.
 */
#include "search/SuchAnweisung.h"

#include <algorithm>
#include <stdexcept>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Globals.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"
#include "core/SuchTexte.h"
#include "core/TerminListenU.h"
#include "platform/db/Query.h"

namespace {

// The kind decides how a value is split and which builder reads it. Datum and Pruefdatum share
// datumBedingung and differ in their columns: a Pruefdatum has neither a text nor an index column.
// A row of kind Keine is skipped without a message.
enum class Art { Keine, Text, Logisch, Zahl, Zeit, Datum, Pruefdatum, Alter, Jubilaeum, Sternzeichen };

// An empty text or index means that the field has no such column. brauchtSpalte tests for this
// before a condition is built on the column.
struct FeldArt {
    Art art = Art::Keine;
    QString feld;   // the column compared (the date column for ages and jubilees)
    QString text;   // date: "dd.mm.yyyy" column; time: "hh:mm" column
    QString index;  // date: day-index column
    int jubilaeum = -1;
};

// The spelling in these tables is the one that reaches the SQL, since lookups ignore case and
// return the entry itself. A name that ArtVon finds in no table and no special case makes its row
// drop out of the search.
const char* const kTextAdressen[] = {
    "Nachname", "Nummer", "Nummer2", "Vorname", "Vorname2", "Anrede", "Land", "Land2", "PLZ", "PLZ2", "Ort", "Ort2",
    "Strasse", "Strasse2", "PTel", "Tel2", "Mobil", "Mobil2", "PFax", "PFax2", "Kategorie", "Internet", "Internet2",
    "Email", "Email2", "Beruf", "Status", "Rufname", "Firma", "Firma2", "Branche", "Abteilung", "Briefanrede",
    "Titel", "Bundesland", "Bundesland2", "PPLZ", "PPLZ2", "Postfach", "Postfach2", "Gruppe", "Zuordnung1",
    "Zuordnung2", "PPosition", "Persoenlich1", "Persoenlich2", "Bildpfad", "ERFUSER", "AENDUSER", "Zusatz1",
    "Zusatz2", "Zusatz3", "Zusatz4", "Zusatz5", "Zusatz6", "Zusatz7", "Zusatz8", "PAdresse1", "PAdresse2",
    "PAdresse3", "PAdresse4", "PAdresse5", "PAdresse6", "PAdresse7", "T_Kontakt1", "T_Kontakt2", "S_Kontakt1",
    "S_Kontakt2", "S_Kontakt3", "S_Kontakt4"};
const char* const kLogischAdressen[] = {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"};
const char* const kDatumAdressen[] = {"Geburtstag", "Namenstag", "Hochzeitstag", "Eintrittdat",
                                      "Datum1",     "Datum2",    "Datum3",       "Datum4"};
// These fields are not compared under their own names. The typed number of years is turned into a
// span of dates, and that span is compared with the date column named here.
const struct {
    const char* feld;
    const char* datum;
} kAlter[] = {{"Alter", "Geburtstag"},  {"Ehedauer", "Hochzeitstag"}, {"Zugehoerigkeit", "Eintrittdat"},
              {"Jahrestag1", "Datum1"}, {"Jahrestag2", "Datum2"},      {"Jahrestag3", "Datum3"},
              {"Jahrestag4", "Datum4"}};
// The number is the position of the date field in kDatumAdressen, for example 3 for Eintrittdat,
// and it leaves the module as SuchJahrFeld. Namenstag, position 1, has no jubilee, hence the gap.
// Reordering one table means renumbering the other.
const struct {
    const char* feld;
    int nummer;
} kJubilaeen[] = {{"JGeburtstag", 0}, {"JHochzeitstag", 2}, {"JEintrittdat", 3}, {"JDatum1", 4},
                  {"JDatum2", 5},     {"JDatum3", 6},       {"JDatum4", 7}};
const char* const kTextTermine[] = {"TerminArt", "TerminID", "Status",   "Kategorie", "Zusatz1",
                                    "Zusatz2",   "Zusatz3",  "Prioritaet", "TStatus", "ERFUSER", "AENDUSER"};
const char* const kLogischTermine[] = {"Mark", "Erinnerung", "TSerie"};

bool gleich(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Returns the table's own string, not the caller's, so the result has the spelling of the table
// and stays valid for the whole run. A null pointer means not found.
template <typename Liste>
const char* finde(const QString& feld, const Liste& liste)
{
    for (const char* name : liste)
        if (gleich(feld, name))
            return name;
    return nullptr;
}

FeldArt datumsArt(Art art, const char* feld)
{
    FeldArt a{art, QLatin1String(feld), {}, {}, -1};
    if (art == Art::Datum) {
        a.text = GetDatumStringfeld(a.feld);
        a.index = GetDatumIntegerfeld(a.feld);
    }
    return a;
}

// Maps a field name to its kind and the columns to compare. An empty or unknown name ends as
// Keine, the default of FeldArt.
FeldArt ArtVon(int modus, const QString& feld)
{
    // The audit dates are tested ahead of the mode because both tables are searched by them. Their
    // text and index columns stay empty.
    if (gleich(feld, "ERFDAT"))
        return {Art::Pruefdatum, QStringLiteral("ERFDAT"), {}, {}, -1};
    if (gleich(feld, "AENDDAT"))
        return {Art::Pruefdatum, QStringLiteral("AENDDAT"), {}, {}, -1};
    // This branch returns on every path, so an appointment field can't fall through to the address
    // tables. Names such as Status, Kategorie and Mark stand in both sets.
    if (modus == 1) {
        if (const char* n = finde(feld, kTextTermine))
            return {Art::Text, QLatin1String(n), {}, {}, -1};
        if (const char* n = finde(feld, kLogischTermine))
            return {Art::Logisch, QLatin1String(n), {}, {}, -1};
        if (gleich(feld, "Alarmint") || gleich(feld, "Intervall"))
            return {Art::Zahl, gleich(feld, "Alarmint") ? QStringLiteral("Alarmint") : QStringLiteral("Intervall"), {}, {}, -1};
        if (gleich(feld, "Startzeit"))
            return {Art::Zeit, QStringLiteral("Startzeit"), QStringLiteral("SZS"), {}, -1};
        if (gleich(feld, "Endzeit"))
            return {Art::Zeit, QStringLiteral("Endzeit"), QStringLiteral("EZS"), {}, -1};
        if (gleich(feld, "TerminDat"))
            return {Art::Datum, QStringLiteral("TerminDat"), QStringLiteral("TDS"), QStringLiteral("TDSi"), -1};
        return {};
    }
    if (const char* n = finde(feld, kTextAdressen))
        return {Art::Text, QLatin1String(n), {}, {}, -1};
    if (const char* n = finde(feld, kLogischAdressen))
        return {Art::Logisch, QLatin1String(n), {}, {}, -1};
    if (const char* n = finde(feld, kDatumAdressen))
        return datumsArt(Art::Datum, n);
    for (const auto& a : kAlter)
        if (gleich(feld, a.feld))
            return {Art::Alter, QLatin1String(a.datum), {}, {}, -1};
    // The column name is the jubilee name without its leading "J": JHochzeitstag compares the
    // column Hochzeitstag.
    for (const auto& j : kJubilaeen)
        if (gleich(feld, j.feld))
            return {Art::Jubilaeum, QLatin1String(j.feld + 1), {}, {}, j.nummer};
    // Star signs are compared through an integer column, with the start and end index of the sign
    // as bounds.
    if (gleich(feld, "Sternzeichen"))
        return {Art::Sternzeichen, QStringLiteral("GBSSi"), {}, {}, -1};
    return {};
}

// ---- Refusals

const QString B = QStringLiteral("Eingabefehler!\r\r");

QString q(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A refusal travels as an exception from the converter to the assembly.
struct Abbruch {
    // Kept as a plain value so that a handler catching it by reference can adjust the refusal and
    // rethrow the same object.
    TSuchAblehnung a;
};

// One row being read.
struct Zeile {
    int nr = 0;
    QString caption; // in capitals, for the messages
    // The builders test this form to tell the two kinds of equality apart: "=" searches for a part
    // of the value, "= exakt" for the whole of it.
    QString op;      // display text
    QString opSQL;   // SQL form
    bool upper = true;
    QDate heute;

    // Ends the work on all rows, not just on this one, because BuildSuchSQL returns at the first
    // refusal. A negative help number means there is no help topic, and the Help button is then
    // left out; 0 still shows it.
    [[noreturn]] void ablehnen(const QString& text, int hilfe, const QString& markieren,
                               ui::MsgKind kind = ui::MsgKind::Error) const
    {
        TSuchAblehnung a;
        a.Text = text;
        a.Kind = kind;
        a.HelpContext = hilfe;
        a.Buttons = hilfe < 0 ? unsigned(ui::BtnOk) : (ui::BtnOk | ui::BtnHelp);
        a.Zeile = nr;
        a.Markieren = markieren;
        throw Abbruch{a};
    }
    // Used where the value is readable but the chosen operator can't work with it. The refusal
    // therefore points to the operator box and asks for the operator to be reset, instead of
    // marking the value.
    [[noreturn]] void operatorFalsch(const QString& text) const
    {
        TSuchAblehnung a;
        a.Text = text;
        a.HelpContext = 805;
        a.Zeile = nr;
        a.Box = TSuchBox::Operator;
        a.OperatorZuruecksetzen = true;
        a.Warnfarbe = false;
        a.Aufklappen = true;
        throw Abbruch{a};
    }

    // Wraps a column or a literal for a search that ignores case. Both sides of a comparison must
    // pass through here with values that are empty or filled alike, otherwise one side is in
    // capitals and the other is not.
    QString U(const QString& x, const QString& wert) const
    {
        return upper && !wert.isEmpty() ? QStringLiteral("UPPER(") + x + QLatin1Char(')') : x;
    }
    bool ungleich() const { return op == QLatin1String("<>"); }
    // A range knows just inside and outside: "<>" gives NOT BETWEEN, and every other operator, ">"
    // or "<=" included, gives BETWEEN.
    QString between() const { return ungleich() ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "); }

    [[noreturn]] void keineZahl(const QString& teil, int hilfe) const
    {
        ablehnen(B + QStringLiteral("Die Eingabe ") + q(teil) + QStringLiteral(" im Suchfeld ") + caption +
                     QStringLiteral("\rist kein gültiger Zahlenwert."),
                 hilfe, teil);
    }
    [[noreturn]] void bereichUnvollstaendig(const QString& bereich, int hilfe) const
    {
        ablehnen(B + QStringLiteral("Die Eingabe des Suchbereiches ") + q(bereich) + QStringLiteral(" im Suchfeld ") +
                     caption + QStringLiteral("\rist nicht vollständig bzw. ungültig definiert."),
                 hilfe, bereich);
    }
    [[noreturn]] void ungleicheTeile(const QString& von, const QString& bis) const
    {
        ablehnen(B + QStringLiteral("Die beiden Teileingaben ") + q(von) + QStringLiteral(" und ") + q(bis) +
                     QStringLiteral("\rals Definition des Suchbereiches im Suchfeld ") + caption +
                     QStringLiteral("\rentsprechen keiner gleichen Wertigkeit."),
                 805, von);
    }
    [[noreturn]] void keinBereich(const QString& bereich) const
    {
        ablehnen(B + QStringLiteral("Die Eingabe ") + q(bereich) + QStringLiteral(" ist keine gültige Suchbereichsdefinition."),
                 805, bereich);
    }
};

// ---- Numbers

std::optional<int> ganzzahl(const QString& text)
{
    // The conversion fails for empty text, for stray characters and for numbers beyond the range
    // of int, so callers handle an overflow like any other unreadable number.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

struct Grenzen {
    int von = 0;
    int bis = 0;
};

// The bounds of "a-b": the text before the first "-" and at most six
// characters after it, ordered by value.
Grenzen zahlenBereich(const Zeile& z, const QString& wert, const QString& zeilenText, int hilfe)
{
    // The caller has already found a "-" in the value. A leading minus sign counts as the
    // separator too: "-5" leaves the lower bound empty and is refused as an incomplete range.
    const qsizetype strich = wert.indexOf(u'-');
    const QString von = wert.left(strich).trimmed();
    const QString bis = wert.mid(strich + 1, 6).trimmed();
    for (const QString& grenze : {von, bis}) {
        if (ganzzahl(grenze))
            continue;
        if (!grenze.isEmpty() && zeilenText.indexOf(grenze) > 0)
            z.keineZahl(grenze, hilfe);
        z.bereichUnvollstaendig(wert, hilfe);
    }
    // Both optionals hold a number here, since the loop has thrown for any bound that could not be
    // read. "30-18" becomes 18 and 30, as BETWEEN finds nothing when its bounds are reversed.
    Grenzen g{*ganzzahl(von), *ganzzahl(bis)};
    if (g.bis < g.von)
        std::swap(g.von, g.bis);
    return g;
}

// The bounds of a time or date range: the text before the first "-" and
// at most 15 characters after it, both needed.
std::pair<QString, QString> bereich(const Zeile& z, const QString& wert)
{
    const qsizetype strich = wert.indexOf(u'-');
    const QString von = wert.left(strich).trimmed();
    const QString bis = wert.mid(strich + 1, 15).trimmed();
    // Only the presence of both sides is checked here; whether they can be read as times or dates
    // is left to the caller, as is their order.
    if (von.isEmpty() || bis.isEmpty())
        z.bereichUnvollstaendig(wert, 805);
    return {von, bis};
}

// ---- Text

QString textBedingung(const Zeile& z, const QString& feld, const QString& wert)
{
    // An empty part of the value makes a null test in place of a comparison, with GetNullOperator
    // choosing its form from the operator.
    if (wert.isEmpty())
        return QLatin1Char('(') + feld + QStringLiteral(") ") + GetNullOperator(z.op);
    const qsizetype strich = wert.indexOf(u'-');
    if (strich >= 0) {
        QString von = wert.left(strich);
        QString bis = wert.mid(strich + 1, 100);
        // With text on both sides of the "-", "M-K" becomes a range from K to M. The bounds are
        // put in order by their capitals, so "b-A" is swapped as well.
        if (!von.isEmpty() && !bis.isEmpty()) {
            if (bis.toUpper() < von.toUpper())
                std::swap(von, bis);
            return z.U(feld, wert) + z.between() + z.U(db::SqlLiteral(von), von) + QStringLiteral(" AND ") +
                z.U(db::SqlLiteral(bis), bis);
        }
        // A "-" with one side empty is not a range but part of the text searched for: "Nord-"
        // gives the pattern '%Nord-%'.
        return z.U(feld, wert) + QLatin1Char(' ') + z.opSQL + QLatin1Char(' ') +
            z.U(db::SqlLiteral(QLatin1Char('%') + wert + QLatin1Char('%')), wert);
    }
    // The surrounding "%" turn LIKE into a search for a part of the text. For other operators the
    // value stays bare, because "%" is a wildcard for LIKE alone.
    const QString p = z.opSQL == QLatin1String("LIKE") ? QStringLiteral("%") : QString();
    // "*" is a wildcard in every text value; an exact comparison with one
    // compares by pattern, without the "%" around the value that "=" adds.
    const QString op = z.opSQL == QLatin1String("=") && wert.contains(u'*') ? QStringLiteral("LIKE") : z.opSQL;
    return z.U(feld, wert) + QLatin1Char(' ') + op + QLatin1Char(' ') + z.U(db::SqlLiteral(p + wert + p), wert);
}

// ---- Times

QString zeitBedingung(const Zeile& z, const FeldArt& f, const QString& wert, QString& normal)
{
    if (wert.isEmpty()) {
        normal = QString();
        return QLatin1Char('(') + f.feld + QStringLiteral(") ") + GetNullOperator(z.op);
    }
    // Normalizes a copy of the text and reports through flags which parts it holds: 1 for the
    // hour, 2 for minutes, 3 for both. The passed fehler must throw, since otherwise text that
    // could not be converted would be returned as a time.
    const auto lesen = [&](QString text, int& flags, const std::function<void()>& fehler) {
        try {
            NormalizeTimeText(text, flags);
        } catch (const EConvertError&) {
            fehler();
        }
        return text;
    };
    const auto keineZeit = [&](const QString& v) {
        z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(v) + QStringLiteral(" kann nicht als Zeitwert verwendet werden."),
                   805, v);
    };

    if (wert.contains(u'-')) {
        const auto [von, bis] = bereich(z, wert);
        int f1 = 0, f2 = 0;
        const auto grenzeFalsch = [&](const QString& g) {
            return [&z, g] {
                z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(g) + QStringLiteral(" im Suchfeld ") + z.caption +
                               QStringLiteral("\rkann nicht als Zeitwert verwendet werden."),
                           805, g);
            };
        };
        QString a = lesen(von, f1, grenzeFalsch(von));
        QString b = lesen(bis, f2, grenzeFalsch(bis));
        // After this test f1 stands for both bounds, so the branches below look at it alone. A
        // range such as an hour against a full time is refused.
        if (f1 != f2)
            z.ungleicheTeile(von, bis);
        // Bare hours are completed to full hours for both bounds, so an upper bound with the hour
        // 10 ends at '10:00'.
        if (f1 == 1) {
            a = a.left(2) + QStringLiteral(":00");
            b = b.left(2) + QStringLiteral(":00");
        } else if (f1 == 2) {
            z.keinBereich(wert);
        } else if (f1 == 0) {
            keineZeit(wert);
        }
        // The comparison is by characters. That matches the order of the clock as long as both
        // texts have two-digit hours and minutes.
        if (b < a)
            std::swap(a, b);
        // The bounds are already swapped and completed here, so the description shows the range
        // that is really searched, not the order typed.
        normal = a + QStringLiteral(" - ") + b;
        return f.feld + z.between() + db::SqlLiteral(a) + QStringLiteral(" AND ") + db::SqlLiteral(b);
    }

    int flags = 0;
    const QString t = lesen(wert, flags, [&] {
        z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(wert) + QStringLiteral(" im Suchfeld ") + z.caption +
                       QStringLiteral("\rist nicht als Zeitwert verwertbar bzw. es sind ungültige Zeichen enthalten."),
                   805, wert);
    });
    const bool enthaelt = z.op == QLatin1String("=");
    switch (flags) {
    // With "=", the hour 08 is looked up in the text column as '08:%' and finds every minute of
    // it. The other operators compare the time column with the start of the hour, '08:00'.
    case 1: { // hour
        const QString hh = t.left(2);
        normal = hh;
        if (enthaelt)
            return f.text + QStringLiteral(" LIKE ") + db::SqlLiteral(hh + QStringLiteral(":%"));
        return f.feld + QLatin1Char(' ') + z.opSQL + QLatin1Char(' ') + db::SqlLiteral(hh + QStringLiteral(":00"));
    }
    // No span of clock times belongs to a minute alone, so an ordered comparison has no meaning
    // and every operator but "=" is refused.
    case 2: // minutes only: they can be found only within the text column
        if (!enthaelt)
            z.operatorFalsch(QStringLiteral("Nach Minuten eines Zeitwertes kann keine genaue Suche durchgeführt werden.\r"
                                            "Verwenden Sie zur Suche den Vergleichsoperator \"=\"."));
        normal = t + QLatin1Char('*');
        return f.text + QStringLiteral(" LIKE ") + db::SqlLiteral(QLatin1Char('%') + t);
    case 3:
        normal = t;
        if (enthaelt)
            return f.text + QStringLiteral(" LIKE ") + db::SqlLiteral(t);
        return f.feld + QLatin1Char(' ') + z.opSQL + QLatin1Char(' ') + db::SqlLiteral(t);
    default:
        keineZeit(wert);
    }
}

// ---- Dates

struct Teildatum {
    // The bits add up: 3 is day and month, 5 day and year, 6 month and year, 7 a complete date. 0
    // means that no part was recognized.
    int flags = 0; // day 1, month 2, year 4
    // A part whose bit is not set keeps -1 and must not be used. The year is held as typed, not
    // yet completed to four digits.
    int tag = -1, monat = -1, jahr = -1; // as typed
    QString jahrText;
};

QString zwei(int n)
{
    return IntToZeroPadded(n, 2);
}

// A typed year below 100 lies in this century up to this year, else in the last.
int vollesJahr(int jahr, const QDate& heute)
{
    if (jahr >= 100)
        return jahr;
    // With today in 2024, c is 2000: 24 becomes 2024, while 25 would lie ahead and becomes 1925.
    const int c = 100 * (heute.year() / 100);
    return jahr <= heute.year() - c ? c + jahr : c - 100 + jahr;
}

QString datumText(int tag, int monat, int jahr)
{
    return zwei(tag) + QLatin1Char('.') + zwei(monat) + QLatin1Char('.') + IntToZeroPadded(jahr, 4);
}

// Gives the place of a day within the year, independent of the date's own year. Callers check days
// against the year 2000, a leap year, so that 29.02. is accepted.
int idx(int tag, int monat)
{
    return DayIndex2000(zwei(tag) + QLatin1Char('.') + zwei(monat));
}

Teildatum leseDatum(QString text, const std::function<void()>& fehler)
{
    Teildatum d;
    try {
        NormalizeDateText(text, d.flags);
    } catch (const EConvertError&) {
        fehler();
    }
    // The parts are read by position, day, month, year, so the normalized text must keep its dots
    // where a part is missing. The flags, not the number of pieces, tell which parts count.
    const QStringList teile = text.split(u'.');
    if (d.flags & 1)
        d.tag = teile.value(0).toInt();
    if (d.flags & 2)
        d.monat = teile.value(1).toInt();
    if (d.flags & 4) {
        d.jahrText = teile.value(2);
        d.jahr = d.jahrText.toInt();
    }
    return d;
}

// Month, year and day checks; returns the completed year (0 without year).
int pruefeDatum(const Zeile& z, const Teildatum& d, bool jahrPruefen)
{
    // Throws on every call, so the checks below can rely on the values they have already passed.
    const auto falsch = [&](int zahl, const char* was) {
        z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(QString::number(zahl)) + QStringLiteral(" im Suchfeld ") +
                       z.caption + QStringLiteral("\rist kein gültiger ") + QString::fromUtf8(was) + QLatin1Char('.'),
                   805, QString::number(zahl));
    };
    // The month is checked first because the day checks pass it to DaysInMonth.
    if ((d.flags & 2) && (d.monat < 1 || d.monat > 12))
        falsch(d.monat, "Monatswert");
    const int jahr = (d.flags & 4) ? vollesJahr(d.jahr, z.heute) : 0;
    // A search for a part of the date may carry a fragment of a year, for which this limit makes
    // no sense; such callers turn the check off through jahrPruefen.
    if ((d.flags & 4) && jahrPruefen && (jahr < 1 || jahr >= 9999))
        falsch(d.jahr, "Jahreswert");
    // The day limit depends on what else is known: the month's length in the given year, its
    // length in 2000 when the year is missing, or 31 when the month is missing. So 29.02. passes
    // alone but is refused with 2023.
    if (d.flags == 7 && (d.tag < 1 || d.tag > DaysInMonth(d.monat, jahr)))
        falsch(d.tag, "Tageswert");
    if (d.flags == 3 && (d.tag < 1 || d.tag > DaysInMonth(d.monat, 2000)))
        falsch(d.tag, "Tageswert");
    if (d.flags == 5 && (d.tag < 1 || d.tag > 31))
        falsch(d.tag, "Tageswert");
    return jahr;
}

// Must run before a condition is built on the column, because an empty name would leave the
// comparison without a left side. Audit dates are the fields that end here.
void brauchtSpalte(const Zeile& z, const QString& spalte, const QString& wert)
{
    if (spalte.isEmpty())
        z.ablehnen(B + QStringLiteral("Im Suchfeld ") + z.caption + QStringLiteral(" ist keine Suchabfrage mit\r"
                                                                                   "relativen Datumsangaben möglich."),
                   805, wert);
}

[[noreturn]] void wederNoch(const Zeile& z, const QString& wert)
{
    z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(wert) +
                   QStringLiteral(" kann weder als relatives\rnoch als absolutes Datum verwendet werden."),
               805, wert);
}

// Comparison of the column with one literal or integer, by operator.
QString vergleich(const QString& spalte, const QString& op, const QString& wert)
{
    return spalte + QLatin1Char(' ') + op + QLatin1Char(' ') + wert;
}

// Makes the pattern readable for the description. '%.%3%' first becomes '***3*', and the run of
// stars is then shortened.
QString sternchen(QString muster)
{
    muster.replace(u'%', u'*').replace(u'.', u'*');
    return RemoveDoubles(QStringLiteral("**"), muster);
}

QString datumBedingung(const Zeile& z, const FeldArt& f, const QString& wert, QString& normal)
{
    const QString& D = f.feld;
    const QString& S = f.text;
    const QString& I = f.index;
    if (wert.isEmpty()) {
        normal = QString();
        return QLatin1Char('(') + D + QStringLiteral(") ") + GetNullOperator(z.op);
    }
    if (wert.contains(u'-')) {
        const auto [von, bis] = bereich(z, wert);
        const auto kein = [&z](const QString& g) {
            return [&z, g] {
                z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(g) + QStringLiteral(" im Suchfeld ") + z.caption +
                               QStringLiteral("\rkann nicht als Teildatum verwendet werden."),
                           805, g);
            };
        };
        const Teildatum a = leseDatum(von, kein(von));
        const Teildatum b = leseDatum(bis, kein(bis));
        // Both bounds must hold the same parts, so that from here on the flags of the first bound
        // speak for both.
        if (a.flags != b.flags)
            z.ungleicheTeile(von, bis);
        if (a.flags == 0)
            wederNoch(z, wert);
        // A day without a month recurs in every month and so has no single span to put between two
        // bounds. The same holds for day and year, refused next with its own text.
        if (a.flags == 1)
            z.keinBereich(wert);
        if (a.flags == 5)
            z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(wert) +
                           QStringLiteral(", jeweils bestehend aus Tag und Jahr,\rkann weder als relative noch als "
                                          "absolute Datumsangabe in einer\rSuchbereichsdefinition verwendet werden."),
                       805, wert);
        // Without a year the bounds can't be compared in the date column. They are compared
        // through the day index, which must therefore exist.
        if (a.flags == 3 || a.flags == 2)
            brauchtSpalte(z, I, wert);
        const int ja = pruefeDatum(z, a, true);
        const int jb = pruefeDatum(z, b, true);
        const QString zw = z.between();
        switch (a.flags) {
        case 7: {
            QDate x(ja, a.monat, a.tag), y(jb, b.monat, b.tag);
            if (y < x)
                std::swap(x, y);
            const QString s1 = DateToStrDE(x), s2 = DateToStrDE(y);
            normal = s1 + QLatin1Char('-') + s2;
            return D + zw + db::SqlLiteral(s1) + QStringLiteral(" AND ") + db::SqlLiteral(s2);
        }
        case 6: {
            int m1 = a.monat, y1 = ja, m2 = b.monat, y2 = jb;
            // Month and year are ordered as a count of months: 12.2023 gives 24288 and 2.2024
            // gives 24290, so these stay as they are. Comparing the months alone would swap them.
            if (y2 * 12 + m2 < y1 * 12 + m1) {
                std::swap(m1, m2);
                std::swap(y1, y2);
            }
            normal = QLatin1Char('.') + zwei(m1) + QLatin1Char('.') + QString::number(y1) + QStringLiteral("-.") + zwei(m2) +
                QLatin1Char('.') + QString::number(y2);
            // The range covers whole months, from the first day of the earlier one to the last day
            // of the later one. For 12.2023 to 2.2024 that is '01.12.2023' to '29.02.2024'.
            return D + zw + db::SqlLiteral(datumText(1, m1, y1)) + QStringLiteral(" AND ") +
                db::SqlLiteral(datumText(DaysInMonth(m2, y2), m2, y2));
        }
        case 4: {
            const int y1 = std::min(ja, jb), y2 = std::max(ja, jb);
            normal = QStringLiteral("..") + QString::number(y1) + QStringLiteral("-..") + QString::number(y2);
            return D + zw + db::SqlLiteral(datumText(1, 1, y1)) + QStringLiteral(" AND ") +
                db::SqlLiteral(datumText(31, 12, y2));
        }
        case 3: {
            int i1 = idx(a.tag, a.monat), i2 = idx(b.tag, b.monat);
            QString n1 = zwei(a.tag) + QLatin1Char('.') + zwei(a.monat) + QLatin1Char('.');
            QString n2 = zwei(b.tag) + QLatin1Char('.') + zwei(b.monat) + QLatin1Char('.');
            // The display texts are swapped together with the indexes so that the description
            // keeps matching the condition.
            if (i2 < i1) {
                std::swap(i1, i2);
                std::swap(n1, n2);
            }
            normal = n1 + QLatin1Char('-') + n2;
            return I + zw + QString::number(i1) + QStringLiteral(" AND ") + QString::number(i2);
        }
        default: { // month
            // Whole months are compared from the index of the first day to that of the last. The
            // month length of 2000 includes 29.02. in a range that ends in February.
            const int m1 = std::min(a.monat, b.monat), m2 = std::max(a.monat, b.monat);
            normal = QLatin1Char('.') + zwei(m1) + QStringLiteral(".-.") + zwei(m2) + QLatin1Char('.');
            return I + zw + QString::number(idx(1, m1)) + QStringLiteral(" AND ") +
                QString::number(idx(DaysInMonth(m2, 2000), m2));
        }
        }
    }

    const Teildatum d = leseDatum(wert, [&] {
        z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(wert) + QStringLiteral(" im Suchfeld ") + z.caption +
                       QStringLiteral("\rist nicht als Datum verwertbar bzw. es sind ungültige Zeichen enthalten."),
                   805, wert);
    });
    if (d.flags == 0)
        wederNoch(z, wert);
    const bool enthaelt = z.op == QLatin1String("=");
    const bool exakt = z.op == QLatin1String("= exakt");
    const QString t = QString::number(d.tag), m = QString::number(d.monat), y = d.jahrText;
    const QString op = z.opSQL;

    // "=" looks for the typed parts within the text column, so no date has to be formed. The
    // completed year is not needed either: the pattern takes the year as typed, and the check is
    // made for its refusals alone.
    if (enthaelt) {
        brauchtSpalte(z, S, wert);
        pruefeDatum(z, d, d.flags == 7);
        QString muster;
        switch (d.flags) {
        // The numbers are used without leading zeros and with "%" around them. 5.3.90 gives
        // '%5%3%90%', which finds 05.03.1990 and also 15.03.1990. The dots in the other patterns
        // keep a month from matching in the place of the day.
        case 7: muster = u'%' + t + u'%' + m + u'%' + y + u'%'; break;
        case 6: muster = QStringLiteral("%.%") + m + QStringLiteral("%.%") + y + u'%'; break;
        case 4: muster = u'%' + y + u'%'; break;
        case 3: muster = u'%' + t + QStringLiteral("%.%") + m + u'%'; break;
        case 2: muster = QStringLiteral("%.%") + m + QStringLiteral("%.%"); break;
        case 1: muster = u'%' + t + u'%'; break;
        default: muster = u'%' + t + u'%' + y + u'%'; break;
        }
        normal = d.flags == 7 ? t + u'.' + m + u'.' + y : d.flags == 1 ? t : sternchen(muster);
        return S + QStringLiteral(" LIKE ") + db::SqlLiteral(muster);
    }

    // A day alone, or a day with a year, covers scattered days and not one span. An exact search
    // can still match it by pattern, but "<", ">" or "<>" are refused.
    if (d.flags == 1 || d.flags == 5) {
        if (!exakt)
            z.operatorFalsch(QStringLiteral("Nach diesem Teildatum kann keine genaue Suche durchgeführt werden.\r"
                                            "Verwenden Sie zur Suche den Vergleichsoperator \"=\"."));
        brauchtSpalte(z, S, wert);
        const int jahr = pruefeDatum(z, d, true);
        if (d.flags == 1) {
            normal = t + QStringLiteral(".*");
            return S + QStringLiteral(" LIKE ") + db::SqlLiteral(zwei(d.tag) + QStringLiteral(".%"));
        }
        normal = zwei(d.tag) + QStringLiteral("..") + IntToZeroPadded(jahr, 4);
        // Each "_" stands for exactly one character, so '05.__.1990' fixes the day and the year
        // and leaves the month open.
        return S + QStringLiteral(" LIKE ") + db::SqlLiteral(zwei(d.tag) + QStringLiteral(".__.") + IntToZeroPadded(jahr, 4));
    }
    if (d.flags == 3 || d.flags == 2)
        brauchtSpalte(z, I, wert);
    const int jahr = pruefeDatum(z, d, true);
    // A month or a year covers many days, so equality and inequality have to test the whole span
    // from first to last day. A full date or a day with its month is a single value and is
    // compared directly.
    const bool zw = exakt || z.ungleich();
    switch (d.flags) {
    case 7: {
        const QString s = datumText(d.tag, d.monat, jahr);
        normal = s;
        return vergleich(D, op, db::SqlLiteral(s));
    }
    case 6:
    case 4: {
        // A year alone is treated as the span from January to December, so both cases share the
        // code below.
        const int m1 = d.flags == 6 ? d.monat : 1, m2 = d.flags == 6 ? d.monat : 12;
        const QString erster = db::SqlLiteral(datumText(1, m1, jahr));
        const QString letzter = db::SqlLiteral(datumText(DaysInMonth(m2, jahr), m2, jahr));
        normal = d.flags == 6 ? QLatin1Char('.') + zwei(d.monat) + QLatin1Char('.') + IntToZeroPadded(jahr, 4)
                              : QStringLiteral("..") + IntToZeroPadded(jahr, 4);
        if (zw)
            return D + z.between() + erster + QStringLiteral(" AND ") + letzter;
        // The operator decides which end of the span counts. For the year 2000, ">" and "<="
        // compare with '31.12.2000', while ">=" and "<" compare with '01.01.2000'. With the other
        // end, "> 2000" would still find days within 2000.
        return vergleich(D, op, op == QLatin1String(">") || op == QLatin1String("<=") ? letzter : erster);
    }
    case 3: {
        normal = zwei(d.tag) + QLatin1Char('.') + zwei(d.monat) + QLatin1Char('.');
        return vergleich(I, op, QString::number(idx(d.tag, d.monat)));
    }
    default: { // month
        normal = QLatin1Char('.') + zwei(d.monat) + QLatin1Char('.');
        const QString erster = QString::number(idx(1, d.monat));
        const QString letzter = QString::number(idx(DaysInMonth(d.monat, 2000), d.monat));
        if (zw)
            return I + z.between() + erster + QStringLiteral(" AND ") + letzter;
        // The same choice of end as for a month with a year, here made on day indexes.
        return vergleich(I, op, op == QLatin1String(">") || op == QLatin1String("<=") ? letzter : erster);
    }
    }
}

// ---- Ages

// The day n years before today; a 29 February falls back to the 28th.
QDate jahreVorher(const QDate& heute, int n)
{
    const int jahr = heute.year() - n;
    // From 29.02.2024, one year back gives 28.02.2023. Without this limit the day would not exist
    // and QDate would be invalid.
    const int tag = std::min(heute.day(), DaysInMonth(heute.month(), jahr));
    return QDate(jahr, heute.month(), tag);
}

QString alterBedingung(const Zeile& z, const QString& D, const QString& wert, const QString& zeilenText)
{
    const auto lit = [](const QDate& d) { return db::SqlLiteral(DateToStrDE(d)); };
    const auto gueltig = [&](int n, const QString& teil) {
        // The formulas below go back n + 1 years, so that year must still be at least 1. Testing
        // for a negative n first also keeps the subtraction from overflowing.
        if (n < 0 || z.heute.year() - n - 1 < 1)
            z.keineZahl(teil, 810);
    };
    if (wert.contains(u'-')) {
        const Grenzen g = zahlenBereich(z, wert, zeilenText, 810);
        gueltig(g.von, wert);
        gueltig(g.bis, wert);
        // The higher age gives the earlier date, so the bounds change places. With today
        // 15.06.2024, "18-30" becomes 16.06.1993 to 15.06.2006: the first day is that of someone
        // who turns 31 tomorrow, the last that of someone who turns 18 today.
        return D + z.between() + lit(jahreVorher(z.heute, g.bis + 1).addDays(1)) + QStringLiteral(" AND ") +
            lit(jahreVorher(z.heute, g.von));
    }
    const std::optional<int> n = ganzzahl(wert);
    if (!n)
        z.keineZahl(wert.trimmed(), 810);
    gueltig(*n, wert.trimmed());
    // b is the latest date that gives the age n, and the day after c is the earliest. With today
    // 15.06.2024 and n = 30 these are 15.06.1994 and 16.06.1993.
    const QDate b = jahreVorher(z.heute, *n);
    const QDate c = jahreVorher(z.heute, *n + 1);
    const QString& op = z.opSQL;
    if (op == QLatin1String("LIKE") || op == QLatin1String("="))
        return D + QStringLiteral(" BETWEEN ") + lit(c.addDays(1)) + QStringLiteral(" AND ") + lit(b);
    if (op == QLatin1String("<>"))
        return D + QStringLiteral(" NOT BETWEEN ") + lit(c.addDays(1)) + QStringLiteral(" AND ") + lit(b);
    // The comparison turns round because older means an earlier date. In the same example, "> 30"
    // asks for dates before 16.06.1993, which is 31 years or more.
    if (op == QLatin1String(">"))
        return D + QStringLiteral(" < ") + lit(c.addDays(1));
    if (op == QLatin1String(">="))
        return D + QStringLiteral(" < ") + lit(b.addDays(1));
    if (op == QLatin1String("<"))
        return D + QStringLiteral(" > ") + lit(b);
    // What is left here is "<=": dates after c have not yet reached n + 1 years.
    return D + QStringLiteral(" > ") + lit(c);
}

// ---- Assembly

QString zeilenVerknuepfung(bool und)
{
    return und ? QStringLiteral("AND ") : QStringLiteral("OR ");
}

QString textVerknuepfung(bool und)
{
    return und ? QStringLiteral("   UND  ") : QStringLiteral("   ODER  ");
}

// The consistency messages when no row gave a condition.
TSuchAblehnung unvollstaendig(const TSuchAuftrag& auftrag)
{
    // The first row with a field and the first row with a value, which need not be the same row;
    // -1 means there is none.
    int fr = -1, vr = -1;
    for (int i = 0; i < kSuchZeilen; ++i) {
        if (fr < 0 && !auftrag.Zeilen[i].Caption.isEmpty())
            fr = i;
        if (vr < 0 && !auftrag.Zeilen[i].Wert.isEmpty())
            vr = i;
    }
    TSuchAblehnung a;
    a.HelpContext = -1;
    a.Buttons = ui::BtnOk;
    a.Kind = ui::MsgKind::Information;
    a.Warnfarbe = false;
    a.Aufklappen = true;
    if (vr >= 0 && fr < 0) {
        a.Text = QStringLiteral("Zum Suchwert ") + q(auftrag.Zeilen[vr].Wert) + QStringLiteral(" ist kein Suchfeld ausgewählt.");
        a.Zeile = vr;
        a.Box = TSuchBox::Feld;
    } else if (fr >= 0 && vr < 0) {
        a.Text = QStringLiteral("Zum Suchfeld  ") + UpperCaseUmlaut(auftrag.Zeilen[fr].Caption) +
            QStringLiteral("  ist kein Suchwert eingetragen.");
        a.Zeile = fr;
    } else if (fr < 0 && vr < 0) {
        a.Text = QStringLiteral("Es ist keine vollständige Suchbedingung definiert.");
        a.Aufklappen = false;
    } else {
        a.Kind = ui::MsgKind::Error;
        a.Text = QStringLiteral("Die Zuordnung von Suchfeld und Suchwert stimmen nicht überein.");
        // Fields and values both exist, but no row gave a condition. If the value comes first, or
        // sits in the same row as a field that could not be used, the field box is pointed out;
        // otherwise it is the row whose field has no value.
        if (fr >= vr) {
            a.Zeile = vr;
            a.Box = TSuchBox::Feld;
        } else {
            a.Zeile = fr;
        }
    }
    return a;
}

QString ersteKommaFeld(const QString& index)
{
    // Without a comma indexOf gives -1, and left(-1) returns the whole text, so an index on one
    // field works as well. "Nachname,Vorname" gives "Nachname".
    return index.left(index.indexOf(u',')).trimmed();
}

} // namespace

QString SuchFeldName(int modus, const QString& caption)
{
    if (caption.isEmpty())
        return {};
    // Mode 1 looks the caption up among the appointment fields, any other mode among the address
    // fields. ArtVon has to be given the same mode.
    return modus == 1 ? ListCaptionToFeldName(caption, TerminFelder) : SuchCaptionToFeldName(caption);
}

bool HasDoubleFields(const std::array<TSuchZeile, kSuchZeilen>& zeilen)
{
    // Compares each pair once. Unused rows have empty captions and would otherwise count as
    // duplicates of each other.
    for (int i = 0; i < kSuchZeilen; ++i)
        for (int k = i + 1; k < kSuchZeilen; ++k)
            if (!zeilen[i].Caption.isEmpty() && zeilen[i].Caption == zeilen[k].Caption)
                return true;
    return false;
}

QString DoppelteFelderFrage()
{
    // Supplies the question alone. Testing for duplicates and for the current link, and changing
    // the link, are up to the caller.
    return QStringLiteral("In der aktuellen Suchabfrage sind mehrere gleiche\r"
                          "Suchfelder ausgewählt, der Verknüpfungsoperator aber\r"
                          "auf UND gesetzt.\r\r"
                          "In dieser Einstellung werden nur Datensätze herausgefiltert\r"
                          "wenn in den übereinstimmenden Datenfeldern mit gleichen\r"
                          "oder sich ergänzenden Suchwerten selektiert wird.\r\r"
                          "Möchten Sie den Verknüpfungsoperator jetzt auf ODER setzen?");
}

// Builds the whole statement or refuses. After success Ok is set and SQL holds the lines to run;
// otherwise Ablehnung says what to tell the user and which row it concerns, and SQL must not be
// run, as it may hold half a condition.
TSuchErgebnis BuildSuchSQL(const TSuchAuftrag& auftrag)
{
    TSuchErgebnis e;
    e.SQL << (auftrag.Modus == 1 ? QStringLiteral("SELECT * FROM mvtermin.db") : QStringLiteral("SELECT * FROM krdaten.db"))
          << QStringLiteral("WHERE");
    e.SuchJahr = auftrag.Heute.year();
    // Both links stay empty until the first usable row is done, so that neither WHERE nor the
    // description is followed by a leading AND or OR.
    QString zeilenKonj, textKonj;
    bool bedingungen = false;

    try {
        for (int nr = 0; nr < kSuchZeilen; ++nr) {
            const TSuchZeile& zeile = auftrag.Zeilen[nr];
            if (zeile.Caption.isEmpty() || zeile.Wert.isEmpty())
                continue;
            const FeldArt f = ArtVon(auftrag.Modus, SuchFeldName(auftrag.Modus, zeile.Caption));
            // Unknown fields are passed over silently. If no other row gives a condition,
            // unvollstaendig reports the mismatch after the loop.
            if (f.art == Art::Keine)
                continue;

            Zeile z;
            z.nr = nr;
            z.caption = UpperCaseUmlaut(zeile.Caption);
            z.op = zeile.Operator.isEmpty() ? QStringLiteral("=") : zeile.Operator;
            // Audit dates have no text column to search parts of a date in.
            if (f.art == Art::Pruefdatum && z.op == QLatin1String("="))
                z.op = QStringLiteral("= exakt");
            // An operator with no SQL form falls back to LIKE, the search for a part of the value.
            // This must follow the change for audit dates, since opSQL is derived from z.op.
            z.opSQL = OperatorToSQL(z.op);
            if (z.opSQL.isEmpty())
                z.opSQL = QStringLiteral("LIKE");
            z.upper = !auftrag.SW;
            z.heute = auftrag.Heute;

            QStringList werte;
            QString jahrText;
            if (f.art == Art::Logisch) {
                werte << zeile.Wert;
            } else if (f.art == Art::Jubilaeum) {
                // The value may open with a year: "2025=50;60" gives the year 2025 and the parts
                // 50 and 60. Without "=" gl is -1, so the year text is empty and the whole value
                // is split.
                const qsizetype gl = zeile.Wert.indexOf(u'=');
                jahrText = zeile.Wert.left(std::max<qsizetype>(gl, 0)).trimmed();
                werte = SplitToList(zeile.Wert.mid(gl + 1, 100), QStringLiteral(";"));
            } else {
                werte = SplitToList(zeile.Wert, QStringLiteral(";"));
            }

            // Without a typed year the jubilees are worked out for the current one.
            int jahr = auftrag.Heute.year();
            if (f.art == Art::Jubilaeum && !jahrText.isEmpty()) {
                const std::optional<int> j = ganzzahl(jahrText);
                if (!j)
                    z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(jahrText) + QStringLiteral(" im Suchfeld ") +
                                   z.caption + QStringLiteral("\rist kein gültiger Wert."),
                               815, jahrText);
                jahr = *j;
            }
            if (f.art == Art::Jubilaeum && jahr < 1901)
                z.ablehnen(QStringLiteral("Wir denken nicht, dass es sinnvoll ist, eine Jubiläumsübersicht\rfür das Jahr ") +
                               QString::number(jahr) + QStringLiteral(" oder darunter zu erstellen."),
                           -1, jahrText, ui::MsgKind::Information);
            if (f.art == Art::Sternzeichen && werte.size() != 1)
                z.ablehnen(B + QStringLiteral("Im Suchfeld ") + z.caption + QStringLiteral(" kann nur nach einem \r"
                                                                                           "einzelnen Wert gesucht werden.\r"
                                                                                           "Verwenden Sie besser die Werte aus der Liste."),
                           815, zeile.Wert);

            QStringList normal;
            QStringList zeilen;
            for (qsizetype k = 0; k < werte.size(); ++k) {
                const QString& wert = werte.at(k);
                QString c, n;
                switch (f.art) {
                case Art::Text:
                    // Replaces stars in the finished condition, after textBedingung has used them
                    // to choose the operator. "Mei*" with LIKE runs through '%Mei*%' to '%Mei%%',
                    // and the double "%" is shortened at the end.
                    c = textBedingung(z, f.feld, wert).replace(u'*', u'%');
                    break;
                case Art::Logisch: {
                    const QString v = JaNeinToBoolStr(wert);
                    if (v.isEmpty()) {
                        try {
                            z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(wert) + QStringLiteral(" im Suchfeld ") +
                                           z.caption +
                                           QStringLiteral(" ist nicht gültig.\r\rVerwenden Sie zum Suchen in logischen "
                                                          "Feldern\rausschließlich die Werte \"JA\" oder \"NEIN\"."),
                                       -1, QString());
                        } catch (Abbruch& a) {
                            // ablehnen has no parameter for this setting, so the refusal is
                            // changed on its way out. The handler holds a reference, and the bare
                            // throw passes on the changed object.
                            a.a.Warnfarbe = false;
                            throw;
                        }
                    }
                    // Two characters hold each comparison operator, and trimming takes off the
                    // blank: "= exakt" becomes "=", while "<>" stays whole.
                    c = QLatin1Char('(') + f.feld + QLatin1Char(' ') + z.op.left(2).trimmed() + QLatin1Char(' ') + v +
                        QLatin1Char(')');
                    break;
                }
                case Art::Zahl:
                    if (wert.contains(u'-')) {
                        const Grenzen g = zahlenBereich(z, wert, zeile.Wert, 0);
                        c = QLatin1Char('(') + f.feld + z.between() + QString::number(g.von) + QStringLiteral(" AND ") +
                            QString::number(g.bis) + QLatin1Char(')');
                    } else {
                        // An empty part counts as 0 here, unlike in text, times and dates, where
                        // it makes a null test.
                        const std::optional<int> zahl = wert.isEmpty() ? std::optional<int>(0) : ganzzahl(wert);
                        if (!zahl)
                            z.keineZahl(wert, 0);
                        c = QLatin1Char('(') + f.feld + QLatin1Char(' ') + z.op.left(2).trimmed() + QLatin1Char(' ') +
                            QString::number(*zahl) + QLatin1Char(')');
                    }
                    break;
                case Art::Zeit:
                    c = zeitBedingung(z, f, wert, n);
                    break;
                case Art::Datum:
                case Art::Pruefdatum:
                    c = datumBedingung(z, f, wert, n);
                    break;
                case Art::Alter:
                    c = alterBedingung(z, f.feld, wert, zeile.Wert);
                    break;
                case Art::Jubilaeum: {
                    const std::optional<int> j = ganzzahl(wert);
                    // The year of the event must be 1 or later, as it is written into a date with
                    // four digits.
                    if (!j || jahr - *j < 1) {
                        try {
                            z.keineZahl(wert, 815);
                        } catch (Abbruch& a) {
                            a.a.Buttons = ui::BtnOk;
                            throw;
                        }
                    }
                    // A jubilee finds everyone whose event lies in one calendar year: 50 years in
                    // 2025 means '01.01.1975' to '31.12.1975'.
                    const QString y = IntToZeroPadded(jahr - *j, 4);
                    c = f.feld + QStringLiteral(" Between ") + db::SqlLiteral(QStringLiteral("01.01.") + y) +
                        QStringLiteral(" AND ") + db::SqlLiteral(QStringLiteral("31.12.") + y);
                    break;
                }
                case Art::Sternzeichen: {
                    if (wert.contains(u'-'))
                        z.ablehnen(B + QStringLiteral("Im Suchfeld ") + z.caption +
                                       QStringLiteral(" kann nicht nach\rWertebereichen gesucht werden.\r"
                                                      "Verwenden Sie besser die Werte aus der Liste."),
                                   815, wert);
                    QString zeichen;
                    // The first entry that contains the value wins, in capitals or not, so part of
                    // a name is enough. as_const keeps the loop from detaching the shared Qt list.
                    for (const QString& l : std::as_const(Listen.SternzeichenListe))
                        if (!wert.isEmpty() && l.toUpper().contains(wert.toUpper())) {
                            zeichen = l;
                            break;
                        }
                    // An entry is read as a name, "=", five characters for the start, "-" and five
                    // for the end. If nothing matched, the text is empty, both positions are -1,
                    // and the refusal below applies.
                    const qsizetype gl = zeichen.indexOf(u'=');
                    const qsizetype st = zeichen.indexOf(u'-', gl + 1);
                    const int s = gl < 0 ? -1 : SternzeichenSortIndex(zeichen.mid(gl + 1, 5));
                    const int ende = st < 0 ? -1 : SternzeichenSortIndex(zeichen.mid(st + 1, 5));
                    if (s < 0 || ende < 0)
                        z.ablehnen(B + QStringLiteral("Die Eingabe ") + q(wert) + QStringLiteral(" im Suchfeld ") +
                                       z.caption + QStringLiteral("\rist kein gültiges Sternzeichen."),
                                   -1, wert);
                    c = f.feld + z.between() + QString::number(s) + QStringLiteral(" AND ") + QString::number(ende);
                    break;
                }
                case Art::Keine:
                    break;
                }
                normal << n;
                // The parts of one value are alternatives and need a bracket around them, or an
                // AND between rows would bind tighter than their OR. Two parts give "(a" and "OR
                // b)", and the link to the previous row stands before the bracket.
                QString l = k == 0 ? zeilenKonj + QLatin1Char('(') + c : QStringLiteral("OR ") + c;
                if (k == werte.size() - 1)
                    l += QLatin1Char(')');
                zeilen << l;
            }

            QString beschreibung;
            switch (f.art) {
            case Art::Logisch:
                beschreibung = zeile.Wert;
                break;
            case Art::Datum:
            case Art::Pruefdatum:
            case Art::Zeit:
                // Times and dates are described by the normalized text from the builders, so that
                // completed years and swapped bounds show. Other kinds repeat the value as typed.
                beschreibung = ValuesToText(normal.join(u';'), false);
                break;
            default:
                beschreibung = ValuesToText(zeile.Wert, true);
                break;
            }
            e.Beschreibung += textKonj + z.caption + QLatin1Char(' ') + z.op + QStringLiteral(" \"") + beschreibung +
                QLatin1Char('"');
            e.SQL << zeilen;
            bedingungen = bedingungen || !zeilen.isEmpty();
            zeilenKonj = zeilenVerknuepfung(auftrag.VK);
            textKonj = textVerknuepfung(auftrag.VK);
            if (f.art == Art::Jubilaeum) {
                // Without a typed year, SuchJahr keeps what it held before, at first the current
                // year. With several jubilee rows the last one sets SuchJahrFeld.
                if (!jahrText.isEmpty())
                    e.SuchJahr = jahr;
                e.SuchJahrFeld = f.jubilaeum;
            }
        }
    } catch (const Abbruch& a) {
        // The first refusal ends the search for all rows; Ok is not set on this path.
        e.Ablehnung = a.a;
        return e;
    }

    if (!bedingungen) {
        e.Ablehnung = unvollstaendig(auftrag);
        return e;
    }
    // Runs over all lines once the conditions are complete, because doubled "%" arise only when
    // stars are replaced next to the added ones.
    for (QString& l : e.SQL)
        l = RemoveDoubles(QStringLiteral("%%"), l);
    e.SQL << QStringLiteral("ORDER BY nr ASC");

    // The first row with a field decides the new sort order, even if that row has no value; the
    // break below ends the loop after it.
    if (auftrag.SetIndex) {
        for (const TSuchZeile& zeile : auftrag.Zeilen) {
            if (zeile.Caption.isEmpty())
                continue;
            QString feld = SuchFeldName(auftrag.Modus, zeile.Caption);
            const FeldArt f = ArtVon(auftrag.Modus, feld);
            // A jubilee name is not a column, so the date column behind it is used for sorting.
            if (f.art == Art::Jubilaeum)
                feld = f.feld;
            // With Sortierung 1 the order stays as it is if the current index already begins with
            // this field. Under any other setting the field is taken over.
            if (!feld.isEmpty() &&
                (auftrag.Sortierung != 1 || ersteKommaFeld(auftrag.Index).toUpper() != feld.toUpper())) {
                e.SortGeaendert = true;
                e.NeuerIndex = feld;
            }
            break;
        }
    }
    e.Ok = true;
    return e;
}
