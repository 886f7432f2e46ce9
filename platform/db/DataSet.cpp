#include "platform/db/DataSet.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "platform/db/Database.h"
#include "platform/db/DatabaseImpl.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlFunctions.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/Values.h"

namespace db {

namespace {

// Rows read around a missing one, and rows kept at most (lazy results).
constexpr int kPageRows = 64;
constexpr size_t kCacheRows = 4096;
// Key of the row of a pending insert.
constexpr qint64 kPendingKey = std::numeric_limits<qint64>::min();

[[noreturn]] void stateError(const QString& what) { throw DbError(DbError::Kind::State, what); }

} // namespace

struct Observers {
    int nextId = 1;
    std::map<int, std::function<void(const DataChange&)>> listeners;
};

struct DataSet::Buffer {
    std::vector<Value> data;
    std::vector<Value> calc;
    std::vector<char> changed;
    qint64 key = kPendingKey;
};

struct Cursor {
    DatabaseImpl* impl = nullptr;
    sql::Statement st;
    QVariantMap params;
    QString original;
    bool live = false;
    int dataCount = 0;
    std::vector<int> keyFields; // fields that read the row key (Autoinc)
    QString filterSql;
    // Lazy: row keys in order; materialised: indexes into rows.
    std::vector<qint64> keys;
    std::vector<std::vector<Value>> rows;
    struct Cached {
        std::vector<Value> values;
        quint64 used = 0;
    };
    std::unordered_map<qint64, Cached> cache;
    quint64 clock = 0;
    std::vector<Value> emptyRow;

    bool lazy() const { return st.select.lazy; }
    const sql::TableInfo& source() const { return *st.select.source; }

    // Reads rows by key into the cache (lazy results).
    void fetch(int row)
    {
        if (cache.size() + kPageRows > kCacheRows)
            evict();
        const int first = std::max(0, row - kPageRows / 4);
        const int last = std::min(static_cast<int>(keys.size()), first + kPageRows);
        sqlite3_stmt* stmt = impl->cached(source(), st.select.RowSql(), original);
        impl->bindParams(stmt, st.params, params, original);
        const int keyIndex = sqlite3_bind_parameter_index(stmt, ":mv_key");
        for (int r = first; r < last; ++r) {
            const qint64 key = keys[r];
            if (key == kPendingKey || cache.count(key))
                continue;
            Cached c;
            c.used = ++clock;
            sqlite3_bind_int64(stmt, keyIndex, key);
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const int n = std::min(dataCount, sqlite3_column_count(stmt));
                c.values.resize(dataCount);
                for (int i = 0; i < n; ++i)
                    c.values[i] = ColumnValue(stmt, i);
            } else if (rc == SQLITE_DONE) {
                // Deleted by someone else since the keys were read: shown empty until a refresh.
                c.values.resize(dataCount);
            } else {
                sqlite3_reset(stmt);
                impl->fail(rc, original);
            }
            sqlite3_reset(stmt);
            cache.emplace(key, std::move(c));
        }
    }

    void evict()
    {
        if (cache.size() < kCacheRows / 2)
            return;
        std::vector<quint64> used;
        used.reserve(cache.size());
        for (const auto& [k, c] : cache)
            used.push_back(c.used);
        auto mid = used.begin() + static_cast<std::ptrdiff_t>(used.size() / 2);
        std::nth_element(used.begin(), mid, used.end());
        const quint64 limit = *mid;
        for (auto it = cache.begin(); it != cache.end();)
            it = it->second.used < limit ? cache.erase(it) : std::next(it);
    }

    const std::vector<Value>& row(int r)
    {
        const qint64 key = keys[r];
        if (key == kPendingKey)
            return emptyRow;
        if (!lazy())
            return rows[static_cast<size_t>(key)];
        auto it = cache.find(key);
        if (it == cache.end()) {
            fetch(r);
            it = cache.find(key);
        }
        it->second.used = ++clock;
        return it->second.values;
    }

    // The row as it is in the table now (Edit re-reads it).
    bool reread(qint64 key, std::vector<Value>& out)
    {
        sqlite3_stmt* stmt = impl->cached(source(), st.select.RowSql(), original);
        impl->bindParams(stmt, st.params, params, original);
        sqlite3_bind_int64(stmt, sqlite3_bind_parameter_index(stmt, ":mv_key"), key);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out.assign(dataCount, Value());
            const int n = std::min(dataCount, sqlite3_column_count(stmt));
            for (int i = 0; i < n; ++i)
                out[i] = ColumnValue(stmt, i);
        }
        sqlite3_reset(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            impl->fail(rc, original);
        return rc == SQLITE_ROW;
    }

    void store(qint64 key, const std::vector<Value>& values)
    {
        if (!lazy())
            return;
        Cached c;
        c.values = values;
        c.used = ++clock;
        cache[key] = std::move(c);
    }

    // Runs the statement anew: keys (lazy) or all rows (materialised).
    void load()
    {
        keys.clear();
        rows.clear();
        cache.clear();
        if (lazy()) {
            sqlite3_stmt* stmt = impl->prepare(st.select.KeysSql(filterSql), original);
            try {
                impl->bindParams(stmt, st.params, params, original);
                int rc;
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                    keys.push_back(sqlite3_column_int64(stmt, 0));
                if (rc != SQLITE_DONE)
                    impl->fail(rc, original);
            } catch (...) {
                sqlite3_finalize(stmt);
                throw;
            }
            sqlite3_finalize(stmt);
            return;
        }
        sqlite3_stmt* stmt = impl->prepare(st.select.FullSql(filterSql), original);
        try {
            impl->bindParams(stmt, st.params, params, original);
            const int filterColumn = filterSql.isEmpty() ? -1 : dataCount;
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                if (filterColumn >= 0 && sqlite3_column_int(stmt, filterColumn) == 0)
                    continue;
                std::vector<Value> values(dataCount);
                for (int i = 0; i < dataCount; ++i)
                    values[i] = ColumnValue(stmt, i);
                keys.push_back(static_cast<qint64>(rows.size()));
                rows.push_back(std::move(values));
            }
            if (rc != SQLITE_DONE)
                impl->fail(rc, original);
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
        sqlite3_finalize(stmt);
    }

    int indexOfKey(qint64 key) const
    {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key)
                return static_cast<int>(i);
        return -1;
    }
};

// ---------------------------------------------------------------- Subscription

Subscription::Subscription(Subscription&& other) noexcept : m_owner(std::move(other.m_owner)), m_id(other.m_id)
{
    other.m_id = 0;
}

Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_owner = std::move(other.m_owner);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

Subscription::~Subscription() { Reset(); }

void Subscription::Reset()
{
    if (auto o = m_owner.lock())
        o->listeners.erase(m_id);
    m_owner.reset();
    m_id = 0;
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet() : m_observers(std::make_shared<Observers>()) {}

DataSet::~DataSet() { closeInternal(false); }

void DataSet::SetDatabaseName(const QString& folder)
{
    if (folder == m_databaseName)
        return;
    Close();
    m_databaseName = folder;
}

Database* DataSet::GetDatabase() const { return Active() ? m_database.get() : nullptr; }

std::shared_ptr<Database> DataSet::AcquireDatabase() const
{
    if (m_databaseName.trimmed().isEmpty())
        throw DbError(DbError::Kind::NotFound, QStringLiteral("Für die Datenmenge ist kein Datenverzeichnis angegeben."));
    return Database::ForFolder(m_databaseName);
}

bool DataSet::usesTable(const QString& tableKey) const
{
    if (!m_cursor)
        return false;
    for (const sql::TableInfo* t : m_cursor->st.tables)
        if (t->key == tableKey)
            return true;
    return false;
}

void DataSet::checkActive() const
{
    if (!Active())
        stateError(QStringLiteral("Die Operation ist bei einer geschlossenen Datenmenge nicht möglich."));
}

void DataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void DataSet::buildFields()
{
    m_fields.clear();
    const auto& columns = m_cursor->st.select.columns;
    m_cursor->dataCount = static_cast<int>(columns.size());
    m_cursor->keyFields.clear();
    for (size_t i = 0; i < columns.size(); ++i) {
        const sql::ResultColumn& rc = columns[i];
        auto field = std::unique_ptr<Field>(new Field(this, rc.def, static_cast<int>(i), false, &Setup(rc.name)));
        field->m_slot = static_cast<int>(i);
        field->m_origin = rc.origin;
        field->m_editable = m_cursor->live && !rc.origin.isEmpty() && rc.def.type != FieldType::AutoInc;
        if (!rc.origin.isEmpty() && rc.def.type == FieldType::AutoInc)
            m_cursor->keyFields.push_back(static_cast<int>(i));
        m_fields.push_back(std::move(field));
    }
    for (size_t i = 0; i < m_calcDefs.size(); ++i) {
        auto field = std::unique_ptr<Field>(
            new Field(this, m_calcDefs[i], static_cast<int>(m_fields.size()), true, &Setup(m_calcDefs[i].name)));
        field->m_slot = static_cast<int>(i);
        m_fields.push_back(std::move(field));
    }
}

void DataSet::recomputeFilter()
{
    m_cursor->filterSql = (m_filtered && !m_filter.trimmed().isEmpty())
        ? sql::TranslateFilter(m_filter, m_cursor->st.select.columns, m_filterOptions.caseInsensitive,
                               m_filterOptions.noPartialCompare)
        : QString();
}

void DataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    std::shared_ptr<Database> database = AcquireDatabase();
    DatabaseImpl* impl = database->d.get();
    auto cursor = std::make_unique<Cursor>();
    cursor->impl = impl;
    cursor->original = SourceSql();
    const QVariantMap given = ParamValues();
    for (auto it = given.begin(); it != given.end(); ++it)
        cursor->params.insert(it.key().toLower(), it.value());
    bool cursorOpened = false;
    bool used = false;
    try {
        BeforeCursorOpen(*database);
        cursorOpened = true;
        cursor->st = sql::Translate(cursor->original, *impl, cursor->params);
        impl->use(cursor->st.tables);
        used = true;
        if (cursor->st.kind != sql::Kind::Select)
            throw DbError(DbError::Kind::State,
                          QStringLiteral("Die Anweisung liefert keine Datenmenge; sie wird mit ExecSQL ausgeführt."),
                          cursor->original);
        cursor->live = WantsLive() && cursor->st.select.lazy;
        m_cursor = std::move(cursor);
        m_database = database;
        buildFields();
        recomputeFilter();
        m_cursor->load();
    } catch (...) {
        if (m_cursor)
            cursor = std::move(m_cursor);
        m_fields.clear();
        m_database.reset();
        if (used)
            impl->release(cursor->st.tables);
        else
            impl->releaseUnused();
        if (cursorOpened)
            AfterCursorClose(*database);
        throw;
    }
    impl->openDataSets.push_back(this);
    m_state = DataSetState::Browse;
    m_modified = false;
    m_insertRow = -1;
    m_viewRow = -1;
    m_row = m_cursor->keys.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_cursor->keys.empty();
    loadCurrent();
    notify(DataChange::Kind::StateChanged);
    notify(DataChange::Kind::Reset);
    if (AfterOpen)
        AfterOpen(*this);
    if (!IsEmpty() && AfterScroll)
        AfterScroll(*this);
}

void DataSet::Close() { closeInternal(true); }

void DataSet::closeInternal(bool events)
{
    if (!Active())
        return;
    if (events && BeforeClose)
        BeforeClose(*this);
    if (!Active())
        return;
    std::shared_ptr<Database> database = std::move(m_database);
    DatabaseImpl* impl = database->d.get();
    auto& open = impl->openDataSets;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    std::unique_ptr<Cursor> cursor = std::move(m_cursor);
    m_fields.clear();
    m_current.reset();
    m_view.reset();
    m_active = nullptr;
    m_state = DataSetState::Inactive;
    m_modified = false;
    m_row = -1;
    m_insertRow = -1;
    m_viewRow = -1;
    m_bof = m_eof = true;
    impl->release(cursor->st.tables);
    cursor.reset();
    AfterCursorClose(*database);
    database.reset();
    if (events) {
        notify(DataChange::Kind::StateChanged);
        notify(DataChange::Kind::Reset);
        if (AfterClose)
            AfterClose(*this);
    }
}

bool DataSet::CanModify() const { return Active() && m_cursor->live; }

// ---------------------------------------------------------------- fields

Field& DataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw DbError(DbError::Kind::NotFound, QStringLiteral("Feldindex %1 außerhalb des Bereichs.").arg(index));
    return *m_fields[static_cast<size_t>(index)];
}

Field* DataSet::FindField(const QString& name) const
{
    for (const auto& f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& DataSet::FieldByName(const QString& name) const
{
    if (Field* f = FindField(name))
        return *f;
    throw DbError(DbError::Kind::NotFound, QStringLiteral("Feld '%1' nicht gefunden.").arg(name));
}

QStringList DataSet::FieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names << f->FieldName();
    return names;
}

FieldSetup& DataSet::Setup(const QString& fieldName)
{
    auto& slot = m_setups[fieldName.toUpper()];
    if (!slot)
        slot = std::make_unique<FieldSetup>();
    return *slot;
}

void DataSet::AddCalcField(const QString& name, FieldType type, int size)
{
    if (Active())
        stateError(QStringLiteral("Berechnete Felder werden bei geschlossener Datenmenge angelegt."));
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    m_calcDefs.push_back(def);
}

void DataSet::ClearCalcFields()
{
    if (Active())
        stateError(QStringLiteral("Berechnete Felder werden bei geschlossener Datenmenge entfernt."));
    m_calcDefs.clear();
}

const Value& DataSet::readSlot(const Field& field) const
{
    static const Value null;
    if (!m_active)
        return null;
    const auto& v = field.m_calculated ? m_active->calc : m_active->data;
    return field.m_slot < static_cast<int>(v.size()) ? v[static_cast<size_t>(field.m_slot)] : null;
}

void DataSet::writeSlot(Field& field, Value value)
{
    if (field.m_calculated) {
        if (m_state != DataSetState::CalcFields || !m_active)
            stateError(QStringLiteral("Das berechnete Feld '%1' kann nur in OnCalcFields gesetzt werden.").arg(field.FieldName()));
        m_active->calc[static_cast<size_t>(field.m_slot)] = std::move(value);
        return;
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        stateError(QStringLiteral("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus (Feld '%1').").arg(field.FieldName()));
    if (!field.m_editable)
        stateError(QStringLiteral("Das Feld '%1' kann nicht geändert werden.").arg(field.FieldName()));
    m_current->data[static_cast<size_t>(field.m_slot)] = std::move(value);
    m_current->changed[static_cast<size_t>(field.m_slot)] = 1;
    fieldChanged(field);
}

void DataSet::fieldChanged(Field& field)
{
    m_modified = true;
    m_viewRow = -1;
    calcFields(*m_current);
    notify(DataChange::Kind::RecordChanged, &field);
}

bool DataSet::fieldEditable(const Field& field) const { return field.m_editable && CanModify(); }

void DataSet::calcFields(Buffer& buffer)
{
    buffer.calc.assign(m_calcDefs.size(), Value());
    if (!OnCalcFields)
        return;
    const DataSetState saved = m_state;
    Buffer* savedActive = m_active;
    m_state = DataSetState::CalcFields;
    m_active = &buffer;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_active = savedActive;
        throw;
    }
    m_state = saved;
    m_active = savedActive;
}

// ---------------------------------------------------------------- rows

int DataSet::RecordCount() const
{
    checkActive();
    return static_cast<int>(m_cursor->keys.size()) - (m_insertRow >= 0 ? 1 : 0);
}

int DataSet::RowCount() const { return Active() ? static_cast<int>(m_cursor->keys.size()) : 0; }

int DataSet::RecNo() const
{
    checkActive();
    return m_row + 1;
}

const std::vector<Value>& DataSet::rowValues(int row) { return m_cursor->row(row); }

void DataSet::loadCurrent()
{
    auto buffer = std::make_unique<Buffer>();
    const int dataCount = m_cursor ? m_cursor->dataCount : 0;
    if (m_cursor && m_row >= 0 && m_row < static_cast<int>(m_cursor->keys.size())) {
        buffer->data = m_cursor->row(m_row);
        buffer->key = m_cursor->keys[static_cast<size_t>(m_row)];
    } else {
        buffer->data.assign(dataCount, Value());
    }
    buffer->data.resize(dataCount);
    buffer->changed.assign(dataCount, 0);
    m_current = std::move(buffer);
    m_active = m_current.get();
    m_viewRow = -1;
    calcFields(*m_current);
}

void DataSet::moveTo(int row, bool bofFlag, bool eofFlag)
{
    m_row = row;
    m_bof = bofFlag;
    m_eof = eofFlag;
    loadCurrent();
}

int DataSet::findRowOfKey(qint64 key) const { return m_cursor ? m_cursor->indexOfKey(key) : -1; }

void DataSet::notify(DataChange::Kind kind, const Field* field)
{
    if (m_disableCount > 0)
        return;
    const DataChange change{kind, field};
    if (!m_observers->listeners.empty()) {
        const auto listeners = m_observers->listeners;
        for (const auto& [id, listener] : listeners)
            listener(change);
    }
    if (kind == DataChange::Kind::StateChanged) {
        if (OnStateChange)
            OnStateChange(*this);
    } else if (OnDataChange && Active()) {
        OnDataChange(*this, const_cast<Field*>(field));
    }
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notify(DataChange::Kind::StateChanged);
}

// ---------------------------------------------------------------- navigation

void DataSet::checkBrowseMode()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (OnUpdateRecord)
            OnUpdateRecord(*this);
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void DataSet::First()
{
    checkBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    const bool empty = m_cursor->keys.empty();
    moveTo(empty ? -1 : 0, true, empty);
    notify(DataChange::Kind::Scrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::Last()
{
    checkBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    const int n = static_cast<int>(m_cursor->keys.size());
    moveTo(n - 1, n == 0, true);
    notify(DataChange::Kind::Scrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::Next() { MoveBy(1); }

void DataSet::Prior() { MoveBy(-1); }

int DataSet::MoveBy(int distance)
{
    checkBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    const int n = static_cast<int>(m_cursor->keys.size());
    int moved = 0;
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        int target = m_row + distance;
        bool bof = false;
        bool eof = false;
        if (target >= n) {
            target = n - 1;
            eof = true;
        }
        if (target < 0) {
            target = n > 0 ? 0 : -1;
            bof = true;
        }
        moved = target - m_row;
        if (moved != 0) {
            moveTo(target, bof, eof);
            notify(DataChange::Kind::Scrolled);
        } else {
            m_bof = bof;
            m_eof = eof;
        }
    }
    if (AfterScroll)
        AfterScroll(*this);
    return moved;
}

void DataSet::SetRecNo(int recNo)
{
    checkBrowseMode();
    const int n = static_cast<int>(m_cursor->keys.size());
    if (n == 0)
        return;
    const int target = std::clamp(recNo, 1, n) - 1;
    if (BeforeScroll)
        BeforeScroll(*this);
    moveTo(target, false, false);
    notify(DataChange::Kind::Scrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

bool DataSet::Locate(const QString& fieldName, const QVariant& value, LocateOptions options)
{
    return Locate(fieldName, QVariantList{value}, options);
}

bool DataSet::matchLocate(int row, const std::vector<Field*>& fields, const std::vector<Value>& values,
                          LocateOptions options)
{
    const std::vector<Value>& data = m_cursor->row(row);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = *fields[i];
        const Value& have = data[static_cast<size_t>(f.m_slot)];
        const Value& want = values[i];
        if (want.isNull() || have.isNull()) {
            if (want.isNull() != have.isNull())
                return false;
            continue;
        }
        const FieldType t = f.DataType();
        if (t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown) {
            QString a = ValueAsString(t, have);
            QString b = ValueAsString(t, want);
            if (options.caseInsensitive) {
                a = GermanUpper(a);
                b = GermanUpper(b);
            }
            if (options.partialKey ? !a.startsWith(b) : a != b)
                return false;
        } else if (t == FieldType::Float) {
            if (ValueAsFloat(t, have) != ValueAsFloat(t, want))
                return false;
        } else if (!(have == want)) {
            if (ValueAsString(t, have) != ValueAsString(t, want))
                return false;
        }
    }
    return true;
}

bool DataSet::Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options)
{
    checkBrowseMode();
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DbError(DbError::Kind::Value, QStringLiteral("Locate: %1 Felder, aber %2 Werte.").arg(names.size()).arg(values.size()));
    std::vector<Field*> fields;
    std::vector<Value> wanted;
    for (int i = 0; i < names.size(); ++i) {
        Field& f = FieldByName(names[i].trimmed());
        if (f.Calculated())
            throw DbError(DbError::Kind::State, QStringLiteral("Locate auf das berechnete Feld '%1' ist nicht möglich.").arg(f.FieldName()));
        fields.push_back(&f);
        const FieldType t = f.DataType();
        const bool text = t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown;
        wanted.push_back(text ? (values[i].isNull() ? Value() : StoredValue(FieldType::Unknown, 0, values[i].toString()))
                              : StoredValue(t, 0, values[i]));
        if (text && wanted.back().isNull() == false && std::get<QString>(wanted.back().v).isEmpty())
            wanted.back() = Value();
    }
    const int n = static_cast<int>(m_cursor->keys.size());
    int found = -1;
    if (m_cursor->lazy()) {
        if (fields.size() == 1 && !m_cursor->keyFields.empty() && fields[0]->Index() == m_cursor->keyFields.front()) {
            // By record number: the key itself.
            if (!wanted[0].isNull())
                found = findRowOfKey(ValueAsInt(FieldType::Integer, wanted[0]));
        } else {
            QStringList conds;
            for (size_t i = 0; i < fields.size(); ++i) {
                const sql::ResultColumn& rc = m_cursor->st.select.columns[static_cast<size_t>(fields[i]->Index())];
                const FieldType t = rc.def.type;
                if (wanted[i].isNull()) {
                    conds << QStringLiteral("(%1 IS NULL)").arg(rc.sql);
                } else if (t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown) {
                    const QString text = ValueAsString(t, wanted[i]);
                    QString lhs = rc.sql;
                    QString rhs = options.partialKey ? sql::LiteralSql(Value::Text(sql::EscapeLike(text, false) + u'%'))
                                                     : sql::LiteralSql(Value::Text(text));
                    if (options.caseInsensitive) {
                        lhs = QStringLiteral("upper(%1)").arg(lhs);
                        rhs = QStringLiteral("upper(%1)").arg(rhs);
                    }
                    conds << (options.partialKey ? QStringLiteral("(%1 LIKE %2 ESCAPE '\\')").arg(lhs, rhs)
                                                 : QStringLiteral("(%1 = %2)").arg(lhs, rhs));
                } else {
                    conds << QStringLiteral("(%1 = %2)").arg(rc.sql, sql::LiteralSql(wanted[i]));
                }
            }
            const sql::SelectPlan& plan = m_cursor->st.select;
            QString cond = conds.join(QLatin1String(" AND "));
            if (!m_cursor->filterSql.isEmpty())
                cond = u'(' + m_cursor->filterSql + QStringLiteral(") AND ") + cond;
            QString text = QStringLiteral("SELECT %1.rowid FROM %2 WHERE ").arg(sql::QuoteIdent(plan.sourceAlias), plan.from);
            text += plan.where.isEmpty() ? cond : u'(' + plan.where + QStringLiteral(") AND ") + cond;
            std::unordered_set<qint64> matches;
            sqlite3_stmt* stmt = m_cursor->impl->prepare(text, m_cursor->original);
            try {
                m_cursor->impl->bindParams(stmt, m_cursor->st.params, m_cursor->params, m_cursor->original);
                int rc;
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                    matches.insert(sqlite3_column_int64(stmt, 0));
                if (rc != SQLITE_DONE)
                    m_cursor->impl->fail(rc, m_cursor->original);
            } catch (...) {
                sqlite3_finalize(stmt);
                throw;
            }
            sqlite3_finalize(stmt);
            if (!matches.empty())
                for (int r = 0; r < n && found < 0; ++r)
                    if (matches.count(m_cursor->keys[static_cast<size_t>(r)]))
                        found = r;
        }
    } else {
        for (int r = 0; r < n && found < 0; ++r)
            if (matchLocate(r, fields, wanted, options))
                found = r;
    }
    if (found < 0)
        return false;
    if (BeforeScroll)
        BeforeScroll(*this);
    moveTo(found, false, false);
    notify(DataChange::Kind::Scrolled);
    if (AfterScroll)
        AfterScroll(*this);
    return true;
}

Bookmark DataSet::GetBookmark() const
{
    Bookmark b;
    if (!Active() || m_row < 0)
        return b;
    b.row = m_row;
    b.key = m_cursor->keys[static_cast<size_t>(m_row)];
    return b;
}

bool DataSet::BookmarkValid(const Bookmark& bookmark) const
{
    if (!Active() || !bookmark.IsValid())
        return false;
    if (bookmark.row < static_cast<int>(m_cursor->keys.size()) && m_cursor->keys[static_cast<size_t>(bookmark.row)] == bookmark.key)
        return true;
    return m_cursor->lazy() && findRowOfKey(bookmark.key) >= 0;
}

void DataSet::GotoBookmark(const Bookmark& bookmark)
{
    checkBrowseMode();
    int row = -1;
    if (bookmark.IsValid()) {
        if (bookmark.row < static_cast<int>(m_cursor->keys.size())
            && m_cursor->keys[static_cast<size_t>(bookmark.row)] == bookmark.key)
            row = bookmark.row;
        else if (m_cursor->lazy())
            row = findRowOfKey(bookmark.key);
    }
    if (row < 0)
        throw DbError(DbError::Kind::NotFound, QStringLiteral("Der Datensatz des Lesezeichens wurde nicht gefunden."));
    if (BeforeScroll)
        BeforeScroll(*this);
    moveTo(row, false, false);
    notify(DataChange::Kind::Scrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::requery(qint64 keepKey, int keepRow)
{
    m_cursor->load();
    m_insertRow = -1;
    const int n = static_cast<int>(m_cursor->keys.size());
    int row = keepKey != kPendingKey ? findRowOfKey(keepKey) : -1;
    if (row < 0)
        row = n == 0 ? -1 : std::clamp(keepRow, 0, n - 1);
    m_row = row;
    m_bof = n == 0 || row == 0;
    m_eof = n == 0;
    loadCurrent();
}

void DataSet::Refresh()
{
    checkBrowseMode();
    const qint64 key = m_row >= 0 ? m_cursor->keys[static_cast<size_t>(m_row)] : kPendingKey;
    requery(key, m_row);
    notify(DataChange::Kind::Reset);
}

// ---------------------------------------------------------------- editing

void DataSet::beginInsert(bool append)
{
    checkBrowseMode();
    if (!CanModify())
        stateError(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden (keine Live-Abfrage einer Tabelle)."));
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    auto& keys = m_cursor->keys;
    const int n = static_cast<int>(keys.size());
    const int pos = append ? n : std::max(0, m_row);
    keys.insert(keys.begin() + pos, kPendingKey);
    m_insertRow = pos;
    m_row = pos;
    m_bof = false;
    m_eof = append;
    auto buffer = std::make_unique<Buffer>();
    buffer->data.assign(m_cursor->dataCount, Value());
    buffer->changed.assign(m_cursor->dataCount, 0);
    m_current = std::move(buffer);
    m_active = m_current.get();
    m_viewRow = -1;
    setState(DataSetState::Insert);
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
        calcFields(*m_current);
    } catch (...) {
        keys.erase(keys.begin() + m_insertRow);
        m_insertRow = -1;
        m_row = std::min(pos, static_cast<int>(keys.size()) - 1);
        setState(DataSetState::Browse);
        loadCurrent();
        throw;
    }
    m_modified = false;
    notify(DataChange::Kind::Reset);
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::Insert() { beginInsert(false); }

void DataSet::Append() { beginInsert(true); }

void DataSet::Edit()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    if (!CanModify())
        stateError(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden (keine Live-Abfrage einer Tabelle)."));
    if (BeforeEdit)
        BeforeEdit(*this);
    // Edit the record as it is in the table now, not as read some time ago.
    const qint64 key = m_cursor->keys[static_cast<size_t>(m_row)];
    std::vector<Value> fresh;
    if (!m_cursor->reread(key, fresh))
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht."));
    m_cursor->store(key, fresh);
    loadCurrent();
    m_modified = false;
    setState(DataSetState::Edit);
    notify(DataChange::Kind::RecordChanged);
    if (AfterEdit)
        AfterEdit(*this);
}

void DataSet::Post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    if (OnUpdateRecord)
        OnUpdateRecord(*this);
    if (BeforePost)
        BeforePost(*this);
    // The handler may have cancelled and begun editing again: post what is there now.
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    Cursor& c = *m_cursor;
    DatabaseImpl& impl = *c.impl;
    const sql::TableInfo& table = c.source();
    const QString target = sql::QuoteIdent(table.schema) + u'.' + sql::QuoteIdent(table.table);
    QStringList columns;
    std::vector<int> slotList;
    for (const auto& f : m_fields) {
        if (f->m_calculated || !f->m_editable || !m_current->changed[static_cast<size_t>(f->m_slot)])
            continue;
        columns << sql::QuoteIdent(f->m_origin);
        slotList.push_back(f->m_slot);
    }
    const bool inserting = m_state == DataSetState::Insert;
    qint64 key = m_current->key;
    if (inserting || !columns.isEmpty()) {
        QString text;
        if (inserting) {
            if (columns.isEmpty()) {
                text = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target);
            } else {
                QStringList marks;
                for (int i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?%1").arg(i + 1);
                text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(target, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
            }
        } else {
            QStringList sets;
            for (int i = 0; i < columns.size(); ++i)
                sets << QStringLiteral("%1 = ?%2").arg(columns[i]).arg(i + 1);
            text = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                       .arg(target, sets.join(QLatin1String(", ")))
                       .arg(columns.size() + 1);
        }
        sqlite3_stmt* stmt = impl.cached(table, text, c.original);
        for (size_t i = 0; i < slotList.size(); ++i)
            BindValue(stmt, static_cast<int>(i) + 1, m_current->data[static_cast<size_t>(slotList[i])]);
        if (!inserting)
            sqlite3_bind_int64(stmt, static_cast<int>(slotList.size()) + 1, key);
        // Written and committed (or part of the open transaction) before AfterPost runs.
        impl.run(stmt, c.original);
        if (inserting) {
            key = sqlite3_last_insert_rowid(impl.db);
            for (int slot : c.keyFields)
                m_current->data[static_cast<size_t>(slot)] = Value::Int(key);
            c.keys[static_cast<size_t>(m_insertRow)] = key;
            m_insertRow = -1;
        }
    } else if (inserting) {
        key = kPendingKey;
    }
    c.store(key, m_current->data);
    m_current->key = key;
    std::fill(m_current->changed.begin(), m_current->changed.end(), 0);
    m_modified = false;
    setState(DataSetState::Browse);
    loadCurrent();
    notify(inserting ? DataChange::Kind::Reset : DataChange::Kind::RecordChanged);
    if (AfterPost)
        AfterPost(*this);
}

void DataSet::Cancel()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    const bool inserting = m_state == DataSetState::Insert;
    if (inserting) {
        auto& keys = m_cursor->keys;
        const int pos = m_insertRow;
        keys.erase(keys.begin() + pos);
        m_insertRow = -1;
        const int n = static_cast<int>(keys.size());
        m_row = n == 0 ? -1 : std::min(pos, n - 1);
        m_eof = n == 0;
    }
    m_modified = false;
    setState(DataSetState::Browse);
    loadCurrent();
    notify(inserting ? DataChange::Kind::Reset : DataChange::Kind::RecordChanged);
    if (AfterCancel)
        AfterCancel(*this);
}

void DataSet::Delete()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        stateError(QStringLiteral("Die Datenmenge ist leer; es gibt keinen Datensatz zum Löschen."));
    if (!CanModify())
        stateError(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden (keine Live-Abfrage einer Tabelle)."));
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    Cursor& c = *m_cursor;
    const sql::TableInfo& table = c.source();
    const qint64 key = c.keys[static_cast<size_t>(m_row)];
    const QString text = QStringLiteral("DELETE FROM %1.%2 WHERE rowid = ?1")
                             .arg(sql::QuoteIdent(table.schema), sql::QuoteIdent(table.table));
    sqlite3_stmt* stmt = c.impl->cached(table, text, c.original);
    sqlite3_bind_int64(stmt, 1, key);
    c.impl->run(stmt, c.original);
    c.keys.erase(c.keys.begin() + m_row);
    c.cache.erase(key);
    const int n = static_cast<int>(c.keys.size());
    m_modified = false;
    setState(DataSetState::Browse);
    m_row = n == 0 ? -1 : std::min(m_row, n - 1);
    m_bof = n == 0;
    m_eof = n == 0;
    loadCurrent();
    notify(DataChange::Kind::Reset);
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

// ---------------------------------------------------------------- filter

void DataSet::afterFilterChange()
{
    if (!Active())
        return;
    recomputeFilter();
    requery(kPendingKey, 0);
    notify(DataChange::Kind::Reset);
    First();
}

void DataSet::SetFilter(const QString& filter)
{
    if (filter == m_filter)
        return;
    if (Active())
        checkBrowseMode();
    const QString old = m_filter;
    m_filter = filter;
    try {
        if (m_filtered)
            afterFilterChange();
    } catch (...) {
        m_filter = old;
        if (Active())
            afterFilterChange();
        throw;
    }
}

void DataSet::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (Active())
        checkBrowseMode();
    m_filtered = filtered;
    try {
        afterFilterChange();
    } catch (...) {
        m_filtered = !filtered;
        if (Active())
            afterFilterChange();
        throw;
    }
}

void DataSet::SetFilterOptions(FilterOptions options)
{
    if (options.caseInsensitive == m_filterOptions.caseInsensitive
        && options.noPartialCompare == m_filterOptions.noPartialCompare)
        return;
    if (Active())
        checkBrowseMode();
    const FilterOptions old = m_filterOptions;
    m_filterOptions = options;
    try {
        if (m_filtered)
            afterFilterChange();
    } catch (...) {
        m_filterOptions = old;
        if (Active())
            afterFilterChange();
        throw;
    }
}

// ---------------------------------------------------------------- controls and views

void DataSet::DisableControls() { ++m_disableCount; }

void DataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        notify(DataChange::Kind::StateChanged);
        if (Active())
            notify(DataChange::Kind::Reset);
    }
}

Subscription DataSet::Subscribe(std::function<void(const DataChange&)> listener)
{
    const int id = m_observers->nextId++;
    m_observers->listeners.emplace(id, std::move(listener));
    return Subscription(m_observers, id);
}

DataSet::Buffer& DataSet::viewBuffer(int row)
{
    if (row == m_row)
        return *m_current;
    if (m_viewRow != row || !m_view) {
        auto buffer = std::make_unique<Buffer>();
        buffer->data = m_cursor->row(row);
        buffer->data.resize(m_cursor->dataCount);
        buffer->key = m_cursor->keys[static_cast<size_t>(row)];
        m_view = std::move(buffer);
        m_viewRow = row;
        calcFields(*m_view);
    }
    return *m_view;
}

QVariant DataSet::ValueAt(int row, int fieldIndex)
{
    if (row < 0 || row >= RowCount())
        return {};
    Field& f = Fields(fieldIndex);
    Buffer& b = viewBuffer(row);
    Buffer* saved = m_active;
    m_active = &b;
    QVariant v = f.Value();
    m_active = saved;
    return v;
}

QString DataSet::DisplayTextAt(int row, int fieldIndex)
{
    if (row < 0 || row >= RowCount())
        return {};
    Field& f = Fields(fieldIndex);
    Buffer& b = viewBuffer(row);
    Buffer* saved = m_active;
    m_active = &b;
    QString text;
    try {
        text = f.DisplayText();
    } catch (...) {
        m_active = saved;
        throw;
    }
    m_active = saved;
    return text;
}

void DataSet::FlushToDisk()
{
    // Nothing is buffered: every post is committed to the table file (with a
    // full sync) before AfterPost runs, and a transaction writes at Commit.
}

} // namespace db
