#pragma once

class TKRTermin;
class QWidget;

// The viewers of a further database, opened by the overview's links
// through the window hooks (installed with the others, ProgrammHooks.h).
void InstallViewerHooks(QWidget& main, TKRTermin& modul);
// The postal-address dialog and the enlarged picture for the main
// window's address editor; installed before the main window is made.
void InstallAdressDialoge();
