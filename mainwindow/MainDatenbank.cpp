/*
 * Handles the main window's commands on a data folder: backup, restore, reorganisation, change of
 * folder, settings and user administration. The larger commands share one path: save pending
 * edits, close the datasets, copy files or move DBPath, open the tables again, then restore
 * sorting and record controls. BackupRestore and DBChange carry data between a command and its
 * modal form, while flags such as DBOperationActive mark the time when the tables are in flux.
 * CloseAllDatasets must come before files are copied or DBPath changes, and ReopenDB after it. The
 * builder functions at the end connect menu items and the toolbar to these commands.
 */
#include "mainwindow/MainDatenbank.h"

#include <memory>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUuid>

#include "admin/BackupForm.h"
#include "admin/DBChangeForm.h"
#include "admin/OptionForm.h"
#include "admin/ReOrg.h"
#include "admin/RegDBForm.h"
#include "admin/Sicherung.h"
#include "admin/UserAdminForm.h"
#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/MV_Dlgs.h"
#include "core/ModulDialoge.h"
#include "core/ModulFenster.h"
#include "core/ProgressForm.h"
#include "core/TabellenSchema.h"
#include "core/WartungsOrdner.h"
#include "mainwindow/AdressListe.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainUebersicht.h"
#include "overview/DaMoDetail.h"
#include "platform/teile/Teile.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/CopyProgress.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"

namespace {

// Shows the wait cursor for as long as the object lives, so an early return or an exception
// restores it as well. Qt stacks override cursors, so a nested object takes off just its own.
struct Sanduhr {
    // False when the running instance is not a QApplication, or there is none; the widget-level
    // cursor calls are then skipped in both constructor and destructor.
    bool an = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    Sanduhr()
    {
        if (an)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Sanduhr()
    {
        if (an)
            QApplication::restoreOverrideCursor();
    }
};

// Puts the middle of form on the middle of haupt, in the coordinates of haupt's x and y. With x =
// 100 and widths 800 and 400 the form lands at 100 + 200 = 300; a form wider than the main window
// gets a negative offset and sticks out equally on both sides.
void Zentrieren(QWidget& haupt, QWidget& form)
{
    form.move(int(std::nearbyint(haupt.x() + (haupt.width() - form.width()) / 2.0)),
              int(std::nearbyint(haupt.y() + (haupt.height() - form.height()) / 2.0)));
}

} // namespace

// Builds the callbacks for one copy run. An empty titel leaves progress unset, so no progress
// window is made, but the question before overwriting is always installed.
win::CopyOptions KopierOptionen(const QString& titel)
{
    win::CopyOptions o;
    if (!titel.isEmpty()) {
        // The window lives as long as the options (and their copies).
        auto fenster = std::make_shared<ui::CopyProgressWindow>(titel);
        // filesDone counts finished files, so the one in work is filesDone + 1. The cap keeps the
        // last report in range: with 5 of 5 done it shows 5, not 6. The value returned by Update
        // is handed on to the copy routine.
        o.progress = [fenster](const win::CopyProgress& p) {
            return fenster->Update(QStringLiteral("Datei %1 von %2:  %3")
                                       .arg(std::min(p.filesDone + 1, std::max(p.filesTotal, 1)))
                                       .arg(p.filesTotal)
                                       .arg(QDir::toNativeSeparators(p.currentFile)),
                                   p.bytesDone, p.bytesTotal);
        };
    }
    // "Ja, alle" replaces this file and every later one without asking.
    auto alle = std::make_shared<bool>(false);
    // The flag sits behind a shared pointer because the options may be copied, and all copies must
    // see the same answer. Each call of KopierOptionen starts a new flag at false, so "Ja, alle"
    // never carries over to a later copy run.
    o.confirmOverwrite = [alle](const QString& ziel) {
        if (*alle)
            return win::OverwriteAnswer::Replace;
        const int r = ui::MessageDlg(QStringLiteral("Die Datei \"%1\" ist bereits vorhanden.\rMöchten Sie sie ersetzen?")
                                         .arg(QDir::toNativeSeparators(ziel)),
                                     ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnYesToAll | ui::BtnNo | ui::BtnCancel);
        *alle = r == ui::mrYesToAll;
        // Just Yes and Yes to all replace the file and No skips it. Any other result of the box,
        // not merely the Cancel button, ends the whole copy.
        return r == ui::mrYes || r == ui::mrYesToAll ? win::OverwriteAnswer::Replace
               : r == ui::mrNo                       ? win::OverwriteAnswer::Skip
                                                     : win::OverwriteAnswer::Cancel;
    };
    return o;
}

namespace {

// Opening the data folder's tables again after a copy or a folder change.
bool ReopenDB(bool restore)
{
    // The order matters: files are made writable first, then missing tables are created and old
    // ones converted, and then they are opened. Callers pass restore = true when the files may
    // come from elsewhere (a restore or another folder), and false when going back to a folder
    // that was in use a moment ago.
    try {
        if (KRDB)
            KRDB->MakeFilesWritable();
        if (restore) {
            CreateMissingTerminTables(DBPath);
            ConvertTable(DBPath);
            ConvertTerminTable(DBPath);
        }
        if (KRDB)
            KRDB->OpenDB();
        if (KRTermin)
            KRTermin->OpenAllTables();
        if (restore && KRDetail) {
            KRDetail->BuildEreignisVorschau();
            KRDetail->BuildMonatsEreignisse();
        }
        // Without a KRDB there is nothing to open, which counts as success. Otherwise the state of
        // QMain alone decides.
        return KRDB == nullptr || KRDB->QMain.Active();
    } catch (...) {
        // The error box is shown here, so callers get just false and choose their fallback.
        // Sorting goes back to 0 so that the next Resortieren does not ask for the earlier order.
        ProtokollMessageDlg(FehlercodeText(525, QStringLiteral("Fehler beim Verbinden mit der Datenbank.\rDatenbank nicht "
                                                               "vorhanden oder fehlerhaft.")),
                            ui::MsgKind::Error, ui::BtnOk, 0);
        Sortierung.Sortierung = 0;
        return false;
    }
}

// Brings the form back in step with the tables after they were closed and opened: first the number
// of the record under the cursor, then the sorting kept in the global Sortierung. With QMain
// closed there is no record to read, so the number is left as it was.
void Resortieren(TKR1F& f)
{
    if (KRDB && KRDB->QMain.Active())
        f.SetAktNr(KRDB->QMain.FieldByName(QStringLiteral("nr")).AsInteger());
    if (f.AdressListe())
        f.AdressListe()->SetSortierung(Sortierung.Sortierung, Sortierung.Index);
}

// After a change of database: the overview again, at once on its page,
// else when the user wants it.
void NeueUebersicht(TKR1F& f)
{
    // The tab widget is looked up by its object name; if it is not found, the overview counts as
    // not showing and the user is asked.
    const auto* seiten = f.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    const bool uebersicht = seiten && seiten->currentIndex() == 0;
    // The short circuit keeps the question away when the overview is already on screen; it is then
    // rebuilt straight away. On another page any answer but Yes leaves the old overview in place.
    if (!uebersicht
        && ui::MessageDlg(QStringLiteral("Durch den Wechsel der Datenbank werden möglicherweise andere Daten angezeigt,\r"
                                         "sodass die derzeitige Gesamtübersicht nicht dem aktuellen Stand entspricht.\r\r"
                                         "Möchten Sie jetzt eine neue Gesamtübersicht erstellen lassen?"),
                          ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
               != ui::mrYes)
        return;
    // The command "Aktuelle Ereignisübersicht": the page of the new folder.
    if (TUebersichtSeite* seite = f.Uebersicht())
        seite->miEreignisse1Click();
}

// Runs the navigator's check as if the user were moving to the first record, so an edit in
// progress is dealt with before the tables are touched. On false the calling command must stop.
bool PostPending(TKR1F& f) { return f.DBNavMainBeforeAction(TKR1F::nbFirst); }

// The backup window in either direction (BackupRestore says which), with the
// data folder's side locked; its answer is in BackupRestore.OK.
void ZeigeBackupForm(TKR1F& f)
{
    TBackupF form(&f);
    form.LockDataSide();
    Zentrieren(f, form);
    // Nonzero only while the window is open. The commands here use different numbers for it, so
    // whoever reads ModalStatus can tell some of the dialogs apart.
    ModalStatus = 1;
    ui::dialogs().execModal(form);
    ModalStatus = 0;
}

// Turns the result code of a backup into a message: 0 is success, 7 a cancel by the user, 117 a
// full or write-protected medium, and the rest of 1 to 300 a general error. 117 lies inside that
// range, so it has to be tested before it. Codes outside these values show nothing.
void ReportBackup(int r, const QString& ursache = {})
{
    // Why, in the box as well: the file that could not be saved soundly.
    const QString grund = ursache.isEmpty() ? QString() : QStringLiteral("\r\r") + ursache;
    if (r == 0) {
        ui::MessageDlg(QStringLiteral("Die Datensicherung wurde erfogreich durchgeführt."), ui::MsgKind::Information, ui::BtnOk);
        // miReorganisation1Click reads BackupDone and then leaves out its advice to make a backup
        // first.
        BackupRestore.BackupDone = true;
        BackupRestore.BackupBekannt = true;
        // The date is kept as a day number counted from 30 December 1899, so 1 January 1900 gives
        // 2.
        BackupRestore.BackupDate = int(QDate(1899, 12, 30).daysTo(win::Today()));
    } else if (r == 7) {
        ProtokollMessageDlg(FehlercodeText(510, QStringLiteral("Datensicherung wurde abgebrochen.")), ui::MsgKind::Information,
                            ui::BtnOk, 0);
    } else if (r == 117) {
        ProtokollMessageDlg(FehlercodeText(515, QStringLiteral("Der Datenträger ist voll oder schreibgeschützt.\r"
                                                               "Datensicherung konnte nicht durchgeführt werden."))
                                + grund,
                            ui::MsgKind::Error, ui::BtnOk, 0);
    } else if (r >= 1 && r <= 300) {
        ProtokollMessageDlg(FehlercodeText(520, QStringLiteral("Es ist ein Fehler aufgereten.\rDatensicherung konnte nicht "
                                                               "durchgeführt werden."))
                                + grund,
                            ui::MsgKind::Error, ui::BtnOk, 0);
    }
}

} // namespace

// Closes the queries and views on the data folder, so that its files can be copied or replaced and
// DBPath can be changed. It does not open anything again: the caller has to follow it with
// ReopenDB.
void CloseAllDatasets()
{
    try {
        if (KRDB) {
            KRDB->QMain.Close();
            KRDB->QPrint.Close();
            KRDB->QNamen.Close();
            // The filter is removed along with the close, so QNamen does not come back with a
            // restriction from the earlier data.
            KRDB->QNamen.SetFilter(QString());
            KRDB->QNamen.SetFiltered(false);
        }
        if (KRTermin) {
            // The members are cast to the common base because a braced list in a range-for needs
            // one element type.
            for (db::DataSet* ds : {static_cast<db::DataSet*>(&KRTermin->QTermin), static_cast<db::DataSet*>(&KRTermin->QTPrint),
                                    static_cast<db::DataSet*>(&KRTermin->QTReminder)})
                ds->Close();
            KRTermin->CloseAllViews();
            for (db::DataSet* ds : {static_cast<db::DataSet*>(&KRTermin->QTask), static_cast<db::DataSet*>(&KRTermin->QTaskPrint),
                                    static_cast<db::DataSet*>(&KRTermin->QNote), static_cast<db::DataSet*>(&KRTermin->QNotePrint)})
                ds->Close();
        }
        if (KRDetail)
            KRDetail->CloseEreignisViews();
    } catch (...) {
        // Silent by design: the copy or switch that follows reports.
    }
}

// Finds out by trying: it creates a small table in the folder and drops it again. This tests what
// the database engine can really do there, which file attributes alone would not show.
bool IsDBFolderReadOnly(const QString& folder)
{
    // A unique probe name: two programs testing the same folder at once
    // never drop each other's probe.
    const QString name = QStringLiteral("MV%1.db").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    try {
        auto database = db::Database::ForFolder(folder);
        database->ExecSQL(QStringLiteral("CREATE TABLE \"%1\" (Nr AUTOINC, PRIMARY KEY(Nr))").arg(name));
        try {
            database->ExecSQL(QStringLiteral("DROP TABLE \"%1\"").arg(name));
        } catch (...) {
            // The CREATE has already proved that the folder can be written to, so a failed DROP
            // does not change the answer. The probe file is then deleted directly so it does not
            // stay behind.
            QFile::remove(QDir(folder).filePath(name));
        }
        return false;
    } catch (...) {
        // Any exception while connecting to the folder or creating the table counts as read-only.
        return true;
    }
}

// ---- Backup -------------------------------------------------------------------

static void miBackupClick(TKR1F& f)
{
    // Pending edits come first, since a refusal here must end the command before anything has
    // changed. The search filter is lifted and address changes are saved further down, still
    // before the datasets are closed for the copy.
    if (!PostPending(f))
        return;
    try {
        if (KRDB && !KRDB->TestExclusive())
            return;
    } catch (...) {
        // The test's own failure is no reason to refuse the backup.
    }
    if (f.AdressListe() && KRDB && KRDB->QMain.Filtered())
        f.AdressListe()->AufhebenSuchfilter();
    if (KRDB)
        SaveAdresseChanges();
    int r = 0;
    bool offen = true;
    QString ursache;
    // BackupRestore is global and still holds the values of the last run. The list and OK are
    // cleared so that closing the window without confirming cannot pass for a confirmed choice.
    BackupRestore.Dateien.clear();
    BackupRestore.Modus = 1;
    BackupRestore.OK = false;
    BackupRestore.Titel = QStringLiteral(" Mirvelo-Backup");
    BackupRestore.ButtonText = QStringLiteral("&Sichern ");
    BackupRestore.Quelle = DBPath;
    // The target is chosen in three steps: the remembered backup path, else the Ziel left from an
    // earlier run, else the user's home folder.
    if (!BackupRestore.BackupPath.isEmpty())
        BackupRestore.Ziel = BackupRestore.BackupPath;
    if (BackupRestore.Ziel.isEmpty())
        BackupRestore.Ziel = QDir::homePath();
    ZeigeBackupForm(f);
    if (!BackupRestore.OK) {
        BackupRestore.Dateien.clear();
        Resortieren(f);
        return;
    }
    {
        // The block ends before any result is reported, so the message boxes appear with the
        // normal cursor.
        Sanduhr s;
        // Entry 0 of Dateien is the target folder and the files follow from entry 1, hence mid(1).
        // A list of three entries therefore copies two files; a list with the folder alone copies
        // none and leaves the datasets open.
        if (BackupRestore.Dateien.size() > 1) {
            CloseAllDatasets();
            r = SichereDateien(BackupRestore.Dateien.mid(1), BackupRestore.Dateien.at(0),
                               KopierOptionen(QStringLiteral("Datenbank - Sicherung")), &ursache);
            BackupRestore.Ziel = BackupRestore.Dateien.at(0);
            BackupRestore.BackupPath = BackupRestore.Ziel;
            // Opened again whatever the copy returned, because the program goes on working with
            // the same folder. The files were just read, not replaced, so no conversion is needed.
            offen = ReopenDB(false);
        }
    }
    if (!ursache.isEmpty())
        AddProtokollEntry(ursache, true);
    // After the box of a failed reopen no success text: the backup itself
    // counts, the program says so in the log.
    if (r == 0 && !offen) {
        BackupRestore.BackupDone = true;
        BackupRestore.BackupDate = int(QDate(1899, 12, 30).daysTo(win::Today()));
        AddProtokollEntry(QStringLiteral("Die Datensicherung wurde durchgeführt."), true);
    } else {
        ReportBackup(r, ursache);
    }
    BackupRestore.Dateien.clear();
    Resortieren(f);
}

// ---- Restore ------------------------------------------------------------------

static void miRestoreClick(TKR1F& f)
{
    // Stops or starts the reminder timer, which must not fire while the appointment tables are
    // closed or being replaced. Each way out of this command, early returns included, has to start
    // it again.
    const auto timer = [](bool an) {
        if (KRTermin && KRTermin->TTReminder)
            an ? KRTermin->TTReminder->start() : KRTermin->TTReminder->stop();
    };
    timer(false);
    try {
        if ((KRDB && !KRDB->TestExclusive()) || (KRTermin && !KRTermin->TestTerminExclusive())) {
            timer(true);
            return;
        }
    } catch (...) {
    }
    if (f.AdressListe() && KRDB && KRDB->QMain.Filtered())
        f.AdressListe()->AufhebenSuchfilter();
    // The data page is brought up before the pending edit is checked, so the user sees the record
    // that a question or refusal is about.
    f.ShowDataPage();
    if (!PostPending(f)) {
        timer(true);
        return;
    }
    BackupRestore.Dateien.clear();
    // Modus 2 opens the same window for the opposite direction: Quelle is now the folder to
    // choose, and Ziel is fixed to DBPath.
    BackupRestore.Modus = 2;
    BackupRestore.OK = false;
    BackupRestore.Titel = QStringLiteral(" Mirvelo-Restore");
    BackupRestore.ButtonText = QStringLiteral("&Rücksichern");
    if (!BackupRestore.RestorePath.isEmpty())
        BackupRestore.Quelle = BackupRestore.RestorePath;
    if (BackupRestore.Quelle.isEmpty())
        BackupRestore.Quelle = QDir::homePath();
    BackupRestore.Ziel = DBPath;
    // Kept as the last restore folder only when the restore succeeds: a
    // folder that was refused is not offered again.
    const QString bisherigeQuelle = BackupRestore.RestorePath;
    ZeigeBackupForm(f);
    if (!BackupRestore.OK) {
        BackupRestore.Dateien.clear();
        timer(true);
        return;
    }
    // From here to the end of the function the field and appointment events are off, so that
    // closing and refilling the tables is not taken for user input. There must be no return in
    // between: the flags are switched back by plain statements after the catch.
    FieldEventsActive = false;
    TerminEventsOn = false;
    DBOperationActive = true;
    f.SetRecordControls();
    try {
        int r = 0;
        bool offen = true;
        QString ursache;
        if (BackupRestore.Dateien.size() > 1) {
            CloseAllDatasets();
            Sanduhr s;
            // Entry 0 is left out as in the backup, but the target is DBPath itself and not that
            // entry.
            const TRestoreErgebnis e = RestoreDateien(BackupRestore.Dateien.mid(1), DBPath,
                                                          KopierOptionen(QStringLiteral("Datenbank - Wiederherstellung")));
            r = e.Result;
            ursache = e.Ursache;
            if (r != 0)
                BackupRestore.RestorePath = bisherigeQuelle;
            // Also runs after a failed or cancelled restore, since the datasets were closed above.
            // true is passed because restored files may lack tables or have an older structure.
            offen = ReopenDB(true);
        }
        if (r == 0 && !offen) {
            // The reopen showed its error box: no success text after it.
            AddProtokollEntry(QStringLiteral("Die Dateien wurden wiederhergestellt, die Datenbank lässt sich aber nicht "
                                             "öffnen."),
                              true);
        } else if (r == 0) {
            ui::MessageDlg(QStringLiteral("Die Datenwiederherstellung wurde erfolgreich durchgeführt."), ui::MsgKind::Information,
                           ui::BtnOk);
            if (BackupRestore.DatRestored
                && ui::MessageDlg(QStringLiteral("Falls Sie auch die Dateien mit den Auswahllisten (*.DAT)\rwiederhergestellt "
                                                 "haben, können Sie diese jetzt neu laden,\rum den Inhalt der "
                                                 "wiederhergestellten Auswahllisten zu verwenden.\r\rMöchten Sie diese "
                                                 "jetzt neu laden?"),
                                  ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
                       == ui::mrYes)
                f.ReloadListen();
            // The question is asked before KRDetail is checked, so the answer has an effect only
            // when the detail module exists.
            if (ui::MessageDlg(QStringLiteral("Durch die Datenwiederherstellung hat sich möglicherweise der\rDatenbestand "
                                              "geändert, so dass die derzeitige Gesamtübersicht\rnicht dem aktuellen Stand "
                                              "entspricht.\r\rMöchten Sie jetzt eine neue Gesamtübersicht erstellen lassen?"),
                               ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
                    == ui::mrYes
                && KRDetail) {
                KRDetail->BuildEreignisVorschau();
                KRDetail->BuildMonatsEreignisse();
            }
        } else if (r == 7) {
            ProtokollMessageDlg(FehlercodeText(530, QStringLiteral("Datenrücksicherung wurde abgebrochen.")),
                                ui::MsgKind::Information, ui::BtnOk, 0);
        } else if (r >= 1 && r <= 300) {
            // Why the data folder was left as it was goes to the log too.
            if (!ursache.isEmpty())
                AddProtokollEntry(ursache, true);
            ProtokollMessageDlg(FehlercodeText(535, QStringLiteral("Es ist ein Fehler aufgereten.\rDatenrücksicherung konnte "
                                                                   "nicht durchgeführt werden."))
                                    + (ursache.isEmpty() ? QString() : QStringLiteral("\r") + ursache),
                                ui::MsgKind::Information, ui::BtnOk, 0);
        }
    } catch (...) {
    }
    // This part runs after success, failure and exception alike. Record number, sorting and undo
    // data are brought up to date while events are still off; the record controls come last, when
    // DBOperationActive is false again.
    BackupRestore.Dateien.clear();
    Resortieren(f);
    f.SetUndoArray();
    FieldEventsActive = true;
    TerminEventsOn = true;
    DBOperationActive = false;
    timer(true);
    f.SetRecordControls();
}

// ---- Address reorganisation ----------------------------------------------------

static void miReorganisation1Click(TKR1F& f)
{
    // The check for KRDB covers the whole function, which uses the pointer without further tests
    // below.
    if (!KRDB || !PostPending(f))
        return;
    if (f.AdressListe()) {
        if (KRDB->QMain.Filtered())
            f.AdressListe()->AufhebenSuchfilter();
        // Together with lifting the filter, this brings the full address list back before the
        // tables are rebuilt.
        f.AdressListe()->ShowAllAddresses(0);
    }
    SaveAdresseChanges();
    f.ShowDataPage();
    // Two flags keep apart three outcomes: not started (declined or no exclusive access) gives no
    // message, started without success gives error 540, and started with success gives the
    // confirmation.
    bool started = false;
    bool success = false;
    {
        Sanduhr s;
        // Without exclusive access both questions are skipped and the function goes straight on to
        // CloseExclusive and the refresh at the end.
        const bool exklusiv = KRDB->OpenExclusive();
        if (exklusiv) {
            if (!BackupRestore.BackupDone
                && ui::MessageDlg(QStringLiteral("ACHTUNG:\rEs wird dringend empfohlen, vor einer Reorganisation\rder "
                                                 "Datenbank, eine Datensicherung durchzuführen.\r\rMöchten Sie diese jetzt "
                                                 "durchführen?"),
                                  ui::MsgKind::Information, ui::BtnYes | ui::BtnNo)
                       == ui::mrYes) {
                // The backup makes its own exclusive test and closes and reopens the datasets, so
                // the exclusive hold is given up for that time and requested again afterwards.
                KRDB->CloseExclusive();
                miBackupClick(f);
                KRDB->OpenExclusive();
            }
            if (ui::MessageDlg(QStringLiteral("Die Reorganisation der Adressen-Datenbank wird jetzt durchgeführt.\r\rMöchten "
                                              "Sie fortfahren?"),
                               ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
                == ui::mrYes) {
                started = true;
                CreateProgressForm(&f);
                // The event views read the address tables and would be in the way of the rebuild.
                // They are built again at the end of the function.
                if (KRDetail)
                    KRDetail->CloseEreignisViews();
                ReOrgKRDatabase(success);
                if (ProgressF)
                    ProgressF->close();
                SaveAdresseChanges();
            }
        }
        KRDB->CloseExclusive();
    }
    f.SetRecordControls();
    Resortieren(f);
    if (KRDB->QMain.Active())
        KRDB->QMain.First();
    if (started) {
        if (success) {
            ui::MessageDlg(QStringLiteral("Die Reorganisation der Adressdaten wurde erfolgreich durchgeführt."),
                           ui::MsgKind::Information, ui::BtnOk);
        } else {
            const QString text = FehlercodeText(540, QStringLiteral("Reorganisation konnte nicht durchgeführt werden."));
            AddProtokollEntry(text, true);
            HelpMessageDlg(text, ui::MsgKind::Error, ui::BtnOk | ui::BtnHelp, 622);
        }
    }
    f.SetUndoArray();
    // Runs even if the reorganisation was declined; the two previews are then simply built anew
    // from unchanged data.
    if (KRDetail) {
        KRDetail->BuildEreignisVorschau();
        KRDetail->BuildMonatsEreignisse();
    }
}

// ---- Registered databases --------------------------------------------------------

void SwitchToRegDB(TKR1F& f, const QString& folder)
{
    // Kept for the way back: if the new folder cannot be opened, the catch block returns to this
    // path.
    const QString alt = DBPath;
    DBOperationActive = true;
    FieldEventsActive = false;
    try {
        // The lists are saved while DBPath still names the old folder. A failure here must not
        // block the switch, so it is swallowed.
        f.SaveListen(false);
    } catch (...) {
    }
    if (folder == DBPath) {
        ui::MessageDlg(QStringLiteral("Die gewählte Datenbank  %1\rwird bereits verwendet.").arg(DBPath),
                       ui::MsgKind::Information, ui::BtnOk);
    } else {
        Sanduhr s;
        // Nothing of the old folder is read or written on: the rest of its
        // lists and of its page is dropped first.
        teile::AllesAbbrechen();
        try {
            // The folder must exist and contain the address table. This is tested before the
            // datasets are closed; the exceptions thrown here and after ReopenDB serve as a jump
            // to the common fallback below.
            if (!QFileInfo(folder).isDir() || !TabelleVorhanden(folder, TTabelle::Adressen))
                throw std::runtime_error("keine Datenbank");
            // Closing has to come before the assignment, so that no dataset of the old folder is
            // still open when DBPath names the new one.
            CloseAllDatasets();
            DBPath = folder;
            // A false result brings up the reason as a warning, but the switch goes on; only a
            // failed reopen or an exception leads back to the old folder.
            if (QString grund; !WartungNachAbbruch(DBPath, &grund))
                ui::MessageDlg(grund, ui::MsgKind::Warning, ui::BtnOk);
            if (!ReopenDB(true))
                throw std::runtime_error("nicht geöffnet");
            // The lists are loaded after the tables are open, then sorting and undo data follow.
            // The SaveListen further down therefore works with the lists of the new folder.
            f.ReloadListen();
            Resortieren(f);
            f.SetUndoArray();
            if (KRDB->QMain.Active())
                KRDB->QMain.First();
            f.SaveListen(false);
            NeueUebersicht(f);
        } catch (...) {
            AddProtokollEntry(FehlercodeText(930, QStringLiteral("Fehler beim Wechsel auf:  \"%1\"").arg(folder)), true);
            // The fallback repeats the order of the switch: path first, then close whatever the
            // failed attempt opened, then reopen. false is enough, since the old folder was in use
            // just before.
            DBPath = alt;
            AddProtokollEntry(FehlercodeText(930, QStringLiteral("Zurück auf bisherige DB:  \"%1\"").arg(alt)), true);
            CloseAllDatasets();
            ReopenDB(false);
            Resortieren(f);
            f.SetUndoArray();
            ui::MessageDlg(FehlercodeText(930, QStringLiteral("Die neue Datenbank konnte nicht geöffnet werden.\rEs wird "
                                                              "deshalb die bisherige Datenbank weiterverwendet.")),
                           ui::MsgKind::Error, ui::BtnOk);
        }
    }
    // Reached after success, fallback and the "already in use" message alike, so the caption
    // matches whichever folder DBPath names now.
    f.SetCaption();
    FieldEventsActive = true;
    DBOperationActive = false;
    f.SetRecordControls();
}

// ---- Database manager -------------------------------------------------------------

static void miDatenbankverwalten1Click(TKR1F& f)
{
    // The flags are set before the manager opens, because it can close the datasets and change
    // DBPath while its window is still showing.
    DBOperationActive = true;
    FieldEventsActive = false;
    TerminEventsOn = false;
    const QString alt = DBPath;
    try {
        f.SaveListen(false);
    } catch (...) {
    }
    // Reset to defaults, so that an OK from an earlier call does not trigger a switch now.
    DBChange = TDBChange{};
    {
        // Nothing runs in parts while the manager copies, moves or connects
        // folders; when it closes the datasets (it changes the folder), the
        // work of the old folder is dropped first.
        teile::Halt halt;
        // The halt is declared before the form and so outlives it; both are gone at the end of the
        // block, before the datasets are opened again below.
        TDBChangeF form(&f);
        // The form gets the close routine and the folder test as callbacks and does not need to
        // know the main window's functions.
        form.CloseAllDatasets = [] {
            teile::AllesAbbrechen();
            CloseAllDatasets();
        };
        form.IsDBFolderReadOnly = [](const QString& folder) { return IsDBFolderReadOnly(folder); };
        Zentrieren(f, form);
        ModalStatus = 80;
        ui::dialogs().execModal(form);
        ModalStatus = 0;
    }
    // Whether the datasets survived the dialog decides the rest. false means the manager closed
    // them and they must be opened again here, even when the user did not confirm.
    const bool offen = KRDB == nullptr || KRDB->QMain.Active();
    if (DBChange.OK || DBPath != alt)
        teile::AllesAbbrechen();
    if (DBChange.OK) {
        AddProtokollEntry(QStringLiteral("DB-Wechsel von: ") + alt, true);
        AddProtokollEntry(QStringLiteral("DB-Wechsel nach: ") + DBPath, true);
        Sanduhr s;
        // If the datasets are still open, ok is true at once and ReopenDB is not called; the lists
        // are not reloaded either. Had they been closed, a successful reopen brings the reload
        // with it.
        bool ok = offen || ReopenDB(true);
        if (ok && !offen)
            f.ReloadListen();
        if (!ok) {
            // Same way back as in SwitchToRegDB: restore the path, close the remains, reopen
            // without conversion. ok stays false, so no new overview is offered afterwards.
            DBPath = alt;
            AddProtokollEntry(QStringLiteral("DB-Wechsel-Fehler, alter Pfad = ") + alt, true);
            CloseAllDatasets();
            ReopenDB(false);
            ProtokollMessageDlg(FehlercodeText(860, QStringLiteral("Die neue Datenbank konnte nicht geöffnet werden.\rEs "
                                                                   "wird deshalb die bisherige Datenbank weiterverwendet.")),
                                ui::MsgKind::Error, ui::BtnOk, 0);
        }
        Resortieren(f);
        f.SetUndoArray();
        f.SaveListen(false);
        // Comes last because it may ask the user a question, and by then sorting, undo data and
        // lists already fit the new folder.
        if (ok)
            NeueUebersicht(f);
    } else if (!offen) {
        // The manager closed the datasets and put DBPath back (or moved it).
        if (!ReopenDB(true)) {
            DBPath = alt;
            CloseAllDatasets();
            ReopenDB(false);
            ProtokollMessageDlg(FehlercodeText(865, QStringLiteral("Die neue Datenbank konnte nicht geöffnet werden.\rEs "
                                                                   "wird deshalb die bisherige Datenbank weiterverwendet.")),
                                ui::MsgKind::Error, ui::BtnOk, 0);
        }
        Resortieren(f);
        f.SetUndoArray();
    }
    f.SetCaption();
    FieldEventsActive = true;
    TerminEventsOn = true;
    DBOperationActive = false;
    f.SetRecordControls();
}

// Opens the list of registered databases. Used by two menu items, the toolbar button and the first
// entry of its popup menu.
static void miRegDBClick(TKR1F& f)
{
    TRegDBF form(&f);
    Zentrieren(f, form);
    ModalStatus = 81;
    ui::dialogs().execModal(form);
    ModalStatus = 0;
}

// ---- Settings ---------------------------------------------------------------------

void ShowOptionDialog(TKR1F& f, int page)
{
    // Cleared first, since the global would otherwise still hold the OK of the last visit and a
    // cancelled dialog would count as confirmed.
    Optionen.DialogOK = false;
    {
        TOptionF form(&f);
        Zentrieren(f, form);
        form.SelectPage(page);
        ModalStatus = 60;
        ui::dialogs().execModal(form);
        ModalStatus = 0;
    }
    if (!Optionen.DialogOK)
        return;
    guarded(750, QStringLiteral("Fehler beim Setzen der Programm-Optionen."), Report::Box, [&] {
        f.SetHint(Optionen.ShowHint);
        // The options are in minutes and the timers count in milliseconds: 5 minutes become 5 *
        // 60000 = 300000. The new intervals apply without a restart of the program.
        f.CloseTimer()->setInterval(KRStart.CloseTime * 60000);
        f.RemindTimer()->setInterval(Optionen.ReminderTime * 60000);
        f.PageControl1Change();
        if (TUebersichtSeite* seite = f.Uebersicht())
            seite->ArrangeInfoPanel();
    });
}

// ---- User administration ----------------------------------------------------------

static void miBenutzerverwaltung1Click(TKR1F& f)
{
    if (!f.IsAdmin()) {
        ui::MessageDlg(QStringLiteral("Die Benutzerverwaltung kann nur konfiguriert werden,\rwenn Sie als "
                                      "Windows-Administrator angemeldet sind."),
                       ui::MsgKind::Information, ui::BtnOk);
        return;
    }
    if (KRDB && !KRDB->TestExclusive()) {
        HelpMessageDlg(QStringLiteral("Die Benutzerverwaltung kann nur konfiguriert werden,\rwenn Sie exklusiven Zugriff "
                                      "auf die Datenbank haben."),
                       ui::MsgKind::Information, ui::BtnOk | ui::BtnHelp, 860);
        // The note given, the administration opens all the same.
    }
    // The form is a local object, so it is destroyed when the function returns, and execModal must
    // not come back before the dialog is finished.
    TUserAdminF form(&f);
    Zentrieren(f, form);
    ModalStatus = 60;
    ui::dialogs().execModal(form);
    ModalStatus = 0;
}

// Connects the database menu items to the functions above. The handlers hold f by reference, so
// the form has to outlive its menu items.
void BuildDatenbankBefehle(TKR1F& f)
{
    f.WireMenuItem("miEinstellungen1", [&f] { ShowOptionDialog(f, 0); });
    f.WireMenuItem("miBenutzerverwaltung1", [&f] { miBenutzerverwaltung1Click(f); });
    f.WireMenuItem("miBackup", [&f] { miBackupClick(f); });
    f.WireMenuItem("miRestore", [&f] { miRestoreClick(f); });
    f.WireMenuItem("miReorganisation1", [&f] { miReorganisation1Click(f); });
    f.WireMenuItem("miDatenbankverwalten1", [&f] { miDatenbankverwalten1Click(f); });
    f.WireMenuItem("miRegDB", [&f] { miRegDBClick(f); });
    f.WireMenuItem("miRegistrierteDatenbanken1", [&f] { miRegDBClick(f); });
    // Covers two families of ten items, miRegDB0 to miRegDB9 and miRegDB_0 to miRegDB_9.
    for (const char* prefix : {"miRegDB", "miRegDB_"})
        for (int i = 0; i < 10; ++i) {
            const QByteArray name = QByteArray(prefix) + QByteArray::number(i);
            // The item is wired with an empty handler at first, because the real one needs the
            // action's pointer, which this call returns. A null result means there is no such
            // item, and the loop moves on.
            QAction* a = f.WireMenuItem(name.constData(), [] {});
            if (!a)
                continue;
            // The folder travels in the item's data, never cut from its caption.
            QObject::connect(a, &QAction::triggered, &f, [&f, a] { SwitchToRegDB(f, a->data().toString()); });
        }
}

void TKR1F::BuildPMRegDB()
{
    QAction* knopf = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DirLinkIcon), QStringLiteral("Datenbanken"));
    knopf->setObjectName(QStringLiteral("TBRegDB"));
    knopf->setToolTip(QStringLiteral("Registrierte Datenbanken"));
    connect(knopf, &QAction::triggered, this, [this] { miRegDBClick(*this); });
    // The popup menu needs the button that the toolbar made for the action. If there is none, the
    // action stays without a menu and PMRegDB is not created here.
    auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(knopf));
    if (!button)
        return;
    // The button is the parent, so Qt deletes the menu together with it.
    PMRegDB = new QMenu(button);
    PMRegDB->setObjectName(QStringLiteral("PMRegDB"));
    PMRegDB->setToolTipsVisible(true);
    QAction* liste = PMRegDB->addAction(QStringLiteral("&Registrierte Datenbanken..."));
    liste->setObjectName(QStringLiteral("pmiRegistrierteDatenbanken1"));
    connect(liste, &QAction::triggered, this, [this] { miRegDBClick(*this); });
    PMRegDB->addSeparator();
    // Ten entries are created once and reused; their names end in 0 to 9. At first just entry 0
    // shows, as the placeholder "[LEER]".
    for (int i = 0; i < 10; ++i) {
        QAction* a = PMRegDB->addAction(i == 0 ? QStringLiteral("[LEER]") : QString());
        a->setObjectName(QStringLiteral("pmiRegDB%1").arg(i));
        a->setVisible(i == 0);
        // The folder is read from the entry at the moment of the click, so the connection stays
        // right when the entry's data changes later.
        connect(a, &QAction::triggered, this, [this, a] { SwitchToRegDB(*this, a->data().toString()); });
    }
    // aboutToShow comes before the menu appears, which lets PMRegDBPopup bring the entries up to
    // date each time.
    connect(PMRegDB, &QMenu::aboutToShow, this, &TKR1F::PMRegDBPopup);
    button->setMenu(PMRegDB);
    // A click on the button itself still triggers the action and opens the list window; just the
    // arrow beside it opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

// Puts the three reorganisations for appointments, tasks and notes behind one callback, so that
// callers need just a number and not the functions themselves. The address reorganisation is not
// among them; it has its own command above.
void InstallReorganisation()
{
    ModulDialoge.Reorganisation = [](int kind) {
        // Starts at false and is passed by reference to the chosen function. A kind other than 1,
        // 2 or 3 runs nothing and so returns false.
        bool success = false;
        switch (kind) {
        case 1:
            ReOrgTerminDatabase(success);
            break;
        case 2:
            ReOrgTaskDatabase(success);
            break;
        case 3:
            ReOrgNoteDatabase(success);
            break;
        default:
            break;
        }
        return success;
    };
}
