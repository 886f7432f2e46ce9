// Mutation fuzzer of the Paradox reader (db::ParadoxTable) and the CSV
// reader (decoding, splitting, header, the file read in pieces against the
// whole, and the import into an address table). Seeds are a table written with pxlib and a few CSV files; each
// round mutates one seed (bit flips, byte values at random and at the
// header's fields, cuts, copies of chunks) and reads the result whole.
// A crash, a sanitizer report or a read of more than the time limit ends
// the run with the input saved.
//
//   fuzz_leser paradox|csv SECONDS [SEED]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <thread>

#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "output/CSVImportU.h"
#include "platform/db/ParadoxTable.h"
#include "platform/db/Query.h"
#include "tests/support/ParadoxFixture.h"

namespace {

constexpr qint64 kZeitProEingabeMs = 5000;
qint64 g_geworfen = 0; // imports that ended by an exception

QByteArray lies(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schreibe(const QString& pfad, const QByteArray& b)
{
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(b);
}

QByteArray mutiere(QByteArray b, std::mt19937& zufall, const std::vector<int>& wichtig)
{
    auto z = [&](int n) { return n <= 0 ? 0 : int(zufall() % unsigned(n)); };
    static const quint8 werte[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, 0x10, 0x20, 0x22, 0x27, 0x3B, 0x2C, 0x0A, 0x0D, 0x09};
    const int schritte = 1 + z(8);
    for (int s = 0; s < schritte; ++s) {
        if (b.isEmpty())
            b.append(char(z(256)));
        switch (z(8)) {
        case 0: // a bit
            b[z(int(b.size()))] = char(b[z(int(b.size()))] ^ char(1 << z(8)));
            break;
        case 1: // a byte
            b[z(int(b.size()))] = char(z(256));
            break;
        case 2: // an edge value
            b[z(int(b.size()))] = char(werte[z(int(sizeof werte))]);
            break;
        case 3: // a field of the header
            if (!wichtig.empty()) {
                const int pos = wichtig[std::size_t(z(int(wichtig.size())))];
                if (pos < b.size())
                    b[pos] = char(werte[z(int(sizeof werte))]);
            }
            break;
        case 4: // cut
            b.truncate(z(int(b.size()) + 1));
            break;
        case 5: { // a chunk copied elsewhere
            const int von = z(int(b.size()));
            const int n = z(qMin(64, int(b.size()) - von) + 1);
            b.insert(z(int(b.size()) + 1), b.mid(von, n));
            break;
        }
        case 6: { // a chunk removed
            const int von = z(int(b.size()));
            b.remove(von, z(qMin(64, int(b.size()) - von) + 1));
            break;
        }
        default: // a 16-bit word of the header
            if (!wichtig.empty()) {
                const int pos = wichtig[std::size_t(z(int(wichtig.size())))];
                if (pos + 1 < b.size()) {
                    const quint16 w = quint16(zufall());
                    b[pos] = char(w & 0xFF);
                    b[pos + 1] = char(w >> 8);
                }
            }
            break;
        }
    }
    return b;
}

// Reads every record; the number of values read.
qint64 leseParadox(const QString& pfad)
{
    db::ParadoxTable t;
    QString fehler;
    if (!t.Open(pfad, &fehler))
        return -1;
    qint64 werte = 0;
    for (int r = 0; r < t.RecordCount(); ++r)
        werte += qint64(t.Record(r).size());
    return werte;
}

qint64 leseCSV(const QByteArray& bytes, const QString& ordner, bool importieren)
{
    // Every third input with a record bound of a few dozen characters:
    // records too long to take fall on it.
    const qsizetype grenzeVorher = CSVMaxSatzZeichen;
    if (bytes.size() % 3 == 0)
        CSVMaxSatzZeichen = 16 + bytes.size() % 48;
    const QString text = DecodeImportText(bytes, bytes.size() % 2 == 1);
    const QString kopf = ErsteZeile(text);
    const int sepIndex = qMax(0, DetectCSVSep(kopf));
    static const QString seps[] = {QStringLiteral(";"), QStringLiteral(","), QStringLiteral("\t")};
    const QString sep = seps[sepIndex];
    const int begrenzung = DetectCSVBegrenzung(kopf);
    QList<CSVSatzFehler> fehler;
    QList<qsizetype> zeilen;
    const QStringList saetze = SplitCSVRecords(text, sep, begrenzung, &fehler, &zeilen);
    // The file read in pieces (of a size the input picks) gives the same.
    const QString pfad = ordner + QStringLiteral("/import.csv");
    schreibe(pfad, bytes);
    const qsizetype bytesVorher = CSVLeseBytes;
    CSVLeseBytes = 1 + bytes.size() % 13;
    auto datei = std::make_shared<CSVDatei>(pfad, bytes.size() % 2 == 1);
    QStringList stuecke;
    QList<CSVSatzFehler> stueckFehler;
    QList<qsizetype> stueckZeilen;
    datei->Anfang(sep, begrenzung);
    CSVSatzFehler f = CSVSatzFehler::Keiner;
    for (QString satz; datei->Naechster(satz, &f);) {
        stuecke << satz;
        stueckFehler << f;
        stueckZeilen << datei->Zeile();
    }
    if (datei->Leer() != text.trimmed().isEmpty() || datei->ErsteZeile() != kopf.left(CSVMaxSatzZeichen) || stuecke != saetze || stueckFehler != fehler
        || stueckZeilen != zeilen || datei->Anzahl(sep, begrenzung) != saetze.size()) {
        std::fprintf(stderr, "the file read in pieces differs from the whole\n");
        std::abort();
    }
    qint64 felder = 0;
    for (const QString& s : saetze)
        felder += SplitCSVFields(s, sep, begrenzung).size();
    TEintraege tabelle;
    ParseImportHeader(tabelle, kopf, sep, begrenzung);
    if (importieren) {
        ImportAuftrag a;
        a.art = TransferArt::Adressen;
        a.ordner = ordner;
        a.datei = datei;
        for (TEintrag e : tabelle) {
            e.Feld = e.Caption;
            e.Auswahl = true;
            a.felder.push_back(e);
        }
        a.einstellung.CSVSep = sepIndex;
        a.einstellung.CSVBegrenzung = begrenzung;
        a.frage = [](const QString&, int) { return DuplikatAntwort::AlleNein; };
        a.fehler = [](const QString&) {};
        try {
            ImportCSV(a);
        } catch (const std::exception&) {
            ++g_geworfen;
        }
    }
    CSVLeseBytes = bytesVorher;
    CSVMaxSatzZeichen = grenzeVorher;
    return felder;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || (args[1] != QLatin1String("paradox") && args[1] != QLatin1String("csv"))) {
        std::fprintf(stderr, "fuzz_leser paradox|csv SECONDS [SEED]\n");
        return 2;
    }
    const bool paradox = args[1] == QLatin1String("paradox");
    const qint64 sekunden = args[2].toLongLong();
    std::mt19937 zufall(args.size() > 3 ? args[3].toUInt() : 4711u);
    QTemporaryDir tmp;
    const QString ordner = tmp.path();
    const QString eingabe = ordner + (paradox ? QStringLiteral("/BVAdressen.db") : QStringLiteral("/import.csv"));

    std::vector<QByteArray> seeds;
    std::vector<int> wichtig;
    if (paradox) {
        if (!WriteBVAdressenFixture(eingabe))
            return 2;
        seeds.push_back(lies(eingabe));
        // Record length, header length, type, block size, record count,
        // blocks, first and last block, field count, version; the field
        // types and lengths; the first block's header.
        wichtig = {0x00, 0x02, 0x04, 0x05, 0x06, 0x08, 0x0A, 0x0C, 0x0E, 0x10, 0x21, 0x39};
        for (int i = 0x78; i < 0x78 + 12; ++i)
            wichtig.push_back(i);
        const int kopf = quint8(seeds[0][2]) | (quint8(seeds[0][3]) << 8);
        for (int i = 0; i < 6; ++i)
            wichtig.push_back(kopf + i);
    } else {
        seeds.push_back("Nachname;Vorname;Ort;Geburtstag\r\nM\xFCller;Hans;Berlin;03.05.1970\r\nGr\xF6\xDF" "e;;K\xF6ln;\r\n");
        seeds.push_back("\"Nachname\",\"Vorname\",\"Bemerk\"\n\"A\"\"B\",\"x,y\",\"zwei\nZeilen\"\n\"offen,\"\n");
        seeds.push_back("\xEF\xBB\xBFNachname\tPLZ\tEmail\r\nS\xC3\xBC\xC3\x9F\t12345\ta@b.de\r\n'x'\t'y'\r");
        db::Query q;
        if (!CreateTabelle(q, ordner, TTabelle::Adressen))
            return 2;
        DBPath = ordner;
    }

    // A read that hangs never comes back to the loop's own check: a watchdog
    // ends the run and names the saved input.
    static std::atomic<qint64> beginn{0};
    static QElapsedTimer laufzeit;
    laufzeit.start();
    std::thread([ordner] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const qint64 b = beginn.load();
            if (b > 0 && laufzeit.elapsed() - b > 4 * kZeitProEingabeMs) {
                std::fprintf(stderr, "an input hangs; it is %s/letzte-eingabe\n", qPrintable(ordner));
                std::_Exit(1);
            }
        }
    }).detach();
    tmp.setAutoRemove(false); // keeps the input a hang leaves behind

    QElapsedTimer gesamt;
    gesamt.start();
    qint64 eingaben = 0, gelesen = 0, abgewiesen = 0, langsamste = 0;
    while (gesamt.elapsed() < sekunden * 1000) {
        const QByteArray& seed = seeds[std::size_t(zufall() % seeds.size())];
        const QByteArray b = mutiere(seed, zufall, wichtig);
        schreibe(ordner + QStringLiteral("/letzte-eingabe"), b);
        QElapsedTimer uhr;
        uhr.start();
        beginn = laufzeit.elapsed() + 1;
        qint64 ergebnis = 0;
        if (paradox) {
            schreibe(eingabe, b);
            ergebnis = leseParadox(eingabe);
        } else {
            ergebnis = leseCSV(b, ordner, eingaben % 25 == 0);
        }
        beginn = 0;
        const qint64 ms = uhr.elapsed();
        langsamste = qMax(langsamste, ms);
        if (ms > kZeitProEingabeMs) {
            const QString ablage = QDir::currentPath() + QStringLiteral("/fuzz-langsam.bin");
            schreibe(ablage, b);
            std::fprintf(stderr, "input took %lld ms, saved to %s\n", ms, qPrintable(ablage));
            return 1;
        }
        ++eingaben;
        (ergebnis < 0 ? abgewiesen : gelesen)++;
    }
    tmp.setAutoRemove(true);
    std::printf("%s: %lld inputs in %lld s (%lld read, %lld refused, %lld imports thrown), slowest %lld ms\n",
                paradox ? "paradox" : "csv", eingaben, gesamt.elapsed() / 1000, gelesen, abgewiesen, g_geworfen,
                langsamste);
    return 0;
}
