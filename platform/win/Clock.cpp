/*
 * Keeps one optional moment that overrides the system clock; while none is set, the real time
 * counts and advancing does nothing.
 */
#include "platform/win/Clock.h"

namespace win {
namespace {
std::optional<QDateTime> g_fakeNow;
}

QDateTime Now()
{
    return g_fakeNow ? *g_fakeNow : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

void SetFakeNow(std::optional<QDateTime> moment)
{
    g_fakeNow = std::move(moment);
}

void AdvanceFakeNow(qint64 msecs)
{
    if (g_fakeNow)
        *g_fakeNow = g_fakeNow->addMSecs(msecs);
}

} // namespace win
