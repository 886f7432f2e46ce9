// Timed program for the address viewer of a further database: opening to
// the first rows, the whole window (its later pages made after the first
// paint), a second opening in the same process, a surname filter, an age
// filter and the filter taken off, on 100,000 and 1,000,000 addresses.
// Each list command is timed as the user meets it after an edit (cold: an
// address added and removed just before, untimed), beside the same command
// a moment later with nothing written (warm), and once more with the
// engine's reuse switched off, whose keys must be the same. The first cold
// figure of a command also maps the pages it reads for the first time in
// the process (a filter's index and rows), as the first use after the
// window opened does.
//   bench_viewer              both sizes
//   bench_viewer 20000 ...    the given sizes
// MIRVELO_BENCH_DATEN names a folder that keeps the filled tables
// (viewer<n>) for the next run. Prints figures only; never fails on a time.
#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <stdexcept>

#include "bench/support/Adressen.h"
#include "bench/support/BenchFenster.h"
#include "bench/support/Bilanz.h"
#include "bench/support/FremdesProgramm.h"
#include "bench/support/Stopwatch.h"
#include "core/DaMoKR.h"
#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "platform/db/Query.h"
#include "platform/db/Reuse.h"
#include "platform/win/Clock.h"
#include "viewers/AdressViewerForm.h"

namespace {

QTextStream out(stdout);

// The keys of the list in its order, as a short hash (the record number is
// the key: no row is read for it).
QString schluessel(db::DataSet& d)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QVariant& v : d.ColumnValues(d.FieldByName(QStringLiteral("Nr")).Index())) {
        const qint64 key = v.toLongLong();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&key), sizeof key));
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// A list command timed cold after another program's change (fremd), the
// first time it runs, then cold after this program's change (schreibe),
// warm (the same again, nothing written) and with reuse off; each after
// the untimed step vorher that puts the list back where the command
// starts. The keys of all four must be the same.
void messe(const char* name, int n, ui::DataSetModel& model, db::DataSet& liste, const std::function<void()>& befehl,
           const std::function<void()>& vorher, const std::function<void()>& schreibe, const std::function<void()>& fremd)
{
    enum { Fremd, Eigen, Warm, OhneReuse, Laeufe };
    QString zeilen[Laeufe];
    QString hash[Laeufe];
    for (int lauf = Fremd; lauf < Laeufe; ++lauf) {
        db::SetReuse(lauf != OhneReuse);
        vorher();
        if (lauf == Fremd)
            fremd();
        else if (lauf != Warm)
            schreibe();
        const Stopwatch uhr;
        befehl();
        ersteZeilen(model);
        zeilen[lauf] = lauf == OhneReuse ? uhr.elapsed() : MitZiel(uhr, lauf == Warm ? ZielBei(n, 20, 200) : ZielBei(n, 30, 300));
        liste.ReadRemainingKeys();
        hash[lauf] = schluessel(liste);
        zeilen[lauf] += QStringLiteral(", %1 rows").arg(liste.RecordCount());
    }
    db::SetReuse(true);
    const bool gleich = std::all_of(std::begin(hash), std::end(hash), [&](const QString& h) { return h == hash[0]; });
    out << QStringLiteral("%1 other program %2\n%3    own change %4\n%3          warm %5\n%3     reuse off %6; keys %7\n")
               .arg(QLatin1String(name), -22)
               .arg(zeilen[Fremd])
               .arg(QString(), -22)
               .arg(zeilen[Eigen], zeilen[Warm], zeilen[OhneReuse],
                    gleich ? QStringLiteral("the same")
                           : QStringLiteral("DIFFERENT (") + QStringList(std::begin(hash), std::end(hash)).join(u' ') + u')');
    out.flush();
}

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

    // A real change of the table: an address added and removed, by this
    // program or another one on the same folder.
    const auto schreibe = [&] { AdresseHinUndWeg(fremd); };
    const auto anderes = [&] { AdresseHinUndWegFremd(fremd); };
    const QString nachname = FeldNameToCaption(QStringLiteral("Nachname"));
    const auto ohneFilter = [&] {
        form.RemoveFilter();
        modul.QMain.ReadRemainingKeys();
    };
    messe("Nachname filter:", n, model, modul.QMain, [&] { form.SetFilter(QStringLiteral("Mül"), nachname); }, ohneFilter,
          schreibe, anderes);
    messe("Alter 30 filter:", n, model, modul.QMain,
          [&] { form.SetFilter(QStringLiteral("30"), FeldNameToCaption(QStringLiteral("Alter"))); }, ohneFilter, schreibe, anderes);
    messe("filter off:", n, model, modul.QMain, [&] { form.RemoveFilter(); },
          [&] { form.SetFilter(QStringLiteral("Mül"), nachname); }, schreibe, anderes);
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
    if (int rc = 0; AlsFremdesProgramm(argc, argv, rc))
        return rc;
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
