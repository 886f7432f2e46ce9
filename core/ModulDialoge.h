#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Dialogs that the module windows open but that live above them (the
// administration editors, the search assistant, the reorganisations).
// mainwindow installs them at start; while one is empty, the window's
// command that needs it stays disabled. kind: 1 appointments, 2 tasks,
// 3 notes.
struct TModulDialoge {
    // Sort definition: on OK it has written the window's sort record
    // (Index, UpSortier, IndexListe, StartSortierung); true on OK.
    std::function<bool(QWidget* owner, int kind)> Sortierreihenfolge;
    // Pick-list editor for list number nr (201..206 appointments): edits
    // liste in place; true on OK.
    std::function<bool(QWidget* owner, int nr, QStringList& liste, const QString& caption, const QString& feld)>
        Auswahlliste;
    // Caption editor on the window's caption list, caption preselected.
    std::function<bool(QWidget* owner, int kind, const QString& caption)> Feldbeschriftungen;
    // Column editor on the window's grid layout.
    std::function<bool(QWidget* owner, int kind)> Spalteneditor;
    // Search assistant: true when a search ran; it has then written the
    // window's search SQL lines and description.
    std::function<bool(QWidget* owner, int kind, QStringList& sql, QString& beschreibung)> Suchassistent;
    // Number-generator settings of the appointment ID (TerminNrGenerator),
    // shown with the given modal-state numbers.
    std::function<void(QWidget* owner, int modalStatus, int danach)> IDGenerator;
    // Reorganisation of the window's table; true on success.
    std::function<bool(int kind)> Reorganisation;
};
extern TModulDialoge ModulDialoge;
