// What a second program on the same data folder can do to this one's
// records: it changes or deletes a record while this program edits it.
#include <QCoreApplication>
#include <QProcess>

#include <iostream>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

constexpr const char* kHelperVar = "MIRVELO_OTHER_PROGRAM";

} // namespace

// The second program of the tests below (skipped when run on its own).
TEST(OtherProgramHelper, Post)
{
    const QString spec = qEnvironmentVariable(kHelperVar);
    if (spec.isEmpty())
        GTEST_SKIP() << "the second program of OtherProgramTest";
    const QString folder = spec.section(u'|', 0, 0);
    const QString change = spec.section(u'|', 1);
    try {
        db::Query q;
        q.SetDatabaseName(folder);
        q.SQL().Add(u("SELECT * FROM krdaten.db"));
        q.SetRequestLive(true);
        q.Open();
        if (change == u"DELETE") {
            q.Delete();
        } else {
            q.Edit();
            for (const QString& pair : change.split(u';'))
                q.FieldByName(pair.section(u'=', 0, 0)).SetAsString(pair.section(u'=', 1));
            q.Post();
        }
        std::cout << "posted" << std::endl;
    } catch (const db::DbError& e) {
        std::cout << "failed " << e.text().toStdString() << std::endl;
    }
}

class OtherProgramTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CreateAddresses();
        AddAddress(u("Eins"), u("Anna"), u("Bonn"));
        OpenQuery(q, {u("SELECT * FROM krdaten.db")});
    }

    // Another program on the same folder: this test program run again as
    // a second process, whose dataset edits (or deletes) address 1.
    // change: "Feld=Wert;Feld=Wert" or "DELETE".
    void other(const QString& change)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHelperVar), dir() + u'|' + change);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {u("--gtest_filter=OtherProgramHelper.Post")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_TRUE(out.contains(u("posted"))) << out.toStdString();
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
    other(u("Ort=Berlin"));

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
        const char* change;
        const char* after;
    } faelle[] = {
        {"other field", "Vorname=Berta", "Eins|Berta|Köln"},
        {"other field emptied", "Vorname=", "Eins||Köln"},
        {"same value", "Ort=Köln;Vorname=Carla", "Eins|Carla|Köln"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        other(u("Vorname=Anna;Ort=Bonn"));
        q.Edit(); // reads the record as it is now
        q.FieldByName(u("Ort")).SetAsString(u("Köln"));
        other(u(f.change));
        EXPECT_NO_THROW(q.Post());
        EXPECT_EQ(stored(), QStringList{u(f.after)});
    }
}

TEST_F(OtherProgramTest, StampsOfTheBeforePostHandlerAreNoConflict)
{
    // As the address module writes the date and user of each change.
    q.BeforePost = [](db::DataSet& ds) { ds.FieldByName(u("Vorname")).SetAsString(u("Stempel B")); };
    q.Edit();
    q.FieldByName(u("Ort")).SetAsString(u("Köln"));
    other(u("Vorname=Stempel A"));
    EXPECT_NO_THROW(q.Post());
    EXPECT_EQ(stored(), QStringList{u("Eins|Stempel B|Köln")});
}

TEST_F(OtherProgramTest, ARecordDeletedMeanwhileIsNotReportedAsSaved)
{
    q.Edit();
    q.FieldByName(u("Ort")).SetAsString(u("Köln"));
    other(u("DELETE"));

    EXPECT_EQ(postError(), db::DbError::Kind::Changed);
    EXPECT_TRUE(m_message.contains(u("von einem anderen Benutzer gelöscht"))) << m_message.toStdString();
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    EXPECT_EQ(field("Ort"), u("Köln"));
    EXPECT_TRUE(stored().isEmpty());
    q.Cancel();
}
