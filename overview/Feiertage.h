#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The overview's own calendar of 29 German holidays and commemoration days
// (28 before 1990): fixed dates, days counted from Easter Sunday and from
// the fourth Sunday of Advent.

struct TFeiertag {
    QString name;
    QDate datum;
};
// The holidays of a year in table order.
std::vector<TFeiertag> FeiertageDesJahres(int jahr);

// "dddd;dd.mm.yyyy;" of a date text.
QString FeiertagDatumText(const QString& datumstext);

// "[000]Neujahr:Montag,  01.01.2024" lines of a year, sorted.
QStringList FeiertagJahrZeilen(int jahr);

// The holiday lines (kind 11) of the review days and of the report period
// around the reference day: "[000002:11];Neujahr;Mittwoch;01.01.2025;D;0".
// A line that cannot be handled is reported (6590) and skipped.
void BuildFeiertageZeitraum(const QDate& referenz, int tageR, int tage, bool aufnehmen, QStringList& uebersicht,
                            QStringList& rueckschau);
