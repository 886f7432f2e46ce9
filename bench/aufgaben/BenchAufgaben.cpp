// Timed program for the task window on 100,000 tasks (or the count given):
// opening to the first rows, a title sort, the quick filter on and off,
// saving an edited row (re-sort and relocate), and deleting 10,000 shown
// rows.
//   bench_aufgaben            100,000 tasks
//   bench_aufgaben 20000      the given count
// Prints figures only; never fails on a time.
#include <QApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <stdexcept>

#include "bench/support/BenchFenster.h"
#include "bench/support/Bilanz.h"
#include "bench/support/Stopwatch.h"
#include "core/DaMoTermin.h"
#include "core/Globals.h"
#include "core/ModulEditor.h"
#include "core/ModulFenster.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tasksnotes/TaskNoteForm.h"

namespace {

QTextStream out(stdout);

// Assigned in turn by row number, so each title gets a tenth of the tasks: 10,000 of 100,000.
const char* const kTexte[] = {"Steuer", "Angebot", "Reifen", "Bericht", "Einkauf",
                              "Telefonat", "Reise", "Arzt", "Büro", "Geschenk"};
const char* const kKategorien[] = {"Privat", "Beruf", "Verein", "Familie"};

// Fills the table through plain SQLite on its file, so the setup does not go through the dataset
// being measured. Each date is stored three times: as ISO text, as German text and as a day
// number.
void fuelle(const QString& folder, int n)
{
    db::Query q;
    if (!CreateTabelle(q, folder, TTabelle::Aufgaben))
        throw std::runtime_error("table not created");
    const QString datei = db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("mvtask.db"));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(datei).constData(), &db);
    const QString tabelle = QFileInfo(datei).completeBaseName();
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (Aufgabe, StartDat, SDS, SDSi, EndDat, EDS, EDSi, "
                                          "Kategorie, Prioritaet, AStatus, ASerie, Erinnerung, Mark) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '3=Normal wichtig', 'Offen', 0, 0, 0)")
                               .arg(tabelle)
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    // The fixed seed gives the same tasks on every run, which keeps the figures comparable.
    QRandomGenerator rng(7);
    // SQLITE_TRANSIENT makes SQLite copy the bytes; the UTF-8 buffer is gone as soon as the lambda
    // returns.
    const auto text = [&](int i, const QString& s) {
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    // One transaction for all rows; otherwise each insert would be committed on its own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const QDate start(2006, 1, 1);
    for (int i = 0; i < n; ++i) {
        // The offset is 0 to 2189 days, so starts run from 1 January 2006 to 30 December 2011; the
        // end follows 0 to 29 days later.
        const QDate s = start.addDays(rng.bounded(365 * 6));
        const QDate e = s.addDays(rng.bounded(30));
        text(1, QString::fromUtf8(kTexte[i % 10]));
        text(2, s.toString(Qt::ISODate));
        text(3, s.toString(QStringLiteral("dd.MM.yyyy")));
        // Counted from zero: 1 January is 0, 31 December is 364, or 365 in a leap year.
        sqlite3_bind_int(stmt, 4, s.dayOfYear() - 1);
        text(5, e.toString(Qt::ISODate));
        text(6, e.toString(QStringLiteral("dd.MM.yyyy")));
        sqlite3_bind_int(stmt, 7, e.dayOfYear() - 1);
        text(8, QString::fromUtf8(kKategorien[rng.bounded(4)]));
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

} // namespace

// The measured steps build on one another: the edit runs on the sorted list, and the deletion
// takes the rows the last filter leaves.
int main(int argc, char** argv)
{
    // Has to be set before QApplication is created, which picks the platform plugin; no display is
    // needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchBilanz bilanz;
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    ResetGlobals();
    ResetModulFlags();
    DBPath = dir.path();
    Optionen.SaveSettings = false;
    SetTaskFelderDefault();
    JaDialoge dialoge;
    ui::SetDialogService(&dialoge);

    Stopwatch uhr;
    fuelle(DBPath, n);
    out << "tasks: " << n << ", filled in " << uhr.lap() << "\n";

    // A fixed time inside the range of the generated dates, so results that depend on today do not
    // change between runs.
    win::SetFakeNow(QDateTime(QDate(2008, 6, 15), QTime(12, 0)));
    TKRTermin modul;
    // Restarted here so that building the data module does not count as opening the window.
    uhr.restart();
    TTaskNoteF form(nullptr, modul, TaskArt());
    form.show();
    auto* grid = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto& model = *static_cast<ui::DataSetModel*>(grid->model());
    ersteZeilen(model);
    out << "open to first rows:        " << uhr.lap() << "\n";

    form.DBGrid1TitleClick(0);
    ersteZeilen(model);
    out << "title sort:                " << uhr.lap() << "\n";

    // Of the four categories only Beruf contains this text, so about a quarter of the tasks
    // remain.
    form.Editor().SetSuchfilter(QStringLiteral("Kategorie"), QStringLiteral("Ber"));
    ersteZeilen(model);
    out << "filter on:                 " << uhr.lap() << "  (" << modul.QTask.RecordCount() << " rows)\n";
    form.ClearSuchfilter();
    ersteZeilen(model);
    out << "filter off:                " << uhr.lap() << "\n";

    // Moving to the middle row is setup and stays outside the measured time.
    modul.QTask.SetRecNo(modul.QTask.RecordCount() / 2);
    uhr.restart();
    form.miEditClick();
    // Sorts before every title in kTexte, so under a title sort the saved row has to move. The
    // title printed below shows which row is current afterwards.
    modul.QTask.FieldByName(QStringLiteral("Aufgabe")).SetAsString(QStringLiteral("Abendessen"));
    TaskPostByUser = true;
    form.miPostClick();
    ersteZeilen(model);
    out << "save an edited row:        " << uhr.lap() << "  (on "
        << modul.QTask.FieldByName(QStringLiteral("Aufgabe")).AsString() << ")\n";

    form.Editor().SetSuchfilter(QStringLiteral("Aufgabe"), QStringLiteral("Reifen"));
    // Taken before the deletion, which empties the filtered list, and before the clock restarts.
    const int gezeigt = modul.QTask.RecordCount();
    uhr.restart();
    form.miAlleLoeschenClick();
    out << "delete shown rows:         " << uhr.lap() << "  (" << gezeigt << " rows; " << dialoge.last << ")\n";
    out.flush();
    form.hide();
    // Removed before main returns, because dialoge is a local object and the service must not
    // outlive it.
    ui::SetDialogService(nullptr);
    out.flush();
    return 0;
}
