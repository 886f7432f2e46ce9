#pragma once

#include <QDialog>
#include <QString>

#include "core/Globals.h"

class QLabel;
class QPushButton;
class QRadioButton;

// What the start-up passes to the folder-choice dialog and reads back.
struct TDBSetup {
    QString Text;     // shown above the choice
    Word Auswahl = 0; // 0 the user's application data, 1 documents, 2 all users' application data
    bool OK = false;  // a choice was confirmed
    bool Abbruch = true; // the user wants to quit
};
extern TDBSetup DBSetup;

// " Anwendungsdaten speichern in...": where a first start creates the data
// folder when the default one cannot be made.
class TDBSetupF : public QDialog {
    Q_OBJECT
public:
    explicit TDBSetupF(QWidget* owner = nullptr);

    void BBOkClick();
    void BBAbbruchClick();

private:
    QLabel* LabelText = nullptr;
    QRadioButton* RBAuswahl[3] = {};
    QPushButton* BBOk = nullptr;
    QPushButton* BBAbbruch = nullptr;
};
