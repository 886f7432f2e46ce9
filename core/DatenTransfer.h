#pragma once

#include <QString>

#include <functional>

#include "core/Globals.h"

class QWidget;
namespace db {
class DataSet;
}

// The export and import commands of the appointment, task and note windows
// run in the output subsystem, which those windows cannot link. The main
// window installs these hooks at start; a window keeps its command disabled
// while its hook is empty.

// The four kinds of records that are exported and imported, in the order
// every table and file of the transfer uses.
enum class TransferArt { Adressen = 0, Termine = 1, Aufgaben = 2, Notizen = 3 };

// Export formats: 1 the general text format, 2 the spreadsheet format.
constexpr int kTextformat = 1;
constexpr int kExcelFormat = 2;

// What the calling window does around an import: Beginn once the file is
// chosen (its quick filter off, the whole list in input order), Ende at the
// end whatever happened (sort, filter and the current record back). Either
// may be empty.
struct TImportRahmen {
    std::function<void()> Beginn;
    std::function<void()> Ende;
};

struct TDatenTransferHooks {
    // Exports the shown records of the kind (or only the current one) from
    // the window owner.
    std::function<void(TransferArt art, int format, bool nurAktueller, QWidget* owner)> Export;
    // Imports a delimited text file into the kind's table.
    std::function<void(TransferArt art, QWidget* owner, const TImportRahmen& rahmen)> Import;
    // The field choice of a record copy: fills the OK flag and the marks
    // of the kind's copy record (Adresskopie, Terminkopie, ...). The
    // caption names the record being copied.
    std::function<void(TransferArt art, const QString& datensatz, QWidget* owner)> Feldauswahl;
};

TDatenTransferHooks& DatenTransferHooks();

// A record copy: the chosen fields of the copy table go from quelle into
// ziel (a new record being inserted), in the table's order. Booleans,
// numbers and dates keep their type; an empty date (or one before
// 15.06.0098) stays empty; every other field is copied as text.
void KopiereGewaehlteFelder(const TEintraege& felder, const db::DataSet& quelle, db::DataSet& ziel);

// Rebuilds the start page's overview after an import added or replaced
// records; empty until the overview installs it.
std::function<void()>& UebersichtNeuHook();
// Shows an import's new and replaced records in the windows that list
// them (the info panel's name list and its count); empty until the main
// window installs it.
std::function<void()>& NachImportHook();
