/*
 * Keeps one process-wide opener function and forwards each request to it, or returns a default
 * result while none is set.
 */
#include "core/Suchassistent.h"

namespace {
SuchassistentOeffner& oeffner()
{
    static SuchassistentOeffner o;
    return o;
}
} // namespace

void SetSuchassistentOeffner(SuchassistentOeffner o)
{
    oeffner() = std::move(o);
}

bool SuchassistentVerfuegbar()
{
    return bool(oeffner());
}

TSuchassistentErgebnis OeffneSuchassistent(QWidget* owner, int modus)
{
    return oeffner() ? oeffner()(owner, modus) : TSuchassistentErgebnis{};
}
