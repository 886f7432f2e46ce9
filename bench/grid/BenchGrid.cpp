// Timed program for the address list: from a command to the first rows a
// view can paint (the model's row count and the cells of the first 30 rows
// in the first 12 columns), on an address table of 100,000 and 1,000,000
// rows.
//   bench_grid              both sizes
//   bench_grid 20000 ...    the given sizes
// MIRVELO_BENCH_DATEN=dir keeps the filled table in dir/grid<size> and takes
// it from there on the next run (the fill of a million rows takes minutes);
// BENCH_GRID_NUR=text|text times only the commands whose name holds one;
// BENCH_GRID_NUR_INDEX=1 only the indexed way (for a profile);
// BENCH_GRID_SCHLUESSEL=1 adds a hash of the list's keys in their order
// to each command's line (to compare the results of two builds).
// Prints figures only; never fails on a time.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <ctime>
#include <functional>

#include "bench/support/Adressen.h"
#include "bench/support/Bilanz.h"
#include "bench/support/FremdesProgramm.h"
#include "bench/support/Fuellen.h"
#include "bench/support/Speicher.h"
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
#include "mainwindow/Volltextsuche.h"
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

// A real change of the table, untimed before each command (an address
// added and removed): the engine keeps the keys of a long list for a
// reopen while nothing was written that the list could see, and a command
// is timed as the user meets it after a change (cold), beside the repeat
// of the same command a moment later (warm). The change comes from this
// program (schreibe) and, before that, from another program on the same
// folder (fremd), as a second copy of the program on a shared data folder
// makes it: then SQLite learns of it only from the file's change counter.
std::function<void()> schreibe;
std::function<void()> fremd;

qint64 spitzeAnon = 0;

// The addresses of the run (the targets are for this count).
int adressen = 0;

// The list's dataset: its keys may arrive after the first rows (read
// untimed after each command, and timed on their own).
db::DataSet* liste = nullptr;

// The rest of the keys of the datasets, read now: "; rest of the keys
// 12.3 ms (cpu 12.0 ms)" when there was a rest, else empty.
QString restDerSchluessel(std::initializer_list<db::DataSet*> dataSets)
{
    bool rest = false;
    for (db::DataSet* d : dataSets)
        rest = rest || !d->KeysComplete();
    if (!rest)
        return {};
    const Stopwatch uhr;
    for (db::DataSet* d : dataSets)
        d->ReadRemainingKeys();
    return QStringLiteral("; rest of the keys %1").arg(uhr.elapsed());
}

// The list's keys in their order, as a short hash.
QString hashDerSchluessel(db::DataSet& d)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QVariant& v : d.ColumnValues(d.FieldByName(QStringLiteral("Nr")).Index())) {
        const qint64 key = v.toLongLong();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&key), sizeof key));
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// "; keys in order 0123abcd" (BENCH_GRID_SCHLUESSEL), else empty.
QString schluesselHash(db::DataSet& d)
{
    if (!qEnvironmentVariableIsSet("BENCH_GRID_SCHLUESSEL"))
        return {};
    return QStringLiteral("; keys in order %1").arg(hashDerSchluessel(d));
}

// BENCH_GRID_PERF=fifo: the control fifo of "perf record --control
// fifo:<fifo> -D -1", which then records the indexed way only.
void perfSteuerung(bool indexed, const char* befehl)
{
    const QByteArray fifo = qgetenv("BENCH_GRID_PERF");
    if (fifo.isEmpty() || !indexed)
        return;
    QFile f(QString::fromLocal8Bit(fifo));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(befehl);
        f.close();
    }
}

// The commands cold and unmet against their target, counted for the
// run's last line.
int ueberZiel = 0;

// The command with the indexes after another program's change (fremd),
// the first time it runs, with nothing warmed before it; then after this
// program's change (schreibe), warm (the same again, nothing written in
// between) and last without the indexes. Each after the untimed step
// vorher, which puts the list back where the command starts. The keys of
// the three indexed runs must be the same (the change leaves the rows as
// they were).
void messe(const char* name, ui::DataSetModel& model, const std::function<void()>& befehl,
           const std::function<void()>& vorher = {})
{
    const QStringList nur = qEnvironmentVariable("BENCH_GRID_NUR").split(u'|', Qt::SkipEmptyParts);
    if (!nur.isEmpty() && std::none_of(nur.begin(), nur.end(), [&](const QString& n) { return QString::fromUtf8(name).contains(n); }))
        return;
    enum { Fremd, Eigen, Warm, OhneIndex, Laeufe };
    QString zeilen[Laeufe] = {QString(), QString(), QString(), QStringLiteral("-")};
    QString hash[Laeufe];
    const int bis = qEnvironmentVariableIsSet("BENCH_GRID_NUR_INDEX") ? Warm : OhneIndex;
    const int n = adressen;
    for (int lauf = Fremd; lauf <= bis; ++lauf) {
        db::SetIndexesUsed(lauf != OhneIndex);
        if (vorher)
            vorher();
        const std::function<void()>& aenderung = lauf == Fremd ? fremd : lauf == Warm ? std::function<void()>() : schreibe;
        if (aenderung)
            aenderung();
        perfSteuerung(lauf == Fremd, "enable\n");
        const Stopwatch uhr;
        befehl();
        ersteZeilen(model);
        perfSteuerung(lauf == Fremd, "disable\n");
        QString gemessen = uhr.elapsed();
        if (lauf != OhneIndex) {
            const double ziel = lauf == Warm ? ZielBei(n, 20, 200) : ZielBei(n, 30, 300);
            gemessen = MitZiel(uhr, ziel);
            if (lauf != Warm && ZeitUrteil(uhr.wallSeconds() * 1e3, uhr.cpuSeconds() * 1e3, ziel) == std::string_view("OVER"))
                ++ueberZiel;
        }
        const QString rest = restDerSchluessel({liste});
        spitzeAnon = std::max<qint64>(spitzeAnon, SpeicherKb("RssAnon"));
        if (lauf != OhneIndex)
            hash[lauf] = hashDerSchluessel(*liste);
        zeilen[lauf] = QStringLiteral("%1, %2 rows%3%4").arg(gemessen).arg(liste->RecordCount()).arg(rest, schluesselHash(*liste));
    }
    db::SetIndexesUsed(true);
    const bool gleich = hash[Fremd] == hash[Eigen] && hash[Eigen] == hash[Warm];
    // Without a change (a line that writes in vorher) the runs are named so.
    out << QStringLiteral("  %1 %8 %2\n  %3 %9 %4\n  %3          warm %5\n  %3     unindexed %6\n%7")
               .arg(QString::fromUtf8(name), -34)
               .arg(zeilen[Fremd])
               .arg(QString(), -34)
               .arg(zeilen[Eigen], zeilen[Warm], zeilen[OhneIndex],
                    gleich ? QString()
                           : QStringLiteral("  DIFFERENT KEYS (%1 %2 %3)\n").arg(hash[Fremd], hash[Eigen], hash[Warm]),
                    QLatin1String(fremd ? "other program" : "    unchanged"), QLatin1String(schreibe ? "   own change" : "        again"));
    out.flush();
}

// Keys of the program's full-text result for the text, through SQLite
// alone on a connection of its own, as a trigram index answers such a
// search: the program's own conditions (the same columns, patterns and
// star-sign ranges), where a LIKE '%text%' on the upper case of a column
// is the phrase of the text's upper case in that column of the text index
// (the index holds each column's German upper case in trigrams), so the
// index alone proves those rows; the case-sensitive memo's hits are
// checked on their rows, and columns without a text index and the ranges
// are read row by row. Only for a text of three letters or more without
// "*", "%", "_" or a double quotation mark (one phrase).
int TextIndexTreffer(const QString& folder, const QString& text)
{
    const QString datei = db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("krdaten.db"));
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("table file not opened");
    db::RegisterSqlFunctions(h);
    const auto fehler = [&](const char* was) {
        const std::string meldung = std::string(was) + ": " + sqlite3_errmsg(h);
        sqlite3_close(h);
        throw std::runtime_error(meldung);
    };
    const QString tabelle = QFileInfo(datei).completeBaseName();
    const QString index = tabelle + QStringLiteral("_mvtext");
    // The text index's columns.
    QSet<QString> indiziert;
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(index).toUtf8();
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            fehler("text index columns");
        while (sqlite3_step(st) == SQLITE_ROW)
            indiziert.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toUpper());
        sqlite3_finalize(st);
    }
    // The program's conditions: LIKE terms on the upper case of a column
    // (proved by the index), on the memo as it is (checked), and the rest.
    const TVolltextSQL programm = VolltextSQL(text, {});
    static const QRegularExpression spalteDerBedingung(QStringLiteral("^\\((UPPER\\()?(\\w+)\\)? LIKE "));
    QStringList bewiesen, geprueft, gepruefteSpalten, ohneIndex;
    for (QString zeile : programm.lines.mid(2)) {
        if (zeile.startsWith(QLatin1String("OR")))
            zeile = zeile.mid(2);
        const QRegularExpressionMatch m = spalteDerBedingung.match(zeile);
        if (!m.hasMatch() || !indiziert.contains(m.captured(2).toUpper()))
            ohneIndex << zeile;
        else if (!m.captured(1).isEmpty())
            bewiesen << m.captured(2);
        else {
            geprueft << zeile;
            gepruefteSpalten << m.captured(2);
        }
    }
    QStringList zweige;
    if (!bewiesen.isEmpty())
        zweige << QStringLiteral("SELECT rowid FROM \"%1\" WHERE \"%1\" MATCH :bewiesen").arg(index);
    if (!geprueft.isEmpty())
        zweige << QStringLiteral("SELECT t.rowid FROM (SELECT rowid AS r FROM \"%1\" WHERE \"%1\" MATCH :geprueft) "
                                 "CROSS JOIN \"%2\" t ON t.rowid = r WHERE %3")
                      .arg(index, tabelle, geprueft.join(QLatin1String(" OR ")));
    if (!ohneIndex.isEmpty())
        zweige << QStringLiteral("SELECT rowid FROM \"%1\" WHERE %2").arg(tabelle, ohneIndex.join(QLatin1String(" OR ")));
    const QByteArray sql = QStringLiteral("SELECT count(*) FROM (%1)").arg(zweige.join(QLatin1String(" UNION "))).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        fehler("anchor statement");
    for (auto it = programm.params.begin(); it != programm.params.end(); ++it) {
        const QByteArray wert = it.value().toString().toUtf8();
        const int i = sqlite3_bind_parameter_index(st, (u':' + it.key()).toUtf8().constData());
        if (i > 0)
            sqlite3_bind_text(st, i, wert.constData(), int(wert.size()), SQLITE_TRANSIENT);
    }
    // The phrase: the text in the program's upper case, in the named columns.
    const QString phrase = QStringLiteral("\"%1\"").arg(db::GermanUpper(text));
    const QByteArray bindung[2][2] = {
        {":bewiesen", (u'{' + bewiesen.join(u' ') + QStringLiteral("} : ") + phrase).toUtf8()},
        {":geprueft", (u'{' + gepruefteSpalten.join(u' ') + QStringLiteral("} : ") + phrase).toUtf8()}};
    for (const auto& b : bindung)
        if (const int i = sqlite3_bind_parameter_index(st, b[0].constData()); i > 0)
            sqlite3_bind_text(st, i, b[1].constData(), int(b[1].size()), SQLITE_TRANSIENT);
    int n = -1;
    if (sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (n < 0)
        fehler("anchor lookup");
    sqlite3_close(h);
    return n;
}

void laufe(int n)
{
    QTemporaryDir tmp;
    const QString kept = qEnvironmentVariable("MIRVELO_BENCH_DATEN");
    const QString folder = kept.isEmpty() ? tmp.path() + QStringLiteral("/data") : kept + QStringLiteral("/grid%1").arg(n);
    const bool filled = !kept.isEmpty() && !QDir(folder).entryList({QStringLiteral("krdaten.db")}, QDir::Files).isEmpty()
                        && FuellungVollstaendig(folder, n);
    if (!filled)
        QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    out << QStringLiteral("== %1 addresses\n").arg(n);
    adressen = n;
    out.flush();
    ResetGlobals();
    // The fill writes each birthday's star-sign key from the list.
    SetSternzeichenDefault(Listen.SternzeichenListe);
    if (!filled) {
        const Stopwatch uhr;
        FuelleAdressen(folder, n);
        FuellungVermerken(folder, n);
        out << QStringLiteral("  (table filled in %1)\n").arg(uhr.elapsed());
    }

    if (filled) {
        // A kept table gets what the start's upgrade adds (untimed).
        const Stopwatch uhr;
        CreateAdressIndizes(folder);
        out << QStringLiteral("  (indexes checked in %1)\n").arg(uhr.elapsed());
    }
    DBPath = folder;
    SetFelderDefault(FelderListe);
    GridFelder = AdressGridDesign();
    for (const TGridFeld& f : GridFelder)
        FeldEintraege.push_back({FeldNameToCaption(f.FieldName)});
    BuildIndexFelder();
    Sortierung.SkipLocate = false;

    const Stopwatch start;
    TKRDB krdb;
    ui::DataSetModel model(krdb.QMain);
    TAdressListe liste(krdb, model);
    ::liste = &krdb.QMain;
    liste.Grid().SetSpaltenGrundeinstellungen(false);
    ersteZeilen(model);
    const QString offen = MitZiel(start, ZielBei(n, 30, 300));
    // What the event loop reads after the first screen (list, print query, name list).
    const QString rest = restDerSchluessel({&krdb.QMain, &krdb.QPrint, &krdb.QNamen});
    out << QStringLiteral("  address list opened to its first rows: %1%4, %5 rows\n  (anonymous memory %2 MB, file pages mapped %3 MB)\n")
               .arg(offen)
               .arg(SpeicherKb("RssAnon") / 1024.0, 0, 'f', 1)
               .arg(SpeicherKb("RssFile") / 1024.0, 0, 'f', 1)
               .arg(rest)
               .arg(krdb.QMain.RecordCount());

    schreibe = [&] { AdresseHinUndWeg(folder); };
    fremd = [&] { AdresseHinUndWegFremd(folder); };
    const auto ohneFilter = [&] { liste.AufhebenSuchfilter(); };
    const auto titel = [&] { liste.DBGrid1TitleClick(model.ColumnOfField(QStringLiteral("Nachname"))); };
    // Input order with no sort kept: the next click on a title sorts
    // ascending (a click on the title of the kept sort turns it).
    const auto eingabeReihenfolge = [&] {
        Sortierung.Index.clear();
        Sortierung.UpSortier = true;
        liste.ShowAllAddresses(0);
    };
    messe("show all (input order):", model, [&] { liste.ShowAllAddresses(0); });
    messe("sort by the title Nachname:", model, titel, eingabeReihenfolge);
    messe("second click (descending):", model, titel, [&] {
        eingabeReihenfolge();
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
    {
        // The same search in the list as the user sees it, sorted and
        // complete, with nothing written since its keys were read (the
        // lines above write before each command).
        const auto geschrieben = std::exchange(schreibe, nullptr);
        const auto fremdGeschrieben = std::exchange(fremd, nullptr);
        messe("full-text, common, list unchanged:", model, [&] { liste.Volltextsuche(QStringLiteral("mann")); },
              [&] {
                  geschrieben();
                  liste.ShowAllAddresses(Sortierung.Sortierung);
                  ::liste->ReadRemainingKeys();
              });
        schreibe = geschrieben;
        fremd = fremdGeschrieben;
    }
    {
        // The same search right after a start with the list sorted by
        // Nachname: the list's first keys, then the rest of each list's
        // keys in the order the event loop reads them (the list, its print
        // copy, the name list), and nothing written since.
        const TSortierung vorher = Sortierung;
        schreibe();
        Sortierung.Sortierung = 1;
        Sortierung.Index = QStringLiteral("Nachname");
        Sortierung.UpSortier = true;
        liste.ShowAllAddresses(0);
        liste.SetSortierung(1, Sortierung.Index);
        ::liste->ReadRemainingKeys();
        krdb.QPrint.Refresh();
        krdb.QNamen.Refresh();
        restDerSchluessel({&krdb.QPrint, &krdb.QNamen});
        const Stopwatch uhr;
        liste.Volltextsuche(QStringLiteral("mann"));
        ersteZeilen(model);
        const QString erste = MitZiel(uhr, ZielBei(n, 30, 200));
        const QString rest = restDerSchluessel({::liste});
        out << QStringLiteral("  %1 %2, %3 rows%4%5\n")
                   .arg(QStringLiteral("full-text after a sorted start:"), -34)
                   .arg(erste)
                   .arg(::liste->RecordCount())
                   .arg(rest, schluesselHash(*::liste));
        out.flush();
        // The lines below as before this one.
        Sortierung = vorher;
    }
    {
        // The anchor: the same search through SQLite and its trigram index
        // alone (every key of the result, no order, no row shown), beside
        // the program's whole search after another program's change (to
        // the first rows, then the rest of the keys), each on a cold
        // SQLite cache, and their ratio.
        fremd();
        const Stopwatch programm;
        liste.Volltextsuche(QStringLiteral("mann"));
        ersteZeilen(model);
        ::liste->ReadRemainingKeys();
        const double programmMs = programm.wallSeconds() * 1e3;
        const double programmCpu = programm.cpuSeconds() * 1e3;
        const int zeilen = ::liste->RecordCount();
        const Stopwatch uhr;
        const int treffer = TextIndexTreffer(folder, QStringLiteral("mann"));
        const double ankerMs = uhr.wallSeconds() * 1e3;
        const double ankerCpu = uhr.cpuSeconds() * 1e3;
        // The program orders its keys and reads the first rows besides.
        constexpr double kZielVerhaeltnis = 2.0;
        const double verhaeltnis = programmMs / std::max(ankerMs, 0.001);
        const double verhaeltnisCpu = programmCpu / std::max(ankerCpu, 0.001);
        out << QStringLiteral("  %1 %2, %3 keys, the list %4 rows%5\n  %6 %7 ms (cpu %8 ms): %9 times the anchor")
                   .arg(QStringLiteral("(anchor: SQLite and FTS5 alone)"), -34)
                   .arg(uhr.elapsed())
                   .arg(treffer)
                   .arg(zeilen)
                   .arg(treffer == zeilen ? QString() : QStringLiteral(" (DIFFERENT RESULTS)"),
                        QStringLiteral("the program's whole search:").leftJustified(34),
                        QString::number(programmMs, 'f', 1), QString::number(programmCpu, 'f', 1),
                        QString::number(verhaeltnis, 'f', 2))
            << QStringLiteral(" (cpu %1)  [target %2: %3]\n")
                   .arg(verhaeltnisCpu, 0, 'f', 2)
                   .arg(kZielVerhaeltnis, 0, 'f', 1)
                   .arg(QLatin1String(verhaeltnis <= kZielVerhaeltnis      ? "met"
                                      : verhaeltnisCpu <= kZielVerhaeltnis ? "met on cpu"
                                                                           : "OVER"));
        out.flush();
    }
    messe("show all again (sorted):", model, [&] { liste.ShowAllAddresses(1); });
    db::SetIndexesUsed(true);
    {
        // Nothing written since the list was opened: the keys are reused.
        const Stopwatch uhr;
        krdb.QMain.Close();
        krdb.QMain.Open();
        ersteZeilen(model);
        const int rows = krdb.QMain.RecordCount();
        out << QStringLiteral("  %1 %2, %3 rows\n").arg(QStringLiteral("close and open again:"), -34).arg(uhr.elapsed()).arg(rows);
    }
    out << QStringLiteral("  (memory after the commands: peak anonymous %1 MB, file pages mapped now %2 MB, peak of all %3 MB)\n")
               .arg(spitzeAnon / 1024.0, 0, 'f', 1)
               .arg(SpeicherKb("RssFile") / 1024.0, 0, 'f', 1)
               .arg(SpeicherKb("VmHWM") / 1024.0, 0, 'f', 1);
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
    schreibe = nullptr;
    ::liste = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (int rc = 0; AlsFremdesProgramm(argc, argv, rc))
        return rc;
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
    const BenchBilanz bilanz;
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
        out.flush();
        return 1;
    }
    out << QStringLiteral("cold commands over their target: %1\n").arg(ueberZiel);
    out.flush(); // before the run's line
    return 0;
}
