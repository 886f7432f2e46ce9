// Timed program for the overview engine on 100,000 addresses (or the count
// given): the event queries of the report period (Tage 6, TageR 10) with
// the whole overview page, a month change of the detail page, and the
// birthday year overview, then the whole overview with five further
// databases of as many addresses each.
//   bench_uebersicht              100,000 addresses
//   bench_uebersicht 1000000      the given count (no year overview, no further databases)
//   bench_uebersicht 100000 50000 further databases of 50,000 addresses
// Prints figures only; never fails on a time. With MIRVELO_BENCH_DUMP set to
// a folder, the pages written are saved there as HTML (and the overview lines
// as text), so that a change of the engine can be checked for unchanged output.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>

#include <sqlite3.h>

#include <stdexcept>

#include "bench/support/Adressen.h"
#include "bench/support/Stopwatch.h"
#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSchema.h"
#include "overview/DaMoDetail.h"
#include "overview/DaMoMultiDBA.h"
#include "overview/Ereignis.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"
#include "platform/win/Clock.h"

namespace {

QTextStream out(stdout);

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
    FuelleAdressenMitGeburtstag(DBPath, n);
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
    detail.CloseJahresQueries();

    // Five further data folders, each with an address table and the empty
    // appointment, task and note tables.
    const int weitere = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    for (int i = 1; i <= kMDBAAnzahl; ++i) {
        MDBA[i] = dir.filePath(QStringLiteral("weitere%1").arg(i));
        QDir().mkpath(MDBA[i]);
        FuelleAdressenMitGeburtstag(MDBA[i], weitere);
        db::Query q;
        for (TTabelle t : {TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen})
            CreateTabelle(q, MDBA[i], t);
    }
    out << kMDBAAnzahl << " further databases of " << weitere << " addresses written: " << uhr.lap() << "\n";
    out.flush();
    Optionen.UseMultiDBA = true;
    Optionen.MultiDBA_Anzeigen = true;
    TKRMultiDBA multi;
    uhr.lap();
    detail.BuildEreignisVorschau();
    detail.CreateGesamtuebersicht();
    multi.CloseMDBAEreignisViews();
    out << "whole overview with " << kMDBAAnzahl << " further databases (" << EreignisArray.size()
        << " entries): " << uhr.lap() << "\n";
    out.flush();
    return 0;
}
