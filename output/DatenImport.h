#pragma once

#include <QString>

#include "core/DatenTransfer.h"
#include "output/CSVImportU.h"

class QWidget;

// The import commands: the check of the rejected list, the file, the link
// dialog, the engine with progress and questions, the summary and the
// rejected-record window.

// Whether a new import may start; offers the rejected records still listed.
bool CheckImportFehlerListe(const QString& kindName, QWidget* owner);

// The summary box and, when records were rejected, the offer to show them.
// With listeDanach the list is not shown here: true tells the caller (a
// window inside the old list) to close and have the new list shown.
bool ShowImportSummary(QWidget* owner, bool listeDanach = false);
// After an import: the question whether to build the overview anew (Ja builds it).
void NeueUebersichtAnbieten();
void ShowImportFehlerListe(QWidget* owner);

// Runs an order with the program's question, error boxes and progress
// window; the module's flags are set around it.
ImportEnde RunImportAuftrag(ImportAuftrag& auftrag, bool mitFortschritt, const QString& text, QWidget* owner);

// The text import command of the kind; the calling window's frame runs
// once a file is chosen and again at the end. The appointment import
// pauses the reminder while it runs.
void RunImport(TransferArt art, QWidget* owner, const TImportRahmen& rahmen = {});

// The order of the import that filled the rejected list, for the direct
// import of a corrected record; empty records when there is none.
extern ImportAuftrag LetzterImport;
