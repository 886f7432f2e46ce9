#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <stdexcept>

// Calendar arithmetic of the whole program: the "dd.mm.yyyy" and "hh:mm"
// texts, day numbers, weekday names, the day-of-year index of the date
// shadow columns, star signs, anniversary figures, Easter, typed dates and
// times, and the month and weekday steps of recurring appointments.
//
// Weekdays: WochentagName counts Sunday-first (1 = Sonntag .. 7 = Samstag);
// the series helpers take ISO weekdays (1 = Monday .. 7 = Sunday).
// Routines that return a text or number never throw and return their
// failure value; those documented as throwing raise EConvertError.

// A text that is no date or time, or a day that does not exist.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- Reference values ---------------------------------------------------
// The anniversary routines measure against the overview's reference point
// and years (UebersichtDatum, DetailJahr, JahrestagSucheJahr of the
// program-wide records), and the star signs read their start days from
// Listen.SternzeichenListe. An invalid reference point means win::Now(),
// a year of 0 the current year. The setters write those records.
void SetUebersichtDatum(const QDateTime& moment);
void SetDetailJahr(int year);
void SetJahrestagSucheJahr(int year);
void SetSternzeichenListe(const QStringList& lines);
// Back to the start state: unset reference point and years, default list.
void ResetDateCalcReference();

// The built-in twelve lines of the star-sign list, "Wassermann=21.01-19.02" ..
QStringList DefaultSternzeichenListe();
// Built-in sign name 1 = "Wassermann" .. 12 = "Steinbock"; empty otherwise.
QString SternzeichenName(int number);

// ---- Texts and day numbers ------------------------------------------------
// Reads "d.m.yyyy" (day and month of one or two digits, surrounding blanks
// allowed). A year of one or two digits lies within 50 years before or 49
// after the current year; without a year ("d.m") the current year is meant.
// Nothing depends on the machine's locale.
QDate StrToDateDE(const QString& text);                  // throws EConvertError
bool TryStrToDateDE(const QString& text, QDate& date);
QString DateToStrDE(const QDate& date);                  // "dd.mm.yyyy"; empty for an invalid date
// "h:mm" or "h:mm:ss" (hour and minute of one or two digits).
QTime StrToTimeDE(const QString& text);                  // throws EConvertError
QString TimeToStrDE(const QTime& time);                  // "hh:mm"
QString DateTimeToStrDE(const QDateTime& moment);        // "dd.mm.yyyy hh:mm:ss"

// Day numbers of the old storage: whole days since 30.12.1899.
int DateToSerial(const QDate& date);                     // throws EConvertError for an invalid date
QDate SerialToDate(int serial);

// ---- Basic calendar -------------------------------------------------------
int DaysInMonth(int month, int year);                    // Gregorian; 0 for a month outside 1..12
QString WochentagName(int n);                            // 1 = "Sonntag" .. 7 = "Samstag"
QString MonatsName(int monat);                           // 1 = "Januar" .. 12 = "Dezember"; else empty
QString WochentagKurz(const QDate& date);                // "So" .. "Sa"
// Index of "dd.mm" (the first five characters of text) in the year 2000:
// 0 = 01.01, 59 = 29.02, 365 = 31.12; -1 on any failure.
int DayIndex2000(const QString& text);
// The LIKE pattern of the day texts "dd.mm.yyyy" of month 1..12: "__.mm.%".
QString MonatsTagMuster(int monat);
int DateTextDiff(const QString& a, const QString& b);    // days from b to a; throws EConvertError
bool IsValidDateText(const QString& text);
int GetDaysFromStartdatum(const QDate& date);            // days from the reference point's day
int GetDaysFromToday(const QDate& date);
QDate CalcOstersonntag(int year);                        // invalid for years before 1

// ---- Star signs -----------------------------------------------------------
QString GetSternzeichen(const QString& text);            // empty on failure
// Days from the start of the list's first sign to the date's day and month
// (0 .. 365); -1 on failure.
int SternzeichenSortIndex(const QString& text);

// ---- Anniversaries relative to the reference point ----------------------
// The anniversary in a year is the date's day and month in that year; a
// 29.02 has none in a common year, which ends the routine with its failure.
QString GetNextJahrestagWochentag(const QDate& date);    // empty on failure
QString GetLastJahrestagWochentag(const QDate& date);    // empty on failure
int GetDaysToNextJahrestag(const QDate& date);           // 0 .. 365; -1 on failure
int GetDaysSinceLastJahrestag(const QDate& date);        // <= 0; -1 on failure
int GetNextJahrestagNummer(const QDate& date);           // >= 0; -1 on failure
int GetLastJahrestagNummer(const QDate& date);           // >= 0; -1 on failure
int GetVollendeteJahre(const QDate& date);               // completed years at the reference point
int GetVollendeteJahrePlusDays(int days, const QDate& date);

// ---- Anniversaries in the overview years --------------------------------
QString GetMonatsuebersichtWochentag(const QDate& date); // empty on failure
QString GetJahresuebersichtWochentag(const QDate& date); // empty on failure
int GetMonatsuebersichtDays(const QDate& date);          // days from today; -1000 on failure
int GetJahresuebersichtDays(const QDate& date);          // day of that year, 0-based; -1000 on failure
int GetMonatsuebersichtJahrestagNummer(const QDate& date);  // >= 0; -1 on failure
int GetJahresuebersichtJahrestagNummer(const QDate& date);  // >= 0; -1 on failure

// ---- Typed dates and times ------------------------------------------------
// Flags of the normalisers: day 1 + month 2 + year 4, hour 1 + minute 2.
// Rewrites a typed full or partial date ("1.2" -> "01.02.", "1985" ->
// "..1985", "5.2005" -> ".05.2005"); true only when day, month and year are
// all present. Throws EConvertError on a fourth part or a part that is no
// number, leaving text and flags unchanged.
bool NormalizeDateText(QString& text, int& flags);
// "d.m.y" with the year taken as it stands (5 is the year 5); throws EConvertError.
QDate DateTextToDate(const QString& text);
// The name day is a day of the year, kept in the year 2000 (so 29.02 is
// one): "d.m", "dd.mm.", or a full date whose year does not count. Invalid
// for anything else or a day 2000 does not have.
QDate NamenstagDatum(const QString& text);
// Its text column: "dd.mm." (empty for an invalid date).
QString NamenstagText(const QDate& date);
// Completes a two-digit year: this century when the date then lies in the
// past, else the previous one ("1.2.85" -> "1.2.1985"); empty text when the
// year is missing or the date does not exist.
QString CompleteDateYear(const QString& text);
// "9" -> "09:", "30" -> ":30" (an hour above 24 alone is minutes),
// "9:5" -> "09:05"; true only with both parts. Throws EConvertError on a
// third part or a part that is no number.
bool NormalizeTimeText(QString& text, int& flags);

// ---- Steps of recurring appointments --------------------------------------
// With apply 1: months later (carrying into the year), day lowered to the
// month's length. Otherwise only the day of date is replaced. Throws
// EConvertError when the resulting day does not exist.
QDate AddMonthsKeepDay(int day, int months, int apply, const QDate& date);
QDate AddYearsKeepDay(int day, int years, int apply, const QDate& date);

// Working days are Monday to Friday (holidays are not considered). The list
// gets the two-digit day numbers "01".."31" of the matching days.
// The GetNth... routines take entry min(n, count) and throw std::out_of_range
// for n below 1 or a month without such days.
void FillArbeitstage(QStringList& list, int month, int year);
int CountArbeitstage(int month, int year);
int GetNthArbeitstag(QStringList& list, int n, const QDate& date);
int GetLastArbeitstag(QStringList& list, int month, int year);
QDate GetNthArbeitstagDate(QStringList& list, int n, int months, const QDate& date, int apply);
void FillWochentage(QStringList& list, int month, int year, int weekday);
int CountWochentage(int month, int year, int weekday);
int GetNthWochentag(QStringList& list, int weekday, int n, const QDate& date);
// n = 5 asks for the last such weekday of the month.
QDate GetNthWochentagDate(QStringList& list, int weekday, int n, const QDate& date, int months, int apply);
