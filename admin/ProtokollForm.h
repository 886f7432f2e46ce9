#pragma once

#include "admin/AdminDialog.h"

class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QStatusBar;

// " Mirvelo - Fehler- und Ereignisprotokoll": the log file read-only, its
// line count, a copy saved as text and a print-out.
class TProtokollF : public TAdminDialog {
    Q_OBJECT
public:
    explicit TProtokollF(QWidget* owner);

    QPlainTextEdit* RichEdit1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBSave = nullptr;
    QPushButton* BBPrint = nullptr;

    // Loads LogDatei (entries still held in memory are written first).
    void FormShow();
    void BBSaveClick();
    void BBPrintClick();
    // The entries shown (a message with a line break is one entry).
    QStringList Zeilen() const { return m_eintraege; }

    // Where the print goes; tests replace it. Default: the default printer.
    static std::function<bool(QPrinter&)>& DruckerWahl();

private:
    QStringList m_eintraege;
};
