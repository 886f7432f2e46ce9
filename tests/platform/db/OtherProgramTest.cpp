// What a second program on the same data folder can do to this one's
// records: it changes or deletes a record while this program edits it.
#include <QProcess>
#include <QStandardPaths>

#include <sqlite3.h>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

class OtherProgramTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CreateAddresses();
        AddAddress(u("Eins"), u("Anna"), u("Bonn"));
        OpenQuery(q, {u("SELECT * FROM krdaten.db")});
    }

    // Another program writes to the table file: the sqlite3 shell where it
    // is installed (a real second process), else a connection of its own.
    void other(const QString& sql)
    {
        const QString file = dir() + u("/KRDaten.DB");
        const QString shell = QStandardPaths::findExecutable(u("sqlite3"));
        if (!shell.isEmpty()) {
            QProcess p;
            p.start(shell, {u("-bail"), file, sql});
            ASSERT_TRUE(p.waitForFinished(10000));
            ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            return;
        }
        sqlite3* conn = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &conn), SQLITE_OK);
        const int rc = sqlite3_exec(conn, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(conn);
        ASSERT_EQ(rc, SQLITE_OK);
    }

    db::DbError::Kind postError()
    {
        try {
            q.Post();
        } catch (const db::DbError& e) {
            m_message = e.message();
            return e.kind();
        }
        return db::DbError::Kind::General;
    }
    QString field(const char* name) { return q.FieldByName(u(name)).AsString(); }
    QStringList stored() { return Rows(u("SELECT * FROM krdaten.db"), u("Nachname, Vorname, Ort")); }

    db::Query q;
    QString m_message;
};

TEST_F(OtherProgramTest, AChangedFieldIsNotOverwritten)
{
    q.Edit();
    q.FieldByName(u("Ort")).SetAsString(u("Köln"));
    other(u("UPDATE KRDaten SET Ort = 'Berlin' WHERE Nr = 1"));

    EXPECT_EQ(postError(), db::DbError::Kind::Changed);
    EXPECT_TRUE(m_message.contains(u("anderen Benutzer geändert (Ort)"))) << m_message.toStdString();
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    EXPECT_EQ(field("Ort"), u("Köln")) << "the input is kept";
    EXPECT_EQ(stored(), QStringList{u("Eins|Anna|Berlin")});

    // Saving again after the message means to replace the other value.
    q.Post();
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    EXPECT_EQ(stored(), QStringList{u("Eins|Anna|Köln")});
}

TEST_F(OtherProgramTest, ChangesToOtherFieldsOrToTheSameValueAreKept)
{
    const struct {
        const char* name;
        const char* sql;
        const char* after;
    } faelle[] = {
        {"other field", "UPDATE KRDaten SET Vorname = 'Berta' WHERE Nr = 1", "Eins|Berta|Köln"},
        {"other field emptied", "UPDATE KRDaten SET Vorname = NULL WHERE Nr = 1", "Eins||Köln"},
        {"same value", "UPDATE KRDaten SET Ort = 'Köln', Vorname = 'Carla' WHERE Nr = 1", "Eins|Carla|Köln"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        other(u("UPDATE KRDaten SET Vorname = 'Anna', Ort = 'Bonn' WHERE Nr = 1"));
        q.Edit(); // reads the record as it is now
        q.FieldByName(u("Ort")).SetAsString(u("Köln"));
        other(u(f.sql));
        EXPECT_NO_THROW(q.Post());
        EXPECT_EQ(stored(), QStringList{u(f.after)});
    }
}

TEST_F(OtherProgramTest, ARecordDeletedMeanwhileIsNotReportedAsSaved)
{
    q.Edit();
    q.FieldByName(u("Ort")).SetAsString(u("Köln"));
    other(u("DELETE FROM KRDaten WHERE Nr = 1"));

    EXPECT_EQ(postError(), db::DbError::Kind::Changed);
    EXPECT_TRUE(m_message.contains(u("von einem anderen Benutzer gelöscht"))) << m_message.toStdString();
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    EXPECT_EQ(field("Ort"), u("Köln"));
    EXPECT_TRUE(stored().isEmpty());
    q.Cancel();
}
