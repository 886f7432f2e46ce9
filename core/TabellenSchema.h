#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/TabellenSpalten.h"

namespace db {
class Query;
class Table;
struct FieldDef;
} // namespace db

// The four main tables of a data folder as statements: creation of a
// missing table, the in-place upgrades of older address and appointment
// tables, drop, and the exclusive probes that maintenance runs first. The
// columns themselves are listed in TabellenSpalten.
//
// The address data module (TKRDB) and the appointment data module
// (TKRTermin) offer these under their own names; the upgrades run before
// either module exists, so nothing here needs a module instance.

// Progress of an upgrade as the progress window shows it (total, done,
// text); tests listen to it.
using SchemaProgress = std::function<void(int total, int done, const QString& text)>;

// Set by the upgrades when they added columns during this run; the list
// loaders merge their caption lists and the windows fall back to their
// design grid layouts.
extern bool AdrTabelleKonvertiert;
extern bool TerminTabelleKonvertiert;

// "KRDaten.db", "MVTermin.db", "MVTask.db", "MVNote.db".
QString TabellenDatei(TTabelle tabelle);

// The CREATE TABLE statement as lines: "CREATE TABLE \"KRDaten.DB\"", "(",
// one "name type," line per column, "PRIMARY KEY(Nr)", ")".
QStringList CreateTableLines(TTabelle tabelle);

// The same with the columns in the order given (names in any letter
// case; names the table does not have are left out, and so are its
// columns not named): the table as an upgrade leaves an older one, its
// added columns last.
QStringList CreateTableLines(TTabelle tabelle, const QStringList& spaltenFolge);

// Whether the table file exists in the folder (any letter case).
bool TabelleVorhanden(const QString& folder, TTabelle tabelle);

// Runs the CREATE TABLE through query (its SQL is replaced, so the caller
// reopens it afterwards). Nothing is shown: a table that could not be
// created shows up when its query fails to open. Returns false then.
bool CreateTabelle(db::Query& query, const QString& folder, TTabelle tabelle);

// Creates the indexes of the address table that are missing (see the
// engine's Database::CreateIndex and CreateTextIndex): the date columns and
// their day shadows, the upper case of the names, places and numbers the
// filter bar compares by their beginning, and the text index of the
// full-text search. One that cannot be created is logged; the table works
// without it. Returns false then. progress hears the rows read into the
// text index (total 1000, done per mille).
bool CreateAdressIndizes(const QString& folder, const SchemaProgress& progress = {}, QString* grund = nullptr);

// The same for the appointment table: its date, and the upper case of the
// title, category, status and date text that the quick filter compares by
// their beginning.
bool CreateTerminIndizes(const QString& folder, const SchemaProgress& progress = {}, QString* grund = nullptr);

// The indexes of the table, when it has any (see above); true otherwise.
// The first failure's reason (a full disk, say) into *grund.
bool CreateTabellenIndizes(const QString& folder, TTabelle tabelle, QString* grund = nullptr);

// Whether the columns (as Database::TableFields gives them) are those of
// the program's own table: every column one of the table's with the same
// type text (letter case and blanks ignored), and every column there that
// the upgrades do not add. Empty when they are; else the reason, naming
// the first column that differs.
QString EigeneSpaltenAbweichung(TTabelle tabelle, const QList<db::FieldDef>& felder);

// The statement that creates the empty name-day register "Namenstage.db".
QString NamenstagCreateSQL();

// Creates each of MVTermin.db, MVTask.db and MVNote.db that is missing,
// empty and silently. Throws DbError when the folder cannot be used at all.
void CreateMissingTerminTables(const QString& folder);

// "DROP TABLE \"krdaten.db\"" (or mvtermin.db, mvtask.db, mvnote.db)
// through query; false on any error (another program holds the table).
bool DropTabelle(db::Query& query, const QString& folder, TTabelle tabelle);

// Opens the table exclusively through table and leaves it open, or, as a
// probe (keepOpen false), closes it again at once. When another program
// holds the table, the box "Die <Termin->Datenbank kann für diese
// Bearbeitung ..." with help context 900 is shown and the result is false.
// Other errors pass to the caller.
bool OpenTabelleExklusiv(db::Table& table, const QString& folder, TTabelle tabelle, bool keepOpen);
// The text of that box: "Die <Termin->Datenbank kann für diese
// Bearbeitung\rnicht im Exklusive-Modus geöffnet werden. ..." (also for a
// bulk write another program's hold refused).
QString ExklusivMeldung(TTabelle tabelle);
// Closes an exclusive table; errors are ignored, there is nothing to save.
void CloseTabelleExklusiv(db::Table& table);

// True when an entry of list equals name, both in plain upper case.
bool ListContains(const QString& name, const QStringList& list);

// Closes query, makes sql its only line and executes it. Returns false on
// any error, with the engine's text in error when asked for.
bool ExecSQLLine(db::Query& query, const QString& sql, QString* error = nullptr);


// Adds the columns an older KRDaten.db lacks, then splits titles out of
// the salutations and sets empty address kinds to False. A column that
// cannot be added is logged and reported with "Fehlercode <1540>" and
// counts as not added. Returns AdrTabelleKonvertiert.
bool ConvertTable(const QString& folder, const SchemaProgress& progress = {});

// Adds TSerienNr, Prioritaet, TStatus and STSettings to an older
// MVTermin.db (existing rows keep them empty) and makes the indexes it
// lacks (CreateTerminIndizes). A column that cannot be added is logged and
// reported with "Fehlercode <7011>". Returns TerminTabelleKonvertiert.
bool ConvertTerminTable(const QString& folder, const SchemaProgress& progress = {});
