#pragma once

#include <QDate>
#include <QString>

#include "core/SuchTexte.h"

class QComboBox;

// The search filter bar of the address lists: a field caption and a typed value become a
// dataset filter on the address list, in the filter's expression form:
// bracketed comparisons of a field with a quoted literal, joined by AND or
// OR; a "*" at the end of a literal is a prefix match. Every typed value
// enters as such a literal with its single quotes doubled.

enum class TFilterGruppe {
    Text,         // begins with the value
    Boolean,      // Ja/Nein, Wahr/Falsch
    Datum,        // the text index field against three date patterns
    Alter,        // completed years on a date field
    Sternzeichen, // the star-sign key between the sign's first and last day
};

struct TFilterFeld {
    TFilterGruppe gruppe = TFilterGruppe::Text;
    QString feld;      // the field of the caption (text and Boolean fields: filtered on)
    QString datum;     // date and age-like fields: the date field
    QString textIndex; // its text index field ("GBS")
    QString tagIndex;  // its day-index field ("GBSi")
};
// The group of a field caption (captions compared ignoring case).
TFilterFeld FilterFeldVonCaption(const QString& caption);

// Completed years: addresses whose date field lies from one day after
// today minus N + 1 years to today minus N years. Today being 29 February
// takes 28 February in a common year. A value that is no whole number
// (or reaches outside the years 1..9999) shows the input-error message
// naming the text index field and gives false.
bool AlterFilterText(const QString& wert, const QString& datumsfeld, const QString& textIndex, QString& text,
                     const QDate& heute);

// The star-sign key from the sign's first to its last day (signs of
// Listen.SternzeichenListe, names compared ignoring case); an unknown sign
// matches nothing.
QString SternzeichenFilterText(const QString& wert, const QString& keyField);

// The whole condition of a field caption and a value, and the field that
// the list sorts by when the filter also sorts. An invalid date or number
// has shown its message and throws EAbort (the filter set before stays).
struct TSuchfilter {
    QString filter;
    QString sortFeld;
};
TSuchfilter SuchfilterBedingung(const QString& wert, const QString& caption, const QDate& heute);
// The sort field alone (also for an empty value).
QString SuchfilterSortFeld(const QString& caption);

constexpr int kMaxSuchwertLaenge = 20;

// The value proposals of the filter bar for a field (the program's own
// pick lists, Ja/Nein, jubilees, the next seven days; an empty list for
// numbers, calculated and system fields). Gefuellt: a new list whose value
// starts empty; JaNein: "Ja" chosen; Unveraendert: a field without a list
// of its own keeps list and value.
enum class TWerteListe { Gefuellt, JaNein, Unveraendert };
TWerteListe FillSuchfilterWerte(QComboBox* box, const QString& feld);
