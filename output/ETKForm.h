#pragma once

#include <QStringList>

#include <functional>

#include "core/Globals.h"
#include "platform/report/Report.h"

class QWidget;

// The label report: one label a band on a multi-column A4 sheet of the
// chosen format, starting at the chosen free cell (the cells before it
// stay blank). Serial print: one label per address the source gives;
// single / multiple print: the same label anzahl times.

// Builds the report from the settings. adresse gives the seven address
// lines of the next label (it is called once per label that is filled
// from the database); anzahl is the number of labels to fill.
report::Report BuildETKReport(const TETKPos& pos, int anzahl, std::function<QStringList()> adresse);

// Prints with the confirmed label setup (ETKPos.Drucken): over the print
// query of the address module, previewed or printed by ETKPos.Vorschau.
// Does nothing while no print was requested.
void PrintETK(QWidget* owner);
