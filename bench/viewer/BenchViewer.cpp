// Timed program for the address viewer of a further database: opening to
// the first rows, the whole window (its later pages made after the first
// paint), a second opening in the same process, a surname filter and an
// age filter, on 100,000 and 1,000,000 addresses.
//   bench_viewer              both sizes
//   bench_viewer 20000 ...    the given sizes
// MIRVELO_BENCH_DATEN names a folder that keeps the filled tables
// (viewer<n>) for the next run. Prints figures only; never fails on a time.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <stdexcept>

#include "bench/support/Adressen.h"
#include "bench/support/BenchFenster.h"
#include "bench/support/Bilanz.h"
#include "bench/support/Stopwatch.h"
#include "core/DaMoKR.h"
#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "platform/win/Clock.h"
#include "viewers/AdressViewerForm.h"

namespace {

QTextStream out(stdout);

void lauf(int n)
{
    QTemporaryDir dir;
    ResetGlobals();
    DBPath = dir.path() + QStringLiteral("/eigen");
    QDir().mkpath(DBPath);
    Optionen.SaveSettings = false;
    SetFelderDefault(FelderListe);
    SetSternzeichenDefault(Listen.SternzeichenListe);
    BuildDatumsFeldListe();
    const QString behalten = qEnvironmentVariable("MIRVELO_BENCH_DATEN");
    const QString fremd = behalten.isEmpty() ? dir.path() + QStringLiteral("/fremd")
                                             : behalten + QStringLiteral("/viewer%1").arg(n);
    const bool gefuellt = !behalten.isEmpty() && TabelleVorhanden(fremd, TTabelle::Adressen) && FuellungVollstaendig(fremd, n);
    if (!gefuellt)
        QDir(fremd).removeRecursively();
    QDir().mkpath(fremd);
    Stopwatch uhr;
    if (!gefuellt) {
        FuelleAdressen(fremd, n);
        FuellungVermerken(fremd, n);
    }
    out << "addresses: " << n << (gefuellt ? ", kept table " : ", filled in ") << uhr.lap() << "\n";
    AdressViewerVerwaltung.DBPfad = fremd;

    uhr.restart();
    TKRDB_AV modul;
    modul.QMain.SetDatabaseName(fremd);
    modul.QMain.SQL().SetLines({QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"),
                                QStringLiteral("(nr >= 1)"), QStringLiteral("ORDER BY nr")});
    modul.QMain.Open();
    const QString keys = uhr.elapsed();
    TAdressViewerF form(nullptr, modul);
    const QString fenster = uhr.elapsed();
    form.show();
    auto* grid = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto& model = *static_cast<ui::DataSetModel*>(grid->model());
    ersteZeilen(model);
    out << "open to first rows:   " << MitZiel(uhr, ZielBei(n, 50, 300)) << "\n  (of it: list opened after " << keys
        << ", window made after " << fenster << ")\n";
    // The pages beyond the first are made after the first paint.
    const auto ganz = [](const QWidget& f) { return f.findChild<QWidget*>(QStringLiteral("EDBEdit15")) != nullptr; };
    while (!ganz(form) && uhr.wallSeconds() < 10)
        QCoreApplication::processEvents();
    if (!ganz(form))
        throw std::runtime_error("the viewer's later pages were never made");
    out << "whole window painted: " << uhr.elapsed() << "  (later pages made)\n";
    out.flush();

    uhr.restart();
    form.SetFilter(QStringLiteral("Mül"), FeldNameToCaption(QStringLiteral("Nachname")));
    ersteZeilen(model);
    out << "Nachname filter:      " << MitZiel(uhr, ZielBei(n, 50, 300)) << "  (" << modul.QMain.RecordCount() << " rows)\n";
    uhr.restart();
    form.SetFilter(QStringLiteral("30"), FeldNameToCaption(QStringLiteral("Alter")));
    ersteZeilen(model);
    out << "Alter 30 filter:      " << uhr.lap() << "  (" << modul.QMain.RecordCount() << " rows)\n";
    form.RemoveFilter();
    ersteZeilen(model);
    out << "filter off:           " << uhr.lap() << "\n";
    form.hide();
    {
        // As from the running program: Qt's fonts and styles are loaded.
        Stopwatch wieder;
        TAdressViewerF zweites(nullptr, modul);
        zweites.show();
        auto* liste = zweites.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        ersteZeilen(*static_cast<ui::DataSetModel*>(liste->model()));
        out << "second window opened: " << wieder.elapsed() << "  (on the open list, to its first rows)\n";
        zweites.hide();
    }
    out << "(anonymous memory now " << QString::number(BenchBilanz::AnonMb(), 'f', 1) << " MB, file pages mapped "
        << QString::number(BenchBilanz::DateiMb(), 'f', 1) << " MB)\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchBilanz bilanz;
    win::SetFakeNow(QDateTime(QDate(2008, 6, 15), QTime(12, 0)));
    JaDialoge dialoge;
    ui::SetDialogService(&dialoge);
    QList<int> groessen;
    for (int i = 1; i < argc; ++i)
        groessen << QString::fromLatin1(argv[i]).toInt();
    if (groessen.isEmpty())
        groessen = {100000, 1000000};
    for (const int n : groessen)
        lauf(n);
    ui::SetDialogService(nullptr);
    return 0;
}
