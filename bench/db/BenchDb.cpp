// Timed program for the database engine on an address table of 106 columns.
//   bench_db                 runs 100,000 and 1,000,000 rows
//   bench_db 20000 ...       runs the given sizes
//   bench_db --create DIR N  only fills a data folder; --views DIR N only reads it
//   BENCH_INDEXES=plain|upper|text  keeps one index of that kind only (what each costs)
// Each size: bulk insert through a dataset against plain SQLite prepared
// inserts in one transaction, then (in a fresh process, so that its peak
// memory is the dataset's own) the view operations. Prints figures only;
// never fails on a time.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include "bench/support/Bilanz.h"
#include "bench/support/Stopwatch.h"
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>

#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"

namespace {

// Buffered standard output shared by everything below. The child process that runSize starts
// writes to the same standard output, so this buffer has to be flushed before the child starts or
// the figures come out in the wrong order.
QTextStream out(stdout);

// The address table: name and type text of every column, in order.
QStringList columnLines()
{
    // The literal holds 65 columns. The appends below add 8, 13, 12, 1 and 7, which makes 106.
    // createTable passes each entry to SQL unchanged, so an entry must be a complete column
    // definition without a comma.
    QStringList c = {
        "Nr Autoinc", "AdrID INTEGER", "Nummer CHARACTER(30)", "Nummer2 CHARACTER(30)", "Nachname CHARACTER(40)",
        "Vorname CHARACTER(40)", "Vorname2 CHARACTER(30)", "Rufname CHARACTER(30)", "Firma CHARACTER(50)",
        "Firma2 CHARACTER(50)", "Branche CHARACTER(40)", "Abteilung CHARACTER(40)", "Anrede CHARACTER(40)",
        "Briefanrede CHARACTER(60)", "Titel CHARACTER(30)", "Land CHARACTER(50)", "Bundesland CHARACTER(40)",
        "PLZ CHARACTER(6)", "PPLZ CHARACTER(6)", "Ort CHARACTER(50)", "Strasse CHARACTER(50)", "Postfach CHARACTER(20)",
        "Land2 CHARACTER(50)", "Bundesland2 CHARACTER(40)", "PLZ2 CHARACTER(6)", "PPLZ2 CHARACTER(6)",
        "Ort2 CHARACTER(50)", "Strasse2 CHARACTER(50)", "Postfach2 CHARACTER(20)", "PTel CHARACTER(30)",
        "PFax CHARACTER(30)", "Tel2 CHARACTER(30)", "PFax2 CHARACTER(30)", "Mobil CHARACTER(30)", "Mobil2 CHARACTER(30)",
        "T_Kontakt1 CHARACTER(30)", "T_Kontakt2 CHARACTER(30)", "Kategorie CHARACTER(40)", "Status CHARACTER(20)",
        "Gruppe CHARACTER(40)", "Zuordnung1 CHARACTER(30)", "Zuordnung2 CHARACTER(30)", "Internet CHARACTER(80)",
        "Internet2 CHARACTER(80)", "Email CHARACTER(80)", "Email2 CHARACTER(80)", "S_Kontakt1 CHARACTER(80)",
        "S_Kontakt2 CHARACTER(80)", "S_Kontakt3 CHARACTER(80)", "S_Kontakt4 CHARACTER(80)", "Beruf CHARACTER(40)",
        "PPosition CHARACTER(30)", "Persoenlich1 CHARACTER(40)", "Persoenlich2 CHARACTER(40)", "Bemerk BLOB(40,1)",
        "Bildpfad CHARACTER(120)", "ERFDAT DATE", "ERFUSER CHARACTER(20)", "AENDDAT DATE", "AENDUSER CHARACTER(20)",
        "Mark BOOLEAN", "Kunde BOOLEAN", "Lieferant BOOLEAN", "Privat BOOLEAN", "Sonstige BOOLEAN"};
    for (int i = 1; i <= 8; ++i)
        c << QStringLiteral("Zusatz%1 CHARACTER(50)").arg(i);
    c << "Geburtstag DATE" << "GBS CHARACTER(10)" << "GBSi INTEGER" << "GBSSi INTEGER" << "Namenstag DATE"
      << "NTS CHARACTER(10)" << "NTSi INTEGER" << "Hochzeitstag DATE" << "HZS CHARACTER(10)" << "HZSi INTEGER"
      << "Eintrittdat DATE" << "ETS CHARACTER(10)" << "ETSi INTEGER";
    // Each round adds three columns, for i = 1 Datum1, DTS1 and DTS1i, so the loop adds twelve.
    for (int i = 1; i <= 4; ++i)
        c << QStringLiteral("Datum%1 DATE").arg(i) << QStringLiteral("DTS%1 CHARACTER(10)").arg(i)
          << QStringLiteral("DTS%1i INTEGER").arg(i);
    c << "PAdrArt Boolean";
    for (int i = 1; i <= 7; ++i)
        c << QStringLiteral("PAdresse%1 CHARACTER(100)").arg(i);
    return c;
}

// The literals are read as UTF-8 by pick in makeRow, so this source must stay UTF-8 encoded. Of
// the 103 names only Müller begins with "Mü", so the filter in runViews can match about one row in
// 103, some 970 of 100,000.
const char* const kSurnames[] = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
    "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
    "Lehmann", "Schmid", "Schulze", "Maier", "Köhler", "Herrmann", "König", "Walter", "Mayer", "Huber",
    "Kaiser", "Fuchs", "Peters", "Lang", "Scholz", "Möller", "Weiß", "Jung", "Hahn", "Schubert", "Vogel",
    "Friedrich", "Keller", "Günther", "Frank", "Berger", "Winkler", "Roth", "Beck", "Lorenz", "Baumann",
    "Franke", "Albrecht", "Schuster", "Simon", "Ludwig", "Böhm", "Winter", "Kraus", "Martin", "Schumacher",
    "Krämer", "Vogt", "Stein", "Jäger", "Otto", "Sommer", "Groß", "Seidel", "Heinrich", "Brandt", "Haas",
    "Schreiber", "Graf", "Schulte", "Dietrich", "Ziegler", "Kuhn", "Kühn", "Pohl", "Engel", "Horn", "Busch",
    "Bergmann", "Thomas", "Voigt", "Sauer", "Arnold", "Wolff", "Pfeiffer", "Özdemir", "Ahrens", "Ebert"};
const char* const kFirstNames[] = {"Hans", "Anna", "Peter", "Maria", "Jürgen", "Ursula", "Klaus", "Monika", "Stefan",
                                   "Sabine", "Michael", "Petra", "Thomas", "Renate", "Andreas", "Elke", "Jörg", "Björn",
                                   "Sören", "Gisela", "Frank", "Karin", "Uwe", "Helga", "Dieter", "Birgit"};
const char* const kTowns[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt am Main", "Stuttgart", "Düsseldorf",
                              "Leipzig", "Dortmund", "Essen", "Bremen", "Dresden", "Hannover", "Nürnberg", "Würzburg"};
const char* const kStreets[] = {"Hauptstraße", "Schulstraße", "Gartenweg", "Bahnhofstraße", "Dorfstraße", "Bergstraße",
                                "Lindenallee", "Mühlenweg", "Kirchplatz", "Am Markt"};

// One generated address, independent of how it is stored. plainInsert binds it to SQL parameters
// and fillRecord sets it field by field. An empty string stands for a value the address does not
// have.
struct Row {
    QString nummer, nachname, vorname, anrede, titel, land, plz, ort, strasse, tel, mobil, email, kategorie, status,
        firma, bemerk;
    QDate erfdat, geburtstag;
    bool kunde, privat;
    int gbsi;
};

// Builds row i from the generator's next numbers. The rows depend on the seed and on the exact
// order of the draws, and the number of draws varies from row to row. Both bulk inserts start with
// seed 42 and therefore store identical rows. An added or moved draw changes all rows after it,
// and figures taken before and after are no longer for the same data.
Row makeRow(QRandomGenerator& rng, int i)
{
    // bounded excludes its upper limit, so the index runs from 0 to size - 1. The parameter must
    // be a real array reference, because std::size does not accept a plain pointer.
    auto pick = [&](const auto& list) {
        return QString::fromUtf8(list[rng.bounded(static_cast<int>(std::size(list)))]);
    };
    Row r;
    // Padded with zeros to seven digits, so 42 becomes K0000042 and the text order equals the
    // number order up to 9,999,999.
    r.nummer = QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0'));
    r.nachname = pick(kSurnames);
    // The draws 0, 1 and 2 out of ten give a double surname, so about 30 % of the rows have one.
    if (rng.bounded(10) < 3)
        r.nachname += u'-' + pick(kSurnames);
    r.vorname = pick(kFirstNames);
    r.anrede = rng.bounded(2) ? QStringLiteral("Herr") : QStringLiteral("Frau");
    r.titel = rng.bounded(10) == 0 ? QStringLiteral("Dr.") : QString();
    r.land = QStringLiteral("Deutschland");
    // Draws 1000 to 99998 and pads to five digits, so 1000 becomes 01000.
    r.plz = QStringLiteral("%1").arg(rng.bounded(1000, 99999), 5, 10, QLatin1Char('0'));
    r.ort = pick(kTowns);
    r.strasse = pick(kStreets) + u' ' + QString::number(rng.bounded(1, 200));
    r.tel = QStringLiteral("0%1-%2").arg(rng.bounded(30, 999)).arg(rng.bounded(100000, 9999999));
    r.mobil = rng.bounded(2) ? QStringLiteral("0171-%1").arg(rng.bounded(1000000, 9999999)) : QString();
    // The row number keeps the addresses distinct although the first names repeat.
    r.email = r.vorname.toLower() + u'.' + QString::number(i) + QStringLiteral("@example.de");
    r.kategorie = rng.bounded(3) ? QStringLiteral("Kunde") : QStringLiteral("Lieferant");
    r.status = QStringLiteral("aktiv");
    r.firma = rng.bounded(4) == 0 ? r.nachname + QStringLiteral(" GmbH") : QString();
    r.bemerk = rng.bounded(10) == 0 ? QStringLiteral("Rückruf erbeten, Angebot für %1 Stück.").arg(rng.bounded(1, 500))
                                    : QString();
    r.erfdat = QDate(2000, 1, 1).addDays(rng.bounded(9000));
    r.geburtstag = QDate(1930, 1, 1).addDays(rng.bounded(28000));
    r.kunde = rng.bounded(2);
    r.privat = rng.bounded(2);
    // The birthday's day offset within 2000, whatever the year of birth: 1 January gives 0, 1
    // March gives 31 + 29 = 60, 31 December gives 365. The reference year must be a leap year, or
    // 29 February would be an invalid date.
    r.gbsi = QDate(2000, 1, 1).daysTo(QDate(2000, r.geburtstag.month(), r.geburtstag.day()));
    return r;
}

// Creates the table in a folder that the callers have made beforehand. The folder serves as the
// database name, and plainInsert later opens the table as the file KRDaten.DB inside it.
void createTable(const QString& folder)
{
    db::Query q;
    q.SetDatabaseName(folder);
    QStringList lines = {QStringLiteral("CREATE TABLE \"KRDaten.DB\""), QStringLiteral("(")};
    // Each column can end with a comma because the PRIMARY KEY line always follows the last one.
    for (const QString& c : columnLines())
        lines << c + u',';
    lines << QStringLiteral("PRIMARY KEY(Nr)") << QStringLiteral(")");
    q.SQL().SetLines(lines);
    q.ExecSQL();
}

// The address table's indexes, as the program keeps them (its own routine).
void createIndexes(const QString& folder)
{
    const auto database = db::Database::ForFolder(folder);
    const QByteArray only = qgetenv("BENCH_INDEXES");
    // The value is searched for the words, so "plain,text" keeps two indexes and a value with none
    // of the three words keeps no index at all. The return below then skips the program's full
    // set.
    if (!only.isEmpty()) {
        if (only.contains("plain"))
            database->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("GBSi"));
        if (only.contains("upper"))
            database->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"), true);
        if (only.contains("text"))
            database->CreateTextIndex(QStringLiteral("krdaten.db"));
        return;
    }
    CreateAdressIndizes(folder);
}

// Prepared inserts on a bare SQLite connection. With the indexes, the table
// gets the program's indexes first and the connection the SQL functions they
// are built on, so SQLite keeps exactly what the dataset's insert keeps.
double plainInsert(const QString& folder, int n, bool mitIndizes = false)
{
    createTable(folder);
    if (mitIndizes)
        createIndexes(folder);
    // Opened only after the engine has created the table and its indexes, so this connection finds
    // a finished file and does nothing but insert.
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(folder + QStringLiteral("/KRDaten.DB")).constData(), &db);
    // Has to come before the INSERT is prepared: SQLite looks up the functions of expression
    // indexes while it compiles the statement and refuses it if one is unknown.
    if (mitIndizes)
        db::RegisterSqlFunctions(db);
    // The page cache the engine gives a table it writes (16,000 KiB): with
    // SQLite's default of 2 MB the indexed anchor is slow, not the dataset fast.
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; PRAGMA cache_size = -16000", nullptr,
                 nullptr, nullptr);
    // Names 27 of the 106 columns and leaves the rest NULL; Nr is left out because the table
    // numbers it. The parameter numbers must match the binds in the loop, and the column set must
    // match fillRecord, or the two insert figures no longer compare the same work.
    const char* sql =
        "INSERT INTO KRDaten (Nummer, Nachname, Vorname, Anrede, Titel, Land, PLZ, Ort, Strasse, PTel, Mobil, Email, "
        "Kategorie, Status, Firma, Bemerk, ERFDAT, ERFUSER, Mark, Kunde, Lieferant, Privat, Sonstige, PAdrArt, "
        "Geburtstag, GBS, GBSi) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
        "?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27)";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    QRandomGenerator rng(42);
    QElapsedTimer t;
    // Table creation, opening and preparing stay outside the measured time. Generating the rows is
    // inside it, here as well as in datasetInsert, so it weighs on both sides alike.
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    auto text = [&](int i, const QString& s) {
        // An empty string is stored as NULL, for instance the title that about nine rows in ten
        // lack.
        if (s.isEmpty()) {
            sqlite3_bind_null(stmt, i);
        } else {
            const QByteArray u = s.toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy. It is needed because u is destroyed
            // at the end of this block, before sqlite3_step reads the value.
            sqlite3_bind_text(stmt, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        }
    };
    for (int i = 0; i < n; ++i) {
        const Row r = makeRow(rng, i);
        text(1, r.nummer);
        text(2, r.nachname);
        text(3, r.vorname);
        text(4, r.anrede);
        text(5, r.titel);
        text(6, r.land);
        text(7, r.plz);
        text(8, r.ort);
        text(9, r.strasse);
        text(10, r.tel);
        text(11, r.mobil);
        text(12, r.email);
        text(13, r.kategorie);
        text(14, r.status);
        text(15, r.firma);
        text(16, r.bemerk);
        text(17, r.erfdat.toString(Qt::ISODate));
        text(18, QStringLiteral("bench"));
        sqlite3_bind_int(stmt, 19, 0);
        sqlite3_bind_int(stmt, 20, r.kunde);
        sqlite3_bind_int(stmt, 21, 0);
        sqlite3_bind_int(stmt, 22, r.privat);
        sqlite3_bind_int(stmt, 23, 0);
        sqlite3_bind_int(stmt, 24, 0);
        text(25, r.geburtstag.toString(Qt::ISODate));
        text(26, r.geburtstag.toString(QStringLiteral("dd.MM.yyyy")));
        sqlite3_bind_int(stmt, 27, r.gbsi);
        sqlite3_step(stmt);
        // Makes the statement ready for the next row. A reset keeps the old bindings, which does
        // no harm because each round binds all 27 parameters again.
        sqlite3_reset(stmt);
    }
    // Counted in the time, because with synchronous = FULL the commit waits until the data has
    // been handed to the disk.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double secs = t.nsecsElapsed() / 1e9;
    // Must come before the close: sqlite3_close refuses a connection that still has an unfinalized
    // statement.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return secs;
}

// Fills the record that Append has just opened; the caller then calls Post. It sets the same 27
// columns as the INSERT in plainInsert, and each field is looked up by name again for every row,
// so that lookup is part of the dataset's measured cost.
void fillRecord(db::Query& q, const Row& r)
{
    auto set = [&](const char* name, const QString& v) { q.FieldByName(QLatin1String(name)).SetAsString(v); };
    set("Nummer", r.nummer);
    set("Nachname", r.nachname);
    set("Vorname", r.vorname);
    set("Anrede", r.anrede);
    set("Titel", r.titel);
    set("Land", r.land);
    set("PLZ", r.plz);
    set("Ort", r.ort);
    set("Strasse", r.strasse);
    set("PTel", r.tel);
    set("Mobil", r.mobil);
    set("Email", r.email);
    set("Kategorie", r.kategorie);
    set("Status", r.status);
    set("Firma", r.firma);
    set("Bemerk", r.bemerk);
    q.FieldByName(QStringLiteral("ERFDAT")).SetAsDate(r.erfdat);
    set("ERFUSER", QStringLiteral("bench"));
    q.FieldByName(QStringLiteral("Mark")).SetAsBoolean(false);
    q.FieldByName(QStringLiteral("Kunde")).SetAsBoolean(r.kunde);
    q.FieldByName(QStringLiteral("Lieferant")).SetAsBoolean(false);
    q.FieldByName(QStringLiteral("Privat")).SetAsBoolean(r.privat);
    q.FieldByName(QStringLiteral("Sonstige")).SetAsBoolean(false);
    q.FieldByName(QStringLiteral("PAdrArt")).SetAsBoolean(false);
    q.FieldByName(QStringLiteral("Geburtstag")).SetAsDate(r.geburtstag);
    set("GBS", r.geburtstag.toString(QStringLiteral("dd.MM.yyyy")));
    q.FieldByName(QStringLiteral("GBSi")).SetAsInteger(r.gbsi);
}

// Appends through a live query inside one transaction, with the indexes
// kept (or without any); returns seconds.
double datasetInsert(const QString& folder, int n, bool indexes = true)
{
    createTable(folder);
    if (indexes)
        createIndexes(folder);
    db::Query q;
    q.SetDatabaseName(folder);
    q.SQL().Add(QStringLiteral("SELECT * FROM krdaten.db"));
    q.SetRequestLive(true);
    q.Open();
    // The same seed as in plainInsert, so both store the same rows.
    QRandomGenerator rng(42);
    QElapsedTimer t;
    t.start();
    // Begun after the clock starts and committed before it is read, as BEGIN and COMMIT are in
    // plainInsert.
    db::Transaction tx(folder);
    for (int i = 0; i < n; ++i) {
        q.Append();
        fillRecord(q, makeRow(rng, i));
        q.Post();
    }
    tx.Commit();
    return t.nsecsElapsed() / 1e9;
}

// Posts that each commit on their own (the normal editing path).
double datasetCommittedPosts(const QString& folder, int n)
{
    db::Query q;
    q.SetDatabaseName(folder);
    // With Nr counting up from 1 the condition matches no row, so opening the query loads no
    // records.
    q.SQL().Add(QStringLiteral("SELECT * FROM krdaten.db WHERE nr < 0"));
    q.SetRequestLive(true);
    q.Open();
    QRandomGenerator rng(7);
    QElapsedTimer t;
    t.start();
    // No Transaction surrounds this loop, unlike the one in datasetInsert, so the cost of a commit
    // falls on each row.
    for (int i = 0; i < n; ++i) {
        q.Append();
        fillRecord(q, makeRow(rng, i));
        q.Post();
    }
    return t.nsecsElapsed() / 1e9;
}

// Takes the process's highest resident memory from the VmHWM line of the Linux status file.
// "VmHWM:   51200 kB" loses its six-character label and the blanks, and the first word gives
// 51200. Returns -1 if the file cannot be opened or has no such line.
long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Resident memory now: private (heap) and mapped table file pages.
QString memoryDetail()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList parts;
    // simplified turns the tab and the run of blanks after the label into one blank, so the parts
    // fit on a single output line. If the file cannot be opened the text is empty.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("RssAnon:") || line.startsWith("RssFile:"))
            parts << QString::fromLatin1(line.simplified());
    return parts.join(QLatin1String(", "));
}

// The view operations on a filled folder (run in a process of its own).
int runViews(const QString& folder, int n)
{
    // The program keeps other datasets open on the folder (print, name list).
    const std::shared_ptr<db::Database> keep = db::Database::ForFolder(folder);
    db::Query q;
    q.SetDatabaseName(folder);
    q.SQL().Add(QStringLiteral("SELECT * FROM krdaten.db"));
    q.SQL().Add(QStringLiteral("ORDER BY Nachname"));
    q.SetRequestLive(true);
    q.SetFilterOptions({true, false});
    // The results are kept in variables and printed only at the end, so that no output falls into
    // a measured lap.
    Stopwatch t;
    q.Open();
    // Read before the lap is taken, so the time covers opening up to a usable first row and not
    // just the call to Open.
    const QString first = q.FieldByName(QStringLiteral("Nachname")).AsString();
    const QString openTime = t.lap();
    const int count = q.RecordCount();
    const QString countTime = t.lap();

    // Looks three quarters of the way into the numbers: for 1,000,000 rows it searches Nr 750,000.
    // n must be the number of rows in the folder, and the product n * 3 fits an int up to
    // 715,827,882 rows.
    const bool found = q.Locate(QStringLiteral("Nr"), n * 3 / 4);
    const QString locateTime = t.lap();

    // Starts in the middle of the sorted view. In a small table the end comes before 1,000 rows
    // and Eof stops the loop.
    q.SetRecNo(n / 2);
    // Uses the values read from each row and later decides the exit code: a sum of 0 means that
    // nothing was read.
    qint64 sum = 0;
    for (int i = 0; i < 1000 && !q.Eof(); ++i) {
        sum += q.FieldByName(QStringLiteral("Nachname")).AsString().size()
             + q.FieldByName(QStringLiteral("Ort")).AsString().size() + q.FieldByName(QStringLiteral("Nr")).AsInteger();
        q.Next();
    }
    const QString scrollTime = t.lap();

    // The switch is a free function and not a setting of this query, so it must be turned on again
    // before the indexed run. The same filter is then counted both ways, and the two row counts
    // printed should agree.
    db::SetIndexesUsed(false);
    q.SetFilter(QStringLiteral("(Nachname = 'mü*')"));
    q.SetFiltered(true);
    const int filteredScan = q.RecordCount();
    const QString filterScanTime = t.lap();
    q.SetFiltered(false);
    db::SetIndexesUsed(true);
    // Keeps removing the first filter out of the indexed figure.
    t.restart();
    q.SetFiltered(true);
    const int filtered = q.RecordCount();
    const QString firstFiltered = q.FieldByName(QStringLiteral("Nachname")).AsString();
    const QString filterTime = t.lap();

    // No restart stands here, so the time to close and open again also includes removing the
    // filter.
    q.SetFiltered(false);
    q.Close();
    q.Open();
    const QString reopenTime = t.lap();

    // Taken after all operations and before the report is put together, so it covers the peak of
    // the views themselves.
    const long rss = peakRssKb();
    out << QStringLiteral("  open ORDER BY Nachname to first row: %1, first: %2\n").arg(openTime, first);
    out << QStringLiteral("  record count:                       %1, %2 rows\n").arg(countTime).arg(count);
    out << QStringLiteral("  Locate by Nr:                       %1, %2\n").arg(locateTime, found ? "found" : "NOT found");
    out << QStringLiteral("  scroll 1,000 rows from the middle:  %1\n").arg(scrollTime);
    out << QStringLiteral("  begins-with filter on Nachname:     unindexed %1, %2 rows\n").arg(filterScanTime).arg(filteredScan);
    out << QStringLiteral("                                      indexed %1, %2 rows, first: %3\n")
               .arg(filterTime).arg(filtered).arg(firstFiltered);
    out << QStringLiteral("  close and open again (same order):  %1\n").arg(reopenTime);
    out << QStringLiteral("  peak memory of this process:        %1 MB (%2)\n").arg(rss / 1024.0, 0, 'f', 1).arg(memoryDetail());
    out.flush();
    return sum > 0 ? 0 : 1;
}

// Measures one size. Each variant gets its own subfolder and so starts with a new table. The
// temporary folder is deleted when the function returns, which must not happen before the child
// process has finished reading dataDir.
void runSize(int n)
{
    QTemporaryDir tmp;
    const QString plainDir = tmp.path() + QStringLiteral("/plain");
    const QString dataDir = tmp.path() + QStringLiteral("/data");
    const QString postDir = tmp.path() + QStringLiteral("/posts");
    QDir().mkpath(plainDir);
    QDir().mkpath(dataDir);
    QDir().mkpath(postDir);
    out << QStringLiteral("== %1 rows\n").arg(n);
    out.flush();
    const double plain = plainInsert(plainDir, n);
    const QString plainIndexedDir = tmp.path() + QStringLiteral("/plain-indexed");
    QDir().mkpath(plainIndexedDir);
    const double plainIndexed = plainInsert(plainIndexedDir, n, true);
    const double viaDataset = datasetInsert(dataDir, n);
    const QString bareDir = tmp.path() + QStringLiteral("/bare");
    QDir().mkpath(bareDir);
    const double bare = datasetInsert(bareDir, n, false);
    out << QStringLiteral("  plain SQLite insert (1 transaction): %1 rows/s\n").arg(n / plain, 0, 'f', 0);
    out << QStringLiteral("  plain SQLite insert, same indexes:   %1 rows/s\n").arg(n / plainIndexed, 0, 'f', 0);
    // The percentages divide the times the other way round, since all runs insert the same n rows:
    // 2 s for plain and 4 s for the dataset give 100 * 2 / 4 = 50 % of the plain speed.
    out << QStringLiteral("  dataset insert, indexes kept:        %1 rows/s (%2 % of plain, %3 % of plain with the same indexes)\n")
               .arg(n / viaDataset, 0, 'f', 0)
               .arg(100.0 * plain / viaDataset, 0, 'f', 0)
               .arg(100.0 * plainIndexed / viaDataset, 0, 'f', 0);
    out << QStringLiteral("  dataset insert, no indexes:          %1 rows/s (%2 % of plain)\n")
               .arg(n / bare, 0, 'f', 0)
               .arg(100.0 * plain / bare, 0, 'f', 0);
    createTable(postDir);
    createIndexes(postDir);
    // A fixed number whatever n is, because each of these posts pays for its own commit.
    const int posts = 200;
    const double committed = datasetCommittedPosts(postDir, posts);
    out << QStringLiteral("  dataset posts each committed:        %1 rows/s (%2 posts)\n").arg(posts / committed, 0, 'f', 0).arg(posts);
    // The size without indexes comes from the table that plain SQLite filled, the size with them
    // from the one the dataset filled.
    out << QStringLiteral("  table file: %1 MB with the indexes, %2 MB without\n")
               .arg(QFileInfo(dataDir + QStringLiteral("/KRDaten.DB")).size() / 1048576.0, 0, 'f', 1)
               .arg(QFileInfo(plainDir + QStringLiteral("/KRDaten.DB")).size() / 1048576.0, 0, 'f', 1);
    // The child's output is forwarded directly to the same standard output, so anything still in
    // the buffer would appear after it.
    out.flush();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts this same program again. main sees the three arguments and goes straight to runViews
    // on the table that datasetInsert filled with its indexes.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--views"), dataDir, QString::number(n)});
    // -1 waits without a limit. The default of 30 seconds could pass while a large table is still
    // being read, and destroying child would then kill the process.
    child.waitForFinished(-1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        // Handled before the bilanz object is made, so the child process started by runSize only
        // runs the views and creates none.
        if (args.size() == 3 && args[0] == u"--views")
            return runViews(args[1], args[2].toInt());
        if (args.size() == 3 && args[0] == u"--create") { // a data folder to look at
            QDir().mkpath(args[1]);
            datasetInsert(args[1], args[2].toInt());
            return 0;
        }
        const BenchBilanz bilanz;
        QList<int> sizes;
        for (const QString& a : args)
            sizes << a.toInt();
        // Without arguments the two standard sizes run, one after the other.
        if (sizes.isEmpty())
            sizes = {100000, 1000000};
        for (int n : sizes)
            runSize(n);
        out.flush();
    } catch (const db::DbError& e) {
        // Errors of the engine from all three modes end here with exit code 1. An error in the
        // views is caught in the child, so the parent goes on with the next size.
        out << "error: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
