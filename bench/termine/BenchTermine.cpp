// Timed program for the appointment window on 100,000 appointments (or the
// count given): opening to the first rows, a title sort, the quick filter
// on and off (on the category, then on the start time), saving an edited row (re-sort and relocate), a month change,
// deleting the shown rows of one title (a tenth of all), and the window
// closed and opened again.
//   bench_termine            100,000 appointments
//   bench_termine 1000000    the given count
// The table is prepared as the program's start does (upgrade and search
// indexes of an older table), timed apart. Prints figures only; never
// fails on a time.
// MIRVELO_BENCH_DATEN names a folder that keeps the filled table for the
// next run (each run works on a copy, since it deletes). With
// MIRVELO_BENCH_DUMP set to a file, the rows the list shows after each step
// (their Nr in order) and the detail views are written there, so that a
// change of the engine or the indexes can be checked for unchanged results.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <stdexcept>

#include "appointments/TerminForm.h"
#include "bench/support/BenchFenster.h"
#include "bench/support/Fuellen.h"
#include "bench/support/Bilanz.h"
#include "bench/support/Stopwatch.h"
#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/ModulEditor.h"
#include "core/ModulFenster.h"
#include "core/TabellenSchema.h"
#include "core/TabellenSpalten.h"
#include "core/TerminListenU.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"

namespace {

QTextStream out(stdout);

const char* const kArten[] = {"Besprechung", "Zahnarzt", "Kino", "Sport", "Einkauf",
                              "Telefonat",   "Reise",    "Arzt", "Büro",  "Geburtstag"};
const char* const kKategorien[] = {"Privat", "Beruf", "Verein", "Familie"};

// The rows go in with plain SQLite into the bare table (whose indexes
// call the engine's functions), and the indexes are made from all of them
// afterwards, as the program's start does for an older table.
void fuelle(const QString& folder, int n)
{
    db::Database::ForFolder(folder)->ExecSQL(CreateTableLines(TTabelle::Termine).join(u'\n'));
    const QString datei = db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("mvtermin.db"));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("table file not opened");
    const QString tabelle = QFileInfo(datei).completeBaseName();
    const QByteArray sql =
        QStringLiteral("INSERT INTO \"%1\" (TerminArt, TerminDat, TDS, TDSi, Startzeit, Endzeit, SZS, EZS, "
                       "Kategorie, TStatus, TSerie, Erinnerung, Mark, TSerienNr) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 'Offen', 0, 0, 0, -1)")
            .arg(tabelle)
            .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    QRandomGenerator rng(11);
    const auto text = [&](int i, const QString& s) {
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const QDate start(2006, 1, 1);
    for (int i = 0; i < n; ++i) {
        const QDate d = start.addDays(rng.bounded(365 * 6));
        const QTime s(7 + rng.bounded(12), rng.bounded(2) * 30);
        text(1, QString::fromUtf8(kArten[i % 10]));
        // As the program writes them: the date as a timestamp, its text
        // and day index beside it.
        const QString tds = d.toString(QStringLiteral("dd.MM.yyyy"));
        text(2, d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
        text(3, tds);
        sqlite3_bind_int(stmt, 4, DayIndex2000(tds));
        text(5, s.toString(QStringLiteral("hh:mm:ss")));
        text(6, s.addSecs(3600).toString(QStringLiteral("hh:mm:ss")));
        text(7, s.toString(QStringLiteral("hh:mm")));
        text(8, s.addSecs(3600).toString(QStringLiteral("hh:mm")));
        text(9, QString::fromUtf8(kKategorien[rng.bounded(4)]));
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw std::runtime_error(std::string("insert failed: ") + sqlite3_errmsg(db));
        sqlite3_reset(stmt);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("commit failed: ") + sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (!CreateTerminIndizes(folder))
        throw std::runtime_error("indexes not made");
}

// The folder of the filled table: below tmp, or kept in
// MIRVELO_BENCH_DATEN for the next run; the run itself works on a copy in
// arbeit. True when it was filled now.
bool TabelleBereit(const QString& tmp, int n, const QString& arbeit)
{
    const QString behalten = qEnvironmentVariable("MIRVELO_BENCH_DATEN");
    const QString daten = (behalten.isEmpty() ? tmp : behalten) + QStringLiteral("/termine%1").arg(n);
    const QString datei = TabellenDatei(TTabelle::Termine);
    bool gefuellt = false;
    if (behalten.isEmpty() || !TabelleVorhanden(daten, TTabelle::Termine) || !FuellungVollstaendig(daten, n)) {
        QDir(daten).removeRecursively();
        QDir().mkpath(daten);
        try {
            fuelle(daten, n);
            FuellungVermerken(daten, n);
        } catch (...) {
            QDir(daten).removeRecursively(); // never kept half filled
            throw;
        }
        gefuellt = true;
    }
    QDir().mkpath(arbeit);
    const QString pfad = db::Database::ForFolder(daten)->TableFilePath(datei);
    if (!QFile::copy(pfad, arbeit + u'/' + QFileInfo(pfad).fileName()))
        throw std::runtime_error("table not copied");
    return gefuellt;
}

// The rows of a dataset as "step: n rows: nr nr nr ..." for the dump.
class Mitschrift {
public:
    Mitschrift() : m_datei(qEnvironmentVariable("MIRVELO_BENCH_DUMP"))
    {
        if (!m_datei.fileName().isEmpty() && !m_datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("dump file not opened");
    }
    void zeilen(const QString& schritt, db::DataSet& q)
    {
        if (!m_datei.isOpen())
            return;
        QTextStream t(&m_datei);
        t << schritt << ": " << q.RecordCount() << " rows, current " << q.RecNo() << ":";
        const db::Field& nr = q.FieldByName(QStringLiteral("nr"));
        for (int r = 0; r < q.RowCount(); ++r)
            t << ' ' << q.ValueAt(r, nr.Index()).toLongLong();
        t << "\n";
    }

private:
    QFile m_datei;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchBilanz bilanz;
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    ResetGlobals();
    ResetModulFlags();
    DBPath = dir.path();
    Optionen.SaveSettings = false;
    SetTerminFelderDefault();
    JaDialoge dialoge;
    ui::SetDialogService(&dialoge);

    Stopwatch uhr;
    const bool neu = TabelleBereit(dir.path(), n, DBPath + QStringLiteral("/daten"));
    DBPath += QStringLiteral("/daten");
    out << "appointments: " << n << (neu ? ", filled in " : ", kept table copied in ") << uhr.lap() << "\n";
    // As at program start: an older table gains what it lacks.
    ConvertTerminTable(DBPath);
    out << "table prepared (upgrade, indexes) in " << uhr.lap() << "\n";
    Mitschrift mitschrift;
    // The targets hold for 100,000 appointments; above, the figure alone.
    const auto ziel = [&](const Stopwatch& u, double ms) { return n <= 100000 ? MitZiel(u, ms) : u.elapsed(); };

    // A day inside the appointments' years, so the month list has rows.
    win::SetFakeNow(QDateTime(QDate(2008, 6, 15), QTime(12, 0)));
    // The detail page's views as the program's start leaves them: today,
    // six days ahead and ten days back.
    UebersichtDatum = win::Now();
    Vorausschau.Tage = 6;
    Vorausschau.TageR = 10;
    SuchTage.resize(7);
    SuchTageRueckschau.resize(10);
    TKRTermin modul;
    TerminOptionen.Startseite = 1;
    uhr.restart();
    TTerminF form(nullptr, modul);
    form.show();
    form.ShowDataPage();
    auto* grid = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto& model = *static_cast<ui::DataSetModel*>(grid->model());
    ersteZeilen(model);
    out << "open to first rows:        " << ziel(uhr, 100) << "\n";
    if (modul.QTermin.RecordCount() == 0)
        throw std::runtime_error("the window shows no appointment");
    mitschrift.zeilen(QStringLiteral("open"), modul.QTermin);
    mitschrift.zeilen(QStringLiteral("today"), modul.QTH);
    mitschrift.zeilen(QStringLiteral("look-ahead"), modul.QTV);
    mitschrift.zeilen(QStringLiteral("review"), modul.QTR);
    mitschrift.zeilen(QStringLiteral("month"), modul.QTM);

    uhr.restart();
    form.DBGrid1TitleClick(0);
    ersteZeilen(model);
    out << "title sort:                " << uhr.lap() << "\n";
    mitschrift.zeilen(QStringLiteral("title sort"), modul.QTermin);

    uhr.restart();
    form.Editor().SetSuchfilter(QStringLiteral("Kategorie"), QStringLiteral("Ber"));
    ersteZeilen(model);
    out << "filter on:                 " << ziel(uhr, 100) << "  (" << modul.QTermin.RecordCount() << " rows)\n";
    if (modul.QTermin.RecordCount() == 0 || modul.QTermin.RecordCount() == n)
        throw std::runtime_error("the filter did not narrow the list");
    mitschrift.zeilen(QStringLiteral("filter on"), modul.QTermin);
    // The print copy keeps the filter and is read by its users (print,
    // designer), who open it anew; the dump does the same, untimed.
    if (!modul.QTPrint.Active())
        modul.QTPrint.Open();
    mitschrift.zeilen(QStringLiteral("filter on, print copy"), modul.QTPrint);
    uhr.restart();
    form.ClearSuchfilter();
    ersteZeilen(model);
    out << "filter off:                " << uhr.lap() << "\n";
    mitschrift.zeilen(QStringLiteral("filter off"), modul.QTermin);

    // The start time has no index: the filter checks every row.
    uhr.restart();
    form.Editor().SetSuchfilter(QStringLiteral("Startzeit"), QStringLiteral("10"));
    ersteZeilen(model);
    out << "filter on the start time:  " << ziel(uhr, 100) << "  (" << modul.QTermin.RecordCount() << " rows)\n";
    if (modul.QTermin.RecordCount() == 0 || modul.QTermin.RecordCount() == n)
        throw std::runtime_error("the start-time filter did not narrow the list");
    mitschrift.zeilen(QStringLiteral("start-time filter on"), modul.QTermin);
    form.ClearSuchfilter();
    mitschrift.zeilen(QStringLiteral("start-time filter off"), modul.QTermin);

    modul.QTermin.SetRecNo(modul.QTermin.RecordCount() / 2);
    uhr.restart();
    form.miEditClick();
    modul.QTermin.FieldByName(QStringLiteral("TerminArt")).SetAsString(QStringLiteral("Abendessen"));
    form.miPostClick();
    ersteZeilen(model);
    out << "save an edited row:        " << uhr.lap() << "  (on " << modul.QTermin.FieldByName(QStringLiteral("TerminArt")).AsString() << ")\n";
    mitschrift.zeilen(QStringLiteral("saved"), modul.QTermin);

    auto* monat = form.findChild<QComboBox*>(QStringLiteral("CBMonat"));
    monat->setCurrentIndex((monat->currentIndex() + 1) % 12);
    uhr.restart();
    form.CBMonatChange();
    out << "month change:              " << uhr.lap() << "  (" << AnzahlTermineMonat << " rows)\n";
    mitschrift.zeilen(QStringLiteral("next month"), modul.QTM);

    form.Editor().SetSuchfilter(QStringLiteral("Termin"), QStringLiteral("Zahnarzt"));
    const int gezeigt = modul.QTermin.RecordCount();
    uhr.restart();
    form.miAlleLoeschenClick();
    out << "delete shown rows:         " << ziel(uhr, 500) << "  (" << gezeigt << " rows; " << dialoge.last << ")\n";
    const int rest = modul.QTermin.RecordCount();
    out << "  (" << rest << " rows shown after the delete)\n";
    if (rest != n - gezeigt)
        throw std::runtime_error("the delete did not remove exactly the shown rows");
    mitschrift.zeilen(QStringLiteral("deleted"), modul.QTermin);

    // Closed and opened again in the same program: the window's own cost,
    // without the process's first use of fonts, styles and glyphs (which
    // the program has paid for its main window before this one opens).
    form.reject();
    {
        uhr.restart();
        TTerminF wieder(nullptr, modul);
        wieder.show();
        wieder.ShowDataPage();
        auto* liste = wieder.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        ersteZeilen(*static_cast<ui::DataSetModel*>(liste->model()));
        out << "open again to first rows:  " << uhr.lap() << "  (" << modul.QTermin.RecordCount() << " rows)\n";
        wieder.hide();
    }
    out.flush();
    form.hide();
    ui::SetDialogService(nullptr);
    return 0;
}
