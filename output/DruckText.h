#pragma once

#include <QStringList>

#include <functional>
#include <optional>

#include "core/DruckFont.h"
#include "core/Globals.h"

class QDialog;
class QPlainTextEdit;
class QToolButton;
class QWidget;

// The recipient / label text of the envelope and label setups: plain text
// files in Windows-1252, opened and saved from the last folder used for
// address printing, and the postal address of the current print record.

QStringList TrimTrailingEmptyLines(QStringList zeilen);
// The memo's lines without trailing empty lines, padded or cut to n.
QStringList MemoZeilen(const QPlainTextEdit& memo, int n);
void SetMemoZeilen(QPlainTextEdit& memo, const QStringList& zeilen);

// Open: asks for a .txt file and loads it into the memo. Save: asks for a
// name and writes the memo; reports success, and a failure with its reason.
void EmpfaengerTextOeffnen(QWidget* parent, QPlainTextEdit& memo);
void EmpfaengerTextSpeichern(QWidget* parent, const QPlainTextEdit& memo);

// The seven postal-address lines of the print query's current record
// (empty lines when no address module or record is there).
QStringList AktuellePostAnschrift();

// ---- Shared parts of the setups


// The grouped speed buttons "Vorschau" / "Sofort drucken" (SPVorschau, SPPrint).
struct TDruckModus {
    QToolButton* vorschau = nullptr;
    QToolButton* sofort = nullptr;
};
TDruckModus DruckModusKnoepfe(QWidget* parent, bool vorschau);

// Before printing: text in the enabled memo while the database is the
// source, or no text while the text field is. Asks which to use; returns
// the source to print from (true: text field), nullopt when cancelled.
// feld names the memo in the first question.
std::optional<bool> DruckQuelleFragen(bool memoAktiv, bool hatText, bool textQuelle, const QString& feld);

// After a setup stored its settings for printing: with the option to close
// before printing the dialog closes (the main window prints), else it
// prints now and stays open.
void DruckenOderSchliessen(QDialog& dialog, bool schliessen, const std::function<void()>& drucken);
