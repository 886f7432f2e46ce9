#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/Field.h"

namespace db {

class Database;
class SelectRow;
struct Cursor;
struct Observers;
struct Value;

enum class DataSetState {
    Inactive,
    Browse,
    Edit,
    Insert,
    CalcFields, // only while OnCalcFields runs
};

struct LocateOptions {
    bool caseInsensitive = false; // German upper case on both sides
    bool partialKey = false;      // a text value matches the beginning of the field
};

struct FilterOptions {
    bool caseInsensitive = false;
    bool noPartialCompare = false; // "*" in a literal is a plain character
    // Only a final "*" of a literal longer than one character is a wildcard
    // (begins with the text before it); any other "*" is a plain character.
    bool onlyFinalStar = false;
};

// A position that survives scrolling and refreshing (the record's key).
struct Bookmark {
    qint64 key = 0;
    int row = -1;
    bool IsValid() const { return row >= 0; }
};

// What a view (grid model, bound control) hears from the dataset. Nothing is
// sent while controls are disabled; EnableControls then sends one Reset.
struct DataChange {
    enum class Kind {
        Reset,         // opened, closed, refreshed, filtered, rows inserted or deleted, controls enabled again
        Scrolled,      // the current record moved
        RecordChanged, // values of the current record changed (field set, edit began, post, cancel)
        StateChanged,  // Inactive / Browse / Edit / Insert
        RowsAppended,  // the rest of the keys arrived (SetKeysInBackground): rows after the known ones
    };
    Kind kind;
    const Field* field = nullptr; // RecordChanged by this one field; else nullptr
};

// Unsubscribes when destroyed; may outlive the dataset.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription();
    void Reset();

private:
    friend class DataSet;
    Subscription(std::weak_ptr<Observers> owner, int id) : m_owner(std::move(owner)), m_id(id) {}
    std::weak_ptr<Observers> m_owner;
    int m_id = 0;
};

// A dataset over one data folder: the common part of Query and Table.
// Main thread only.
//
// Rows: the dataset keeps the ordered keys of its result and reads the rows
// in pages on demand, so opening, counting and scrolling a million rows
// stays interactive and memory stays bounded. A query with DISTINCT, GROUP
// BY, aggregates or joins is read whole instead (such results are small).
//
// Editing (live datasets only, see Query::SetRequestLive and Table): the
// states browse, edit and insert, with Modified; every Post is written and
// committed (autocommit, or the open Transaction) before AfterPost runs;
// moving away from a modified record posts it first; a failed post throws
// DbError and leaves the record in its state with every change kept.
//
// Events, in this order (data modules rely on it):
//   Open:   BeforeOpen, OnDataChange, AfterOpen, AfterScroll (when not empty)
//   Close:  BeforeClose, AfterClose (a pending edit is discarded, no cancel events)
//   Insert/Append: (pending change posted) BeforeInsert, BeforeScroll, OnNewRecord,
//           OnDataChange, AfterInsert, AfterScroll. Values set in OnNewRecord
//           leave Modified false; values set in AfterInsert set it.
//   Edit:   (empty dataset: Insert instead) BeforeEdit, record re-read, OnDataChange, AfterEdit
//   Post:   BeforePost (may Abort(): nothing written, state kept), write + commit,
//           OnDataChange, AfterPost. BeforePost may itself Cancel and Edit
//           again; the post then writes the unchanged record.
//   Cancel: BeforeCancel, OnDataChange, AfterCancel
//   Delete: (insert state: Cancel instead) BeforeDelete, BeforeScroll, delete +
//           commit, OnDataChange, AfterDelete, AfterScroll
//   Move (First/Next/.../Locate/RecNo/GotoBookmark): a pending change is
//           posted when modified, cancelled otherwise; BeforeScroll, move,
//           OnDataChange, AfterScroll
// OnCalcFields runs whenever a record becomes current or a data field of the
// current record changes. OnDataChange (the data-source hook) is suppressed
// while controls are disabled; the other events are not.
//
// Filter: comparisons of a result field with a literal, (Nachname = 'Mü*'),
// (Geburtstag >= '16.06.1993'), (GBSSi <= '45'), (Kunde = 'True'), joined
// by AND / OR / NOT and parentheses; = <> < > <= >=, IS NULL, IS NOT NULL.
// A literal is quoted with ' (doubled inside, see FilterLiteral); a "*" in
// it is a wildcard (at the end: begins with), other characters match
// themselves. Literals are compared by the field's type (dates "dd.mm.yyyy",
// numbers, True/False); an empty literal matches an empty field. A
// comparison with an empty field is false, so NOT (Vorname = 'Hans') keeps
// records without a first name. The filter stays set across Close/Open and
// SQL changes and is honoured by RecordCount, navigation and Locate. An
// empty filter text filters nothing. Calculated fields cannot be filtered.
//
// Rows changed by another dataset or program show on Refresh (or a
// reopen); Edit always starts from the record as the table holds it.
class DataSet {
public:
    DataSet();
    virtual ~DataSet(); // closes without events
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // The data folder whose table files the SQL names. Changing it closes the dataset.
    void SetDatabaseName(const QString& folder);
    const QString& DatabaseName() const { return m_databaseName; }
    // The open database of the folder (nullptr while inactive).
    Database* GetDatabase() const;

    void Open();
    void Close();
    void SetActive(bool active);
    bool Active() const { return m_state != DataSetState::Inactive; }
    // Reads the result anew (new rows, changed values, a changed order) and
    // keeps the current record by its key, else its position.
    void Refresh();
    DataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }
    // Edit or Insert: a record is being changed.
    bool Editing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    // Whether Edit/Insert/Delete are possible (live, single table, writable).
    bool CanModify() const;

    // Fields of the open dataset: result columns, then calculated fields.
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& Fields(int index) const;
    Field& FieldByName(const QString& name) const; // case-insensitive; DbError when missing
    Field* FindField(const QString& name) const;
    QStringList FieldNames() const;
    // Settings of a field by name, kept across Close/Open (handlers, format).
    FieldSetup& Setup(const QString& fieldName);
    // A calculated field, set in OnCalcFields; appears after the result columns.
    void AddCalcField(const QString& name, FieldType type, int size = 0);
    void ClearCalcFields();

    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // returns the distance moved
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const;
    // Records after the filter (a pending insert not counted); reads the
    // keys not read yet (SetKeysInBackground).
    int RecordCount() const;
    // With the option on, Open reads only the keys of the first rows where
    // a statement of its own gives them in order without reading the rest
    // (along the index of the order, or the table in key order), and the
    // rest when the event loop next runs, or at once when a call needs
    // them (RecordCount, Last, a move or locate beyond them, an edit, a
    // bookmark). Meanwhile RowCount() counts the keys known; their arrival
    // is RowsAppended (Reset where the table changed in between). Off by
    // default.
    void SetKeysInBackground(bool on);
    bool KeysComplete() const;
    // The key lists of results read from their tables in this process so
    // far (not taken from keys kept for a reopen).
    static qint64 KeyListsRead();
    void ReadRemainingKeys();
    // 1-based position of the current record, 0 when empty.
    int RecNo() const;
    void SetRecNo(int recNo);
    // Moves to the first record (in the dataset's order) whose fields equal
    // the values; fields separated by ";". Returns false and stays put when none.
    bool Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options = {});
    bool Locate(const QString& fieldName, const QVariant& value, LocateOptions options = {});
    Bookmark GetBookmark() const;
    void GotoBookmark(const Bookmark& bookmark);
    bool BookmarkValid(const Bookmark& bookmark) const;
    // Reads every record once, in the dataset's order, for a walk that only
    // reads: each becomes the current record (fields and calculated fields
    // as Next gives them) and row runs. The rows are read in large pages
    // straight into the record, without the page cache and without scroll
    // events; the walk ends on the first record (First, with its events).
    // A row that edits, closes or reopens the dataset ends it (DbError).
    void ReadRows(const std::function<void()>& row);
    // The same rows for a walk that takes their stored values only: each
    // row's result columns as the statement gives them (SelectRow, by
    // position; the row key comes after them), without calculated fields
    // and without making a row current; nullptr for a row gone since the
    // keys were read (the walk above gives it empty). Rows come a page of
    // keys at a time, in no fixed order within a page. The current record
    // stays. False, with nothing read, where the result is held in memory
    // (no table statement to read from). A row may not change the dataset.
    bool ReadStoredRows(const std::function<void(const SelectRow*)>& row);

    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    void SetFilter(const QString& filter);
    const QString& Filter() const { return m_filter; }
    void SetFiltered(bool filtered);
    bool Filtered() const { return m_filtered; }
    void SetFilterOptions(FilterOptions options);
    FilterOptions GetFilterOptions() const { return m_filterOptions; }

    // Nested: views hear nothing until the last EnableControls, which sends one Reset.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    Subscription Subscribe(std::function<void(const DataChange&)> listener);

    // Rows for views, without moving the current record: 0-based rows, a
    // pending insert included (the keys read so far, see
    // SetKeysInBackground). Calculated fields are computed for the row.
    int RowCount() const;
    int CurrentRow() const { return m_row; }
    QVariant ValueAt(int row, int fieldIndex);
    QString DisplayTextAt(int row, int fieldIndex);
    // The stored values of one data field in every record, in the
    // dataset's order (a pending insert not counted), read without moving
    // the current record and without calculated fields: for a command that
    // collects a column of what is shown. The record number (Autoinc) of a
    // lazy result is its key and needs no read at all.
    QVariantList ColumnValues(int fieldIndex);
    // The position in ColumnValues(fieldIndex) of the first value that
    // passes test (the size of that list when none does), read the same
    // way but only as far as that value.
    int FindColumnValue(int fieldIndex, const std::function<bool(const QVariant&)>& test);

    // Writes posted changes of this dataset to disk. Every post is already
    // committed to the table file before AfterPost runs (rollback journal,
    // full sync), so there is nothing left to write; the call stays where
    // the program needs its changes on disk (before copying table files).
    void FlushToDisk();

    std::function<void(DataSet&)> BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    std::function<void(DataSet&)> BeforeInsert, AfterInsert, OnNewRecord;
    std::function<void(DataSet&)> BeforeEdit, AfterEdit;
    std::function<void(DataSet&)> BeforePost, AfterPost;
    std::function<void(DataSet&)> BeforeCancel, AfterCancel;
    std::function<void(DataSet&)> BeforeDelete, AfterDelete;
    std::function<void(DataSet&)> BeforeScroll, AfterScroll;
    std::function<void(DataSet&)> OnCalcFields;
    // The data-source hooks: a record change (field nullptr: another record,
    // re-read, open, refresh) or a field change; and a state change.
    std::function<void(DataSet&, Field* field)> OnDataChange;
    std::function<void(DataSet&)> OnStateChange;
    // Before a post, and before a move leaves a record being edited: bound
    // entry controls write what the user typed into their fields, so the
    // post (or the modified test of the move) sees it.
    std::function<void(DataSet&)> OnUpdateRecord;

protected:
    // The statement the dataset opens (joined local SQL).
    virtual QString SourceSql() const = 0;
    // Whether the result may be edited when the statement allows it.
    virtual bool WantsLive() const = 0;
    // Parameter values of the statement.
    virtual QVariantMap ParamValues() const { return {}; }
    // Called after the database is opened and before the statement runs
    // (Table takes its exclusive lock here).
    virtual void BeforeCursorOpen(Database&) {}
    virtual void AfterCursorClose(Database&) {}
    // For subclasses that run statements of their own (Query::ExecSQL).
    std::shared_ptr<Database> AcquireDatabase() const;
    // Closes without events (destructors of subclasses).
    void CloseSilently() { closeInternal(false); }

private:
    friend class Field;
    friend struct DatabaseImpl;

    struct Buffer;

    bool usesTable(const QString& tableKey) const;
    void closeInternal(bool events);
    void checkActive() const;
    void checkBrowseMode();
    void beginInsert(bool append);
    // A post that matched no row: deleted or changed by another program.
    [[noreturn]] void refuseLostUpdate(const std::vector<int>& slotList);
    void moveTo(int row, bool bofFlag, bool eofFlag);
    void loadCurrent();
    void calcFields(Buffer& buffer);
    void buildFields();
    void requery(qint64 keepKey, int keepRow);
    void notify(DataChange::Kind kind, const Field* field = nullptr);
    void setState(DataSetState state);
    void fieldChanged(Field& field);
    void before(const std::function<void(DataSet&)>& event);
    const Value& readSlot(const Field& field) const;
    void writeSlot(Field& field, Value value);
    int findRowOfKey(qint64 key) const;
    bool matchLocate(int row, const std::vector<Field*>& fields, const std::vector<Value>& values,
                     LocateOptions options);
    const std::vector<Value>& rowValues(int row);
    Buffer& viewBuffer(int row);
    void recomputeFilter();
    void afterFilterChange();
    void changeFilter(const std::function<void()>& change, const std::function<void()>& undo, bool rereads);

    QString m_databaseName;
    std::shared_ptr<Database> m_database;
    std::unique_ptr<Cursor> m_cursor;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex; // by name as declared and in lower case
    std::map<QString, std::unique_ptr<FieldSetup>> m_setups; // by upper-cased name
    std::vector<FieldDef> m_calcDefs;
    std::unique_ptr<Buffer> m_current;  // values of the current record
    Buffer* m_active = nullptr;         // what fields read (current or a view row)
    DataSetState m_state = DataSetState::Inactive;
    bool m_modified = false;
    bool m_bof = true;
    bool m_eof = true;
    int m_row = -1;        // current row, -1 when empty
    int m_insertRow = -1;  // row of the pending insert
    QString m_filter;
    bool m_filtered = false;
    FilterOptions m_filterOptions;
    int m_disableCount = 0;
    bool m_keysInBackground = false;
    std::shared_ptr<Observers> m_observers;
    std::unique_ptr<Buffer> m_view; // a row other than the current one, for views
    int m_viewRow = -1;
};

} // namespace db
