#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/TabellenSpalten.h"

class QWidget;

// The print copies of the appointment, task and note lists: their select
// lines, the designer's select lines (which need no open window), and the
// SQL of a list print: the rows as the window shows them, or a date range.

QString ModulPrintSQL(TTabelle tabelle);  // Termine, Aufgaben or Notizen
QString ModulReportSQL(TTabelle tabelle);

struct TModulListenDruck {
    int zeitraum = 0;      // 0 as the window shows, 1 the date range
    QDate von, bis;
    bool ohneDatum = false; // tasks and notes: also the undated ones
    int sortierfolge = 0;   // 0 the window's sort, 1 to 3 the fixed orders
    QString index;          // the window's sort fields ("" input order)
};

// The order line for a choice. The window's sort fields are checked
// against the table's columns (std::invalid_argument for another one).
QString ModulOrderBy(TTabelle tabelle, int sortierfolge, const QString& index);
// The fields named in the summary text for a choice.
QString ModulSortText(TTabelle tabelle, int sortierfolge, const QString& index);
// The SQL lines of a list print; fensterSQL: the window's query.
QStringList ModulListenSQL(TTabelle tabelle, const TModulListenDruck& d, const QStringList& fensterSQL);

// Printing a report file of the user's report designer over a prepared
// print copy. The main window installs it; the module windows use it and
// disable their designer output while it is empty.
using TReportDateiDruck = std::function<void(QWidget* owner, bool vorschau)>;
void SetReportDateiDruckHook(TReportDateiDruck hook);
bool ReportDateiDruckVerfuegbar();
// Asks for the file and previews or prints it; nothing without the hook.
void ReportDateiDrucken(QWidget* owner, bool vorschau);

// The print commands of the task and note windows run in the output
// subsystem, which those windows cannot link. The main window installs
// them; a window keeps its print items disabled while they are empty.
struct TModulDruckHooks {
    // The list set-up of the kind (Aufgaben, Notizen), then the list print.
    std::function<void(TTabelle tabelle, QWidget* fenster)> Liste;
    // The set-up of the current note's print, then that print.
    std::function<void(QWidget* fenster)> AktuelleNotiz;
};
TModulDruckHooks& ModulDruckHooks();
