#pragma once

#include "output/FeldListeDialog.h"

class QMenu;

// The field choice: which fields a record copy takes over (use 0, any
// kind), or which fields in which order the mail-merge data file writes
// (use 1, addresses). The caller sets Art, Verwendung and the caption and
// reads the copy record's or SDExport's OK afterwards.
class TFieldSelectF : public TFeldListeDialog {
    Q_OBJECT
public:
    explicit TFieldSelectF(QWidget* owner = nullptr);

    int Verwendung = 0; // 0 record copy, 1 mail-merge data file

    void FormShow();
    void BBOkClick();

    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;
    QPushButton* BBOpenESD = nullptr;
    QPushButton* BBDatengitter = nullptr;
    QPushButton* BBMarkieren = nullptr;
    QPushButton* BBDemarkieren = nullptr;
    QPushButton* BBUmkehren = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    int HelpContext() const override { return 380; }
    int LadeFehlercode() const override { return 8030; }

private:
    bool m_gezeigt = false;
};

// The mail-merge choices of the main window.
struct TSDExport {
    QString Trenner;
    QString Begrenzung;
    bool Ok = false;
    bool Steuersatz = true;
    bool Aktuell = false;
};
extern TSDExport SDExport;
