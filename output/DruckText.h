#pragma once

#include <QStringList>

#include <functional>

class QPlainTextEdit;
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
