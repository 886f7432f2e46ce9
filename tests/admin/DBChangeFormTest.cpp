#include "admin/DBChangeForm.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QPushButton>

#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

namespace {

class DBChangeFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        m_alt = m_roots.dataDir();
        m_neu = m_roots.path(QStringLiteral("neu"));
        QDir().mkpath(m_alt);
        QDir().mkpath(m_neu);
        for (TTabelle t : {TTabelle::Adressen, TTabelle::Termine}) {
            db::Query q;
            ASSERT_TRUE(CreateTabelle(q, m_alt, t));
        }
        WriteTestFile(m_alt + QStringLiteral("/Anreden.dat"), "bleibt\n");
        m_altPfad = DBPath;
        DBPath = m_alt;
        DBChange = TDBChange{};
        m_dialogs.install();
    }
    void TearDown() override { DBPath = m_altPfad; }

    std::unique_ptr<TDBChangeF> Manager()
    {
        auto f = std::make_unique<TDBChangeF>();
        f->CloseAllDatasets = [this] { ++m_geschlossen; };
        f->IsDBFolderReadOnly = [](const QString&) { return false; };
        f->SetZiel(m_neu);
        return f;
    }

    TestRoots m_roots;
    TestDialogs m_dialogs;
    QString m_alt, m_neu, m_altPfad;
    int m_geschlossen = 0;
};

TEST_F(DBChangeFormTest, CopyThenCancelRestoresDBPath)
{
    auto f = Manager();
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("BBDBConnect"))->isEnabled());
    m_dialogs.answer(ui::mrOk);
    f->BBDBCopyClick();
    EXPECT_EQ(m_geschlossen, 1); // closed before the copy
    EXPECT_TRUE(TabelleVorhanden(m_neu, TTabelle::Adressen));
    EXPECT_FALSE(QFile::exists(m_neu + QStringLiteral("/Anreden.dat"))); // pick lists stay behind
    EXPECT_EQ(DBPath, QDir::cleanPath(m_neu));
    // The folder as it is: its letters' case names another folder.
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Die Datenbankkopie im Ordner %1 wurde erfolgreich erstellt.")
                                                  .arg(QDir::toNativeSeparators(m_neu)));
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("BBOk"))->isEnabled());
    f->reject();
    EXPECT_EQ(DBPath, m_alt);
}

TEST_F(DBChangeFormTest, PopUpsCopyTheirSidesFolder)
{
    auto f = Manager();
    for (const auto& [item, folder] : {std::pair{"Verzeichnispfadkopieren1", m_alt}, std::pair{"Verzeichnispfadkopieren2", m_neu}}) {
        f->findChild<QAction*>(QLatin1String(item))->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(QDir::cleanPath(folder))) << item;
    }
}

TEST_F(DBChangeFormTest, SameFolderWithTrailingSeparatorIsRecognised)
{
    auto f = Manager();
    f->SetZiel(m_alt + QStringLiteral("/"));
    m_dialogs.answer(ui::mrOk);
    f->BBDBCopyClick();
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QStringLiteral("Aktuelles und neues Datenbankverzeichnis sind identisch.")));
    EXPECT_EQ(m_geschlossen, 0);
    EXPECT_TRUE(SameFolder(m_alt, m_alt + QStringLiteral("/./")));
}

TEST_F(DBChangeFormTest, MoveDeletesSourcesAfterVerifiedCopyAndKeepsTheFolder)
{
    auto f = Manager();
    m_dialogs.answer(ui::mrOk);
    f->BBDBShiftClick();
    EXPECT_FALSE(TabelleVorhanden(m_alt, TTabelle::Adressen));
    EXPECT_TRUE(TabelleVorhanden(m_neu, TTabelle::Adressen));
    EXPECT_TRUE(QFile::exists(m_alt + QStringLiteral("/Anreden.dat")));
    f->reject();
    EXPECT_EQ(DBPath, QDir::cleanPath(m_neu)); // a moved database stays where it went
}

TEST_F(DBChangeFormTest, CreateAndConnect)
{
    auto f = Manager();
    m_dialogs.answer(ui::mrOk);
    f->BBNewDBClick();
    EXPECT_TRUE(TabelleVorhanden(m_neu, TTabelle::Adressen));
    EXPECT_TRUE(TabelleVorhanden(m_neu, TTabelle::Termine));
    EXPECT_EQ(f->LastAction(), 2);
    f->BBOkClick();
    EXPECT_TRUE(DBChange.OK);
    EXPECT_EQ(DBPath, QDir::cleanPath(m_neu));

    DBPath = m_alt;
    auto g = Manager();
    EXPECT_TRUE(g->findChild<QPushButton*>(QStringLiteral("BBDBConnect"))->isEnabled());
    g->BBDBConnectClick();
    EXPECT_EQ(g->LastAction(), 3);
    EXPECT_EQ(DBPath, QDir::cleanPath(m_neu));
}

} // namespace
