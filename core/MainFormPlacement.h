#pragma once

class QWidget;

// Saves and restores the main window's place and size (registry value
// MainForm). The window is passed in, so core needs no main window.
void SaveMainFormPlacement(const QWidget& window);
// Applies a stored placement; without one (or with one that lies on no
// screen any more) the window gets the standard place and 1024 x 740.
void RestoreMainFormPlacement(QWidget& window);
