#pragma once

#include <functional>

// Opens a help topic. The main window installs the dispatcher at start;
// before that (and in tests) a request does nothing.
void ShowHelpContext(int helpContext);
void SetShowHelpContextHandler(std::function<void(int)> handler);
bool HasShowHelpContextHandler();
