// The delimited-text import of N addresses (first argument, default
// 100,000; a file of 32 quoted columns of address data, the memo over
// several lines in most rows) into an empty address table and into one that already holds N,
// from the file's bytes on (decoding, splitting, the duplicate check, the
// writes and the indexes), against the anchor: the sqlite3 shell writing
// the same rows (as the import stored them) into the program's own schema,
// with its indexes and text index kept row by row (the engine's SQL
// functions loaded into the shell as an extension), into an empty table and
// into one of N; and the fair anchor beside it: the shell with the import's
// own method (indexes and text-index triggers set aside, the same page
// cache, the indexes made and the text index filled at the end), and the
// same shell with the 256 MB cache of an unbounded bulk write. Prints
// each import's rate beside the shell's, the ratio to both (the target, at
// least 0.80 of the shell's rate, checked against the fair anchor) and its
// anonymous-memory peak (target 150 MB, whatever N).
//
// MIRVELO_BENCH_KEEP=1 keeps the folder (its path is printed).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "bench/support/Adressen.h"
#include "bench/support/Bilanz.h"
#include "bench/support/Stopwatch.h"
#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "output/CSVExportU.h"
#include "output/CSVImportU.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Codec.h"

namespace {

int kAnzahl = 100000;
constexpr double kZielAnonMb = 150;
constexpr double kZielAnteil = 0.8;
// The import file's values in double quotes (the import's delimiter 2).
constexpr int kBegrenzung = 2;

// The import file's columns: an address book's export as users bring it,
// every value quoted (the memo runs over several lines).
const QStringList kSpalten =
    QStringLiteral("Nummer;Anrede;Briefanrede;Titel;Vorname;Rufname;Nachname;Firma;Abteilung;Branche;Beruf;PPosition;"
                   "Strasse;PLZ;Ort;Bundesland;Land;Postfach;PTel;PFax;Tel2;Mobil;Email;Email2;Internet;Geburtstag;"
                   "Hochzeitstag;Kategorie;Gruppe;Status;Zusatz1;Bemerk")
        .split(u';');

// The values of address i of the file, in the order of kSpalten.
QStringList adresse(int i, QRandomGenerator& rng)
{
    static const char* const bundeslaender[] = {"Bayern", "Berlin", "Hamburg", "Hessen", "Niedersachsen", "Nordrhein-Westfalen",
                                                "Sachsen", "Baden-Württemberg", "Bremen", "Schleswig-Holstein"};
    static const char* const branchen[] = {"Handel", "Handwerk", "Gastronomie", "Versicherung", "Verwaltung", "Gesundheit",
                                           "Bau", "Logistik", "Bildung", "IT-Dienstleistung"};
    static const char* const berufe[] = {"Kaufmann", "Elektrikerin", "Ärztin", "Lehrer", "Steuerberaterin", "Tischler",
                                         "Ingenieurin", "Bäcker", "Rentner", "Architekt"};
    static const char* const positionen[] = {"Geschäftsführer", "Einkauf", "Vertrieb", "Buchhaltung", "Inhaberin", "Sachbearbeiter"};
    static const char* const strassen[] = {"Hauptstraße", "Schulstraße", "Gartenweg", "Bahnhofstraße", "Am Markt", "Lindenallee",
                                           "Kirchplatz", "Mühlenweg", "Goethestraße", "Birkenweg"};
    static const char* const kategorien[] = {"Kunde", "Lieferant", "Privat", "Verein", "Behörde"};
    static const char* const gruppen[] = {"A", "B", "C", "Weihnachtskarte", "Newsletter"};
    const auto pick = [&](const auto& liste) { return QString::fromUtf8(liste[rng.bounded(int(std::size(liste)))]); };
    const auto manchmal = [&](int vonZehn, const QString& wert) { return int(rng.bounded(10)) < vonZehn ? wert : QString(); };
    const auto telefon = [&] { return QStringLiteral("0%1 %2").arg(rng.bounded(30, 999)).arg(rng.bounded(100000, 9999999)); };
    const bool frau = rng.bounded(2) == 0;
    const QString vorname = pick(kVornamen);
    const QString nachname = pick(kNachnamen);
    const QString firma = manchmal(4, nachname + QStringLiteral(" ") + pick(branchen) + QStringLiteral(" GmbH"));
    const QString mail = QStringLiteral("%1.%2%3@example.de").arg(vorname.toLower(), nachname.toLower()).arg(i);
    const QDate geboren = QDate(1930, 1, 1).addDays(rng.bounded(28000));
    return {QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')),
            frau ? QStringLiteral("Frau") : QStringLiteral("Herr"),
            (frau ? QStringLiteral("Sehr geehrte Frau ") : QStringLiteral("Sehr geehrter Herr ")) + nachname,
            manchmal(1, rng.bounded(2) ? QStringLiteral("Dr.") : QStringLiteral("Prof.")),
            vorname,
            manchmal(2, vorname.left(4)),
            nachname,
            firma,
            firma.isEmpty() ? QString() : pick(positionen),
            firma.isEmpty() ? QString() : pick(branchen),
            pick(berufe),
            firma.isEmpty() ? QString() : pick(positionen),
            QStringLiteral("%1 %2").arg(pick(strassen)).arg(rng.bounded(1, 200)),
            QStringLiteral("%1").arg(rng.bounded(1000, 99999), 5, 10, QLatin1Char('0')),
            pick(kOrte),
            pick(bundeslaender),
            QStringLiteral("Deutschland"),
            manchmal(1, QString::number(rng.bounded(10000, 99999))),
            telefon(),
            manchmal(3, telefon()),
            manchmal(3, telefon()),
            manchmal(7, QStringLiteral("01%1 %2").arg(rng.bounded(50, 79)).arg(rng.bounded(1000000, 99999999))),
            mail,
            manchmal(2, QStringLiteral("%1%2@firma.example.com").arg(nachname.toLower()).arg(i)),
            firma.isEmpty() ? QString() : QStringLiteral("www.%1-%2.example.de").arg(nachname.toLower()).arg(i % 5000),
            geboren.toString(QStringLiteral("dd.MM.yyyy")),
            manchmal(4, geboren.addYears(25).addDays(rng.bounded(3000)).toString(QStringLiteral("dd.MM.yyyy"))),
            pick(kategorien),
            pick(gruppen),
            rng.bounded(5) ? QStringLiteral("aktiv") : QStringLiteral("inaktiv"),
            manchmal(3, QStringLiteral("Kundennummer %1").arg(100000 + i)),
            BenchMemo(rng)};
}

// "value" with each quote doubled.
QString zitiert(const QString& wert)
{
    return u'"' + QString(wert).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The file of the rows start .. start + kAnzahl - 1, as the user's file
// comes (Windows-1252, CRLF, the memo's lines inside its quotes), written
// 10,000 rows at a time so that the run's memory peak is the imports'.
void schreibeDatei(const QString& pfad, int start)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("file not written");
    QRandomGenerator rng(quint32(start) + 1);
    QStringList kopf;
    for (const QString& s : kSpalten)
        kopf << zitiert(s);
    QString text = kopf.join(u';') + QStringLiteral("\r\n");
    for (int i = start; i < start + kAnzahl; ++i) {
        QStringList felder;
        for (const QString& w : adresse(i, rng))
            felder << zitiert(w);
        text += felder.join(u';') + QStringLiteral("\r\n");
        if ((i - start) % 10000 == 9999 || i == start + kAnzahl - 1) {
            if (f.write(win::ToCp1252(text)) < 0)
                throw std::runtime_error("file not written");
            text.clear();
        }
    }
}

struct Lauf {
    double wall = 0;
    double cpu = 0;
    double anonVorher = 0;
    double anonSpitze = 0;
    double anonGelesen = 0; // the file's header read and its records counted (before the import proper)
};

// The import as the command runs it, from the file: its encoding, header
// and records counted for the link dialog, the import itself reading the
// records a piece at a time.
Lauf importiere(const QString& ordner, const QString& pfad)
{
    Lauf l;
    l.anonVorher = BenchBilanz::AnonMb();
    AnonSpitze spitze;
    spitze.restart();
    const Stopwatch t;
    {
        ImportAuftrag a;
        {
            auto datei = std::make_shared<CSVDatei>(pfad);
            if (datei->Leer())
                throw std::runtime_error("file empty");
            const QString kopf = datei->ErsteZeile();
            if (DetectCSVSep(kopf) != 0 || DetectCSVBegrenzung(kopf) != kBegrenzung)
                throw std::runtime_error("separator or delimiter not found");
            ParseImportHeader(a.felder, kopf, QStringLiteral(";"), kBegrenzung);
            if (datei->Anzahl(QStringLiteral(";"), kBegrenzung) != kAnzahl + 1)
                throw std::runtime_error("records miscounted");
            a.datei = datei;
        }
        l.anonGelesen = BenchBilanz::AnonMb();
        a.ordner = ordner;
        a.einstellung.CSVSep = 0;
        a.einstellung.CSVBegrenzung = kBegrenzung;
        for (TEintrag& e : a.felder) {
            e.Feld = e.Caption;
            e.Auswahl = true;
        }
        a.frage = [](const QString&, int) { return DuplikatAntwort::Ignorieren; };
        a.fehler = [](const QString& text) { throw std::runtime_error(text.toStdString()); };
        if (const int batch = qEnvironmentVariableIntValue("MIRVELO_BENCH_BATCH"); batch > 0)
            a.batch = batch;
        if (ImportCSV(a) != ImportEnde::Fertig || ImportZaehler.Hinzugefuegt != kAnzahl)
            throw std::runtime_error("import incomplete");
    }
    l.wall = t.wallSeconds();
    l.cpu = t.cpuSeconds();
    l.anonSpitze = spitze.mb();
    return l;
}

QString tabellenDatei(const QString& ordner)
{
    return db::Database::ForFolder(ordner)->TableFilePath(QStringLiteral("krdaten.db"));
}

// The rows of the table with von <= Nr < bis as a CSV file (every value
// quoted; NULL as an empty field), with the names of the columns written.
QStringList exportiere(const QString& tabellenPfad, int von, int bis, const QString& ziel)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(tabellenPfad).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("table not opened");
    const QString tabelle = QFileInfo(tabellenPfad).completeBaseName();
    QStringList spalten;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabelle).toUtf8().constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            if (name.compare(QLatin1String("Nr"), Qt::CaseInsensitive) != 0)
                spalten << name;
        }
        sqlite3_finalize(st);
    }
    QStringList benutzt; // the columns the import wrote
    for (const QString& s : spalten) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" IS NOT NULL AND Nr >= %3 AND Nr < %4 LIMIT 1")
                               .arg(tabelle, s)
                               .arg(von)
                               .arg(bis)
                               .toUtf8()
                               .constData(),
                           -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            benutzt << s;
        sqlite3_finalize(st);
    }
    QStringList quoted;
    for (const QString& s : benutzt)
        quoted << u'"' + s + u'"';
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM \"%2\" WHERE Nr >= %3 AND Nr < %4 ORDER BY Nr").arg(quoted.join(u','), tabelle).arg(von).arg(bis).toUtf8();
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(h));
    QFile f(ziel);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("csv not written");
    QByteArray zeile;
    while (sqlite3_step(st) == SQLITE_ROW) {
        zeile.clear();
        for (int i = 0; i < benutzt.size(); ++i) {
            if (i)
                zeile += ';';
            if (sqlite3_column_type(st, i) == SQLITE_NULL)
                continue;
            QByteArray w(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
            zeile += '"' + w.replace('"', "\"\"") + '"';
        }
        zeile += '\n';
        f.write(zeile);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return benutzt;
}

Lauf laufeShell(const QString& tabellenPfad, const QString& skript);

// The shell: the CSV into a temporary table, then into the program's
// table in one transaction (an empty field as NULL, as the program
// stores it). Returns wall and cpu seconds of the shell process.
Lauf shell(const QString& tabellenPfad, const QString& csv, const QStringList& spalten, const QString& erweiterung)
{
    QStringList temp, ziel, werte;
    for (const QString& s : spalten) {
        temp << u'"' + s + QStringLiteral("\" TEXT");
        ziel << u'"' + s + u'"';
        werte << QStringLiteral("NULLIF(\"%1\", '')").arg(s);
    }
    const QString tabelle = QFileInfo(tabellenPfad).completeBaseName();
    const QString skript = QStringLiteral(".bail on\n.load %1\nCREATE TEMP TABLE a(%2);\n.mode csv\n.separator ;\n"
                                          ".import --schema temp %3 a\nBEGIN;\nINSERT INTO \"%4\" (%5) SELECT %6 FROM temp.a;\n"
                                          "COMMIT;\n")
                               .arg(erweiterung, temp.join(u','), csv, tabelle, ziel.join(u','), werte.join(u','));
    return laufeShell(tabellenPfad, skript);
}

// Runs the script in the sqlite3 shell on the table file; wall and cpu
// seconds of the shell process.
Lauf laufeShell(const QString& tabellenPfad, const QString& skript)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    rusage vorher{};
    getrusage(RUSAGE_CHILDREN, &vorher);
    const Stopwatch t;
    p.start(QStringLiteral("sqlite3"), {tabellenPfad});
    p.write(skript.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    Lauf l;
    l.wall = t.wallSeconds();
    rusage nachher{};
    getrusage(RUSAGE_CHILDREN, &nachher);
    const auto sekunden = [](const timeval& a, const timeval& b) { return (b.tv_sec - a.tv_sec) + (b.tv_usec - a.tv_usec) / 1e6; };
    l.cpu = sekunden(vorher.ru_utime, nachher.ru_utime) + sekunden(vorher.ru_stime, nachher.ru_stime);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("the sqlite3 shell failed");
    return l;
}

// The page cache of the import's bulk write: the import runs with bounded
// memory (its anonymous memory within the target), where the engine gives
// the table 32 MB and its sorts 16 MB; unbounded, 256 MB to both.
constexpr int kImportCacheKiB = 32768;
constexpr int kUngebundenCacheKiB = 262144;

// The shell with the import's method: the table's indexes and the text
// index's triggers set aside, a page cache of cacheKiB (the shell's sorts
// take as much), the rows written, then the indexes made again and the
// text index given the new rows at once, all in one transaction.
Lauf shellWieImport(const QString& tabellenPfad, const QString& csv, const QStringList& spalten, const QString& erweiterung,
                    int cacheKiB)
{
    const QString tabelle = QFileInfo(tabellenPfad).completeBaseName();
    const QString text = tabelle + QStringLiteral("_mvtext");
    QStringList indizes, trigger, indexNamen, triggerNamen, textSpalten;
    qint64 hoechste = 0;
    {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(tabellenPfad).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("anchor table not opened");
        const auto lies = [&](const QString& sql, const std::function<void(sqlite3_stmt*)>& zeile) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(h));
            while (sqlite3_step(st) == SQLITE_ROW)
                zeile(st);
            sqlite3_finalize(st);
        };
        const auto spalte = [](sqlite3_stmt* st, int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        };
        lies(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql IS NOT NULL"),
             [&](sqlite3_stmt* st) {
                 const bool index = spalte(st, 0) == QLatin1String("index");
                 (index ? indexNamen : triggerNamen) << spalte(st, 1);
                 (index ? indizes : trigger) << spalte(st, 2);
             });
        lies(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(text),
             [&](sqlite3_stmt* st) { textSpalten << u'"' + spalte(st, 0) + u'"'; });
        lies(QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(tabelle),
             [&](sqlite3_stmt* st) { hoechste = sqlite3_column_int64(st, 0); });
        sqlite3_close(h);
    }
    QStringList temp, ziel, werte, hoch;
    for (const QString& s : spalten) {
        temp << u'"' + s + QStringLiteral("\" TEXT");
        ziel << u'"' + s + u'"';
        werte << QStringLiteral("NULLIF(\"%1\", '')").arg(s);
    }
    for (const QString& c : textSpalten)
        hoch << QStringLiteral("mvupper(%1)").arg(c);
    QString skript = QStringLiteral(".bail on\n.load %1\nCREATE TEMP TABLE a(%2);\n.mode csv\n.separator ;\n"
                                    ".import --schema temp %3 a\nPRAGMA cache_size = -%4;\nBEGIN;\n")
                         .arg(erweiterung, temp.join(u','), csv)
                         .arg(cacheKiB);
    for (const QString& t : triggerNamen)
        skript += QStringLiteral("DROP TRIGGER \"%1\";\n").arg(t);
    for (const QString& i : indexNamen)
        skript += QStringLiteral("DROP INDEX \"%1\";\n").arg(i);
    skript += QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %3 FROM temp.a;\n").arg(tabelle, ziel.join(u','), werte.join(u','));
    for (const QString& i : indizes)
        skript += i + QStringLiteral(";\n");
    if (!textSpalten.isEmpty())
        skript += QStringLiteral("INSERT INTO \"%1\" (rowid, %2) SELECT rowid, %3 FROM \"%4\" WHERE rowid > %5;\n")
                      .arg(text, textSpalten.join(u','), hoch.join(u','), tabelle)
                      .arg(hoechste);
    for (const QString& t : trigger)
        skript += t + QStringLiteral(";\n");
    skript += QStringLiteral("COMMIT;\n");
    return laufeShell(tabellenPfad, skript);
}

// The rows of the table (that meet the condition, when one is given).
int zeilen(const QString& tabellenPfad, const QString& bedingung = {})
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(tabellenPfad).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       QStringLiteral("SELECT COUNT(*) FROM \"%1\"%2")
                           .arg(QFileInfo(tabellenPfad).completeBaseName(),
                                bedingung.isEmpty() ? QString() : QStringLiteral(" WHERE ") + bedingung)
                           .toUtf8()
                           .constData(),
                       -1, &st, nullptr);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(h);
    return n;
}

void zeige(const char* was, const Lauf& l)
{
    std::printf("  %-34s %.2f s (cpu %.2f s), %.0f rows/s (cpu %.1f us a row)", was, l.wall, l.cpu, kAnzahl / l.wall,
                l.cpu * 1e6 / kAnzahl);
}

void zeigeSpeicher(const Lauf& l)
{
    std::printf("; anonymous memory peak %.1f MB (%.1f before, %.1f with the file's records counted)  [target %.0f "
                "MB: %s]\n",
                l.anonSpitze, l.anonVorher, l.anonGelesen, kZielAnonMb, l.anonSpitze <= kZielAnonMb ? "met" : "OVER");
}

// The ratio alone (no target: the row-by-row shell is no fair anchor).
QString verhaeltnis(const QString& was, const Lauf& import, const Lauf& anker)
{
    return QStringLiteral("%1: import rate / shell rate %2 (cpu %3)")
        .arg(was)
        .arg(anker.wall / import.wall, 0, 'f', 2)
        .arg(anker.cpu / import.cpu, 0, 'f', 2);
}

void vergleiche(const char* was, const Lauf& import, const Lauf& anker)
{
    const double anteil = anker.wall / import.wall;
    const double anteilCpu = anker.cpu / import.cpu;
    std::printf("  %s: import rate / shell rate %.2f (cpu %.2f)  [target >= %.2f: %s]\n", was, anteil, anteilCpu, kZielAnteil,
                anteil >= kZielAnteil ? "met" : anteilCpu >= kZielAnteil ? "met on cpu" : "OVER");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchBilanz bilanz;
    if (argc > 1 && std::atoi(argv[1]) > 0)
        kAnzahl = std::atoi(argv[1]);
    try {
        QTemporaryDir tmp;
        if (qEnvironmentVariableIsSet("MIRVELO_BENCH_KEEP")) {
            tmp.setAutoRemove(false);
            std::printf("folder: %s\n", qPrintable(tmp.path()));
        }
        const QString ordner = tmp.path() + QStringLiteral("/data");
        const QString anker = tmp.path() + QStringLiteral("/anker");
        const QString ankerWieImport = tmp.path() + QStringLiteral("/anker2");
        const QString ankerGrosserCache = tmp.path() + QStringLiteral("/anker3");
        QDir().mkpath(ordner);
        QDir().mkpath(anker);
        QDir().mkpath(ankerWieImport);
        QDir().mkpath(ankerGrosserCache);
        for (const QString& o : {ordner, anker, ankerWieImport, ankerGrosserCache}) {
            db::Query q;
            if (!CreateTabelle(q, o, TTabelle::Adressen))
                throw std::runtime_error("table not created");
        }
        const QString erste = tmp.path() + QStringLiteral("/erste.csv");
        const QString zweite = tmp.path() + QStringLiteral("/zweite.csv");
        schreibeDatei(erste, 0);
        schreibeDatei(zweite, kAnzahl);
        std::printf("bench_import: %d addresses a file (anonymous memory %.1f MB before the first import)\n", kAnzahl,
                    BenchBilanz::AnonMb());

        const Lauf leer = importiere(ordner, erste);
        zeige("import into an empty table:", leer);
        zeigeSpeicher(leer);
        // The memos kept their lines (the quotes hold the line breaks).
        if (zeilen(tabellenDatei(ordner), QStringLiteral("instr(Bemerk, char(10)) > 0")) == 0)
            throw std::runtime_error("no memo of several lines arrived");
        std::fflush(stdout);
        const Lauf voll = importiere(ordner, zweite);
        zeige(qPrintable(QStringLiteral("import into a table of %1:").arg(kAnzahl)), voll);
        zeigeSpeicher(voll);
        std::printf("  (file pages mapped now %.1f MB)\n", BenchBilanz::DateiMb());
        std::fflush(stdout);

        // The anchor: the same rows as the import stored them, by the shell.
        const QString datenDatei = tabellenDatei(ordner);
        const QString ankerDatei = tabellenDatei(anker);
        const QString csv1 = tmp.path() + QStringLiteral("/shell1.csv");
        const QString csv2 = tmp.path() + QStringLiteral("/shell2.csv");
        const QStringList spalten1 = exportiere(datenDatei, 1, kAnzahl + 1, csv1);
        const QStringList spalten2 = exportiere(datenDatei, kAnzahl + 1, 2 * kAnzahl + 1, csv2);
        const QString erweiterung = QCoreApplication::applicationDirPath() + QStringLiteral("/mvsqlext");
        const Lauf s1 = shell(ankerDatei, csv1, spalten1, erweiterung);
        const Lauf s2 = shell(ankerDatei, csv2, spalten2, erweiterung);
        if (zeilen(ankerDatei) != 2 * kAnzahl)
            throw std::runtime_error("the shell wrote another number of rows");
        zeige("(anchor: shell into an empty table)", s1);
        std::printf("\n");
        zeige(qPrintable(QStringLiteral("(anchor: shell into a table of %1)").arg(kAnzahl)), s2);
        std::printf("\n");
        // The fair anchor: the shell with the import's method.
        const QString ankerDatei2 = tabellenDatei(ankerWieImport);
        const Lauf f1 = shellWieImport(ankerDatei2, csv1, spalten1, erweiterung, kImportCacheKiB);
        const Lauf f2 = shellWieImport(ankerDatei2, csv2, spalten2, erweiterung, kImportCacheKiB);
        if (zeilen(ankerDatei2) != 2 * kAnzahl)
            throw std::runtime_error("the shell wrote another number of rows");
        zeige("(anchor: shell, import's method, empty)", f1);
        std::printf("\n");
        zeige(qPrintable(QStringLiteral("(anchor: shell, import's method, %1)").arg(kAnzahl)), f2);
        std::printf("\n");
        std::fflush(stdout);
        const QString ankerDatei3 = tabellenDatei(ankerGrosserCache);
        const Lauf g1 = shellWieImport(ankerDatei3, csv1, spalten1, erweiterung, kUngebundenCacheKiB);
        const Lauf g2 = shellWieImport(ankerDatei3, csv2, spalten2, erweiterung, kUngebundenCacheKiB);
        if (zeilen(ankerDatei3) != 2 * kAnzahl)
            throw std::runtime_error("the shell wrote another number of rows");
        zeige("(the same with 256 MB cache, empty)", g1);
        std::printf("\n");
        zeige(qPrintable(QStringLiteral("(the same with 256 MB cache, %1)").arg(kAnzahl)), g2);
        std::printf("\n");
        std::printf("  against the shell row by row (indexes kept on each row):\n");
        std::printf("  %s\n", qPrintable(verhaeltnis("empty table", leer, s1)));
        std::printf("  %s\n", qPrintable(verhaeltnis(QStringLiteral("table of %1").arg(kAnzahl), voll, s2)));
        std::printf("  against the shell with the import's method (the fair anchor):\n");
        vergleiche("empty table", leer, f1);
        vergleiche(qPrintable(QStringLiteral("table of %1").arg(kAnzahl)), voll, f2);
        std::printf("  against the shell with the import's method and 256 MB of cache (more memory than the import's):\n");
        std::printf("  %s\n", qPrintable(verhaeltnis("empty table", leer, g1)));
        std::printf("  %s\n", qPrintable(verhaeltnis(QStringLiteral("table of %1").arg(kAnzahl), voll, g2)));
    } catch (const std::exception& e) {
        std::printf("bench_import FAILED: %s\n", e.what());
        return 1;
    }
    return 0;
}
