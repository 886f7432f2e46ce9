/*
 * Keeps one callable per window in a table indexed by the enum value; installing, testing, running
 * and clearing all reach it through the same accessor.
 */
#include "core/FensterHooks.h"

#include <array>

namespace {

// Built on first use, so an opener can be installed even during static initialisation.
std::array<FensterOpener, size_t(TFensterHook::Anzahl)>& opener()
{
    static std::array<FensterOpener, size_t(TFensterHook::Anzahl)> liste;
    return liste;
}

} // namespace

void SetFensterHook(TFensterHook fenster, FensterOpener o)
{
    opener()[size_t(fenster)] = std::move(o);
}

bool HasFensterHook(TFensterHook fenster)
{
    return bool(opener()[size_t(fenster)]);
}

bool OpenFensterHook(TFensterHook fenster, int argument)
{
    // A copy: the opener may replace itself while its window runs.
    const FensterOpener o = opener()[size_t(fenster)];
    if (!o)
        return false;
    o(argument);
    return true;
}

void ClearFensterHooks()
{
    for (FensterOpener& o : opener())
        o = {};
}
