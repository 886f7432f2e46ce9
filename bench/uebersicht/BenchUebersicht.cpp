// Timed program for the overview engine on 100,000 addresses (or the count
// given): the event queries of the report period (Tage 6, TageR 10) with
// the whole overview page, a month change of the detail page, and the
// birthday year overview.
//   bench_uebersicht            100,000 addresses
//   bench_uebersicht 1000000    the given count
// Prints figures only; never fails on a time. With MIRVELO_BENCH_DUMP set to
// a folder, the pages written are saved there as HTML (and the overview lines
// as text), so that a change of the engine can be checked for unchanged output.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>

#include <sqlite3.h>

#include <stdexcept>

#include "bench/support/Fuellen.h"
#include "bench/support/Stopwatch.h"
#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSchema.h"
#include "overview/DaMoDetail.h"
#include "overview/Ereignis.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"
#include "platform/win/Clock.h"

namespace {

QTextStream out(stdout);

void fuelle(const QString& folder, int n)
{
    {
        db::Query q;
        if (!CreateTabelle(q, folder, TTabelle::Adressen))
            throw std::runtime_error("table not created");
    }
    const QString datei = db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("krdaten.db"));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(datei).constData(), &db);
    // The table's indexes are kept with the program's upper case.
    db::RegisterSqlFunctions(db);
    const QString tabelle = QFileInfo(datei).completeBaseName();
    OhneTextIndex(db, tabelle);
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (Nachname, Vorname, PLZ, Ort, Anrede, Geburtstag, GBS, "
                                          "GBSi, EMail, HZSi, ETSi, NTSi, DTS1i, DTS2i, DTS3i, DTS4i) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, -1, -1, -1, -1, -1, -1, -1)")
                               .arg(tabelle)
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    QRandomGenerator rng(7);
    const auto text = [&](int i, const QString& s) {
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
        const QDate d = QDate(1930, 1, 1).addDays(rng.bounded(365 * 80));
        // Some double names and umlauts (the order of the lines ignores
        // hyphens and case), and an e-mail address (a link) on every third.
        text(1, i % 7 == 0 ? QStringLiteral("Müller-Name%1").arg(i) : QStringLiteral("Name%1").arg(i));
        text(2, QStringLiteral("Vorname%1").arg(i % 997));
        text(3, QString::number(10000 + rng.bounded(89999)));
        text(4, QStringLiteral("Ort%1").arg(i % 311));
        text(5, i % 2 ? QStringLiteral("Frau") : QStringLiteral("Herr"));
        text(6, d.toString(Qt::ISODate));
        const QString gbs = DateToStrDE(d);
        text(7, gbs);
        sqlite3_bind_int(stmt, 8, DayIndex2000(gbs));
        if (i % 3 == 0)
            text(9, QStringLiteral("p%1@example.org").arg(i));
        else
            sqlite3_bind_null(stmt, 9);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    TextIndexNachFuellen(folder);
}

// Saves a page and its lines under the dump folder, when one is set.
void sichere(const QString& name, const QTextDocument& doc)
{
    const QString ordner = qEnvironmentVariable("MIRVELO_BENCH_DUMP");
    if (ordner.isEmpty())
        return;
    QFile html(ordner + QLatin1Char('/') + name + QStringLiteral(".html"));
    if (html.open(QIODevice::WriteOnly))
        html.write(doc.toHtml().toUtf8());
    QFile zeilen(ordner + QLatin1Char('/') + name + QStringLiteral(".txt"));
    if (zeilen.open(QIODevice::WriteOnly))
        zeilen.write(Listen.UebersichtListe.join(QLatin1Char('\n')).toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    ResetGlobals();
    DBPath = dir.path();
    win::SetFakeNow(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
    UebersichtDatum = win::Now();
    SetFelderDefault(FelderListe);
    BuildDatumsFeldListe();
    SetEreignistexteDefault(Listen.EreignistextListe);
    Vorausschau.Tage = 6;
    Vorausschau.TageR = 10;
    Vorausschau.FeldArray.fill(true);

    Stopwatch uhr;
    fuelle(DBPath, n);
    out << n << " addresses written: " << uhr.lap() << "\n";
    out.flush();

    SuchTage.resize(7);
    SuchTageRueckschau.resize(10);
    TKRDetail detail;
    out << "engine created (R, H, V and M queries open): " << uhr.lap() << "\n";
    out.flush();
    detail.BuildEreignisVorschau();
    detail.CreateGesamtuebersicht();
    out << "whole overview, Tage 6, TageR 10 (" << EreignisArray.size() << " entries): " << uhr.lap() << "\n";
    out.flush();
    sichere(QStringLiteral("gesamt"), *detail.Uebersicht());
    sichere(QStringLiteral("aufgaben"), *detail.Aufgaben());
    uhr.restart();
    detail.SetDetailMonatsMuster(4);
    detail.BuildMonatsEreignisse();
    out << "detail month change (" << DetailAnzahl[0][2] << " birthdays): " << uhr.lap() << "\n";
    out.flush();
    if (n > 200000) {
        // The year overview is measured at 100,000 addresses.
        out.flush();
        return 0;
    }
    JahrestagSuche.UseFeld[0] = true;
    JahrestagSuche.UseMonat.fill(true);
    JahrestagSucheJahr = 2024;
    detail.OpenJahresQueries();
    detail.CreateEreignisJahresuebersicht();
    out << "birthday year overview (" << EreignisArray.size() << " entries): " << uhr.lap() << "\n";
    out.flush();
    sichere(QStringLiteral("jahr"), *detail.Uebersicht());
    return 0;
}
