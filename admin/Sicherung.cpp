#include "admin/Sicherung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>
#include <memory>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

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

// A column every table of that name has, in every version of the program.
QString Kennspalte(const QString& fileName)
{
    const QString stem = QFileInfo(fileName).completeBaseName();
    const struct {
        const char* stem;
        const char* spalte;
    } tabellen[] = {{"KRDaten", "Nachname"}, {"MVTermin", "TerminDat"}, {"MVTask", "Aufgabe"}, {"MVNote", "Notiz"}};
    for (const auto& t : tabellen)
        if (stem.compare(QLatin1String(t.stem), Qt::CaseInsensitive) == 0)
            return QLatin1String(t.spalte);
    return QString();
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

QString RestoreTempFolder(const QString& dataFolder) { return QDir::cleanPath(dataFolder + QStringLiteral("/KRDBRestore")); }

TRestoreErgebnis RestoreDateien(const QStringList& quellen, const QString& dataFolder, const win::CopyOptions& optionen)
{
    TRestoreErgebnis e;
    const QString daten = QDir::cleanPath(dataFolder);
    const QString temp = RestoreTempFolder(daten);
    const auto aufraeumen = [&] {
        QDir(temp).removeRecursively();
    };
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
    aufraeumen();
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

    // Every table copied must be whole and the one its name says.
    QString geprueft; // the table being checked
    try {
        auto db = db::Database::ForFolder(temp);
        db->SetBoundedMemory(true);
        for (const QString& name : namen) {
            if (!IstTabelle(name))
                continue;
            geprueft = name;
            // Every page and record, also of a table too large for the
            // check at open.
            db->CheckTable(name);
            const auto felder = db->TableFields(name);
            const QString kenn = Kennspalte(name);
            bool gefunden = kenn.isEmpty();
            for (const auto& f : felder)
                gefunden |= f.name.compare(kenn, Qt::CaseInsensitive) == 0;
            if (!gefunden)
                throw db::DbError(db::DbError::Kind::General,
                                  QStringLiteral("Die Datei %1 enthält nicht die erwartete Tabelle.").arg(name));
        }
    } catch (const std::exception& ex) {
        e.Result = 30;
        e.Ursache = QStringLiteral("Die gesicherte Tabelle %1 ist nicht lesbar: %2").arg(geprueft, QString::fromUtf8(ex.what()));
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

    // Every table it replaces must be free of other programs, all at once.
    std::shared_ptr<db::Database> ziel;
    std::vector<QString> gesperrt;
    const auto freigeben = [&] {
        for (const QString& n : gesperrt)
            ziel->ReleaseExclusive(n);
        gesperrt.clear();
    };
    try {
        ziel = db::Database::ForFolder(daten);
        for (const QString& name : namen)
            if (IstTabelle(name) && ziel->TableExists(name)) {
                ziel->AcquireExclusive(name);
                gesperrt.push_back(name);
            }
    } catch (const std::exception& ex) {
        if (ziel)
            freigeben();
        e.Result = 32;
        e.Ursache = QStringLiteral("Eine Tabelle der Datenbank wird von einem anderen Programm verwendet: %1")
                        .arg(QString::fromUtf8(ex.what()));
        aufraeumen();
        return e;
    }

    // The swap; what was swapped already goes back when one step fails.
    struct TGetauscht {
        QString ziel;    // path in the data folder
        QString altPfad; // the old file, empty when there was none
    };
    std::vector<TGetauscht> getauscht;
    try {
        for (const QString& name : namen) {
            const QString neu = temp + u'/' + name;
            const QString vorhanden = DateiImOrdner(daten, name);
            const QString alt = temp + u'/' + name + QStringLiteral(".alt");
            if (vorhanden.isEmpty()) {
                const QString pfad = daten + u'/' + name;
                if (!QFile::rename(neu, pfad))
                    throw db::DbError(db::DbError::Kind::Io, QStringLiteral("%1 kann nicht angelegt werden.").arg(pfad));
                getauscht.push_back({pfad, QString()});
            } else if (IstTabelle(name)) {
                ziel->ReplaceTableFile(name, neu, alt);
                getauscht.push_back({vorhanden, alt});
            } else {
                QFile::remove(alt);
                if (!QFile::rename(vorhanden, alt))
                    throw db::DbError(db::DbError::Kind::Io, QStringLiteral("%1 kann nicht ersetzt werden.").arg(vorhanden));
                if (!QFile::rename(neu, vorhanden)) {
                    QFile::rename(alt, vorhanden);
                    throw db::DbError(db::DbError::Kind::Io, QStringLiteral("%1 kann nicht ersetzt werden.").arg(vorhanden));
                }
                getauscht.push_back({vorhanden, alt});
            }
        }
    } catch (const std::exception& ex) {
        for (auto it = getauscht.rbegin(); it != getauscht.rend(); ++it) {
            QFile::remove(it->ziel);
            if (!it->altPfad.isEmpty())
                QFile::rename(it->altPfad, it->ziel);
        }
        freigeben();
        e.Result = 29;
        e.Ursache = QString::fromUtf8(ex.what());
        aufraeumen();
        return e;
    }
    freigeben();
    // The new names on the disk too. Nothing is left to undo if this fails:
    // every file is in place and on the disk already.
    (void)win::SyncToDisk({daten});
    aufraeumen();
    return e;
}
