#pragma once

#include <QString>
#include <QStringList>

#include <array>

#include "core/WartungsOrdner.h"
#include "platform/win/FileCopy.h"

// What the backup window and the backup and restore commands share: the
// file groups of a data folder, the selection caption, and the restore that
// never leaves the data folder half replaced.

// The nine file groups in the order of their check boxes.
enum class TDateiGruppe { Adressen, Termine, Aufgaben, Notizen, Namenstage, Auswahllisten, Konfiguration, Sonstige, Reports };
constexpr int kDateiGruppen = 9;
const std::array<const char*, kDateiGruppen>& DateiGruppenBoxen();    // "CBAdressdaten", ...
const std::array<const char*, kDateiGruppen>& DateiGruppenCaptions(); // "Adressdaten", ...

// Whether a file name (no folder) belongs to the group; letter case ignored.
bool InDateiGruppe(const QString& fileName, TDateiGruppe gruppe);

// The source list's mask of the backup window.
QStringList BackupDateiMaske();

// Title + "  -  n Datei(en) ausgewählt  (Erforderlicher Speicherplatz:  k KB)".
QString AuswahlCaption(const QString& titel, int anzahl, qint64 bytes);

// Whether a restore list (entries 1..) holds a pick-list file (".DAT").
bool ListenWiederhergestellt(const QStringList& dateien);


// The set record a backup writes into its folder: each file's size and
// SHA-256, so that a restore notices a file changed since, and whether a
// backup into the folder was cut short (the restore then refuses it).
QString ManifestDatei(); // "Mirvelo-Sicherung.sha256"

// The backup, as one set: the overwrite questions first; every table read
// in one read transaction (the data folder at one moment); each copy
// checked and summed under its temporary name; then the record, marked
// unfinished, names the new set, the copies take their names, and the
// record without the mark makes the set valid (entries of other files
// stay). Progress and cancel in every phase (CopyProgress::step "Prüfen"
// after the copy); a cancel or failure before the renames leaves the
// folder as it was. Leftovers of a killed backup are removed by name.
// Returns a CopyResult; why it failed in *ursache where known.
[[nodiscard]] int SichereDateien(const QStringList& quellen, const QString& ziel, const win::CopyOptions& optionen = {},
                                 QString* ursache = nullptr);

// Whether the copy of the backup folder's file name still is what the
// backup wrote: empty when it is, or when the manifest (an older backup
// has none) does not list it; else the reason, naming the file.
QString ManifestAbweichung(const QString& sicherung, const QString& kopie, const QString& name);

struct TRestoreErgebnis {
    int Result = win::CopyResult::Ok; // 0, 7 cancelled, 117 full, other failures 1..300
    QString Ursache;                  // why the files were not put in place
};

// Copies the files into the data folder: first all into the working
// folder. Every source must be an ordinary file (no link, no device);
// each copy must match the backup's manifest where it has one; every
// table must open, pass its check and be the program's own (its columns,
// no trigger or view the program does not make); every table of the data
// folder it replaces must be free of other programs. Only then are the
// files swapped in, all in one recoverable step (Database::ReplaceFiles).
// Any failure leaves the data folder exactly as it was, and Ursache names
// the file. The overwrite
// question of the options is asked for each file the data folder holds,
// before anything is copied; a skipped file stays as it is. The caller has
// closed this process's datasets.
TRestoreErgebnis RestoreDateien(const QStringList& quellen, const QString& dataFolder,
                                const win::CopyOptions& optionen = {});

// The files a restore replaced are removed in the background after it
// returns; this waits until they are gone.
void RestoreAufraeumenAbwarten();
