#pragma once

#include <QString>

#include <functional>

class TTaskNoteF;

// The commands of the task and note windows that run in other subsystems:
// the list prints and the current note's print, export, text import and
// the field choice of a record copy. They are reached through core's hooks
// (ModulDruckHooks, DatenTransferHooks), which the main window installs.

// The command of a menu item or tool button by its component name
// ("miTaskliste1", "miAlleCSVFormat", "miDatensatzkopie1", ...); nullptr
// for another name or while its hook is empty (the item stays disabled).
std::function<void()> TaskNoteBefehl(TTaskNoteF& fenster, const QString& name);

// Connects every action and button of the window that TaskNoteBefehl
// knows, is still disabled (has no command yet) and whose hook is there,
// and enables it.
void WireTaskNoteBefehle(TTaskNoteF& fenster);

// The commands themselves.
void TaskNoteListeDrucken(TTaskNoteF& fenster);
void TaskNoteAktuelleNotiz(TTaskNoteF& fenster);
// format: kTextformat or kExcelFormat; nurAktueller: the current record only.
void TaskNoteExport(TTaskNoteF& fenster, int format, bool nurAktueller);
// The text import with the window's frame: quick filter off and input
// order while it runs; sort, filter and the current record back after it.
void TaskNoteImport(TTaskNoteF& fenster);
// The chosen fields of the current record into a new record left in insert.
void TaskNoteDatensatzkopie(TTaskNoteF& fenster);
