// The address reorganisation, backup and restore on N addresses (first
// argument, default 100,000): the reorganisation's rows per second against
// the dataset bulk insert of the same run, its peak memory, and backup and
// restore (with their checks) against a plain copy of the same files, the
// program's backup against the sqlite3 shell's ".backup", "quick_check"
// and sha256sum of the same files (the ratio printed); and how long the
// first rows of a folder take to show after a switch.
//
// Above 100,000 the first 100,000 rows go through the dataset (for its
// insert rate) and the rest through plain SQLite, the text index built
// after them. The reorganisation runs in a fresh process of this program
// ("--reorg <folder>"), so that its peak memory is its own.
//
// "--backup N" fills N addresses (MIRVELO_BENCH_DATEN keeps them for the
// next run) and measures only backup and restore of them.
//
// "--restore <folder> [runs]" measures only backup and restore of the
// tables of a kept data folder (BENCH_KEEP=1 keeps the run's folder), each
// run with wall and processor time and the machine's load.

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "admin/ReOrg.h"
#include "admin/Sicherung.h"
#include "bench/support/AdressenFuellen.h"
#include "bench/support/Bilanz.h"
#include "bench/support/Stopwatch.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"
#include "platform/db/Table.h"

namespace {

double Sekunden(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

long RssMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> teile = f.readAll().split(' ');
    return teile.size() > 1 ? teile.at(1).toLong() * ::sysconf(_SC_PAGESIZE) / (1024 * 1024) : -1;
}

// The child: rebuilds the table and prints "ok|failed copied seconds start-MB".
int ReorgKind(const QString& daten)
{
    const long start = RssMB();
    QElapsedTimer uhr;
    uhr.start();
    const TReOrgErgebnis r = ReOrgTabelle(daten, TTabelle::Adressen);
    // The peak of this process since its exec: the rusage of a child also
    // holds the parent's memory at the fork.
    long peak = -1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& zeile : status.readAll().split('\n'))
            if (zeile.startsWith("VmHWM:"))
                peak = zeile.mid(6).trimmed().split(' ').at(0).toLong() / 1024;
    std::printf("%s %d %.3f %ld %ld\n", r.Success ? "ok" : "failed", r.Kopiert, Sekunden(uhr), start, peak);
    if (!r.Success)
        std::fprintf(stderr, "%s %s\n", qPrintable(r.Meldung), qPrintable(r.Ursache));
    return r.Success ? 0 : 1;
}

// Peak memory of the reorganisation alone: its own process.
long ReorgPeakMB(const QString& daten, TReOrgErgebnis& e, double& sekunden, long& startMB)
{
    QProcess kind;
    kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kind.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reorg"), daten});
    kind.waitForFinished(-1);
    const QList<QByteArray> teile = kind.readAllStandardOutput().trimmed().split(' ');
    if (teile.size() != 5)
        return -1;
    e.Success = teile.at(0) == "ok";
    e.Kopiert = teile.at(1).toInt();
    sekunden = teile.at(2).toDouble();
    startMB = teile.at(3).toLong();
    return teile.at(4).toLong();
}

// synced: and on the disk, as the backup's copy is before it reports
// success. Files already in the folder are replaced, as a copy over them
// does (their space and cached pages are given back first).
void PlainCopy(const QStringList& dateien, const QString& ziel, bool synced)
{
    for (const QString& d : dateien) {
        const QString kopie = ziel + u'/' + QFileInfo(d).fileName();
        QFile::remove(kopie);
        QFile::copy(d, kopie);
        QFile f(kopie);
        if (synced && f.open(QIODevice::ReadWrite))
            ::fsync(f.handle());
    }
}

// The anchor of the backup: the system's cp of the same files into an
// empty folder (a process of its own, as a user would copy them).
void SystemCp(const QStringList& dateien, const QString& ziel)
{
    QProcess p;
    p.start(QStringLiteral("cp"), QStringList(dateien) << ziel);
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        std::printf("cp failed\n");
}

// The anchor of the program's backup: what a user would do by hand, file
// by file: the sqlite3 shell's ".backup" (a copy at one moment), "PRAGMA
// quick_check" of the copy, and "sha256sum" of it. The shell lacks the
// program's collations, so the check runs through the same SQLite library
// with them registered. False when a step fails.
bool ShellDreiSchritte(const QStringList& dateien, const QString& ziel)
{
    bool ok = true;
    const auto lauf = [&](const QString& programm, const QStringList& argumente) {
        QProcess p;
        p.start(programm, argumente);
        p.waitForFinished(-1);
        ok &= p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    for (const QString& d : dateien) {
        const QString kopie = ziel + u'/' + QFileInfo(d).fileName();
        lauf(QStringLiteral("sqlite3"), {d, QStringLiteral(".backup '%1'").arg(kopie)});
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        ok &= sqlite3_open_v2(QFile::encodeName(kopie).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
        db::RegisterSqlFunctions(db);
        ok &= sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW
              && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        lauf(QStringLiteral("sha256sum"), {kopie});
    }
    return ok;
}

QString Last()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().split(' ').mid(0, 3).join(' ')) : QString();
}

struct TZeit {
    double wall = 0;
    double cpu = 0;
};

template <typename F>
TZeit Miss(F&& schritt)
{
    Stopwatch uhr;
    schritt();
    return {uhr.wallSeconds(), uhr.cpuSeconds()};
}

QString Text(const TZeit& z, const TZeit& plain, const TZeit& synced, const TZeit* ueber = nullptr)
{
    return QStringLiteral("%1 s (cpu %2 s; %3x, %4x synced%5)")
        .arg(z.wall, 0, 'f', 2)
        .arg(z.cpu, 0, 'f', 2)
        .arg(z.wall / plain.wall, 0, 'f', 1)
        .arg(z.wall / synced.wall, 0, 'f', 1)
        .arg(ueber ? QStringLiteral(", %1x over").arg(z.wall / ueber->wall, 0, 'f', 1) : QString());
}

// Backup and restore of the given tables of the data folder against a
// plain copy, unsynced and synced, of the same files into an empty folder
// and, for the restore, unsynced over the files of a folder ("over"), as
// a restore replaces the data folder's files.
void BackupUndRestore(const QStringList& dateien, const QString& daten, const QString& arbeit, int laeufe)
{
    qint64 bytes = 0;
    for (const QString& d : dateien)
        bytes += QFileInfo(d).size();
    for (int lauf = 1; lauf <= laeufe; ++lauf) {
        const QString last = Last();
        for (const char* ordner : {"/plain", "/synced", "/cp", "/vorab"}) {
            QDir(arbeit + QLatin1String(ordner)).removeRecursively();
            QDir().mkpath(arbeit + QLatin1String(ordner));
        }
        // One copy untimed first: the first step timed would else read the
        // files from the disk and every later one from the cache, which
        // makes the anchor slow rather than the backup fast.
        PlainCopy(dateien, arbeit + QStringLiteral("/vorab"), false);
        QDir(arbeit + QStringLiteral("/vorab")).removeRecursively();
        const TZeit plain = Miss([&] { PlainCopy(dateien, arbeit + QStringLiteral("/plain"), false); });
        const TZeit synced = Miss([&] { PlainCopy(dateien, arbeit + QStringLiteral("/synced"), true); });
        const TZeit ueber = Miss([&] { PlainCopy(dateien, arbeit + QStringLiteral("/plain"), false); });
        const TZeit cp = Miss([&] { SystemCp(dateien, arbeit + QStringLiteral("/cp")); });
        const QString backup = arbeit + QStringLiteral("/backup");
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        int r = 0;
        const TZeit bak = Miss([&] { r = win::CopyFilesToFolder(dateien, backup); });
        // The program's backup (one moment over all tables, each copy
        // checked and summed before it counts) against the shell's three
        // steps of the same files, in the same run.
        const QString shell = arbeit + QStringLiteral("/shell");
        const QString sicherung = arbeit + QStringLiteral("/sicherung");
        for (const QString& o : {shell, sicherung}) {
            QDir(o).removeRecursively();
            QDir().mkpath(o);
        }
        bool shellOk = false;
        const TZeit drei = Miss([&] { shellOk = ShellDreiSchritte(dateien, shell); });
        QString ursache;
        int rs = 0;
        const TZeit sich = Miss([&] { rs = SichereDateien(dateien, sicherung, {}, &ursache); });
        std::printf("program backup (copy at one moment, check, checksum) %.2f s (cpu %.2f s), result %d; sqlite3 shell "
                    ".backup + quick_check + sha256sum %.2f s%s; ratio %.2fx (target at most 1.2x)\n",
                    sich.wall, sich.cpu, rs, drei.wall, shellOk ? "" : " (FAILED)", sich.wall / drei.wall);
        if (rs != 0)
            std::fprintf(stderr, "%s\n", qPrintable(ursache));
        QDir(shell).removeRecursively();
        QDir(sicherung).removeRecursively();
        QStringList zurueck;
        for (const QString& f : QDir(backup).entryList(QDir::Files))
            zurueck << backup + u'/' + f;
        TRestoreErgebnis rr;
        const TZeit rest = Miss([&] { rr = RestoreDateien(zurueck, daten); });
        // Not part of the restore's time, but never under the next step's.
        const TZeit weg = Miss([] { RestoreAufraeumenAbwarten(); });
        std::printf("%.0f MB, load %s: plain copy %.2f s (cpu %.2f s), synced %.2f s (cpu %.2f s), over %.2f s (cpu %.2f s); "
                    "backup %s, result %d; restore with checks %s, result %d; then the replaced files removed in the "
                    "background within %.2f s\n",
                    bytes / 1048576.0, qPrintable(last), plain.wall, plain.cpu, synced.wall, synced.cpu, ueber.wall, ueber.cpu,
                    qPrintable(Text(bak, plain, synced)), r, qPrintable(Text(rest, plain, synced, &ueber)), rr.Result, weg.wall);
        std::printf("(anchor: cp of the same files %.2f s; backup %.1fx of it)\n", cp.wall, bak.wall / cp.wall);
        if (rr.Result != 0)
            std::fprintf(stderr, "%s\n", qPrintable(rr.Ursache));
        std::fflush(stdout);
    }
}

QStringList Tabellen(const QString& daten)
{
    QStringList dateien;
    for (const QString& f : QDir(daten).entryList({QStringLiteral("*.db")}, QDir::Files))
        dateien << QDir(daten).filePath(f);
    return dateien;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--reorg")
        return ReorgKind(QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && QByteArray(argv[1]) == "--backup") {
        // Only backup and restore of N addresses (MIRVELO_BENCH_DATEN keeps the fill).
        const int anzahl = QString::fromLatin1(argv[2]).toInt();
        QTemporaryDir tmp;
        const QString behalten = qEnvironmentVariable("MIRVELO_BENCH_DATEN");
        const QString daten = (behalten.isEmpty() ? tmp.path() : behalten) + QStringLiteral("/sicherung%1").arg(anzahl);
        const QString fertig = daten + QStringLiteral("/../sicherung%1.fertig").arg(anzahl);
        if (!QFile::exists(fertig)) {
            QDir(daten).removeRecursively();
            QDir().mkpath(daten);
            FuelleAdressen(daten, anzahl);
            if (anzahl > kDatasetRows)
                FuelleAdressenRest(daten, kDatasetRows, anzahl);
            if (!behalten.isEmpty())
                QFile(fertig).open(QIODevice::WriteOnly);
        }
        QTemporaryDir arbeit(QDir(daten).absolutePath() + QStringLiteral("/../backup-XXXXXX"));
        BackupUndRestore(Tabellen(daten), daten, arbeit.path(), 1);
        return 0;
    }
    if (argc > 2 && QByteArray(argv[1]) == "--restore") {
        const QString daten = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
        QTemporaryDir arbeit(daten + QStringLiteral("/../restore-XXXXXX"));
        BackupUndRestore(Tabellen(daten), daten, arbeit.path(), argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 3);
        return 0;
    }
    const BenchBilanz bilanz;
    const int anzahl = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir tmp;
    tmp.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP")); // kept: the files for a closer look
    const QString daten = tmp.path() + QStringLiteral("/data");
    QDir().mkpath(daten);

    const double fill = FuelleAdressen(daten, anzahl);
    const int imDataset = std::min(anzahl, kDatasetRows);
    const double rate = imDataset / fill;
    std::printf("%d addresses, dataset bulk insert of %d: %.2f s, %.0f rows/s\n", anzahl, imDataset, fill, rate);
    if (anzahl > imDataset) {
        QElapsedTimer rest;
        rest.start();
        FuelleAdressenRest(daten, imDataset, anzahl);
        std::printf("the other %d by plain SQLite and the text index: %.2f s\n", anzahl - imDataset, Sekunden(rest));
    }
    // Start from a table with gaps, as after deletions.
    db::Database::ForFolder(daten)->ExecSQL(QStringLiteral("DELETE FROM krdaten.db WHERE nr < 100"));

    TReOrgErgebnis e;
    double reorg = 0;
    long startMB = 0;
    const long peak = ReorgPeakMB(daten, e, reorg, startMB);
    std::printf("reorganisation: %s, %d rows, %.2f s, %.0f rows/s (%.2f of the insert rate), peak %ld MB (%ld MB before it "
                "started)\n",
                e.Success ? "ok" : "FAILED", e.Kopiert, reorg, e.Kopiert / reorg, (e.Kopiert / reorg) / rate, peak, startMB);
    std::fflush(stdout);
    BackupUndRestore(Tabellen(daten), daten, tmp.path(), 1);
    if (!tmp.autoRemove())
        std::printf("kept: %s\n", qPrintable(daten));

    QElapsedTimer uhr;
    uhr.start();
    db::Query q;
    q.SetDatabaseName(daten);
    q.SQL().SetLines({QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"), QStringLiteral("(nr >= 1)"),
                      QStringLiteral("ORDER BY nr")});
    q.Open();
    for (int i = 0; i < 40 && !q.Eof(); ++i)
        q.Next();
    std::printf("switch: first rows shown after %.0f ms\n", uhr.nsecsElapsed() / 1e6);
    return 0;
}
