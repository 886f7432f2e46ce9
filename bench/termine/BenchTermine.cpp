// Timed program for the appointment window on 100,000 appointments (or the
// count given): opening to the first rows, a title sort, the quick filter
// on and off, saving an edited row (re-sort and relocate), a month change,
// and deleting 10,000 shown rows.
//   bench_termine            100,000 appointments
//   bench_termine 20000      the given count
// Prints figures only; never fails on a time.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <stdexcept>

#include "appointments/TerminForm.h"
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
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"

namespace {

QTextStream out(stdout);

const char* const kArten[] = {"Besprechung", "Zahnarzt", "Kino", "Sport", "Einkauf",
                              "Telefonat",   "Reise",    "Arzt", "Büro",  "Geburtstag"};
const char* const kKategorien[] = {"Privat", "Beruf", "Verein", "Familie"};

void fuelle(const QString& folder, int n)
{
    db::Query q;
    if (!CreateTabelle(q, folder, TTabelle::Termine))
        throw std::runtime_error("table not created");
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
        text(2, d.toString(Qt::ISODate));
        text(3, d.toString(QStringLiteral("dd.MM.yyyy")));
        sqlite3_bind_int(stmt, 4, d.dayOfYear() - 1);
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
}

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
    fuelle(DBPath, n);
    out << "appointments: " << n << ", filled in " << uhr.lap() << "\n";

    // A day inside the appointments' years, so the month list has rows.
    win::SetFakeNow(QDateTime(QDate(2008, 6, 15), QTime(12, 0)));
    TKRTermin modul;
    TerminOptionen.Startseite = 1;
    uhr.restart();
    TTerminF form(nullptr, modul);
    form.show();
    form.ShowDataPage();
    auto* grid = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto& model = *static_cast<ui::DataSetModel*>(grid->model());
    ersteZeilen(model);
    out << "open to first rows:        " << MitZiel(uhr, 100) << "\n";
    if (modul.QTermin.RecordCount() == 0)
        throw std::runtime_error("the window shows no appointment");

    form.DBGrid1TitleClick(0);
    ersteZeilen(model);
    out << "title sort:                " << uhr.lap() << "\n";

    uhr.restart();
    form.Editor().SetSuchfilter(QStringLiteral("Kategorie"), QStringLiteral("Ber"));
    ersteZeilen(model);
    out << "filter on:                 " << MitZiel(uhr, 100) << "  (" << modul.QTermin.RecordCount() << " rows)\n";
    form.ClearSuchfilter();
    ersteZeilen(model);
    out << "filter off:                " << uhr.lap() << "\n";

    modul.QTermin.SetRecNo(modul.QTermin.RecordCount() / 2);
    uhr.restart();
    form.miEditClick();
    modul.QTermin.FieldByName(QStringLiteral("TerminArt")).SetAsString(QStringLiteral("Abendessen"));
    form.miPostClick();
    ersteZeilen(model);
    out << "save an edited row:        " << uhr.lap() << "  (on " << modul.QTermin.FieldByName(QStringLiteral("TerminArt")).AsString() << ")\n";

    auto* monat = form.findChild<QComboBox*>(QStringLiteral("CBMonat"));
    monat->setCurrentIndex((monat->currentIndex() + 1) % 12);
    uhr.restart();
    form.CBMonatChange();
    out << "month change:              " << uhr.lap() << "  (" << AnzahlTermineMonat << " rows)\n";

    form.Editor().SetSuchfilter(QStringLiteral("Termin"), QStringLiteral("Zahnarzt"));
    const int gezeigt = modul.QTermin.RecordCount();
    uhr.restart();
    form.miAlleLoeschenClick();
    out << "delete shown rows:         " << MitZiel(uhr, 500) << "  (" << gezeigt << " rows; " << dialoge.last << ")\n";
    const int rest = modul.QTermin.RecordCount();
    out << "  (" << rest << " rows shown after the delete)\n";
    out.flush();
    form.hide();
    ui::SetDialogService(nullptr);
    return 0;
}
