// A file with one quoted field of 50 MB (first argument: its size in MB,
// at most kGroessteMb) among ordinary address lines, imported as the
// command imports it (the file read a piece at a time). Prints the counts,
// the refused line's reason and the process's peak resident memory
// (target: under 300 MB). A larger argument is the address count every
// bench is given (`make bench-million`), which this file does not have:
// the field stays at 50 MB.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>

#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "output/CSVImportU.h"
#include "platform/db/Query.h"

namespace {

// Above this the argument is not a field size: a million would write a
// file of a terabyte.
constexpr int kGroessteMb = 4096;

double spitzeMb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int angegeben = argc > 1 ? std::atoi(argv[1]) : 50;
    const int mb = angegeben > 0 && angegeben <= kGroessteMb ? angegeben : 50;
    if (mb != angegeben)
        std::printf("(argument %d is no field size of 1 to %d MB: a field of %d MB)\n", angegeben, kGroessteMb, mb);
    QTemporaryDir tmp;
    const QString pfad = tmp.filePath(QStringLiteral("gross.csv"));
    {
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("Nachname;Vorname;Bemerk\r\nErste;a;x\r\nGross;b;\"");
        const QByteArray stueck(1 << 20, 'x');
        bool geschrieben = true;
        for (int i = 0; i < mb && geschrieben; ++i)
            geschrieben = f.write(stueck) == stueck.size();
        geschrieben = geschrieben && f.write("\"\r\nDanach;c;y\r\nLetzte;d;z\r\n") > 0 && f.flush();
        if (!geschrieben) {
            std::printf("error: the file was not written (%s)\n", qPrintable(f.errorString()));
            return 1;
        }
    }
    const double vorher = spitzeMb();
    try {
        const QString ordner = tmp.filePath(QStringLiteral("daten"));
        QDir().mkpath(ordner);
        db::Query q;
        if (!CreateTabelle(q, ordner, TTabelle::Adressen))
            throw std::runtime_error("table not made");
        ImportAuftrag a;
        auto datei = std::make_shared<CSVDatei>(pfad);
        ParseImportHeader(a.felder, datei->ErsteZeile(), QStringLiteral(";"), 0);
        for (TEintrag& e : a.felder) {
            e.Feld = e.Caption;
            e.Auswahl = true;
        }
        a.datei = datei;
        a.ordner = ordner;
        a.fehler = [](const QString& text) { throw std::runtime_error(text.toStdString()); };
        if (ImportCSV(a) != ImportEnde::Fertig)
            throw std::runtime_error("import failed");
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
    std::printf("field of %d MB: %d added, %d rejected\n", mb, ImportZaehler.Hinzugefuegt, ImportZaehler.Abgebrochen);
    for (const QString& z : ImportFehlerListe)
        std::printf("  %s\n", z.left(160).toLocal8Bit().constData());
    const double spitze = spitzeMb();
    std::printf("peak resident: %.1f MB (before the import %.1f MB)  [target under 300 MB: %s]\n", spitze, vorher,
                spitze < 300 ? "met" : "OVER");
    return 0;
}
