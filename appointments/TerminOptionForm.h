#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// The appointment options: reminder values of new appointments, the
// reminder output and sound, the start page and start sort of the
// appointment window. Edits the values in memory; they are written when
// the appointment window or the main window closes.
class TTerminOptionF : public QDialog {
    Q_OBJECT
public:
    explicit TTerminOptionF(QWidget* parent = nullptr);

    void ShowPage(int page);
    void FormShow();
    void BBOkClick();
    void SPWaveClick();
    void SPTestWaveClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTabWidget* PageControl1 = nullptr;
    QCheckBox* CBUseErinnerung = nullptr;
    QSpinBox* SPErinnerungszeit = nullptr;
    QSpinBox* SPWiederholung = nullptr;
    QCheckBox* CBReminder = nullptr;
    QRadioButton* RGReminderAusgabe[2] = {};
    QCheckBox* CBUseWave = nullptr;
    QLineEdit* EditWave = nullptr;
    QCheckBox* CBPinnorOnEnd = nullptr;
    QRadioButton* RGStartseite[2] = {};
    QRadioButton* RGSortierung[2] = {};
};
