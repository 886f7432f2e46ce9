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
// its working folders are then left as they are. So is a working folder
// that holds an old file the undo did not bring back (see
// EntferneArbeitsordner). Returns false only then.
bool WartungNachAbbruch(const QString& dataFolder, QString* grund = nullptr);

// Removes a working folder with its files; a link in its place is removed
// as a link (logged), its target stays. True when nothing is left. A
// folder holding an old file a swap moved aside ("<name>.alt") whose own
// the data folder (the folder's parent) lacks stays whole: it may be the
// only copy. Why into *grund then.
bool EntferneArbeitsordner(const QString& ordner, QString* grund = nullptr);

// Why the working folder must stay (see above); empty when it need not.
QString ArbeitsordnerHaeltAltdateien(const QString& ordner);

// Removes the folder when it holds nothing but the files the database
// engine makes in a folder it opens (its lock and main file); those go
// with it. A link, or a folder with anything else in it, stays as it is.
// True when the folder is gone.
bool EntferneOrdnerWennLeer(const QString& ordner);
