#pragma once

#include <QString>

#include <functional>

class QWidget;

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

struct TDatenTransferHooks {
    // Exports the shown records of the kind (or only the current one) from
    // the window owner.
    std::function<void(TransferArt art, int format, bool nurAktueller, QWidget* owner)> Export;
    // Imports a delimited text file into the kind's table.
    std::function<void(TransferArt art, QWidget* owner)> Import;
    // The field choice of a record copy: fills the OK flag and the marks
    // of the kind's copy record (Adresskopie, Terminkopie, ...). The
    // caption names the record being copied.
    std::function<void(TransferArt art, const QString& datensatz, QWidget* owner)> Feldauswahl;
};

TDatenTransferHooks& DatenTransferHooks();

// Rebuilds the start page's overview after an import added or replaced
// records; empty until the overview installs it.
std::function<void()>& UebersichtNeuHook();
