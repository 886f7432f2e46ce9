#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

#include "core/Globals.h"
#include "platform/report/Report.h"

class QWidget;
class TKRDB;

// The printed address lists: short and detailed address list, telephone
// and fax list, anniversary list; and the SQL the list command gives the
// print query.

// The heading of a list column: the user's caption of the field; a date
// text column (gbs, nts, ... dts4) takes the caption of its date field.
QString ListSpaltenCaption(const QString& feld);

// "Datensatz" / "Datensätze" + ",  sortiert nach: " + the sort's caption,
// or "Eingabereihenfolge" without a user sort.
QString ListenSummeText(int anzahl, bool userSort, const QString& sortFelder);

// The print query's SQL for a list: one record (nurAktuell), or the shown
// list with the list's own sort (unless it keeps the list's order) and,
// for an anniversary list of only dated records, the date test.
QStringList ListenSQL(const QStringList& listenSQL, int aktNr, const TListPos& pos, int printInt);

// The list reports over rows of the print query (fields as the print
// select names them); anzahl and summe fill the summary band.
report::Report BuildAdressListe(bool ausfuehrlich, std::shared_ptr<report::RowSource> rows, int anzahl,
                                const QString& summe, const TListPos& pos);
report::Report BuildTelFaxListe(std::shared_ptr<report::RowSource> rows, int anzahl, const QString& summe,
                                const TListPos& pos);

// The anniversary list: completed years in jahr ("N."; empty for name days
// and undated records), the date, name, street, postal code and town,
// telephone. namenstag: dates without year, no age.
report::Report BuildJahrtagsListe(std::shared_ptr<report::RowSource> rows, int anzahl, const QString& summe,
                                  const TListPos& pos, int jahr, bool namenstag);
// The completed years of a date in jahr, at least 0.
int VollendeteJahre(const QDate& datum, int jahr);

// What the list command needs of the main window.
struct TListeAufruf {
    int aktNr = 0;
    QStringList listenSQL; // the address list's SQL
    int suchJahr = 0;
    bool userSort = false; // the main window's user sort is active
    QString sortFelder;    // its fields
};

// Prepares the print query and prints the list chosen in ListPos
// (Fehlercode 635 on failure); a designed report goes to the designer
// host. Does nothing unless ListPos.Drucken.
void PrintListe(QWidget* owner, TKRDB& krdb, const TListeAufruf& aufruf);
