#include "core/TabellenSchema.h"

#include <QDir>
#include <QScopeGuard>

#include <optional>
#include <span>

#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/MV_Dlgs.h"
#include "core/ProgressForm.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

bool AdrTabelleKonvertiert = false;
bool TerminTabelleKonvertiert = false;

namespace {

constexpr int kFehlerAdressUpgrade = 1540;
constexpr int kFehlerTerminUpgrade = 7011;

const QString kSchrittText = QStringLiteral("der Datenbank in das Mirvelo 2008-Format konvertiert.");
const QString kFertigText = QStringLiteral("Konvertierung ins Mirvelo-2008-Format abgeschlossen");
const QString kInitText = QStringLiteral("der Mirvelo 2008-Datenbankfelder initialisiert.");

// Columns that older address tables lack, in the order they are added.
// The first 42 came with one program version, the last 13 with the next.
constexpr const char* kAdressUpgrade[] = {
    "AdrID", "Nummer2", "Rufname", "Firma", "Firma2", "Branche", "Abteilung", "Briefanrede", "Titel",
    "Bundesland", "PPLZ", "Postfach", "PFax2", "Mobil2", "Gruppe", "Zuordnung1", "Zuordnung2", "Internet2",
    "PPosition", "Persoenlich1", "Persoenlich2", "Bildpfad", "ERFUSER", "AENDUSER", "Kunde", "Lieferant",
    "Privat", "Zusatz3", "Zusatz4", "Zusatz5", "Zusatz6", "Zusatz7", "Zusatz8", "PAdresse1", "PAdresse2",
    "PAdresse3", "PAdresse4", "PAdresse5", "PAdresse6", "PAdresse7", "Sonstige", "PAdrArt",
    // second step
    "Land2", "Bundesland2", "PLZ2", "PPLZ2", "Ort2", "Strasse2", "Postfach2", "T_Kontakt1", "T_Kontakt2",
    "S_Kontakt1", "S_Kontakt2", "S_Kontakt3", "S_Kontakt4",
};
constexpr int kAdressErsterSchritt = 42;
constexpr int kAdressGesamt = 55;
constexpr int kAdressZweiterSchritt = 14;

// Indexes of the address table. Searches compare dates and the day
// shadows by range; names, places and numbers by their beginning, in any
// case (also the date texts that the filter bar compares by "dd.mm.").
// The list sorted by Nachname reads its keys from that column's index.
constexpr const char* kAdressIndexSpalten[] = {
    "Geburtstag", "Namenstag", "Hochzeitstag", "Eintrittdat", "Datum1", "Datum2", "Datum3", "Datum4",
    "GBSi", "NTSi", "HZSi", "ETSi", "DTS1i", "DTS2i", "DTS3i", "DTS4i", "GBSSi", "Nachname",
};
constexpr const char* kAdressGrossIndexSpalten[] = {
    "Nachname", "Vorname", "Firma", "Ort", "PLZ", "Nummer",
    "GBS", "NTS", "HZS", "ETS", "DTS1", "DTS2", "DTS3", "DTS4",
};
// Columns a list is sorted by most: read in order along their index. The
// name list (opened with the address module) is sorted by the three names.
constexpr const char* kAdressOrdnungsIndexSpalten[] = {"Nachname", "Vorname", "Firma", "Ort",
                                                        "Nachname+Vorname+Vorname2"};
const QString kIndexText = QStringLiteral("der Suchindex der Adressen aufgebaut.");

// Indexes of the appointment table. The detail views and the deletion of
// expired appointments compare the date by range or equality; the quick
// filter compares the title, category, status and date text by their
// beginning in any case. Each index costs every write of a row, so the
// fields filtered less often (and those with few distinct values, which
// an index would not narrow) go without.
constexpr const char* kTerminIndexSpalten[] = {"TerminDat"};
constexpr const char* kTerminGrossIndexSpalten[] = {"TerminArt", "Kategorie", "Status", "TDS"};
const QString kTerminIndexText = QStringLiteral("der Suchindex der Termine aufgebaut.");

constexpr const char* kTerminUpgrade[] = {"TSerienNr", "Prioritaet", "TStatus", "STSettings"};
constexpr int kTerminGesamt = 45;

// The address kinds that an upgraded table must not leave NULL.
constexpr const char* kAdressArten[] = {"Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"};

QString typText(TTabelle tabelle, const QString& spalte)
{
    for (const TSpalte& s : TabellenSpalten(tabelle)) {
        if (spalte.compare(QLatin1String(s.Name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.Typ).toUpper();
    }
    return {};
}

// Puts the field events and the bulk flag back as they were, however the
// upgrade ends, so an upgrade inside a restore does not end the restore's
// bulk state early.
class FlagGuard {
public:
    FlagGuard() : m_events(FieldEventsActive), m_bulk(DBOperationActive) {}
    ~FlagGuard()
    {
        FieldEventsActive = m_events;
        DBOperationActive = m_bulk;
    }

private:
    bool m_events;
    bool m_bulk;
};

// The progress window of one upgrade: invisible until the first step,
// closed at the end.
class Fortschritt {
public:
    explicit Fortschritt(const SchemaProgress& listener) : m_listener(listener) { CreateProgressForm(nullptr); }
    ~Fortschritt()
    {
        if (ProgressF)
            ProgressF->close();
    }
    void operator()(int total, int done, const QString& text)
    {
        SetProgress(total, done, text);
        if (m_listener)
            m_listener(total, done, text);
    }

private:
    const SchemaProgress& m_listener;
};

// From the table's schema: a query on the table would first read the key
// of every row (a second at a million addresses).
QStringList spaltenNamen(const QString& folder, TTabelle tabelle)
{
    QStringList names;
    for (const db::FieldDef& f : db::Database::ForFolder(folder)->TableFields(TabellenDatei(tabelle)))
        names << f.name;
    return names;
}

struct UpgradeErgebnis {
    int hinzugefuegt = 0;
    int gesamt = 0; // the total of the progress steps
    QStringList fehlgeschlagen;
};

// Adds every listed column the table lacks. A failing ALTER TABLE is
// logged and left out of the count, so the caller neither reports it as
// done nor relies on the column.
UpgradeErgebnis addMissingColumns(const QString& folder, TTabelle tabelle, const QStringList& upgrade,
                                  const std::function<int(int index)>& total,
                                  int fehlercode, Fortschritt& fortschritt)
{
    UpgradeErgebnis ergebnis;
    const QStringList vorhanden = spaltenNamen(folder, tabelle);
    db::Query query;
    query.SetDatabaseName(folder);
    for (int i = 0; i < upgrade.size(); ++i) {
        const QString& spalte = upgrade[i];
        if (ListContains(spalte, vorhanden))
            continue;
        ergebnis.gesamt = total(i);
        const QString sql = QStringLiteral("ALTER TABLE \"%1\" Add %2 %3")
                                .arg(TabellenDatei(tabelle), spalte, typText(tabelle, spalte));
        QString error;
        if (!ExecSQLLine(query, sql, &error)) {
            AddProtokollEntry(FehlercodeText(fehlercode, sql + QStringLiteral(": ") + error), false);
            ergebnis.fehlgeschlagen << spalte;
            continue;
        }
        ++ergebnis.hinzugefuegt;
        fortschritt(ergebnis.gesamt, ergebnis.hinzugefuegt, kSchrittText);
    }
    // Columns every version had cannot be added here, yet a table without
    // them fails on each post: they are reported with the rest, at start.
    for (const TSpalte& s : TabellenSpalten(tabelle)) {
        const QString spalte = QLatin1String(s.Name);
        if (!ListContains(spalte, vorhanden) && !ListContains(spalte, upgrade))
            ergebnis.fehlgeschlagen << spalte;
    }
    return ergebnis;
}

void meldeFehlendeSpalten(int fehlercode, const QString& tabelle, const QStringList& fehlend)
{
    ReportFehlercode(fehlercode,
                     QStringLiteral("Die %1 konnte nicht vollständig in das Mirvelo 2008-Format konvertiert werden."
                                    "\rFolgende Felder fehlen: %2")
                         .arg(tabelle, fehlend.join(QStringLiteral(", "))),
                     Report::LogAndBox);
}

// An old salutation such as "Herr Dr." becomes Anrede "Herr" and Titel "Dr.".
void trenneTitel(db::Query& query)
{
    db::Field& anrede = query.FieldByName(QStringLiteral("Anrede"));
    QString rest = anrede.AsString();
    bool gefunden = false;
    for (const QString& wort : {QStringLiteral("Frau"), QStringLiteral("Herrn"), QStringLiteral("Herr")}) {
        const qsizetype pos = LocaleUpperCase(rest).indexOf(LocaleUpperCase(wort));
        if (pos < 0)
            continue;
        anrede.SetAsString(wort);
        rest.remove(pos, wort.size());
        gefunden = true;
    }
    // Only a real remainder replaces the title; blanks alone would erase it.
    if (gefunden && !rest.trimmed().isEmpty())
        query.FieldByName(QStringLiteral("Titel")).SetAsString(rest.trimmed());
}

void initialisiereAdressen(const QString& folder, Fortschritt& fortschritt)
{
    FieldEventsActive = false;
    DBOperationActive = true;
    db::Query query;
    query.SetDatabaseName(folder);
    query.SetRequestLive(true);
    query.SQL().Add(QStringLiteral("SELECT * FROM KRDaten.db"));
    query.Open();
    // One commit for the whole pass instead of one per record.
    db::Transaction transaktion(folder);
    const int anzahl = query.RecordCount();
    int k = 0;
    try {
        for (query.First(); !query.Eof(); query.Next()) {
            fortschritt(anzahl, ++k, kInitText);
            query.Edit();
            trenneTitel(query);
            for (const char* art : kAdressArten) {
                db::Field& feld = query.FieldByName(QLatin1String(art));
                if (feld.IsNull() || !feld.AsBoolean())
                    feld.SetAsBoolean(false);
            }
            query.Post();
        }
    } catch (...) {
        // The records done so far stay done; the rest keep their values.
        query.Close();
        transaktion.Commit();
        throw;
    }
    query.Close();
    transaktion.Commit();
}

// The frame of both upgrades: add what is missing, report what could not
// be added, finish the progress and run the record pass (only when every
// column is there). Errors beyond a failing column leave a log line: a
// table that cannot be read shows up when its module opens it.
bool upgradeTable(const QString& folder, TTabelle tabelle, std::span<const char* const> spalten,
                  const std::function<int(int index)>& total, int fehlercode, const QString& name,
                  bool& konvertiert, const SchemaProgress& progress,
                  void (*satzlauf)(const QString& folder, Fortschritt& fortschritt))
{
    konvertiert = false;
    FlagGuard flags;
    Fortschritt fortschritt(progress);
    QStringList upgrade;
    for (const char* s : spalten)
        upgrade << QLatin1String(s);
    try {
        const UpgradeErgebnis ergebnis = addMissingColumns(folder, tabelle, upgrade, total, fehlercode, fortschritt);
        konvertiert = ergebnis.hinzugefuegt > 0;
        if (!ergebnis.fehlgeschlagen.isEmpty())
            meldeFehlendeSpalten(fehlercode, name, ergebnis.fehlgeschlagen);
        if (konvertiert) {
            fortschritt(ergebnis.gesamt, ergebnis.gesamt, kFertigText);
            if (satzlauf && ergebnis.fehlgeschlagen.isEmpty())
                satzlauf(folder, fortschritt);
        }
    } catch (const std::exception& e) {
        AddProtokollEntry(FehlercodeText(fehlercode, QString::fromLocal8Bit(e.what())), true);
    }
    return konvertiert;
}

} // namespace

QString TabellenDatei(TTabelle tabelle)
{
    switch (tabelle) {
    case TTabelle::Adressen:
        return QStringLiteral("KRDaten.db");
    case TTabelle::Termine:
        return QStringLiteral("MVTermin.db");
    case TTabelle::Aufgaben:
        return QStringLiteral("MVTask.db");
    case TTabelle::Notizen:
        return QStringLiteral("MVNote.db");
    }
    return {};
}

QStringList CreateTableLines(TTabelle tabelle)
{
    QStringList folge;
    for (const TSpalte& s : TabellenSpalten(tabelle))
        folge << QLatin1String(s.Name);
    return CreateTableLines(tabelle, folge);
}

QStringList CreateTableLines(TTabelle tabelle, const QStringList& spaltenFolge)
{
    QString datei = TabellenDatei(tabelle);
    datei.chop(2);
    QStringList lines{QStringLiteral("CREATE TABLE \"%1DB\"").arg(datei), QStringLiteral("(")};
    for (const QString& name : spaltenFolge)
        for (const TSpalte& s : TabellenSpalten(tabelle))
            if (name.compare(QLatin1String(s.Name), Qt::CaseInsensitive) == 0)
                lines << QStringLiteral("%1 %2,").arg(QLatin1String(s.Name), QLatin1String(s.Typ));
    lines << QStringLiteral("PRIMARY KEY(Nr)") << QStringLiteral(")");
    return lines;
}

bool TabelleVorhanden(const QString& folder, TTabelle tabelle)
{
    try {
        return db::Database::ForFolder(folder)->TableExists(TabellenDatei(tabelle));
    } catch (const db::DbError&) {
        return false;
    }
}

bool CreateTabelle(db::Query& query, const QString& folder, TTabelle tabelle)
{
    try {
        // A file without its table (a crash while it was made) is replaced:
        // the user learns that this table starts empty.
        const auto database = db::Database::ForFolder(folder);
        const QString leer = database->TableExists(TabellenDatei(tabelle))
                                 ? QString()
                                 : database->TableFilePath(TabellenDatei(tabelle));
        if (!leer.isEmpty())
            ProtokollMessageDlg(QStringLiteral("Die Tabelle %1 enthält keine Daten (sie wurde nicht vollständig "
                                               "angelegt) und wird neu angelegt.")
                                    .arg(QDir::toNativeSeparators(leer)),
                                ui::MsgKind::Warning, ui::BtnOk, 0);
        query.Close();
        query.SetDatabaseName(folder);
        query.SQL().SetLines(CreateTableLines(tabelle));
        query.ExecSQL();
    } catch (...) {
        // Silent by design: the table's query reports when it cannot open.
        return false;
    }
    CreateTabellenIndizes(folder, tabelle);
    return true;
}

QString NamenstagCreateSQL()
{
    return QStringLiteral("CREATE TABLE \"Namenstage.db\" (Nr Autoinc, Vorname CHARACTER(80), Namenstag DATE, "
                          "NTS CHARACTER(10), NTSi INTEGER, Geschlecht CHARACTER(1), Private BOOLEAN, "
                          "PRIMARY KEY(Nr))");
}

QString EigeneSpaltenAbweichung(TTabelle tabelle, const QList<db::FieldDef>& felder)
{
    const auto normal = [](QString typ) { return typ.remove(u' ').toUpper(); };
    const std::span<const TSpalte> spalten = TabellenSpalten(tabelle);
    const auto nachgeruestet = [&](const QString& name) {
        const auto enthalten = [&](std::span<const char* const> liste) {
            for (const char* n : liste)
                if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        return (tabelle == TTabelle::Adressen && enthalten(kAdressUpgrade))
               || (tabelle == TTabelle::Termine && enthalten(kTerminUpgrade));
    };
    for (const db::FieldDef& f : felder) {
        const TSpalte* eigene = nullptr;
        for (const TSpalte& s : spalten)
            if (f.name.compare(QLatin1String(s.Name), Qt::CaseInsensitive) == 0)
                eigene = &s;
        if (!eigene)
            return QStringLiteral("Die Spalte %1 gehört nicht zur Tabelle.").arg(f.name);
        if (normal(f.declaredType) != normal(QLatin1String(eigene->Typ)))
            return QStringLiteral("Die Spalte %1 hat den Typ %2 statt %3.").arg(f.name, f.declaredType, QLatin1String(eigene->Typ));
    }
    for (const TSpalte& s : spalten) {
        const QString name = QLatin1String(s.Name);
        bool da = false;
        for (const db::FieldDef& f : felder)
            da |= f.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!da && !nachgeruestet(name))
            return QStringLiteral("Die Spalte %1 fehlt.").arg(name);
    }
    return QString();
}

namespace {

// The indexes one table is given: on columns, on the upper case of text
// columns, in the German order, and the text index.
struct TIndexPlan {
    TTabelle tabelle;
    std::span<const char* const> spalten;
    std::span<const char* const> gross;
    std::span<const char* const> ordnung;
    bool text;
    const QString& fortschrittText;
    const char* datenbank; // "Adress-Datenbank" for the log
};

bool createIndizes(const QString& folder, const TIndexPlan& plan, const SchemaProgress& progress, QString* grund = nullptr)
{
    const QString datei = TabellenDatei(plan.tabelle);
    std::shared_ptr<db::Database> database;
    try {
        database = db::Database::ForFolder(folder);
    } catch (const db::DbError&) {
        return false;
    }
    bool alle = true;
    bool gesperrt = false;
    // Each on its own: one that fails leaves the others, and the table
    // works without it (only slower). While another program has the table
    // open none is made; the next start makes them.
    const auto schritt = [&](const QString& was, const std::function<void()>& anlegen) {
        if (gesperrt)
            return;
        try {
            anlegen();
        } catch (const std::exception& e) {
            alle = false;
            const auto* fehler = dynamic_cast<const db::DbError*>(&e);
            gesperrt = fehler && fehler->kind() == db::DbError::Kind::Locked;
            if (grund && grund->isEmpty())
                *grund = fehler ? fehler->message() : QString::fromLocal8Bit(e.what());
            AddProtokollEntry(QStringLiteral("Der Suchindex %1 der %2 konnte nicht angelegt werden: %3")
                                  .arg(gesperrt ? QStringLiteral("(alle)") : was, QLatin1String(plan.datenbank),
                                       fehler ? fehler->text() : QString::fromLocal8Bit(e.what())),
                              false);
        }
    };
    // First which are missing, then each of them made with the progress
    // window on (a column index takes seconds at a million rows).
    struct Fehlend {
        QString was;
        std::function<void()> anlegen;
    };
    std::vector<Fehlend> fehlend;
    // The schema read once for all of them (each read re-checks the file).
    db::Database::IndexSet da;
    bool gelesen = false;
    schritt(QStringLiteral("(alle)"), [&] {
        da = database->Indexes(datei);
        gelesen = true;
    });
    if (gelesen) {
        for (const char* spalte : plan.spalten) {
            const QString name = QLatin1String(spalte);
            if (!da.Has(name))
                fehlend.push_back({name, [=] { database->CreateIndex(datei, name); }});
        }
        for (const char* spalte : plan.gross) {
            const QString name = QLatin1String(spalte);
            if (!da.Has(name, true))
                fehlend.push_back({name, [=] { database->CreateIndex(datei, name, true); }});
        }
        for (const char* spalte : plan.ordnung) {
            const QString name = QLatin1String(spalte);
            if (!da.HasOrder(name))
                fehlend.push_back({name + QStringLiteral(" (Sortierung)"), [=] { database->CreateOrderIndex(datei, name); }});
        }
    }
    // Held meanwhile: another program on the table leaves them all for the next start.
    bool gehalten = false;
    if (!fehlend.empty())
        schritt(QStringLiteral("(alle)"), [&] {
            database->AcquireExclusive(datei);
            gehalten = true;
        });
    const auto freigeben = qScopeGuard([&] {
        if (gehalten)
            database->ReleaseExclusive(datei);
    });
    for (size_t i = 0; i < fehlend.size() && !gesperrt; ++i) {
        if (progress)
            progress(static_cast<int>(fehlend.size()), static_cast<int>(i + 1), plan.fortschrittText);
        schritt(fehlend[i].was, fehlend[i].anlegen);
    }
    if (plan.text)
        schritt(QStringLiteral("der Volltextsuche"), [&] {
            database->CreateTextIndex(datei, [&](qint64 fertig, qint64 gesamt) {
                if (progress && gesamt > 0)
                    progress(1000, static_cast<int>(fertig * 1000 / gesamt), plan.fortschrittText);
            });
        });
    return alle;
}

} // namespace

bool CreateAdressIndizes(const QString& folder, const SchemaProgress& progress, QString* grund)
{
    return createIndizes(folder,
                         {TTabelle::Adressen, kAdressIndexSpalten, kAdressGrossIndexSpalten, kAdressOrdnungsIndexSpalten,
                          true, kIndexText, "Adress-Datenbank"},
                         progress, grund);
}

bool CreateTerminIndizes(const QString& folder, const SchemaProgress& progress, QString* grund)
{
    return createIndizes(folder,
                         {TTabelle::Termine, kTerminIndexSpalten, kTerminGrossIndexSpalten, {}, false, kTerminIndexText,
                          "Termin-Datenbank"},
                         progress, grund);
}

bool CreateTabellenIndizes(const QString& folder, TTabelle tabelle, QString* grund)
{
    switch (tabelle) {
    case TTabelle::Adressen:
        return CreateAdressIndizes(folder, {}, grund);
    case TTabelle::Termine:
        return CreateTerminIndizes(folder, {}, grund);
    default:
        return true;
    }
}

void CreateMissingTerminTables(const QString& folder)
{
    const auto database = db::Database::ForFolder(folder);
    for (const TTabelle t : {TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen}) {
        if (!database->TableExists(TabellenDatei(t))) {
            db::Query query;
            CreateTabelle(query, folder, t);
        }
    }
}

bool DropTabelle(db::Query& query, const QString& folder, TTabelle tabelle)
{
    try {
        query.Close();
        query.SetDatabaseName(folder);
        query.SQL().Clear();
        query.SQL().Add(QStringLiteral("DROP TABLE \"%1\"").arg(TabellenDatei(tabelle).toLower()));
        query.ExecSQL();
        return true;
    } catch (...) {
        return false;
    }
}

bool OpenTabelleExklusiv(db::Table& table, const QString& folder, TTabelle tabelle, bool keepOpen)
{
    try {
        table.Close();
        table.SetDatabaseName(folder);
        table.SetTableName(TabellenDatei(tabelle).toLower());
        table.SetExclusive(true);
        // A probe needs the lock, not the keys of every row.
        table.SetKeysInBackground(!keepOpen);
        table.Open();
        if (!keepOpen)
            table.Close();
        return true;
    } catch (const db::DbError&) {
        HelpMessageDlg(ExklusivMeldung(tabelle), ui::MsgKind::Error, ui::BtnOk | ui::BtnHelp, 900);
        return false;
    }
}

QString ExklusivMeldung(TTabelle tabelle)
{
    QString name = QStringLiteral("Datenbank");
    if (tabelle == TTabelle::Termine)
        name = QStringLiteral("Termin-Datenbank");
    else if (tabelle == TTabelle::Aufgaben)
        name = QStringLiteral("Aufgaben-Datenbank");
    else if (tabelle == TTabelle::Notizen)
        name = QStringLiteral("Notiz-Datenbank");
    return QStringLiteral("Die %1 kann für diese Bearbeitung\rnicht im Exklusive-Modus geöffnet werden."
                          "\rBeenden Sie zuerst alle anderen Programme,\rdie auf die Daten von MIRVELO "
                          "zugreifen\rund führen Sie die Funktion erneut aus.")
        .arg(name);
}

void CloseTabelleExklusiv(db::Table& table)
{
    try {
        table.Close();
    } catch (...) {
    }
}

bool ListContains(const QString& name, const QStringList& list)
{
    const QString key = PlainUpperCase(name);
    for (const QString& entry : list) {
        if (PlainUpperCase(entry) == key)
            return true;
    }
    return false;
}

bool ExecSQLLine(db::Query& query, const QString& sql, QString* error)
{
    try {
        query.Close();
        query.SQL().Clear();
        query.SQL().Add(sql);
        query.ExecSQL();
        return true;
    } catch (const db::DbError& e) {
        if (error)
            *error = e.text();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    }
    return false;
}

bool ConvertTable(const QString& folder, const SchemaProgress& progress)
{
    // Called for the missing columns only, in order.
    bool ersterSchritt = false;
    auto total = [&ersterSchritt](int index) {
        if (index < kAdressErsterSchritt)
            ersterSchritt = true;
        return ersterSchritt ? kAdressGesamt : kAdressZweiterSchritt;
    };
    const bool konvertiert = upgradeTable(folder, TTabelle::Adressen, kAdressUpgrade, total, kFehlerAdressUpgrade,
                                          QStringLiteral("Adress-Datenbank"), AdrTabelleKonvertiert, progress,
                                          initialisiereAdressen);
    // A table from before the indexes (or with new text columns) gets them
    // now, with the progress window while the rows are read in.
    {
        Fortschritt fortschritt(progress);
        CreateAdressIndizes(folder, [&](int gesamt, int fertig, const QString& text) { fortschritt(gesamt, fertig, text); });
    }
    return konvertiert;
}

bool ConvertTerminTable(const QString& folder, const SchemaProgress& progress)
{
    // Nothing is written into existing rows: the new columns stay empty.
    const bool konvertiert = upgradeTable(folder, TTabelle::Termine, kTerminUpgrade, [](int) { return kTerminGesamt; },
                                          kFehlerTerminUpgrade, QStringLiteral("Termin-Datenbank"),
                                          TerminTabelleKonvertiert, progress, nullptr);
    // A table from before the indexes gets them now; the progress window
    // only when there is one to make.
    std::optional<Fortschritt> fortschritt;
    CreateTerminIndizes(folder, [&](int gesamt, int fertig, const QString& text) {
        if (!fortschritt)
            fortschritt.emplace(progress);
        (*fortschritt)(gesamt, fertig, text);
    });
    return konvertiert;
}
