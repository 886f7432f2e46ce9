/*
 * A value given to SetReuse wins over the environment; SameParams compares two parameter sets pair
 * by pair.
 */
#include "platform/db/Reuse.h"

#include <QMetaType>

#include <optional>


namespace db {

namespace {

std::optional<bool>& reuseSet()
{
    static std::optional<bool> set;
    return set;
}

} // namespace

bool ReuseOn()
{
    if (const std::optional<bool>& set = reuseSet())
        return *set;
    // Read once per process; an unset variable means on.
    static const bool fromEnvironment = qEnvironmentVariable("MIRVELO_DB_REUSE").trimmed() != QLatin1String("0");
    return fromEnvironment;
}

void SetReuse(bool on) { reuseSet() = on; }

namespace reuse {

bool SameParams(const QVariantMap& a, const QVariantMap& b)
{
    if (a.size() != b.size())
        return false;
    // Both maps iterate in key order, so equal sets line up.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        const QVariant& x = i.value();
        const QVariant& y = j.value();
        if (i.key() != j.key() || x.metaType() != y.metaType() || x.isNull() != y.isNull() || x != y)
            return false;
        // In Qt 6 QVariant::isNull ignores a QString's own null state, so the texts are asked
        // themselves.
        if (x.metaType().id() == QMetaType::QString && x.toString().isNull() != y.toString().isNull())
            return false;
    }
    return true;
}

} // namespace reuse
} // namespace db
