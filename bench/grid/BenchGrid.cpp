// Timed program for the address list: from a command to the first rows a
// view can paint (the model's row count and the cells of the first 30 rows
// in the first 12 columns), on an address table of 100,000 and 1,000,000
// rows.
//   bench_grid              both sizes
//   bench_grid 20000 ...    the given sizes
// Prints figures only; never fails on a time.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <ctime>
#include <functional>

#include "bench/support/Fuellen.h"
#include "bench/support/Stopwatch.h"
#include "core/DaMoKR.h"
#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/GridSettings.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSchema.h"
#include "mainwindow/AdressListe.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"
#include "search/SuchAnweisung.h"

namespace {

QTextStream out(stdout);

const char* const kNachnamen[] = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
    "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
    "Lehmann", "Köhler", "Herrmann", "König", "Walter", "Huber", "Kaiser", "Fuchs", "Peters", "Möller"};
const char* const kVornamen[] = {"Hans", "Anna", "Peter", "Maria", "Jürgen", "Ursula", "Klaus", "Monika",
                                 "Stefan", "Sabine", "Michael", "Petra", "Thomas", "Renate", "Jörg", "Björn"};
const char* const kOrte[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt am Main", "Stuttgart",
                             "Düsseldorf", "Leipzig", "Dortmund", "Essen", "Bremen", "Dresden", "Hannover"};

// Fills the address table of the folder with plain SQLite inserts (the
// shadow columns as the data module would write them).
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
    const QByteArray sql = QStringLiteral(
        "INSERT INTO \"%1\" (Nummer, Nachname, Vorname, Ort, Strasse, PLZ, PTel, Email, Kategorie, Bemerk, "
        "Geburtstag, GBS, GBSi, GBSSi, Kunde, Mark, Lieferant, Privat, Sonstige, PAdrArt, ERFDAT) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, 0, 0, 0, 0, 0, ?16)")
                               .arg(tabelle)
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    QRandomGenerator rng(7);
    const auto text = [&](int i, const QString& s) {
        if (s.isEmpty()) {
            sqlite3_bind_null(stmt, i);
            return;
        }
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    const auto pick = [&](const auto& liste) {
        return QString::fromUtf8(liste[rng.bounded(int(std::size(liste)))]);
    };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
        const QDate geb = QDate(1930, 1, 1).addDays(rng.bounded(28000));
        const QString gbs = geb.toString(QStringLiteral("dd.MM.yyyy"));
        text(1, QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')));
        text(2, pick(kNachnamen));
        text(3, pick(kVornamen));
        text(4, pick(kOrte));
        text(5, QStringLiteral("Hauptstraße %1").arg(rng.bounded(1, 200)));
        text(6, QStringLiteral("%1").arg(rng.bounded(1000, 99999), 5, 10, QLatin1Char('0')));
        text(7, QStringLiteral("0%1-%2").arg(rng.bounded(30, 999)).arg(rng.bounded(100000, 9999999)));
        text(8, QStringLiteral("kontakt%1@example.de").arg(i));
        text(9, rng.bounded(3) ? QStringLiteral("Kunde") : QStringLiteral("Lieferant"));
        text(10, rng.bounded(10) == 0 ? QStringLiteral("Rückruf erbeten") : QString());
        text(11, geb.toString(Qt::ISODate));
        text(12, gbs);
        sqlite3_bind_int(stmt, 13, DayIndex2000(gbs));
        sqlite3_bind_int(stmt, 14, SternzeichenSortIndex(gbs));
        sqlite3_bind_int(stmt, 15, rng.bounded(2));
        text(16, QDate(2010, 1, 1).addDays(rng.bounded(5000)).toString(Qt::ISODate));
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    TextIndexNachFuellen(folder);
}

// What a view asks for before it paints: the row count and the cells of
// the first screen.
int ersteZeilen(ui::DataSetModel& model)
{
    const int rows = model.rowCount();
    for (int r = 0; r < std::min(rows, 30); ++r)
        for (int c = 0; c < std::min(model.columnCount(), 12); ++c)
            model.data(model.index(r, c));
    return rows;
}

// The command without the indexes, then with them (each after the
// untimed step vorher, which puts the list back where the command starts).
void messe(const char* name, ui::DataSetModel& model, const std::function<void()>& befehl,
           const std::function<void()>& vorher = {})
{
    QString zeilen[2];
    for (int mitIndex = 0; mitIndex < 2; ++mitIndex) {
        db::SetIndexesUsed(mitIndex == 1);
        if (vorher)
            vorher();
        const Stopwatch uhr;
        befehl();
        const int rows = ersteZeilen(model);
        zeilen[mitIndex] = QStringLiteral("%1, %2 rows").arg(uhr.elapsed()).arg(rows);
    }
    out << QStringLiteral("  %1 unindexed %2\n  %3   indexed %4\n")
               .arg(QLatin1String(name), -34)
               .arg(zeilen[0])
               .arg(QString(), -34)
               .arg(zeilen[1]);
    out.flush();
}

void laufe(int n)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/data");
    QDir().mkpath(folder);
    out << QStringLiteral("== %1 addresses\n").arg(n);
    out.flush();
    {
        const Stopwatch uhr;
        fuelle(folder, n);
        out << QStringLiteral("  (table filled in %1)\n").arg(uhr.elapsed());
    }

    ResetGlobals();
    DBPath = folder;
    SetFelderDefault(FelderListe);
    SetSternzeichenDefault(Listen.SternzeichenListe);
    GridFelder = AdressGridDesign();
    for (const TGridFeld& f : GridFelder)
        FeldEintraege.push_back({FeldNameToCaption(f.FieldName)});
    BuildIndexFelder();
    Sortierung.SkipLocate = false;

    const Stopwatch start;
    TKRDB krdb;
    ui::DataSetModel model(krdb.QMain);
    TAdressListe liste(krdb, model);
    liste.Grid().SetSpaltenGrundeinstellungen(false);
    ersteZeilen(model);
    out << QStringLiteral("  (address module opened in %1)\n").arg(start.elapsed());

    const auto ohneFilter = [&] { liste.AufhebenSuchfilter(); };
    const auto titel = [&] { liste.DBGrid1TitleClick(model.ColumnOfField(QStringLiteral("Nachname"))); };
    messe("show all (input order):", model, [&] { liste.ShowAllAddresses(0); });
    messe("sort by the title Nachname:", model, titel, [&] { liste.ShowAllAddresses(0); });
    messe("second click (descending):", model, titel, [&] {
        liste.ShowAllAddresses(0);
        titel();
    });
    messe("filter bar Ort = \"Berlin\":", model,
          [&] { liste.SetSuchfilter(QStringLiteral("Berlin"), FeldNameToCaption(QStringLiteral("Ort"))); }, ohneFilter);
    messe("filter bar Nachname = \"mü\":", model,
          [&] { liste.SetSuchfilter(QStringLiteral("mü"), FeldNameToCaption(QStringLiteral("Nachname"))); }, ohneFilter);
    messe("filter bar Geburtstag = \"12.5.\":", model,
          [&] { liste.SetSuchfilter(QStringLiteral("12.5."), FeldNameToCaption(QStringLiteral("Geburtstag"))); },
          ohneFilter);
    messe("filter bar Alter = \"30\":", model,
          [&] { liste.SetSuchfilter(QStringLiteral("30"), FeldNameToCaption(QStringLiteral("Alter"))); }, ohneFilter);
    messe("full-text search, rare text:", model,
          [&] { liste.Volltextsuche(QStringLiteral("kontakt%1@").arg(n / 3)); });
    messe("full-text search, common text:", model, [&] { liste.Volltextsuche(QStringLiteral("mann")); });
    messe("show all again (sorted):", model, [&] { liste.ShowAllAddresses(1); });
    db::SetIndexesUsed(true);
    {
        const Stopwatch uhr;
        krdb.QMain.Close();
        krdb.QMain.Open();
        const int rows = ersteZeilen(model);
        out << QStringLiteral("  %1 %2, %3 rows\n").arg(QStringLiteral("close and open again:"), -34).arg(uhr.elapsed()).arg(rows);
    }
    out << QStringLiteral("  (table file %1 MB)\n")
               .arg(QFileInfo(db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("krdaten.db"))).size() / 1048576.0,
                    0, 'f', 1);

    // The search assistant from "Suchen" on: the statement is built, QMain
    // gets it and opens, as the main window applies it.
    BuildSuchFelderListe();
    BuildDatumsFeldListe();
    BuildOperatorListe(Listen.OperatorListe);
    const auto suche = [&](std::initializer_list<std::array<const char*, 3>> zeilen) {
        TSuchAuftrag a;
        a.Heute = win::Today();
        int i = 0;
        for (const auto& z : zeilen)
            a.Zeilen[i++] = {FeldNameToCaption(QLatin1String(z[0])), QLatin1String(z[1]), QString::fromUtf8(z[2])};
        const TSuchErgebnis e = BuildSuchSQL(a);
        if (!e.Ok)
            throw std::runtime_error("search refused");
        db::Query& q = krdb.QMain;
        q.Close();
        q.SQL().SetLines(e.SQL);
        q.Open();
    };
    messe("assistant: Nachname = Meier, Ort Berlin:", model,
          [&] { suche({{"Nachname", "=", "Meier"}, {"Ort", "= exakt", "Berlin"}}); });
    messe("assistant: Geburtstag = exakt 12.05.:", model, [&] { suche({{"Geburtstag", "= exakt", "12.05."}}); });
    messe("assistant: Alter 30-40:", model, [&] { suche({{"Alter", "=", "30-40"}}); });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir roots;
    for (const char* name : {"MIRVELO_DOCUMENTS_DIR", "MIRVELO_APPDATA_DIR", "MIRVELO_COMMON_APPDATA_DIR",
                             "MIRVELO_WINDOWS_DIR", "MIRVELO_TEMP_DIR", "MIRVELO_RUNTIME_DIR"}) {
        const QString dir = roots.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(dir);
        qputenv(name, QFile::encodeName(dir));
    }
    QApplication app(argc, argv);
    ui::ScriptedDialogs dialogs; // nothing may ask; a question would be answered Cancel
    dialogs.setOnExhausted([](const QString& what) { out << "  unexpected question: " << what << "\n"; });
    dialogs.install();
    InitProtokoll();
    QList<int> sizes;
    for (const QString& a : app.arguments().mid(1))
        sizes << a.toInt();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    try {
        for (int n : sizes)
            laufe(n);
    } catch (const std::exception& e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
