// The address reorganisation, backup and restore on N addresses (first
// argument, default 100,000): the reorganisation's rows per second against
// the dataset bulk insert of the same run, its peak memory, and backup and
// restore (with their checks) against a plain copy of the same files; and
// how long the first rows of a folder take to show after a switch.
//
// Above 100,000 the first 100,000 rows go through the dataset (for its
// insert rate) and the rest through plain SQLite, the text index built
// after them. The reorganisation runs in a fresh process of this program
// ("--reorg <folder>"), so that its peak memory is its own.

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "admin/ReOrg.h"
#include "admin/Sicherung.h"
#include "bench/support/AdressenFuellen.h"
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

// synced: and on the disk, as the backup's copy is before it reports success.
double PlainCopy(const QStringList& dateien, const QString& ziel, bool synced)
{
    QDir().mkpath(ziel);
    QElapsedTimer uhr;
    uhr.start();
    for (const QString& d : dateien) {
        const QString kopie = ziel + u'/' + QFileInfo(d).fileName();
        QFile::copy(d, kopie);
        QFile f(kopie);
        if (synced && f.open(QIODevice::ReadWrite))
            ::fsync(f.handle());
    }
    return Sekunden(uhr);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--reorg")
        return ReorgKind(QString::fromLocal8Bit(argv[2]));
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
    QElapsedTimer uhr;

    const QStringList dateien{QDir(daten).filePath(QDir(daten).entryList({QStringLiteral("krdaten.db")}, QDir::Files).at(0))};
    const double plain = PlainCopy(dateien, tmp.path() + QStringLiteral("/plain"), false);
    const double synced = PlainCopy(dateien, tmp.path() + QStringLiteral("/synced"), true);
    const QString backup = tmp.path() + QStringLiteral("/backup");
    QDir().mkpath(backup);
    uhr.start();
    const int r = win::CopyFilesToFolder(dateien, backup);
    const double bak = Sekunden(uhr);
    QStringList zurueck;
    for (const QString& f : QDir(backup).entryList(QDir::Files))
        zurueck << backup + u'/' + f;
    uhr.restart();
    const TRestoreErgebnis rr = RestoreDateien(zurueck, daten);
    const double rest = Sekunden(uhr);
    std::printf("%.0f MB: plain copy %.2f s, synced %.2f s; backup %.2f s (%.1fx, %.1fx synced; result %d); restore with "
                "checks %.2f s (%.1fx, %.1fx synced; result %d)\n",
                QFileInfo(dateien.at(0)).size() / 1048576.0, plain, synced, bak, bak / plain, bak / synced, r, rest,
                rest / plain, rest / synced, rr.Result);
    std::fflush(stdout);

    uhr.restart();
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
