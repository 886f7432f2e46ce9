#pragma once

class TKRTermin;
class QWidget;

// The viewers of a further database, opened by the overview's links
// through the window hooks; the main window installs the openers at start
// and removes them before the modules go.
void InstallViewerHooks(QWidget& main, TKRTermin& modul);
void RemoveViewerHooks();
// The postal-address dialog and the enlarged picture for the main
// window's address editor; installed before the main window is made.
void InstallAdressDialoge();
