/*
 * Quotes typed text for a filter: O'Neil becomes 'O''Neil'.
 */
#include "core/FilterAusdruck.h"

QString FilterLiteral(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}
