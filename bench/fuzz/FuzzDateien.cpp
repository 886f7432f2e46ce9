// Mutation fuzzer of the program's own files as they are read at start and
// by its commands: settings (an INI file, read key by key and written
// back), the table swap record (recovered as at start), the backup's
// checksum list (checked against a copy), list files and pictures. Each
// round mutates one seed (bit flips, byte values, cuts, copies of chunks)
// and, now and then, makes the file sparse and huge; the reader must
// refuse or read it within the time limit and never end the process.
//
//   fuzz_dateien ini|tausch|sha256|liste|bild|alle SECONDS [SEED]

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <thread>

#include <sys/resource.h>

#include "admin/Sicherung.h"
#include "core/KR1Cfg.h"
#include "core/ListenU.h"
#include "platform/db/Database.h"
#include "platform/ui/Picture.h"
#include "platform/win/IniFile.h"
#include "platform/win/ReadFile.h"

namespace {

constexpr qint64 kZeitProEingabeMs = 5000;

void schreibe(const QString& pfad, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(b);
}

QByteArray mutiere(QByteArray b, std::mt19937& zufall)
{
    auto z = [&](int n) { return n <= 0 ? 0 : int(zufall() % unsigned(n)); };
    static const quint8 werte[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, 0x09, 0x0A, 0x0D, 0x20, 0x22, 0x3B, 0x3D, 0x5B, 0x5D};
    const int schritte = 1 + z(8);
    for (int s = 0; s < schritte; ++s) {
        if (b.isEmpty())
            b.append(char(z(256)));
        switch (z(7)) {
        case 0:
            b[z(int(b.size()))] = char(b[z(int(b.size()))] ^ char(1 << z(8)));
            break;
        case 1:
            b[z(int(b.size()))] = char(z(256));
            break;
        case 2:
            b[z(int(b.size()))] = char(werte[z(int(sizeof werte))]);
            break;
        case 3:
            b.truncate(z(int(b.size()) + 1));
            break;
        case 4: { // a chunk copied elsewhere, now and then many times
            const int von = z(int(b.size()));
            const QByteArray stueck = b.mid(von, z(qMin(256, int(b.size()) - von) + 1));
            b.insert(z(int(b.size()) + 1), stueck.repeated(z(8) == 0 ? 1 + z(2000) : 1));
            break;
        }
        case 5: {
            const int von = z(int(b.size()));
            b.remove(von, z(qMin(64, int(b.size()) - von) + 1));
            break;
        }
        default: // a big number in place of a digit run
            b.insert(z(int(b.size()) + 1), QByteArray::number(qint64(zufall()) * qint64(zufall())));
            break;
        }
    }
    return b;
}

// The file as the reader finds it: the bytes, and now and then sparse and
// far larger than such a file may be.
void lege(const QString& pfad, const QByteArray& b, std::mt19937& zufall)
{
    schreibe(pfad, b);
    if (zufall() % 20 == 0) {
        QFile f(pfad);
        if (f.open(QIODevice::ReadWrite))
            (void)f.resize(qint64(1) << (20 + zufall() % 16)); // 1 MB .. 32 GB
    }
}

QByteArray bild(const char* format, int breite, int hoehe)
{
    QImage image(breite, hoehe, QImage::Format_RGB32);
    image.fill(qRgb(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

enum class Art { Ini, Tausch, Sha256, Liste, Bild };
const char* const kArtNamen[] = {"ini", "tausch", "sha256", "liste", "bild"};

struct Lauf {
    QString ordner;
    std::vector<QByteArray> seeds[5];
    qint64 eingaben[5] = {};
    qint64 abgewiesen[5] = {};
};

// A path inside the folder stays inside it: no absolute path, no "..".
bool bleibtImOrdner(const QByteArray& satz)
{
    for (const QByteArray& zeile : satz.split('\n'))
        for (const QByteArray& teil : zeile.split('\t'))
            if (teil.startsWith('/') || teil.contains("..") || teil.contains('\\') || teil.startsWith('~'))
                return false;
    return true;
}

// One input read as the program reads it; true when it was refused.
bool lies(Lauf& l, Art art, const QByteArray& b, std::mt19937& zufall)
{
    const QString o = l.ordner;
    switch (art) {
    case Art::Ini: {
        const QString pfad = o + QStringLiteral("/KR1Cfg.ini");
        lege(pfad, b, zufall);
        win::IniFile ini(pfad);
        LeseIniWerte(ini, KR1CfgWerte());
        for (const QString& s : ini.readSections())
            (void)ini.readSectionValues(s);
        ini.writeString(QStringLiteral("OPTIONEN"), QStringLiteral("Fuzz"), QStringLiteral("1"));
        (void)ini.updateFile();
        return !ini.readError().isEmpty();
    }
    case Art::Tausch: {
        // Recovered as at start: the files it names are put back inside
        // the folder.
        const QString daten = o + QStringLiteral("/daten");
        QDir(daten).removeRecursively();
        schreibe(daten + QStringLiteral("/ADRESSEN.DB"), "neu");
        schreibe(daten + QStringLiteral("/KRDBBackup/ADRESSEN.DB"), "alt");
        schreibe(daten + QStringLiteral("/KRDBTemp/TERMINE.DB"), "neu");
        if (!bleibtImOrdner(b))
            return true;
        lege(daten + u'/' + db::Database::IntentFileName(), b, zufall);
        try {
            (void)db::Database::RecoverReplace(daten);
            return false;
        } catch (const std::exception&) {
            return true;
        }
    }
    case Art::Sha256: {
        const QString sicherung = o + QStringLiteral("/sicherung");
        schreibe(sicherung + QStringLiteral("/ADRESSEN.DB"), "Adressen der Sicherung");
        lege(sicherung + u'/' + ManifestDatei(), b, zufall);
        return !ManifestAbweichung(sicherung, sicherung + QStringLiteral("/ADRESSEN.DB"), QStringLiteral("ADRESSEN.DB"))
                    .isEmpty();
    }
    case Art::Liste: {
        const QString pfad = o + QStringLiteral("/Anreden.dat");
        lege(pfad, b, zufall);
        bool ok = false;
        QStringList liste = ReadListFile(pfad, &ok);
        SortiereListe(liste);
        return !ok;
    }
    case Art::Bild: {
        const QString pfad = o + QStringLiteral("/bild.") + QString::fromLatin1(zufall() % 2 ? "jpg" : "png");
        lege(pfad, b, zufall);
        QString fehler;
        return ui::LoadPicture(pfad, &fehler).isNull();
    }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The readers' warnings about each broken input would drown the result.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    int art = -1;
    for (int i = 0; i < 5; ++i)
        if (args.size() > 1 && args[1] == QLatin1String(kArtNamen[i]))
            art = i;
    if (args.size() < 3 || (art < 0 && args[1] != QLatin1String("alle"))) {
        std::fprintf(stderr, "fuzz_dateien ini|tausch|sha256|liste|bild|alle SECONDS [SEED]\n");
        return 2;
    }
    const qint64 sekunden = args[2].toLongLong();
    std::mt19937 zufall(args.size() > 3 ? args[3].toUInt() : 4711u);
    QTemporaryDir tmp;
    Lauf l;
    l.ordner = tmp.path();
    // Every folder the program would touch lies in the run's folder.
    for (const char* v : {"MIRVELO_DOCUMENTS_DIR", "MIRVELO_APPDATA_DIR", "MIRVELO_COMMON_APPDATA_DIR",
                          "MIRVELO_WINDOWS_DIR", "MIRVELO_TEMP_DIR"})
        qputenv(v, (l.ordner + QStringLiteral("/sys/") + QString::fromLatin1(v)).toLocal8Bit());

    l.seeds[int(Art::Ini)] = {
        "; Einstellungen\r\n[OPTIONEN]\r\nReminderTime=10\r\nStartseite=1\r\nSaveETKSettings=1\r\n[VORAUSSCHAU]\r\n"
        "Tage=6\r\nTageR=2\r\n[SORTIERUNG]\r\nIndex=Nachname;Vorname\r\n[EXPORT]\r\nPfad1=C:\\Daten\r\n",
        "\xEF\xBB\xBF[FARBSCHEMA]\r\nFarbschema=System\r\nHintergrund=$FF00FF\r\n[KRSTART]\r\nCloseTime=40000\r\n",
    };
    const QByteArray kopf = "MIRVELO-TAUSCH 1\n";
    l.seeds[int(Art::Tausch)] = {
        kopf + "ADRESSEN.DB\tKRDBTemp/ADRESSEN.DB\tKRDBBackup/ADRESSEN.DB\t1\nTERMINE.DB\tKRDBTemp/TERMINE.DB\t"
               "KRDBBackup/TERMINE.DB\t0\nENDE\n",
        kopf + "ADRESSEN.DB\tKRDBTemp/ADRESSEN.DB\tKRDBBackup/ADRESSEN.DB\t1\n",
    };
    l.seeds[int(Art::Sha256)] = {
        QByteArray(64, 'a') + " 22 adressen.db\n" + QByteArray(64, 'b') + " 1024 termine.db\n",
        QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 0 leer.dat\n"),
    };
    l.seeds[int(Art::Liste)] = {
        "Herr\r\nFrau\r\nFamilie\r\nDr.\r\n",
        "Feld1=Nachname\r\nFeld2=Vorname\r\n\xC4rzte {Notiz}\r\n",
    };
    l.seeds[int(Art::Bild)] = {bild("JPG", 24, 16), bild("PNG", 24, 16), bild("GIF", 8, 8), bild("BMP", 6, 4)};

    static std::atomic<qint64> beginn{0};
    static QElapsedTimer laufzeit;
    laufzeit.start();
    const QString letzte = l.ordner + QStringLiteral("/letzte-eingabe");
    std::thread([letzte] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const qint64 b = beginn.load();
            if (b > 0 && laufzeit.elapsed() - b > 4 * kZeitProEingabeMs) {
                std::fprintf(stderr, "an input hangs; it is %s\n", qPrintable(letzte));
                std::_Exit(1);
            }
        }
    }).detach();
    tmp.setAutoRemove(false); // keeps the input a hang leaves behind

    QElapsedTimer gesamt;
    gesamt.start();
    qint64 langsamste = 0;
    for (qint64 runde = 0; gesamt.elapsed() < sekunden * 1000; ++runde) {
        const Art a = Art(art >= 0 ? art : int(runde % 5));
        const std::vector<QByteArray>& seeds = l.seeds[int(a)];
        const QByteArray b = mutiere(seeds[std::size_t(zufall() % seeds.size())], zufall);
        schreibe(letzte, b);
        QElapsedTimer uhr;
        uhr.start();
        beginn = laufzeit.elapsed() + 1;
        const bool abgewiesen = lies(l, a, b, zufall);
        beginn = 0;
        const qint64 ms = uhr.elapsed();
        langsamste = qMax(langsamste, ms);
        if (ms > kZeitProEingabeMs) {
            std::fprintf(stderr, "a %s input took %lld ms; it is %s\n", kArtNamen[int(a)], ms, qPrintable(letzte));
            return 1;
        }
        ++l.eingaben[int(a)];
        l.abgewiesen[int(a)] += abgewiesen ? 1 : 0;
    }
    tmp.setAutoRemove(true);
    rusage nutzung{};
    ::getrusage(RUSAGE_SELF, &nutzung);
    qint64 summe = 0;
    for (int i = 0; i < 5; ++i) {
        summe += l.eingaben[i];
        if (l.eingaben[i] > 0)
            std::printf("%s: %lld inputs (%lld refused)\n", kArtNamen[i], l.eingaben[i], l.abgewiesen[i]);
    }
    std::printf("%lld inputs in %lld s, slowest %lld ms, peak resident %ld MB\n", summe, gesamt.elapsed() / 1000,
                langsamste, nutzung.ru_maxrss / 1024);
    return 0;
}
