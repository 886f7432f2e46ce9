/*
 * Converts between the variants and texts a program works with, the Value kept in a table, and
 * SQLite's columns and parameters. On the way in, StoredValue sends text through StoredFromText
 * and brings other variants into stored form itself: ISO text for dates and times, 0 or 1 for
 * booleans. On the way out, ColumnValue reads a result column and the ValueAs functions interpret
 * it for the field type asked. German notation is read for dates and decimal numbers besides the
 * ISO and plain forms. Nothing is kept between calls.
 */
#include "platform/db/Values.h"

#include <sqlite3.h>

#include <cmath>

#include "platform/db/DbError.h"

namespace db {

namespace {

// Day 0 of the day numbers: whole days count from here and the fraction is the time of day, so
// 2.75 is 1900-01-01 18:00. Both directions of the conversion must use the same day, or a date
// would shift on its way through a number.
const QDate kDayZero(1899, 12, 30);

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int toInt(QStringView s) { return s.toInt(); }

// Splits at one separator into exactly n digit parts.
bool digitParts(QStringView s, QChar sep, int n, int* out)
{
    int part = 0;
    qsizetype start = 0;
    // Runs one step past the end so that the last part is closed like the others. Empty parts, as
    // in "1..2", are refused, and the limit of four digits keeps toInt from overflowing. On false,
    // out may already hold the first parts.
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            if (part >= n)
                return false;
            QStringView p = s.mid(start, i - start);
            if (!allDigits(p) || p.size() > 4)
                return false;
            out[part++] = toInt(p);
            start = i + 1;
        }
    }
    return part == n;
}

QString upperAscii(const QString& s) { return s.trimmed().toUpper(); }

} // namespace

FieldType TypeFromDeclared(const QString& declared, int* size)
{
    if (size)
        *size = 0;
    const QString t = declared.trimmed().toUpper();
    QString base = t;
    QString args;
    const qsizetype open = t.indexOf(u'(');
    // The text before the bracket becomes the base name: "VARCHAR(30) NOT NULL" gives base VARCHAR
    // and args 30. Without a closing bracket the rest of the text counts as arguments.
    if (open >= 0) {
        base = t.left(open).trimmed();
        const qsizetype close = t.indexOf(u')', open);
        args = t.mid(open + 1, (close < 0 ? t.size() : close) - open - 1);
    }
    const QStringList argList = args.split(u',', Qt::SkipEmptyParts);
    auto firstArg = [&] { return argList.isEmpty() ? 0 : argList.first().trimmed().toInt(); };

    // Searched for in the whole declaration, because in "INTEGER PRIMARY KEY AUTOINCREMENT" the
    // word stands at the end and the base matches none of the names below.
    if (base == u"AUTOINC" || t.contains(u"AUTOINCREMENT"))
        return FieldType::AutoInc;
    if (base == u"CHARACTER" || base == u"CHAR" || base == u"VARCHAR" || base == u"ALPHA"
        || base == u"CHARACTER VARYING" || base == u"NCHAR" || base == u"NVARCHAR") {
        if (size)
            *size = firstArg();
        return FieldType::String;
    }
    if (base == u"SMALLINT" || base == u"SHORT")
        return FieldType::SmallInt;
    if (base == u"INTEGER" || base == u"INT" || base == u"LONGINT" || base == u"LONG" || base == u"BIGINT")
        return FieldType::Integer;
    if (base == u"BOOLEAN" || base == u"LOGICAL" || base == u"BOOL")
        return FieldType::Boolean;
    if (base == u"DATE")
        return FieldType::Date;
    if (base == u"TIME")
        return FieldType::Time;
    if (base == u"TIMESTAMP" || base == u"DATETIME")
        return FieldType::DateTime;
    if (base == u"FLOAT" || base == u"NUMERIC" || base == u"MONEY" || base == u"DECIMAL" || base == u"REAL"
        || base == u"DOUBLE" || base == u"DOUBLE PRECISION" || base == u"NUMBER")
        return FieldType::Float;
    if (base == u"MEMO" || base == u"TEXT" || base == u"CLOB" || base == u"FMTMEMO")
        return FieldType::Memo;
    if (base == u"BLOB") {
        // The second argument picks the kind: BLOB(0,1) and BLOB(0,3) are memos, while BLOB,
        // BLOB(1) and BLOB(0,2) stay binary.
        const int subtype = argList.size() >= 2 ? argList.at(1).trimmed().toInt() : 0;
        return (subtype == 1 || subtype == 3) ? FieldType::Memo : FieldType::Blob;
    }
    if (base == u"BINARY" || base == u"GRAPHIC" || base == u"OLE" || base == u"BYTES")
        return FieldType::Blob;
    return FieldType::Unknown;
}

std::optional<QDate> ParseDateText(const QString& text)
{
    const QStringView s = QStringView(text).trimmed();
    int p[3];
    QDate d;
    // The separator fixes the order of the parts: 05.03.2024 and 2024-03-05 are 5 March,
    // 05/03/2024 is 3 May. The year needs four digits, so 5.3.24 is refused.
    if (digitParts(s, u'.', 3, p)) {
        if (s.size() - s.lastIndexOf(u'.') - 1 != 4)
            return std::nullopt;
        d = QDate(p[2], p[1], p[0]);
    } else if (digitParts(s, u'-', 3, p)) {
        if (s.indexOf(u'-') != 4)
            return std::nullopt;
        d = QDate(p[0], p[1], p[2]);
    } else if (digitParts(s, u'/', 3, p)) {
        if (s.size() - s.lastIndexOf(u'/') - 1 != 4)
            return std::nullopt;
        d = QDate(p[2], p[0], p[1]);
    } else {
        return std::nullopt;
    }
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> ParseTimeText(const QString& text)
{
    QStringView s = QStringView(text).trimmed();
    int ms = 0;
    const qsizetype dot = s.indexOf(u'.');
    if (dot >= 0) {
        QStringView frac = s.mid(dot + 1);
        if (!allDigits(frac) || frac.size() > 3)
            return std::nullopt;
        ms = toInt(frac);
        // Pads the fraction to three digits: ".5" is 500 ms and ".05" is 50 ms.
        for (qsizetype i = frac.size(); i < 3; ++i)
            ms *= 10;
        s = s.left(dot);
    }
    int p[3] = {0, 0, 0};
    // For a text such as 12:30 the first try fails after writing two parts, so p[2] is still 0
    // when the second try accepts it.
    if (!digitParts(s, u':', 3, p) && !digitParts(s, u':', 2, p))
        return std::nullopt;
    // The minutes must have exactly two digits: 12:5 and 12:005 are refused, while 9:30 and
    // 12:30:5 pass. Ranges are left to QTime, which refuses 24:00.
    if (s.mid(s.indexOf(u':') + 1).left(2).size() != 2 || (s.size() > s.indexOf(u':') + 3 && s[s.indexOf(u':') + 3] != u':'))
        return std::nullopt;
    const QTime t(p[0], p[1], p[2], ms);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

namespace {

// Date and time of a timestamp text (midnight when it has no time).
bool splitDateTime(const QString& text, QDate& date, QTime& time)
{
    const QString s = text.trimmed();
    // The first blank parts date and time, else the first T. Once there is a separator both halves
    // must be readable: a bad time fails the whole text instead of leaving the date.
    qsizetype sep = s.indexOf(u' ');
    if (sep < 0)
        sep = s.indexOf(u'T');
    if (sep < 0) {
        auto d = ParseDateText(s);
        if (!d)
            return false;
        date = *d;
        time = QTime(0, 0);
        return true;
    }
    auto d = ParseDateText(s.left(sep));
    auto t = ParseTimeText(s.mid(sep + 1));
    if (!d || !t)
        return false;
    date = *d;
    time = *t;
    return true;
}

// The date of a date or timestamp text. Without a QDateTime in local time:
// making one asks the C library for the time zone, which reads the zone
// file again on every call, and dates are read a million times in a list.
std::optional<QDate> dateOfText(const QString& text)
{
    QDate date;
    QTime time;
    if (!splitDateTime(text, date, time))
        return std::nullopt;
    return date;
}

} // namespace

std::optional<QDateTime> ParseDateTimeText(const QString& text)
{
    QDate date;
    QTime time;
    if (!splitDateTime(text, date, time))
        return std::nullopt;
    return QDateTime(date, time);
}

QString IsoDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString IsoTime(const QTime& t)
{
    // Milliseconds are written only when there are any: 08:05:00, but 08:05:00.250. The short form
    // is the beginning of the long one, so compared as plain text the two still sort by time.
    return t.msec() ? t.toString(QStringLiteral("hh:mm:ss.zzz")) : t.toString(QStringLiteral("hh:mm:ss"));
}

QString IsoDateTime(const QDateTime& dt) { return IsoDate(dt.date()) + u' ' + IsoTime(dt.time()); }

namespace {

[[noreturn]] void badValue(FieldType type, const QString& text)
{
    // Indexed by the FieldType value, so the words must stand in the order of the enum and a new
    // type needs its word here. The function never returns, which is why cases in StoredValue can
    // end with it.
    static const char* const names[] = {"Wert", "Text", "Memo", "Blob", "Integer", "Smallint", "Autoinc",
                                        "Boolean", "Float", "Datum", "Zeit", "Zeitstempel"};
    throw DbError(DbError::Kind::Value, QStringLiteral("'%1' ist kein gültiger %2-Wert.")
                                            .arg(text, QLatin1String(names[static_cast<int>(type)])));
}

std::optional<bool> boolFromText(const QString& text)
{
    const QString t = upperAscii(text);
    if (t == u"TRUE" || t == u"T" || t == u"JA" || t == u"J" || t == u"YES" || t == u"Y" || t == u"1"
        || t == u"WAHR")
        return true;
    if (t == u"FALSE" || t == u"F" || t == u"NEIN" || t == u"N" || t == u"NO" || t == u"0" || t == u"FALSCH")
        return false;
    return std::nullopt;
}

std::optional<double> floatFromText(const QString& text)
{
    QString t = text.trimmed();
    bool ok = false;
    // The form with a point is tried first. A single comma counts as the decimal sign only when
    // there is no point: 1234,5 gives 1234.5, while 1.234,5 is refused.
    double d = t.toDouble(&ok);
    if (!ok && t.count(u',') == 1 && !t.contains(u'.'))
        d = QString(t).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

Value textValue(QString s, int size)
{
    // Length is counted in UTF-16 units, and a size of 0 means no limit. Empty text becomes NULL,
    // so a text field has one stored form for being empty.
    if (size > 0 && s.size() > size)
        s.truncate(size);
    if (s.isEmpty())
        return {};
    return Value::Text(std::move(s));
}

} // namespace

std::optional<Value> StoredFromText(FieldType type, int size, const QString& text)
{
    // An empty Value means NULL and is a success; nullopt means that the text does not fit the
    // type. Blank text is not empty: it stays text in a String field and fails as a number.
    if (text.isEmpty() && type != FieldType::Unknown)
        return Value();
    switch (type) {
    case FieldType::Unknown:
        return Value::Text(text);
    case FieldType::String:
    case FieldType::Memo:
        return textValue(text, type == FieldType::String ? size : 0);
    case FieldType::Blob:
        return Value::Bytes(text.toUtf8());
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc: {
        bool ok = false;
        const qint64 i = text.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return Value::Int(i);
    }
    case FieldType::Boolean: {
        auto b = boolFromText(text);
        if (!b)
            return std::nullopt;
        return Value::Int(*b ? 1 : 0);
    }
    case FieldType::Float: {
        auto d = floatFromText(text);
        if (!d)
            return std::nullopt;
        return Value::Real(*d);
    }
    case FieldType::Date: {
        if (auto d = dateOfText(text))
            return Value::Text(IsoDate(*d));
        return std::nullopt;
    }
    case FieldType::Time: {
        if (auto t = ParseTimeText(text))
            return Value::Text(IsoTime(*t));
        // A timestamp gives its time part. The colon is required because a bare date would
        // otherwise be read as midnight and stored as 00:00:00.
        if (auto dt = ParseDateTimeText(text); dt && text.contains(u':'))
            return Value::Text(IsoTime(dt->time()));
        return std::nullopt;
    }
    case FieldType::DateTime: {
        if (auto dt = ParseDateTimeText(text))
            return Value::Text(IsoDateTime(*dt));
        return std::nullopt;
    }
    }
    return std::nullopt;
}

Value StoredValue(FieldType type, int size, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int mt = value.metaType().id();
    // Text follows the rules of StoredFromText whatever the field type. Bytes do too, except for a
    // Blob, where a detour through text could change them.
    if (mt == QMetaType::QString || (mt == QMetaType::QByteArray && type != FieldType::Blob)) {
        const QString text = value.toString();
        auto v = StoredFromText(type, size, text);
        if (!v)
            badValue(type, text);
        return *v;
    }
    switch (type) {
    case FieldType::Unknown:
        // Without a known type the variant's own type decides. Floating point comes before the
        // general integer step because it converts to an integer as well, and 2.75 would lose its
        // fraction there. A QChar is kept out of that step so that it is not stored as its
        // character code.
        switch (mt) {
        case QMetaType::QDate: return Value::Text(IsoDate(value.toDate()));
        case QMetaType::QTime: return Value::Text(IsoTime(value.toTime()));
        case QMetaType::QDateTime: return Value::Text(IsoDateTime(value.toDateTime()));
        case QMetaType::Bool: return Value::Int(value.toBool() ? 1 : 0);
        case QMetaType::Double:
        case QMetaType::Float: return Value::Real(value.toDouble());
        case QMetaType::QByteArray: return Value::Bytes(value.toByteArray());
        default:
            break;
        }
        if (value.canConvert<qint64>() && mt != QMetaType::QChar)
            return Value::Int(value.toLongLong());
        return Value::Text(value.toString());
    case FieldType::String:
    case FieldType::Memo:
        switch (mt) {
        case QMetaType::QDate: return textValue(value.toDate().toString(QStringLiteral("dd.MM.yyyy")), size);
        case QMetaType::Bool: return textValue(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"), size);
        default: return textValue(value.toString(), type == FieldType::String ? size : 0);
        }
    case FieldType::Blob:
        return value.toByteArray().isEmpty() ? Value() : Value::Bytes(value.toByteArray());
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        // Rounds half away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        if (mt == QMetaType::Double || mt == QMetaType::Float)
            return Value::Int(std::llround(value.toDouble()));
        if (mt == QMetaType::Bool)
            return Value::Int(value.toBool() ? 1 : 0);
        if (!value.canConvert<qint64>())
            badValue(type, value.toString());
        return Value::Int(value.toLongLong());
    case FieldType::Boolean:
        if (mt == QMetaType::Bool)
            return Value::Int(value.toBool() ? 1 : 0);
        return Value::Int(value.toLongLong() != 0 ? 1 : 0);
    case FieldType::Float:
        return Value::Real(value.toDouble());
    case FieldType::Date:
        // An invalid date is stored as NULL. A timestamp gives only its date here, and in the Time
        // case only its time.
        if (mt == QMetaType::QDate)
            return value.toDate().isValid() ? Value::Text(IsoDate(value.toDate())) : Value();
        if (mt == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? Value::Text(IsoDate(value.toDateTime().date())) : Value();
        badValue(type, value.toString());
    case FieldType::Time:
        if (mt == QMetaType::QTime)
            return value.toTime().isValid() ? Value::Text(IsoTime(value.toTime())) : Value();
        if (mt == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? Value::Text(IsoTime(value.toDateTime().time())) : Value();
        badValue(type, value.toString());
    case FieldType::DateTime:
        if (mt == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? Value::Text(IsoDateTime(value.toDateTime())) : Value();
        if (mt == QMetaType::QDate)
            return value.toDate().isValid() ? Value::Text(IsoDateTime(QDateTime(value.toDate(), QTime(0, 0)))) : Value();
        badValue(type, value.toString());
    }
    return {};
}

QDate ValueAsDate(const Value& value)
{
    if (const QString* s = std::get_if<QString>(&value.v)) {
        if (auto d = dateOfText(*s))
            return *d;
        return {};
    }
    if (value.isNull())
        return {};
    // Text has returned above, so ValueAsFloat neither throws here nor comes back to the date
    // functions. floor, unlike a cast, keeps days before day 0 right: -0.25 belongs to 1899-12-29.
    return kDayZero.addDays(static_cast<qint64>(std::floor(ValueAsFloat(FieldType::Float, value))));
}

QTime ValueAsTime(const Value& value)
{
    if (const QString* s = std::get_if<QString>(&value.v)) {
        if (auto t = ParseTimeText(*s))
            return *t;
        if (auto dt = ParseDateTimeText(*s))
            return dt->time();
        return {};
    }
    return {};
}

QDateTime ValueAsDateTime(const Value& value)
{
    if (const QString* s = std::get_if<QString>(&value.v)) {
        if (auto dt = ParseDateTimeText(*s))
            return *dt;
        // A time alone is put on day 0, so that ValueAsFloat gives just its fraction: 18:00 is
        // 0.75.
        if (auto t = ParseTimeText(*s))
            return QDateTime(kDayZero, *t);
        return {};
    }
    if (value.isNull())
        return {};
    const double d = ValueAsFloat(FieldType::Float, value);
    // floor leaves a rest of zero or more for negative numbers too: -0.25 splits into day -1 and
    // 0.75, giving 1899-12-29 18:00. Rounding to milliseconds takes up the error of the binary
    // fraction.
    const double days = std::floor(d);
    return QDateTime(kDayZero.addDays(static_cast<qint64>(days)), QTime(0, 0))
        .addMSecs(std::llround((d - days) * 86400000.0));
}

QString ValueAsString(FieldType type, const Value& value)
{
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Boolean:
        return ValueAsBool(type, value) ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date: {
        const QDate d = ValueAsDate(value);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    case FieldType::Time: {
        const QTime t = ValueAsTime(value);
        return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString();
    }
    case FieldType::DateTime: {
        const QDateTime dt = ValueAsDateTime(value);
        if (!dt.isValid())
            return {};
        // Midnight counts as no time given: 2024-03-05 00:00:00 shows as 05.03.2024, which
        // ParseDateTimeText reads back as the same moment.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    default:
        break;
    }
    // The remaining types show the value as it is held. Fifteen significant digits hide binary
    // noise: 0.1 + 0.2 shows as 0.3.
    return std::visit(
        [](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, qint64>)
                return QString::number(x);
            else if constexpr (std::is_same_v<T, double>)
                return QString::number(x, 'g', 15);
            else if constexpr (std::is_same_v<T, QString>)
                return x;
            else if constexpr (std::is_same_v<T, QByteArray>)
                return QString::fromUtf8(x);
            else
                return QString();
        },
        value.v);
}

qint64 ValueAsInt(FieldType type, const Value& value)
{
    if (const qint64* i = std::get_if<qint64>(&value.v))
        return *i;
    if (const double* d = std::get_if<double>(&value.v))
        return std::llround(*d);
    if (const QString* s = std::get_if<QString>(&value.v)) {
        if (type == FieldType::Boolean)
            return ValueAsBool(type, value) ? 1 : 0;
        bool ok = false;
        // Tried as an integer first, since a double is exact only up to 2^53 and longer numbers
        // could change. Text such as 12,6 then goes through floatFromText and rounds to 13. Text
        // that is no number throws, while NULL and bytes give 0.
        const qint64 i = s->trimmed().toLongLong(&ok);
        if (ok)
            return i;
        if (auto d = floatFromText(*s))
            return std::llround(*d);
        badValue(FieldType::Integer, *s);
    }
    return 0;
}

double ValueAsFloat(FieldType type, const Value& value)
{
    if (const qint64* i = std::get_if<qint64>(&value.v))
        return static_cast<double>(*i);
    if (const double* d = std::get_if<double>(&value.v))
        return *d;
    if (const QString* s = std::get_if<QString>(&value.v)) {
        // Date texts become day numbers, 1900-01-01 12:00:00 being 2.5; an unreadable one gives 0
        // where other text would throw. ValueAsDateTime calls back here only for values that are
        // not text, so the two do not loop.
        if (type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime) {
            const QDateTime dt = ValueAsDateTime(value);
            if (!dt.isValid())
                return 0;
            return static_cast<double>(kDayZero.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        }
        if (auto d = floatFromText(*s))
            return *d;
        badValue(FieldType::Float, *s);
    }
    return 0;
}

bool ValueAsBool(FieldType, const Value& value)
{
    // A number other than 0 is true and NULL is false, but text must be one of the words in
    // boolFromText: the text "2" throws although the number 2 is true.
    if (const qint64* i = std::get_if<qint64>(&value.v))
        return *i != 0;
    if (const double* d = std::get_if<double>(&value.v))
        return *d != 0;
    if (const QString* s = std::get_if<QString>(&value.v)) {
        auto b = boolFromText(*s);
        if (!b)
            badValue(FieldType::Boolean, *s);
        return *b;
    }
    return false;
}

QVariant ValueAsVariant(FieldType type, const Value& value)
{
    // NULL becomes an invalid variant, so a caller can tell it from the 0 or false that ValueAsInt
    // and ValueAsBool give for it. StoredValue turns it back into NULL.
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return ValueAsString(type, value);
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        return ValueAsInt(type, value);
    case FieldType::Boolean:
        return ValueAsBool(type, value);
    case FieldType::Float:
        return ValueAsFloat(type, value);
    case FieldType::Date:
        return ValueAsDate(value);
    case FieldType::Time:
        return ValueAsTime(value);
    case FieldType::DateTime:
        return ValueAsDateTime(value);
    case FieldType::Blob:
        if (const QByteArray* b = std::get_if<QByteArray>(&value.v))
            return *b;
        return ValueAsString(type, value).toUtf8();
    case FieldType::Unknown:
        break;
    }
    return std::visit(
        [](const auto& x) -> QVariant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant();
            else
                return QVariant::fromValue(x);
        },
        value.v);
}

Value ColumnValue(sqlite3_stmt* stmt, int column)
{
    // The type is asked before a value is read, as SQLite leaves it undefined after a conversion.
    // Empty text and empty blobs come back as NULL, in line with textValue.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return Value::Int(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return Value::Real(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        const int n = sqlite3_column_bytes(stmt, column);
        if (n == 0)
            return {};
        return Value::Text(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)), n));
    }
    case SQLITE_BLOB: {
        const int n = sqlite3_column_bytes(stmt, column);
        if (n == 0)
            return {};
        return Value::Bytes(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)), n));
    }
    default:
        return {};
    }
}

void BindValue(sqlite3_stmt* stmt, int index, const Value& value)
{
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                sqlite3_bind_null(stmt, index);
            else if constexpr (std::is_same_v<T, qint64>)
                sqlite3_bind_int64(stmt, index, x);
            else if constexpr (std::is_same_v<T, double>)
                sqlite3_bind_double(stmt, index, x);
            else if constexpr (std::is_same_v<T, QString>) {
                const QByteArray u = x.toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy during the call, since u is gone
                // at the end of this block and the statement runs later. Parameter indexes start
                // at 1, the column indexes of ColumnValue at 0.
                sqlite3_bind_text(stmt, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_blob(stmt, index, x.constData(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
            }
        },
        value.v);
}

} // namespace db
