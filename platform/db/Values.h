#pragma once

// Internal to the engine: stored values and their conversions.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>
#include <variant>

#include "platform/db/Field.h"

struct sqlite3_stmt;

namespace db {

// A value as the table file holds it: NULL, integer, real, text (dates,
// times and timestamps as ISO text) or bytes.
struct Value {
    std::variant<std::monostate, qint64, double, QString, QByteArray> v;

    Value() = default;
    static Value Int(qint64 i) { Value x; x.v = i; return x; }
    static Value Real(double d) { Value x; x.v = d; return x; }
    static Value Text(QString s) { Value x; x.v = std::move(s); return x; }
    static Value Bytes(QByteArray b) { Value x; x.v = std::move(b); return x; }

    bool isNull() const { return std::holds_alternative<std::monostate>(v); }
    bool operator==(const Value& o) const { return v == o.v; }
};

// Type and size from a declared type text: "CHARACTER(30)", "CHARACTER (30)",
// "Autoinc", "BLOB(40,1)", "Boolean", "SMALLINT", "TIMESTAMP", ...
FieldType TypeFromDeclared(const QString& declared, int* size = nullptr);

// Date and time texts: German "dd.mm.yyyy" (one-digit day and month too),
// ISO "yyyy-mm-dd" and "mm/dd/yyyy"; times "hh:mm", "hh:mm:ss", "hh:mm:ss.zzz";
// a timestamp is a date, optionally a blank and a time (or ISO with "T").
std::optional<QDate> ParseDateText(const QString& text);
std::optional<QTime> ParseTimeText(const QString& text);
std::optional<QDateTime> ParseDateTimeText(const QString& text);
QString IsoDate(const QDate& d);
QString IsoTime(const QTime& t);
QString IsoDateTime(const QDateTime& dt);

// The stored form of a value for a field type. A text is read as the type's
// text form; "" and a null QVariant give NULL; a String is cut to size.
// Throws DbError(Value) for a value that is none of the type.
Value StoredValue(FieldType type, int size, const QVariant& value);
// The stored form of a literal text in SQL, or nullopt when it is none.
std::optional<Value> StoredFromText(FieldType type, int size, const QString& text);

// Reading for typed access (tolerant of foreign forms in old files).
QString ValueAsString(FieldType type, const Value& value);
qint64 ValueAsInt(FieldType type, const Value& value);
double ValueAsFloat(FieldType type, const Value& value);
bool ValueAsBool(FieldType type, const Value& value);
QDate ValueAsDate(const Value& value);
QTime ValueAsTime(const Value& value);
QDateTime ValueAsDateTime(const Value& value);
QVariant ValueAsVariant(FieldType type, const Value& value);

// Column of a stepped statement ("" read as NULL).
Value ColumnValue(sqlite3_stmt* stmt, int column);
// Binds a stored value.
void BindValue(sqlite3_stmt* stmt, int index, const Value& value);

} // namespace db
