// The bulk commands over the listed addresses on N addresses (first
// argument, default 100,000): the field replacement's addresses per second
// against the dataset bulk insert of the same run, and deleting every
// listed address against a plain SQLite delete of the same keys in a copy
// of the same table. Above 100,000 addresses the rest of the table is
// filled by plain SQLite; the rate is the dataset's on its share.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "core/AdressBefehle.h"
#include "core/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"

#include "bench/support/AdressenFuellen.h"
#include "bench/support/Bilanz.h"

namespace {

double Sekunden(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

QList<int> AlleNummern(const QString& ordner)
{
    QList<int> nummern;
    db::Query q;
    q.SetDatabaseName(ordner);
    q.SQL().SetLines({QStringLiteral("SELECT nr FROM krdaten.db"), QStringLiteral("ORDER BY nr")});
    q.Open();
    for (; !q.Eof(); q.Next())
        nummern << q.FieldByName(QStringLiteral("nr")).AsInteger();
    return nummern;
}

// One prepared DELETE per key in one transaction, straight on the table's
// file, with the page cache the engine gives a table it writes (16,000 KiB;
// SQLite's default of 2 MB would make the anchor slow, not the command fast).
double PlainDelete(const QString& datei, const QList<int>& nummern, int& geloescht)
{
    sqlite3* db = nullptr;
    geloescht = 0;
    if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return -1;
    // The table's indexes and triggers use the engine's upper case.
    db::RegisterSqlFunctions(db);
    sqlite3_exec(db, "PRAGMA cache_size = -16000", nullptr, nullptr, nullptr);
    QElapsedTimer uhr;
    uhr.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "DELETE FROM KRDaten WHERE nr = ?", -1, &st, nullptr) != SQLITE_OK) {
        std::printf("plain delete: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return -1;
    }
    for (int nr : nummern) {
        sqlite3_bind_int(st, 1, nr);
        if (sqlite3_step(st) == SQLITE_DONE)
            geloescht += sqlite3_changes(db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double s = Sekunden(uhr);
    sqlite3_close(db);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchBilanz bilanz;
    const BenchLauf lauf(argc, argv);
    DBPath = lauf.daten;

    const double fill = FuelleAdressen(lauf.daten, lauf.anzahl);
    const int imDataset = std::min(lauf.anzahl, kDatasetRows);
    const double insertRate = imDataset / fill;
    std::printf("%d addresses, dataset bulk insert of %d: %.2f s, %.0f rows/s\n", lauf.anzahl, imDataset, fill,
                insertRate);
    if (lauf.anzahl > imDataset)
        FuelleAdressenRest(lauf.daten, imDataset, lauf.anzahl);
    std::fflush(stdout);
    const QList<int> nummern = AlleNummern(lauf.daten);

    const struct {
        const char* feld;
        const char* wert;
    } laeufe[] = {{"Status", "Kunde"}, {"Geburtstag", "01.04.1970"}, {"Ort", ""}};
    for (const auto& l : laeufe) {
        QElapsedTimer uhr;
        uhr.start();
        const TErsetzenErgebnis e = ErsetzeFeldinhalte(lauf.daten, nummern, QLatin1String(l.feld), QString::fromUtf8(l.wert),
                                                       [](int, int) { return true; });
        const double s = Sekunden(uhr);
        std::printf("replace %s with \"%s\": %d addresses in %.2f s, %.0f/s (%.2f of the insert rate)\n", l.feld, l.wert,
                    e.Bearbeitet, s, e.Bearbeitet / s, (e.Bearbeitet / s) / insertRate);
        std::fflush(stdout);
    }

    // The same table twice: one for the command, one for the plain delete.
    const QString kopie = lauf.tmp.path() + QStringLiteral("/kopie");
    QDir().mkpath(kopie);
    const QString datei = QDir(lauf.daten).filePath(QDir(lauf.daten).entryList({QStringLiteral("krdaten.db")}, QDir::Files).at(0));
    const QString kopieDatei = kopie + u'/' + QFileInfo(datei).fileName();
    QFile::copy(datei, kopieDatei);

    QElapsedTimer uhr;
    uhr.start();
    const int weg = LoescheAdressen(lauf.daten, nummern);
    const double loeschen = Sekunden(uhr);
    int plainWeg = 0;
    const double plain = PlainDelete(kopieDatei, nummern, plainWeg);
    std::printf("delete all shown: %d in %.2f s; plain SQLite delete of the keys: %d in %.2f s (%.2fx)\n", weg, loeschen,
                plainWeg, plain, loeschen / plain);
    return 0;
}
