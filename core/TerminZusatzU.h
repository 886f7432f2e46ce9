#pragma once

#include <QString>

#include <functional>

#include "core/ModulGlobals.h"

// Settings files of the appointment, task and note windows (MVTCfg.ini,
// MVTaskCfg.ini, MVNoteCfg.ini, placed by LocalIni like KR1Cfg.ini), the
// appointment ID generator (IDGenCfg.dat, always in the data folder given)
// and the reset of the list-print choices when a window is shown.
//
// The readers take the window's grid as it stands: its columns give the
// defaults of the grid keys and the layout to fall back to when the stored
// one is damaged.

void ReadTerminCfg(const QString& ordner, const TGridFelder& gridSpalten);
void ReadTaskCfg(const QString& ordner, const TGridFelder& gridSpalten);
void ReadNoteCfg(const QString& ordner, const TGridFelder& gridSpalten);
// Every key the reader reads except the list-print fonts; the grid keys
// for every column whatever UseOrigGridSettings says.
[[nodiscard]] bool WriteTerminCfg(const QString& ordner, QString* fehler = nullptr);
[[nodiscard]] bool WriteTaskCfg(const QString& ordner, QString* fehler = nullptr);
[[nodiscard]] bool WriteNoteCfg(const QString& ordner, QString* fehler = nullptr);

QString TerminCfgPfad(const QString& ordner);
QString TaskCfgPfad(const QString& ordner);
QString NoteCfgPfad(const QString& ordner);

void ReadIDGenCfg(const QString& ordner);
// A read-only file that cannot be made writable shows
// "Fehlercode <13600>: ..." and the write is tried all the same.
[[nodiscard]] bool WriteIDGenCfg(const QString& ordner, QString* fehler = nullptr);

// Export fields all selected, print range from now to one month later,
// preview on, one copy, sort order 0 (and the kind's own flags).
void ResetTerminListPrint();
void ResetTaskListPrint();
void ResetNoteListPrint();
