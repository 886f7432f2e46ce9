#pragma once

// Internal to the engine: translation of local SQL and of filter
// expressions into SQLite SQL, with a real tokenizer and parser (never text
// replacement), so that literals, names and keywords are told apart.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <optional>
#include <vector>

#include "platform/db/Field.h"
#include "platform/db/Values.h"

namespace db::sql {

// A table file of the data folder as attached to the connection.
struct TableInfo {
    QString key;      // lower-case file name: identifies the table in its folder
    QString fileName; // as on disk
    QString path;
    QString stem;     // file name without extension, as on disk
    QString schema;   // name of the attached database in the connection
    QString table;    // name of the table inside the file
    std::vector<FieldDef> columns;
    // Indexes the engine keeps in the file, by lower-case column name: on
    // the column itself, on its German upper case, and the text index (a
    // trigram index over the upper case of text columns; textIndex is its
    // table in the file, empty when there is none).
    std::vector<QString> indexed;
    std::vector<QString> upperIndexed;
    // Text columns with an index in the German order of ORDER BY.
    std::vector<QString> orderIndexed;
    std::vector<QString> textColumns;
    QString textIndex;
    // Changes whenever the columns or indexes are read anew (never the
    // same number twice in a connection): a translation made against this
    // table holds while it is unchanged.
    quint64 generation = 0;

    int FindColumn(const QString& name) const; // case-insensitive, -1 when missing
};

// Names of the engine's indexes of a table.
QString IndexName(const QString& table, const QString& column, bool upperCase);
QString OrderIndexName(const QString& table, const QString& column);
// Separates the columns of an index over several ("Nachname+Vorname").
constexpr char16_t kOrderColumnSeparator = u'+';
QString TextIndexName(const QString& table);

// Whether conditions are narrowed down through the indexes before they are
// checked row by row (the rows found are the same either way; tests and
// benchmarks compare both). On by default.
void SetIndexesUsed(bool used);
bool IndexesUsed();

// Finds (and attaches) the table a statement names. Throws DbError(NotFound).
class Catalog {
public:
    virtual ~Catalog() = default;
    virtual const TableInfo& ResolveTable(const QString& name) = 0;
};

// A result column of a SELECT.
struct ResultColumn {
    QString name;
    FieldDef def;
    QString origin; // column of the single source table when the item is that column
    QString sql;    // the item's expression in the source scope (for filters and locate)
};

enum class Kind { Select, Insert, Update, Delete, CreateTable, AlterTable, DropTable };

struct SelectPlan {
    bool distinct = false;
    bool lazy = false; // one table, no grouping: keys first, rows by key
    const TableInfo* source = nullptr;
    QString sourceAlias;
    QString items;   // select list
    QString from;    // FROM clause body
    QString where;   // condition, may be empty
    bool whereOnRowKey = false; // the condition reads only the row key (or there is none)
    bool whereRowKeyFloor = false; // the condition only bounds the row key from below
    // The index switch when it was translated: without the indexes its FROM
    // says NOT INDEXED, and no statement of it may name one.
    bool indexesUsed = true;
    QString groupBy;
    QString having;
    QString orderBy; // terms with German sort keys for text, may be empty
    // The same terms one by one, for sorting keys outside SQLite.
    struct SortTerm {
        QString sql;
        bool desc = false;
        bool text = false;   // ordered by the German sort key
        bool rowKey = false; // the table's Autoinc column: rows are stored in its order
        QString column;      // the source table's column when the term is one
    };
    std::vector<SortTerm> sortTerms;
    std::vector<ResultColumn> columns;
    // Where the whole condition is narrowed by one text-index lookup (alone
    // or OR'ed with column ranges): the keys query joins the index as its
    // outer loop and, for the ranges, adds their rows (UNION ALL).
    struct LookupJoin {
        QString from;  // the text index with its alias
        QString where; // the lookup and the join on the row key
        QString match; // the lookup alone
        QString indexColumn; // the text index's own column, where the lookup notes each row's column
        QString hintKey;     // the key of those notes (mv_textcol, mv_texthint)
        QString on;    // the join on the row key alone
        QString rest;  // the other ranges, OR'ed; may be empty
        QString exact; // the statement's own condition
        // The same for the rows the lookup gives, which may take a column
        // the lookup noted as proof of a match (see mv_texthint).
        QString exactFound;
        QString query; // the lookup's query where it notes columns
        // The text index's columns where a row's first match proves the
        // whole condition: one mark per column from the first, "1" for
        // those; empty when there are none.
        QString proving;
    };
    std::optional<LookupJoin> lookupJoin;

    // Whether KeysSql can give a key twice (the caller keeps it once).
    bool KeysMayRepeat() const;

    // Whether the keys come in order from SQLite (no terms, or just the row key).
    bool KeysOrdered() const;
    // Keys of the rows (lazy only): SELECT rowid[, term ...] ...; the caller
    // sorts them (by the key when KeysOrdered(), else by the terms).
    // unsorted: without the terms, as if the keys came in order (the
    // caller orders them another way).
    QString KeysSql(const QString& extraCondition, bool unsorted = false) const;
    // Keys of the rows in the order of the ORDER BY terms (all in one
    // direction), ascending with ties by key, read along an index of the
    // terms: SELECT rowid[, term ... when descending] ... Empty when no
    // index serves (a condition on other columns than the row key, no such
    // index, indexes switched off).
    // wholeTable: every key of the table along the index, whatever the
    // condition; amongKeySet: only those in the set bound to :mv_set (see
    // mv_keyset).
    QString IndexOrderSql(bool wholeTable = false, bool amongKeySet = false) const;
    // The index that keeps the rows in the order of the terms (all in one
    // direction), or empty.
    QString OrderIndex() const;
    // The first keys of the whole table along the index of the terms,
    // whatever the condition. Ascending: every key in the order of the
    // terms, ties by key (the caller stops reading). One term descending:
    // its highest value, the next value below :mv_v, the keys of the value
    // :mv_v by key, and those without a value (NULL, the last run). Empty
    // where no index serves or more than one term is descending.
    struct IndexHead {
        QString ascending;
        QString highest, below, run, nullRun;
        bool Empty() const { return ascending.isEmpty() && run.isEmpty(); }
    };
    IndexHead IndexHeadSql() const;
    // Those of the keys that meet the statement's own condition (in no
    // particular order).
    QString KeysAmongSql(const std::vector<qint64>& keys) const;
    // One row by key, parameter :mv_key (lazy only).
    QString RowSql() const;
    // Up to n rows by key, parameters :mv_k1 .. :mv_kn, with the key as last column.
    QString PageSql(int n) const;
    // The whole result; with an extra condition it becomes a last column.
    QString FullSql(const QString& extraCondition) const;
};

struct ColumnDef {
    FieldDef def;
};

struct Statement {
    Kind kind = Kind::Select;
    QString original;
    QString sql; // Insert, Update, Delete: the SQLite statement
    SelectPlan select;
    // CreateTable / DropTable / AlterTable: the table as named in the statement.
    QString tableName;
    QString createDdl;            // CreateTable: CREATE TABLE for the new file
    QStringList alterStatements;  // AlterTable: one SQLite ALTER per change
    // Every table the statement reads or writes (DML: the target first).
    std::vector<const TableInfo*> tables;
    // Parameters met in the statement (lower case) with the type of their context.
    std::map<QString, FieldDef> params;
};

// Translates one statement. Parameter values are needed for the empty-text
// rule (= :p with an empty text also matches NULL). Throws DbError(Sql) with
// the statement for anything the engine does not understand.
Statement Translate(const QString& sql, Catalog& catalog, const QVariantMap& params);

// Filter expression of a dataset, over its result columns; returns an SQL
// condition in the source scope. Throws DbError(Sql) naming the filter.
// With the source table given, comparisons that an index of it can answer
// are narrowed down through it first.
QString TranslateFilter(const QString& filter, const std::vector<ResultColumn>& columns, bool caseInsensitive,
                        bool noPartialCompare, const TableInfo* source = nullptr, bool onlyFinalStar = false);

// An SQL literal of a stored value.
QString LiteralSql(const Value& value);
// A LIKE pattern for text that must match literally, with "\" as escape
// character; a "*" becomes "%" when starIsWildcard.
QString EscapeLike(const QString& text, bool starIsWildcard);
QString QuoteIdent(const QString& name);

} // namespace db::sql
