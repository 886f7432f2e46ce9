// Several files of a folder replaced as one: a failure or a kill at any
// step leaves (after the recovery at the next start) the whole old set.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class FileReplaceTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CreateAddresses();
        AddAddress(u("Alt"));
        WriteTestFile(dir() + u("/Anreden.dat"), "alt\n");
        // The new set, waiting in a working folder inside the data folder.
        m_neu = dir() + u("/Arbeit");
        QDir().mkpath(m_neu);
        QFile::copy(dir() + u("/KRDaten.DB"), m_neu + u("/KRDaten.DB"));
        WriteTestFile(m_neu + u("/Anreden.dat"), "neu\n");
        WriteTestFile(m_neu + u("/Briefe.txt"), "neu\n"); // no old file of that name
        {
            auto neu = db::Database::ForFolder(m_neu);
            neu->ExecSQL(u("UPDATE krdaten.db SET Nachname = 'Neu'"));
        }
        m_alt = Stand();
        for (const QString& f : QDir(m_neu).entryList(QDir::Files))
            m_neuStand[f] = ReadTestFile(m_neu + u'/' + f);
    }

    // Both sets as SetUp made them.
    void Herstellen()
    {
        for (const QString& f : QDir(dir()).entryList(QDir::Files))
            if (!f.startsWith(u("Mirvelo.")))
                QFile::remove(dir() + u'/' + f);
        for (auto it = m_alt.begin(); it != m_alt.end(); ++it)
            WriteTestFile(dir() + u'/' + it.key(), it.value());
        QDir(m_neu).removeRecursively();
        QDir().mkpath(m_neu);
        for (auto it = m_neuStand.begin(); it != m_neuStand.end(); ++it)
            WriteTestFile(m_neu + u'/' + it.key(), it.value());
    }
    void TearDown() override { db::SetReplaceFaultHook({}); }

    QList<db::Database::FileReplacement> Tausch() const
    {
        QList<db::Database::FileReplacement> t;
        // The table's name in any case: the folder's file is found.
        t.push_back({u("krdaten.db"), m_neu + u("/KRDaten.DB"), m_neu + u("/KRDaten.DB.alt")});
        for (const char* name : {"Anreden.dat", "Briefe.txt"})
            t.push_back({u(name), m_neu + u'/' + u(name), m_neu + u'/' + u(name) + u(".alt")});
        return t;
    }

    // The files of the data folder with their bytes (not the engine's own).
    QMap<QString, QByteArray> Stand() const
    {
        QMap<QString, QByteArray> m;
        for (const QString& f : QDir(dir()).entryList(QDir::Files))
            if (!f.startsWith(u("Mirvelo.")))
                m[f] = ReadTestFile(dir() + u'/' + f);
        return m;
    }

    QString Nachname() { return Rows(u("SELECT Nachname FROM krdaten.db"), u("Nachname")).value(0); }

    QString m_neu;
    QMap<QString, QByteArray> m_alt, m_neuStand;
};

const char* const kSchritte[] = {"intent",      "old KRDaten.DB", "new KRDaten.DB", "old Anreden.dat",
                                 "new Anreden.dat", "new Briefe.txt", "sync",          "commit"};

TEST_F(FileReplaceTest, ReplacesAllFilesAndLeavesNoRecord)
{
    QStringList schritte;
    db::SetReplaceFaultHook([&](const QString& s) { schritte << s; });
    auto db = db::Database::ForFolder(dir());
    EXPECT_EQ(Nachname(), u("Alt")); // a dataset of this process on the table
    db->ReplaceFiles(Tausch());
    QStringList erwartet;
    for (const char* s : kSchritte)
        erwartet << u(s);
    EXPECT_EQ(schritte, erwartet);
    EXPECT_EQ(Nachname(), u("Neu"));
    EXPECT_EQ(ReadTestFile(dir() + u("/Anreden.dat")), "neu\n");
    EXPECT_EQ(ReadTestFile(dir() + u("/Briefe.txt")), "neu\n");
    EXPECT_FALSE(QFile::exists(dir() + u'/' + db::Database::IntentFileName()));
    EXPECT_EQ(db::Database::RecoverReplace(dir()), QString());
    EXPECT_EQ(Nachname(), u("Neu"));
}

// A failing step is undone at once; a kill at the same step is undone by
// the recovery that the next start runs.
TEST_F(FileReplaceTest, FailureOrKillAtEachStepLeavesTheOldSet)
{
    for (const bool kill : {false, true})
        for (const char* schritt : kSchritte) {
            SCOPED_TRACE(std::string(schritt) + (kill ? " kill" : " failure"));
            Herstellen();
            db::SetReplaceFaultHook([&](const QString& s) {
                if (s != u(schritt))
                    return;
                if (kill)
                    throw db::ReplaceKilled{};
                throw db::DbError(db::DbError::Kind::Io, u("injected"));
            });
            bool killed = false;
            try {
                db::Database::ForFolder(dir())->ReplaceFiles(Tausch());
                ADD_FAILURE() << "no failure";
            } catch (const db::ReplaceKilled&) {
                killed = true;
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.message(), u("injected"));
            }
            db::SetReplaceFaultHook({});
            EXPECT_EQ(killed, kill);
            if (kill) {
                const QString bericht = db::Database::RecoverReplace(dir());
                if (QString(u(schritt)) != u("intent")) {
                    EXPECT_TRUE(bericht.contains(u("rückgängig"))) << bericht.toStdString();
                }
            }
            EXPECT_FALSE(QFile::exists(dir() + u'/' + db::Database::IntentFileName()));
            EXPECT_EQ(Stand(), m_alt);
            EXPECT_EQ(Nachname(), u("Alt"));
        }
}

// A record cut short while it was written names nothing that moved.
TEST_F(FileReplaceTest, IncompleteRecordIsDropped)
{
    WriteTestFile(dir() + u'/' + db::Database::IntentFileName(), "MIRVELO-TAUSCH 1\nKRDaten.DB\tArbeit/KRD");
    EXPECT_TRUE(db::Database::RecoverReplace(dir()).contains(u("unvollständig")));
    EXPECT_FALSE(QFile::exists(dir() + u'/' + db::Database::IntentFileName()));
    EXPECT_EQ(Stand(), m_alt);
}

// A record far larger than one for the folder's files (sparse here) is not
// read: the recovery fails naming it and its limit, the record and every
// file stay as they are.
TEST_F(FileReplaceTest, OversizedRecordIsRefusedAndKept)
{
    const QString satz = dir() + u'/' + db::Database::IntentFileName();
    WriteTestFile(satz, "MIRVELO-TAUSCH 1\n");
    {
        QFile f(satz);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(qint64(40) * 1024 * 1024 * 1024));
    }
    try {
        db::Database::RecoverReplace(dir());
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(db::Database::IntentFileName())) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u("größer als"))) << e.message().toStdString();
    }
    EXPECT_EQ(QFileInfo(satz).size(), qint64(40) * 1024 * 1024 * 1024);
    EXPECT_EQ(Stand(), m_alt);
}

} // namespace
