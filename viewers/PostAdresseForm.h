#pragma once

#include <QDialog>

#include "core/AdressDialoge.h"
#include "core/Globals.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// Proposes the postal address of the current address as up to seven
// lines, lets them be edited and writes them into PAdresse1..7 of the
// record (and PAdrArt on request). The upper-case options it shows last
// only when the lines were taken over.
class TPostAdresseF : public QDialog {
    Q_OBJECT
public:
    TPostAdresseF(QWidget* parent, TPostAdresseZiel ziel);

    void FormShow();
    void BBErstellenClick();
    void BBOkClick();
    void BBCancelClick();

    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CBFirma = nullptr;
    QCheckBox* CBNachname = nullptr;
    QCheckBox* CBOrt = nullptr;
    QCheckBox* CBLand = nullptr;
    QCheckBox* CBAdressUebernahme = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void optionenSchreiben();

    TPostAdresseZiel m_ziel;
    TPostAdresse m_kopie; // the options as they were at show
    bool m_shown = false;
};

// Shows the dialog modally over owner (the address viewer and, through
// AdressDialoge, the main window).
void ShowPostAdresse(QWidget* owner, const TPostAdresseZiel& ziel);
