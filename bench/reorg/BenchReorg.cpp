// The address reorganisation, backup and restore on N addresses (first
// argument, default 100,000): the reorganisation's rows per second against
// the dataset bulk insert of the same run, its peak memory, and backup and
// restore (with their checks) against a plain copy of the same files; and
// how long the first rows of a folder take to show after a switch.

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "admin/ReOrg.h"
#include "admin/Sicherung.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include "bench/support/AdressenFuellen.h"

namespace {

double Sekunden(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// Peak memory of the reorganisation alone: it runs in a child process.
long ReorgPeakMB(const QString& daten, TReOrgErgebnis& e, double& sekunden)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        QElapsedTimer uhr;
        uhr.start();
        const TReOrgErgebnis r = ReOrgTabelle(daten, TTabelle::Adressen);
        const double s = Sekunden(uhr);
        const int werte[2] = {r.Success ? 1 : 0, r.Kopiert};
        (void)!::write(pipeFd[1], werte, sizeof werte);
        (void)!::write(pipeFd[1], &s, sizeof s);
        ::_exit(0);
    }
    int werte[2] = {0, 0};
    (void)!::read(pipeFd[0], werte, sizeof werte);
    (void)!::read(pipeFd[0], &sekunden, sizeof sekunden);
    int status = 0;
    ::waitpid(pid, &status, 0);
    e.Success = werte[0] == 1;
    e.Kopiert = werte[1];
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_maxrss / 1024;
}

double PlainCopy(const QStringList& dateien, const QString& ziel)
{
    QDir().mkpath(ziel);
    QElapsedTimer uhr;
    uhr.start();
    for (const QString& d : dateien)
        QFile::copy(d, ziel + u'/' + QFileInfo(d).fileName());
    return Sekunden(uhr);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchLauf lauf(argc, argv);
    const int anzahl = lauf.anzahl;
    const QString& daten = lauf.daten;
    const QTemporaryDir& tmp = lauf.tmp;

    const double fill = FuelleAdressen(daten, anzahl);
    std::printf("%d addresses, dataset bulk insert: %.2f s, %.0f rows/s\n", anzahl, fill, anzahl / fill);
    // Start from a table with gaps, as after deletions.
    db::Database::ForFolder(daten)->ExecSQL(QStringLiteral("DELETE FROM krdaten.db WHERE nr < 100"));

    TReOrgErgebnis e;
    double reorg = 0;
    const long peak = ReorgPeakMB(daten, e, reorg);
    std::printf("reorganisation: %s, %.2f s, %.0f rows/s (%.2f of the insert rate), peak %ld MB\n",
                e.Success ? "ok" : "FAILED", reorg, e.Kopiert / reorg, (e.Kopiert / reorg) / (anzahl / fill), peak);
    QElapsedTimer uhr;

    const QStringList dateien{QDir(daten).filePath(QDir(daten).entryList({QStringLiteral("krdaten.db")}, QDir::Files).at(0))};
    const QString plainZiel = tmp.path() + QStringLiteral("/plain");
    const double plain = PlainCopy(dateien, plainZiel);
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
    std::printf("plain copy %.2f s; backup %.2f s (%.1fx, result %d); restore with checks %.2f s (%.1fx, result %d)\n", plain,
                bak, bak / plain, r, rest, rest / plain, rr.Result);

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
