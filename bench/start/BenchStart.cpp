// Timed program for the start of the main window and its quit: from
// making the window and its modules to the first shown and painted window,
// once with the info panel's name list on and once with it off
// (KR1Cfg.ini); then the rest of the address lists' keys, which the event
// loop reads after the first paint; and from closing the window (the
// settings written) to the program's modules freed.
//   bench_start             13, 100,000 and 1,000,000 addresses
//   bench_start 100000      the given count only
//   bench_start 100000 x    the program under X only (after the first start)
// Each variant runs twice, in turns, so the file cache treats them alike.
// Then the program itself (build/bin/Mirvelo, main()'s whole path) starts
// on an Xvfb of its own, watched from outside: its main window shown, the
// first key it answers (checked against 1.5 s from the launch), the
// longest any key waits from the window on until the start's work is done
// (checked against 200 ms, on the wall clock or the cpu of all the
// program's threads), each with the machine's load, and its end after the
// window manager's close, timed from outside; and once more closed during
// the start's work, right after the first key it answered.
// MIRVELO_BENCH_DATEN names a folder that keeps the filled address tables
// for the next run. Each step prints wall and cpu time and the peak of the anonymous memory
// (RssAnon) beside its target. Prints figures only; never fails on a time.
#include <QApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <stdexcept>

#include "bench/support/Adressen.h"
#include "bench/support/BenchFenster.h"
#include "bench/support/Programm.h"
#include "bench/support/Speicher.h"
#include "bench/support/Stopwatch.h"
#include "bench/start/UnterX.h"
#include "core/DaMoKR.h"
#include "core/Globals.h"
#include "mainwindow/Main.h"

namespace {

QTextStream out(stdout);

void zeile(const QString& text)
{
    out << text << "\n";
    out.flush();
}

// Target of the start in ms: cpu time at 13 addresses (the machine's
// other work aside), wall time at the larger counts.
double startZiel(int n)
{
    return n <= 1000 ? 150 : n <= 100000 ? 300 : 1000;
}

// One start and quit; the figures of both, or why it failed.
void starte(int n, const QString& wie)
{
    ResetGlobals();
    Messung m;
    TProgramm programm = StarteProgramm();
    zeile(QStringLiteral("start to the first shown window, ") + wie + m.lap(startZiel(n)));
    // The window is usable from here; the lists read the rest of their
    // keys from the event loop in parts, and the window answers a key
    // after the longest pass of the loop meanwhile.
    const auto komplett = [] {
        for (const db::Query* q : {&KRDB->QMain, &KRDB->QPrint, &KRDB->QNamen})
            if (q->Active() && !q->KeysComplete())
                return false;
        return true;
    };
    double laengste = 0;    // wall ms of the longest pass
    double laengsteCpu = 0; // its cpu ms
    double meisteCpu = 0;   // the most cpu ms of a pass
    int durchlaeufe = 0;
    for (; durchlaeufe < 100000 && KRDB && !komplett(); ++durchlaeufe) {
        const Stopwatch pass;
        QCoreApplication::processEvents();
        if (pass.wallSeconds() * 1e3 > laengste) {
            laengste = pass.wallSeconds() * 1e3;
            laengsteCpu = pass.cpuSeconds() * 1e3;
        }
        meisteCpu = std::max(meisteCpu, pass.cpuSeconds() * 1e3);
    }
    if (!KRDB || !komplett())
        throw std::runtime_error("the lists' keys were not read after the first paint");
    zeile(QStringLiteral("  then the rest of the lists' keys (event loop, %1 passes, the longest %2 ms (cpu %3 ms; the most cpu of "
                         "a pass %4 ms)  [target 200 ms: %5]): ")
              .arg(durchlaeufe)
              .arg(laengste, 0, 'f', 1)
              .arg(laengsteCpu, 0, 'f', 1)
              .arg(meisteCpu, 0, 'f', 1)
              .arg(QLatin1String(laengste <= 200 ? "met" : meisteCpu <= 200 ? "met on cpu" : "OVER"))
          + m.lap());
    programm.MainForm->close();
    programm = TProgramm();
    zeile(QStringLiteral("quit (settings written, modules freed): ") + m.lap(300));
}

// Values of KR1Cfg.ini by "SECTION/Key".
using Einstellungen = QMap<QString, QString>;

// Sets values in the settings file the program wrote; returns those they
// replaced. Throws when one is not in the file.
Einstellungen einstellen(const QString& daten, const Einstellungen& werte)
{
    QFile ini(daten + QStringLiteral("/KR1Cfg.ini"));
    if (!ini.open(QIODevice::ReadOnly))
        throw std::runtime_error("KR1Cfg.ini not written");
    QStringList zeilen = QString::fromLatin1(ini.readAll()).split(QLatin1Char('\n'));
    ini.close();
    Einstellungen vorher;
    QString abschnitt;
    for (QString& z : zeilen) {
        if (z.startsWith(QLatin1Char('[')))
            abschnitt = z.trimmed().mid(1).section(QLatin1Char(']'), 0, 0);
        const QString schluessel = abschnitt + QLatin1Char('/') + z.section(QLatin1Char('='), 0, 0);
        if (z.contains(QLatin1Char('=')) && werte.contains(schluessel) && !vorher.contains(schluessel)) {
            const bool cr = z.endsWith(QLatin1Char('\r'));
            vorher[schluessel] = z.section(QLatin1Char('='), 1).chopped(cr ? 1 : 0);
            z = z.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') + werte[schluessel] + (cr ? QStringLiteral("\r") : QString());
        }
    }
    if (vorher.size() != werte.size())
        throw std::runtime_error("a setting is not in KR1Cfg.ini");
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("KR1Cfg.ini not writable");
    ini.write(zeilen.join(QLatin1Char('\n')).toLatin1());
    return vorher;
}

// The start page lists the events of this further data folder too (none
// for an empty name).
bool WeitereDatenbank(const QString& ordner)
{
    win::Registry reg;
    if (!reg.openKey(kRegistryMirvelo, true))
        return false;
    reg.writeBool(QStringLiteral("UseMultiDBA"), !ordner.isEmpty());
    reg.writeString(QStringLiteral("MDBA_1"), ordner);
    return reg.closeKey();
}

QString last()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

// The end of the program after the close of its window, timed from
// outside (ms): as the quit above, and the process's own end besides.
constexpr double kEndeZielMs = 500;

// The program itself under X: false when it could not be measured. With
// imRest its window is closed during the start's work, after the first
// key it answered.
bool starteUnterX(unterx::TXServer& x, const QString& wie, bool imRest = false)
{
    const QString vorher = last();
    QString fehler;
    const std::optional<unterx::TStart> s =
        unterx::StarteProgramm(x, QCoreApplication::applicationDirPath() + QStringLiteral("/Mirvelo"), fehler, imRest);
    if (!s) {
        zeile(QStringLiteral("  the program under X, ") + wie + QStringLiteral("FAILED: ") + fehler);
        return false;
    }
    zeile(QStringLiteral("  the program under X, %1(load %2)").arg(wie, vorher));
    zeile(QStringLiteral("    main window shown %1 ms (cpu %2 ms)").arg(s->fenster, 0, 'f', 0).arg(s->fensterCpu, 0, 'f', 0));
    zeile(QStringLiteral("    first key answered %1 ms (cpu %2 ms)   [target 1500 ms: %3]")
              .arg(s->bedienbar, 0, 'f', 0)
              .arg(s->bedienbarCpu, 0, 'f', 0)
              .arg(QLatin1String(ZeitUrteil(s->bedienbar, s->bedienbarCpu, 1500))));
    if (imRest) {
        zeile(QStringLiteral("    closed after %1 ms: the process ended %2 ms (cpu %3 ms) after the close   [target %4 ms: %5]")
                  .arg(s->bedienbar, 0, 'f', 0)
                  .arg(s->ende, 0, 'f', 1)
                  .arg(s->endeCpu, 0, 'f', 1)
                  .arg(kEndeZielMs, 0, 'f', 0)
                  .arg(QLatin1String(ZeitUrteil(s->ende, s->endeCpu, kEndeZielMs))));
        return true;
    }
    zeile(QStringLiteral("    the longest wait of a key %1 ms (cpu of the program %2 ms), from %3 ms   [target 200 ms: %4]")
              .arg(s->laengste, 0, 'f', 1)
              .arg(s->laengsteCpu, 0, 'f', 1)
              .arg(s->laengsteAb, 0, 'f', 0)
              .arg(QLatin1String(ZeitUrteil(s->laengste, s->laengsteCpu, 200))));
    zeile(QStringLiteral("    the start's work done %1 ms (cpu %2 ms), %3 keys answered; ended %4 ms (cpu %5 ms) after the "
                         "close   [target %6 ms: %7]")
              .arg(s->fertig, 0, 'f', 0)
              .arg(s->fertigCpu, 0, 'f', 0)
              .arg(s->antworten)
              .arg(s->ende, 0, 'f', 1)
              .arg(s->endeCpu, 0, 'f', 1)
              .arg(kEndeZielMs, 0, 'f', 0)
              .arg(QLatin1String(ZeitUrteil(s->ende, s->endeCpu, kEndeZielMs))));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    EigeneOrdner(dir.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> anzahlen = {13, 100000, 1000000};
    if (argc > 1)
        anzahlen = {QString::fromLocal8Bit(argv[1]).toInt()};
    const bool nurUnterX = argc > 2 && QByteArray(argv[2]) == "x";
    JaDialoge dialoge;
    dialoge.install();

    try {
        for (const int n : anzahlen) {
            zeile(QStringLiteral("== %1 addresses").arg(n));
            Messung m;
            QString daten;
            if (AdressenMitGeburtstagOrdner(dir.path(), n, daten))
                zeile(QStringLiteral("%1 addresses written: ").arg(n) + m.lap());
            if (!DatenordnerEintragen(daten))
                throw std::runtime_error("registry not written");
            // A first start writes the settings files; it is not counted.
            starte(n, QStringLiteral("first (settings made, not counted): "));
            const auto nameList = [&](bool an) {
                einstellen(daten, {{QStringLiteral("OPTIONEN/InfoPanelListe"), an ? QStringLiteral("1") : QStringLiteral("0")}});
            };
            for (int runde = 0; runde < (nurUnterX ? 0 : 2); ++runde) {
                for (const bool an : {true, false}) {
                    nameList(an);
                    starte(n, an ? QStringLiteral("name list on:  ") : QStringLiteral("name list off: "));
                }
            }
            unterx::TXServer x;
            if (!x.Starte()) {
                zeile(QStringLiteral("the program under X: no Xvfb, not measured"));
                continue;
            }
            for (int runde = 0; runde < 2; ++runde) {
                for (const bool an : {true, false}) {
                    nameList(an);
                    if (!starteUnterX(x, an ? QStringLiteral("name list on:  ") : QStringLiteral("name list off: ")))
                        return 1;
                }
            }
            // Closed by the window manager while the start page's rest and
            // the lists' keys are still under way.
            for (int runde = 0; runde < 2; ++runde)
                if (!starteUnterX(x, QStringLiteral("closed during the start's work: "), true))
                    return 1;
            // Settings a user may choose that change the start's work: the
            // address page shown first, the longest preview, a stored order
            // of the list without an index of its own, and a further
            // database (a tenth as large) whose events the start page lists
            // too.
            struct Schwerer {
                const char* wie;
                Einstellungen werte;
                bool weitere = false;
            };
            const Schwerer schwerer[] = {
                {"the address page first: ", {{QStringLiteral("OPTIONEN/Startseite"), QStringLiteral("1")}}},
                {"preview of 30 days: ", {{QStringLiteral("VORAUSSCHAU/Tage"), QStringLiteral("30")}}},
                {"sorted by PLZ: ",
                 {{QStringLiteral("SORTIERUNG/StartSortierung"), QStringLiteral("1")},
                  {QStringLiteral("SORTIERUNG/Sortierung"), QStringLiteral("1")},
                  {QStringLiteral("SORTIERUNG/Index"), QStringLiteral("PLZ")}}},
                {"a further database: ", {}, true}};
            for (const Schwerer& v : schwerer) {
                QString weitere;
                if (v.weitere) {
                    const int m = std::max(10, n / 10);
                    Messung f;
                    if (AdressenMitGeburtstagOrdner(dir.path(), m, weitere))
                        zeile(QStringLiteral("%1 addresses of the further database written: ").arg(m) + f.lap());
                }
                if (!WeitereDatenbank(weitere))
                    throw std::runtime_error("registry not written");
                const Einstellungen vorher = einstellen(daten, v.werte);
                const QString wie = QLatin1String(v.wie);
                const bool gemessen = starteUnterX(x, wie) && starteUnterX(x, wie);
                einstellen(daten, vorher);
                if (!WeitereDatenbank(QString()) || !gemessen)
                    return 1;
            }
        }
    } catch (const std::exception& e) {
        zeile(QStringLiteral("FAILED: ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
