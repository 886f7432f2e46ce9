/*
 * Runs the address queries of the program and reacts to each step in a record's life. Typed text
 * goes through the OnSetText handlers into the fields; before a post the user may be asked, double
 * numbers are refused, and change stamps and shadow columns are written; afterwards the window is
 * brought up to date through the host, which may be null. The viewer twin uses the same handlers
 * with its own folder, flags and error codes. The calculated fields and handlers are set up in the
 * constructor, before a table is opened.
 */
#include "core/DaMoKR.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>

#include "core/BenutzerLoginU.h"
#include "core/DruckSQL.h"
#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/MV_Dlgs.h"
#include "core/PostAnschrift.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/win/Clock.h"
#include "platform/win/UserInfo.h"

// Filled by FillNamensListe, one entry per address in name order. A record number follows the last
// colon of an entry, so a colon inside a name does no harm if the entry is split from the right.
QStringList NamensListe;
// Points to the main module while it lives. The constructor sets it and the destructor clears it;
// the viewer twin leaves it alone.
TKRDB* KRDB = nullptr;
TKRDB_AV* KRDB_AV = nullptr;
// Viewer counterpart of FieldEventsActive, chosen by fieldEvents(). While it is false, the
// viewer's posts are neither checked nor stamped.
bool AVFieldEventsActive = true;
// Announces that the user has asked for the next post in the viewer, which then skips the
// question. QMainBeforePost takes it back.
bool AVPostByUser = false;
bool AVDBOperationActive = false;

namespace {

constexpr int kFehlerOpenDB = 1510;
constexpr int kFehlerDatumswerte = 1520;
constexpr int kHilfeDoppelteNummer = 950;
// Dates on or before 14.06.0098 are not taken for shadows or ages.
constexpr int kErsterGueltigerTag = -658000;

// One list element per SQL line. The main and the print query use the same text, so both hold the
// same records in number order until another sorting is set.
const QStringList kMainSQL{QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"),
                           QStringLiteral("(nr >= 1)"), QStringLiteral("ORDER BY nr")};
const QStringList kNamenSQL{QStringLiteral("SELECT nr, nachname, vorname, vorname2, firma FROM krdaten.db"),
                            QStringLiteral("WHERE"), QStringLiteral("(nr >= 1)"),
                            QStringLiteral("ORDER BY nachname, vorname, vorname2")};

// Text fields whose typed text gets a capital first letter (Ort2 has none).
constexpr const char* kErsterBuchstabe[] = {
    "Nachname", "Vorname", "Vorname2", "Rufname", "Anrede", "Briefanrede", "Titel", "Firma", "Firma2",
    "Branche", "Abteilung", "Beruf", "PPosition", "Land", "Bundesland", "Ort", "Strasse", "Land2",
    "Bundesland2", "Strasse2", "Kategorie", "Status", "Gruppe", "Zuordnung1", "Zuordnung2", "Persoenlich1",
    "Persoenlich2", "Bildpfad", "Zusatz1", "Zusatz2", "Zusatz3", "Zusatz4", "Zusatz5", "Zusatz6", "Zusatz7",
    "Zusatz8", "PAdresse1", "PAdresse2", "PAdresse3", "PAdresse4", "PAdresse5", "PAdresse6", "PAdresse7",
};

// Phone fields and the entry control that echoes the converted text.
struct Telefonfeld {
    const char* feld;
    // Must name the control with the number that the field has in the address field table, since
    // the converted phone number is written into it.
    const char* control;
};
constexpr Telefonfeld kTelefonfelder[] = {
    {"PTel", "EDBEdit12"},  {"PFax", "EDBEdit13"},   {"Tel2", "EDBEdit34"},       {"Mobil", "EDBEdit14"},
    {"PFax2", "EDBEdit44"}, {"Mobil2", "EDBEdit45"}, {"T_Kontakt1", "EDBEdit90"}, {"T_Kontakt2", "EDBEdit91"},
};

// The name day is missing here because it has no year and needs handlers of its own.
constexpr const char* kDatumsfelder[] = {"Geburtstag", "Hochzeitstag", "Eintrittdat", "Datum1",
                                         "Datum2",     "Datum3",       "Datum4"};
// Shown as "Ja" or "Nein" through QMainMarkGetText.
constexpr const char* kJaNeinFelder[] = {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"};

// Date → (age field, weekday field) of the calculated fields.
struct Jahrestagfeld {
    const char* datum;
    const char* alter;
    const char* wochentag;
};
// The birthday must stay the first row: QMainCalcFields recognises it by its place to set the star
// sign as well. The other rows may change their order.
constexpr Jahrestagfeld kJahrestagfelder[] = {
    {"Geburtstag", "Alter", "WTGeburtstag"},          {"Hochzeitstag", "Ehedauer", "WTHochzeitstag"},
    {"Eintrittdat", "Zugehoerigkeit", "WTEintrittdat"}, {"Datum1", "Jahrestag1", "WTDatum1"},
    {"Datum2", "Jahrestag2", "WTDatum2"},             {"Datum3", "Jahrestag3", "WTDatum3"},
    {"Datum4", "Jahrestag4", "WTDatum4"},
};

QString L(const char* text)
{
    return QString::fromLatin1(text);
}

bool editing(const db::DataSet& dataSet)
{
    return dataSet.State() == db::DataSetState::Edit || dataSet.State() == db::DataSetState::Insert;
}

// A date the shadow and age rules take: set, and later than 14.06.0098.
bool datumGesetzt(const db::Field& field, QDate& date)
{
    // False has two meanings, no date or a date too early, so a caller that treats them
    // differently has to ask IsNull itself, as writeShadows does.
    if (field.IsNull())
        return false;
    date = field.AsDate();
    return date.isValid() && DateToSerial(date) > kErsterGueltigerTag;
}

// Used for messages; the queries get the folder alone.
QString datenbankPfad()
{
    return QDir::toNativeSeparators(DBPath + QStringLiteral("/krdaten.db"));
}

// Hourglass for the length of a handler, restored on every way out.
class WaitCursor {
public:
    WaitCursor()
    {
        // The cursor calls need a QGuiApplication, so nothing is set when the module runs without
        // one.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~WaitCursor()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    // Qt stacks override cursors. Restoring one that was not set here would take away the cursor
    // of an outer handler.
    bool m_set = false;
};

// A file of the data folder by its name in any letter case; empty when missing.
QString dateiImOrdner(const QString& folder, QString name)
{
    // Names may come with a leading separator: "\krdaten.db" is looked up as "krdaten.db".
    while (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

// Cuts the name to the width of the column. A size of 0 is taken as no limit.
QString userFor(const db::Field& field)
{
    const QString user = GetWindowsUserName();
    return field.Size() > 0 ? user.left(field.Size()) : user;
}

// The query is closed first because folder and SQL text change. A failing open throws to the
// caller, and the query has then lost its former content.
void oeffne(db::Query& query, const QStringList& sql, const QString& ordner)
{
    query.Close();
    query.SetDatabaseName(ordner);
    query.SQL().SetLines(sql);
    query.Open();
}

// The log gets the folder, the box the advice.
// Called inside the catch block of the failed open.
void meldeVerbindungsfehler(const QString& praefix)
{
    const QString grund = TabellenFehlerText(QStringLiteral("Datenbank nicht vorhanden oder fehlerhaft."));
    AddProtokollEntry(praefix + QStringLiteral("DBPfad: %1. ").arg(DBPath) + grund, true);
    ui::MessageDlg(praefix + QStringLiteral("Fehler beim Verbinden mit der Datenbank.\r") + grund, ui::MsgKind::Error,
                   ui::BtnOk);
}

// The viewer's module reports the postal address under codes of its own.
constexpr TPostFehlercodes kAVPostFehlercodes{26040, Report::Log, 26030, 26035};

// Both functions hold a reference to the query and read its current record at the time they are
// called. The query has to outlive the returned object and stand on the wanted address.
TPostQuelle postQuelle(db::Query& query)
{
    return {[&query](const QString& column) { return query.FieldByName(column).AsString(); },
            [&query](const QString& column) { return query.FieldByName(column).AsBoolean(); }};
}

} // namespace

// The surname leads, then the given names, then the company. "Muster", "Anna", "Maria" give
// "Muster, Anna Maria"; without a surname the result is "Anna Maria". A second given name counts
// only together with a first one, and the company is used only when no name is left.
QString BuildNamensListeName(const QString& nachname, const QString& vorname, const QString& vorname2,
                             const QString& firma)
{
    QString vornamen = vorname;
    if (!vorname.isEmpty() && !vorname2.isEmpty())
        vornamen += QLatin1Char(' ') + vorname2;
    if (!nachname.isEmpty())
        return vornamen.isEmpty() ? nachname : nachname + QStringLiteral(", ") + vornamen;
    if (!vornamen.isEmpty())
        return vornamen;
    return firma.isEmpty() ? QStringLiteral("<?>") : firma;
}

// ---- Creation and schema -------------------------------------------------

TKRDB::TKRDB(IAddressHost* host)
    : TKRDB(host, false)
{
    // The delegated constructor has finished by now, so handlers and calculated fields exist
    // before the first open. The viewer twin does not come through here and opens its queries by
    // separate calls.
    DataModuleCreate();
}

TKRDB::TKRDB(IAddressHost* host, bool viewer)
    : m_viewer(viewer)
    , m_host(host)
{
    if (!viewer)
        KRDB = this;
    setupQMain();
    // A list of a million addresses shows its first rows at once; the rest
    // of its keys follow from the event loop.
    QMain.SetKeysInBackground(true);
    if (!viewer) {
        QPrint.SetKeysInBackground(true);
        QNamen.SetKeysInBackground(true);
    }
    // Filter options are passed the same way to all three queries.
    QNamen.SetFilterOptions({true, false});
    QNamen.AddCalcField(QStringLiteral("Name"), db::FieldType::String, 50);
    QNamen.OnCalcFields = [this](db::DataSet& ds) { QNamenCalcFields(ds); };
    QPrint.SetFilterOptions({true, false});
}

// The one place that tells the two folders apart. Code that uses DBPath directly works on the main
// folder even when called on the viewer.
QString TKRDB::Ordner() const
{
    return m_viewer ? AdressViewerVerwaltung.DBPfad : DBPath;
}

// Returns the global flag itself and not a copy, so a change from outside takes effect at the next
// event. postByUser() works alike and is also written through.
bool& TKRDB::fieldEvents() const
{
    return m_viewer ? AVFieldEventsActive : FieldEventsActive;
}

bool& TKRDB::postByUser() const
{
    return m_viewer ? AVPostByUser : AdrPostByUser;
}

TKRDB::~TKRDB()
{
    // The comparison keeps the destruction of a viewer twin, or of a replaced module, from
    // clearing a pointer that belongs to another object.
    if (KRDB == this)
        KRDB = nullptr;
}

// The handlers capture this. That holds because the query is a member and does not outlive the
// module, but the module must stay at its address.
void TKRDB::setupQMain()
{
    QMain.SetRequestLive(true);
    QMain.SetFilterOptions({true, false});
    QMain.AfterInsert = [this](db::DataSet& ds) { QMainAfterInsert(ds); };
    QMain.BeforePost = [this](db::DataSet& ds) { QMainBeforePost(ds); };
    QMain.AfterPost = [this](db::DataSet& ds) { QMainAfterPost(ds); };
    QMain.BeforeCancel = [this](db::DataSet& ds) { QMainBeforeCancel(ds); };
    QMain.AfterCancel = [this](db::DataSet& ds) { QMainAfterCancel(ds); };
    QMain.AfterDelete = [this](db::DataSet& ds) { QMainAfterDelete(ds); };
    QMain.OnCalcFields = [this](db::DataSet& ds) { QMainCalcFields(ds); };
    QMain.OnDataChange = [this](db::DataSet& ds, db::Field* f) { SMainDataChange(ds, f); };

    // The names of calculated fields have to match the tables of the address editor, which shows
    // them by name.
    QMain.AddCalcField(QStringLiteral("Vornamen"), db::FieldType::String, 70);
    for (const Jahrestagfeld& j : kJahrestagfelder)
        QMain.AddCalcField(L(j.alter), db::FieldType::Integer);
    for (const Jahrestagfeld& j : kJahrestagfelder)
        QMain.AddCalcField(L(j.wochentag), db::FieldType::String, 3);
    QMain.AddCalcField(QStringLiteral("Sternzeichen"), db::FieldType::String, 12);

    for (const char* feld : kErsterBuchstabe)
        QMain.Setup(L(feld)).OnSetText = [this](db::Field& f, const QString& t) { QMainNachnameSetText(f, t); };
    // In the viewer the second town gets the capital letter too; in the main module it is stored
    // as typed.
    if (m_viewer)
        QMain.Setup(QStringLiteral("Ort2")).OnSetText = [this](db::Field& f, const QString& t) {
            QMainNachnameSetText(f, t);
        };
    for (const Telefonfeld& t : kTelefonfelder)
        QMain.Setup(L(t.feld)).OnSetText = [this](db::Field& f, const QString& text) { QMainPTelSetText(f, text); };
    for (const char* feld : kDatumsfelder)
        QMain.Setup(L(feld)).OnSetText = [this](db::Field& f, const QString& t) { QMainGeburtstagSetText(f, t); };
    // The name day needs both directions: typed text gets a fixed year, and the display drops it
    // again.
    db::FieldSetup& namenstag = QMain.Setup(QStringLiteral("Namenstag"));
    namenstag.OnSetText = [this](db::Field& f, const QString& t) { QMainNamenstagSetText(f, t); };
    namenstag.OnGetText = [this](const db::Field& f, bool d) { return QMainNamenstagGetText(f, d); };
    for (const char* feld : kJaNeinFelder)
        QMain.Setup(L(feld)).OnGetText = [this](const db::Field& f, bool d) { return QMainMarkGetText(f, d); };
}

// The order matters. A missing table is created first; the file list must be built before
// MakeFilesWritable walks it; and the files are made writable before the live query opens them. A
// failed open is already handled inside OpenDB, so the catch here mainly serves the steps before
// it.
void TKRDB::DataModuleCreate()
{
    try {
        if (!TabelleVorhanden(DBPath, TTabelle::Adressen))
            CreateTable();
        BuildDBDateiListe(Listen.DBDateiListe);
        // A list that is already filled is kept. writeShadows reads it at each post, and with an
        // empty list no shadow column would be written.
        if (DatumsFeldListe.isEmpty())
            BuildDatumsFeldListe();
        MakeFilesWritable();
        OpenDB();
    } catch (...) {
        // The program goes on without addresses; the log says why.
        const QString pfad = datenbankPfad();
        AddProtokollEntry(QStringLiteral("Funktion DaMoKR.OpenDB: Die Datenbank \"%1\" erzeugte einen Fehler beim Öffnen.")
                              .arg(pfad),
                          false);
        AddProtokollEntry(QStringLiteral("Funktion DaMoKR.OpenDB: Die Datenbank \"%1\" %2")
                              .arg(pfad, TabelleVorhanden(DBPath, TTabelle::Adressen)
                                             ? QStringLiteral("existiert jedoch.")
                                             : QStringLiteral("existiert nicht.")),
                          true);
        if (m_host)
            m_host->SetAdrDBOpen(false);
    }
}

void TKRDB::CreateTable()
{
    CreateTabelle(QMain, DBPath, TTabelle::Adressen);
}

bool TKRDB::ConvertTable()
{
    return ::ConvertTable(DBPath);
}

bool TKRDB::ListContains(const QString& name, const QStringList& list)
{
    // The leading colons choose the free function. Without them the method would call itself
    // without end, as in UpperIf below.
    return ::ListContains(name, list);
}

void TKRDB::ExecSQL(const QString& sql, db::Query& query)
{
    ExecSQLLine(query, sql);
}

bool TKRDB::DropTable()
{
    return DropTabelle(QMain, DBPath, TTabelle::Adressen);
}

bool TKRDB::OpenExclusive()
{
    return OpenTabelleExklusiv(TExclusive, DBPath, TTabelle::Adressen, true);
}

bool TKRDB::TestExclusive()
{
    return OpenTabelleExklusiv(TExclusive, DBPath, TTabelle::Adressen, false);
}

void TKRDB::CloseExclusive()
{
    CloseTabelleExklusiv(TExclusive);
}

void TKRDB::MakeFilesWritable()
{
    // Files that are listed but not present are passed over, since not every table needs all of
    // its companion files.
    for (const QString& name : Listen.DBDateiListe) {
        const QString pfad = dateiImOrdner(DBPath, name);
        if (!pfad.isEmpty())
            ClearReadOnly(pfad);
    }
}

// ---- Opening ---------------------------------------------------------------

void TKRDB::OpenDB()
{
    // A missing table is reported here and ends the method without an exception, so the caller
    // learns the result through the host's open state.
    if (!TabelleVorhanden(DBPath, TTabelle::Adressen)) {
        if (m_host)
            m_host->SetAdrDBOpen(false);
        ProtokollMessageDlg(QStringLiteral("Die Datenbank %1 existiert nicht.").arg(datenbankPfad()),
                            ui::MsgKind::Error, ui::BtnOk, 0);
        return;
    }
    try {
        oeffne(QMain, kMainSQL, Ordner());
        oeffne(QPrint, kMainSQL, Ordner());
        // OpenQNamen keeps its errors to itself. The database therefore counts as open even when
        // just the name list could not be read.
        OpenQNamen();
        if (m_host)
            m_host->SetAdrDBOpen(true);
    } catch (...) {
        if (m_host)
            m_host->SetAdrDBOpen(false);
        meldeVerbindungsfehler(QStringLiteral("Fehlercode <%1>: ").arg(kFehlerOpenDB));
    }
}

// Opens the main query alone. An error ends in the log and a message box and not in an exception,
// and each role reports under its own code.
void TKRDB::OpenQMain()
{
    try {
        oeffne(QMain, kMainSQL, Ordner());
    } catch (...) {
        if (!m_viewer) {
            meldeVerbindungsfehler(QStringLiteral("DBModul <1520>: "));
            return;
        }
        AddProtokollEntry(QStringLiteral("Fehlercode <26010>: AV.Multi_DBPfad: ") + Ordner(), false);
        AddProtokollEntry(QStringLiteral("Fehlercode <26010>: Fehler beim Verbinden mit der Datenbank."), true);
        ui::MessageDlg(QStringLiteral("DBModul <26010>: Fehler beim Verbinden mit der Datenbank.\r"
                                      "Datenbank nicht vorhanden oder fehlerhaft."),
                       ui::MsgKind::Error, ui::BtnOk);
    }
}

void TKRDB::OpenQNamen()
{
    try {
        oeffne(QNamen, kNamenSQL, Ordner());
        namenAnzahl();
    } catch (...) {
        // The name list is a convenience; the address list reports real trouble.
    }
}

void TKRDB::FillNamensListe()
{
    NamensListe.clear();
    // A query of its own leaves the position of QNamen untouched. Unlike the methods above, this
    // one passes a failed open on to its caller, with the list already cleared.
    db::Query query;
    query.SetDatabaseName(DBPath);
    query.SQL().SetLines(kNamenSQL);
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        NamensListe << BuildNamensListeName(query.FieldByName(QStringLiteral("nachname")).AsString(),
                                            query.FieldByName(QStringLiteral("vorname")).AsString(),
                                            query.FieldByName(QStringLiteral("vorname2")).AsString(),
                                            query.FieldByName(QStringLiteral("firma")).AsString())
                           + QLatin1Char(':') + IntToZeroPadded(query.FieldByName(QStringLiteral("nr")).AsInteger(), 5);
    }
}

// Builds the name for the question before a post, with the surname in capitals: "MUSTER Anna
// Maria". A record without any name gives "<?>", even when it has a company.
QString TKRDB::GetDatensatzName(db::DataSet& dataSet) const
{
    QString name;
    const QString nachname = dataSet.FieldByName(QStringLiteral("Nachname")).AsString();
    if (!nachname.isEmpty())
        name = UpperCaseUmlaut(nachname);
    for (const QString& feld : {QStringLiteral("Vorname"), QStringLiteral("Vorname2")}) {
        const QString wert = dataSet.FieldByName(feld).AsString();
        if (!wert.isEmpty())
            name += QLatin1Char(' ') + wert;
    }
    return name.isEmpty() ? QStringLiteral("<?>") : name;
}

// Reads the current record of QPrint, so the caller has to position it first.
QString TKRDB::GetPrintFullName() const
{
    const QString nachname = QPrint.FieldByName(QStringLiteral("Nachname")).AsString();
    return (Optionen.UpperFullName ? UpperCaseUmlaut(nachname) : nachname) + QStringLiteral(", ")
           + GetVornamenKR(QPrint.FieldByName(QStringLiteral("Vorname")).AsString(),
                           QPrint.FieldByName(QStringLiteral("Vorname2")).AsString());
}

// Asks the table with a separate query, so the record being edited stays where it is. The record's
// own number is left out: if record 7 holds "A-100" and is saved again, the search finds nothing,
// but the same text in record 8 counts as used. An empty value is not a duplicate, and an unknown
// field name throws.
bool TKRDB::IsNummerUsed(const QString& feldName, const QString& wert, int nr)
{
    if (wert.isEmpty())
        return false;
    // Only the program's own column names reach the SQL text; the value
    // goes in as a parameter.
    const QString spalte = SpaltenName(TTabelle::Adressen, feldName);
    if (spalte.isEmpty())
        throw db::DbError(db::DbError::Kind::NotFound, QStringLiteral("Unbekanntes Feld ") + feldName);
    db::Query query;
    query.SetDatabaseName(Ordner());
    query.SQL().Add(QStringLiteral("SELECT nr, %1 FROM krdaten.db").arg(spalte));
    query.SQL().Add(QStringLiteral("WHERE (%1 = :wert) AND (nr <> :nr)").arg(spalte));
    query.SQL().Add(QStringLiteral("ORDER BY nr"));
    query.SetParam(QStringLiteral("wert"), wert);
    query.SetParam(QStringLiteral("nr"), nr);
    query.Open();
    return !query.IsEmpty();
}

// ---- Events of QMain -------------------------------------------------------

void TKRDB::QMainAfterInsert(db::DataSet& dataSet)
{
    try {
        // A new record starts with definite values for the check boxes and its creation stamp.
        // These assignments run after the insert has begun, so they are part of the unsaved record
        // and vanish with a cancel.
        for (const char* feld : {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige"})
            dataSet.FieldByName(L(feld)).SetAsBoolean(false);
        dataSet.FieldByName(QStringLiteral("ERFDAT")).SetAsDate(win::Today());
        db::Field& erfuser = dataSet.FieldByName(QStringLiteral("ERFUSER"));
        erfuser.SetAsString(userFor(erfuser));
        dataSet.FieldByName(QStringLiteral("PAdrArt")).SetAsBoolean(false);
        // Numbers come from the main window's generators; the viewer just refreshes the picture.
        if (m_host && !m_viewer) {
            // A generated number is used up even when the insert is cancelled.
            if (NrGenerator.AutoTID)
                dataSet.FieldByName(QStringLiteral("Nummer")).SetAsString(m_host->GetNextNummer(1));
            if (Nr2Generator.AutoTID)
                dataSet.FieldByName(QStringLiteral("Nummer2")).SetAsString(m_host->GetNextNummer(2));
            m_host->ShowBild(m_host->EditText(QStringLiteral("EDBEdit59")));
        } else if (m_host) {
            m_host->ShowBild(m_host->EditText(QStringLiteral("EDBEdit59")));
        }
        if (Optionen.Landvorgabe)
            dataSet.FieldByName(QStringLiteral("Land")).SetAsString(Optionen.Heimatland);
    } catch (...) {
        // The insert stays open after an error, with the defaults that were set up to that point.
        AddProtokollEntry(m_viewer ? QStringLiteral("Fehlercode <26021>: Fehler in KRDB_AV.QMainAfterInsert")
                                   : QStringLiteral("Fehler in KRDB.QMainAfterInsert"),
                          true);
    }
}

// Runs ahead of each post and can stop it with db::Abort. The steps are the question to the user,
// the check for double numbers, the change stamp and the shadow columns. With field events off it
// returns at once and the record is written as it stands.
void TKRDB::QMainBeforePost(db::DataSet& dataSet)
{
    WaitCursor wait;
    if (!fieldEvents())
        return;

    // The question comes for a changed record, and for a new one even if nothing was typed. It is
    // skipped when the user has asked for the post or, for an insert, while a database operation
    // is running.
    const bool frage = ((dataSet.State() == db::DataSetState::Edit && dataSet.Modified())
                        || (dataSet.State() == db::DataSetState::Insert && !DBOperationActive))
                       && !postByUser();
    if (frage) {
        if (dataSet.ControlsDisabled())
            dataSet.EnableControls();
        const int antwort = ui::MessageDlg(QStringLiteral("Der Datensatz  %1  ist noch nicht gespeichert.\r\r"
                                                          "Soll dieser jetzt gespeichert werden?")
                                               .arg(GetDatensatzName(dataSet)),
                                           ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel);
        QCoreApplication::processEvents();
        if (antwort == ui::mrNo) {
            // Discard the changes; the post then writes the unchanged record,
            // so the list is refreshed as after any post.
            {
                // The viewer re-queries nothing, so its flag stays as it is.
                struct RequeryAus {
                    // Cancel triggers QMainAfterCancel in the middle of this post, and with it the
                    // refresh of the window. The flag is off for just that time, and the
                    // destructor switches it on again even if Cancel throws.
                    bool an;
                    explicit RequeryAus(bool a) : an(a) { if (an) RequeryOn = false; }
                    ~RequeryAus() { if (an) RequeryOn = true; }
                } requeryAus(!m_viewer);
                dataSet.Cancel();
                if (!dataSet.IsEmpty()) {
                    // The pending post needs a record in edit state, which Cancel has just ended.
                    // Returning here skips the number check and the stamps, so an unchanged record
                    // gets no new change date.
                    dataSet.Edit();
                    return;
                }
            }
            // The discarded insert was the only record: editing "again" would
            // start a new blank insert and store it. Refresh as after a
            // cancel and stop the post instead.
            afterChange(true, false);
            db::Abort();
        }
        // Cancel, or closing the box, stops the post without a further message and leaves the
        // typed values in the open record.
        if (antwort != ui::mrYes)
            db::Abort();
    }
    // The permission is good for one post. It is taken back before the checks, so after a refused
    // number the next attempt has to announce itself anew.
    postByUser() = false;

    // Both checks come before the first write to the record, so a refused post leaves no new stamp
    // behind.
    checkUnique(dataSet, QStringLiteral("Nummer"), Optionen.UniqueNumber);
    checkUnique(dataSet, QStringLiteral("Nummer2"), Optionen.UniqueNumber2);

    dataSet.FieldByName(QStringLiteral("AENDDAT")).SetAsDate(win::Today());
    db::Field& aenduser = dataSet.FieldByName(QStringLiteral("AENDUSER"));
    aenduser.SetAsString(userFor(aenduser));

    // An error in the shadow columns is reported, but this handler does not abort the post for it.
    try {
        writeShadows(dataSet);
    } catch (...) {
        ReportFehlercode(m_viewer ? 26025 : kFehlerDatumswerte, QStringLiteral("Fehler beim Speichern der Datumswerte."),
                         Report::LogAndBox);
    }
}

// Does nothing when the option is off or the number is empty. On a duplicate it explains the
// refusal and aborts, which keeps the record open so that the number can be changed.
void TKRDB::checkUnique(db::DataSet& dataSet, const QString& feldName, bool enabled)
{
    if (!enabled)
        return;
    const QString wert = dataSet.FieldByName(feldName).AsString();
    if (wert.isEmpty() || !IsNummerUsed(feldName, wert, dataSet.FieldByName(QStringLiteral("Nr")).AsInteger()))
        return;
    const QString caption = FeldNameToCaption(feldName);
    HelpMessageDlg(QStringLiteral("Die %1 \"%2\" existiert bereits.\rEine %1 kann jedoch per Voreinstellung nicht "
                                  "mehrfach vergeben werden.")
                       .arg(caption, wert),
                   ui::MsgKind::Information, ui::BtnOk | ui::BtnHelp, kHilfeDoppelteNummer);
    db::Abort();
}

// Keeps a text column and an index column beside each date column. Both are derived from the date
// at each post, so a date written by a way that bypasses this handler leaves them out of step.
void TKRDB::writeShadows(db::DataSet& dataSet)
{
    auto shadow = [&](const QString& datumFeld, const QString& textFeld, const QString& indexFeld, bool namenstag,
                      const QString& sternFeld) {
        const db::Field& datum = dataSet.FieldByName(datumFeld);
        db::Field& text = dataSet.FieldByName(textFeld);
        db::Field& index = dataSet.FieldByName(indexFeld);
        db::Field* stern = sternFeld.isEmpty() ? nullptr : &dataSet.FieldByName(sternFeld);
        QDate date;
        // Three cases: a usable date fills the shadows, an empty field clears them, and a date
        // that is set but too early does neither.
        if (datumGesetzt(datum, date)) {
            const QString s = DateToStrDE(date);
            text.SetAsString(namenstag ? NamenstagText(date) : s);
            index.SetAsInteger(DayIndex2000(s));
            if (stern)
                stern->SetAsInteger(SternzeichenSortIndex(s));
        } else if (datum.IsNull()) {
            text.Clear();
            index.Clear();
            if (stern)
                stern->Clear();
        }
        // A date on or before 14.06.0098 leaves its shadows as they were.
    };

    QString namenstag;
    // Each line has the form field=text:index. From "A=B:C" the code takes A as the date field, B
    // as its text column and C as its index column.
    for (const QString& zeile : DatumsFeldListe) {
        const QString feld = zeile.section(QLatin1Char('='), 0, 0);
        const QString paar = zeile.section(QLatin1Char('='), 1);
        const QString textFeld = paar.section(QLatin1Char(':'), 0, 0);
        const QString indexFeld = paar.section(QLatin1Char(':'), 1);
        // Set aside and handled after the loop, because its text column has another form than
        // those of the full dates.
        if (feld.compare(QLatin1String("Namenstag"), Qt::CaseInsensitive) == 0) {
            namenstag = zeile;
            continue;
        }
        // The birthday has a third shadow, the sort index of the star sign. The empty name passed
        // for the other fields tells the lambda that there is none.
        const bool geburtstag = feld.compare(QLatin1String("Geburtstag"), Qt::CaseInsensitive) == 0;
        shadow(feld, textFeld, indexFeld, false, geburtstag ? QStringLiteral("GBSSi") : QString());
    }
    // The name day is a day of the year: its text is "dd.mm." only.
    if (!namenstag.isEmpty()) {
        const QString paar = namenstag.section(QLatin1Char('='), 1);
        shadow(namenstag.section(QLatin1Char('='), 0, 0), paar.section(QLatin1Char(':'), 0, 0),
               paar.section(QLatin1Char(':'), 1), true, QString());
    }
}

// Common end of post, cancel and delete. A post refreshes the undo values and flushes to disk, a
// cancel refreshes the undo values, and a delete does neither.
void TKRDB::afterChange(bool undo, bool flush)
{
    // The record number goes to the host before the sorting is restored, and even when field
    // events are off, so the window knows the current address in both cases.
    if (m_host)
        m_host->SetAktNr(QMain.FieldByName(QStringLiteral("Nr")).AsInteger());
    if (!fieldEvents())
        return;
    if (m_host) {
        // The viewer keeps its rows in input order: nothing to re-sort.
        if (!m_viewer) {
            m_host->RestoreMainSQL();
            m_host->SetSortierung(Sortierung.Sortierung, Sortierung.Index);
        }
        m_host->SetEditColor();
        if (undo)
            m_host->SetUndoArray();
    }
    // The free functions go through the global module pointers and catch their own errors, so a
    // failed flush does not turn a finished post into an error.
    if (flush)
        m_viewer ? SaveAdresseAVChanges() : SaveAdresseChanges();
}

void TKRDB::QMainAfterPost(db::DataSet&)
{
    afterChange(true, true);
    // The name list is a separate query and does not see the change by itself. A cancel needs no
    // such step, since nothing was stored.
    refreshNamen();
}

void TKRDB::QMainAfterDelete(db::DataSet&)
{
    afterChange(false, false);
    refreshNamen();
}

void TKRDB::refreshNamen()
{
    // The viewer's twin has no name list.
    if (m_viewer || !QNamen.Active())
        return;
    try {
        QNamen.Refresh();
        namenAnzahl();
    } catch (...) {
        // The name list is a convenience; the address list reports real trouble.
    }
}

// Shows the number of names in the caption of the list. While keys are still being read it
// subscribes to the query's changes and leaves the caption alone; the callback calls this method
// again once the keys are complete.
void TKRDB::namenAnzahl()
{
    // Ends a subscription from an earlier call, so at most one waits at a time.
    m_namenKeys.Reset();
    if (!m_host)
        return;
    if (QNamen.KeysComplete()) {
        m_host->SetNamenslisteCaption(QStringLiteral("Namensliste  [%1]").arg(QNamen.RecordCount()));
        return;
    }
    // Counting now would read every key before the window shows.
    m_namenKeys = QNamen.Subscribe([this](const db::DataChange&) {
        if (QNamen.Active() && QNamen.KeysComplete())
            namenAnzahl();
    });
}

void TKRDB::QMainAfterCancel(db::DataSet&)
{
    afterChange(true, false);
}

void TKRDB::QMainBeforeCancel(db::DataSet& dataSet)
{
    // The state has to be noted now, because after the cancel an abandoned insert can no longer be
    // told from an abandoned edit.
    if (m_host)
        m_host->SetStateBeforeCancel(dataSet.State());
}

// Fills the fields that are not stored: given names, completed years, weekday and star sign. They
// depend on today's date or on other columns, so they are worked out for the record again and not
// saved.
void TKRDB::QMainCalcFields(db::DataSet& dataSet)
{
    try {
        dataSet.FieldByName(QStringLiteral("Vornamen"))
            .SetAsString(dataSet.FieldByName(QStringLiteral("Vorname")).AsString() + QLatin1Char(' ')
                         + dataSet.FieldByName(QStringLiteral("Vorname2")).AsString());
        for (const Jahrestagfeld& j : kJahrestagfelder) {
            // Compares addresses, which works because the loop variable is a reference into the
            // table. With a copy the star sign would not be set.
            const bool geburtstag = &j == &kJahrestagfelder[0];
            QDate date;
            if (!datumGesetzt(dataSet.FieldByName(L(j.datum)), date)) {
                // Without a usable date the age is 0 and the weekday empty. Each field is written
                // in both branches, so no value of another record can remain.
                dataSet.FieldByName(L(j.alter)).SetAsInteger(0);
                dataSet.FieldByName(L(j.wochentag)).Clear();
                if (geburtstag)
                    dataSet.FieldByName(QStringLiteral("Sternzeichen")).Clear();
                continue;
            }
            dataSet.FieldByName(L(j.alter)).SetAsInteger(GetVollendeteJahre(date));
            dataSet.FieldByName(L(j.wochentag)).SetAsString(WochentagKurz(date));
            if (geburtstag)
                dataSet.FieldByName(QStringLiteral("Sternzeichen")).SetAsString(GetSternzeichen(DateToStrDE(date)));
        }
    } catch (...) {
        AddProtokollEntry(m_viewer ? QStringLiteral("Fehlercode <26026>: Fehler in KRDB_AV.QMainCalcFields")
                                   : QStringLiteral("Fehler in KRDB.QMainCalcFields"),
                          true);
    }
}

void TKRDB::SMainDataChange(db::DataSet& dataSet, db::Field*)
{
    // Nothing is refreshed while a record is edited or inserted. Otherwise each changed field
    // would renew the undo values in the middle of the input.
    if (!m_host || !m_host->IsShown() || editing(dataSet))
        return;
    try {
        m_host->SetStatusBar();
        m_host->SetRecordControls();
        m_host->SetUndoArray();
        m_host->CheckDateFields();
        m_host->ShowBild(m_host->EditText(QStringLiteral("EDBEdit59")));
    } catch (...) {
        // Refreshing the window's decorations must not stop a scroll.
    }
}

// Differs from BuildNamensListeName when the surname is missing: the company comes next and given
// names are ignored. A record with "Anna" and the company "Muster GmbH" shows "Muster GmbH" here,
// but "Anna" in NamensListe.
void TKRDB::QNamenCalcFields(db::DataSet& dataSet)
{
    const QString nachname = dataSet.FieldByName(QStringLiteral("nachname")).AsString();
    QString name;
    if (!nachname.isEmpty()) {
        name = BuildNamensListeName(nachname, dataSet.FieldByName(QStringLiteral("vorname")).AsString(),
                                    dataSet.FieldByName(QStringLiteral("vorname2")).AsString(), QString());
    } else {
        name = dataSet.FieldByName(QStringLiteral("firma")).AsString();
        if (name.isEmpty())
            name = QStringLiteral("<?>");
    }
    dataSet.FieldByName(QStringLiteral("Name")).SetAsString(name);
}

// ---- Field input -------------------------------------------------------------

void TKRDB::beginEdit()
{
    // Leaves an edit or insert that is already open as it is, so the setters below can call this
    // for each input.
    if (editing(QMain))
        return;
    // The window goes first so that its own edit command runs. The state is tested again
    // afterwards, because that command may have declined.
    if (m_host)
        m_host->miEditClick();
    // Without a window (or when it did not start the edit) the module does.
    if (!editing(QMain))
        QMain.Edit();
}

// The edit has to begin before the field is written. The window receives the text as typed, while
// the field gets the version with the capital letter if the option BFL is set.
void TKRDB::QMainNachnameSetText(db::Field& field, const QString& text)
{
    beginEdit();
    field.SetAsString(CapitalizeFirst(text, Optionen.BFL ? 1 : 0));
    if (m_host)
        m_host->SetFieldFirstLetter(field.FieldName(), text);
}

void TKRDB::QMainPTelSetText(db::Field& field, const QString& text)
{
    beginEdit();
    const QString umgesetzt = SlashToDash(text);
    field.SetAsString(umgesetzt);
    if (!m_host)
        return;
    // The control still shows the typed text, so the converted one is written back into the
    // control that belongs to the field.
    for (const Telefonfeld& t : kTelefonfelder) {
        if (field.FieldName().compare(QLatin1String(t.feld), Qt::CaseInsensitive) == 0)
            m_host->SetEditText(L(t.control), umgesetzt);
    }
}

namespace {

// A date typed as digits alone with its year ("211285", "21121985") in the
// points' form. Four digits ("2012") carry no year: no date of a birth or an
// anniversary, so they stay as typed and are refused.
QString MitJahrGetippt(const QString& text)
{
    // Digits of any other count, and text with points, go back unchanged. "211285" is cut into 21,
    // 12 and 85 and gives "21.12.85"; "21121985" gives "21.12.1985".
    const QString t = text.trimmed();
    const bool ziffern = std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    if (!ziffern || (t.size() != 6 && t.size() != 8))
        return text;
    return t.left(2) + u'.' + t.mid(2, 2) + u'.' + t.mid(4);
}

} // namespace

// Handles the seven dates with a year. An empty text clears the field; other text gets its points,
// then a completed year, and is then converted. Both a conversion error and an impossible day
// leave the date invalid and lead to the same message.
void TKRDB::QMainGeburtstagSetText(db::Field& field, const QString& text)
{
    if (text.isEmpty()) {
        try {
            field.Clear();
        } catch (const db::DbError&) {
        }
        return;
    }
    QDate date;
    try {
        date = DateTextToDate(CompleteDateYear(MitJahrGetippt(text)));
    } catch (const EConvertError&) {
    }
    if (!date.isValid()) {
        // Keeping the old date without a word would let a typo go unnoticed;
        // the silent abort keeps the typed text in its control and refuses
        // the post until it is mended or cancelled.
        ui::MessageDlg(QStringLiteral("Die Eingabe \"%1\" im Datenfeld %2 ist kein gültiges Datum.")
                           .arg(text, LocaleUpperCase(field.FieldName())),
                       ui::MsgKind::Error, ui::BtnOk);
        db::Abort();
    }
    try {
        field.SetAsDate(date);
    } catch (const db::DbError&) {
        // Not in edit state: the entry controls start the edit before they write.
    }
}

// Takes a day and month and stores them as a date in the year 2000. Clearing the field takes a
// separate path, since an empty text could not be converted.
void TKRDB::QMainNamenstagSetText(db::Field& field, const QString& text)
{
    try {
        if (text.isEmpty()) {
            if (!editing(QMain)) {
                beginEdit();
                field.Clear();
                if (m_host)
                    m_host->SetFieldFirstLetter(field.FieldName(), QString());
            } else {
                field.Clear();
            }
            return;
        }
        beginEdit();
        QString t = text;
        int flags = 0;
        NormalizeDateText(t, flags);
        // The year 2000 was a leap year, so 29.02. is accepted as a name day. From "24.12." the
        // first five characters give "24.12" and the stored date is 24.12.2000.
        const QDate date = DateTextToDate(t.left(5) + QStringLiteral(".2000"));
        field.SetAsDate(date);
        if (m_host)
            m_host->SetEditText(QStringLiteral("EDBEdit11"), t.left(5));
    } catch (...) {
        ui::MessageDlg(QStringLiteral("Die Eingabe \"%1\" im Datenfeld NAMENSTAG ist nicht gültig.").arg(text),
                       ui::MsgKind::Error, ui::BtnOk);
        // Thrown from the handler and not from the try block, so the abort reaches the caller and
        // is not caught here again.
        db::Abort(); // as with the other dates: the post waits for a valid day
    }
}

// Drops the fixed year: 24.12.2000 is shown as "24.12". With field events off the text is empty,
// even though the field holds a date.
QString TKRDB::QMainNamenstagGetText(const db::Field& field, bool) const
{
    QDate date;
    if (!fieldEvents() || !datumGesetzt(field, date))
        return {};
    return DateToStrDE(date).left(5);
}

QString TKRDB::QMainMarkGetText(const db::Field& field, bool) const
{
    // Without a record there is no yes or no to show, so an empty table gives empty text and not
    // "Nein".
    if (QMain.IsEmpty())
        return {};
    return field.AsBoolean() ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

// ---- Postal address ------------------------------------------------------------

void TKRDB::FillPostAnschrift(int art)
{
    ::FillPostAnschrift(Listen.PostAnschrift, art, postQuelle(QPrint), kKRDBPostFehlercodes);
}

// Works on the query passed in, at its current record, and writes into the caller's list. The
// module decides just the set of error codes.
void TKRDB::BuildPostAnschrift1(QStringList& list, db::Query& query)
{
    BuildPostAnschrift(list, 1, postQuelle(query), m_viewer ? kAVPostFehlercodes : kKRDBPostFehlercodes);
}

void TKRDB::BuildPostAnschrift2(QStringList& list, db::Query& query)
{
    BuildPostAnschrift(list, 2, postQuelle(query), m_viewer ? kAVPostFehlercodes : kKRDBPostFehlercodes);
}

void TKRDB::ResetPostAnschrift(int count)
{
    InitPostAnschrift(count, Listen.PostAnschrift);
}

QString TKRDB::UpperIf(const QString& text, bool flag)
{
    return ::UpperIf(text, flag);
}

// Asks the query to bring its data to disk. The pointer is tested because the module may not exist
// yet or may be gone already.
void SaveAdresseChanges()
{
    try {
        if (KRDB && KRDB->QMain.Active())
            KRDB->QMain.FlushToDisk();
    } catch (...) {
        // Nothing to report: every post is committed before this runs.
    }
}

// ---- The twin on a further folder --------------------------------------------

TKRDB_AV::TKRDB_AV(IAddressHost* host)
    : TKRDB(host, true)
{
    // The base class was told that this is a viewer, so it has set up the handlers but left KRDB
    // untouched and opened nothing.
    KRDB_AV = this;
}

TKRDB_AV::~TKRDB_AV()
{
    // The base destructor runs after this one. It compares with KRDB, which does not point here,
    // so the main module stays registered.
    if (KRDB_AV == this)
        KRDB_AV = nullptr;
}

// Prepares the query that the viewer's FillPostAnschrift reads, so it has to run first. All
// addresses are opened, and the wanted one is then made the current record.
void TKRDB_AV::OpenQPostAdresse(int nr, int art)
{
    try {
        // The print columns with the town lines of both addresses.
        QString select = GetPrintSQL(false);
        // The two extra columns are inserted by replacing the exact text " From krdaten.db". If
        // GetPrintSQL spells it differently, the replacement does nothing and the columns are
        // missing.
        select.replace(QStringLiteral(" From krdaten.db"),
                       QStringLiteral(", plz2 || ' ' || ort2 AS Adresse2, pplz2 || ' ' || ort2 AS Postfachadresse2"
                                      " From krdaten.db"));
        QPostAdresse.Close();
        QPostAdresse.SetDatabaseName(Ordner());
        QPostAdresse.SQL().SetLines({select, QStringLiteral("WHERE"), QStringLiteral("(nr >= 1)"),
                                     QStringLiteral("ORDER BY nr")});
        QPostAdresse.Open();
        QPostAdresse.Locate(QStringLiteral("nr"), nr);
    } catch (...) {
        AddProtokollEntry(QStringLiteral("Fehlercode <26020>: AV.Multi_DBPfad: ") + Ordner(), false);
        AddProtokollEntry(QStringLiteral("Fehlercode <26020>: Fehler beim Verbinden mit der Datenbank."), true);
        ui::MessageDlg(QStringLiteral("Fehlercode <26020>: Fehler beim Verbinden mit der Datenbank.\r"
                                      "Datenbank nicht vorhanden oder fehlerhaft."),
                       ui::MsgKind::Error, ui::BtnOk);
    }
    (void)art;
}

// Reads the viewer's own query but fills the same shared list as the main module, so each call
// replaces the lines that the other one may have left there.
void TKRDB_AV::FillPostAnschrift(int art)
{
    ::FillPostAnschrift(Listen.PostAnschrift, art, postQuelle(QPostAdresse), kAVPostFehlercodes);
}

// Counterpart of SaveAdresseChanges for the viewer's query. afterChange picks one of the two, so a
// post flushes the module it belongs to.
void SaveAdresseAVChanges()
{
    try {
        if (KRDB_AV && KRDB_AV->QMain.Active())
            KRDB_AV->QMain.FlushToDisk();
    } catch (...) {
        // Nothing to report: every post is committed before this runs.
    }
}
