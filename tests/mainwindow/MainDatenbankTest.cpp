#include "mainwindow/MainDatenbank.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QMenu>

#include "admin/Sicherung.h"
#include "core/ListenU.h"
#include "platform/db/Database.h"
#include "platform/win/UserInfo.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/AndererProzess.h"

namespace {

bool LogHat(const QString& text)
{
    for (const QString& zeile : LogListe)
        if (zeile.endsWith(text))
            return true;
    return false;
}

TEST_F(MainWindowTest, SwitchToARegisteredDatabaseAndBack)
{
    const QString alt = datenordner({{"Adler", "Anna"}});
    const QString neu = m_roots.path(QStringLiteral("zweite"));
    QDir().mkpath(neu);
    {
        db::Query q;
        ASSERT_TRUE(CreateTabelle(q, neu, TTabelle::Adressen));
        q.Close();
        q.SQL().SetText(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES ('Zander')"));
        q.ExecSQL();
    }
    TKR1F& w = starten();
    w.ShowDataPage();
    m_dialogs.answer(ui::mrNo); // no new overview
    SwitchToRegDB(w, neu);
    EXPECT_EQ(DBPath, neu);
    ASSERT_TRUE(KRDB->QMain.Active());
    EXPECT_EQ(KRDB->QMain.FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Zander"));
    EXPECT_TRUE(TabelleVorhanden(neu, TTabelle::Termine)); // missing tables made
    EXPECT_FALSE(DBOperationActive);

    // The open one again: said, nothing changes.
    m_dialogs.answer(ui::mrOk);
    SwitchToRegDB(w, neu);
    EXPECT_TRUE(m_dialogs.asked().back().text.endsWith(QStringLiteral("wird bereits verwendet.")));

    // A folder without a database: 930, its two log lines, back on the old one.
    const QString leer = m_roots.path(QStringLiteral("leer"));
    QDir().mkpath(leer);
    m_dialogs.answer(ui::mrOk);
    SwitchToRegDB(w, leer);
    EXPECT_EQ(DBPath, neu);
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QStringLiteral("Fehlercode <930>: Die neue Datenbank")));
    EXPECT_TRUE(LogHat(QStringLiteral("Fehlercode <930>: Fehler beim Wechsel auf:  \"%1\"").arg(leer)));
    EXPECT_TRUE(LogHat(QStringLiteral("Fehlercode <930>: Zurück auf bisherige DB:  \"%1\"").arg(neu)));
    EXPECT_TRUE(KRDB->QMain.Active());
    EXPECT_FALSE(DBOperationActive);
    EXPECT_TRUE(FieldEventsActive);
    (void)alt;
}

TEST_F(MainWindowTest, TheRegisteredDatabasesDropDownOpensTheFolderOfItsItem)
{
    datenordner({{"Adler", "Anna"}});
    const QString neu = m_roots.path(QStringLiteral("zweite"));
    QDir().mkpath(neu);
    {
        db::Query q;
        ASSERT_TRUE(CreateTabelle(q, neu, TTabelle::Adressen));
    }
    TKR1F& w = starten();
    w.ShowDataPage();
    auto* pm = w.findChild<QMenu*>(QStringLiteral("PMRegDB"));
    ASSERT_TRUE(pm);
    const auto item = [&](const char* name) { return pm->findChild<QAction*>(QLatin1String(name)); };
    ASSERT_TRUE(w.findChild<QAction*>(QStringLiteral("TBRegDB")));

    RegDB = {};
    RegDB[2] = DBPath;
    RegDB[5] = neu;
    w.PMRegDBPopup();
    EXPECT_EQ(item("pmiRegDB0")->text(), QStringLiteral("[LEER]"));
    EXPECT_FALSE(item("pmiRegDB0")->isEnabled());
    EXPECT_TRUE(item("pmiRegDB0")->isVisible());
    EXPECT_FALSE(item("pmiRegDB1")->isVisible());
    EXPECT_TRUE(item("pmiRegDB2")->isChecked());
    EXPECT_EQ(item("pmiRegDB5")->text(), QStringLiteral("5:  ") + neu);
    EXPECT_EQ(item("pmiRegDB5")->toolTip(), QStringLiteral(" Datenbank öffnen:  ") + neu);
    EXPECT_TRUE(item("pmiRegistrierteDatenbanken1")->isEnabled());
    DBOperationActive = true;
    w.PMRegDBPopup();
    EXPECT_FALSE(item("pmiRegistrierteDatenbanken1")->isEnabled());
    DBOperationActive = false;

    m_dialogs.answer(ui::mrNo); // no new overview
    item("pmiRegDB5")->trigger();
    EXPECT_EQ(DBPath, neu);
    EXPECT_TRUE(KRDB->QMain.Active());
    RegDB = {};
}

TEST_F(MainWindowTest, WriteProbeOfAFolder)
{
    datenordner();
    EXPECT_FALSE(IsDBFolderReadOnly(m_roots.dataDir()));
    EXPECT_TRUE(IsDBFolderReadOnly(m_roots.path(QStringLiteral("fehlt"))));
    // The probe leaves nothing behind.
    EXPECT_TRUE(QDir(m_roots.dataDir()).entryList({QStringLiteral("MV*.db")}, QDir::Files).isEmpty());
}

} // namespace

namespace {

// A restore of the address table (its one address "Neu") killed between
// its renames: the old table lies only in KRDBRestore, under the new
// table's file name (returned) + ".alt".
QString AbgebrochenerTausch(const QString& folder)
{
    const QString neu = folder + QStringLiteral("/KRDBRestore");
    QDir().mkpath(neu);
    {
        db::Query q;
        EXPECT_TRUE(CreateTabelle(q, neu, TTabelle::Adressen));
        q.Close();
        q.SQL().SetText(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES ('Neu')"));
        q.ExecSQL();
    }
    const QString datei = QFileInfo(db::Database::ForFolder(neu)->TableFilePath(QStringLiteral("krdaten.db"))).fileName();
    db::SetReplaceFaultHook([](const QString& s) {
        if (s.startsWith(QLatin1String("new ")))
            throw db::ReplaceKilled{};
    });
    EXPECT_THROW(db::Database::ForFolder(folder)->ReplaceFiles(
                     {{QStringLiteral("krdaten.db"), neu + u'/' + datei, neu + u'/' + datei + QStringLiteral(".alt")}}),
                 db::ReplaceKilled);
    db::SetReplaceFaultHook({});
    EXPECT_FALSE(TabelleVorhanden(folder, TTabelle::Adressen));
    return datei;
}

// The start puts the old table back before it looks for the data folder,
// says so in the log and asks nothing.
TEST_F(MainWindowTest, StartUndoesASwapCutShortByAKill)
{
    const QString folder = datenordner({{"Alt"}});
    const QString neu = folder + QStringLiteral("/KRDBRestore");
    (void)AbgebrochenerTausch(folder);

    starten();
    ASSERT_TRUE(KRDB->QMain.Active());
    EXPECT_EQ(KRDB->QMain.FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Alt"));
    bool geloggt = false;
    for (const QString& zeile : LogListe)
        geloggt |= zeile.contains(QStringLiteral("rückgängig gemacht"));
    EXPECT_TRUE(geloggt);
    EXPECT_FALSE(QDir(neu).exists()) << "the working folder goes too";
}

// The same kill, then the record changed (its flag reads 0): the start
// undoes and removes nothing and says so; a user who then presses Return
// in each box ends the program with the data as they were, never on a new
// empty database.
TEST_F(MainWindowTest, ReturnAfterAChangedSwapRecordKeepsTheData)
{
    const QString folder = datenordner({{"Alt"}});
    const QString neu = folder + QStringLiteral("/KRDBRestore");
    const QString datei = AbgebrochenerTausch(folder);
    const QString vermerk = folder + u'/' + db::Database::IntentFileName();
    QByteArray text = ReadTestFile(vermerk);
    ASSERT_TRUE(text.contains("\t1\n"));
    text.replace("\t1\n", "\t0\n");
    WriteTestFile(vermerk, text);
    const QByteArray alt = ReadTestFile(neu + u'/' + datei + QStringLiteral(".alt"));

    m_dialogs.pressReturn().pressReturn();
    m_programm = CreateMainWindowAndModules({});
    ASSERT_EQ(m_dialogs.asked().size(), 2u);
    EXPECT_TRUE(m_dialogs.asked()[0].text.contains(db::Database::IntentFileName())) << m_dialogs.asked()[0].text.toStdString();
    EXPECT_TRUE(m_dialogs.asked()[1].text.startsWith(QStringLiteral("Fehlercode <010>:")));
    EXPECT_EQ(m_dialogs.asked()[1].defaultButton, unsigned(ui::BtnCancel));
    EXPECT_TRUE(!m_programm.MainForm || m_programm.MainForm->StartAborted());
    EXPECT_EQ(DBPath, folder);
    EXPECT_FALSE(TabelleVorhanden(folder, TTabelle::Adressen)) << "no new empty table";
    EXPECT_EQ(ReadTestFile(neu + u'/' + datei + QStringLiteral(".alt")), alt);
    EXPECT_TRUE(QFileInfo::exists(vermerk));
}

} // namespace

namespace {

// Backup and restore as the user runs them: the backup writes its
// manifest; a backed-up table changed since is refused with its name and
// no success text, the data stay; an intact one restores.
TEST_F(MainWindowTest, RestoreRefusesAChangedBackupAndTakesAnIntactOne)
{
    const QString folder = datenordner({{"Alt"}});
    const QString sicherung = m_roots.path(QStringLiteral("sicherung"));
    QDir().mkpath(sicherung);
    TKR1F& main = starten();
    const QString datei = QFileInfo(db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("krdaten.db"))).fileName();
    const auto auswahl = [&](const QString& ziel, const QString& quelle) {
        m_dialogs.onModal(QStringLiteral("TBackupF"), [=](QDialog& d) {
            BackupRestore.Dateien = {ziel + u'/', quelle + u'/' + datei};
            BackupRestore.OK = true;
            d.accept();
        });
    };
    const auto texte = [&] {
        QStringList t;
        for (const auto& a : m_dialogs.asked())
            t << a.text;
        return t.join(u'\n');
    };
    auswahl(sicherung, folder);
    m_dialogs.answer(ui::mrOk);
    main.findChild<QAction*>(QStringLiteral("miBackup"))->trigger();
    ASSERT_TRUE(texte().contains(QStringLiteral("erfogreich"))) << texte().toStdString();
    ASSERT_TRUE(QFile::exists(sicherung + u'/' + ManifestDatei()));

    // One letter of the record changed in the backup.
    QByteArray bytes = ReadTestFile(sicherung + u'/' + datei);
    bytes[bytes.indexOf("Alt")] = 'X';
    WriteTestFile(sicherung + u'/' + datei, bytes);
    {
        db::Query q;
        q.SetDatabaseName(folder);
        q.SQL().SetText(QStringLiteral("UPDATE krdaten.db SET Nachname = 'Neu'"));
        q.ExecSQL();
    }
    const qsizetype vorher = m_dialogs.asked().size();
    auswahl(folder, sicherung);
    m_dialogs.answer(ui::mrYes); // replace KRDaten.DB
    m_dialogs.answer(ui::mrOk);  // the error box
    main.findChild<QAction*>(QStringLiteral("miRestore"))->trigger();
    const QString fehler = m_dialogs.asked().back().text;
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Fehlercode <535>"))) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(datei)) << fehler.toStdString();
    EXPECT_FALSE(texte().mid(texte().indexOf(m_dialogs.asked().at(vorher).text)).contains(QStringLiteral("erfolgreich")));
    EXPECT_EQ(gespeichert(folder, "Nachname"), QStringList{QStringLiteral("Neu")});

    // A fresh backup over the changed one, then its restore.
    auswahl(sicherung, folder);
    m_dialogs.answer(ui::mrYes); // replace the file in the backup folder
    m_dialogs.answer(ui::mrOk);
    main.findChild<QAction*>(QStringLiteral("miBackup"))->trigger();
    auswahl(folder, sicherung);
    m_dialogs.answer(ui::mrYes); // replace KRDaten.DB
    m_dialogs.answer(ui::mrOk);  // success
    m_dialogs.answer(ui::mrNo);  // no new overview
    main.findChild<QAction*>(QStringLiteral("miRestore"))->trigger();
    EXPECT_TRUE(texte().contains(QStringLiteral("Die Datenwiederherstellung wurde erfolgreich durchgeführt.")));
    ASSERT_TRUE(KRDB->QMain.Active());
    EXPECT_EQ(KRDB->QMain.FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Neu"));
}

TEST_F(MainWindowTest, RestoreAsksOnceWhenJaAlleIsAnswered)
{
    const QString quelle = m_roots.path(QStringLiteral("sicherung"));
    const QString ziel = m_roots.path(QStringLiteral("daten2"));
    QDir().mkpath(quelle);
    QDir().mkpath(ziel);
    QStringList dateien;
    for (const char* name : {"Anreden.dat", "Orte.dat", "KR1Cfg.ini"}) {
        WriteTestFile(quelle + u'/' + QLatin1String(name), "neu");
        WriteTestFile(ziel + u'/' + QLatin1String(name), "alt");
        dateien << quelle + u'/' + QLatin1String(name);
    }
    // Ja for the first, "Ja, alle" for the second: the third is not asked.
    m_dialogs.answer(ui::mrYes).answer(ui::mrYesToAll);
    EXPECT_EQ(win::CopyFilesToFolder(dateien, ziel, KopierOptionen()), win::CopyResult::Ok);
    ASSERT_EQ(m_dialogs.asked().size(), 2u);
    EXPECT_TRUE(m_dialogs.asked()[0].text.contains(QStringLiteral("ist bereits vorhanden.\rMöchten Sie sie ersetzen?")));
    EXPECT_TRUE(m_dialogs.asked()[0].buttons & ui::BtnYesToAll);
    for (const char* name : {"Anreden.dat", "Orte.dat", "KR1Cfg.ini"})
        EXPECT_EQ(ReadTestFile(ziel + u'/' + QLatin1String(name)), QByteArray("neu")) << name;
}

// The backup's copy shows its window with progress and "Abbrechen"; a
// cancel in the middle of a large file leaves every file of the target,
// the checksum list included, as it was.
TEST_F(MainWindowTest, BackupShowsProgressAndACancelLeavesTheTargetAsItWas)
{
    const QString quelle = m_roots.path(QStringLiteral("quelle"));
    const QString ziel = m_roots.path(QStringLiteral("ziel"));
    QDir().mkpath(quelle);
    QDir().mkpath(ziel);
    QStringList dateien;
    for (const char* name : {"Anreden.dat", "Gross.txt", "Orte.dat"}) {
        WriteTestFile(quelle + u'/' + QLatin1String(name),
                      QByteArray(qstrcmp(name, "Gross.txt") == 0 ? 8 * 1024 * 1024 : 1000, 'n'));
        dateien << quelle + u'/' + QLatin1String(name);
    }
    WriteTestFile(ziel + QStringLiteral("/Anreden.dat"), "alt");
    ASSERT_EQ(SichereDateien({quelle + QStringLiteral("/Orte.dat")}, ziel), 0);
    const auto stand = [&] {
        QMap<QString, QByteArray> m;
        for (const QString& f : QDir(ziel).entryList(QDir::Files | QDir::Hidden))
            m[f] = ReadTestFile(ziel + u'/' + f);
        return m;
    };
    const auto vorher = stand();

    win::CopyOptions o = KopierOptionen(QStringLiteral("Datenbank - Sicherung"));
    o.confirmOverwrite = nullptr; // replace without asking
    const auto fenster = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<QDialog*>(w); f && w->objectName() == QLatin1String("CopyProgressWindow"))
                return f;
        return static_cast<QDialog*>(nullptr);
    };
    int meldungen = 0;
    QString titel;
    bool sichtbar = false;
    const auto fortschritt = o.progress;
    o.progress = [&](const win::CopyProgress& p) {
        ++meldungen;
        if (p.currentFile.endsWith(QLatin1String("Gross.txt")) && p.bytesDone > 2000 + 1024 * 1024 && fenster()) {
            titel = fenster()->windowTitle();
            sichtbar = fenster()->isVisible();
            fenster()->findChild<QPushButton*>(QStringLiteral("Abbrechen"))->click();
        }
        return fortschritt(p);
    };
    EXPECT_EQ(SichereDateien(dateien, ziel, o), win::CopyResult::Cancelled);
    EXPECT_EQ(titel, QStringLiteral("Datenbank - Sicherung"));
    EXPECT_TRUE(sichtbar);
    EXPECT_GT(meldungen, 4);
    EXPECT_EQ(stand(), vorher);
}

} // namespace

namespace {

TEST_F(MainWindowTest, UserAdministrationOpensAfterItsNoteWhenAnotherProgramHasTheTable)
{
    win::SetAdministratorOverride(true);
    const QString folder = datenordner({{"Meier", "Anna"}});
    // Started before this program opens the table, so that it shares no file with it.
    AndererProzess anderer(folder, QStringLiteral("krdaten.db"));
    ASSERT_TRUE(anderer.holds());
    TKR1F& w = starten();
    bool geoeffnet = false;
    // The table's own note, then the administration's.
    m_dialogs.answer(ui::mrOk).answer(ui::mrOk);
    m_dialogs.onModal(QStringLiteral("TUserAdminF"), [&](QDialog& d) {
        geoeffnet = true;
        d.reject();
    });
    w.findChild<QAction*>(QStringLiteral("miBenutzerverwaltung1"))->trigger();
    win::SetAdministratorOverride(std::nullopt);
    ASSERT_EQ(m_dialogs.asked().size(), 3u);
    EXPECT_TRUE(m_dialogs.asked()[1].text.contains(QStringLiteral("exklusiven Zugriff")));
    EXPECT_TRUE(geoeffnet);
}

} // namespace
