#pragma once

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <sqlite3.h>

#include <iterator>
#include <stdexcept>

#include "bench/support/Fuellen.h"
#include "core/DateCalc.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"

// Creates the folder's address table and writes rows into it with plain
// SQLite inserts of one statement ("%1" stands for the table's name), in one
// transaction; Ende() commits and fills the text index once.
class TAdressEinfueger {
public:
    TAdressEinfueger(const QString& folder, const QString& insertSql)
        : m_folder(folder)
    {
        {
            db::Query q;
            if (!CreateTabelle(q, folder, TTabelle::Adressen))
                throw std::runtime_error("table not created");
        }
        const QString datei = db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("krdaten.db"));
        sqlite3_open(QFile::encodeName(datei).constData(), &m_db);
        // The table's indexes are kept with the program's upper case.
        db::RegisterSqlFunctions(m_db);
        const QString tabelle = QFileInfo(datei).completeBaseName();
        OhneTextIndex(m_db, tabelle);
        const QByteArray sql = insertSql.arg(tabelle).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    }
    TAdressEinfueger(const TAdressEinfueger&) = delete;
    TAdressEinfueger& operator=(const TAdressEinfueger&) = delete;
    ~TAdressEinfueger()
    {
        if (m_db) {
            sqlite3_finalize(m_stmt);
            sqlite3_close(m_db);
        }
    }

    // An empty text is written as NULL.
    void Text(int i, const QString& s)
    {
        if (s.isEmpty()) {
            sqlite3_bind_null(m_stmt, i);
            return;
        }
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(m_stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    void Zahl(int i, int v) { sqlite3_bind_int(m_stmt, i, v); }
    void Zeile()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
    }
    void Ende()
    {
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
        m_db = nullptr;
        TextIndexNachFuellen(m_folder);
    }

private:
    QString m_folder;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// A memo as users write them: one to four lines of a few everyday words,
// in four rows of five (the others have none).
inline QString BenchMemo(QRandomGenerator& rng)
{
    static const char* const woerter[] = {
        "Rückruf", "erbeten", "wegen", "Angebot", "vom", "letzten", "Jahr", "bitte", "Termin", "im", "Frühjahr",
        "vereinbaren", "Rechnung", "bezahlt", "Geschenk", "zum", "Geburtstag", "schicken", "kennt", "Familie",
        "aus", "dem", "Urlaub", "an", "der", "Ostsee", "Hund", "heißt", "Bello", "neue", "Adresse", "seit", "März",
        "Kinder", "gehen", "zur", "Schule", "mag", "keine", "Anrufe", "nach", "Uhr", "Weihnachtskarte", "Verein",
        "Vorsitzender", "Garten", "Nachbar", "Mitglied", "seit", "Jahren", "Empfehlung", "von", "Frau", "Herrn"};
    if (rng.bounded(5) == 0)
        return {};
    QStringList zeilen;
    for (int z = 1 + rng.bounded(4); z > 0; --z) {
        QStringList zeile;
        for (int w = 3 + rng.bounded(7); w > 0; --w)
            zeile << QString::fromUtf8(woerter[rng.bounded(int(std::size(woerter)))]);
        zeilen << zeile.join(u' ');
    }
    return zeilen.join(QStringLiteral("\r\n"));
}

// An address table of n rows with a birthday each (and its day index),
// names, postcodes and places spread as in a real address book.
inline void FuelleAdressenMitGeburtstag(const QString& folder, int n)
{
    TAdressEinfueger ein(folder, QStringLiteral("INSERT INTO \"%1\" (Nachname, Vorname, PLZ, Ort, Anrede, Geburtstag, "
                                                "GBS, GBSi, EMail, Bemerk, GBSSi, HZSi, ETSi, NTSi, DTS1i, DTS2i, DTS3i, DTS4i) "
                                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, -1, -1, -1, -1, -1, -1, -1)"));
    QRandomGenerator rng(7);
    for (int i = 0; i < n; ++i) {
        const QDate d = QDate(1930, 1, 1).addDays(rng.bounded(365 * 80));
        // Some double names and umlauts (the order of the lines ignores
        // hyphens and case), and an e-mail address (a link) on every third.
        ein.Text(1, i % 7 == 0 ? QStringLiteral("Müller-Name%1").arg(i) : QStringLiteral("Name%1").arg(i));
        ein.Text(2, QStringLiteral("Vorname%1").arg(i % 997));
        ein.Text(3, QString::number(10000 + rng.bounded(89999)));
        ein.Text(4, QStringLiteral("Ort%1").arg(i % 311));
        ein.Text(5, i % 2 ? QStringLiteral("Frau") : QStringLiteral("Herr"));
        ein.Text(6, d.toString(Qt::ISODate));
        const QString gbs = DateToStrDE(d);
        ein.Text(7, gbs);
        ein.Zahl(8, DayIndex2000(gbs));
        ein.Text(9, i % 3 == 0 ? QStringLiteral("p%1@example.org").arg(i) : QString());
        ein.Text(10, BenchMemo(rng));
        // The star sign where the program's list is set (else none, as a
        // table from before star signs).
        const int stern = SternzeichenSortIndex(gbs);
        if (stern >= 0)
            ein.Zahl(11, stern);
        else
            ein.Text(11, QString());
        ein.Zeile();
    }
    ein.Ende();
}

// The address table of the list benchmarks: n addresses with names, towns,
// birthdays (and their shadow columns) and the kind flags, the same for
// every run.
inline const char* const kNachnamen[] = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
    "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
    "Lehmann", "Köhler", "Herrmann", "König", "Walter", "Huber", "Kaiser", "Fuchs", "Peters", "Möller"};
inline const char* const kVornamen[] = {"Hans", "Anna", "Peter", "Maria", "Jürgen", "Ursula", "Klaus", "Monika",
                                 "Stefan", "Sabine", "Michael", "Petra", "Thomas", "Renate", "Jörg", "Björn"};
inline const char* const kOrte[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt am Main", "Stuttgart",
                             "Düsseldorf", "Leipzig", "Dortmund", "Essen", "Bremen", "Dresden", "Hannover"};

// Fills the address table of the folder with plain SQLite inserts (the
// shadow columns as the data module would write them; the star-sign list
// must be set, else the fill throws).
inline void FuelleAdressen(const QString& folder, int n)
{
    TAdressEinfueger ein(folder, QStringLiteral(
        "INSERT INTO \"%1\" (Nummer, Nachname, Vorname, Ort, Strasse, PLZ, PTel, Email, Kategorie, Bemerk, "
        "Geburtstag, GBS, GBSi, GBSSi, Kunde, Mark, Lieferant, Privat, Sonstige, PAdrArt, ERFDAT) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, 0, 0, 0, 0, 0, ?16)"));
    QRandomGenerator rng(7);
    const auto pick = [&](const auto& liste) {
        return QString::fromUtf8(liste[rng.bounded(int(std::size(liste)))]);
    };
    for (int i = 0; i < n; ++i) {
        const QDate geb = QDate(1930, 1, 1).addDays(rng.bounded(28000));
        const QString gbs = geb.toString(QStringLiteral("dd.MM.yyyy"));
        ein.Text(1, QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')));
        ein.Text(2, pick(kNachnamen));
        ein.Text(3, pick(kVornamen));
        ein.Text(4, pick(kOrte));
        ein.Text(5, QStringLiteral("Hauptstraße %1").arg(rng.bounded(1, 200)));
        ein.Text(6, QStringLiteral("%1").arg(rng.bounded(1000, 99999), 5, 10, QLatin1Char('0')));
        ein.Text(7, QStringLiteral("0%1-%2").arg(rng.bounded(30, 999)).arg(rng.bounded(100000, 9999999)));
        ein.Text(8, QStringLiteral("kontakt%1@example.de").arg(i));
        ein.Text(9, rng.bounded(3) ? QStringLiteral("Kunde") : QStringLiteral("Lieferant"));
        ein.Text(10, BenchMemo(rng));
        ein.Text(11, geb.toString(Qt::ISODate));
        ein.Text(12, gbs);
        ein.Zahl(13, DayIndex2000(gbs));
        const int stern = SternzeichenSortIndex(gbs);
        if (stern < 0)
            throw std::runtime_error("no star sign for " + gbs.toStdString() + " (is the star-sign list set?)");
        ein.Zahl(14, stern);
        ein.Zahl(15, rng.bounded(2));
        ein.Text(16, QDate(2010, 1, 1).addDays(rng.bounded(5000)).toString(Qt::ISODate));
        ein.Zeile();
    }
    ein.Ende();
}

// The folder of a benchmark's n addresses with birthdays below tmp, filled
// when it holds no address table yet. MIRVELO_BENCH_DATEN keeps the filled
// tables in that folder for the next run (a million take minutes to fill).
// True when the table was filled now.
inline bool AdressenMitGeburtstagOrdner(const QString& tmp, int n, QString& daten)
{
    const QString behalten = qEnvironmentVariable("MIRVELO_BENCH_DATEN");
    daten = (behalten.isEmpty() ? tmp : behalten) + QStringLiteral("/daten%1").arg(n);
    if (!behalten.isEmpty() && TabelleVorhanden(daten, TTabelle::Adressen) && FuellungVollstaendig(daten, n))
        return false;
    QDir(daten).removeRecursively();
    QDir().mkpath(daten);
    FuelleAdressenMitGeburtstag(daten, n);
    FuellungVermerken(daten, n);
    return true;
}
