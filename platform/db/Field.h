#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>

namespace db {

class DataSet;

// Field types as the tables declare them. The declared type text of a
// column ("CHARACTER(30)", "Autoinc", "BLOB(40,1)", "Boolean", ...) stays
// readable through FieldDef::declaredType.
enum class FieldType {
    Unknown,  // an expression whose type the engine cannot tell; read as stored
    String,   // CHARACTER(n): text of at most Size() characters
    Memo,     // BLOB(n,1), BLOB(n,3): text of any length
    Blob,     // other BLOB(n,k): bytes
    Integer,  // INTEGER (32 bit)
    SmallInt, // SMALLINT (16 bit)
    AutoInc,  // Autoinc: assigned by the engine when an insert posts, read-only
    Boolean,  // BOOLEAN: True, False or NULL (NULL is not False)
    Float,    // FLOAT, NUMERIC, MONEY, DECIMAL
    Date,     // DATE
    Time,     // TIME
    DateTime, // TIMESTAMP
};

// One column of a table or one result column of a query.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;         // characters of a String field, else 0
    QString declaredType; // type text as written in CREATE TABLE / ALTER TABLE
    bool primaryKey = false;
};

// What a data module attaches to a field by name before or after the
// dataset opens; kept across Close/Open and SQL changes (like persistent
// field objects).
struct FieldSetup {
    // Text shown for the value (displayText true: grids and labels; false:
    // an entry control about to edit it). Without it: DisplayFormat, else AsString.
    std::function<QString(const class Field& field, bool displayText)> OnGetText;
    // Text typed by the user (Field::SetText). Without it: SetAsString.
    // The handler stores the value itself, usually with SetAsString.
    std::function<void(class Field& field, const QString& text)> OnSetText;
    // Qt date/time pattern for DisplayText of Date, Time and DateTime
    // fields ("dd.MM.yyyy", "hh:mm"); empty = AsString.
    QString DisplayFormat;
};

// A field of the current record of an open dataset. Fields belong to the
// dataset and are made anew by every Open: look them up with FieldByName
// after opening and do not keep a Field& across Close/Open (attach handlers
// through DataSet::Setup instead).
//
// Values: a text set to "" is stored as NULL; a String field cuts a longer
// text to Size() characters; dates, times and timestamps are kept ISO in
// the table ("yyyy-MM-dd", "hh:mm:ss", "yyyy-MM-dd hh:mm:ss") so that SQL
// compares and sorts them correctly. Reading NULL gives "", 0, false, an
// invalid QDate/QDateTime; IsNull tells NULL apart (a Boolean NULL is not False).
//
// Setting a data field needs the dataset in edit or insert state (DbError
// otherwise); a calculated field can be set only inside OnCalcFields.
class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& FieldName() const { return m_def.name; }
    FieldType DataType() const { return m_def.type; }
    int Size() const { return m_def.size; }
    const FieldDef& Def() const { return m_def; }
    int Index() const { return m_index; }
    bool Calculated() const { return m_calculated; }
    // True for expression results, AutoInc, calculated fields and every
    // field of a dataset that cannot be modified.
    bool ReadOnly() const;
    class DataSet& GetDataSet() const { return *m_dataSet; }
    FieldSetup& Setup() const { return *m_setup; }

    bool IsNull() const;
    void Clear();

    // Texts: Date "dd.MM.yyyy", Time "hh:mm:ss", DateTime "dd.MM.yyyy hh:mm:ss"
    // ("dd.MM.yyyy" alone at midnight), Boolean "True"/"False", Float with
    // a point. SetAsString reads the same forms, ISO dates and times, and for
    // Booleans also Ja/Nein; a text that is no value of the type throws DbError.
    QString AsString() const;
    void SetAsString(const QString& text);
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    double AsFloat() const; // a Date/Time/DateTime field gives its day number since 30.12.1899
    void SetAsFloat(double value);
    QDate AsDate() const;
    void SetAsDate(const QDate& value); // an invalid date clears the field
    QTime AsTime() const;
    void SetAsTime(const QTime& value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value); // a Date field keeps the date part only
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& value);
    // Typed value (QDate, QTime, QDateTime, bool, qint64, double, QString,
    // QByteArray) or a null QVariant. SetValue takes the same types.
    QVariant Value() const;
    void SetValue(const QVariant& value);

    // Through the field's OnGetText / OnSetText (see FieldSetup).
    QString DisplayText() const;
    QString Text() const;
    void SetText(const QString& text);

private:
    friend class DataSet;
    Field(class DataSet* dataSet, FieldDef def, int index, bool calculated, FieldSetup* setup);

    class DataSet* m_dataSet;
    FieldDef m_def;
    int m_index;        // in DataSet::Fields
    int m_slot;         // in the record buffer (data or calculated part)
    bool m_calculated;
    bool m_editable = false;
    QString m_origin;   // column of the source table, empty for expressions
    FieldSetup* m_setup;
};

} // namespace db
