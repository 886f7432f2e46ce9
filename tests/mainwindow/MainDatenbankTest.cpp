#include "mainwindow/MainDatenbank.h"

#include <QDialog>
#include <QMenu>

#include "core/ListenU.h"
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
