#include "admin/Sicherung.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "core/ListenU.h"
#include "platform/db/Query.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/win/ReadFile.h"
#include "platform/win/SaveFile.h"

namespace {

bool EndsWith(const QString& name, std::initializer_list<const char*> files)
{
    for (const char* f : files)
        if (name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Contains(const QString& name, std::initializer_list<const char*> parts)
{
    for (const char* p : parts)
        if (name.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

bool IstTabelle(const QString& fileName) { return fileName.endsWith(QLatin1String(".db"), Qt::CaseInsensitive); }

// The file of that name in the folder, whatever its letter case; empty when none.
QString DateiImOrdner(const QString& folder, const QString& name)
{
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return folder + u'/' + f;
    return QString();
}

} // namespace

const std::array<const char*, kDateiGruppen>& DateiGruppenBoxen()
{
    static const std::array<const char*, kDateiGruppen> boxen{
        "CBAdressdaten", "CBTermindaten", "CBTaskdaten", "CBNotedaten", "CBNamenstag",
        "CBAWL",         "CBKonfig",      "CBSonstige",  "CBReport"};
    return boxen;
}

const std::array<const char*, kDateiGruppen>& DateiGruppenCaptions()
{
    static const std::array<const char*, kDateiGruppen> captions{
        "Adressdaten",
        "Termindaten",
        "Aufgabendaten",
        "Notizdaten",
        "Namenstagsregister",
        "Auswahllisten (*.dat)",
        "Konfigurationsdateien (*.ini)",
        "Sonstige Dateien (*.env;*.isd;*.esd;*.txt;*.sus)",
        "Reports (*.qr2)"};
    return captions;
}

bool InDateiGruppe(const QString& name, TDateiGruppe gruppe)
{
    switch (gruppe) {
    case TDateiGruppe::Adressen:
        return EndsWith(name, {"KRDaten.db", "KRDaten.mb", "KRDaten.px"});
    case TDateiGruppe::Termine:
        return EndsWith(name, {"mvtermin.db", "mvtermin.mb", "mvtermin.px"});
    case TDateiGruppe::Aufgaben:
        return EndsWith(name, {"mvtask.db", "mvtask.mb", "mvtask.px"});
    case TDateiGruppe::Notizen:
        return EndsWith(name, {"mvnote.db", "mvnote.mb", "mvnote.px"});
    case TDateiGruppe::Namenstage:
        return EndsWith(name, {"namenstage.db", "namenstage.px"});
    case TDateiGruppe::Auswahllisten:
        return Contains(name, {".DAT"});
    case TDateiGruppe::Konfiguration:
        return Contains(name, {".INI"});
    case TDateiGruppe::Sonstige:
        return Contains(name, {".ENV", ".ESD", ".ISD", ".TXT", ".SUS"});
    case TDateiGruppe::Reports:
        return Contains(name, {".QR2"});
    }
    return false;
}

QStringList BackupDateiMaske()
{
    return {QStringLiteral("*.db"),  QStringLiteral("*.mb"),  QStringLiteral("*.px"),  QStringLiteral("*.val"),
            QStringLiteral("*.ini"), QStringLiteral("*.dat"), QStringLiteral("*.env"), QStringLiteral("*.isd"),
            QStringLiteral("*.esd"), QStringLiteral("*.txt"), QStringLiteral("*.sus"), QStringLiteral("*.qr2")};
}

QString AuswahlCaption(const QString& titel, int anzahl, qint64 bytes)
{
    if (anzahl == 0)
        return titel + QStringLiteral("  -  Keine Dateien ausgewählt  (Erforderlicher Speicherplatz:  0 KB)");
    return titel + QStringLiteral("  -  %1 ").arg(anzahl)
           + (anzahl == 1 ? QStringLiteral("Datei ausgewählt  ") : QStringLiteral("Dateien ausgewählt  "))
           + QStringLiteral("(Erforderlicher Speicherplatz:  %1 KB)").arg((bytes + 1024) / 1024);
}

bool ListenWiederhergestellt(const QStringList& dateien)
{
    for (const QString& d : dateien)
        if (d.toUpper().contains(QLatin1String(".DAT")))
            return true;
    return false;
}


namespace {

// The files a restore replaced, removed in the background: a large table
// takes seconds to give its space back. The next restore and the end of
// the program wait for it.
class TAufraeumer {
public:
    ~TAufraeumer() { warten(); }
    void warten()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Removes the folder, in the background where a thread can be had.
    void entfernen(const QString& ordner)
    {
        warten();
        try {
            m_thread = std::thread([ordner] { (void)win::RemoveFolderTree(ordner); });
        } catch (const std::system_error&) {
            (void)win::RemoveFolderTree(ordner);
        }
    }

private:
    std::thread m_thread;
};

TAufraeumer& Aufraeumer()
{
    static TAufraeumer aufraeumer;
    return aufraeumer;
}

// Where the replaced files wait for their removal.
QString ErsetztOrdner(const QString& daten) { return RestoreTempFolder(daten) + QStringLiteral("-alt"); }

} // namespace

void RestoreAufraeumenAbwarten() { Aufraeumer().warten(); }

QString ManifestDatei() { return QStringLiteral("Mirvelo-Sicherung.sha256"); }

namespace {

constexpr qint64 kManifestBytesProDatei = 1024;
constexpr qint64 kSummenPuffer = 1 << 20;

struct TManifestEintrag {
    QByteArray Sha256; // hex; empty: no entry (the file was not listed)
    qint64 Groesse = -1;
    bool operator==(const TManifestEintrag&) const = default;
};

// The set record of a backup folder: each file's SHA-256 and size, so that
// a restore notices a file changed since. While a backup replaces files
// the record is marked unfinished and also keeps, for each file being
// replaced, what it held before: a folder left so by a kill or a failure
// is refused by the restore until a later backup has made it one set again.
struct TManifest {
    std::map<QString, TManifestEintrag> Eintraege; // lower-case name: the set
    std::map<QString, TManifestEintrag> Vorher;    // unfinished: the files being replaced, as they were
    bool Unvollstaendig = false;
};

const QByteArray kUnvollstaendig = QByteArrayLiteral("# unvollständig: eine Datensicherung ersetzt die Dateien");
const QByteArray kVorher = QByteArrayLiteral("vorher");

// One line per file: SHA-256 in hex, size in bytes, name; an unfinished
// record begins with kUnvollstaendig and has a line "vorher <hash> <size>
// <name>" per file being replaced ("-" and -1 for a file without an entry).
// Older versions of the program skip those lines.
TManifest LiesManifest(const QString& ordner)
{
    TManifest m;
    const QFileInfo info(ordner + u'/' + ManifestDatei());
    if (info.isSymLink() || !info.isFile())
        return m;
    // One line per file of the backup: hash, size and name.
    const qint64 grenze = kManifestBytesProDatei * (qint64(QDir(ordner).count()) + 16);
    const win::FileContent f = win::ReadWholeFile(info.absoluteFilePath(), grenze);
    if (!f.ok()) {
        // Checked like a backup without a list.
        AddProtokollEntry(f.error, true);
        return m;
    }
    for (QByteArray zeile : f.data.split('\n')) {
        if (zeile == kUnvollstaendig) {
            m.Unvollstaendig = true;
            continue;
        }
        auto* ziel = &m.Eintraege;
        if (zeile.startsWith(kVorher + ' ')) {
            ziel = &m.Vorher;
            zeile = zeile.mid(kVorher.size() + 1);
        }
        const QList<QByteArray> teile = zeile.split(' ');
        if (teile.size() < 3)
            continue;
        bool ok = false;
        const qint64 groesse = teile[1].toLongLong(&ok);
        if (ok)
            (*ziel)[QString::fromUtf8(zeile.mid(teile[0].size() + teile[1].size() + 2)).toLower()] = {
                teile[0] == "-" ? QByteArray() : teile[0], groesse};
    }
    return m;
}

// Written under a temporary name and renamed (SaveToFile), then the folder
// synced: the record is on the disk before any file it describes is renamed.
bool SchreibeManifest(const QString& ordner, const TManifest& m, QString* fehler)
{
    QByteArray text;
    if (m.Unvollstaendig)
        text += kUnvollstaendig + '\n';
    for (const auto& [name, eintrag] : m.Eintraege)
        text += eintrag.Sha256 + ' ' + QByteArray::number(eintrag.Groesse) + ' ' + name.toUtf8() + '\n';
    if (m.Unvollstaendig)
        for (const auto& [name, eintrag] : m.Vorher)
            text += kVorher + ' ' + (eintrag.Sha256.isEmpty() ? QByteArray("-") : eintrag.Sha256) + ' '
                    + QByteArray::number(eintrag.Sha256.isEmpty() ? -1 : eintrag.Groesse) + ' ' + name.toUtf8() + '\n';
    const QString pfad = ordner + u'/' + ManifestDatei();
    if (!win::FileStep(QStringLiteral("write ") + pfad)) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(pfad));
        return false;
    }
    if (!win::SaveToFile(pfad, text, fehler))
        return false;
    if (win::SyncToDisk({ordner}) != win::CopyResult::Ok) {
        if (fehler)
            *fehler = QStringLiteral("Der Ordner %1 kann nicht auf den Datenträger geschrieben werden.")
                          .arg(QDir::toNativeSeparators(ordner));
        return false;
    }
    return true;
}

// SHA-256 of the file in hex, empty when it cannot be read; *fertig counts
// the bytes read, *stopp (set from elsewhere) ends it early (empty result).
QByteArray Sha256(const QString& pfad, std::atomic<qint64>* fertig = nullptr, const std::atomic<bool>* stopp = nullptr)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    QByteArray puffer(kSummenPuffer, Qt::Uninitialized);
    for (;;) {
        if (stopp && *stopp)
            return {};
        const qint64 n = f.read(puffer.data(), puffer.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        h.addData(QByteArrayView(puffer.constData(), n));
        if (fertig)
            *fertig += n;
    }
    return h.result().toHex();
}

// The entry of the file as it is now; empty when it is not there.
TManifestEintrag EintragJetzt(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (info.isSymLink() || !info.isFile())
        return {};
    return {Sha256(pfad), info.size()};
}

// An unfinished record once the files it left in doubt are known: when each
// of them holds what it held before, or each what the cut-short backup
// wrote, the folder is one set again (the record says which). Otherwise it
// stays unfinished.
void Aufloesen(const QString& ordner, TManifest& m)
{
    if (!m.Unvollstaendig)
        return;
    bool alle_alt = true, alle_neu = true;
    std::map<QString, TManifestEintrag> jetzt;
    for (const auto& [name, vorher] : m.Vorher) {
        const TManifestEintrag e = EintragJetzt(DateiImOrdner(ordner, name));
        const auto neu = m.Eintraege.find(name);
        alle_neu &= neu != m.Eintraege.end() && e == neu->second;
        alle_alt &= vorher.Sha256.isEmpty() ? e.Sha256.isEmpty() || neu == m.Eintraege.end() || !(e == neu->second)
                                            : e == vorher;
    }
    if (!alle_alt && !alle_neu)
        return;
    if (!alle_neu)
        for (const auto& [name, vorher] : m.Vorher) {
            if (vorher.Sha256.isEmpty())
                m.Eintraege.erase(name);
            else
                m.Eintraege[name] = vorher;
        }
    m.Vorher.clear();
    m.Unvollstaendig = false;
}

// What a killed backup left in the folder, removed by name (a link as a
// link): copies under a temporary name ("<name>.<8 hex>~"), their journals
// ("~-journal"), and the record's temporary file ("<record>.XXXXXX").
void RaeumeAbgebrocheneAuf(const QString& ordner)
{
    const QRegularExpression kopie(QStringLiteral("^(.+)\\.[0-9a-f]{8}~(-journal)?$"));
    const QRegularExpression liste(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(ManifestDatei())));
    for (const QString& f : QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = kopie.match(f);
        if ((m.hasMatch() && QDir::match(BackupDateiMaske(), m.captured(1))) || liste.match(f).hasMatch())
            win::RemoveFile(ordner + u'/' + f);
    }
}

int Ergebnis(const db::DbError& e)
{
    return e.kind() == db::DbError::Kind::DiskFull ? win::CopyResult::TargetFullOrProtected : win::CopyResult::ReadFailed;
}

// The check of one complete copy before it gets its name: a table passes
// SQLite's check while a second thread takes the checksum of the copy.
// progress(bytes done) returns false on cancel. Returns a CopyResult.
int PruefeKopie(const QString& kopie, const QString& quelle, TManifestEintrag& eintrag,
                const std::function<bool(qint64)>& fortschritt, QString& fehler)
{
    std::atomic<qint64> summiert{0};
    std::atomic<bool> stopp{false};
    std::future<QByteArray> summe;
    try {
        summe = std::async(std::launch::async, [&] { return Sha256(kopie, &summiert, &stopp); });
    } catch (const std::system_error&) {
        summe = std::async(std::launch::deferred, [&] { return Sha256(kopie, &summiert, &stopp); });
    }
    const auto beenden = qScopeGuard([&] {
        stopp = true;
        if (summe.valid())
            summe.wait();
    });
    qint64 geprueft = 0;
    if (IstTabelle(QFileInfo(quelle).fileName())) {
        try {
            if (!db::CheckTableCopy(kopie, quelle, [&](qint64 fertig, qint64) {
                    geprueft = fertig;
                    return fortschritt(geprueft + summiert);
                }))
                return win::CopyResult::Cancelled;
        } catch (const db::DbError& e) {
            fehler = e.message();
            return Ergebnis(e);
        }
        geprueft = QFileInfo(kopie).size();
    }
    while (summe.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout)
        if (!fortschritt(geprueft + summiert))
            return win::CopyResult::Cancelled;
    eintrag = {summe.get(), QFileInfo(kopie).size()};
    if (eintrag.Sha256.isEmpty()) {
        fehler = QStringLiteral("Die Kopie von %1 kann nicht gelesen werden.").arg(QDir::toNativeSeparators(quelle));
        return win::CopyResult::ReadFailed;
    }
    return fortschritt(geprueft + summiert) ? win::CopyResult::Ok : win::CopyResult::Cancelled;
}

} // namespace

int SichereDateien(const QStringList& quellen, const QString& ziel, const win::CopyOptions& optionen, QString* ursache)
{
    const QString ordner = QDir::cleanPath(ziel);
    QString fehler;
    const auto fehlschlag = [&](int r) {
        if (ursache && !fehler.isEmpty())
            *ursache = fehler;
        return r;
    };
    if (ziel.isEmpty() || !QFileInfo(ordner).isDir())
        return win::CopyResult::TargetFolderMissing;
    RaeumeAbgebrocheneAuf(ordner);
    TManifest manifest = LiesManifest(ordner);

    // The questions before anything is read: the tables are held for the
    // copies, and no answer is waited for meanwhile.
    QStringList auswahl;
    for (const QString& q : quellen) {
        if (!QFileInfo(q).isFile())
            return win::CopyResult::SourceMissing;
        const QFileInfo vorhanden(ordner + u'/' + QFileInfo(q).fileName());
        if ((vorhanden.exists() || vorhanden.isSymLink()) && optionen.confirmOverwrite) {
            const win::OverwriteAnswer a = optionen.confirmOverwrite(vorhanden.filePath());
            if (a == win::OverwriteAnswer::Cancel)
                return win::CopyResult::Cancelled;
            if (a == win::OverwriteAnswer::Skip)
                continue;
        }
        auswahl << q;
    }

    // Every table of the backup at one moment: one read transaction over
    // all of them while they are copied.
    QStringList tabellen;
    qint64 pruefBytes = 0;
    for (const QString& q : auswahl) {
        const qint64 groesse = QFileInfo(q).size();
        pruefBytes += groesse; // the checksum
        if (IstTabelle(QFileInfo(q).fileName())) {
            tabellen << q;
            pruefBytes += groesse; // the table's check
        }
    }
    std::optional<db::TableSnapshot> stand;
    try {
        if (!tabellen.isEmpty())
            stand.emplace(tabellen);
    } catch (const db::DbError& e) {
        fehler = e.message();
        return fehlschlag(Ergebnis(e));
    }

    // Progress over copy, check and checksum; a cancel in any of them
    // leaves the folder as it was.
    win::CopyProgress stand_jetzt;
    const auto melden = [&](const win::CopyProgress& p) {
        stand_jetzt = p;
        stand_jetzt.bytesTotal = p.bytesTotal + pruefBytes;
        return !optionen.progress || optionen.progress(stand_jetzt);
    };
    win::CopyOptions o;
    o.progress = melden;
    int kopiert = 0;
    o.writeFile = [&](const QString& quelle, const QString& temporaer, const std::function<bool(qint64)>& fortschritt) {
        if (!IstTabelle(QFileInfo(quelle).fileName()))
            return win::CopyResult::PlainCopy;
        try {
            if (!stand->CopyTable(quelle, temporaer, [&](qint64 fertig, qint64) { return fortschritt(fertig); }))
                return win::CopyResult::Cancelled;
        } catch (const db::DbError& e) {
            fehler = e.message();
            return Ergebnis(e);
        }
        // The last table copied: other programs may commit again.
        if (++kopiert == tabellen.size())
            stand->End();
        return win::CopyResult::Ok;
    };
    // Every copy complete, checked and summed before the first takes its
    // name; then the record, marked unfinished, names the new set and what
    // the replaced files held before.
    o.allOrNothing = true;
    TManifest neu = manifest;
    QStringList ersetzt;
    o.beforeRenames = [&](const std::vector<std::pair<QString, QString>>& kopien) {
        stand.reset();
        win::CopyProgress p = stand_jetzt;
        p.step = QStringLiteral("Prüfen");
        const qint64 basis = p.bytesDone;
        qint64 vorige = 0;
        p.filesDone = 0;
        for (const auto& [temporaer, datei] : kopien) {
            const QString name = QFileInfo(datei).fileName();
            QString quelle;
            for (const QString& q : auswahl)
                if (QFileInfo(q).fileName() == name)
                    quelle = q;
            p.currentFile = quelle;
            TManifestEintrag eintrag;
            const int r = PruefeKopie(temporaer, quelle, eintrag, [&](qint64 fertig) {
                p.bytesDone = std::min(p.bytesTotal, basis + vorige + fertig);
                return !optionen.progress || optionen.progress(p);
            }, fehler);
            if (r != win::CopyResult::Ok)
                return r;
            vorige += (IstTabelle(name) ? 2 : 1) * eintrag.Groesse;
            ++p.filesDone;
            const QString schluessel = name.toLower();
            if (!neu.Vorher.count(schluessel)) {
                const auto alt = manifest.Eintraege.find(schluessel);
                neu.Vorher[schluessel] = alt == manifest.Eintraege.end() ? TManifestEintrag{} : alt->second;
            }
            neu.Eintraege[schluessel] = eintrag;
            ersetzt << schluessel;
        }
        neu.Unvollstaendig = true;
        if (!SchreibeManifest(ordner, neu, &fehler))
            return win::CopyResult::TargetFullOrProtected;
        return win::CopyResult::Ok;
    };
    const int r = win::CopyFilesToFolder(auswahl, ordner, o);
    stand.reset();
    if (r != win::CopyResult::Ok) {
        if (neu.Unvollstaendig) {
            // Renames failed on the way: the record says what is known.
            Aufloesen(ordner, neu);
            QString nebenbei;
            if (!neu.Unvollstaendig)
                (void)SchreibeManifest(ordner, neu, &nebenbei);
            else if (fehler.isEmpty())
                fehler = QStringLiteral("Die Dateien im Ordner %1 können nicht alle ersetzt werden; die Sicherung dort ist "
                                        "unvollständig und wird nicht wiederhergestellt.")
                             .arg(QDir::toNativeSeparators(ordner));
        }
        return fehlschlag(r);
    }
    // All renamed: the folder's entries on the disk, then the record of a
    // whole set (a backup cut short before leaves files in doubt that this
    // one did not replace: it stays unfinished unless they form one set).
    if (win::SyncToDisk({ordner}) != win::CopyResult::Ok) {
        fehler = QStringLiteral("Der Ordner %1 kann nicht auf den Datenträger geschrieben werden.")
                     .arg(QDir::toNativeSeparators(ordner));
        return fehlschlag(win::CopyResult::WriteFailed);
    }
    for (const QString& name : ersetzt)
        neu.Vorher.erase(name);
    Aufloesen(ordner, neu);
    if (!SchreibeManifest(ordner, neu, &fehler))
        return fehlschlag(win::CopyResult::TargetFullOrProtected);
    if (neu.Unvollstaendig) {
        fehler = QStringLiteral("Die Sicherung im Ordner %1 ist unvollständig: Eine frühere Datensicherung in diesen Ordner "
                                "wurde abgebrochen, und nicht alle ihrer Dateien wurden jetzt neu gesichert. Sichern Sie "
                                "bitte alle Dateien erneut.")
                     .arg(QDir::toNativeSeparators(ordner));
        return fehlschlag(win::CopyResult::WriteFailed);
    }
    return win::CopyResult::Ok;
}

QString ManifestAbweichung(const QString& sicherung, const QString& kopie, const QString& name)
{
    const auto manifest = LiesManifest(sicherung).Eintraege;
    const auto it = manifest.find(name.toLower());
    if (it == manifest.end())
        return QString();
    if (QFileInfo(kopie).size() != it->second.Groesse || Sha256(kopie) != it->second.Sha256)
        return QStringLiteral("Die Datei %1 der Sicherung ist beschädigt: Größe oder Prüfsumme stimmen nicht mit dem "
                              "Zeitpunkt der Sicherung überein.")
            .arg(name);
    return QString();
}

namespace {

// The program's table a file name stands for.
std::optional<TTabelle> TabelleZu(const QString& name)
{
    for (TTabelle t : {TTabelle::Adressen, TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen})
        if (name.compare(TabellenDatei(t), Qt::CaseInsensitive) == 0)
            return t;
    return std::nullopt;
}

bool IstNamenstage(const QString& name) { return name.compare(QLatin1String("Namenstage.db"), Qt::CaseInsensitive) == 0; }

// Why a file may not be restored before it is even read: it must be an
// ordinary file (no link to elsewhere, no device).
QString QuelleUngeeignet(const QString& quelle)
{
    const QFileInfo info(quelle);
    const QString name = QDir::toNativeSeparators(quelle);
    if (info.isSymLink())
        return QStringLiteral("Die Datei %1 ist eine Verknüpfung und wird nicht wiederhergestellt.").arg(name);
    if (!info.exists())
        return QStringLiteral("Die Datei %1 ist nicht vorhanden.").arg(name);
    if (!info.isFile())
        return QStringLiteral("%1 ist keine gewöhnliche Datei und wird nicht wiederhergestellt.").arg(name);
    return QString();
}

// One spelling of a definition: blanks collapsed, letter case ignored
// (names keep the case of the file name a table was made under).
QString Einheitlich(const QString& sql) { return sql.simplified().toUpper(); }

// A CREATE TABLE taken apart: each column's definition by its name, the
// table constraints, and what follows the column list.
struct TTabellenDefinition {
    std::map<QString, QString> Spalten;
    QStringList Regeln;
};

TTabellenDefinition Zerlege(const QString& sql)
{
    TTabellenDefinition d;
    const qsizetype auf = sql.indexOf(u'(');
    const qsizetype zu = sql.lastIndexOf(u')');
    if (auf < 0 || zu < auf) {
        d.Regeln << Einheitlich(sql);
        return d;
    }
    d.Regeln << QStringLiteral("NACH:") + Einheitlich(sql.mid(zu + 1));
    QStringList teile;
    QString teil;
    int tiefe = 0;
    QChar zitat;
    for (const QChar c : sql.mid(auf + 1, zu - auf - 1)) {
        if (!zitat.isNull()) {
            if (c == zitat)
                zitat = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            zitat = c;
        } else if (c == u'[') {
            zitat = u']';
        } else if (c == u'(') {
            ++tiefe;
        } else if (c == u')') {
            --tiefe;
        } else if (c == u',' && tiefe == 0) {
            teile << teil;
            teil.clear();
            continue;
        }
        teil += c;
    }
    teile << teil;
    static const QStringList regelWorte{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                        QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
    for (const QString& t : teile) {
        const QString s = t.simplified();
        const QString erstes = s.section(u' ', 0, 0);
        if (regelWorte.contains(erstes.toUpper())) {
            d.Regeln << Einheitlich(s);
            continue;
        }
        QString name = erstes;
        if (name.size() >= 2 && QStringLiteral("\"'`[").contains(name.front()))
            name = name.mid(1, name.size() - 2);
        d.Spalten[name.toLower()] = Einheitlich(s.section(u' ', 1));
    }
    return d;
}

// Why the copy's schema is not what the program makes (vorlage: the
// program's own table of that name, made empty): every object of the copy
// must be one of the program's, by its exact name and definition; a table
// may lack columns the upgrades add, and indexes may be missing (they are
// made at the next start). Empty when it is the program's.
QString SchemaAbweichung(db::Database& kopie, const QString& name, db::Database& vorlage, const QString& vorlageName)
{
    const QList<db::Database::SchemaObject> eigene = vorlage.SchemaObjects(vorlageName);
    for (const db::Database::SchemaObject& o : kopie.SchemaObjects(name)) {
        const db::Database::SchemaObject* v = nullptr;
        for (const db::Database::SchemaObject& e : eigene)
            if (e.type == o.type && e.name.compare(o.name, Qt::CaseInsensitive) == 0)
                v = &e;
        const QString objekt = o.type + u' ' + o.name;
        if (!v)
            return QStringLiteral("%1, das Mirvelo nicht anlegt").arg(objekt);
        if (o.type == QLatin1String("table") && o.sql.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) {
            const TTabellenDefinition a = Zerlege(o.sql);
            const TTabellenDefinition b = Zerlege(v->sql);
            for (const auto& [spalte, definition] : a.Spalten) {
                const auto it = b.Spalten.find(spalte);
                if (it == b.Spalten.end() || it->second != definition)
                    return QStringLiteral("%1 mit der Spalte %2 (%3)").arg(objekt, spalte, definition);
            }
            for (const QString& regel : a.Regeln)
                if (!b.Regeln.contains(regel))
                    return QStringLiteral("%1 mit der Regel %2").arg(objekt, regel);
        } else if (Einheitlich(o.sql) != Einheitlich(v->sql)) {
            return QStringLiteral("%1 in anderer Form").arg(objekt);
        }
    }
    return QString();
}

// The program's own empty table of that file name, made in the folder,
// with its columns in the order of felder (the copy's): an upgrade appends
// the columns it adds, and the text index and its triggers list the text
// columns in the table's order. So the copy is compared with what the
// program makes for a table of its order, whichever version made, upgraded
// or rebuilt it.
QString Vorlage(const QString& ordner, const QString& name, const QList<db::FieldDef>& felder)
{
    QDir().mkpath(ordner);
    const QString datei = ordner + u'/' + name;
    if (QFileInfo::exists(datei))
        return name;
    db::Query q;
    if (const auto tabelle = TabelleZu(name)) {
        QStringList folge;
        for (const db::FieldDef& f : felder)
            folge << f.name;
        try {
            db::Database::ForFolder(ordner)->ExecSQL(CreateTableLines(*tabelle, folge).join(u'\n'));
        } catch (const db::DbError&) {
            throw db::DbError(db::DbError::Kind::Io, QStringLiteral("Die Vergleichstabelle %1 kann nicht angelegt werden.").arg(name));
        }
        CreateTabellenIndizes(ordner, *tabelle);
        return TabellenDatei(*tabelle);
    }
    q.SetDatabaseName(ordner);
    q.SQL().Add(NamenstagCreateSQL());
    q.ExecSQL();
    return QStringLiteral("Namenstage.db");
}

// Why a copied table is not the program's own: its columns, its schema
// (constraints, collations, indexes, triggers, the text index's tables)
// compared with the table the program makes, or objects the program does
// not make (a trigger or view would act on the restored data).
QString TabelleUngeeignet(db::Database& db, const QString& name, const QString& vorlagen)
{
    const auto tabelle = TabelleZu(name);
    if (!tabelle && !IstNamenstage(name))
        return QStringLiteral("Die Datei %1 ist keine Tabelle von Mirvelo.").arg(name);
    const auto felder = db.TableFields(name);
    if (tabelle) {
        const QString abweichung = EigeneSpaltenAbweichung(*tabelle, felder);
        if (!abweichung.isEmpty())
            return QStringLiteral("Die Datei %1 enthält nicht die Tabelle von Mirvelo: %2").arg(name, abweichung);
    } else {
        bool namenstag = false;
        for (const auto& f : felder)
            namenstag |= f.name.compare(QLatin1String("Namenstag"), Qt::CaseInsensitive) == 0;
        if (!namenstag)
            return QStringLiteral("Die Datei %1 enthält nicht die erwartete Tabelle.").arg(name);
    }
    const QStringList fremd = db.ForeignObjects(name);
    if (!fremd.isEmpty())
        return QStringLiteral("Die Datei %1 enthält Objekte, die Mirvelo nicht anlegt (%2).").arg(name, fremd.join(QLatin1String(", ")));
    const QString vorlageName = Vorlage(vorlagen, name, felder);
    auto vorlage = db::Database::ForFolder(vorlagen);
    const QString schema = SchemaAbweichung(db, name, *vorlage, vorlageName);
    if (!schema.isEmpty())
        return QStringLiteral("Die Datei %1 enthält nicht die Tabelle von Mirvelo: %2.").arg(name, schema);
    return QString();
}

} // namespace

TRestoreErgebnis RestoreDateien(const QStringList& quellen, const QString& dataFolder, const win::CopyOptions& optionen)
{
    TRestoreErgebnis e;
    const QString daten = QDir::cleanPath(dataFolder);
    const QString temp = RestoreTempFolder(daten);
    const auto aufraeumen = [&] { EntferneArbeitsordner(temp); };
    // The last restore's replaced files are gone before this one starts
    // (also those a crash left).
    Aufraeumer().warten();
    EntferneArbeitsordner(ErsetztOrdner(daten));
    // Every source is an ordinary file that is there, before anything is
    // asked or copied.
    for (const QString& q : quellen) {
        e.Ursache = QuelleUngeeignet(q);
        if (!e.Ursache.isEmpty()) {
            e.Result = QFileInfo::exists(q) || QFileInfo(q).isSymLink() ? win::CopyResult::ReadFailed
                                                                         : win::CopyResult::SourceMissing;
            return e;
        }
    }
    // A backup cut short in that folder left no one set there.
    {
        QStringList ordner;
        for (const QString& q : quellen)
            if (!ordner.contains(QFileInfo(q).absolutePath()))
                ordner << QFileInfo(q).absolutePath();
        for (const QString& o : ordner)
            if (LiesManifest(o).Unvollstaendig) {
                e.Result = win::CopyResult::ReadFailed;
                e.Ursache = QStringLiteral("Die Sicherung im Ordner %1 ist unvollständig: Eine Datensicherung in diesen Ordner "
                                           "wurde abgebrochen, bevor alle Dateien ersetzt waren. Sie wird nicht "
                                           "wiederhergestellt; führen Sie die Datensicherung bitte erneut durch oder wählen "
                                           "Sie eine andere Sicherung.")
                                .arg(QDir::toNativeSeparators(o));
                return e;
            }
    }
    // The question of a copy over the data folder, before anything is copied.
    QStringList auswahl;
    for (const QString& q : quellen) {
        const QString vorhanden = DateiImOrdner(daten, QFileInfo(q).fileName());
        if (!vorhanden.isEmpty() && optionen.confirmOverwrite) {
            const win::OverwriteAnswer antwort = optionen.confirmOverwrite(vorhanden);
            if (antwort == win::OverwriteAnswer::Cancel) {
                e.Result = win::CopyResult::Cancelled;
                return e;
            }
            if (antwort == win::OverwriteAnswer::Skip)
                continue;
        }
        auswahl << q;
    }
    // The data folder is not changed meanwhile by another program's
    // restore or rebuild, nor its working folder taken by another's start.
    std::shared_ptr<db::Database> ziel;
    try {
        ziel = db::Database::ForFolder(daten);
        ziel->LockMaintenance();
    } catch (const std::exception& ex) {
        e.Result = 32;
        e.Ursache = QString::fromUtf8(ex.what());
        return e;
    }
    const auto entsperren = qScopeGuard([&] { ziel->UnlockMaintenance(); });
    // A swap an earlier restore left unfinished goes back first: its old
    // files lie in the working folder that this run empties.
    try {
        const QString bericht = db::Database::RecoverReplace(daten);
        if (!bericht.isEmpty())
            AddProtokollEntry(bericht, true);
    } catch (const std::exception& ex) {
        e.Result = 32;
        e.Ursache = QString::fromUtf8(ex.what());
        return e;
    }
    // An old file an earlier swap left there, whose own the data folder
    // lacks, may be its only copy: the restore does not go on over it.
    if (QString warum; !EntferneArbeitsordner(temp, &warum) && !warum.isEmpty()) {
        e.Result = win::CopyResult::WriteFailed;
        e.Ursache = warum;
        return e;
    }
    if (!QDir().mkpath(temp)) {
        e.Result = win::CopyResult::TargetFullOrProtected;
        e.Ursache = QStringLiteral("Der Arbeitsordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(temp));
        return e;
    }
    win::CopyOptions kopieren = optionen;
    kopieren.confirmOverwrite = nullptr;
    kopieren.syncLater = true;
    e.Result = win::CopyFilesToFolder(auswahl, temp, kopieren);
    if (e.Result != win::CopyResult::Ok) {
        if (e.Result != win::CopyResult::Cancelled)
            e.Ursache = QStringLiteral("Die Dateien können nicht in den Arbeitsordner %1 kopiert werden.")
                            .arg(QDir::toNativeSeparators(temp));
        aufraeumen();
        return e;
    }

    QStringList namen, kopien;
    for (const QString& q : auswahl) {
        namen << QFileInfo(q).fileName();
        kopien << temp + u'/' + namen.back();
    }

    // The disk writes the copies while they are checked (a thread that
    // only syncs them); only checked and synced files are swapped in.
    std::future<int> sync = std::async(std::launch::async | std::launch::deferred, [kopien] { return win::SyncToDisk(kopien); });

    // Each copy is the file the backup wrote (where the backup has a
    // manifest), and every table is whole and the program's own.
    QString geprueft; // the file being checked
    bool tabellenPruefung = false; // past the checksums: the tables are opened and checked
    try {
        for (int i = 0; i < auswahl.size(); ++i) {
            geprueft = namen[i];
            const QString abweichung = ManifestAbweichung(QFileInfo(auswahl[i]).absolutePath(), kopien[i], namen[i]);
            if (!abweichung.isEmpty())
                throw db::DbError(db::DbError::Kind::Damaged, abweichung);
        }
        tabellenPruefung = true;
        auto db = db::Database::ForFolder(temp);
        db->SetBoundedMemory(true);
        for (const QString& name : namen) {
            if (!IstTabelle(name))
                continue;
            geprueft = name;
            // Every page and record, also of a table too large for the
            // check at open.
            db->CheckTable(name);
            const QString grund = TabelleUngeeignet(*db, name, temp + QStringLiteral("/Vergleich"));
            if (!grund.isEmpty())
                throw db::DbError(db::DbError::Kind::General, grund);
        }
    } catch (const db::DbError& ex) {
        e.Result = 30;
        // The user's file is named, not the working folder it was checked
        // in, and SQLite's numbers stay in the log of the engine.
        const qsizetype i = namen.indexOf(geprueft);
        const QString quelle = QDir::toNativeSeparators(i >= 0 ? auswahl[i] : geprueft);
        if (tabellenPruefung && ex.kind() != db::DbError::Kind::General)
            e.Ursache = QStringLiteral("Die gesicherte Datei %1 ist beschädigt oder keine lesbare Tabelle und kann nicht "
                                       "wiederhergestellt werden.")
                            .arg(quelle);
        else
            e.Ursache = ex.message().contains(geprueft)
                            ? ex.message()
                            : QStringLiteral("Die gesicherte Datei %1 ist nicht lesbar: %2").arg(quelle, ex.message());
        e.Ursache.replace(QDir::toNativeSeparators(temp) + QDir::separator(), QString());
        sync.wait();
        aufraeumen();
        return e;
    } catch (const std::exception& ex) {
        e.Result = 30;
        e.Ursache = QStringLiteral("Die gesicherte Datei %1 ist nicht lesbar: %2").arg(geprueft, QString::fromUtf8(ex.what()));
        sync.wait();
        aufraeumen();
        return e;
    }
    e.Result = sync.get();
    if (e.Result != win::CopyResult::Ok) {
        e.Ursache = QStringLiteral("Die Dateien können nicht in den Arbeitsordner %1 geschrieben werden.")
                        .arg(QDir::toNativeSeparators(temp));
        aufraeumen();
        return e;
    }

    // All files in one swap: each table held against other programs, an
    // intent record first, so that even a crash leaves the old set or the
    // new one, never a mix.
    QList<db::Database::FileReplacement> tausch;
    for (int i = 0; i < namen.size(); ++i)
        tausch.push_back({namen[i], kopien[i], kopien[i] + QStringLiteral(".alt")});
    try {
        ziel->ReplaceFiles(tausch);
    } catch (const db::DbError& ex) {
        e.Result = ex.kind() == db::DbError::Kind::Locked ? 32 : 29;
        e.Ursache = ex.kind() == db::DbError::Kind::Locked
                        ? QStringLiteral("Eine Tabelle der Datenbank wird von einem anderen Programm verwendet: %1").arg(ex.message())
                        : ex.message();
        // A swap that could not be undone keeps its files for the next start.
        if (!QFileInfo::exists(daten + u'/' + db::Database::IntentFileName()))
            aufraeumen();
        return e;
    }
    if (QDir().rename(temp, ErsetztOrdner(daten)))
        Aufraeumer().entfernen(ErsetztOrdner(daten));
    else
        aufraeumen();
    return e;
}
