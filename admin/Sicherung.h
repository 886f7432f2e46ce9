#pragma once

#include <QString>
#include <QStringList>

#include <array>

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

// The working folder of a restore: inside the data folder, so the swap is
// a rename on one volume and no other database shares it.
QString RestoreTempFolder(const QString& dataFolder);

struct TRestoreErgebnis {
    int Result = win::CopyResult::Ok; // 0, 7 cancelled, 117 full, other failures 1..300
    QString Ursache;                  // why the files were not put in place
};

// Copies the files into the data folder: first all into the working
// folder; every table among them must open, pass its check and be the
// table its name says; every table of the data folder it replaces must be
// free of other programs. Only then are the files swapped in by rename.
// Any failure leaves the data folder exactly as it was. The overwrite
// question of the options is asked for each file the data folder holds,
// before anything is copied; a skipped file stays as it is. The caller has
// closed this process's datasets.
TRestoreErgebnis RestoreDateien(const QStringList& quellen, const QString& dataFolder,
                                const win::CopyOptions& optionen = {});
