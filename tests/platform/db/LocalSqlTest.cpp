// Local SQL as the program writes it, checked by the rows it returns.
#include <QDir>
#include <QFileInfo>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTranslator.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

// Runs Local SQL statements against a seeded test folder and compares what comes back as text. The
// DbTest cases call Seed() or CreateAddresses() first, send statements through Rows(), Exec() or a
// db::Query of their own, and check rows, row counts or the DbError thrown. Writes are checked by
// reading the table again with a second statement. The SqlNames tests at the end need no database
// and call the name lookup and the identifier quoting directly.
struct Case {
    const char* sql;
    // Field names separated by commas. Their values are joined with "|" in this order, so
    // "Startzeit,TerminDat" gives "14:30:00|10.03.2008".
    const char* fields;
    // One string per row in result order. An empty list means the statement must run without an
    // error and find nothing.
    QStringList rows;
};

// The literals hold UTF-8, where ü takes two bytes. Reading them as Latin-1 would give two
// characters and no comparison with an umlaut would match.
QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

// The cases share one seeded folder, so they may only read. Rows are compared in order, which is
// why each case that expects more than one row has an ORDER BY.
TEST_F(DbTest, LocalSqlStatementsReturnTheRowsTheProgramExpects)
{
    Seed();
    const Case cases[] = {
        // Table references by file name, any case, quoted or not.
        {"SELECT nr FROM krdaten.db WHERE nr <= 2 ORDER BY nr", "nr", {"1", "2"}},
        {"SELECT nr FROM \"KRDaten.DB\" WHERE nr <= 2 ORDER BY nr", "nr", {"1", "2"}},
        {"SELECT nr FROM KRDaten.db k WHERE k.nr = 2", "nr", {"2"}},
        {"SELECT krdaten.nr FROM krdaten.db WHERE krdaten.nr = 2", "nr", {"2"}},
        // Double-quoted strings; doubled quotes inside.
        {"SELECT nr FROM krdaten.db WHERE Ort = \"Berlin\"", "nr", {"1"}},
        {"SELECT nr FROM krdaten.db WHERE Nachname = 'O''Neil'", "nr", {"6"}},
        // German date literals against DATE, TIMESTAMP and TIME columns.
        {"SELECT nr FROM krdaten.db WHERE Geburtstag = \"03.04.1985\"", "nr", {"1"}},
        {"SELECT nr FROM krdaten.db WHERE (Geburtstag >= \"01.01.1975\") ORDER BY nr", "nr", {"1", "2"}},
        {"SELECT terminart FROM mvtermin.db WHERE (termindat = \"10.03.2008\")", "terminart", {"Zahnarzt"}},
        {"SELECT terminart FROM mvtermin.db WHERE (termindat BETWEEN \"08.03.2008\" AND  \"09.03.2008\") "
         "ORDER BY termindat ASC, startzeit ASC, endzeit ASC",
         "terminart", {"Meeting", u("Frühstück")}},
        {"SELECT terminart FROM mvtermin.db WHERE (termindat >= \"10.03.2008\") AND (endzeit > \"14:45\")", "terminart",
         {"Zahnarzt"}},
        {"SELECT nr FROM mvtermin.db WHERE termindat < \"10.03.2008 00:00\" ORDER BY nr", "nr", {"2", "3"}},
        {"SELECT Startzeit, TerminDat FROM mvtermin.db WHERE nr = 1", "Startzeit,TerminDat", {"14:30:00|10.03.2008"}},
        // True/False; NULL is neither.
        {"SELECT nr FROM mvtermin.db WHERE erinnerung = True", "nr", {"1"}},
        {"SELECT nr FROM mvtermin.db WHERE erinnerung = False", "nr", {"2"}},
        {"SELECT nr FROM krdaten.db WHERE Kunde = \"True\" ORDER BY nr", "nr", {"1", "4"}},
        {"SELECT nr FROM krdaten.db WHERE Kunde IS NULL ORDER BY nr", "nr", {"3", "5", "6"}},
        // Numbers written as text against integer columns.
        {"SELECT nr FROM mvtermin.db WHERE TSerienNr = \"5\"", "nr", {"1"}},
        {"SELECT nr FROM krdaten.db WHERE GBSi >= \"0\" ORDER BY nr", "nr", {}},
        // UPPER and LOWER know umlauts and ß.
        {"SELECT nr FROM krdaten.db WHERE UPPER(Nachname) = \"MÜLLER\"", "nr", {"1"}},
        {"SELECT nr FROM krdaten.db WHERE UPPER(Ort) = \"STRASSBERG\"", "nr", {"2"}},
        {"SELECT LOWER(Nachname) AS n FROM krdaten.db WHERE nr = 4", "n", {u("öztürk")}},
        // || keeps the other parts when one is empty.
        {"SELECT vorname || \" \" || nachname AS name FROM krdaten.db WHERE nr IN (1, 3) ORDER BY nr", "name",
         {"Hans Müller", " Adler"}},
        {"SELECT UPPER(nachname) ||\", \"|| vorname AS name FROM krdaten.db WHERE nr = 3", "name", {"ADLER, "}},
        // Comparing with "" also finds empty (NULL) fields.
        {"SELECT nr FROM krdaten.db WHERE Ort = \"\"", "nr", {"4"}},
        {"SELECT nr FROM krdaten.db WHERE (Vorname = \"\" AND Ort <> \"\")", "nr", {"3"}},
        // LIKE is case-sensitive (the memo search); UPPER on both sides ignores case.
        {"SELECT nr FROM krdaten.db WHERE Bemerk LIKE \"%Rückruf%\"", "nr", {"1"}},
        {"SELECT nr FROM krdaten.db WHERE Bemerk LIKE \"%rückruf%\"", "nr", {}},
        {"SELECT nr FROM krdaten.db WHERE UPPER(Bemerk) LIKE UPPER(\"%rückruf%\")", "nr", {"1"}},
        {"SELECT nr FROM krdaten.db WHERE UPPER(Nachname) LIKE UPPER(\"%mei%\")", "nr", {"2"}},
        {"SELECT terminart FROM mvtermin.db WHERE (TDS LIKE \"__.12.2010\")", "terminart", {"Urlaub"}},
        // An escape makes % and _ plain characters.
        {"SELECT nr FROM krdaten.db WHERE Bemerk LIKE \"100\\%%\" ESCAPE \"\\\"", "nr", {"3"}},
        {"SELECT nr FROM krdaten.db WHERE Ort LIKE \"%\\_1\" ESCAPE \"\\\"", "nr", {"6"}},
        {"SELECT nr FROM krdaten.db WHERE Ort LIKE \"K_ln\"", "nr", {"3"}},
        // German order, case ignored: Ä as A, Ö as O.
        {"SELECT Nachname FROM krdaten.db ORDER BY Nachname", "Nachname",
         {"Adler", "meier", u("Müller"), "O'Neil", u("Öztürk"), "Zander"}},
        {"SELECT Ort FROM krdaten.db WHERE Ort <> \"\" ORDER BY Ort DESC, nr", "Ort",
         {u("Straßberg"), u("Köln"), "Dublin_1", "Berlin", "berlin"}},
        // Aggregates, DISTINCT, ORDER BY position and alias.
        {"SELECT MAX(TSerienNr) AS NextTS FROM mvtermin.db", "NextTS", {"5"}},
        {"SELECT COUNT(*) AS n FROM krdaten.db WHERE Kunde = False", "n", {"1"}},
        {"SELECT DISTINCT UPPER(Ort) AS o FROM krdaten.db WHERE Ort LIKE \"%erlin\" ORDER BY 1", "o", {"BERLIN"}},
        {"SELECT nr, Nachname AS zuname FROM krdaten.db WHERE nr < 4 ORDER BY zuname DESC", "nr", {"1", "2", "3"}},
        // Local-SQL functions.
        {"SELECT SUBSTRING(Nachname FROM 2 FOR 3) AS s FROM krdaten.db WHERE nr = 5", "s", {"and"}},
        {"SELECT EXTRACT(YEAR FROM Geburtstag) AS y FROM krdaten.db WHERE nr = 2", "y", {"1980"}},
        {"SELECT TRIM(\"  x \") AS t FROM krdaten.db WHERE nr = 1", "t", {"x"}},
        // A subquery.
        {"SELECT nr FROM krdaten.db WHERE nr IN (SELECT nr FROM mvtermin.db WHERE erinnerung = True)", "nr", {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The try block sits inside the loop, so a statement that throws is reported with its
        // error text and the remaining cases still run.
        try {
            EXPECT_EQ(Rows(QString::fromUtf8(c.sql), QString::fromUtf8(c.fields)), c.rows);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.text().toStdString();
        }
    }
}

// Values are bound instead of written into the statement, so quotes in them need no doubling, and
// the column compared with decides how a value is read.
TEST_F(DbTest, ParametersAreTypedByTheirColumn)
{
    Seed();
    // The double quote is part of the value. It must neither end a string in the statement nor
    // match the apostrophe of O'Neil, so no row is found.
    EXPECT_EQ(Rows(QStringLiteral("SELECT nr FROM krdaten.db WHERE Nachname = :n"), QStringLiteral("nr"),
                   {{QStringLiteral("n"), QStringLiteral("O\"Neil")}}),
              QStringList{});
    // The statement says :N and the value is given as "n": parameter names match in any case.
    EXPECT_EQ(Rows(QStringLiteral("SELECT nr FROM krdaten.db WHERE Nachname = :N"), QStringLiteral("nr"),
                   {{QStringLiteral("n"), QStringLiteral("O'Neil")}}),
              QStringList{QStringLiteral("6")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT nr FROM krdaten.db WHERE Geburtstag = :d"), QStringLiteral("nr"),
                   {{QStringLiteral("d"), QDate(1980, 2, 29)}}),
              QStringList{QStringLiteral("2")});
    // A German date given as text finds the same row as the literal "10.03.2008" does, without the
    // caller converting it to a QDate first.
    EXPECT_EQ(Rows(QStringLiteral("SELECT nr FROM mvtermin.db WHERE TerminDat = :d"), QStringLiteral("nr"),
                   {{QStringLiteral("d"), QStringLiteral("10.03.2008")}}),
              QStringList{QStringLiteral("1")});
    // An empty text parameter finds empty fields, as the empty literal does.
    EXPECT_EQ(Rows(QStringLiteral("SELECT nr FROM krdaten.db WHERE Ort = :o"), QStringLiteral("nr"),
                   {{QStringLiteral("o"), QString()}}),
              QStringList{QStringLiteral("4")});
    // A query of its own instead of Rows(), so that the text is set without any parameter value
    // and Open() is the call that has to fail.
    db::Query q;
    q.SetDatabaseName(dir());
    q.SQL().Add(QStringLiteral("SELECT nr FROM krdaten.db WHERE Nachname = :fehlt"));
    try {
        q.Open();
        FAIL() << "open without a parameter value";
    } catch (const db::DbError& e) {
        // The message has to name the parameter, so that the missing value can be found in a
        // statement with several of them.
        EXPECT_TRUE(e.message().contains(QLatin1String("fehlt")));
    }
}

TEST_F(DbTest, StatementsStoreEmptyTextAsNullAndCutToTheWidth)
{
    Seed();
    // "Sehr langer Name" has 16 characters and comes back below as "Sehr lange", cut to 10 without
    // an error.
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = \"\", Nachname = \"Sehr langer Name\" WHERE nr = 1"));
    // No nr is given. The new row gets 7, the next number after the six seeded rows, and the
    // checks below rely on it.
    Exec(QStringLiteral("INSERT INTO krdaten.db (Nachname, Geburtstag, Kunde) VALUES (\"Neu\", \"24.12.1999\", False)"));
    // Row 1 is here because its Ort was set to "", row 4 because it was empty from the start, and
    // row 7 because the INSERT left Ort out.
    EXPECT_EQ(Rows(QStringLiteral("SELECT nr, Nachname FROM krdaten.db WHERE Ort IS NULL ORDER BY nr"), QStringLiteral("nr,Nachname")),
              (QStringList{QStringLiteral("1|Sehr lange"), QStringLiteral("4|Öztürk"), QStringLiteral("7|Neu")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Geburtstag, Kunde FROM krdaten.db WHERE nr = 7"), QStringLiteral("Geburtstag,Kunde")),
              QStringList{QStringLiteral("24.12.1999|False")});
    db::Query q;
    q.SetDatabaseName(dir());
    // The statement is spread over four lines. The line ends must separate words, or "krdaten.db"
    // and "WHERE" would run together.
    q.SQL().SetLines({QStringLiteral("DELETE FROM krdaten.db"), QStringLiteral("WHERE nr = 1"), QStringLiteral("OR nr = 3"),
                      QStringLiteral("OR nr = 99")});
    q.ExecSQL();
    // Only rows really deleted count: 1 and 3 exist, 99 does not.
    EXPECT_EQ(q.RowsAffected(), 2);
    // Six seeded rows plus one inserted minus two deleted leaves 5.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) AS n FROM krdaten.db"), QStringLiteral("n")), QStringList{QStringLiteral("5")});
    // A computed value with "%" signs is stored as it reads.
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = \"%1\" || \"ß%9F\" WHERE nr = 2"));
    // QString::arg() would take both %1 and %9 for place markers. If the value passed through
    // another arg() call on its way into the table, the text read back would differ.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Ort FROM krdaten.db WHERE nr = 2"), QStringLiteral("Ort")),
              QStringList{QStringLiteral("%1ß%9F")});
}

// A statement that cannot be carried out has to throw instead of returning an empty result, which
// a caller would take for "nothing found".
TEST_F(DbTest, UnknownConstructsFailWithTheStatement)
{
    Seed();
    // In order: an unknown operator, an unknown function, a UNION, an unknown column, a date that
    // does not exist, an open bracket, an open string and an unknown kind of statement.
    const char* const bad[] = {
        "SELECT * FROM krdaten.db WHERE Nachname SOUNDS LIKE \"x\"",
        "SELECT FOO(Nachname) FROM krdaten.db",
        "SELECT * FROM krdaten.db UNION SELECT * FROM krdaten.db",
        "SELECT * FROM krdaten.db WHERE Gibtsnicht = 1",
        "SELECT * FROM krdaten.db WHERE Geburtstag = \"31.02.2000\"",
        "SELECT * FROM krdaten.db WHERE (nr >= 1",
        "SELECT * FROM krdaten.db WHERE Ort = \"offen",
        "MERGE INTO krdaten.db",
    };
    for (const char* sql : bad) {
        SCOPED_TRACE(sql);
        try {
            Rows(QString::fromUtf8(sql), QStringLiteral("nr"));
            // ADD_FAILURE does not leave the test, so one statement that is wrongly accepted does
            // not hide the ones after it.
            ADD_FAILURE() << "no error";
        } catch (const db::DbError& e) {
            // The error carries the statement exactly as the caller wrote it, not its translated
            // form.
            EXPECT_EQ(e.statement(), QString::fromUtf8(sql));
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(sql)));
        }
    }
}

TEST_F(DbTest, MissingTableIsAnErrorAndNoFileIsMade)
{
    CreateAddresses();
    try {
        Rows(QStringLiteral("SELECT * FROM mvnote.db"), QStringLiteral("nr"));
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        // The kind lets callers tell a missing table from other errors without reading the message
        // text.
        EXPECT_EQ(e.kind(), db::DbError::Kind::NotFound);
        EXPECT_TRUE(e.message().contains(QLatin1String("mvnote.db")));
    }
    // SQLite by default creates a database file that it is asked to open and cannot find. The
    // folder is therefore listed after the failed SELECT, and the name is compared in any case.
    const QStringList files = QDir(dir()).entryList(QDir::Files);
    EXPECT_FALSE(files.contains(QStringLiteral("mvnote.db"), Qt::CaseInsensitive)) << files.join(u',').toStdString();
}

TEST_F(DbTest, TypedTextEntersStatementsLiterally)
{
    Seed();
    auto search = [&](const QString& typed) {
        // The full-text search's condition: * is the user's wildcard, the
        // engine's own wildcards and quotes match themselves.
        const QString pattern = db::SqlLiteral(QStringLiteral("%") + db::LikePattern(typed) + QStringLiteral("%"));
        // One arg() call fills both %1 markers. Inserted text is not searched again, so percent
        // signs in the pattern survive; a second arg() call could replace part of what the user
        // typed.
        return Rows(QStringLiteral("SELECT nr FROM krdaten.db WHERE (UPPER(Bemerk) LIKE UPPER(%1) ESCAPE \"\\\") "
                                   "OR (UPPER(Nachname) LIKE UPPER(%1) ESCAPE \"\\\") ORDER BY nr")
                        .arg(pattern),
                    QStringLiteral("nr"));
    };
    // The star stands for any run of characters, so "m*er" finds both Müller and meier, with UPPER
    // on both sides removing the difference in case.
    EXPECT_EQ(search(QStringLiteral("m*er")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(search(QStringLiteral("100%")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(search(QStringLiteral("0%")), QStringList{QStringLiteral("3")});
    // Taken as a wildcard, a lone % would match every row that has a name. Only row 3, whose memo
    // contains the character, may be found.
    EXPECT_EQ(search(QStringLiteral("%")), QStringList{QStringLiteral("3")});
    // A typed double quote must not end the literal built around it. The statement stays valid and
    // finds nothing.
    EXPECT_EQ(search(QStringLiteral("\"")), QStringList{});
    EXPECT_EQ(search(QStringLiteral("o'n")), QStringList{QStringLiteral("6")});
    // Filter literals use single quotes and double the ones inside.
    EXPECT_EQ(db::FilterLiteral(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
}

// Column names are found whatever their case, umlauts included, and only
// whole: a name one letter shorter or longer is another column.
TEST(SqlNames, ColumnsAreFoundByWholeNameInAnyCase)
{
    db::sql::TableInfo info;
    // "Nachname2" stands next to "Nachname" so that a lookup comparing only the beginning of a
    // name would return the wrong column.
    for (const char* n : {"Nr", "Nachname", "Nachname2", "Straße", "Ähnlich", "Ort"})
        info.columns.push_back(db::FieldDef{.name = u(n)});
    const struct {
        const char* name;
        // Position in info.columns, or -1 if there is no such column. "STRAßE" finds 3, but
        // "Strasse" gives -1, because ß is not treated as ss.
        int index;
    } cases[] = {
        {"nr", 0},          {"NACHNAME", 1},  {"nachname2", 2}, {"STRAßE", 3}, {"straße", 3},
        {"äHNLICH", 4},   {"ort", 5},       {"Nachnam", -1},  {"Nachname22", -1}, {"Strasse", -1},
        {"", -1},           {"N", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(info.FindColumn(u(c.name)), c.index) << c.name;
}

// A quote inside a name is doubled before the outer pair is added: a"b becomes "a""b", and a name
// of two quotes becomes six. An empty name still gives a pair of quotes.
TEST(SqlNames, IdentifiersAreQuotedWithInnerQuotesDoubled)
{
    const struct {
        const char* name;
        const char* quoted;
    } cases[] = {
        {"Nachname", "\"Nachname\""}, {"", "\"\""}, {"a\"b", "\"a\"\"b\""},
        {"\"\"", "\"\"\"\"\"\""}, {"Straße", "\"Straße\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::sql::QuoteIdent(u(c.name)), u(c.quoted)) << c.name;
}
