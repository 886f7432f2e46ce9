#pragma once

class TKR1F;
class TKRTermin;

// The hooks through which lower layers reach windows and commands above
// them (core/FensterHooks.h, AdressDialoge.h, ModulDialoge.h,
// DatenTransfer.h, ModulDruckSQL.h and the handlers of help, log-in and
// timers). The program body installs them once for the one program object
// that lives until the end (TProgramm) and removes them all when that
// object is released; see docs/hooks.md.

// Dialogs of the module windows and the address editor; before the main
// window is made, whose menu states ask for them.
void InstallDialogHooks();
// The window openers of the overview's links and commands, and the
// overview's rebuild after an import; once the modules exist.
void InstallFensterHooks(TKR1F& main, TKRTermin& modul);
// Empties every hook again, including those the main window installs for
// itself while it is made (log viewer, printing, data transfer, help,
// timers), so nothing keeps a window or module that is gone.
void RemoveProgrammHooks();
