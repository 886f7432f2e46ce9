#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "core/DatenTransfer.h"
#include "core/Globals.h"
#include "output/TransferArten.h"

namespace db {
class DataSet;
}

// The text import of the four kinds: reading and splitting the file, one
// engine whose kinds differ only by the rules table, the rejected-record
// log and the summary.

// ---- Reading the file

// A BOM or valid UTF-8 with non-ASCII bytes is UTF-8, a UTF-16 BOM (either
// byte order) UTF-16, and so is text whose first bytes have a zero byte in
// every other place; anything else is Windows-1252, or DOS code page 850
// when oem is set. A BOM is dropped.
QString DecodeImportText(const QByteArray& bytes, bool oem);

// The first physical line of the text (the header).
QString ErsteZeile(const QString& text);

// Separator of a header line: the one of ";", "," and Tab that occurs most
// often outside quotes (0, 1, 2); -1 on a tie or when none occurs.
int DetectCSVSep(const QString& line);
// 2 when the line starts with a double quote, 1 with "'", else 0.
int DetectCSVBegrenzung(const QString& line);
// The value with every delimiter character deleted (none: unchanged).
QString StripCSVBegrenzung(const QString& value, const QString& begrenzung);

// The records of the text: lines, except that a line break inside a
// quoted field belongs to the field (RFC 4180). A quote opens a field only
// at the field's start (a double quote, or "'" when that is the delimiter);
// the field runs across line ends to its closing quote, and a doubled quote
// inside is one quote. CR LF, LF and a lone CR end lines; a last line
// without line end counts; a blank line (empty, or spaces and Tabs only)
// is no record, but for the first (the header). A record is broken when a
// closing quote is followed by anything but the separator or the line's
// end, or when a quote is still open at the end of the text: it is its
// first line alone, and the next record starts on the line after it, so
// one stray quote costs one record. A record longer than
// CSVMaxSatzZeichen characters (any field may fill it) is too long: it
// still ends where its quoting says, and is its first line alone (at most
// CSVMaxSatzZeichen characters of it); the next record starts after it.
// zeilen: the line each record starts on.
enum class CSVSatzFehler { Keiner, Anfuehrung, SatzZuLang };
extern qsizetype CSVMaxSatzZeichen;
QStringList SplitCSVRecords(const QString& text, const QString& sep, int begrenzung, QList<CSVSatzFehler>* fehler = nullptr,
                            QList<qsizetype>* zeilen = nullptr);
bool IstLeererCSVSatz(const QString& satz);

// A delimited text file read a piece at a time: the same text, first line
// and records as DecodeImportText, ErsteZeile and SplitCSVRecords give for
// the whole file, in memory bounded by the piece and the record bound,
// whatever the file's size (a record too long is read to its end without
// being kept). Finding the encoding reads the file once (up to a sample
// past its first byte that rules out UTF-8); counting the records once more.
// A file that cannot be opened or read throws std::runtime_error.
extern qsizetype CSVLeseBytes; // bytes read at a time
class CSVDatei {
public:
    explicit CSVDatei(const QString& pfad, bool oem = false);
    ~CSVDatei();
    CSVDatei(const CSVDatei&) = delete;
    CSVDatei& operator=(const CSVDatei&) = delete;

    // The encoding the file is read in ("UTF-8", "UTF-16 (Little Endian)",
    // "Windows-1252", ...).
    QString Kodierung() const;
    // A message when the file may read wrong: mostly UTF-8 characters
    // beside bytes that are none (read as Windows-1252), a UTF-8 BOM before
    // such bytes (read as replacement characters), UTF-16 without a BOM
    // (read as UTF-16); else empty.
    QString Hinweis() const;
    // The text holds nothing but white space.
    bool Leer();
    QString ErsteZeile();
    // The number of records (kept for the same characters).
    qsizetype Anzahl(const QString& sep, int begrenzung);
    // Reads the records from the first (the header) on.
    void Anfang(const QString& sep, int begrenzung);
    // The next record and, when given, what broke it; false after the last one.
    bool Naechster(QString& satz, CSVSatzFehler* fehler = nullptr);
    // The file's lines the record read last starts and ends on.
    qsizetype Zeile() const;
    qsizetype BisZeile() const;

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};

// The values of one record. Quoted fields lose their quotes and read a
// doubled quote as one; a separator inside quotes stays in the value.
// Unquoted fields lose every delimiter character. *offen: the quoting is
// broken (a quote not closed, or text after a closing quote).
QStringList SplitCSVFields(const QString& record, const QString& sep, int begrenzung, bool* offen = nullptr);

// The header's columns into the import field table (names only); sets
// KopfEndetMitTrenner. A separator at the end of the header adds no column.
extern bool KopfEndetMitTrenner;
void ParseImportHeader(TEintraege& tabelle, const QString& line, const QString& sep, int begrenzung);

// ---- Rejected records

extern QStringList ImportFehlerListe;
extern bool ImportFehlerKopf;

// Appends the line as rejected, writing the header entry first when it is
// still missing. The line is normalised: quotes gone, Tab and (for the
// comma separator) "," become ";".
void LogImportAbbruch(const QString& grund, int sepIndex, const QString& kopfZeile, const QString& zeile);
QString NormalisiereImportZeile(const QString& zeile, int sepIndex);

// ---- The engine

struct TImportZaehler {
    int Ersetzt = 0;
    int Hinzugefuegt = 0;
    int Abgebrochen = 0;
};
extern TImportZaehler ImportZaehler;

// Answers of the duplicate question.
enum class DuplikatAntwort { Ja, Nein, Wiederholen, Ignorieren, AlleNein, Geschlossen };

struct ImportAuftrag {
    TransferArt art = TransferArt::Adressen;
    QString ordner;                 // data folder
    QStringList zeilen;             // record 0 is the header
    // The file line each record of zeilen starts on (none: counted from
    // their line ends).
    QList<qsizetype> zeilenAnfang;
    // The file instead of zeilen: its records are read as they are imported.
    std::shared_ptr<CSVDatei> datei;
    TEintraege felder;              // the linked import field table
    TCSVImport einstellung;
    // Progress (total, done); false stops after the records written so far.
    std::function<bool(int total, int done)> fortschritt;
    // The new-record defaults of the kind's data module, when it exists.
    std::function<void(db::DataSet&)> neuerDatensatz;
    // The duplicate question for the k-th of n matches (record nr).
    std::function<DuplikatAntwort(const QString& text, int nr)> frage;
    // Error boxes of the engine (invalid key dates, write and read errors).
    std::function<void(const QString& text)> fehler;
    int batch = 5000;               // records per committed transaction
};

enum class ImportEnde { Fertig, Abgebrochen, Fehler };

// Imports every record of the order; counts into ImportZaehler and logs
// rejected records. Writes go in transactions of `batch` records, so a
// stop, a failure or a crash leaves whole records only.
ImportEnde ImportCSV(const ImportAuftrag& auftrag);

// The text of the summary box.
QString ImportSummaryText(const TImportZaehler& z);
