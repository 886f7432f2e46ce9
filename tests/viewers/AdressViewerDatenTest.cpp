/*
 * Runs the address data module TKRDB_AV on a folder other than DBPath and checks what a post
 * stores, where it stores it and which input it refuses. The fixture creates an address table in
 * both folders and sets AdressViewerVerwaltung.DBPfad before the module opens its query. The tests
 * then write through neu() and count rows per folder with zeilen(), so a write that lands in the
 * wrong folder shows up as a wrong count. Message boxes go to TestDialogs, which needs its answer
 * before the call that raises the box.
 */
#include "core/DaMoKR.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/Globals.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSchema.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// The address module of a further folder beside the program's own.
class AdressViewerDatenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
        win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
        ResetGlobals();
        DBPath = m_roots.dataDir();
        m_fremd = m_roots.path(QStringLiteral("fremd"));
        QDir().mkpath(m_fremd);
        db::Query q;
        ASSERT_TRUE(CreateTabelle(q, m_fremd, TTabelle::Adressen));
        ASSERT_TRUE(CreateTabelle(q, DBPath, TTabelle::Adressen));
        BuildDatumsFeldListe();
        AdressViewerVerwaltung.DBPfad = m_fremd;
        m_dialogs = std::make_unique<TestDialogs>();
        m_av = std::make_unique<TKRDB_AV>();
        m_av->OpenQMain();
    }

    void TearDown() override
    {
        // The module goes while the dialogs still exist; the faked clock and user name are global
        // and are taken back so that they do not reach the next test.
        m_av.reset();
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    // Returns whether the post was accepted. A refused post arrives as an exception, and Cancel()
    // then drops the pending row so that the next Append() starts from a clean state.
    bool neu(const QString& nachname, const QString& nummer)
    {
        db::Query& q = m_av->QMain;
        q.Append();
        q.FieldByName(QStringLiteral("Nachname")).SetAsString(nachname);
        q.FieldByName(QStringLiteral("Nummer")).SetAsString(nummer);
        q.FieldByName(QStringLiteral("Geburtstag")).SetAsDate(QDate(1970, 5, 17));
        AVPostByUser = true;
        try {
            q.Post();
            return true;
        } catch (const std::exception&) {
            q.Cancel();
            return false;
        }
    }

    // Counts with a query of its own directly on the given folder, so neither the module's open
    // query nor its position affects the number.
    static int zeilen(const QString& ordner)
    {
        db::Query z;
        z.SetDatabaseName(ordner);
        z.SQL().SetText(QStringLiteral("SELECT COUNT(*) AS n FROM krdaten.db"));
        z.Open();
        return z.FieldByName(QStringLiteral("n")).AsInteger();
    }

    TestRoots m_roots;
    QString m_fremd;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TKRDB_AV> m_av;
};

TEST_F(AdressViewerDatenTest, PostsOnTheViewedFolderWithShadowsAndAudit)
{
    EXPECT_EQ(KRDB, nullptr); // the program's own module is not replaced
    ASSERT_TRUE(neu(QStringLiteral("Müller"), QStringLiteral("7")));
    db::Query& q = m_av->QMain;
    // neu() sets neither GBS nor the two user fields, so these values can come only from the post:
    // the birthday 1970-05-17 as text and the name given in SetUp.
    EXPECT_EQ(q.FieldByName(QStringLiteral("GBS")).AsString(), QStringLiteral("17.05.1970"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("AENDUSER")).AsString(), QStringLiteral("tester"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ERFUSER")).AsString(), QStringLiteral("tester"));
    EXPECT_EQ(zeilen(m_fremd), 1);
    EXPECT_EQ(zeilen(DBPath), 0);
}

TEST_F(AdressViewerDatenTest, UniqueNumberIsTestedInTheViewedFolder)
{
    Optionen.UniqueNumber = true;
    {
        // A plain query puts number 8 into the program's own table, bypassing the module under
        // test.
        db::Query eigen;
        eigen.SetDatabaseName(DBPath);
        eigen.SetRequestLive(true);
        eigen.SQL().SetText(QStringLiteral("SELECT * FROM krdaten.db"));
        eigen.Open();
        eigen.Append();
        eigen.FieldByName(QStringLiteral("Nummer")).SetAsString(QStringLiteral("8"));
        eigen.Post();
    }
    ASSERT_TRUE(neu(QStringLiteral("Anna"), QStringLiteral("7")));
    // "8" exists only in the program's own folder: taken here.
    EXPECT_TRUE(neu(QStringLiteral("Berta"), QStringLiteral("8")));
    // Only the third post needs an answer, as number 7 already belongs to Anna. Clara is dropped,
    // leaving Anna and Berta as the two rows.
    m_dialogs->answer(ui::mrOk);
    EXPECT_FALSE(neu(QStringLiteral("Clara"), QStringLiteral("7")));
    ASSERT_FALSE(m_dialogs->asked().empty());
    EXPECT_TRUE(m_dialogs->asked().back().text.contains(QStringLiteral("existiert bereits")));
    EXPECT_EQ(zeilen(m_fremd), 2);
}

TEST_F(AdressViewerDatenTest, MissingFolderIsReportedAs26010)
{
    // The folder is never created, so reopening the query has to fail with exactly one box.
    AdressViewerVerwaltung.DBPfad = m_roots.path(QStringLiteral("weg"));
    m_dialogs->answer(ui::mrOk);
    m_av->OpenQMain();
    ASSERT_EQ(m_dialogs->asked().size(), 1u);
    EXPECT_TRUE(m_dialogs->asked().at(0).text.startsWith(QStringLiteral("DBModul <26010>: Fehler beim Verbinden")));
}

} // namespace
