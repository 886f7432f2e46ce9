#pragma once

#include <QDialog>

#include <memory>

#include "platform/report/Report.h"

class QDateEdit;
class QRadioButton;
class QToolButton;

// Appointment list printing: the setup " Terminlisten-Setup", the print
// copy QTPrint filled as the window shows its list or for a date range,
// and the standard list report (or a designed report).
class TTerminListSelectF : public QDialog {
    Q_OBJECT
public:
    explicit TTerminListSelectF(QWidget* parent = nullptr);
    void RBVorgabeClick();
    void BBOkClick();

private:
    QRadioButton* RBVorgabe = nullptr;
    QRadioButton* RBDatum = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QRadioButton* m_ausgabe[2] = {};
    QRadioButton* m_sortierung[4] = {};
    QToolButton* SPVorschau = nullptr;
};

// The standard report over the print copy's rows.
report::Report BuildTerminListe(std::shared_ptr<report::RowSource> rows, int anzahl, const QString& summe);

// The menu command: the setup, then (with the option to close it first)
// the print.
void miTerminliste1Click(QWidget* fenster);
// Prints with TerminDruck when a print was requested; 5475 on failure.
void PrintTerminliste(QWidget* fenster);
