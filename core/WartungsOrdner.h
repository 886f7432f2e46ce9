#pragma once

#include <QString>

// The working folders of the maintenance commands (table rebuild and
// restore). They lie inside the data folder, so no two databases share
// them and every swap is a rename on one volume.

QString ReOrgTempFolder(const QString& dataFolder);   // "<data>/KRDBTemp": the rebuilt table before the swap
QString ReOrgBackupFolder(const QString& dataFolder); // "<data>/KRDBBackup": the copy made before a rebuild
QString RestoreTempFolder(const QString& dataFolder); // "<data>/KRDBRestore": the restored files before the swap

// Runs before any table of the folder is opened (program start, change of
// database): a swap of table files that a crash or kill interrupted is
// undone (the old set is in use again), and the working files an
// interrupted rebuild, restore or backup left are removed; both are
// logged. Does nothing while another program is rebuilding or restoring
// in the folder. A swap that cannot be undone, or whose record cannot be
// obeyed, is logged with its reason (into *grund as well); the folder and
// its working folders are then left as they are. Returns false only then.
bool WartungNachAbbruch(const QString& dataFolder, QString* grund = nullptr);

// Removes a working folder with its files; a link in its place is removed
// as a link (logged), its target stays. True when nothing is left.
bool EntferneArbeitsordner(const QString& ordner);
