// A statement opened again is translated and prepared once: the second open
// takes both from the connection, but only while the table, its columns and
// indexes and the parameter values are what the translation was made for.
#include <QFile>

#include <sqlite3.h>

#include "platform/db/Database.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

class TranslationReuseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CreateAddresses();
        AddAddress(QStringLiteral("Müller"), QStringLiteral("Hans"), QStringLiteral("Berlin"));
        AddAddress(QStringLiteral("Meier"), {}, QStringLiteral("Bonn"));
        m_db = db::Database::ForFolder(dir());
    }

    // The fields of the statement's result, joined by ",".
    QString felder(const QString& sql)
    {
        db::Query q;
        OpenQuery(q, {sql});
        return q.FieldNames().join(u',');
    }

    std::shared_ptr<db::Database> m_db;
};

const QString kAlle = QStringLiteral("SELECT * FROM krdaten.db WHERE Nr > 0");

TEST_F(TranslationReuseTest, ColumnsChangedByThisProgramAreSeenAtTheNextOpen)
{
    // Another dataset keeps the table in use, so it stays attached and
    // locked between the opens, as the overview's views keep it.
    db::Query halter;
    OpenQuery(halter, {QStringLiteral("SELECT Nr FROM krdaten.db")});
    const QString vorher = felder(kAlle);
    ASSERT_TRUE(vorher.endsWith(QLatin1String("Bemerk")));
    EXPECT_EQ(felder(kAlle), vorher);

    Exec(QStringLiteral("ALTER TABLE \"krdaten.db\" ADD Titel CHARACTER(30)"));
    EXPECT_EQ(felder(kAlle), vorher + QStringLiteral(",Titel"));

    Exec(QStringLiteral("ALTER TABLE \"krdaten.db\" DROP Bemerk"));
    EXPECT_EQ(felder(kAlle), vorher.chopped(QStringLiteral(",Bemerk").size()) + QStringLiteral(",Titel"));
    EXPECT_EQ(Rows(kAlle, QStringLiteral("Nachname,Titel")), QStringList({QStringLiteral("Müller|"), QStringLiteral("Meier|")}));
}

TEST_F(TranslationReuseTest, ColumnAddedByAnotherProgramIsSeenAtTheNextOpen)
{
    const QString vorher = felder(kAlle);
    // Nobody here uses the table now: another program may change it.
    sqlite3* fremd = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir() + QStringLiteral("/KRDaten.DB")).constData(), &fremd), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(fremd, "ALTER TABLE KRDaten ADD COLUMN Titel CHARACTER(30)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(fremd);
    EXPECT_EQ(felder(kAlle), vorher + QStringLiteral(",Titel"));
}

TEST_F(TranslationReuseTest, AnIndexSetAsideIsNoLongerLookedUp)
{
    m_db->CreateTextIndex(QStringLiteral("krdaten.db"));
    db::Query halter;
    OpenQuery(halter, {QStringLiteral("SELECT Nr FROM krdaten.db")});
    const QString suche = QStringLiteral("SELECT * FROM krdaten.db WHERE UPPER(Nachname) LIKE UPPER('%zoll%')");
    EXPECT_TRUE(Rows(suche, QStringLiteral("Nachname")).isEmpty());
    // Without its index the text is searched row by row; a translation
    // that still looked it up would miss the rows written meanwhile.
    ASSERT_TRUE(m_db->SetIndexesAside(QStringLiteral("krdaten.db")));
    AddAddress(QStringLiteral("Zoller"));
    EXPECT_EQ(Rows(suche, QStringLiteral("Nachname")), QStringList{QStringLiteral("Zoller")});
    m_db->RestoreIndexes(QStringLiteral("krdaten.db"));
    EXPECT_EQ(Rows(suche, QStringLiteral("Nachname")), QStringList{QStringLiteral("Zoller")});
}

TEST_F(TranslationReuseTest, ParameterValuesAreTranslatedEachAsItIs)
{
    // An empty text also matches an empty field (NULL): the translation
    // depends on the value, not only on the statement.
    db::Query halter;
    OpenQuery(halter, {QStringLiteral("SELECT Nr FROM krdaten.db")});
    const QString sql = QStringLiteral("SELECT * FROM krdaten.db WHERE Vorname = :v");
    const struct {
        QVariant wert;
        QStringList zeilen;
    } faelle[] = {
        {QStringLiteral("Hans"), {QStringLiteral("Müller")}},
        {QString(QLatin1String("")), {QStringLiteral("Meier")}},
        {QStringLiteral("Hans"), {QStringLiteral("Müller")}},
        {QString(QLatin1String("")), {QStringLiteral("Meier")}},
        {QStringLiteral("Otto"), {}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Rows(sql, QStringLiteral("Nachname"), {{QStringLiteral("v"), f.wert}}), f.zeilen) << f.wert.toString().toStdString();
}

} // namespace
