#pragma once

#include "admin/AdminDialog.h"
#include "core/Globals.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The number-generator settings " Startnummer": prefix, next number,
// suffix, digits and step of one generator (Nummer, Nummer2 or the
// appointment ID). Automatic numbering itself is switched elsewhere.
class TIDGeneratorF : public TAdminDialog {
    Q_OBJECT
public:
    // generatorArt 0: addresses (nummerFeld 1 Nummer, 2 Nummer2); 1: appointment ID.
    TIDGeneratorF(QWidget* owner, int generatorArt, int nummerFeld);

    QLineEdit* EditVorsilbe = nullptr;
    QSpinBox* SPEditTIDNumber = nullptr;
    QLineEdit* EditNachsilbe = nullptr;
    QSpinBox* SPEditTIDStellen = nullptr;
    QSpinBox* SPSchrittweite = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void BitBtn1Click();
    TTIDGenerator& Generator() { return m_generator; }

private:
    TTIDGenerator& m_generator;
};

// The generator a window edits.
TTIDGenerator& GeneratorVon(int generatorArt, int nummerFeld);
