/*
 * Works on comma-separated field lists and turns typed dates or times into filter patterns. List
 * handling splits the text, compares items without regard to case and joins them again; the ORDER
 * BY builder adds a translation of calculated fields to real columns. A typed value is cut at its
 * separators into three parts, each part is checked and formed on its own, and the parts are then
 * joined once per pattern. A failed check leaves by exception before the result is written.
 */
#include "core/ExtrDB.h"

#include <QStringList>

#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "platform/ui/Dialogs.h"

namespace {

QStringList commaItems(const QString& text)
{
    // Splitting an empty text would give one empty item, and the count would be 1 instead of 0.
    // Empty items inside a text stay: "a,,b" has three.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(','));
}

bool sameItem(const QString& a, const QString& b)
{
    return LocaleUpperCase(a) == LocaleUpperCase(b);
}

// Calculated fields that are sorted by their date column; a larger age is
// an earlier date, so their direction is reversed.
struct AgeField {
    const char* field;
    const char* column;
};
constexpr AgeField kAgeFields[] = {
    {"Alter", "Geburtstag"},       {"Ehedauer", "Hochzeitstag"}, {"Zugehoerigkeit", "Eintrittdat"},
    {"Jahrestag1", "Datum1"},      {"Jahrestag2", "Datum2"},     {"Jahrestag3", "Datum3"},
    {"Jahrestag4", "Datum4"},
};

void collapseDoubles(QString& text, QChar sep)
{
    const QString pair(2, sep);
    // One replace pass does not overlap its matches, so "...." becomes ".." first; the loop goes
    // on until single separators remain.
    while (text.contains(pair))
        text.replace(pair, QString(sep));
}

enum class Kind { Date, Time };

// One part of a typed date or time in its three forms.
struct Part {
    QString padded;
    QString typedFirst; // the form in the FirstPadded result
    QString typedLast;  // the form in the AsTyped result
};

[[noreturn]] void rangeError(const QString& value, const char* what)
{
    ui::MessageDlg(QStringLiteral("Die Eingabe \"%1\" ist kein gültiger %2.").arg(value, QLatin1String(what)),
                   ui::MsgKind::Error, ui::BtnOk);
    // The user has already seen the box; guarded() catches EAbort without reporting it again.
    throw EAbort();
}

// Reads digits as a number; false when there are too many of them.
bool readNumber(const QString& digits, int& value)
{
    bool ok = false;
    value = digits.toInt(&ok);
    return ok;
}

// Day or hour (first), month or minute (second).
Part leadingPart(const QString& digits, bool first, Kind kind, bool checked)
{
    Part part;
    // An empty part stays empty in all three forms and is not range-checked; join later removes
    // the doubled separators it leaves.
    if (digits.isEmpty())
        return part;
    // This holds for a single "0" alone. A day typed as "00" goes on to the range check and fails
    // there, since 0 is below 1.
    const bool zero = digits == QLatin1String("0");
    if (kind == Kind::Date && zero) {
        // "0" stands for "any": kept as typed, starred in the looser forms
        // of the month, dropped from the loosest form of the day.
        part.padded = digits;
        part.typedFirst = first ? digits : QStringLiteral("0*");
        part.typedLast = first ? QString() : QStringLiteral("0*");
        return part;
    }
    // One digit gets a star and two or more stay as typed. For the date "5.3." the patterns become
    // "05.03.", "05.3*." and "5*.3*.".
    const QString typed = digits.size() == 1 ? digits + QLatin1Char('*') : digits;
    int value = 0;
    const bool readable = readNumber(digits, value);
    part.padded = readable ? IntToZeroPadded(value, 2) : digits;
    part.typedFirst = first ? part.padded : typed;
    part.typedLast = typed;
    if (checked) {
        int low = 1;
        int high = first ? 31 : 12;
        const char* what = first ? "Tageswert" : "Monatswert";
        if (kind == Kind::Time) {
            low = 0;
            high = first ? 24 : 60;
            what = first ? "Stundenwert" : "Minutenwert";
        }
        // Both limits are inclusive. A number too long for an int counts as out of range here;
        // unchecked, its digits pass through unpadded.
        if (!readable || value < low || value > high)
            rangeError(part.padded, what);
    }
    return part;
}

// Year (as typed, digits only) or second (always padded).
QString lastPart(const QString& digits, Kind kind, bool checked)
{
    if (digits.isEmpty())
        return digits;
    int value = 0;
    const bool readable = readNumber(digits, value);
    if (kind == Kind::Date) {
        // A year is tested but returned as typed, with neither padding nor star, whereas a second
        // of 7 becomes "07".
        if (checked && digits != QLatin1String("0") && (!readable || value < 0 || value > 9999))
            rangeError(digits, "Jahreswert");
        return digits;
    }
    const QString padded = readable ? IntToZeroPadded(value, 2) : digits;
    if (checked && (!readable || value < 0 || value > 60))
        rangeError(padded, "Sekundenwertwert");
    return padded;
}

void makePatterns(const QString& text, TReturnTyp& result, Kind kind, bool checked)
{
    const QChar sep = kind == Kind::Date ? QLatin1Char('.') : QLatin1Char(':');
    const bool endsWithSep = text.endsWith(sep);
    // The added separator makes sure that at least one is found, so even "5" splits into a first
    // part and an empty rest. Collapsing comes afterwards, so that "5..3" does not get an empty
    // middle part.
    QString t = text + sep;
    collapseDoubles(t, sep);

    const int first = int(t.indexOf(sep));
    const int second = first < 0 ? -1 : int(t.indexOf(sep, first + 1));
    const QString p1 = DigitsOnly(t.left(first));
    const QString p2 = second < 0 ? DigitsOnly(t.mid(first + 1)) : DigitsOnly(t.mid(first + 1, second - first - 1));
    const QString p3 = second < 0 ? QString() : DigitsOnly(t.mid(second + 1));

    // Checks run from left to right, so the leftmost bad part is the one reported.
    const Part a = leadingPart(p1, true, kind, checked);
    const Part b = leadingPart(p2, false, kind, checked);
    const QString c = lastPart(p3, kind, checked);

    auto join = [&](const QString& x, const QString& y) {
        QString r = x + sep + y + sep + c + sep;
        collapseDoubles(r, sep);
        // The joined text ends with a separator at this point. It is kept if the user typed one,
        // so "5.3" gives "05.03" and "5.3." gives "05.03."; an empty input gives three empty
        // patterns.
        if (!endsWithSep)
            r.chop(1);
        return r;
    };
    result.Padded = join(a.padded, b.padded);
    result.FirstPadded = join(a.typedFirst, b.typedFirst);
    result.AsTyped = join(a.typedLast, b.typedLast);
}

} // namespace

int CountCommaItems(const QString& text)
{
    return int(commaItems(text).size());
}

QString FirstCommaItem(const QString& text)
{
    const int pos = int(text.indexOf(QLatin1Char(',')));
    return pos < 0 ? text : text.left(pos);
}

bool CommaListContains(const QString& list, const QString& item)
{
    for (const QString& entry : commaItems(list)) {
        if (sameItem(entry, item))
            return true;
    }
    return false;
}

void RemoveCommaItem(QString& list, const QString& item)
{
    QStringList kept;
    for (const QString& entry : commaItems(list)) {
        if (!sameItem(entry, item))
            kept << entry;
    }
    list = kept.join(QLatin1Char(','));
}

QString SortFieldsToOrderBy(const QString& fields, bool ascending)
{
    QString body;
    const QStringList items = commaItems(fields);
    for (int i = 0; i < items.size(); ++i) {
        QString column = items[i];
        bool reversed = false;
        for (const AgeField& age : kAgeFields) {
            // The comparison ignores case, so "alter" is translated too. Fields not in the table
            // keep their spelling and direction.
            if (sameItem(column, QLatin1String(age.field))) {
                column = QLatin1String(age.column);
                reversed = true;
                break;
            }
        }
        if (sameItem(column, QStringLiteral("Sternzeichen")))
            column = QStringLiteral("GBSSi");
        // The two flags work as an exclusive or: a reversed field flips the requested direction,
        // so "Ehedauer" descending becomes "Hochzeitstag ASC".
        const bool asc = ascending != reversed;
        if (i > 0)
            body += QStringLiteral(", ");
        body += column + (asc ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    return body;
}

void MakeDatePatterns(const QString& text, TReturnTyp& result)
{
    makePatterns(text, result, Kind::Date, true);
}

void MakeDatePatternsUnchecked(const QString& text, TReturnTyp& result)
{
    makePatterns(text, result, Kind::Date, false);
}

void MakeTimePatterns(const QString& text, TReturnTyp& result)
{
    makePatterns(text, result, Kind::Time, true);
}
