#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/DruckFont.h"
#include "core/Globals.h"
#include "platform/report/Report.h"

class QWidget;
class TKRDB;

// What the print routines share: fonts from the stored settings, the
// postal addresses of the print query as a source of lines, and showing
// a report in the preview or sending it to a printer.

// The seven postal-address lines of the print query's records, one call a
// record: each call fills the lines of the current record (address 1) and,
// with weiter, moves on; past the end seven empty lines.
std::function<QStringList()> AdressZeilenAusQPrint(TKRDB& krdb, bool weiter);

// Lays the report out and shows the preview (with print and PDF buttons)
// or asks for a printer and prints. False when printing failed (fehler
// says why); cancelling is no failure.
bool ReportAusgeben(report::Report& report, bool vorschau, QWidget* parent, QString* fehler = nullptr);
