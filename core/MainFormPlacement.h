#pragma once

#include <optional>

#include "core/RegistrySettings.h"

class QRect;
class QWidget;

// Saves and restores the main window's place and size (registry value
// MainForm). The window is passed in, so core needs no main window.
void SaveMainFormPlacement(const QWidget& window);
// Applies a stored placement; without one (or with one that lies on no
// screen any more) the window gets the standard place and 1024 x 740,
// fitted to the screen (FitToScreen).
void RestoreMainFormPlacement(QWidget& window);
// The same for a given placement and screen: a stored place larger than
// the free area is fitted into it (the stored value keeps the larger size
// until the window is closed on this screen).
void PlaceMainForm(QWidget& window, const std::optional<TFensterPlatz>& platz, int bildschirmBreite,
                   const QRect& verfuegbar);

// Fits a window at its standard place to the free area of its screen: the
// frame inside the area (title bar visible), the size no larger than the
// area, and more room on a screen of 1280 x 960 or more.
void FitToScreen(QWidget& window, const QRect& verfuegbar);
