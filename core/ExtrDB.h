#pragma once

#include <QString>

// Sort orders and search filters: comma-separated field lists, the body of
// an ORDER BY clause built from a sort definition, and the three filter
// patterns of a typed date or time.
//
// Sort definitions are field names joined by "," without blanks. The
// search filter bars compare a typed date or time with the text shadow
// columns ("dd.mm.yyyy") using the filter wildcard "*".

// Three patterns of a typed date or time, in order: both leading parts
// padded to two digits; the first padded and the second as typed; both as
// typed. A one-digit part as typed gets "*" behind it, so 5.3. also finds
// 15.03. and 05.03. The caller joins the three as alternatives of one
// filter on the text shadow column and reduces every "**" to "*".
struct TReturnTyp {
    QString Padded;
    QString FirstPadded;
    QString AsTyped;
};

// ---- Comma lists (items compared in locale upper case)

int CountCommaItems(const QString& text);      // 0 for the empty text; empty items count
QString FirstCommaItem(const QString& text);   // the leading sort field
bool CommaListContains(const QString& list, const QString& item);
// Removes every item equal to item and joins the rest with ",".
void RemoveCommaItem(QString& list, const QString& item);

// The ORDER BY body of a sort definition ("Alter,Nachname" ascending gives
// "Geburtstag DESC, Nachname ASC"): the calculated age fields sort by their
// date columns the other way round, Sternzeichen by the star-sign key.
// Empty for an empty list. The caller puts "ORDER BY " in front.
QString SortFieldsToOrderBy(const QString& fields, bool ascending);

// ---- Typed dates and times

// Patterns of a typed date "d.m.y" (any part may be missing). A day outside
// 1..31, a month outside 1..12 or a year above 9999 is shown in an error
// box, and then EAbort ends the caller's action without a further message.
void MakeDatePatterns(const QString& text, TReturnTyp& result);
// The same without range tests and without any message (full-text search).
void MakeDatePatternsUnchecked(const QString& text, TReturnTyp& result);
// Patterns of a typed time "h:m:s": hour 0..24, minute and second 0..60;
// the second is always padded and never starred. Out of range: error box,
// then EAbort.
void MakeTimePatterns(const QString& text, TReturnTyp& result);
