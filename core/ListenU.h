#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/ui/Dialogs.h"

class QComboBox;

// The error and event log (Protokoll.dat) and the text list files.

// Log state: all lines newest first, the file, and whether a line reached
// the disk since the flag was last cleared.
extern QStringList LogListe;
extern QString LogDatei;
extern bool ErrorLogged;

// The largest list file read, and the largest log: the log keeps every
// entry ever made, at about a hundred bytes each.
inline constexpr qint64 kListenLimit = 4 * 1024 * 1024;
inline constexpr qint64 kProtokollLimit = 64 * 1024 * 1024;

// The folder of the log below the documents folder, and its file.
QString ProtokollFolder();
// Creates the folder and an empty log when missing and loads the log into
// LogListe. Returns false when the folder or file cannot be created.
bool InitProtokoll();

// One log line as written to the file.
QString ProtokollZeile(int earlierEntries, const QDateTime& when, const QString& msg);

// Adds a line at the top of the log. With Save the whole log is written;
// returns true only when it is on disk. Within 250 ms of the last write
// the line is queued instead (written by a timer, by the next entry after
// the pause, by FlushProtokoll or at the program's end) and false returned.
// A missing log file makes it do nothing and return false.
bool AddProtokollEntry(const QString& msg, bool save);
// Writes a queued log at once (program end and tests).
void FlushProtokoll();

// Logs the message and shows it in a message box.
void ProtokollMessageDlg(const QString& msg, ui::MsgKind kind, unsigned buttons, int helpCtx);

// Text lists: Windows-1252, one entry per line, CR LF.
// Loading replaces the list; a failure shows "Fehlercode <7705>: ..." and
// returns false.
bool LoadListFromFile(QStringList& list, const QString& fileName);
// Writes only when Optionen.SaveSettings is on; a failure shows
// "Fehlercode <7706>: ..." and returns false.
bool SaveListToFile(const QStringList& list, const QString& fileName, const QString& listName);
// The same whatever SaveSettings says (files the user asked for by name).
bool WriteListToFile(const QStringList& list, const QString& fileName, const QString& listName);

// Saving many lists at once (at close): while one of these lives, a list
// that cannot be written is reported in the log only, and when it ends one
// box names the folder, instead of a box per list.
class ListenFehlerSammler {
public:
    ListenFehlerSammler();
    ~ListenFehlerSammler();
    ListenFehlerSammler(const ListenFehlerSammler&) = delete;
    ListenFehlerSammler& operator=(const ListenFehlerSammler&) = delete;
};
// A sorted pick list: case-insensitive German order, an entry equal to an
// earlier one (ignoring case) dropped.
void SortiereListe(QStringList& liste);
// The German order of sorted pick lists: a before b.
bool ListenKleiner(const QString& a, const QString& b);

// Reads the lines of a list file without any message (helpers and tests).
// A file larger than limit gives no lines, *ok false and the reason in
// *fehler (German, naming the file).
QStringList ReadListFile(const QString& fileName, bool* ok = nullptr, QString* fehler = nullptr,
                         qint64 limit = kListenLimit);
// Reads the entries of the log (at most kProtokollLimit bytes): each ends
// with CR LF, and a line break inside a message (a bare CR or LF) stays part
// of its entry. A file without any CR LF is read line by line.
QStringList ReadProtokollEintraege(const QString& fileName, bool* ok = nullptr, QString* fehler = nullptr);

// Combo boxes: a data-bound combo (property "dataAware" true) gets the
// entries unchanged, a plain combo the text before any "{note}", and for
// the phone lists without "-" and "/".
void FillComboFromList(QComboBox* combo, const QStringList& list);
QString ComboEntryText(const QString& entry, bool phoneList);
void FillJaNeinCombo(QComboBox* combo);
