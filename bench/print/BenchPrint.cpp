// Timed program for printing a large address book.
//   bench_print            100,000 addresses
//   bench_print 20000      the given count
// Fills a data folder, then: the short address list to PDF, serial labels
// (3 x 8) to PDF, and the preview's first page (layout plus drawing one
// page). Prints wall and processor time and the peak memory of the
// process; never fails on a time.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>
#include <sys/resource.h>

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

QTextStream out(stdout);

long PeakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

QString TableFile(const QString& folder)
{
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        if (f.compare(QLatin1String("krdaten.db"), Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(f);
    return {};
}

bool Fill(const QString& folder, int n)
{
    db::Query q;
    if (!CreateTabelle(q, folder, TTabelle::Adressen))
        return false;
    q.Close();
    sqlite3* h = nullptr;
    if (sqlite3_open(TableFile(folder).toUtf8().constData(), &h) != SQLITE_OK)
        return false;
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO KRDaten (Nachname, Vorname, Strasse, PLZ, Ort, Land, PTel, Geburtstag, GBS) "
                       "VALUES (?, ?, ?, ?, ?, 'Deutschland', ?, ?, ?)",
                       -1, &st, nullptr);
    const char* namen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker"};
    const char* orte[] = {"Berlin", "Hamburg", "München", "Köln", "Bonn", "Essen"};
    for (int i = 0; i < n; ++i) {
        const QByteArray nach = QByteArray(namen[i % 8]) + QByteArray::number(i);
        const QByteArray vor = QByteArray("Vorname") + QByteArray::number(i % 97);
        const QByteArray str = QByteArray("Hauptstraße ") + QByteArray::number(i % 200 + 1);
        const QByteArray plz = QByteArray::number(10000 + i % 89999);
        const QDate geb = QDate(1940, 1, 1).addDays(i % 25000);
        const QByteArray gebIso = geb.toString(Qt::ISODate).toUtf8();
        const QByteArray gbs = geb.toString(QStringLiteral("dd.MM.yyyy")).toUtf8();
        sqlite3_bind_text(st, 1, nach.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, vor.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, str.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, plz.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, orte[i % 6], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "0228-123456", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, gebIso.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 8, gbs.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return true;
}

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    DBPath = folder;
    Stopwatch sw;
    if (!Fill(folder, n)) {
        out << "could not fill the table\n";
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
        sw.restart();
        const report::PageModel m = report::Layout(r);
        const QString layout = sw.lap();
        const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
        const bool ok = report::WritePdf(r, m, pdf);
        out << "short list: " << m.pageCount() << " pages, layout " << layout << ", PDF " << sw.lap()
            << (ok ? "" : " (failed)") << ", " << QFileInfo(pdf).size() / 1024 << " KB, peak " << PeakMb() << " MB\n";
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
        bool erste = true;
        const TPostQuelle quelle{[&q](const QString& c) { return q.FieldByName(c).AsString(); },
                                 [&q](const QString& c) { return q.FieldByName(c).AsBoolean(); }};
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
            << (ok ? "" : " (failed)") << ", peak " << PeakMb() << " MB\n";
        out.flush();
    }
    {
        db::Query q;
        sw.restart();
        OpenPrint(q, folder);
        TListPos pos;
        report::Report r = BuildAdressListe(false, std::make_shared<report::DataSetRows>(q), q.RecordCount(),
                                            QString(), pos);
        const report::PageModel m = report::Layout(r);
        const QImage seite = report::RenderPage(r, m, 0, 96 / 25.4);
        out << "preview, first page: " << sw.lap() << (seite.isNull() ? " (failed)" : "") << ", peak " << PeakMb()
            << " MB\n";
    }
    return 0;
}
