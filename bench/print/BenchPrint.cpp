// Timed program for printing a large address book.
//   bench_print            100,000 addresses
//   bench_print 20000      the given count
// Fills a data folder, then: the short address list to PDF, serial labels
// (3 x 8) to PDF, and the preview's first page (layout plus drawing one
// page). Prints wall and processor time and the memory (anonymous peak,
// file pages mapped); never fails on a time, but fails when the fill does.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>


#include "bench/support/Adressen.h"
#include "bench/support/Bilanz.h"
#include "bench/support/Stopwatch.h"
#include "core/DruckSQL.h"
#include "core/Globals.h"
#include "core/PostAnschrift.h"
#include "core/TabellenSchema.h"
#include "output/ETKForm.h"
#include "output/ListDruck.h"
#include "platform/db/Query.h"
#include "platform/report/Render.h"

namespace {

// Fills a fresh address table in a temporary folder, checks its row count and then measures three
// ways of printing it. Each measured block opens its own query through OpenPrint, builds a report
// from it, lays the report out to a page model and writes or draws that model. Layout comes first
// because both WritePdf and RenderPage take its result. The blocks share only the folder, the
// stopwatch, the memory record and the output stream, so one can be changed without touching the
// others.
QTextStream out(stdout);

// The memory so far: the anonymous peak and the file pages mapped now.
QString Speicher(const BenchBilanz& b)
{
    return QStringLiteral("anonymous peak %1 MB, file pages %2 MB")
        .arg(b.AnonSpitzeMb(), 0, 'f', 1)
        .arg(BenchBilanz::DateiMb(), 0, 'f', 1);
}

// The table as the program makes it, filled by plain SQLite; every step
// is checked (a failed insert throws).
void Fill(const QString& folder, int n)
{
    TAdressEinfueger ein(folder, QStringLiteral("INSERT INTO \"%1\" (Nachname, Vorname, Strasse, PLZ, Ort, Land, PTel, "
                                                "Geburtstag, GBS) VALUES (?1, ?2, ?3, ?4, ?5, 'Deutschland', "
                                                "'0228-123456', ?6, ?7)"));
    const char* namen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker"};
    const char* orte[] = {"Berlin", "Hamburg", "München", "Köln", "Bonn", "Essen"};
    // Every value follows from i alone, so two runs with the same count hold the same addresses.
    // Names repeat after 8 rows and towns after 6, but the number appended to the surname keeps it
    // unique.
    for (int i = 0; i < n; ++i) {
        // Birthdays cycle through 25,000 days, from 1 January 1940 to 11 June 2008.
        const QDate geb = QDate(1940, 1, 1).addDays(i % 25000);
        ein.Text(1, QString::fromUtf8(namen[i % 8]) + QString::number(i));
        ein.Text(2, QStringLiteral("Vorname%1").arg(i % 97));
        ein.Text(3, QStringLiteral("Hauptstraße %1").arg(i % 200 + 1));
        // Stays at five digits: the remainder runs from 0 to 89998, giving 10000 to 99998. Row
        // 100000 wraps round to 20001.
        ein.Text(4, QString::number(10000 + i % 89999));
        ein.Text(5, QString::fromUtf8(orte[i % 6]));
        ein.Text(6, geb.toString(Qt::ISODate));
        // The same birthday a second time as German text: row 0 stores 1940-01-01 and 01.01.1940.
        ein.Text(7, geb.toString(QStringLiteral("dd.MM.yyyy")));
        ein.Zeile();
    }
    ein.Ende();
}

// The rows the table holds (the fill is checked by its count too).
int Count(const QString& folder)
{
    db::Query q;
    q.SetDatabaseName(folder);
    q.SQL().SetLines({QStringLiteral("SELECT COUNT(*) AS n FROM krdaten.db")});
    q.Open();
    return q.Fields(0).AsInteger();
}

// Closes the query before its folder and text change, then leaves it open on the addresses in
// order of nr, ready for a report to read.
void OpenPrint(db::Query& q, const QString& folder)
{
    q.Close();
    q.SetDatabaseName(folder);
    q.SQL().SetLines({GetPrintSQL(), QStringLiteral("WHERE"), QStringLiteral("(nr >= 1)"),
                      QStringLiteral("ORDER BY nr")});
    q.Open();
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is made, which picks the platform plugin in its constructor;
    // with "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and the lower bound turns that, like a negative
    // count, into 1 address.
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    // Removes the data folder and both PDFs when main returns, also on the early returns.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    DBPath = folder;
    const BenchBilanz bilanz;
    Stopwatch sw;
    try {
        Fill(folder, n);
    } catch (const std::exception& e) {
        out << "could not fill the table: " << e.what() << "\n";
        out.flush();
        return 1;
    }
    // The stopwatch is still running here, so the fill time printed below includes this count.
    if (const int rows = Count(folder); rows != n) {
        out << "the table holds " << rows << " rows, not " << n << "\n";
        out.flush();
        return 1;
    }
    out << "bench_print: " << n << " addresses, filled in " << sw.lap() << "\n";
    out.flush();

    {
        db::Query q;
        OpenPrint(q, folder);
        TListPos pos;
        report::Report r = BuildAdressListe(false, std::make_shared<report::DataSetRows>(q), q.RecordCount(),
                                            ListenSummeText(n, false, QString()), pos);
        // Restarted only now, so that opening the query and building the report stay out of the
        // layout figure.
        sw.restart();
        const report::PageModel m = report::Layout(r);
        const QString layout = sw.lap();
        const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
        const bool ok = report::WritePdf(r, m, pdf);
        out << "short list: " << m.pageCount() << " pages, layout " << layout << ", PDF " << sw.lap()
            << (ok ? "" : " (failed)") << ", " << QFileInfo(pdf).size() / 1024 << " KB, " << Speicher(bilanz) << "\n";
        out.flush();
    }
    {
        db::Query q;
        OpenPrint(q, folder);
        const int anzahl = q.RecordCount();
        TETKPos pos;
        pos.FormatIndex = 4;
        pos.Fontname = pos.AbsFontname = QStringLiteral("Arial");
        pos.Fontsize = 9;
        pos.AbsFontsize = 7;
        // Makes the first call of adresse go to the first record; later calls go on from where the
        // last one stopped.
        bool erste = true;
        // Both functions read the current record of q by reference, so q has to outlive quelle and
        // must stand on the wanted record when they are called.
        const TPostQuelle quelle{[&q](const QString& c) { return q.FieldByName(c).AsString(); },
                                 [&q](const QString& c) { return q.FieldByName(c).AsBoolean(); }};
        // Hands out one address per call and then moves on, so the third call gives the third
        // record. It does not test for the end of the data itself; the report gets the number of
        // addresses in anzahl.
        auto adresse = [&]() {
            if (erste) {
                q.First();
                erste = false;
            }
            QStringList zeilen;
            FillPostAnschrift(zeilen, 1, quelle, kKRDBPostFehlercodes);
            q.Next();
            return zeilen;
        };
        report::Report r = BuildETKReport(pos, anzahl, adresse);
        sw.restart();
        const report::PageModel m = report::Layout(r);
        const QString layout = sw.lap();
        const bool ok = report::WritePdf(r, m, dir.filePath(QStringLiteral("etiketten.pdf")));
        out << "serial labels: " << m.pageCount() << " sheets, layout " << layout << ", PDF " << sw.lap()
            << (ok ? "" : " (failed)") << ", " << Speicher(bilanz) << "\n";
        out.flush();
    }
    {
        db::Query q;
        // Unlike in the blocks above, the clock starts before the query is opened: the figure
        // covers query, report, layout and drawing together.
        sw.restart();
        OpenPrint(q, folder);
        TListPos pos;
        report::Report r = BuildAdressListe(false, std::make_shared<report::DataSetRows>(q), q.RecordCount(),
                                            QString(), pos);
        const report::PageModel m = report::Layout(r);
        // Page index 0 is the first page. 96 / 25.4 is about 3.78 dots per millimetre, that is 96
        // dpi.
        const QImage seite = report::RenderPage(r, m, 0, 96 / 25.4);
        out << "preview, first page: " << sw.lap() << (seite.isNull() ? " (failed)" : "") << ", "
            << Speicher(bilanz) << "\n";
    }
    out.flush();
    // A failed PDF or preview is marked only in its printed line and leaves the exit code at 0.
    return 0;
}
