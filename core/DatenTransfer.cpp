/*
 * Hands out the program-wide hooks for the transfer commands and copies chosen fields between two
 * records. Each accessor returns a reference to a function-local static, built on the first call,
 * so an assignment through it is seen by later callers. The copy only sets field values; putting
 * ziel into insert state and posting it stay with the caller.
 */
#include "core/DatenTransfer.h"

#include <QString>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

TDatenTransferHooks& DatenTransferHooks()
{
    static TDatenTransferHooks hooks;
    return hooks;
}

std::function<void()>& UebersichtNeuHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& NachImportHook()
{
    static std::function<void()> hook;
    return hook;
}

void KopiereGewaehlteFelder(const TEintraege& felder, const db::DataSet& quelle, db::DataSet& ziel)
{
    // The earliest date the copy takes over: day -658000 before 30.12.1899.
    static const QDate kFruehestes(98, 6, 15);
    for (const TEintrag& e : felder) {
        if (!e.Auswahl || e.Feld.isEmpty())
            continue;
        const db::Field* von = quelle.FindField(e.Feld);
        db::Field* nach = ziel.FindField(e.Feld);
        if (!von || !nach)
            continue;
        // The target field's type picks the conversion, so a source of another type is read in the
        // target's form.
        switch (nach->DataType()) {
        case db::FieldType::Boolean:
            nach->SetAsBoolean(von->AsBoolean());
            break;
        case db::FieldType::Integer:
        case db::FieldType::SmallInt:
            nach->SetAsInteger(von->AsInteger());
            break;
        case db::FieldType::Date:
        case db::FieldType::DateTime:
            if (!von->IsNull() && von->AsDateTime().date() >= kFruehestes)
                nach->SetAsDateTime(von->AsDateTime());
            break;
        default:
            nach->SetAsString(von->AsString());
            break;
        }
    }
}
