/*
 * Passes help requests to one callback shared by the whole program; while that callback is empty,
 * requests are dropped.
 */
#include "core/HelpContext.h"

namespace {
std::function<void(int)> g_handler;
}

void ShowHelpContext(int helpContext)
{
    if (g_handler)
        g_handler(helpContext);
}

void SetShowHelpContextHandler(std::function<void(int)> handler)
{
    g_handler = std::move(handler);
}

bool HasShowHelpContextHandler()
{
    return bool(g_handler);
}
