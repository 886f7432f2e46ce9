#pragma once

#include <QString>
#include <QStringList>

#include "core/ModulGlobals.h"

class QComboBox;
class QListWidget;

// Field captions of the appointment, task and note tables: the built-in
// caption lists, the lookups between captions and field names, and what
// the module windows derive from them (list and combo boxes, sortable
// columns, copy and export field tables, ORDER BY clauses). Captions and
// fields compare in locale upper case.

QString ListCaptionToFeldName(const QString& caption, const QStringList& list); // at most 50 characters
QString ListFeldNameToCaption(const QString& feldName, const QStringList& list);
bool IsTerminCaptionUsed(const QString& caption, int exceptIndex);

// Cleared, then the built-in lines (26, 19 and 17).
void SetTerminFelderDefault(QStringList& list = TerminFelder);
void SetTaskFelderDefault(QStringList& list = TaskFelder);
void SetNoteFelderDefault(QStringList& list = NoteFelder);
void SetTerminViewerFelderDefault();
void SetTaskViewerFelderDefault();
void SetNoteViewerFelderDefault();

// Rebuilds TerminFelder in the built-in order, keeping the user's captions.
void MergeTerminFelder();

void FillCaptionListBox(QListWidget* box, const QStringList& list);
void BuildTerminIndexFelder();
void BuildTaskIndexFelder();
void BuildNoteIndexFelder();
void FillTerminFilterCombo(QComboBox* combo, const QStringList& list);
void FillTaskFilterCombo(QComboBox* combo, const QStringList& list);
void FillNoteFilterCombo(QComboBox* combo, const QStringList& list);
void FillTerminSearchCombo(QComboBox* combo);
// A plain combo gets each entry before its "{" (or its first 99
// characters), right-trimmed; a data-bound one the whole entry.
void FillComboFromAWL(QComboBox* combo, const QStringList& list);

// "a,b" gives "a ASC, b ASC" (or DESC); parts are kept as they are, blanks
// included. The empty list gives the empty text.
QString BuildOrderBy(const QString& fieldList, bool ascending);

void BuildTerminkopie();
void BuildTaskkopie();
void BuildNotekopie();
void BuildTerminExportFelder();
void BuildTaskExportFelder();
void BuildNoteExportFelder();
