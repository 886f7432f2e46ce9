// 100,000 addresses imported into an empty address table and into one that
// already holds 100,000, against the sqlite3 shell's .import of the same
// file into a plain table of the same columns.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include "bench/support/Stopwatch.h"
#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "output/CSVExportU.h"
#include "output/CSVImportU.h"
#include "platform/db/Query.h"
#include "platform/win/Codec.h"

namespace {

// Rows per file; a first argument sets another number (quick runs).
int kAnzahl = 100000;
const QStringList kSpalten{QStringLiteral("Nachname"), QStringLiteral("Vorname"), QStringLiteral("Strasse"),
                           QStringLiteral("PLZ"), QStringLiteral("Ort"), QStringLiteral("Geburtstag"),
                           QStringLiteral("EMail"), QStringLiteral("Firma")};

QString datei(int start)
{
    QString text = kSpalten.join(u';') + QStringLiteral("\r\n");
    for (int i = start; i < start + kAnzahl; ++i)
        text += QStringLiteral("Name%1;Vor%2;Weg %3;%4;Ort%5;%6.%7.19%8;n%1@example.org;Firma %9\r\n")
                    .arg(i)
                    .arg(i % 977)
                    .arg(i % 313)
                    .arg(10000 + i % 89999)
                    .arg(i % 1200)
                    .arg(1 + i % 28)
                    .arg(1 + i % 12)
                    .arg(10 + i % 89)
                    .arg(i % 5000);
    return text;
}

double importiere(const QString& ordner, const QString& text)
{
    ImportAuftrag a;
    a.ordner = ordner;
    a.einstellung.CSVSep = 0;
    a.zeilen = SplitCSVRecords(text, QStringLiteral(";"), 0);
    ParseImportHeader(a.felder, ErsteZeile(text), QStringLiteral(";"), 0);
    for (TEintrag& e : a.felder) {
        e.Feld = e.Caption;
        e.Auswahl = true;
    }
    a.frage = [](const QString&, int) { return DuplikatAntwort::Ignorieren; };
    Stopwatch t;
    ImportCSV(a);
    const double s = t.wallSeconds();
    std::printf("  %d added, %d rejected; %s, %.0f us cpu per row\n", ImportZaehler.Hinzugefuegt, ImportZaehler.Abgebrochen,
                qPrintable(t.elapsed()), t.cpuSeconds() * 1e6 / kAnzahl);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::atoi(argv[1]) > 0)
        kAnzahl = std::atoi(argv[1]);
    QTemporaryDir tmp;
    // MIRVELO_BENCH_KEEP=1 keeps the folder (its path is printed) to look at the files.
    if (qEnvironmentVariableIsSet("MIRVELO_BENCH_KEEP")) {
        tmp.setAutoRemove(false);
        std::printf("folder: %s\n", qPrintable(tmp.path()));
    }
    const QString ordner = tmp.path() + QStringLiteral("/data");
    QDir().mkpath(ordner);
    db::Query q;
    CreateTabelle(q, ordner, TTabelle::Adressen);

    const QString erste = datei(0);
    const QString zweite = datei(kAnzahl);
    const double leer = importiere(ordner, erste);
    std::printf("import into an empty table: %.2f s, %.0f rows/s\n", leer, kAnzahl / leer);
    const double voll = importiere(ordner, zweite);
    std::printf("import into a table of %d: %.2f s, %.0f rows/s\n", kAnzahl, voll, kAnzahl / voll);

    // The shell's .import of the same file into a plain table.
    const QString csv = tmp.path() + QStringLiteral("/a.csv");
    QFile f(csv);
    if (f.open(QIODevice::WriteOnly))
        f.write(win::ToCp1252(erste));
    f.close();
    const QString ziel = tmp.path() + QStringLiteral("/shell.db");
    QStringList ddl;
    for (const QString& s : kSpalten)
        ddl << s + QStringLiteral(" TEXT");
    const QString skript = QStringLiteral("CREATE TABLE a(%1);\n.mode csv\n.separator ;\n.import --skip 1 %2 a\n")
                               .arg(ddl.join(QStringLiteral(", ")), csv);
    QProcess p;
    rusage vorher{};
    getrusage(RUSAGE_CHILDREN, &vorher);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {ziel});
    p.write(skript.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const double shell = t.nsecsElapsed() / 1e9;
    rusage nachher{};
    getrusage(RUSAGE_CHILDREN, &nachher);
    const auto sekunden = [](const timeval& a, const timeval& b) { return (b.tv_sec - a.tv_sec) + (b.tv_usec - a.tv_usec) / 1e6; };
    const double shellCpu = sekunden(vorher.ru_utime, nachher.ru_utime) + sekunden(vorher.ru_stime, nachher.ru_stime);
    std::printf("sqlite3 .import: %.2f s, %.0f rows/s (cpu %.2f s, %.1f us per row)\n", shell, kAnzahl / shell, shellCpu,
                shellCpu * 1e6 / kAnzahl);
    std::printf("ratio (empty table / shell): %.2f\n", shell / leer);
    return 0;
}
