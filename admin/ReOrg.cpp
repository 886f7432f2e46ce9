#include "admin/ReOrg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <memory>
#include <vector>

#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/Fehlercode.h"
#include "core/ModulFenster.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ProgressForm.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/FileCopy.h"

namespace {

// A column whose shadow columns are computed anew for every record.
struct TSchatten {
    const char* Feld;
    const char* Text;   // "dd.mm.yyyy" of a date, "hh:mm" of a time
    const char* Index;  // DayIndex2000 of the date; nullptr for a time
};

// What the four rebuilds do differently.
struct TReOrgArt {
    TTabelle Tabelle;
    const char* Hinweis;
    const char* Fortschritt;
    const char* Ordnung; // ORDER BY of the old rows: the order of the new numbers
    std::vector<TSchatten> Schatten;
    std::vector<const char*> NurWennGesetzt; // integers taken only when not empty
    int CodeKopie;  // copy to the backup folder failed
    int CodeRecord; // a record could not be written
    const char* Art; // for the messages
    bool* EventsOn;
    bool* Running;
};

const TReOrgArt& Art(TTabelle tabelle)
{
    static const TReOrgArt arten[] = {
        {TTabelle::Adressen, " Reorganisiere Adressen-Datenbank", "der Datenbank reorganisiert.", "nr",
         {{"Geburtstag", "GBS", "GBSi"},
          {"Namenstag", "NTS", "NTSi"},
          {"Hochzeitstag", "HZS", "HZSi"},
          {"Eintrittdat", "ETS", "ETSi"},
          {"Datum1", "DTS1", "DTS1i"},
          {"Datum2", "DTS2", "DTS2i"},
          {"Datum3", "DTS3", "DTS3i"},
          {"Datum4", "DTS4", "DTS4i"}},
         {},
         4720,
         4780,
         "Adressen",
         &FieldEventsActive,
         &DBOperationActive},
        {TTabelle::Termine, " Reorganisiere Termin-Datenbank", "der Termindatenbank reorganisiert.",
         "termindat ASC, startzeit ASC, endzeit ASC, nr ASC",
         {{"TerminDat", "TDS", "TDSi"}, {"Startzeit", "SZS", nullptr}, {"Endzeit", "EZS", nullptr}},
         {"AlarmInt", "Intervall", "TSerienNr"},
         4760,
         4780,
         "Termin",
         &TerminEventsOn,
         &TerminReorgRunning},
        {TTabelle::Aufgaben, " Reorganisiere Aufgaben-Datenbank", "der Aufgaben-Datenbank reorganisiert.", "nr",
         {{"StartDat", "SDS", "SDSi"}, {"EndDat", "EDS", "EDSi"}},
         {"AlarmInt", "Intervall", "ASerienNr"},
         4760,
         4780,
         "Aufgaben",
         &TaskEventsOn,
         &TaskReorgRunning},
        {TTabelle::Notizen, " Reorganisiere Notizen-Datenbank", "der Notizen-Datenbank reorganisiert.", "nr",
         {{"WVorlage", "WVS", "WVSi"}},
         {},
         4761,
         4780,
         "Notizen",
         &NoteEventsOn,
         &NoteReorgRunning},
    };
    return arten[static_cast<int>(tabelle)];
}

// A column of the copy: where it comes from and how it is written.
struct TKopierSpalte {
    int Quelle = -1;     // index in the old row
    int Ziel = -1;       // index in the new row
    bool NurWennGesetzt = false;
    const TSchatten* Schatten = nullptr;
    int ZielText = -1;
    int ZielIndex = -1;
};

bool IstSchattenSpalte(const TReOrgArt& art, const QString& name)
{
    if (name.compare(QLatin1String("nr"), Qt::CaseInsensitive) == 0)
        return true;
    for (const TSchatten& s : art.Schatten)
        if (name.compare(QLatin1String(s.Text), Qt::CaseInsensitive) == 0
            || (s.Index && name.compare(QLatin1String(s.Index), Qt::CaseInsensitive) == 0))
            return true;
    return false;
}

QString Fehler(int code, const QString& text) { return FehlercodeText(code, text); }

// Writes the current old row into the new row.
void KopiereZeile(db::DataSet& quelle, db::DataSet& ziel, const std::vector<TKopierSpalte>& spalten)
{
    for (const TKopierSpalte& k : spalten) {
        const db::Field& von = quelle.Fields(k.Quelle);
        db::Field& nach = ziel.Fields(k.Ziel);
        if (von.IsNull()) {
            if (!k.NurWennGesetzt)
                nach.Clear();
            continue;
        }
        nach.SetValue(von.Value());
        if (!k.Schatten)
            continue;
        if (k.Schatten->Index) {
            // The name day's text is a day of the year, as everywhere it is written.
            const bool namenstag = QLatin1String(k.Schatten->Feld) == QLatin1String("Namenstag");
            const QString text = namenstag ? NamenstagText(von.AsDate()) : DateToStrDE(von.AsDate());
            ziel.Fields(k.ZielText).SetAsString(text);
            ziel.Fields(k.ZielIndex).SetAsInteger(DayIndex2000(text));
        } else {
            ziel.Fields(k.ZielText).SetAsString(TimeToStrDE(von.AsTime()));
        }
    }
}

// The new table holds exactly the old rows, in the new order.
bool GleicherInhalt(db::DataSet& quelle, db::DataSet& ziel, const std::vector<TKopierSpalte>& spalten)
{
    quelle.First();
    ziel.First();
    while (!quelle.Eof()) {
        if (ziel.Eof())
            return false;
        for (const TKopierSpalte& k : spalten) {
            const db::Field& a = quelle.Fields(k.Quelle);
            const db::Field& b = ziel.Fields(k.Ziel);
            if (a.IsNull() != b.IsNull() || (!a.IsNull() && a.Value() != b.Value()))
                return false;
        }
        quelle.Next();
        ziel.Next();
    }
    return ziel.Eof();
}

} // namespace

TReOrgErgebnis ReOrgTabelle(const QString& folder, TTabelle tabelle, const TReOrgOptionen& optionen)
{
    const TReOrgArt& art = Art(tabelle);
    TReOrgErgebnis e;
    const QString datei = TabellenDatei(tabelle);
    const QString temp = ReOrgTempFolder(folder);
    QString neu = temp + u'/' + datei;
    const QString alt = temp + u'/' + datei + QStringLiteral(".alt");
    const auto aufraeumen = [&] {
        // A swap that could not be undone keeps its files for the next start.
        if (QFileInfo::exists(folder + u'/' + db::Database::IntentFileName()))
            return;
        // The new table only: an old one under the keep name is this run's
        // only after the swap, which removes it itself; before, it is an
        // earlier swap's (maybe the only copy of the table).
        QFile::remove(neu);
        QFile::remove(neu + QStringLiteral("-journal"));
        EntferneOrdnerWennLeer(temp);
    };

    std::shared_ptr<db::Database> database;
    QString altPfad;
    try {
        // A swap an earlier run left unfinished goes back first: its old
        // table lies in the working folder that this run empties.
        const QString bericht = db::Database::RecoverReplace(folder);
        if (!bericht.isEmpty())
            AddProtokollEntry(bericht, true);
        database = db::Database::ForFolder(folder);
        altPfad = database->TableFilePath(datei);
    } catch (const std::exception& ex) {
        e.Ursache = QString::fromUtf8(ex.what());
    } catch (...) {
    }
    if (altPfad.isEmpty()) {
        e.Fehlercode = 4710;
        e.Meldung = Fehler(4710, QStringLiteral("Datenbank konnte nicht kopiert werden.\rReorganisation wird abgebrochen."));
        // Why, in the box too: an earlier swap's record may need the user.
        if (!e.Ursache.isEmpty())
            e.Meldung += QStringLiteral("\r\r") + e.Ursache;
        return e;
    }
    // From the first read to the swap no other program may write the
    // table (its posts would be lost with the old file), and no other
    // program's start may take the working folder away.
    bool gesperrt = false;
    try {
        database->LockMaintenance();
        try {
            database->AcquireExclusive(datei);
        } catch (...) {
            database->UnlockMaintenance();
            throw;
        }
        gesperrt = true;
    } catch (const std::exception& ex) {
        e.Ursache = QString::fromUtf8(ex.what());
    }
    if (!gesperrt) {
        e.Fehlercode = art.Tabelle == TTabelle::Adressen ? 4710 : 4760;
        e.Meldung = Fehler(e.Fehlercode, QStringLiteral("Datenbank konnte nicht kopiert werden.\rReorganisation wird abgebrochen."));
        return e;
    }
    const auto entsperren = qScopeGuard([&] {
        try {
            database->ReleaseExclusive(datei);
            database->UnlockMaintenance();
        } catch (...) {
        }
    });

    // The working folder: a table left from an interrupted run goes first;
    // a link in its place would put the new table elsewhere.
    if (QFileInfo(temp).isSymLink())
        EntferneArbeitsordner(temp);
    if (!QDir().mkpath(temp)) {
        e.Fehlercode = art.Tabelle == TTabelle::Adressen ? 4710 : 4760;
        e.Meldung = Fehler(e.Fehlercode, QStringLiteral("Datenbank konnte nicht kopiert werden.\rReorganisation wird abgebrochen."));
        return e;
    }
    for (const QString& alt : QDir(temp).entryList({datei, datei + QStringLiteral("-journal")}, QDir::Files))
        QFile::remove(temp + u'/' + alt);

    if (optionen.Backup) {
        const QString backup = ReOrgBackupFolder(folder);
        if (!QDir().mkpath(backup) || win::CopyFilesToFolder({altPfad}, backup) != win::CopyResult::Ok) {
            aufraeumen();
            e.Fehlercode = art.CodeKopie;
            e.Meldung = Fehler(art.CodeKopie,
                               QStringLiteral("Datenbank konnte nicht kopiert werden.\rReorganisation wird abgebrochen."));
            return e;
        }
    }

    // Both tables are read whole once or twice and the new one sorted for
    // its indexes: with bounded memory the run needs the same for any size.
    database->SetBoundedMemory(true);
    const auto memoryBack = qScopeGuard([&] {
        try {
            database->SetBoundedMemory(false);
        } catch (...) {
            // Only speed: the folder stays bounded until it is opened anew.
        }
    });
    try {
        // The new table, without its indexes: they are built once at the end.
        auto zielDb = db::Database::ForFolder(temp);
        zielDb->ExecSQL(CreateTableLines(tabelle).join(u'\n'));
        neu = zielDb->TableFilePath(datei);
        db::Query quelle;
        quelle.SetDatabaseName(folder);
        quelle.SQL().SetLines({QStringLiteral("SELECT * FROM \"%1\"").arg(datei),
                               QStringLiteral("ORDER BY %1").arg(QLatin1String(art.Ordnung))});
        quelle.Open();
        e.Gesamt = quelle.RecordCount();

        db::Table ziel;
        ziel.SetDatabaseName(temp);
        ziel.SetTableName(datei);
        ziel.Open();

        std::vector<TKopierSpalte> spalten;
        for (int i = 0; i < quelle.FieldCount(); ++i) {
            const QString name = quelle.Fields(i).FieldName();
            if (IstSchattenSpalte(art, name))
                continue;
            db::Field* f = ziel.FindField(name);
            if (!f)
                continue; // a column the current schema no longer has
            TKopierSpalte k;
            k.Quelle = i;
            k.Ziel = f->Index();
            for (const char* n : art.NurWennGesetzt)
                k.NurWennGesetzt |= name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
            for (const TSchatten& s : art.Schatten)
                if (name.compare(QLatin1String(s.Feld), Qt::CaseInsensitive) == 0) {
                    k.Schatten = &s;
                    k.ZielText = ziel.FieldByName(QLatin1String(s.Text)).Index();
                    if (s.Index)
                        k.ZielIndex = ziel.FieldByName(QLatin1String(s.Index)).Index();
                }
            spalten.push_back(k);
        }

        {
            db::Transaction tx(temp);
            quelle.First();
            const QString text = QLatin1String(art.Fortschritt);
            while (!quelle.Eof()) {
                try {
                    ziel.Append();
                    KopiereZeile(quelle, ziel, spalten);
                    ziel.Post();
                } catch (...) {
                    // One record that cannot be written stops the run: the
                    // old table is kept whole rather than rebuilt without it.
                    if (ziel.Editing())
                        ziel.Cancel();
                    throw db::DbError(db::DbError::Kind::Io, QStringLiteral("record"));
                }
                ++e.Kopiert;
                if (optionen.Fortschritt)
                    optionen.Fortschritt(e.Gesamt, e.Kopiert, text);
                quelle.Next();
            }
            tx.Commit();
        }
        // Not before: the posts' statement journals stay in memory.
        zielDb->SetBoundedMemory(true);
        ziel.Close();
        ziel.Open();
        if (ziel.RecordCount() != e.Gesamt || !GleicherInhalt(quelle, ziel, spalten))
            throw db::DbError(db::DbError::Kind::Io, QStringLiteral("check"));
        ziel.Close();
        quelle.Close();

        // Every index made and the whole file checked, indexes against
        // rows included: a table is only put in place complete.
        if (QString grund; !CreateTabellenIndizes(temp, tabelle, &grund))
            throw db::DbError(db::DbError::Kind::Io, grund.isEmpty() ? QStringLiteral("Die Suchindizes der neuen Tabelle fehlen.")
                                                                     : QStringLiteral("Die Suchindizes der neuen Tabelle "
                                                                                      "fehlen: %1").arg(grund));
        zielDb->CheckTableThorough(datei);
        zielDb.reset(); // lets go of the new file before it moves
        if (const int r = win::SyncToDisk({neu, temp}); r != win::CopyResult::Ok)
            throw db::DbError(r == win::CopyResult::TargetFullOrProtected ? db::DbError::Kind::DiskFull : db::DbError::Kind::Io,
                              QStringLiteral("Die neue Tabelle kann nicht auf den Datenträger geschrieben werden."));
        database->ReplaceTableFile(datei, neu, alt);
        QFile::remove(alt);
        EntferneOrdnerWennLeer(temp);
        e.Success = true;
        return e;
    } catch (const std::exception& ex) {
        e.Ursache = QString::fromUtf8(ex.what());
    } catch (...) {
    }
    {
        aufraeumen();
        e.Fehlercode = art.CodeRecord;
        e.Meldung = Fehler(art.CodeRecord,
                           QStringLiteral("Fehler beim Reorganisieren der %1-Datenbank.\r%2 von %3 Datensätzen wurden "
                                          "kopiert; die bisherige Tabelle bleibt unverändert.")
                               .arg(QLatin1String(art.Art))
                               .arg(e.Kopiert)
                               .arg(e.Gesamt));
        return e;
    }
}

namespace {

void ReOrgModul(TTabelle tabelle, bool& Success)
{
    const TReOrgArt& art = Art(tabelle);
    // The flag pair: events off, bulk state on.
    *art.EventsOn = false;
    *art.Running = true;
    const auto zurueck = [&] {
        *art.EventsOn = true;
        *art.Running = false;
    };
    // The caller's exclusive hold stays for the whole run; this one covers
    // the moment between the swap (which closes the exclusive table with
    // the other datasets) and its reopening below.
    std::shared_ptr<db::Database> gehalten;
    try {
        gehalten = db::Database::ForFolder(DBPath);
        gehalten->AcquireExclusive(TabellenDatei(tabelle));
    } catch (...) {
        gehalten.reset(); // the rebuild itself refuses then
    }
    const auto loslassen = qScopeGuard([&] {
        try {
            if (gehalten)
                gehalten->ReleaseExclusive(TabellenDatei(tabelle));
        } catch (...) {
        }
    });
    std::vector<db::DataSet*> offen;
    if (tabelle == TTabelle::Adressen && KRDB) {
        offen = {&KRDB->QPrint, &KRDB->QMain, &KRDB->QNamen};
    } else if (KRTermin) {
        if (tabelle == TTabelle::Termine) {
            KRTermin->TTReminder->stop();
            offen = {&KRTermin->QTPrint, &KRTermin->QTermin, &KRTermin->QTReminder};
            KRTermin->CloseTerminViews();
        } else if (tabelle == TTabelle::Aufgaben) {
            offen = {&KRTermin->QTaskPrint, &KRTermin->QTask};
            KRTermin->CloseTaskViews();
        } else {
            offen = {&KRTermin->QNotePrint, &KRTermin->QNote};
            KRTermin->CloseNoteViews();
        }
    }
    for (db::DataSet* ds : offen)
        ds->Close();

    TReOrgOptionen optionen;
    // The address rebuild copies the old table aside when the option asks;
    // the other three always do: the copy costs little and is the only way
    // back should a reorganised table turn out wrong later.
    optionen.Backup = tabelle == TTabelle::Adressen ? Optionen.AutoBackup : true;
    optionen.Fortschritt = [](int total, int done, const QString& text) {
        if (ProgressF && !ProgressF->isVisible())
            ui::dialogs().showModeless(*ProgressF);
        SetProgress(total, done, text);
    };
    TReOrgErgebnis e;
    try {
        e = ReOrgTabelle(DBPath, tabelle, optionen);
    } catch (...) {
        e.Meldung = FehlercodeText(art.CodeRecord, QStringLiteral("Fehler beim Reorganisieren der Datenbank."));
    }
    // The table is open exclusively again for the caller, the queries as
    // before. The swap closed the exclusive table with the other datasets;
    // without a rebuild it is still open and Open* keeps it.
    bool offenWieder = true;
    try {
        if (tabelle == TTabelle::Adressen && KRDB) {
            offenWieder = KRDB->OpenExclusive();
            KRDB->OpenDB();
            offenWieder = offenWieder && KRDB->QMain.Active();
        } else if (KRTermin) {
            if (tabelle == TTabelle::Termine)
                offenWieder = KRTermin->OpenTerminExclusive();
            else if (tabelle == TTabelle::Aufgaben)
                offenWieder = KRTermin->OpenTaskExclusive();
            else
                offenWieder = KRTermin->OpenNoteExclusive();
            KRTermin->OpenAllTables();
            if (tabelle == TTabelle::Termine)
                KRTermin->TTReminder->start();
        }
    } catch (...) {
        offenWieder = false;
    }
    zurueck();
    // Complete only when the new table opens again as well.
    if (e.Success && !offenWieder)
        ui::MessageDlg(FehlercodeText(art.CodeRecord, QStringLiteral("Die reorganisierte %1-Datenbank kann nicht geöffnet werden.")
                                                          .arg(QLatin1String(art.Art))),
                       ui::MsgKind::Error, ui::BtnOk);
    else if (e.Success)
        Success = true;
    else if (!e.Meldung.isEmpty())
        ui::MessageDlg(e.Meldung, ui::MsgKind::Error, ui::BtnOk);
    // The engine's reason (a full disk, a lock) for whoever reads the log.
    if (!e.Success && !e.Ursache.isEmpty())
        AddProtokollEntry(e.Meldung.section(u'\r', 0, 0) + QStringLiteral(" ") + e.Ursache, true);
}

} // namespace

void ReOrgKRDatabase(bool& Success) { ReOrgModul(TTabelle::Adressen, Success); }
void ReOrgTerminDatabase(bool& Success) { ReOrgModul(TTabelle::Termine, Success); }
void ReOrgTaskDatabase(bool& Success) { ReOrgModul(TTabelle::Aufgaben, Success); }
void ReOrgNoteDatabase(bool& Success) { ReOrgModul(TTabelle::Notizen, Success); }
