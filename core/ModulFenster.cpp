/*
 * Holds the flags and window pointers through which the module windows, their viewers and the data
 * module work together. The flags' start values stand twice, at the definitions and in the reset,
 * and the two must agree. The pointers start as null and are set from outside.
 */
#include "core/ModulFenster.h"

bool TerminEventsOn = true, TerminReorgRunning = false, TerminPostByUser = false, TerminFirstPostPending = true,
     TerminChangeEventsOn = true, TerminCancelRefreshOn = true;
bool TaskEventsOn = true, TaskReorgRunning = false, TaskPostByUser = false, TaskFirstPostPending = true,
     TaskChangeEventsOn = true, TaskCancelRefreshOn = true;
bool NoteEventsOn = true, NoteReorgRunning = false, NotePostByUser = false, NoteFirstPostPending = true,
     NoteChangeEventsOn = true, NoteCancelRefreshOn = true;

ITerminFenster* TerminFenster = nullptr;
IModulFenster* TaskFenster = nullptr;
IModulFenster* NoteFenster = nullptr;
ITerminFenster* TerminViewerFenster = nullptr;
IModulFenster* TaskViewerFenster = nullptr;
IModulFenster* NoteViewerFenster = nullptr;

// Leaves the six window pointers alone, so a window that is open stays registered.
void ResetModulFlags()
{
    TerminEventsOn = TaskEventsOn = NoteEventsOn = true;
    TerminReorgRunning = TaskReorgRunning = NoteReorgRunning = false;
    TerminPostByUser = TaskPostByUser = NotePostByUser = false;
    TerminFirstPostPending = TaskFirstPostPending = NoteFirstPostPending = true;
    TerminChangeEventsOn = TaskChangeEventsOn = NoteChangeEventsOn = true;
    TerminCancelRefreshOn = TaskCancelRefreshOn = NoteCancelRefreshOn = true;
}
