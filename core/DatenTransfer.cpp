#include "core/DatenTransfer.h"

#include <QString>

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
