#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/Globals.h"

namespace db {
class DataSet;
class Field;
}

// Records as lines of delimited text: the general text format and the
// spreadsheet format of the four kinds, and the mail-merge data file of
// addresses. The builders only make lines; the export commands ask for the
// fields and the file, encode and save.

// Separator by index: 0 ";", 1 ",", 2 Tab, anything else empty.
QString GetCSVSepChar(int index);
// Text delimiter by index: 0 none, 1 "'", 2 the double quote, else none.
QString GetCSVBegrenzungChar(int index);

// Deletes "," ";" the double quote and "'", turns CR and Tab into a blank,
// drops LF and the markers "{*" and "*}": a value never holds a separator
// or delimiter and a memo becomes one line.
QString CleanCSVValue(const QString& value);

// Which value rules a builder applies (field names compared ignoring case).
enum class ExportRegeln { Adressen, Steuerdatei, Termine, Aufgaben, Notizen };

// The text of one field of the current record by the rules.
QString ExportWert(ExportRegeln regeln, const db::Field& field);

// Progress of a long build: total, done; returns false to stop.
using TransferFortschritt = std::function<bool(int total, int done)>;

enum class BuildErgebnis { Ok, Abgebrochen, Fehler };

// Builds the lines of the chosen entries (Auswahl) of felder: a header of
// the captions when kopf is set, then one line per record of dataSet (only
// the current one when aktuell). count grows by one per record line. The
// current record is found again afterwards and the dataset's controls are
// enabled again in every case. Fehler: a field is missing or unreadable
// (fehlerText says which); the lines built so far stay in zeilen.
BuildErgebnis BuildCSVList(ExportRegeln regeln, db::DataSet& dataSet, const TEintraege& felder, bool aktuell,
                           bool kopf, const QString& sep, const QString& begrenzung, QStringList& zeilen, int& count,
                           const TransferFortschritt& fortschritt = {}, QString* fehlerText = nullptr);

// Encodings of an export file.
enum class ExportKodierung { Windows1252, Utf8MitBom, Windows1252Fragezeichen };

// Characters of the lines that Windows-1252 cannot hold, and the 1-based
// line of the first one (0 when none).
struct KodierungsPruefung {
    int zeichen = 0;
    int ersteZeile = 0;
};
KodierungsPruefung PruefeKodierung(const QStringList& zeilen);

// The file's bytes: every line ended by CR LF, the last one too.
QByteArray ExportBytes(const QStringList& zeilen, ExportKodierung kodierung);
