/*
 * Tables are created, upgraded from older layouts, probed for exclusive use and dropped, with real
 * files in the data folder of a TestRoots. For an upgrade, createOld writes a table with some
 * columns missing, insert fills it, ConvertTable or ConvertTerminTable brings it up to date, and
 * columns, declaredType and rows read back what came out. Progress reports go through recorder()
 * into m_schritte, where they are compared step by step, and dialogs are caught by TestDialogs.
 * The upgrades also leave their outcome in globals, which SetUp resets before each test.
 */
#include "core/TabellenSchema.h"

#include <QDir>

#include <set>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/Globals.h"
#include "core/ListenU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/AndererProzess.h"
#include "tests/support/TestSupport.h"

namespace {

// One progress report of an upgrade. The members stand in the order of the callback's arguments,
// and the tests fill them by position, so {45, 1, kSchritt} means step 1 of 45.
struct Schritt {
    int total;
    int done;
    QString text;
    bool operator==(const Schritt&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Schritt.
// A failed comparison then reads "1/45 ..." with the step before the total, the reverse of the
// member order.
void PrintTo(const Schritt& s, std::ostream* os)
{
    *os << s.done << "/" << s.total << " " << s.text.toStdString();
}


// An upgrade reports in this order: kSchritt for the columns added, kFertig once after them, kInit
// for the rows whose fields are filled in, and an index text for the indexes.
const QString kSchritt = QStringLiteral("der Datenbank in das Mirvelo 2008-Format konvertiert.");
const QString kFertig = QStringLiteral("Konvertierung ins Mirvelo-2008-Format abgeschlossen");
const QString kInit = QStringLiteral("der Mirvelo 2008-Datenbankfelder initialisiert.");
const QString kIndex = QStringLiteral("der Suchindex der Adressen aufgebaut.");
const QString kTerminIndex = QStringLiteral("der Suchindex der Termine aufgebaut.");

class TabellenSchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works in a folder
        // that is not there.
        ASSERT_TRUE(m_roots.isValid());
        // One test sets DBOperationActive by hand and the upgrades set further globals; without
        // the reset, the outcome would depend on the order of the tests.
        ResetGlobals();
        m_folder = m_roots.dataDir();
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    // An older table: the current columns without the ones named.
    void createOld(TTabelle tabelle, const std::set<QString>& ohne)
    {
        // Each column has a line of its own that starts with its name: "Land2 CHARACTER(50)," is
        // found by "Land2". The names must match in case, and one that matches no line removes
        // nothing without any notice. The PRIMARY KEY line follows the columns, so every column
        // line ends in a comma and can go without breaking the statement.
        QStringList lines = CreateTableLines(tabelle);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const QString& line) { return ohne.count(line.section(QLatin1Char(' '), 0, 0)); }),
                    lines.end());
        // Plain SQL in place of CreateTabelle, so the table also lacks the indexes, as an older
        // file would.
        db::Database::ForFolder(m_folder)->ExecSQL(lines.join(QLatin1Char('\n')));
    }

    // The names come in file order; tests compare whole lists and rely on it.
    QStringList columns(TTabelle tabelle)
    {
        QStringList names;
        for (const db::FieldDef& def : db::Database::ForFolder(m_folder)->TableFields(TabellenDatei(tabelle)))
            names << def.name;
        return names;
    }

    // Gives the type as it is written in the file, spelling included, which shows whether a column
    // came from CreateTabelle or from an upgrade. An unknown column gives an empty string.
    QString declaredType(TTabelle tabelle, const QString& column)
    {
        for (const db::FieldDef& def : db::Database::ForFolder(m_folder)->TableFields(TabellenDatei(tabelle)))
            if (def.name.compare(column, Qt::CaseInsensitive) == 0)
                return def.declaredType;
        return {};
    }

    // Appends one row with the given text values.
    void insert(TTabelle tabelle, const std::vector<std::pair<const char*, const char*>>& werte)
    {
        db::Query q;
        q.SetDatabaseName(m_folder);
        // Append and Post need an editable result, which has to be asked for before Open.
        q.SetRequestLive(true);
        q.SQL().Add(QStringLiteral("SELECT * FROM ") + TabellenDatei(tabelle));
        q.Open();
        q.Append();
        // Values are handed over as text, booleans too ("True"). Columns that are not named stay
        // NULL, and several tests depend on that.
        for (const auto& [feld, wert] : werte)
            q.FieldByName(QString::fromUtf8(feld)).SetAsString(QString::fromUtf8(wert));
        q.Post();
    }

    // The rows in key order, with the values of the given columns (NULL as "<null>").
    std::vector<QStringList> rows(TTabelle tabelle, const QStringList& cols)
    {
        db::Query q;
        q.SetDatabaseName(m_folder);
        // Nr counts up by itself, so key order is the order of insertion and expected rows can be
        // listed in that order.
        q.SQL().Add(QStringLiteral("SELECT * FROM ") + TabellenDatei(tabelle) + QStringLiteral(" ORDER BY Nr"));
        q.Open();
        std::vector<QStringList> out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (const QString& c : cols) {
                const db::Field& f = q.FieldByName(c);
                row << (f.IsNull() ? QStringLiteral("<null>") : f.AsString());
            }
            out.push_back(row);
        }
        return out;
    }

    // The steps of the indexes from step ab on: one per index still missing
    // (total, 1 .. total), then the text index's; how many there are.
    size_t indexSchritte(size_t ab)
    {
        // With 0 the caller's size check would hold even if no index had been built, so the tests
        // that start at 60 and 15 first assert that there are more steps than that.
        if (m_schritte.size() <= ab)
            return 0;
        // The total is taken from the first step, so a further index does not break the tests.
        // With ab = 60 and a total of 30, steps 60 to 89 count 1 to 30, step 90 is the text index,
        // and the result is 31.
        const int n = m_schritte[ab].total;
        EXPECT_GE(n, 30); // the column indexes of a table that had none
        // The second condition stops at the end of a list that is too short; the caller's size
        // check then reports the missing steps.
        for (int i = 0; i < n && ab + static_cast<size_t>(i) < m_schritte.size(); ++i)
            EXPECT_EQ(m_schritte[ab + static_cast<size_t>(i)], (Schritt{n, i + 1, kIndex}));
        const size_t ende = ab + static_cast<size_t>(n);
        if (ende < m_schritte.size()) {
            EXPECT_EQ(m_schritte[ende], (Schritt{1000, 1000, kIndex})); // the search index of the rows
        }
        return static_cast<size_t>(n) + 1;
    }

    // The callback holds a pointer to the fixture and must not outlive the test. It appends, so a
    // test that runs two upgrades clears m_schritte in between if it wants to see the second
    // alone.
    SchemaProgress recorder()
    {
        return [this](int total, int done, const QString& text) { m_schritte.push_back({total, done, text}); };
    }

    // Counts windows that were shown, such as the progress window, and leaves out the messages
    // that wait for an answer.
    static int shown(const TestDialogs& dialogs)
    {
        return int(std::count_if(dialogs.asked().begin(), dialogs.asked().end(),
                                 [](const ui::Asked& a) { return a.what == QLatin1String("show"); }));
    }

    TestRoots m_roots;
    QString m_folder;
    std::vector<Schritt> m_schritte;
};

std::set<QString> namen(std::initializer_list<const char*> list)
{
    std::set<QString> out;
    for (const char* n : list)
        out.insert(QString::fromLatin1(n));
    return out;
}

} // namespace

TEST_F(TabellenSchemaTest, CreateTableLines)
{
    const QStringList adressen = CreateTableLines(TTabelle::Adressen);
    // 106 columns and four lines around them: CREATE TABLE, the opening bracket, PRIMARY KEY and
    // the closing bracket. The columns therefore start at index 2.
    ASSERT_EQ(adressen.size(), 106 + 4);
    EXPECT_EQ(adressen.first(), QStringLiteral("CREATE TABLE \"KRDaten.DB\""));
    EXPECT_EQ(adressen[1], QStringLiteral("("));
    EXPECT_EQ(adressen[2], QStringLiteral("Nr Autoinc,"));
    EXPECT_EQ(adressen[4], QStringLiteral("Nummer CHARACTER(30),"));
    EXPECT_EQ(adressen[100], QStringLiteral("PAdrArt Boolean,"));
    EXPECT_EQ(adressen[adressen.size() - 2], QStringLiteral("PRIMARY KEY(Nr)"));
    EXPECT_EQ(adressen.last(), QStringLiteral(")"));
    EXPECT_EQ(CreateTableLines(TTabelle::Termine).first(), QStringLiteral("CREATE TABLE \"MVTermin.DB\""));
    EXPECT_EQ(CreateTableLines(TTabelle::Aufgaben).first(), QStringLiteral("CREATE TABLE \"MVTask.DB\""));
    EXPECT_EQ(CreateTableLines(TTabelle::Notizen).size(), 19 + 4);
}

TEST_F(TabellenSchemaTest, CreatesEveryTableWithItsColumnsAndTypes)
{
    TestDialogs dialogs; // nothing may be asked
    for (const TTabelle t : {TTabelle::Adressen, TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen}) {
        SCOPED_TRACE(TabellenDatei(t).toStdString());
        EXPECT_FALSE(TabelleVorhanden(m_folder, t));
        db::Query q;
        EXPECT_TRUE(CreateTabelle(q, m_folder, t));
        EXPECT_TRUE(TabelleVorhanden(m_folder, t));
        QStringList expected;
        for (const TSpalte& s : TabellenSpalten(t))
            expected << QLatin1String(s.Name);
        // Compares the order of the columns as well as their names.
        EXPECT_EQ(columns(t), expected);
        EXPECT_FALSE(CreateTabelle(q, m_folder, t)); // already there: refused silently
    }
    // Spelling counts: the type of TerminID has a space before its bracket, while CHARACTER(30) in
    // the address table has none.
    EXPECT_EQ(declaredType(TTabelle::Adressen, QStringLiteral("Bemerk")), QStringLiteral("BLOB(40,1)"));
    EXPECT_EQ(declaredType(TTabelle::Adressen, QStringLiteral("PAdrArt")), QStringLiteral("Boolean"));
    EXPECT_EQ(declaredType(TTabelle::Termine, QStringLiteral("TerminID")), QStringLiteral("CHARACTER (30)"));
    // A new appointment table has its indexes from the start.
    const auto database = db::Database::ForFolder(m_folder);
    EXPECT_TRUE(database->HasIndex(QStringLiteral("mvtermin.db"), QStringLiteral("TerminDat")));
    EXPECT_TRUE(database->HasIndex(QStringLiteral("mvtermin.db"), QStringLiteral("TerminArt"), true));
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(TabellenSchemaTest, MissingTerminTablesAreCreatedAndOthersLeftAlone)
{
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, m_folder, TTabelle::Termine));
    // The row is a marker: had the existing table been made anew, it would be gone at the end.
    insert(TTabelle::Termine, {{"TerminArt", "Zahnarzt"}});
    CreateMissingTerminTables(m_folder);
    EXPECT_TRUE(TabelleVorhanden(m_folder, TTabelle::Aufgaben));
    EXPECT_TRUE(TabelleVorhanden(m_folder, TTabelle::Notizen));
    // The address table does not belong to this group and must not appear as a side effect.
    EXPECT_FALSE(TabelleVorhanden(m_folder, TTabelle::Adressen));
    EXPECT_EQ(rows(TTabelle::Termine, {QStringLiteral("TerminArt")}), (std::vector<QStringList>{{"Zahnarzt"}}));

    // A folder that does not exist ends in an exception, not in a return value to be checked.
    EXPECT_THROW(CreateMissingTerminTables(m_folder + QStringLiteral("/fehlt")), db::DbError);
}

TEST_F(TabellenSchemaTest, DropTabelle)
{
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, m_folder, TTabelle::Notizen));
    EXPECT_TRUE(DropTabelle(q, m_folder, TTabelle::Notizen));
    EXPECT_FALSE(TabelleVorhanden(m_folder, TTabelle::Notizen));
    // Dropping a table that is no longer there is reported by false and does not throw.
    EXPECT_FALSE(DropTabelle(q, m_folder, TTabelle::Notizen));
}

TEST_F(TabellenSchemaTest, ConvertTerminTableAddsTheFourColumns)
{
    TestDialogs dialogs;
    createOld(TTabelle::Termine, namen({"TSerienNr", "Prioritaet", "TStatus", "STSettings"}));
    insert(TTabelle::Termine, {{"TerminArt", "Alt"}, {"Status", "frei"}});
    DBOperationActive = true; // as inside a restore

    EXPECT_TRUE(ConvertTerminTable(m_folder, recorder()));
    EXPECT_TRUE(TerminTabelleKonvertiert);
    // The upgrade must put back the value it found and not simply clear the flag, or the operation
    // around it would lose its mark.
    EXPECT_TRUE(DBOperationActive);
    EXPECT_TRUE(FieldEventsActive);
    // The four columns, then the five indexes the older file lacks.
    std::vector<Schritt> expected{
        {45, 1, kSchritt}, {45, 2, kSchritt}, {45, 3, kSchritt}, {45, 4, kSchritt}, {45, 45, kFertig}};
    for (int i = 1; i <= 5; ++i)
        expected.push_back({5, i, kTerminIndex});
    EXPECT_EQ(m_schritte, expected);
    const auto database = db::Database::ForFolder(m_folder);
    EXPECT_TRUE(database->HasIndex(QStringLiteral("mvtermin.db"), QStringLiteral("TerminDat")));
    for (const char* spalte : {"TerminArt", "Kategorie", "Status", "TDS"})
        EXPECT_TRUE(database->HasIndex(QStringLiteral("mvtermin.db"), QLatin1String(spalte), true)) << spalte;
    EXPECT_GE(shown(dialogs), 1);
    // Added columns go to the end of the table: 26 older ones come first, then the four new ones
    // in the order in which they were added.
    EXPECT_EQ(columns(TTabelle::Termine).mid(26),
              (QStringList{"TSerienNr", "Prioritaet", "TStatus", "STSettings"}));
    EXPECT_EQ(declaredType(TTabelle::Termine, QStringLiteral("TSerienNr")), QStringLiteral("INTEGER"));
    // The old row survives with its values, and the added columns are NULL in it.
    EXPECT_EQ(rows(TTabelle::Termine, {"TerminArt", "Status", "TSerienNr", "TStatus"}),
              (std::vector<QStringList>{{"Alt", "frei", "<null>", "<null>"}}));

    // A current table: nothing added, nothing shown.
    m_schritte.clear();
    dialogs.clearAsked();
    // The second run works on the file just upgraded. It must also set the global back to false,
    // which still says true from the first run.
    EXPECT_FALSE(ConvertTerminTable(m_folder, recorder()));
    EXPECT_FALSE(TerminTabelleKonvertiert);
    EXPECT_TRUE(m_schritte.empty());
    EXPECT_EQ(shown(dialogs), 0);
}

TEST_F(TabellenSchemaTest, ConvertTableFromTheOldestLayout)
{
    TestDialogs dialogs;
    std::set<QString> neu;
    for (const char* n : {"AdrID", "Nummer2", "Rufname", "Firma", "Firma2", "Branche", "Abteilung", "Briefanrede",
                          "Titel", "Bundesland", "PPLZ", "Postfach", "PFax2", "Mobil2", "Gruppe", "Zuordnung1",
                          "Zuordnung2", "Internet2", "PPosition", "Persoenlich1", "Persoenlich2", "Bildpfad",
                          "ERFUSER", "AENDUSER", "Kunde", "Lieferant", "Privat", "Zusatz3", "Zusatz4", "Zusatz5",
                          "Zusatz6", "Zusatz7", "Zusatz8", "PAdresse1", "PAdresse2", "PAdresse3", "PAdresse4",
                          "PAdresse5", "PAdresse6", "PAdresse7", "Sonstige", "PAdrArt", "Land2", "Bundesland2",
                          "PLZ2", "PPLZ2", "Ort2", "Strasse2", "Postfach2", "T_Kontakt1", "T_Kontakt2",
                          "S_Kontakt1", "S_Kontakt2", "S_Kontakt3", "S_Kontakt4"})
        neu.insert(QString::fromLatin1(n));
    // The set would swallow a name listed twice, and the step numbers below count on 55.
    ASSERT_EQ(neu.size(), 55u);
    createOld(TTabelle::Adressen, neu);
    // The four rows cover the splitting of Anrede: a title after the salutation moves to Titel
    // ("Frau Prof. Dr." becomes "Frau" and "Prof. Dr."), "Herrn" and "Familie" stay whole, and
    // "herr Dr." also gets its capital letter.
    insert(TTabelle::Adressen, {{"Nachname", "A"}, {"Anrede", "Frau Prof. Dr."}, {"Mark", "True"}});
    insert(TTabelle::Adressen, {{"Nachname", "B"}, {"Anrede", "Herrn"}});
    insert(TTabelle::Adressen, {{"Nachname", "C"}, {"Anrede", "Familie"}});
    insert(TTabelle::Adressen, {{"Nachname", "D"}, {"Anrede", "herr Dr."}});

    EXPECT_TRUE(ConvertTable(m_folder, recorder()));
    EXPECT_TRUE(AdrTabelleKonvertiert);
    EXPECT_EQ(columns(TTabelle::Adressen).size(), 106);
    // A column added by the upgrade is declared BOOLEAN, while CreateTabelle writes Boolean.
    EXPECT_EQ(declaredType(TTabelle::Adressen, QStringLiteral("PAdrArt")), QStringLiteral("BOOLEAN"));

    ASSERT_GT(m_schritte.size(), 60u);
    // Steps 0 to 54 are the columns, 55 the closing report, 56 to 59 the four rows, and the
    // indexes start at 60.
    EXPECT_EQ(m_schritte[0], (Schritt{55, 1, kSchritt}));
    EXPECT_EQ(m_schritte[54], (Schritt{55, 55, kSchritt}));
    EXPECT_EQ(m_schritte[55], (Schritt{55, 55, kFertig}));
    EXPECT_EQ(m_schritte[56], (Schritt{4, 1, kInit}));
    EXPECT_EQ(m_schritte[59], (Schritt{4, 4, kInit}));
    EXPECT_EQ(m_schritte.size(), 60 + indexSchritte(60));

    const QStringList cols{"Nachname", "Anrede", "Titel", "Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"};
    // The five flags from Kunde to PAdrArt are new and get False. Mark was there before the
    // upgrade, so its NULL in B, C and D stays.
    const std::vector<QStringList> expected{
        {"A", "Frau", "Prof. Dr.", "True", "False", "False", "False", "False", "False"},
        {"B", "Herrn", "<null>", "<null>", "False", "False", "False", "False", "False"},
        {"C", "Familie", "<null>", "<null>", "False", "False", "False", "False", "False"},
        {"D", "Herr", "Dr.", "<null>", "False", "False", "False", "False", "False"},
    };
    EXPECT_EQ(rows(TTabelle::Adressen, cols), expected);
    EXPECT_TRUE(FieldEventsActive);
    EXPECT_FALSE(DBOperationActive);
}

TEST_F(TabellenSchemaTest, ConvertTableSecondStepOnlyCountsFourteen)
{
    createOld(TTabelle::Adressen, namen({"Land2", "Bundesland2", "PLZ2", "PPLZ2", "Ort2", "Strasse2", "Postfach2",
                                         "T_Kontakt1", "T_Kontakt2", "S_Kontakt1", "S_Kontakt2", "S_Kontakt3",
                                         "S_Kontakt4"}));
    insert(TTabelle::Adressen, {{"Nachname", "Alt"}, {"Kunde", "True"}});
    TestDialogs dialogs;
    EXPECT_TRUE(ConvertTable(m_folder, recorder()));
    ASSERT_GT(m_schritte.size(), 15u);
    // 13 columns are missing but the total is 14: the closing report takes the last count. Step 14
    // is the single row, and the indexes follow from 15.
    EXPECT_EQ(m_schritte[0], (Schritt{14, 1, kSchritt}));
    EXPECT_EQ(m_schritte[12], (Schritt{14, 13, kSchritt}));
    EXPECT_EQ(m_schritte[13], (Schritt{14, 14, kFertig}));
    EXPECT_EQ(m_schritte[14], (Schritt{1, 1, kInit}));
    EXPECT_EQ(m_schritte.size(), 15 + indexSchritte(15));
    // Here the flag columns existed already. The True in Kunde is kept, and the NULL in Lieferant
    // and PAdrArt becomes False.
    EXPECT_EQ(rows(TTabelle::Adressen, {"Kunde", "Lieferant", "PAdrArt"}),
              (std::vector<QStringList>{{"True", "False", "False"}}));
}

TEST_F(TabellenSchemaTest, ConvertTableGivesAnOlderFileItsIndexesAndKeepsEveryRow)
{
    // With no column left out the layout is current; what the file lacks is its indexes.
    createOld(TTabelle::Adressen, {});
    for (int i = 0; i < 30; ++i)
        insert(TTabelle::Adressen, {{"Nachname", i % 2 ? "Groß" : "Müller"}, {"Ort", "Köln"}});
    const auto database = db::Database::ForFolder(m_folder);
    EXPECT_FALSE(database->HasTextIndex(QStringLiteral("krdaten.db")));
    TestDialogs dialogs;
    // The result speaks of columns alone: it is false although the indexes are built in this very
    // call.
    EXPECT_FALSE(ConvertTable(m_folder, recorder())); // no column added
    EXPECT_TRUE(database->HasTextIndex(QStringLiteral("krdaten.db")));
    for (const char* spalte : {"Nachname", "Ort", "PLZ", "GBS"})
        EXPECT_TRUE(database->HasIndex(QStringLiteral("krdaten.db"), QLatin1String(spalte), true)) << spalte;
    for (const char* spalte : {"Geburtstag", "GBSi", "GBSSi", "DTS4i"})
        EXPECT_TRUE(database->HasIndex(QStringLiteral("krdaten.db"), QLatin1String(spalte))) << spalte;
    // Every index with the progress window on, from the first.
    EXPECT_EQ(m_schritte.size(), indexSchritte(0));
    // Building the indexes must not lose or double a row; the umlauts and the ß in the names go
    // through it too.
    EXPECT_EQ(rows(TTabelle::Adressen, {"Nachname"}).size(), 30u);
    EXPECT_GE(shown(dialogs), 1); // the progress window
    // At the next start there is nothing left to do.
    m_schritte.clear();
    ConvertTable(m_folder, recorder());
    EXPECT_TRUE(m_schritte.empty());
}

TEST_F(TabellenSchemaTest, ConvertTableOnACurrentTableChangesNothing)
{
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, m_folder, TTabelle::Adressen));
    insert(TTabelle::Adressen, {{"Nachname", "Neu"}, {"Anrede", "Herr Dr."}});
    TestDialogs dialogs;
    EXPECT_FALSE(ConvertTable(m_folder, recorder()));
    EXPECT_FALSE(AdrTabelleKonvertiert);
    EXPECT_TRUE(m_schritte.empty());
    EXPECT_EQ(shown(dialogs), 0);
    // "Herr Dr." stays unsplit and Kunde stays NULL: rows are worked over after columns were
    // added, not at every start.
    EXPECT_EQ(rows(TTabelle::Adressen, {"Anrede", "Titel", "Kunde"}),
              (std::vector<QStringList>{{"Herr Dr.", "<null>", "<null>"}}));
}

#ifdef Q_OS_UNIX
TEST_F(TabellenSchemaTest, ColumnsThatCannotBeAddedAreReportedNotCounted)
{
    createOld(TTabelle::Adressen, namen({"Land2", "S_Kontakt4"}));
    createOld(TTabelle::Termine, namen({"TStatus"}));
    insert(TTabelle::Adressen, {{"Nachname", "Alt"}});
    // The log has to be running, since the failed statement is looked up in LogListe further down.
    ASSERT_TRUE(InitProtokoll());
    {
        // Both files are held until the end of this block, where the two objects are destroyed.
        // The upgrade after the block depends on that.
        AndererProzess adressen(m_folder, QStringLiteral("krdaten.db"));
        AndererProzess termine(m_folder, QStringLiteral("mvtermin.db"));
        ASSERT_TRUE(adressen.holds());
        ASSERT_TRUE(termine.holds());
        TestDialogs dialogs;
        // One answer for each of the two error messages, address table first, then appointments.
        dialogs.answer(ui::mrOk).answer(ui::mrOk);
        EXPECT_FALSE(ConvertTable(m_folder, recorder()));
        EXPECT_FALSE(AdrTabelleKonvertiert);
        EXPECT_FALSE(ConvertTerminTable(m_folder, recorder()));
        EXPECT_FALSE(TerminTabelleKonvertiert);
        // A column that could not be added must not move the progress on.
        EXPECT_TRUE(m_schritte.empty());
        ASSERT_EQ(dialogs.asked().size(), 2u);
        // One message names all the missing columns, not one message per column.
        EXPECT_EQ(dialogs.asked()[0].text,
                  QStringLiteral("Fehlercode <1540>: Die Adress-Datenbank konnte nicht vollständig in das Mirvelo "
                                 "2008-Format konvertiert werden.\rFolgende Felder fehlen: Land2, S_Kontakt4"));
        EXPECT_EQ(dialogs.asked()[1].text,
                  QStringLiteral("Fehlercode <7011>: Die Termin-Datenbank konnte nicht vollständig in das Mirvelo "
                                 "2008-Format konvertiert werden.\rFolgende Felder fehlen: TStatus"));
        // Pending log entries are written out before LogListe is read.
        FlushProtokoll();
        EXPECT_TRUE(LogListe.join(QLatin1Char('\n')).contains(QStringLiteral("ALTER TABLE \"KRDaten.db\" Add Land2 CHARACTER(50)")));
        // The row is untouched: without an added column the flags are not filled in either.
        EXPECT_EQ(rows(TTabelle::Adressen, {"Kunde"}), (std::vector<QStringList>{{"<null>"}}));
    }
    // Once the other program is gone, the next start completes the upgrade.
    EXPECT_TRUE(ConvertTable(m_folder, recorder()));
    EXPECT_TRUE(ConvertTerminTable(m_folder, recorder()));
    // Kunde now has its False, so the filling of the rows was made up for together with the
    // columns.
    EXPECT_EQ(rows(TTabelle::Adressen, {"Kunde", "Land2"}), (std::vector<QStringList>{{"False", "<null>"}}));
}

TEST_F(TabellenSchemaTest, ExclusiveProbeWhileAnotherProgramHoldsTheTable)
{
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, m_folder, TTabelle::Notizen));
    // The table has to exist before the other process takes hold of it, so the order of these
    // steps matters.
    AndererProzess anderer(m_folder, QStringLiteral("MVNote.db"));
    ASSERT_TRUE(anderer.holds());
    TestDialogs dialogs;
    dialogs.answer(ui::mrOk);
    db::Table t;
    EXPECT_FALSE(OpenTabelleExklusiv(t, m_folder, TTabelle::Notizen, false));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text,
              QStringLiteral("Die Notiz-Datenbank kann für diese Bearbeitung\rnicht im Exklusive-Modus geöffnet "
                             "werden.\rBeenden Sie zuerst alle anderen Programme,\rdie auf die Daten von MIRVELO "
                             "zugreifen\rund führen Sie die Funktion erneut aus."));
    EXPECT_EQ(dialogs.asked()[0].buttons, unsigned(ui::BtnOk | ui::BtnHelp));
    // Dropping needs the table for itself as well, so it is refused and the file stays whole.
    EXPECT_FALSE(DropTabelle(q, m_folder, TTabelle::Notizen));
    EXPECT_TRUE(TabelleVorhanden(m_folder, TTabelle::Notizen));
}
#endif

TEST_F(TabellenSchemaTest, ListContainsComparesInPlainUpperCase)
{
    const QStringList list{"Nachname", "Straße"};
    EXPECT_TRUE(ListContains(QStringLiteral("NACHNAME"), list));
    EXPECT_TRUE(ListContains(QStringLiteral("straße"), list));
    // Plain upper case leaves ß as it is, so "straße" and "Straße" meet while "STRASSE" differs.
    // UpperCaseUmlaut, which turns ß into SS, would make them equal.
    EXPECT_FALSE(ListContains(QStringLiteral("STRASSE"), list));
    EXPECT_FALSE(ListContains(QStringLiteral("Name"), list));
}

TEST_F(TabellenSchemaTest, AnEmptyTableFileIsMadeAgainAfterTheUserIsTold)
{
    // A crash while the file was made left it without its table.
    WriteTestFile(m_folder + QStringLiteral("/KRDaten.DB"), QByteArray());
    ASSERT_TRUE(InitProtokoll());
    // The file is there but holds no table, and that counts as missing.
    EXPECT_FALSE(TabelleVorhanden(m_folder, TTabelle::Adressen));
    TestDialogs dialogs;
    dialogs.answer(ui::mrOk);
    db::Query q;
    // Unlike a table that exists, which is refused, the empty file is replaced once the message
    // has been answered.
    EXPECT_TRUE(CreateTabelle(q, m_folder, TTabelle::Adressen));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.asked()[0].text.contains(QStringLiteral("KRDaten.DB enthält keine Daten")))
        << dialogs.asked()[0].text.toStdString();
    EXPECT_TRUE(TabelleVorhanden(m_folder, TTabelle::Adressen));
    // A row written and read back shows that the new table can be used, not merely that it is
    // there.
    insert(TTabelle::Adressen, {{"Nachname", "Neu"}});
    EXPECT_EQ(rows(TTabelle::Adressen, {"Nachname"}), (std::vector<QStringList>{{"Neu"}}));
}

TEST_F(TabellenSchemaTest, ColumnsNoUpgradeAddsAreReportedOnce)
{
    // The upgrade knows how to add Land2 but not Ort, so one gap is closed and the other has to be
    // reported.
    createOld(TTabelle::Adressen, namen({"Ort", "Land2"}));
    ASSERT_TRUE(InitProtokoll());
    TestDialogs dialogs;
    dialogs.answer(ui::mrOk);
    EXPECT_TRUE(ConvertTable(m_folder, recorder())) << "Land2 is added";
    QStringList meldungen;
    // The progress window is recorded as "show" in the same list and must be left out, or the
    // count of messages would be wrong.
    for (const ui::Asked& a : dialogs.asked())
        if (a.what != QLatin1String("show"))
            meldungen << a.text;
    ASSERT_EQ(meldungen.size(), 1) << meldungen.join(u'|').toStdString();
    // Land2 is not named, since it was added before the message was put together.
    EXPECT_TRUE(meldungen[0].endsWith(QStringLiteral("Folgende Felder fehlen: Ort"))) << meldungen[0].toStdString();
}
