/*
 * Does calendar arithmetic on German dates: conversion to and from text, anniversaries with their
 * distances and numbers, star signs, Easter and the steps of recurring appointments. The
 * anniversary functions rest on shared settings, UebersichtDatum, DetailJahr and
 * JahrestagSucheJahr; while one is unset (invalid or 0) the clock takes its place. Typed text goes
 * either strictly through TryStrToDateDE and StrToTimeDE or through the lenient normalisers, which
 * tidy partial input and report the parts present. Failure shows as false, an empty or marker
 * value, or an exception, depending on the function. The recurring steps list the matching days of
 * a month and pick one by position.
 */
#include "core/DateCalc.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include "platform/win/Clock.h"
#include "core/ExtrWork.h"
#include "core/Globals.h"

namespace {

constexpr qint64 kMsecsPerDay = 24 * 60 * 60 * 1000;

// Returns a copy, and without a set UebersichtDatum each call reads the clock anew. Code that
// needs date and time of the same moment must therefore call it once and keep the result.
QDateTime ReferenceMoment()
{
    const QDateTime& moment = UebersichtDatum;
    return moment.isValid() ? moment : win::Now();
}

int DetailYear()
{
    return DetailJahr != 0 ? DetailJahr : win::Today().year();
}

int YearOverviewYear()
{
    return JahrestagSucheJahr != 0 ? JahrestagSucheJahr : win::Today().year();
}

// Local wall-clock time as one number: "a day earlier" is the same clock
// time the day before, whatever daylight saving does in between.
qint64 WallClockMsecs(const QDate& date, const QTime& time)
{
    // The Julian day number knows no time zone, which is what keeps clock changes out of the
    // difference. An invalid time counts as midnight.
    return date.toJulianDay() * kMsecsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

// Being noreturn, it lets callers go on after a failed check without a return of their own.
[[noreturn]] void ThrowNoDate(const QString& text)
{
    throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(text).toStdString());
}

[[noreturn]] void ThrowNoTime(const QString& text)
{
    throw EConvertError(QStringLiteral("\"%1\" ist keine gültige Uhrzeit.").arg(text).toStdString());
}

[[noreturn]] void ThrowNoDay(int year, int month, int day)
{
    ThrowNoDate(QStringLiteral("%1.%2.%3").arg(day).arg(month).arg(year));
}

// A part of a typed date or time: ASCII digits only, within 32 bits.
std::optional<int> PartToInt(const QString& part)
{
    // Refusing a minus sign keeps -1 free as the mark of an absent part in TypedNumber.
    if (part.startsWith(u'-'))
        return std::nullopt;
    return DecimalToInt(part);
}

// The length limit counts characters, not value, so leading zeros use it up: "005" is no day.
bool IsShortNumber(const QString& part, int maxDigits)
{
    return !part.isEmpty() && part.size() <= maxDigits && PartToInt(part).has_value();
}

QDate MakeDate(int year, int month, int day)
{
    // Years before 1 do not exist on the program's calendar.
    return year >= 1 ? QDate(year, month, day) : QDate();
}

// A 29 February has its anniversary on the 28th in common years.
QDate AnniversaryIn(const QDate& date, int year)
{
    if (!date.isValid())
        return {};
    const bool schalttag = date.month() == 2 && date.day() == 29 && !QDate::isLeapYear(year);
    return MakeDate(year, date.month(), schalttag ? 28 : date.day());
}

// Qt counts Monday 1 to Sunday 7, WochentagName Sunday 1 to Saturday 7. Sunday: 7 % 7 + 1 = 1;
// Monday: 1 % 7 + 1 = 2.
int SundayFirstWeekday(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1;
}

QString WeekdayNameOf(const QDate& date)
{
    return date.isValid() ? WochentagName(SundayFirstWeekday(date)) : QString();
}

// The first anniversary, from the reference day's year on, not before that
// day (next) or, going back, not after it (last).
QDate NextAnniversary(const QDate& date)
{
    const QDate day = ReferenceMoment().date();
    // Two years are enough, since next year's anniversary lies after the reference day in any
    // case. With 10.03.2008 as reference, 01.02. fails for 2008 and gives 01.02.2009; 10.03. gives
    // the day itself.
    for (int year = day.year(); year <= day.year() + 1; ++year) {
        const QDate anniversary = AnniversaryIn(date, year);
        if (!anniversary.isValid())
            return {};
        if (anniversary >= day)
            return anniversary;
    }
    return {};
}

QDate LastAnniversary(const QDate& date)
{
    const QDate day = ReferenceMoment().date();
    // Mirror of NextAnniversary: with 10.03.2008 as reference, 01.05. fails for 2008 and gives
    // 01.05.2007. Only day and month of the date count, so the result may lie before the date's
    // own year.
    for (int year = day.year(); year >= day.year() - 1; --year) {
        const QDate anniversary = AnniversaryIn(date, year);
        if (!anniversary.isValid())
            return {};
        if (anniversary <= day)
            return anniversary;
    }
    return {};
}

// This year's anniversary at midnight minus (reference point - one day), in
// milliseconds; nullopt when the anniversary does not exist this year.
std::optional<qint64> AnniversaryAgainstYesterday(const QDate& date)
{
    // Read once, so that year, date and time below belong to the same moment even around midnight.
    const QDateTime reference = ReferenceMoment();
    const QDate anniversary = AnniversaryIn(date, reference.date().year());
    if (!anniversary.isValid())
        return std::nullopt;
    // With the reference 10.03.2008 12:00 the comparison point is 09.03.2008 12:00. An anniversary
    // on 10.03. gives +12 hours, one on 09.03. gives -12 hours.
    return WallClockMsecs(anniversary, QTime(0, 0))
        - (WallClockMsecs(reference.date(), reference.time()) - kMsecsPerDay);
}

int CompletedYears(const QDate& date, int days)
{
    if (!date.isValid())
        return 0;
    // A 29.02 steps from the 01.03 after it while the days still count from
    // the 29.02, so it completes on 28.02 in common years.
    const QDate start = (date.month() == 2 && date.day() == 29) ? date.addDays(1) : date;
    // The years completed are those whose step from start lies on or before
    // the limit; start has the same day and month in every year, so the
    // count follows from the years (one less when the last step lies after
    // the limit).
    const QDate limit = start.addDays(date.daysTo(ReferenceMoment().date()) + days);
    // The day counted to lies before the date itself, so no year is complete.
    if (limit < start)
        return 0;
    if (start.year() > 0 && limit.year() > 0) {
        // 10.05.1970 counted to 09.05.2008: 2008 - 1970 = 38, but the 38th step lands on
        // 10.05.2008, after the limit, so 37 remain. For 29.02.2000 and 28.02.2001, start is
        // 01.03.2000 and the limit 01.03.2001, which completes one year.
        int count = limit.year() - start.year();
        if (start.addYears(count) > limit)
            --count;
        return std::max(count, 0);
    }
    // Across the year 0 that the calendar leaves out: step year by year.
    int count = 0;
    for (QDate next = start.addYears(1); next <= limit; next = next.addYears(1))
        ++count;
    return count;
}

// Returns the first of the target month, so the different month lengths cannot make the step fail;
// callers put the day in afterwards.
QDate AddMonthsToMonthStart(const QDate& date, int months)
{
    const qint64 total = qint64(date.month()) - 1 + months;
    // C++ division rounds towards zero, so negative totals need the shift by 11 to round down.
    // January 2008 with -1 month: total = -1, yearStep = -12 / 12 = -1, month = -1 + 12 + 1 = 12,
    // giving 01.12.2007.
    const qint64 yearStep = total >= 0 ? total / 12 : (total - 11) / 12;
    const int month = int(total - yearStep * 12) + 1;
    return MakeDate(date.year() + int(yearStep), month, 1);
}

// n counts from 1. A position past the end yields the last entry, so "the 5th" of four becomes the
// 4th; an empty list or n below 1 throws std::out_of_range.
int EntryDay(const QStringList& list, int n)
{
    if (n < 1 || list.isEmpty())
        throw std::out_of_range("Listenindex überschreitet das Maximum");
    return list.at(std::min<qsizetype>(n, list.size()) - 1).toInt();
}

// Replaces the list with the days of the month, as two-digit texts in ascending order, whose ISO
// weekday (Monday 1 to Sunday 7) satisfies matches. An impossible month or a year below 1 leaves
// the list empty, which EntryDay later answers with an exception.
template <typename Matches>
void FillDays(QStringList& list, int month, int year, Matches matches)
{
    list.clear();
    for (int day = 1; day <= DaysInMonth(month, year); ++day) {
        const QDate date = MakeDate(year, month, day);
        if (date.isValid() && matches(date.dayOfWeek()))
            list << IntToZeroPadded(day, 2);
    }
}

// Monday to Friday; public holidays are not taken into account.
bool IsWorkingDay(int isoWeekday)
{
    return isoWeekday >= 1 && isoWeekday <= 5;
}

} // namespace

// ---- Reference values ---------------------------------------------------

void SetUebersichtDatum(const QDateTime& moment)
{
    // An invalid moment hands the reference back to the clock.
    UebersichtDatum = moment;
}

void SetDetailJahr(int year)
{
    // 0 stands for the current year, here and in SetJahrestagSucheJahr.
    DetailJahr = year;
}

void SetJahrestagSucheJahr(int year)
{
    JahrestagSucheJahr = year;
}

// The order of the lines matters: GetSternzeichen takes the line at month - 1, and
// SternzeichenSortIndex counts from the start in the first line. Each line needs the form
// "Name=dd.mm-dd.mm" with a two-digit start day.
void SetSternzeichenListe(const QStringList& lines)
{
    Listen.SternzeichenListe = lines;
}

void ResetDateCalcReference()
{
    UebersichtDatum = QDateTime();
    DetailJahr = 0;
    JahrestagSucheJahr = 0;
    Listen.SternzeichenListe = DefaultSternzeichenListe();
}

// The sign in line n begins in month n, Wassermann in January up to Steinbock in December;
// GetSternzeichen depends on this.
QStringList DefaultSternzeichenListe()
{
    return {
        QStringLiteral("Wassermann=21.01-19.02"), QStringLiteral("Fische=20.02-20.03"),
        QStringLiteral("Widder=21.03-20.04"),     QStringLiteral("Stier=21.04-20.05"),
        QStringLiteral("Zwillinge=21.05-21.06"),  QStringLiteral("Krebs=22.06-22.07"),
        QStringLiteral("Löwe=23.07-23.08"),       QStringLiteral("Jungfrau=24.08-23.09"),
        QStringLiteral("Waage=24.09-23.10"),      QStringLiteral("Skorpion=24.10-22.11"),
        QStringLiteral("Schütze=23.11-21.12"),    QStringLiteral("Steinbock=22.12-20.01"),
    };
}

// Numbers the signs from Wassermann = 1 to Steinbock = 12, independent of the names in
// Listen.SternzeichenListe. Other numbers give an empty text.
QString SternzeichenName(int number)
{
    static const char16_t* const names[] = {u"Wassermann", u"Fische",   u"Widder", u"Stier",
                                            u"Zwillinge",  u"Krebs",    u"Löwe",   u"Jungfrau",
                                            u"Waage",      u"Skorpion", u"Schütze", u"Steinbock"};
    if (number < 1 || number > 12)
        return {};
    return QString::fromUtf16(names[number - 1]);
}

// ---- Texts and day numbers ------------------------------------------------

bool TryStrToDateDE(const QString& text, QDate& date)
{
    // "24.12" has two parts and takes the current year. "24.12." splits into three with an empty
    // last one and is refused below.
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() < 2 || parts.size() > 3 || !IsShortNumber(parts[0], 2) || !IsShortNumber(parts[1], 2))
        return false;
    // Today is read only when the text needs it: the clock costs a time
    // zone lookup, and imports convert dates by the hundred thousand.
    int year = 0;
    if (parts.size() == 2) {
        year = win::Today().year();
    } else {
        if (!IsShortNumber(parts[2], 4))
            return false;
        year = *PartToInt(parts[2]);
        // The number of typed characters decides, not the value: "08" is completed, "0008" stays
        // the year 8.
        if (parts[2].size() <= 2) {
            // Two-digit years fall into the 100 years that begin 50 years ago.
            const int base = win::Today().year() - 50;
            // Moves the typed year into the century of base and, if it then lies before base, one
            // century on. With today in 2008, base is 1958: 60 becomes 1960, while 30 becomes 1930
            // and then 2030. The range is 1958 to 2057.
            year += base / 100 * 100;
            if (year < base)
                year += 100;
        }
    }
    const QDate result = MakeDate(year, *PartToInt(parts[1]), *PartToInt(parts[0]));
    if (!result.isValid())
        return false;
    // Written only on success; after false the caller's date is unchanged.
    date = result;
    return true;
}

QDate StrToDateDE(const QString& text)
{
    QDate date;
    if (!TryStrToDateDE(text, date))
        ThrowNoDate(text);
    return date;
}

QString DateToStrDE(const QDate& date)
{
    if (!date.isValid())
        return {};
    return IntToZeroPadded(date.day(), 2) + u'.' + IntToZeroPadded(date.month(), 2) + u'.'
        + IntToZeroPadded(date.year(), 4);
}

// Accepts hours and minutes with optional seconds, each of one or two digits. QTime ends at
// 23:59:59, so "24:00" throws although NormalizeTimeText lets it pass.
QTime StrToTimeDE(const QString& text)
{
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        ThrowNoTime(text);
    for (const QString& part : parts) {
        if (!IsShortNumber(part, 2))
            ThrowNoTime(text);
    }
    const QTime time(*PartToInt(parts[0]), *PartToInt(parts[1]), parts.size() == 3 ? *PartToInt(parts[2]) : 0);
    if (!time.isValid())
        ThrowNoTime(text);
    return time;
}

QString TimeToStrDE(const QTime& time)
{
    if (!time.isValid())
        return {};
    return IntToZeroPadded(time.hour(), 2) + u':' + IntToZeroPadded(time.minute(), 2);
}

// Appends the seconds itself because TimeToStrDE stops at the minutes; an invalid moment gives an
// empty text.
QString DateTimeToStrDE(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    return DateToStrDE(moment.date()) + u' ' + TimeToStrDE(moment.time()) + u':'
        + IntToZeroPadded(moment.time().second(), 2);
}

int DateToSerial(const QDate& date)
{
    // Throws instead of returning a marker, since 0 and negative numbers are real days: 30.12.1899
    // is day 0, 01.01.1900 is day 2, and earlier days are negative. SerialToDate is the inverse.
    if (!date.isValid())
        throw EConvertError("Ungültiges Datum für eine Tagesnummer");
    return int(QDate(1899, 12, 30).daysTo(date));
}

QDate SerialToDate(int serial)
{
    return QDate(1899, 12, 30).addDays(serial);
}

// ---- Basic calendar -------------------------------------------------------

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return QDate::isLeapYear(year) ? 29 : 28;
    default:
        // With 0 days, loops over an impossible month such as the one in FillDays do not run at
        // all.
        return 0;
    }
}

QString MonatsName(int monat)
{
    static const char* const namen[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    // Must be read as UTF-8 because of "März"; the weekday names below are plain ASCII.
    return monat >= 1 && monat <= 12 ? QString::fromUtf8(namen[monat - 1]) : QString();
}

QString WochentagName(int n)
{
    static const char* const names[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                        "Donnerstag", "Freitag", "Samstag"};
    if (n < 1 || n > 7)
        return {};
    return QString::fromLatin1(names[n - 1]);
}

QString WochentagKurz(const QDate& date)
{
    return WeekdayNameOf(date).left(2);
}

// Position of day and month within the year 2000: "01.01" gives 0, "29.02" gives 59, "31.12" gives
// 365. Being a leap year, 2000 has room for 29.02. A year in the text is ignored. Day and month
// need two digits each, as the first five characters are cut out; anything unreadable gives -1.
int DayIndex2000(const QString& text)
{
    QDate date;
    if (text.size() < 5 || !TryStrToDateDE(text.left(5) + QLatin1String(".2000"), date))
        return -1;
    return int(QDate(2000, 1, 1).daysTo(date));
}

QDate NamenstagDatum(const QString& text)
{
    // Day and month with an optional closing dot and up to four year digits. The year is dropped
    // and 2000 takes its place, so "29.02." is a valid day; "31.02." gives an invalid date.
    static const QRegularExpression tagMonat(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})(?:\\.(\\d{0,4}))?$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = tagMonat.match(t);
    if (m.hasMatch())
        return QDate(2000, m.captured(2).toInt(), m.captured(1).toInt());
    QDate date;
    if (!TryStrToDateDE(t, date))
        return {};
    return QDate(2000, date.month(), date.day());
}

// The first six characters keep the dot after the month: "24.12.".
QString NamenstagText(const QDate& date)
{
    return DateToStrDE(date).left(6);
}

// Builds a LIKE pattern for date texts: month 3 gives "__.03.%", with any two characters as the
// day and any ending as the year.
QString MonatsTagMuster(int monat)
{
    return QStringLiteral("__.%1.%").arg(monat, 2, 10, QLatin1Char('0'));
}

// Days from b to a, positive when a is later: "03.03.2008" and "01.03.2008" give 2. Either text
// being no date throws EConvertError.
int DateTextDiff(const QString& a, const QString& b)
{
    return int(StrToDateDE(b).daysTo(StrToDateDE(a)));
}

bool IsValidDateText(const QString& text)
{
    QDate date;
    return TryStrToDateDE(text, date);
}

// Counts from the reference day, whereas GetDaysFromToday uses the clock even when UebersichtDatum
// is set. Later days are positive. An invalid date gives 0, as daysTo does, the same as the day
// itself.
int GetDaysFromStartdatum(const QDate& date)
{
    return int(ReferenceMoment().date().daysTo(date));
}

int GetDaysFromToday(const QDate& date)
{
    return int(win::Today().daysTo(date));
}

// Integer computation of Gregorian Easter. For 2008: a = 13, b = 20, c = 8, h = 271 % 30 = 1, l =
// 35 % 7 = 0, m = 0, n = 115; 115 / 31 = 3 and 115 % 31 + 1 = 23, so 23.03.2008. All divisions
// must stay integer divisions.
QDate CalcOstersonntag(int year)
{
    if (year < 1)
        return {};
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    // The 32 keeps the left side from going negative, as h is at most 29 and k at most 3; a
    // negative remainder would shift the Sunday.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // 114 is 3 * 31 + 21 and stands for 22 March, the earliest Easter day; the remaining terms are
    // the days after it.
    const int n = h + l - 7 * m + 114;
    return QDate(year, n / 31, n % 31 + 1);
}

// ---- Star signs -----------------------------------------------------------

QString GetSternzeichen(const QString& text)
{
    QDate date;
    if (!TryStrToDateDE(text, date))
        return {};
    // One sign begins in each month, so the line of the month holds the only boundary needed. A
    // list that is too short yields an empty line here and an empty result below.
    const QString line = Listen.SternzeichenListe.value(date.month() - 1);
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {};
    const std::optional<int> boundary = PartToInt(line.mid(eq + 1, 2));
    if (!boundary)
        return {};
    // From the boundary day on the month's own sign applies, before it the previous one. 20.03.
    // lies before 21 and gives 2, Fische; 05.01. gives 0, which wraps to 12, Steinbock.
    int sign = date.day() >= *boundary ? date.month() : date.month() - 1;
    if (sign == 0)
        sign = 12;
    return SternzeichenName(sign);
}

// Days from the start of the first listed sign, so that birthdays sort in the order of the signs.
// With a start of 21.01., "21.01" gives 0, while "20.01" lies before it in 2000, is taken in 2001
// and gives 365. Text or list that cannot be read gives -1.
int SternzeichenSortIndex(const QString& text)
{
    const QString first = Listen.SternzeichenListe.value(0);
    const qsizetype eq = first.indexOf(u'=');
    const qsizetype dash = first.indexOf(u'-', eq + 1);
    QDate start;
    if (eq < 0 || dash < 0 || !TryStrToDateDE(first.mid(eq + 1, dash - eq - 1) + QLatin1String(".2000"), start))
        return -1;
    const QString dayMonth = text.left(5);
    // The start lies in 2000, so 2001 is always late enough.
    for (int year = 2000; year <= 2001; ++year) {
        QDate date;
        if (!TryStrToDateDE(dayMonth + u'.' + QString::number(year), date))
            return -1;
        if (date >= start)
            return int(start.daysTo(date));
    }
    return -1;
}

// ---- Anniversaries relative to the reference point ----------------------

QString GetNextJahrestagWochentag(const QDate& date)
{
    return WeekdayNameOf(NextAnniversary(date));
}

QString GetLastJahrestagWochentag(const QDate& date)
{
    return WeekdayNameOf(LastAnniversary(date));
}

// 0 on the anniversary itself; -1 means that no anniversary could be formed, for instance from an
// invalid date.
int GetDaysToNextJahrestag(const QDate& date)
{
    const QDate next = NextAnniversary(date);
    return next.isValid() ? int(ReferenceMoment().date().daysTo(next)) : -1;
}

int GetDaysSinceLastJahrestag(const QDate& date)
{
    const QDate last = LastAnniversary(date);
    // Counts from the reference day back to the anniversary, so the result is 0 or negative:
    // reference 10.03. and anniversary 01.03. give -9.
    return last.isValid() ? int(ReferenceMoment().date().daysTo(last)) : -1;
}

int GetNextJahrestagNummer(const QDate& date)
{
    const std::optional<qint64> against = AnniversaryAgainstYesterday(date);
    if (!against)
        return -1;
    // Once this year's anniversary has passed, the next one belongs to the following year.
    // Reference 10.03.2008: a date of 01.05.1970 gives 38, one of 01.02.1970 gives 39. Dates in
    // later years are held at 0.
    return std::max(0, ReferenceMoment().date().year() + (*against < 0 ? 1 : 0) - date.year());
}

int GetLastJahrestagNummer(const QDate& date)
{
    const std::optional<qint64> against = AnniversaryAgainstYesterday(date);
    if (!against)
        return -1;
    // Counterpart to the next number: with the reference 10.03.2008, 01.02.1970 gives 38 and
    // 01.05.1970, still to come this year, gives 37.
    return std::max(0, ReferenceMoment().date().year() - (*against <= 0 ? 0 : 1) - date.year());
}

int GetVollendeteJahre(const QDate& date)
{
    return CompletedYears(date, 0);
}

// Moves the day counted to by days, so it tells the years completed at that distance from the
// reference day.
int GetVollendeteJahrePlusDays(int days, const QDate& date)
{
    return CompletedYears(date, days);
}

// ---- Anniversaries in the overview years --------------------------------

QString GetMonatsuebersichtWochentag(const QDate& date)
{
    return WeekdayNameOf(AnniversaryIn(date, DetailYear()));
}

QString GetJahresuebersichtWochentag(const QDate& date)
{
    return WeekdayNameOf(AnniversaryIn(date, YearOverviewYear()));
}

int GetMonatsuebersichtDays(const QDate& date)
{
    const QDate anniversary = AnniversaryIn(date, DetailYear());
    // Counted from today's date by the clock, not from UebersichtDatum. Negative results are
    // ordinary for anniversaries already past, so a missing date is marked with -1000 instead of
    // -1.
    return anniversary.isValid() ? int(win::Today().daysTo(anniversary)) : -1000;
}

int GetJahresuebersichtDays(const QDate& date)
{
    const int year = YearOverviewYear();
    const QDate anniversary = AnniversaryIn(date, year);
    // Zero-based day of the shown year: 01.01. gives 0, 31.12. gives 364 or, in leap years, 365.
    return anniversary.isValid() ? int(QDate(year, 1, 1).daysTo(anniversary)) : -1000;
}

int GetMonatsuebersichtJahrestagNummer(const QDate& date)
{
    // A plain difference of years, as the number applies to the anniversary within the shown year
    // whether or not it has passed. Years before the date give 0.
    return date.isValid() ? std::max(0, DetailYear() - date.year()) : -1;
}

int GetJahresuebersichtJahrestagNummer(const QDate& date)
{
    return date.isValid() ? std::max(0, YearOverviewYear() - date.year()) : -1;
}

// ---- Typed dates and times ------------------------------------------------

namespace {

// Splits text at separator after appending one when missing: the first two
// parts and everything after the second separator (the rest).
struct TypedParts {
    QString first, second, third, rest;
};

// count is 3 for dates and 2 for times, where third stays empty. A closing separator is no extra
// part: "1.2.2008" and "1.2.2008." both leave rest empty, while "1.2.2008.5" puts "5." into it.
TypedParts SplitTyped(QString text, QChar separator, int count)
{
    if (!text.endsWith(separator))
        text += separator;
    const QStringList parts = text.split(separator);
    TypedParts result;
    result.first = parts.value(0);
    result.second = parts.value(1);
    if (count == 3) {
        result.third = parts.value(2);
        result.rest = parts.mid(3).join(separator);
    } else {
        result.rest = parts.mid(2).join(separator);
    }
    return result;
}

// A present part must be a number; an absent one is -1.
int TypedNumber(const QString& part, const QString& text, bool isTime)
{
    if (part.isEmpty())
        return -1;
    const std::optional<int> value = PartToInt(part);
    if (!value) {
        if (isTime)
            ThrowNoTime(text);
        ThrowNoDate(text);
    }
    return *value;
}

QString CollapseDots(QString text)
{
    // One pass is not enough: it turns "..." into "..", and only the next pass leaves a single
    // dot.
    while (text.contains(QLatin1String("..")))
        text.replace(QLatin1String(".."), QLatin1String("."));
    return text;
}

} // namespace

// Tidies a partly typed date and reports its parts in flags; true means that all three are
// present, not that the day exists: "31.02.2008" passes. Throws EConvertError for surplus or
// non-numeric parts; flags is then untouched, though text is already trimmed.
bool NormalizeDateText(QString& text, int& flags)
{
    // Blanks around the text are no part of it, as the checks already say.
    text = text.trimmed();
    const TypedParts parts = SplitTyped(text, u'.', 3);
    if (!parts.rest.isEmpty())
        ThrowNoDate(text);
    int day = TypedNumber(parts.first, text, false);
    int month = TypedNumber(parts.second, text, false);
    int year = TypedNumber(parts.third, text, false);
    QString yearText = year >= 0 ? QString::number(year) : QString();

    // "1985" arrives as the day; the swap makes it the year and leaves the day absent (-1), so the
    // text becomes "..1985" with flags 4.
    if (day >= 32 && month < 0 && year < 0) {
        // A lone number of 32 or more can only be a year.
        std::swap(day, year);
        yearText = QString::number(year);
    } else if (day >= 0 && month > 50 && year < 0) {
        // Month and year: the year stays as it was typed.
        year = month;
        yearText = parts.second;
        month = day;
        day = -1;
    }

    // Bit 1 is the day, 2 the month, 4 the year. "5.3" gives 3 and the text "05.03."; the dots of
    // absent parts stay, so the positions remain readable. Without any number the trimmed text is
    // kept and flags is 0.
    const int newFlags = (day >= 0 ? 1 : 0) + (month >= 0 ? 2 : 0) + (year >= 0 ? 4 : 0);
    if (newFlags != 0) {
        text = (day >= 0 ? IntToZeroPadded(day, 2) : QString()) + u'.'
            + (month >= 0 ? IntToZeroPadded(month, 2) : QString()) + u'.' + yearText;
    }
    flags = newFlags;
    return newFlags == 7;
}

// Needs day, month and year and throws when they form no date. The year is taken literally, so
// "08" means the year 8; CompleteDateYear is the function that adds a century.
QDate DateTextToDate(const QString& text)
{
    const TypedParts parts = SplitTyped(CollapseDots(text.trimmed()), u'.', 3);
    const std::optional<int> day = PartToInt(parts.first);
    const std::optional<int> month = PartToInt(parts.second);
    const std::optional<int> year = PartToInt(parts.third);
    const QDate date = (day && month && year) ? MakeDate(*year, *month, *day) : QDate();
    if (!date.isValid())
        ThrowNoDate(text);
    return date;
}

// Completes a year below 100 so that the date lies in the past, unlike the 100-year range of
// TryStrToDateDE. Larger years stay as typed. The result is empty when the year cannot be read.
QString CompleteDateYear(const QString& text)
{
    const QString cleaned = DigitsAndDots(text);
    const TypedParts parts = SplitTyped(CollapseDots(cleaned + u'.'), u'.', 3);
    const std::optional<int> typedYear = PartToInt(parts.third);
    if (!typedYear)
        return {};

    QString yearText = parts.third;
    if (*typedYear < 100) {
        const int currentYear = win::Today().year();
        const int century = currentYear / 100;
        // Starts from the previous century; the current one is taken only if the date has already
        // begun. On 10.03.2008, "01.02.85" becomes 1985, "01.02.08" becomes 2008 and "01.12.08",
        // still to come, becomes 1908.
        int year = (century - 1) * 100 + *typedYear;
        if (*typedYear <= currentYear % 100) {
            const std::optional<int> day = PartToInt(parts.first);
            const std::optional<int> month = PartToInt(parts.second);
            const QDate date = (day && month) ? MakeDate(century * 100 + *typedYear, *month, *day) : QDate();
            if (!date.isValid())
                return {};
            if (WallClockMsecs(date, QTime(0, 0)) < WallClockMsecs(win::Now().date(), win::Now().time()))
                year = date.year();
        }
        yearText = QString::number(year);
    }

    QString result = CollapseDots(parts.first + u'.' + parts.second + u'.' + yearText + u'.');
    // The closing dot is kept only if the input had one.
    if (!cleaned.endsWith(u'.'))
        result.chop(1);
    return result;
}

// Time counterpart of NormalizeDateText: flag 1 is the hour, 2 the minute, and true means both are
// present. "8:5" becomes "08:05" with flags 3. The ranges are not checked, so a true result can
// still fail in StrToTimeDE.
bool NormalizeTimeText(QString& text, int& flags)
{
    text = text.trimmed();
    const TypedParts parts = SplitTyped(text, u':', 2);
    if (!parts.rest.isEmpty())
        ThrowNoTime(text);
    int hour = TypedNumber(parts.first, text, true);
    int minute = TypedNumber(parts.second, text, true);
    // A lone number above 24 can only be minutes: "30" becomes ":30" with flags 2, while "24"
    // stays an hour.
    if (hour > 24 && minute < 0)
        std::swap(hour, minute);

    const int newFlags = (hour >= 0 ? 1 : 0) + (minute >= 0 ? 2 : 0);
    if (newFlags != 0) {
        text = (hour >= 0 ? IntToZeroPadded(hour, 2) : QString()) + u':'
            + (minute >= 0 ? IntToZeroPadded(minute, 2) : QString());
    }
    flags = newFlags;
    return newFlags == 3;
}

// ---- Steps of recurring appointments --------------------------------------

QDate AddMonthsKeepDay(int day, int months, int apply, const QDate& date)
{
    if (!date.isValid())
        ThrowNoDate(QString());
    int year = date.year();
    int month = date.month();
    if (apply == 1) {
        const QDate monthStart = AddMonthsToMonthStart(date, months);
        year = monthStart.year();
        month = monthStart.month();
        // Shortens the day to the length of the target month. Without the step nothing is
        // shortened, so day 31 in April throws.
        day = std::min(day, DaysInMonth(month, year));
    }
    const QDate result = MakeDate(year, month, day);
    if (!result.isValid())
        ThrowNoDay(year, month, day);
    return result;
}

QDate AddYearsKeepDay(int day, int years, int apply, const QDate& date)
{
    if (!date.isValid())
        ThrowNoDate(QString());
    int year = date.year();
    if (apply == 1) {
        year += years;
        // Matters for 29 February: day 29 gives 28.02.2009 one year after 2008, but 29.02.2012
        // again when the original day is passed on.
        day = std::min(day, DaysInMonth(date.month(), year));
    }
    const QDate result = MakeDate(year, date.month(), day);
    if (!result.isValid())
        ThrowNoDay(year, date.month(), day);
    return result;
}

void FillArbeitstage(QStringList& list, int month, int year)
{
    FillDays(list, month, year, IsWorkingDay);
}

int CountArbeitstage(int month, int year)
{
    QStringList list;
    FillArbeitstage(list, month, year);
    return int(list.size());
}

// The list serves as working storage of the caller and afterwards holds all working days of the
// month. Only month and year of date count.
int GetNthArbeitstag(QStringList& list, int n, const QDate& date)
{
    FillArbeitstage(list, date.month(), date.year());
    return EntryDay(list, n);
}

int GetLastArbeitstag(QStringList& list, int month, int year)
{
    FillArbeitstage(list, month, year);
    // The size as position picks the last entry; an empty list gives position 0 and so throws.
    return EntryDay(list, int(list.size()));
}

QDate GetNthArbeitstagDate(QStringList& list, int n, int months, const QDate& date, int apply)
{
    const QDate month = apply == 1 ? AddMonthsToMonthStart(date, months) : date;
    // Shortens n to the working days available: February 2008 has 21, so n = 23 gives the 21st,
    // 29.02.2008.
    n = std::min(n, CountArbeitstage(month.month(), month.year()));
    return MakeDate(month.year(), month.month(), GetNthArbeitstag(list, n, month));
}

// weekday is the ISO number, Monday 1 to Sunday 7, not the Sunday-first number that WochentagName
// takes. Other numbers match no day and leave the list empty.
void FillWochentage(QStringList& list, int month, int year, int weekday)
{
    FillDays(list, month, year, [weekday](int isoWeekday) { return isoWeekday == weekday; });
}

int CountWochentage(int month, int year, int weekday)
{
    QStringList list;
    FillWochentage(list, month, year, weekday);
    return int(list.size());
}

int GetNthWochentag(QStringList& list, int weekday, int n, const QDate& date)
{
    FillWochentage(list, date.month(), date.year(), weekday);
    return EntryDay(list, n);
}

QDate GetNthWochentagDate(QStringList& list, int weekday, int n, const QDate& date, int months, int apply)
{
    const QDate month = apply == 1 ? AddMonthsToMonthStart(date, months) : date;
    // A fifth weekday that the month lacks becomes its last one: February 2008 has four Mondays,
    // so n = 5 gives 25.02.2008. With an invalid weekday n becomes 0 and EntryDay throws.
    n = std::min(n, CountWochentage(month.month(), month.year(), weekday));
    return MakeDate(month.year(), month.month(), GetNthWochentag(list, weekday, n, month));
}
