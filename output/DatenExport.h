#pragma once

#include <QString>
#include <QStringList>

#include "core/DatenTransfer.h"

class QWidget;

// The export commands: field choice, file name, lines, encoding, atomic
// save and the report, for the four kinds and the mail-merge data files.

enum class SpeicherErgebnis { Ok, Abgebrochen, Fehler };

// Saves export lines: Windows-1252 with CR LF; when characters do not fit,
// asks (naming their number and the first record) whether to write UTF-8
// with BOM (Ja), "?" in their place (Nein) or nothing (Abbrechen).
SpeicherErgebnis SpeichereExportDatei(const QString& pfad, const QStringList& zeilen, bool mitKopf,
                                      QString* fehler = nullptr);

// Export of the shown records of the kind (only the current one when
// nurAktueller) in the text (1) or spreadsheet (2) format.
void RunExport(TransferArt art, int format, bool nurAktueller, QWidget* owner);

// The mail-merge data file for word processor kind 1 Word, 2 WordPro,
// 3 OpenOffice, 4 Wordstar, 5 general text.
void ExportSteuerdatei(int kind, bool nurAktueller, QWidget* owner);

// The field choice of a record copy (the copy hook).
void ShowKopieFeldauswahl(TransferArt art, const QString& datensatz, QWidget* owner);
