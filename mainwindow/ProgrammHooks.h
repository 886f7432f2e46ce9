#pragma once

#include <span>

class TKR1F;
class TKRTermin;

// The hooks through which lower layers reach windows and commands above
// them (AdressDialoge.h, ModulDialoge.h,
// DatenTransfer.h, ModulDruckSQL.h, the handlers of help, log-in and
// timers, and the desktop's URL opener and beep). One table says which
// installer sets each hook and when; the program installs them from it
// and removes every one of them at the end. See docs/hooks.md.

// When a hook is installed.
enum class THookZeit {
    Programmstart,  // by RunMirvelo before anything is shown (needs the desktop)
    VorDemFenster,  // before the main window is made, whose menu states ask for them
    ImFenster,      // by the main window at the start of its start-up, which needs them
    NachDenModulen, // once the window and the modules exist
};

struct THookVerbindung {
    const char* Hook; // as the lower layer names it
    THookZeit Zeit;
    // main and modul are set from ImFenster (main) and NachDenModulen (both) on.
    void (*Installieren)(TKR1F* main, TKRTermin* modul);
    void (*Entfernen)();
    // Whether the hook is set; null for a hook that lives in a module and
    // goes with it.
    bool (*Installiert)();
};

// The wiring table, in the order of installation.
std::span<const THookVerbindung> ProgrammHookTabelle();

// Installs the table's hooks of one time.
void InstallProgrammHooks(THookZeit zeit, TKR1F* main = nullptr, TKRTermin* modul = nullptr);

// Empties every hook of the table again, so nothing keeps a window or
// module that is gone.
void RemoveProgrammHooks();
