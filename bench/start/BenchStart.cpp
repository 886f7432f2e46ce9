// Timed program for the start of the main window on a large address book:
// from making the window and its modules to the first shown window, once
// with the info panel's name list on and once with it off (KR1Cfg.ini).
//   bench_start             1,000,000 addresses
//   bench_start 100000      the given count
// Each variant runs twice, in turns, so the file cache treats them alike.
// Prints figures only; never fails on a time.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/support/Adressen.h"
#include "bench/support/BenchFenster.h"
#include "bench/support/Stopwatch.h"
#include "core/Globals.h"
#include "core/RegistrySettings.h"
#include "mainwindow/Main.h"
#include "platform/win/Registry.h"

namespace {

QTextStream out(stdout);

// Every folder the program writes to lies under root.
void eigeneOrdner(const QString& root)
{
    const QStringList paare = {QStringLiteral("MIRVELO_DOCUMENTS_DIR=docs"), QStringLiteral("MIRVELO_APPDATA_DIR=appdata"),
                               QStringLiteral("MIRVELO_COMMON_APPDATA_DIR=common"),
                               QStringLiteral("MIRVELO_WINDOWS_DIR=windows"), QStringLiteral("MIRVELO_TEMP_DIR=temp"),
                               QStringLiteral("MIRVELO_RUNTIME_DIR=run"), QStringLiteral("XDG_CONFIG_HOME=appdata"),
                               QStringLiteral("HOME=.")};
    for (const QString& paar : paare) {
        const QString ordner = QDir::cleanPath(root + QLatin1Char('/') + paar.section(QLatin1Char('='), 1));
        QDir().mkpath(ordner);
        qputenv(paar.section(QLatin1Char('='), 0, 0).toLatin1().constData(), QFile::encodeName(ordner));
    }
}

QString starte()
{
    ResetGlobals();
    Stopwatch uhr;
    TProgramm programm = CreateMainWindowAndModules({});
    if (!programm.MainForm || programm.MainForm->StartAborted())
        return QStringLiteral("start aborted");
    programm.MainForm->show();
    QCoreApplication::processEvents();
    const QString zeit = uhr.elapsed();
    programm.MainForm->close();
    programm = TProgramm();
    return zeit;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    eigeneOrdner(dir.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    JaDialoge dialoge;
    dialoge.install();

    const QString daten = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(daten);
    Stopwatch uhr;
    FuelleAdressenMitGeburtstag(daten, n);
    out << n << " addresses written: " << uhr.lap() << "\n";
    out.flush();
    {
        win::Registry reg;
        if (!reg.openKey(kRegistryMirvelo, true))
            return 1;
        reg.writeString(QStringLiteral("DBPath"), daten);
        reg.writeString(QStringLiteral("LocalIni"), QStringLiteral("2"));
        reg.closeKey();
    }
    // A first start writes the settings files; it is not counted.
    out << "first start (settings made): " << starte() << "\n";
    // The switch is one line of the file the program wrote.
    const auto nameList = [&](bool an) {
        QFile ini(daten + QStringLiteral("/KR1Cfg.ini"));
        if (!ini.open(QIODevice::ReadOnly))
            throw std::runtime_error("KR1Cfg.ini not written");
        QByteArray text = ini.readAll();
        ini.close();
        text.replace(an ? "InfoPanelListe=0" : "InfoPanelListe=1", an ? "InfoPanelListe=1" : "InfoPanelListe=0");
        if (!text.contains(an ? "InfoPanelListe=1" : "InfoPanelListe=0") || !ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("InfoPanelListe not in KR1Cfg.ini");
        ini.write(text);
    };
    out.flush();
    for (int runde = 0; runde < 2; ++runde) {
        for (const bool an : {true, false}) {
            nameList(an);
            out << "start to the first shown window, name list " << (an ? "on:  " : "off: ") << starte() << "\n";
            out.flush();
        }
    }
    return 0;
}
