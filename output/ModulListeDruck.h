#pragma once

#include <QDialog>

#include <memory>

#include "core/TabellenSpalten.h"
#include "platform/report/Report.h"

class QDateEdit;
class QCheckBox;
class QRadioButton;
class QToolButton;
namespace db {
class DataSet;
}

// Task and note list printing: the set-ups " Aufgabenlisten-Setup" and
// " Notizlisten-Setup" (one dialog, two kinds), the print copy QTaskPrint /
// QNotePrint filled as the window shows its list or for a date range, the
// standard lists, and the print of the current note on a page of its own.
// The windows reach these through core's ModulDruckHooks.

class TModulListSelectF : public QDialog {
    Q_OBJECT
public:
    // tabelle: Aufgaben or Notizen.
    TModulListSelectF(TTabelle tabelle, QWidget* parent = nullptr);
    void RBVorgabeClick();
    void BBOkClick();

private:
    TTabelle m_tabelle;
    QRadioButton* RBVorgabe = nullptr;
    QRadioButton* RBDatum = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QCheckBox* CBAddAllEmpty = nullptr;
    QRadioButton* m_ausgabe[2] = {};
    QRadioButton* m_sortierung[4] = {};
    QToolButton* SPVorschau = nullptr;
};

class TNoteListSelectSingleF : public QDialog {
    Q_OBJECT
public:
    explicit TNoteListSelectSingleF(QWidget* parent = nullptr);
    void BBOkClick();

private:
    QRadioButton* m_ausgabe[2] = {};
    QToolButton* SPVorschau = nullptr;
};

// The standard list (TTaskListeF / TNoteListeF) over the print copy's rows;
// summe: the summary label after the count.
report::Report BuildModulListe(TTabelle tabelle, std::shared_ptr<report::RowSource> rows, int anzahl,
                               const QString& summe);
// The current note's page (TNoteListeSingleF) from the note's record.
report::Report BuildNoteEinzeldruck(db::DataSet& note);

// The menu commands: the set-up, then (with the option to close it first)
// the print. ModalStatus 450 / 650 while the set-up shows.
void miModulListeClick(TTabelle tabelle, QWidget* fenster);
// Prints with TaskDruck / NoteDruck when a print was requested; the
// print copy's filter state is the same afterwards. 11520 / 12455 on failure.
void PrintModulListe(TTabelle tabelle, QWidget* fenster);
// " Notizdruck - " + the note (ModalStatus 651), then its print.
void miAktuelleNotiz1Click(QWidget* fenster);
// The current note of the note window's list; a failure says so.
void PrintAktuelleNotiz(QWidget* fenster);
