/*
 * Gives typed access to one column of the current record without holding the value itself. Getters
 * read the dataset's slot and convert by the declared type where it matters; typed setters meet in
 * SetValue, which converts and writes back. The display and edit methods sit on top and let the
 * handlers in the shared FieldSetup take over.
 */
#include "platform/db/Field.h"

#include "platform/db/DataSet.h"
#include "platform/db/Values.h"

namespace db {

// m_editable starts false, so the field is read-only until its friend DataSet says otherwise.
Field::Field(class DataSet* dataSet, FieldDef def, int index, bool calculated, FieldSetup* setup)
    : m_dataSet(dataSet), m_def(std::move(def)), m_index(index), m_slot(index), m_calculated(calculated), m_setup(setup)
{
}

bool Field::ReadOnly() const { return m_calculated || !m_editable; }

bool Field::IsNull() const { return m_dataSet->readSlot(*this).isNull(); }

void Field::Clear() { m_dataSet->writeSlot(*this, db::Value()); }

QString Field::AsString() const { return ValueAsString(m_def.type, m_dataSet->readSlot(*this)); }

void Field::SetAsString(const QString& text) { SetValue(text); }

int Field::AsInteger() const { return static_cast<int>(AsLargeInt()); }

void Field::SetAsInteger(int value) { SetAsLargeInt(value); }

qint64 Field::AsLargeInt() const { return ValueAsInt(m_def.type, m_dataSet->readSlot(*this)); }

void Field::SetAsLargeInt(qint64 value) { SetValue(QVariant::fromValue(value)); }

bool Field::AsBoolean() const { return ValueAsBool(m_def.type, m_dataSet->readSlot(*this)); }

void Field::SetAsBoolean(bool value) { SetValue(value); }

double Field::AsFloat() const { return ValueAsFloat(m_def.type, m_dataSet->readSlot(*this)); }

void Field::SetAsFloat(double value) { SetValue(value); }

QDate Field::AsDate() const { return ValueAsDate(m_dataSet->readSlot(*this)); }

// An invalid date is passed on as a null QVariant, not as an invalid QDate.
void Field::SetAsDate(const QDate& value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }

QTime Field::AsTime() const { return ValueAsTime(m_dataSet->readSlot(*this)); }

void Field::SetAsTime(const QTime& value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }

QDateTime Field::AsDateTime() const { return ValueAsDateTime(m_dataSet->readSlot(*this)); }

void Field::SetAsDateTime(const QDateTime& value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }

QByteArray Field::AsBytes() const
{
    const db::Value& v = m_dataSet->readSlot(*this);
    if (const QByteArray* b = std::get_if<QByteArray>(&v.v))
        return *b;
    // Anything not stored as bytes comes back as its text: a Boolean True gives the four bytes
    // "True".
    return AsString().toUtf8();
}

void Field::SetAsBytes(const QByteArray& value) { SetValue(value); }

QVariant Field::Value() const { return ValueAsVariant(m_def.type, m_dataSet->readSlot(*this)); }

// StoredValue runs first, so a value it rejects by throwing never reaches the record.
void Field::SetValue(const QVariant& value) { m_dataSet->writeSlot(*this, StoredValue(m_def.type, m_def.size, value)); }

QString Field::DisplayText() const
{
    // The handler also runs for NULL and overrides DisplayFormat. It must not call DisplayText or
    // Text on this field, which would recurse endlessly.
    if (m_setup->OnGetText)
        return m_setup->OnGetText(*this, true);
    if (!m_setup->DisplayFormat.isEmpty() && !IsNull()) {
        switch (m_def.type) {
        case FieldType::Date:
            return AsDate().toString(m_setup->DisplayFormat);
        case FieldType::Time:
            return AsTime().toString(m_setup->DisplayFormat);
        case FieldType::DateTime:
            return AsDateTime().toString(m_setup->DisplayFormat);
        default:
            break;
        }
    }
    return AsString();
}

QString Field::Text() const
{
    // DisplayFormat is skipped here: under "dd.MM." an edited date would lose its year.
    if (m_setup->OnGetText)
        return m_setup->OnGetText(*this, false);
    return AsString();
}

void Field::SetText(const QString& text)
{
    if (m_setup->OnSetText)
        m_setup->OnSetText(*this, text);
    else
        SetAsString(text);
}

} // namespace db
