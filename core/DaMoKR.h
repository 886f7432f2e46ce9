#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/Query.h"
#include "platform/db/Table.h"

// The address data module: every dataset on KRDaten.db of the current data
// folder (DBPath) and the record rules of the address book, headless. The
// main window's grid and entry controls show QMain; printing and the
// postal-address commands read QPrint; the info panel's name list reads
// QNamen.

// What the module asks of the window that shows its addresses. The main
// window implements it; until one is installed (and in tests that do not
// care) nothing is called, and editing starts on the module's own.
class IAddressHost {
public:
    virtual ~IAddressHost() = default;

    // Puts the current address into edit state (with the window's own
    // preparations: saved SQL, input order).
    virtual void miEditClick() = 0;
    // Writes the text, first letter upper-cased when BFL is on, into every
    // entry control bound to the field.
    virtual void SetFieldFirstLetter(const QString& feldName, const QString& text) = 0;
    // Text of an entry control, and writing into one ("EDBEdit59" picture
    // path, "EDBEdit11" name day, "EDBEdit12" telephone ...).
    virtual QString EditText(const QString& controlName) = 0;
    virtual void SetEditText(const QString& controlName, const QString& text) = 0;
    // Puts back the SQL saved when the edit began, and re-sorts, reopens
    // and locates AktNr; both do nothing while RequeryOn is off.
    virtual void RestoreMainSQL() = 0;
    virtual void SetSortierung(int modus, const QString& felder) = 0;
    virtual void SetEditColor() = 0;
    virtual void CheckDateFields() = 0;
    virtual void SetUndoArray() = 0;
    virtual void SetRecordControls() = 0;
    virtual void SetStatusBar() = 0;
    virtual void ShowBild(const QString& pfad) = 0;
    // Next generated number, advancing the generator (1 Nummer, 2 Nummer2).
    virtual QString GetNextNummer(int art) = 0;
    // The window's fields the module writes.
    virtual void SetAktNr(int nr) = 0;
    virtual void SetStateBeforeCancel(db::DataSetState state) = 0;
    virtual void SetAdrDBOpen(bool open) = 0;
    // Caption of the name list's panel ("Namensliste  [<count>]").
    virtual void SetNamenslisteCaption(const QString& caption) = 0;
    // Whether the window is shown (record changes refresh it only then).
    virtual bool IsShown() const = 0;
};

// Lines "name:00042" of every address, rebuilt by TKRDB::FillNamensListe.
extern QStringList NamensListe;

class TKRDB {
public:
    // Sets KRDB, then creates a missing table, builds the file list of the
    // database, makes its files writable and opens the datasets on DBPath.
    explicit TKRDB(IAddressHost* host = nullptr);
    virtual ~TKRDB();
    TKRDB(const TKRDB&) = delete;
    TKRDB& operator=(const TKRDB&) = delete;

    void SetHost(IAddressHost* host) { m_host = host; }
    IAddressHost* Host() const { return m_host; }

    db::Query QMain;   // live; the main window's address list
    db::Query QPrint;  // printing, lists, postal addresses
    db::Query KRQuery; // spare query of the address reorganisation
    db::Query QNamen;  // name list
    db::Table TExclusive;

    // ---- Schema (the table and its files)
    void DataModuleCreate();
    void CreateTable();                     // errors swallowed
    static bool ConvertTable();             // upgrades DBPath's table; see TabellenSchema
    static bool ListContains(const QString& name, const QStringList& list);
    static void ExecSQL(const QString& sql, db::Query& query); // errors swallowed
    bool DropTable();
    bool OpenExclusive();
    bool TestExclusive();
    void CloseExclusive();
    void MakeFilesWritable();

    // ---- Datasets
    void OpenDB();
    void OpenQMain();
    void OpenQNamen();
    void FillNamensListe();
    // The name list and its count read anew (after rows written past the
    // data module, as an import writes them).
    void RefreshNamen() { refreshNamen(); }
    QString GetDatensatzName(db::DataSet& dataSet) const;
    QString GetPrintFullName() const;
    // Whether an address other than the one numbered nr holds wert in the
    // column feldName. The value is passed as a parameter.
    bool IsNummerUsed(const QString& feldName, const QString& wert, int nr);

    // ---- Events of QMain (public: other commands call some directly)
    void QMainAfterInsert(db::DataSet& dataSet);
    void QMainBeforePost(db::DataSet& dataSet);
    void QMainAfterPost(db::DataSet& dataSet);
    void QMainBeforeCancel(db::DataSet& dataSet);
    void QMainAfterCancel(db::DataSet& dataSet);
    void QMainAfterDelete(db::DataSet& dataSet);
    void QMainCalcFields(db::DataSet& dataSet);
    void SMainDataChange(db::DataSet& dataSet, db::Field* field);
    void QNamenCalcFields(db::DataSet& dataSet);

    // ---- Field input and display of QMain
    void QMainNachnameSetText(db::Field& field, const QString& text);
    void QMainPTelSetText(db::Field& field, const QString& text); // and its seven twins
    void QMainGeburtstagSetText(db::Field& field, const QString& text);
    void QMainNamenstagSetText(db::Field& field, const QString& text);
    QString QMainNamenstagGetText(const db::Field& field, bool displayText) const;
    QString QMainMarkGetText(const db::Field& field, bool displayText) const;

    // ---- Postal address lines into Listen.PostAnschrift
    void FillPostAnschrift(int art);
    void BuildPostAnschrift1(QStringList& list, db::Query& query);
    void BuildPostAnschrift2(QStringList& list, db::Query& query);
    void ResetPostAnschrift(int count);
    static QString UpperIf(const QString& text, bool flag);

protected:
    // The twin on a further folder (TKRDB_AV): opens nothing at creation.
    TKRDB(IAddressHost* host, bool viewer);
    // The folder of the datasets: DBPath, or the viewer's.
    QString Ordner() const;
    bool m_viewer = false;

private:
    bool& fieldEvents() const;
    bool& postByUser() const;
    void setupQMain();
    void beginEdit();
    void afterChange(bool undo, bool flush);
    void refreshNamen(); // after a new, changed or deleted address
    void namenAnzahl();  // the name list's count on the window, once its keys are read
    void writeShadows(db::DataSet& dataSet);
    void checkUnique(db::DataSet& dataSet, const QString& feldName, bool enabled);

    IAddressHost* m_host = nullptr;
    db::Subscription m_namenKeys; // waits for the rest of the name list's keys
};

// The module in use (set while an instance exists).
extern TKRDB* KRDB;

// The flags of the address viewer: its field events, its Save command
// posting without the save question, and a running operation on its
// whole table, which disables its record and tool buttons meanwhile.
extern bool AVFieldEventsActive;
extern bool AVPostByUser;
extern bool AVDBOperationActive;

// The address module of the address viewer: the same query and record
// rules on the folder AdressViewerVerwaltung.DBPfad, bound to the viewer
// (its IAddressHost). No print query, name list, exclusive table or
// generated numbers; Ort2 takes a capital first letter too. Its own error
// codes 26010 to 26040.
class TKRDB_AV : public TKRDB {
public:
    explicit TKRDB_AV(IAddressHost* host = nullptr);
    ~TKRDB_AV() override;

    db::Query QPostAdresse; // the postal-address lines of one address

    // Opens QPostAdresse on the viewer's folder on the address nr with the
    // columns of address art (1, 2); reported as 26020.
    void OpenQPostAdresse(int nr, int art);
    // The postal address of QPostAdresse's row into Listen.PostAnschrift.
    void FillPostAnschrift(int art);
};

extern TKRDB_AV* KRDB_AV;

// The flush after a post of the viewer (every post is already on disk).
void SaveAdresseAVChanges();

// Writes the posted changes of KRDB's QMain to disk; a closed dataset or a
// missing module is ignored.
void SaveAdresseChanges();

// Name list entries: "Muster, Hans" from the name parts; without a surname
// the first names, then the company, then "<?>".
QString BuildNamensListeName(const QString& nachname, const QString& vorname, const QString& vorname2,
                             const QString& firma);
