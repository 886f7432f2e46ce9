// Timed program for the overview engine and the year overview in the
// window. For each address count: the whole start page (the event queries
// of the report period, Tage 6, TageR 10, the month view and the whole
// overview), a month change of the detail page and the birthday year
// overview; the whole overview with five further databases, and the year
// overview opened in the main window as a user does (the year-search
// dialog confirmed, to the first page painted and to the whole page
// written and laid out; the window's longest event-loop pass from the
// click on checked against 200 ms).
//   bench_uebersicht                  100,000 and 1,000,000 addresses
//   bench_uebersicht 100000           the given count only
//   bench_uebersicht 100000 50000     further databases of 50,000 addresses
//   bench_uebersicht 100000 0 start   the start page only, three times, and
//                                     twice after an address was saved (its
//                                     first name changed and back), once
//                                     with the program's look (record links
//                                     marked), before and after an address
//                                     was saved; each time also the month view
//                                     read when the detail page then shows
//   bench_uebersicht 100000 0 fenster the year overview in the window only
//                                     (also the window's anonymous peak over
//                                     the whole path, checked against 400 MB,
//                                     and the time closing the program takes)
//   bench_uebersicht 100000 0 jahr    the year overview only, three times, and
//                                     its lines read whole without the page;
//                                     then once with the look the program
//                                     starts with (record links marked)
// Each step prints wall and cpu time and the peak of the anonymous memory
// (RssAnon); a step the bench checks also its target and whether it was
// met. Prints figures only; never fails on a time.
// MIRVELO_BENCH_DATEN names a folder that keeps the filled address tables
// for the next run. MIRVELO_BENCH_ALLES_MESSEN set: the window's view
// measures every paragraph of the page (for comparing). With MIRVELO_BENCH_DUMP set to a folder, the pages written are saved
// there as HTML (and the overview lines as text), so that a change of the
// engine can be checked for unchanged output.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QTextStream>
#include <QTimer>

#include <stdexcept>

#include "bench/support/Adressen.h"
#include "bench/support/BenchFenster.h"
#include "bench/support/Programm.h"
#include "bench/support/Speicher.h"
#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/DetailHost.h"
#include "core/Globals.h"
#include "core/IniWerte.h"
#include "core/KR1Cfg.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/ProgressForm.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "mainwindow/Main.h"
#include "overview/DaMoDetail.h"
#include "overview/DaMoMultiDBA.h"
#include "overview/Ereignis.h"
#include "overview/JahrestagSucheForm.h"
#include "platform/db/Query.h"
#include "platform/ui/SeitenLayout.h"
#include "platform/win/Clock.h"
#include "platform/win/IniFile.h"

namespace {

QTextStream out(stdout);

void zeile(const QString& text)
{
    out << text << "\n";
    out.flush();
}

// Saves a page and its lines under the dump folder, when one is set.
void sichere(const QString& name, const QTextDocument& doc)
{
    const QString ordner = qEnvironmentVariable("MIRVELO_BENCH_DUMP");
    if (ordner.isEmpty())
        return;
    QFile html(ordner + QLatin1Char('/') + name + QStringLiteral(".html"));
    if (html.open(QIODevice::WriteOnly))
        html.write(doc.toHtml().toUtf8());
    QFile text(ordner + QLatin1Char('/') + name + QStringLiteral(".plain.txt"));
    if (text.open(QIODevice::WriteOnly))
        text.write(doc.toPlainText().toUtf8());
    QFile zeilen(ordner + QLatin1Char('/') + name + QStringLiteral(".txt"));
    if (zeilen.open(QIODevice::WriteOnly))
        zeilen.write(Listen.UebersichtListe.join(QLatin1Char('\n')).toUtf8());
}

bool gross(int n)
{
    return n > 200000;
}

// What a run measures: everything, or one step three times (for
// comparing two builds).
enum class Schritte { Alle, Start, Jahr, Fenster };

// The birthday year overview of 2024, as the year-search dialog sets it
// up; zeilenMessen: its lines also read whole and sorted, timed on their
// own (they are read for the dump in any case).
// The look of the pages as the program starts with it (its defaults of
// the options' section EREIGNISAUSGABE: the record links marked, the day
// in colour); the other options stay as the bench set them, so the pages
// list the same entries.
void programmOptionen()
{
    TIniWerte werte = KR1CfgWerte();
    std::erase_if(werte, [](const TIniWert& w) { return w.Sektion != QLatin1String("EREIGNISAUSGABE"); });
    const QTemporaryDir leer;
    LeseIniWerte(win::IniFile(leer.filePath(QStringLiteral("keine.ini"))), werte);
    if (!EreignisAusgabe.SetEreignisLinks)
        throw std::runtime_error("the program's options leave the record links unmarked");
}

// wie: what differs from the plain run, for the line.
void jahresuebersicht(TKRDetail& detail, int n, bool zeilenMessen, const QString& wie = {})
{
    JahrestagSuche.UseFeld[0] = true;
    JahrestagSuche.UseMonat.fill(true);
    JahrestagSucheJahr = 2024;
    Messung m;
    detail.OpenJahresQueries();
    // The dialog's own statement (every month chosen), as its OK sets it.
    QStringList monate;
    for (int monat = 1; monat <= 12; ++monat)
        monate << MonatsTagMuster(monat);
    detail.SetJahresQuery(0, JahresQuerySQL(0, false, 2024, {}, monate));
    detail.CreateEreignisJahresuebersicht();
    const qsizetype jahr = detail.JahresAnzahl();
    zeile(QStringLiteral("birthday year overview%3 (%1 entries, %2 lines of text): ")
              .arg(jahr)
              .arg(detail.Uebersicht()->blockCount())
              .arg(wie)
          + m.lap(gross(n) ? 2000 : 200, gross(n) ? 400 : 0));
    if (jahr < n * 9 / 10)
        throw std::runtime_error("the year overview misses birthdays");
    // The page keeps no list of its lines: for the dump they are read
    // whole, as before, after the measurement.
    if (zeilenMessen || !qEnvironmentVariableIsEmpty("MIRVELO_BENCH_DUMP")) {
        m.restart();
        detail.CollectJahresEreignisse();
        zeile(QStringLiteral("  its lines alone, read whole and sorted (%1): ").arg(Listen.UebersichtListe.size())
              + m.lap());
        if (Listen.UebersichtListe.size() != jahr)
            throw std::runtime_error("the lines read whole differ in number from the page's entries");
    }
}

// The main window as the engine sees it: the overview page shown (the
// command that builds the page runs there), else the detail page.
class Fensterseite : public IDetailHost {
public:
    void SetGALabels() override {}
    void SetEMailRec() override {}
    int FindDetailButton() override { return 0; }
    void SetDetailCaptions(const QString&, const QString&, const QString&, const QString&) override {}
    void SetDetailMonat(int m) override { monat = m; }
    void SetDetailJahre(const QStringList& j, int index) override { jahr = j.value(index).toInt(); }
    int DetailMonat() const override { return monat; }
    int DetailMonatJahr() const override { return jahr; }
    void SetNaechsterTitel(const QString&) override {}
    void SetMonatGridAlwaysShowSelection(bool) override {}
    bool ErrorLogged() const override { return false; }
    bool UebersichtSeiteAktiv() const override { return uebersicht; }
    bool IsShown() const override { return false; }
    void SetUebersichtBereit(bool, bool, bool) override {}
    void SetAufgabenTitel(const QString&, bool) override {}

    int monat = 0, jahr = 0;
    bool uebersicht = true;
};

// The engine on n addresses in the folder daten; weitere: addresses of
// each further database (none when 0).
void engine(const QString& daten, int n, int weitere, Schritte schritte)
{
    const bool nurStart = schritte == Schritte::Start;
    ResetGlobals();
    DBPath = daten;
    win::SetFakeNow(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
    UebersichtDatum = win::Now();
    SetFelderDefault(FelderListe);
    BuildDatumsFeldListe();
    SetEreignistexteDefault(Listen.EreignistextListe);
    SetTerminFelderDefault();
    SetTaskFelderDefault();
    SetNoteFelderDefault();
    Vorausschau.Tage = 6;
    Vorausschau.TageR = 10;
    Vorausschau.FeldArray.fill(true);
    {
        db::Query q;
        for (TTabelle t : {TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen})
            if (!TabelleVorhanden(DBPath, t) && !CreateTabelle(q, DBPath, t))
                throw std::runtime_error("appointment tables not made");
    }

    Messung m;
    SuchTage.resize(7);
    SuchTageRueckschau.resize(10);
    TKRTermin termin;
    Fensterseite seite;
    TKRDetail detail(&seite);
    zeile(QStringLiteral("engine created (R, H, V and M queries open): ") + m.lap());
    if (schritte == Schritte::Jahr) {
        for (int mal = 0; mal < 3; ++mal)
            jahresuebersicht(detail, n, true);
        sichere(QStringLiteral("jahr"), *detail.Uebersicht());
        // The runs above leave the record links unmarked (ResetGlobals); the
        // program's own look marks them, as a user sees the page.
        programmOptionen();
        jahresuebersicht(detail, n, false, QStringLiteral(" with the program's look (links marked)"));
        sichere(QStringLiteral("jahr-aussehen"), *detail.Uebersicht());
        detail.CloseJahresQueries();
        return;
    }
    // As the command of the overview page runs them.
    const auto startseite = [&](const QString& wie) {
        m.restart();
        detail.BuildEreignisVorschau();
        detail.BuildMonatsEreignisse();
        detail.GotoTodayInDetailMonth();
        termin.BuildTerminVorschau();
        termin.BuildMonatsTermine();
        termin.BuildNoteVorschau();
        termin.BuildTaskVorschau();
        detail.CreateGesamtuebersicht();
        // With a window the page comes in parts: timed whole.
        detail.SeiteVervollstaendigen();
        const qsizetype eintraege = Listen.UebersichtListe.size();
        zeile(QStringLiteral("whole start page%1, Tage 6, TageR 10 (%2 entries): ").arg(wie).arg(eintraege)
              + m.lap(gross(n) ? 500 : 50));
        if (eintraege == 0)
            throw std::runtime_error("the whole overview lists nothing");
        // The month view feeds the detail page only: read when it shows.
        m.restart();
        seite.uebersicht = false;
        if (!detail.MonatsEreignisseBereitstellen())
            throw std::runtime_error("the month view was read with the overview page shown");
        seite.uebersicht = true;
        zeile(QStringLiteral("  then the detail page shown, its month view read (%1 birthdays, today's on row %2): ")
                  .arg(DetailAnzahl[0][2])
                  .arg(DetailQueries[0].M->RecNo())
              + m.lap());
    };
    for (int mal = nurStart ? 3 : 1; mal > 0; --mal)
        startseite(QString());
    sichere(QStringLiteral("gesamt"), *detail.Uebersicht());
    sichere(QStringLiteral("aufgaben"), *detail.Aufgaben());
    if (nurStart) {
        // The views' keys are kept while no table changes that they read:
        // after a real change (an address saved with another first name,
        // then saved back, so that the page stays the same) every view that
        // reads the first name reads its keys anew.
        const auto speichern = [] {
            for (const char* sql : {"UPDATE krdaten.db SET Vorname = Vorname || '~' WHERE Nr = (SELECT MIN(Nr) FROM krdaten.db)",
                                    "UPDATE krdaten.db SET Vorname = SUBSTRING(Vorname FROM 1 FOR CHAR_LENGTH(Vorname) - 1) WHERE Nr = (SELECT MIN(Nr) FROM krdaten.db)"}) {
                db::Query q;
                q.SetDatabaseName(DBPath);
                q.SQL().Add(QLatin1String(sql));
                q.ExecSQL();
                if (q.RowsAffected() != 1)
                    throw std::runtime_error("no address saved");
            }
        };
        const QString seite = detail.Uebersicht()->toHtml();
        for (int mal = 0; mal < 2; ++mal) {
            speichern();
            startseite(QStringLiteral(" after an address was saved"));
            if (detail.Uebersicht()->toHtml() != seite)
                throw std::runtime_error("the page after an address was saved unchanged differs");
        }
        // The runs above leave the record links unmarked; the program's own
        // look marks them.
        programmOptionen();
        startseite(QStringLiteral(" with the program's look (links marked)"));
        sichere(QStringLiteral("gesamt-aussehen"), *detail.Uebersicht());
        const QString aussehen = detail.Uebersicht()->toHtml();
        speichern();
        startseite(QStringLiteral(" with the program's look after an address was saved"));
        if (detail.Uebersicht()->toHtml() != aussehen)
            throw std::runtime_error("the page after an address was saved unchanged differs");
    }
    if (nurStart)
        return;
    m.restart();
    seite.uebersicht = false;
    detail.SetDetailMonatsMuster(4);
    detail.BuildMonatsEreignisse();
    zeile(QStringLiteral("detail month change (%1 birthdays): ").arg(DetailAnzahl[0][2]) + m.lap());

    jahresuebersicht(detail, n, false);
    sichere(QStringLiteral("jahr"), *detail.Uebersicht());
    // The same as the program writes it: with the progress window open.
    CreateProgressForm(nullptr);
    m.restart();
    detail.CreateEreignisJahresuebersicht();
    zeile(QStringLiteral("the same with the progress window: ") + m.lap());
    if (ProgressF)
        ProgressF->close();
    detail.CloseJahresQueries();
    detail.Uebersicht()->clear();
    zeile(QStringLiteral("the year overview's page cleared: ") + m.lap());
    if (weitere <= 0)
        return;

    // Five further data folders, each with an address table and the empty
    // appointment, task and note tables.
    for (int i = 1; i <= kMDBAAnzahl; ++i) {
        MDBA[i] = daten + QStringLiteral("/weitere%1").arg(i);
        if (TabelleVorhanden(MDBA[i], TTabelle::Adressen) && FuellungVollstaendig(MDBA[i], weitere))
            continue;
        QDir(MDBA[i]).removeRecursively();
        QDir().mkpath(MDBA[i]);
        FuelleAdressenMitGeburtstag(MDBA[i], weitere);
        db::Query q;
        for (TTabelle t : {TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen})
            CreateTabelle(q, MDBA[i], t);
        FuellungVermerken(MDBA[i], weitere);
    }
    zeile(QStringLiteral("%1 further databases of %2 addresses written: ").arg(kMDBAAnzahl).arg(weitere) + m.lap());
    Optionen.UseMultiDBA = true;
    Optionen.MultiDBA_Anzeigen = true;
    TKRMultiDBA multi;
    m.restart();
    detail.BuildEreignisVorschau();
    detail.CreateGesamtuebersicht();
    detail.SeiteVervollstaendigen();
    multi.CloseMDBAEreignisViews();
    zeile(QStringLiteral("whole overview with %1 further databases (%2 entries): ")
              .arg(kMDBAAnzahl)
              .arg(Listen.UebersichtListe.size())
          + m.lap());
    for (int i = 1; i <= kMDBAAnzahl; ++i)
        MDBA[i].clear();
}

// The year overview of the birthdays in the main window, started through
// the program's own path on the data folder daten.
void fenster(const QString& daten, int n)
{
    win::SetFakeNow(std::nullopt);
    ResetGlobals();
    if (!DatenordnerEintragen(daten))
        throw std::runtime_error("registry not written");
    JaDialoge dialoge;
    dialoge.install();
    dialoge.onModal(QStringLiteral("JahrestagSucheF"), [](QDialog& d) {
        auto& form = static_cast<TJahrestagSucheF&>(d);
        form.CBFeld2->setCurrentIndex(0); // anniversaries, not jubilees
        form.CBEdit2->setCurrentText(QStringLiteral("2024"));
        form.BBOkClick();
    });
    Messung m;
    // The window's anonymous peak over the user's whole path: started, the
    // year overview asked for, written, shown.
    AnonSpitze fensterSpitze;
    fensterSpitze.restart();
    TProgramm programm = StarteProgramm();
    zeile(QStringLiteral("window on %1 addresses started: ").arg(n) + m.lap());
    auto* text = programm.MainForm->findChild<QTextBrowser*>(QStringLiteral("RichEditUebersicht"));
    QAction* knopf = programm.MainForm->findChild<QAction*>(QStringLiteral("TBSuchLauf"));
    if (!text || !knopf)
        throw std::runtime_error("overview page not found");
    JahrestagSuche.UseFeld.fill(false);
    JahrestagSuche.UseFeld[0] = true;
    JahrestagSuche.UseMonat.fill(true);
    // For comparing: the view measures every paragraph from the event loop,
    // as it did before it measured only what it shows.
    if (!qEnvironmentVariableIsEmpty("MIRVELO_BENCH_ALLES_MESSEN"))
        if (auto* layout = dynamic_cast<ui::SeitenLayout*>(text->document()->documentLayout()))
            layout->SetNurGezeigtes(false);

    // How long the window answers no input at worst: the longest pass of
    // its event loop from the click on, the click's own command (which
    // runs before the loop gets control back) counted as the first pass.
    double laengsterDurchlauf = 0; // wall ms
    double laengsterCpu = 0;       // its cpu ms
    double meisteCpu = 0;          // the most cpu ms of a pass
    Stopwatch durchlauf;
    const auto gemessen = [&] {
        if (durchlauf.wallSeconds() * 1e3 > laengsterDurchlauf) {
            laengsterDurchlauf = durchlauf.wallSeconds() * 1e3;
            laengsterCpu = durchlauf.cpuSeconds() * 1e3;
        }
        meisteCpu = std::max(meisteCpu, durchlauf.cpuSeconds() * 1e3);
    };
    const auto ereignisse = [&] {
        durchlauf.restart();
        QCoreApplication::processEvents();
        gemessen();
    };
    m.restart();
    durchlauf.restart();
    knopf->trigger();
    const qint64 klick = qint64(durchlauf.wallSeconds() * 1e3);
    gemessen();
    // The first page as the user sees it: the view enabled with its first
    // lines, painted.
    const auto bereit = [&] { return text->isEnabled() && text->document()->blockCount() > 30; };
    // Whole: written, and every paragraph measured by the view's layout
    // where it measures them all (it measures only what it shows).
    const auto ausgemessen = [&] {
        const auto* layout = dynamic_cast<const ui::SeitenLayout*>(text->document()->documentLayout());
        return !layout || layout->NurGezeigtes() || !layout->MisstNoch();
    };
    const auto fertig = [&] {
        return !programm.DetailModul
               || (!programm.DetailModul->SeiteUnvollstaendig() && ausgemessen());
    };
    do
        ereignisse();
    while (!bereit() && !fertig());
    if (!bereit())
        throw std::runtime_error("the year overview's page was written without its first lines");
    text->viewport()->repaint();
    zeile(QStringLiteral("year overview in the window%1, to the first page painted (the click's command %2 ms): ")
              .arg(EreignisAusgabe.SetEreignisLinks ? QStringLiteral(" with the program's look (links marked)")
                                                    : QStringLiteral(" (links unmarked)"))
              .arg(klick)
          + m.lap(gross(n) ? 2000 : 500));
    // The rest: written (from the event loop) and laid out, as the view's
    // last line needs it.
    Messung ganz;
    while (!fertig())
        ereignisse();
    const int seiten = text->document()->documentLayout()->pageCount();
    text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
    text->viewport()->repaint();
    zeile(QStringLiteral("  then to the whole page written, laid out and its end painted (%1 lines of text, %2 pages): ")
              .arg(text->document()->blockCount())
              .arg(seiten)
          + ganz.lap(gross(n) ? 10000 : 1000));
    zeile(QStringLiteral("  the longest event-loop pass from the click on, its command included: %1 ms (cpu %2 ms; the most cpu "
                         "of a pass %3 ms)  [target 200 ms: %4]")
              .arg(laengsterDurchlauf, 0, 'f', 1)
              .arg(laengsterCpu, 0, 'f', 1)
              .arg(meisteCpu, 0, 'f', 1)
              .arg(QLatin1String(laengsterDurchlauf <= 200 ? "met" : meisteCpu <= 200 ? "met on cpu" : "OVER")));
    // What the shown page costs while the user reads it.
    {
        QEventLoop ruhe;
        QTimer::singleShot(1000, &ruhe, &QEventLoop::quit);
        ruhe.exec();
    }
    zeile(QStringLiteral("  then one second with the whole page shown and the window idle: ") + ganz.lap());
    // The mouse moved over the page: each move looks up the link under it.
    {
        constexpr int kZuege = 200;
        QWidget* flaeche = text->viewport();
        Stopwatch zuege;
        for (int i = 0; i < kZuege; ++i) {
            const QPointF p(10 + (i * 37) % std::max(1, flaeche->width() - 20),
                            10 + (i * 53) % std::max(1, flaeche->height() - 20));
            QMouseEvent zug(QEvent::MouseMove, p, flaeche->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(flaeche, &zug);
        }
        zeile(QStringLiteral("  a mouse move over the whole page: %1 ms (cpu %2 ms), of %3 moves")
                  .arg(zuege.wallSeconds() * 1e3 / kZuege, 0, 'f', 2)
                  .arg(zuege.cpuSeconds() * 1e3 / kZuege, 0, 'f', 2)
                  .arg(kZuege));
    }
    const double spitze = fensterSpitze.mb();
    zeile(QStringLiteral("  the window's anonymous peak over it all: %1 MB   [target 400 MB: %2]")
              .arg(spitze, 0, 'f', 1)
              .arg(spitze <= 400 ? QStringLiteral("met") : QStringLiteral("OVER")));
    // The page as saving writes it: with its record links marked.
    if (!qEnvironmentVariableIsEmpty("MIRVELO_BENCH_DUMP") && programm.DetailModul)
        programm.DetailModul->LinksMarkieren();
    sichere(QStringLiteral("fenster"), *text->document());
    // Closing as the user closes: the window, then the program's parts.
    Messung schluss;
    programm.MainForm->close();
    programm = TProgramm();
    zeile(QStringLiteral("  closing the program after the year overview: ") + schluss.lap(gross(n) ? 500 : 200));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    EigeneOrdner(dir.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> anzahlen = {100000, 1000000};
    if (argc > 1)
        anzahlen = {QString::fromLocal8Bit(argv[1]).toInt()};
    const int weitere = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    const QString schritt = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const Schritte schritte = schritt == QLatin1String("start")     ? Schritte::Start
                              : schritt == QLatin1String("jahr")    ? Schritte::Jahr
                              : schritt == QLatin1String("fenster") ? Schritte::Fenster
                                                                    : Schritte::Alle;
    try {
        for (const int n : anzahlen) {
            zeile(QStringLiteral("== %1 addresses").arg(n));
            Messung m;
            QString daten;
            if (AdressenMitGeburtstagOrdner(dir.path(), n, daten))
                zeile(QStringLiteral("%1 addresses written: ").arg(n) + m.lap());
            if (schritte != Schritte::Fenster)
                engine(daten, n, weitere, schritte);
            if (schritte == Schritte::Alle || schritte == Schritte::Fenster)
                fenster(daten, n);
        }
    } catch (const std::exception& e) {
        zeile(QStringLiteral("FAILED: ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
