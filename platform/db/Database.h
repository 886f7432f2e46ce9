#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Field.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class DataSet;
struct DatabaseImpl;

// One row of Database::ReadSelect: its result columns by position, read as
// a dataset's field of that type reads them.
class SelectRow {
public:
    int ColumnCount() const;
    // The column's name as the statement gives it (its alias).
    QString ColumnName(int column) const;
    bool IsNull(int column) const;
    QString AsString(int column) const; // as a text field
    QDate AsDate(int column) const;     // as a date field (invalid when none)
    // The value as SQLite holds it, without converting it: its kind, and
    // the text of a text value (UTF-8, valid until the next row) or the
    // number of an integer value (the other is left as it is).
    enum class RawType { Null, Integer, Text, Other };
    RawType Raw(int column, QByteArrayView& text, qint64& integer) const;
    // The value as text, as SQL's || joins it (a NULL as empty text):
    // UTF-8, valid until the next row.
    QByteArrayView Text(int column) const;
    // The same as SQL's upper() writes it (a NULL as empty text), into out.
    void Upper(int column, std::string& out) const;

private:
    friend class Database;
    friend class DataSet;
    explicit SelectRow(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    sqlite3_stmt* m_stmt;
};

// One data folder: the table files in it (one SQLite file per table, named
// as the program names the table, "KRDaten.db"; the table inside is named
// after the file's stem) and one connection to them, shared by every dataset
// of this process on that folder. Several folders can be open at once (the
// current database, a viewed one, the further databases of the overview).
//
// Datasets find their database through DataSet::SetDatabaseName; a data
// module needs this class only for transactions and table questions.
//
// Files: rollback journal (not WAL), so that a closed table file is complete
// for copies; full sync; a busy timeout for folders on a share.
//
// Locks: every process that has a table open holds a shared advisory lock
// on it (in the folder's lock file "Mirvelo.lck"); an exclusive open, a DROP
// TABLE and an ALTER TABLE need that no other process holds it. Datasets of
// this process never block each other.
class Database {
public:
    // The open database of the folder, opened on first use and shared; it
    // closes when the last holder lets go. Throws DbError (NotFound) when
    // the folder does not exist.
    static std::shared_ptr<Database> ForFolder(const QString& folder);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Absolute path of the folder, with "/" separators.
    const QString& Folder() const;

    // Table files are found whatever the case of their name ("krdaten.db"
    // finds "KRDaten.DB"); a name without extension means ".db". A file too
    // short to hold a table (a crash while it was made) counts as missing,
    // and CREATE TABLE replaces it.
    bool TableExists(const QString& tableName) const;
    // Full path of the table file, empty when there is no file.
    QString TableFilePath(const QString& tableName) const;
    // Columns of a table with their types and declared type texts.
    QList<FieldDef> TableFields(const QString& tableName);

    // Indexes, kept in the table file and written with every change of its
    // rows. Statements and filters look rows up through them first and then
    // check their conditions as before, so the rows found stay the same.
    // Each call does nothing when its index is there already.
    //
    // On a column (ranges and equality of numbers and dates), or on the
    // German upper case of a text column (begins-with and equality
    // comparisons that ignore case). Several columns joined by '+'
    // ("GBSi+Nr+Geburtstag") make one index of them in that sequence (not in
    // upper case): a statement that reads only those columns is answered
    // from the index alone, without reading the rows (a covering index).
    void CreateIndex(const QString& tableName, const QString& column, bool upperCase = false);
    // On a text column in the German order of ORDER BY (case and accents
    // ignored, ties in key order), so that the whole table sorted by that
    // column is read along the index instead of being sorted. Several text
    // columns joined by '+' ("Nachname+Vorname") make one index for an
    // ORDER BY of those columns in that sequence.
    void CreateOrderIndex(const QString& tableName, const QString& column);
    // The text index: a trigram index over the upper case of every text
    // and memo column, kept by triggers, that finds the rows holding a text
    // of three or more letters anywhere (LIKE '%...%' on those columns). A
    // table that gained text columns since gets it built anew. progress
    // hears (rows done, rows in all) while the rows are read in.
    void CreateTextIndex(const QString& tableName, const std::function<void(qint64 done, qint64 total)>& progress = {});
    // Whether the table has that index (column names in any case).
    struct IndexSet {
        // Lower-case column names, as in CreateIndex / CreateOrderIndex.
        std::vector<QString> indexed;
        std::vector<QString> upperIndexed;
        std::vector<QString> orderIndexed;
        bool text = false;
        bool Has(const QString& column, bool upperCase = false) const;
        bool HasOrder(const QString& column) const;
    };
    // Every index of the table from one read of its schema (each Has* call
    // below reads it anew).
    IndexSet Indexes(const QString& tableName);
    bool HasIndex(const QString& tableName, const QString& column, bool upperCase = false);
    bool HasOrderIndex(const QString& tableName, const QString& column);
    bool HasTextIndex(const QString& tableName);

    // The state of a table's rows: another text after any committed change
    // of its file, by this connection or another program (and after the
    // file was let go and attached anew, which a caller sees as a change).
    // Reads compared against it saw one state of the table.
    QString ChangeStamp(const QString& tableName);

    // Puts the complete table file newFile in place of the table's file by
    // rename: the old file is first renamed to keepOldAs (same volume), then
    // newFile takes the table's name; when that fails the old file is put
    // back. Needs that no other program holds the table; this process's
    // datasets on it are closed (their holders reopen them). The new file
    // must hold one table. Throws DbError; the table is then as before.
    void ReplaceTableFile(const QString& tableName, const QString& newFile, const QString& keepOldAs);

    // Several files of the folder replaced as one (tables and any other
    // file, e.g. pick lists): every table among them is held exclusively
    // for the swap (DbError Locked while another program has it open) and
    // this process's datasets on it are closed. Before the first rename an
    // intent record (FileReplacement::IntentFileName) naming every file is
    // put on the disk; the renames follow, the folder is synced, and only
    // removing the record makes the new set count. A failure on the way
    // puts every old file back and throws DbError; a crash leaves the
    // record, and RecoverReplace puts the old files back at the next start.
    // The new files must be complete and on the disk already. Entries whose
    // name has no file in the folder are added (and removed on the way back).
    // newFile lies in a working folder (all of one replacement in the same)
    // under the file's name, any letter case; keepOldAs is newFile + ".alt"
    // (DbError State otherwise): the recovery checks a record against that.
    // A file already under keepOldAs is removed only when the folder holds
    // the file it belonged to (DbError State otherwise).
    struct FileReplacement {
        QString name;      // file name in the folder, any letter case
        QString newFile;   // the complete new file, same volume
        QString keepOldAs; // where the old file goes, same volume
    };
    void ReplaceFiles(const QList<FileReplacement>& files);
    static QString IntentFileName(); // "Mirvelo.tausch"
    // The working folders inside a data folder through which new and old
    // files move: "KRDBTemp" (rebuilt tables) and "KRDBRestore" (restored
    // files). newFile and keepOldAs must lie in one of them or in the
    // folder itself (DbError State otherwise); a record naming anything
    // else is not obeyed.
    static QString RebuildFolderName();
    static QString RestoreFolderName();
    static QStringList ReplaceFolderNames();

    // Undoes a replacement the intent record of folder shows unfinished
    // (a crash or kill during ReplaceFiles): each old file goes back under
    // its name, a new file back to where it came from. Runs before any
    // table of the folder is opened; does nothing while another program
    // holds the folder's maintenance lock (it may be replacing right now).
    // Returns what it did for the log, empty when there was nothing to do.
    // Throws DbError when a file cannot be put back (the record stays), and
    // DbError Damaged when the record cannot be obeyed (cut short, a line
    // it never holds, a name outside the folder, a link or a folder in its
    // place): then nothing is changed, the record and the working folders
    // stay, and the message names the record and what the working folders
    // hold. The same when the record reads well but does not fit the files
    // it names: names that break the rule of FileReplacement, or files
    // lying otherwise than a kill of its swap leaves them (a changed name
    // or flag would make the undo miss the old file). Files are renamed
    // and removed as names: a link is never followed.
    static QString RecoverReplace(const QString& folder);

    // The folder's maintenance lock: held by a rebuild, a restore and each
    // replacement for their whole run, so that another program's start
    // neither undoes their swap nor removes their working files. Counted;
    // DbError (Locked) while another program holds it.
    void LockMaintenance();
    void UnlockMaintenance();

    // Memory of work on whole tables. Normally reads go through a memory
    // mapping (every page read stays resident while the table is open) and
    // sorts and statement journals stay in memory: fastest for the program's
    // everyday work. Bounded, reads go through the page cache and a sort
    // larger than the cache spills to temporary files, so that a rebuild or
    // check of a table of any size needs the same memory; bulk writes
    // (BulkWrite, RestoreIndexes) keep a smaller page cache and text-index
    // buffer. Not inside a transaction (DbError State).
    void SetBoundedMemory(bool on);
    bool BoundedMemory() const;
    // SQLite's quick check of the table file whatever its size (a file up
    // to 64 MB gets it when first opened): every page, every record's format
    // and NOT NULL columns, read through a small cache. Throws DbError
    // (Damaged) when the file is damaged.
    void CheckTable(const QString& tableName);
    // The full check of a finished table before it is put in place: every
    // page and record, every index against its rows (SQLite's integrity
    // check) and the text index's own check. Throws DbError (Damaged).
    void CheckTableThorough(const QString& tableName);
    // Schema objects of the table file the engine did not make itself:
    // views, triggers (other than the text index's, word for word), other
    // tables. Each as "type name". Empty for a table the program made.
    QStringList ForeignObjects(const QString& tableName);
    // Every schema object of the table file as SQLite keeps it (the
    // table, its indexes, triggers, the text index's tables), without
    // SQLite's own.
    struct SchemaObject {
        QString type, name, table, sql;
    };
    QList<SchemaObject> SchemaObjects(const QString& tableName);

    // Runs one local-SQL statement that returns no rows; returns the number
    // of rows changed (see Query for the SQL the engine understands).
    int ExecSQL(const QString& sql, const QVariantMap& params = {});
    // Runs one local-SQL SELECT once, forward only, and hands each row to
    // row: no keys, no page cache, no fields. For a walk over many rows that
    // only reads them. An ORDER BY is applied as SQLite orders (numbers and
    // dates in their order, texts by code point), not in the German order
    // of a dataset; without one the rows come in the table's order.
    void ReadSelect(const QString& sql, const std::function<void(const SelectRow&)>& row,
                    const QVariantMap& params = {});
    // The steps of SQLite's virtual machine in every ReadSelect of this
    // process so far: grows with the index entries and rows a statement
    // walks, not only with those it hands back.
    static qint64 ReadSelectSteps();

    // Exclusive use of a table by this process: fails with DbError (Locked)
    // while another process has it open. Counted: each call needs its
    // ReleaseExclusive. Table::SetExclusive uses it.
    void AcquireExclusive(const QString& tableName);
    void ReleaseExclusive(const QString& tableName);

    // Explicit transaction for bulk work: posts and statements are committed
    // together by Commit (or undone by Rollback); AfterPost still runs per
    // post. Without one, every post and statement commits on its own.
    void StartTransaction();
    // Inside the transaction: the table is written in bulk until Commit
    // or Rollback. Its text index takes the rows added meanwhile in one
    // statement at Commit instead of one at a time (the trigram index
    // writes its pending terms out at every statement, which makes
    // row-by-row inserts slow); rows that were there before keep their
    // upkeep when changed or deleted. Its page cache is larger meanwhile.
    // Rollback undoes it with the rest.
    void BulkWrite(const QString& tableName);
    // A large import (outside a transaction): the table's column indexes
    // are dropped and the text index takes no new rows, so that rows are
    // written without them, and RestoreIndexes makes the column indexes
    // again from all rows and gives the text index the new rows at once,
    // which is far quicker than keeping them row by row. Meanwhile the
    // table is held exclusively; statements find the same rows without
    // the indexes (the text index counts as missing). False (nothing done)
    // while another program has the table open. A crash in between leaves
    // the rows, no column indexes and a text index known to be incomplete:
    // the program makes them at its next start. RestoreIndexes makes every
    // index it can and throws DbError naming those it could not (the table
    // works without them).
    bool SetIndexesAside(const QString& tableName);
    void RestoreIndexes(const QString& tableName);
    void Commit();
    void Rollback();
    bool InTransaction() const;

private:
    friend class DataSet;
    friend struct Cursor;
    friend class Transaction;
    explicit Database(const QString& folder);

    std::unique_ptr<DatabaseImpl> d;
};

// Copies of several table files as they stand at one moment: one read
// transaction over all of them, held from the constructor to End (or the
// destructor), so that a commit of another program over several tables is
// in every copy or in none. Commits under way are waited for (DbError
// Locked, naming the table, when they do not end in time); later ones wait
// for End. A commit another program left cut short (a hot journal) is
// rolled back first, as any opening of the table does; nothing else is
// written to the sources. Throws DbError (Locked, Damaged, DiskFull, Io).
class TableSnapshot {
public:
    explicit TableSnapshot(const QStringList& sources);
    ~TableSnapshot();
    TableSnapshot(const TableSnapshot&) = delete;
    TableSnapshot& operator=(const TableSnapshot&) = delete;
    // Copies one of the sources into target (a new or empty file, without
    // a journal: it counts only once the caller has checked and synced
    // it). progress(done, total) in bytes; returning false cancels (false
    // is returned, target is left for the caller to remove).
    bool CopyTable(const QString& source, const QString& target,
                   const std::function<bool(qint64 done, qint64 total)>& progress = {});
    // Lets other programs commit again.
    void End();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Checks a copy of a table (every page, record and constraint: SQLite's
// quick_check with the engine's SQL functions). name (the table's own
// file) is named in the message. progress(done, total) in bytes read, an
// estimate; returning false cancels (false is returned). Throws DbError
// Damaged when the copy is not whole.
bool CheckTableCopy(const QString& file, const QString& name,
                    const std::function<bool(qint64 done, qint64 total)>& progress = {});

// Test seam of ReplaceFiles: called before each step ("intent", "old
// <name>", "new <name>", "sync", "commit"). A DbError thrown from it fails
// the step (the replacement is undone); a ReplaceKilled stops it there as a
// kill would (nothing is undone, the intent record stays).
struct ReplaceKilled {};
void SetReplaceFaultHook(std::function<void(const QString& step)> hook);

// Whether statements and filters look rows up through the indexes before
// they check their conditions row by row. On by default; the rows found
// are the same either way (tests and benchmarks compare both).
void SetIndexesUsed(bool used);
bool IndexesUsed();

// Commits on Commit(); rolls back when destroyed without it (an exception
// on the way leaves the tables as before the transaction).
class Transaction {
public:
    explicit Transaction(std::shared_ptr<Database> database);
    explicit Transaction(const QString& folder);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    std::shared_ptr<Database> m_database;
    bool m_done = false;
};

} // namespace db
