#pragma once

#include <QString>
#include <QStringList>

// The SQL of the address print query: the print and report select lines
// and the changes the print commands make to a copy of the address list's
// SQL (a list of lines: select, WHERE ..., ORDER BY ...).

// The one-line select of every address column with the six computed
// columns (Vornamen, Namen, FName, FAdresse, Adresse, Postfachadresse).
// mitSchatten: with the lower-case date text and day-index columns behind
// each date field (printing); without them for the report designer.
QString GetPrintSQL(bool mitSchatten = true);
// The report designer's select (the print select without those columns).
inline QString GetReportSQL() { return GetPrintSQL(false); }

// The shown list: the list's SQL with its first line replaced.
QStringList PrintSQLAlle(const QStringList& listenSQL, const QString& select);
// One record.
QStringList PrintSQLAktuell(const QString& select, int nr);

// Replaces the first line holding "ORDER BY" by the sort of the given
// fields (ascending); every field is checked against the columns first
// (std::invalid_argument for an unknown one). Appends the line when the
// SQL has none.
QStringList PrintSQLSortierung(QStringList sql, const QString& sortFelder);

// Keeps only records whose date field holds a date: the existing WHERE
// condition is bracketed and joined with the date test by AND, so an OR
// in the list's filter cannot let undated records through; without a
// WHERE the test becomes the condition. The field must be a column
// (std::invalid_argument otherwise).
QStringList PrintSQLNurMitDatum(QStringList sql, const QString& datumsfeld);
