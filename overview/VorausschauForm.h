#pragma once

#include <QDateTime>
#include <QDialog>

#include <array>

#include "core/Globals.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

// " Ereignisübersicht konfigurieren": reference date (today or within
// ±1000 days), days ahead and back, date kinds, what is listed, and the
// two switches of the further databases. OK writes Vorausschau,
// UebersichtDatum and Optionen and sets Vorausschau.OK.
class TVorausschauF : public QDialog {
    Q_OBJECT
public:
    explicit TVorausschauF(QWidget* owner = nullptr);

    void BBOkClick();
    void SPHeuteClick();
    // The day buttons: a click moves one day; held down they repeat
    // (first after 600 ms, then every 100 ms).
    void SPTagMouseDown(int richtung);
    void SPTagMouseUp();
    void Timer1Timer();
    void SPMarkFelderClick();
    void SPKonfigMDBAClick();

    QDateTimeEdit* DateTimePicker1 = nullptr;
    QToolButton* SPHeute = nullptr;
    QToolButton* SPMinus = nullptr;
    QToolButton* SPPlus = nullptr;
    QTimer* Timer1 = nullptr;
    QSpinBox* SPEditVorausschau = nullptr;
    QSpinBox* SPEditVorausschauR = nullptr;
    std::array<QCheckBox*, kDatumsArten> CheckBox{};
    QToolButton* SPMarkFelder = nullptr;
    QCheckBox* CBFelder = nullptr;
    QCheckBox* CBTermine = nullptr;
    QGroupBox* RGTermin = nullptr;
    QCheckBox* CBNote = nullptr;
    QGroupBox* RGNote = nullptr;
    QCheckBox* CBFeiertage = nullptr;
    QGroupBox* RGTask = nullptr;
    QCheckBox* CBMDBA = nullptr;
    QCheckBox* CBMDBA_Anzeigen = nullptr;
    QToolButton* SPKonfigMDBA = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;

private:
    void Verschiebe(int tage);

    QButtonGroup* m_termin = nullptr;
    QButtonGroup* m_note = nullptr;
    QButtonGroup* m_task = nullptr;
    int m_richtung = 0;
};

// " Multi-Datenbank-Abfrage konfigurieren ": the five further databases.
class TMultiDBAF : public QDialog {
    Q_OBJECT
public:
    explicit TMultiDBAF(QWidget* owner = nullptr);

    void BBOkClick();
    void SPCFGClick(int n);

    std::array<QComboBox*, kMDBAAnzahl + 1> CBDB{};    // 1..5
    std::array<QToolButton*, kMDBAAnzahl + 1> SPCFG{}; // 1..5
    QCheckBox* CBMDBA = nullptr;
    QCheckBox* CBMDBA_Anzeigen = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;

private:
    void SetButtons();
};

// " Abfrageoptionen für Multi-Datenbank-Abfrage": what the overview lists
// of further database n.
class TVorausschau_MDBAF : public QDialog {
    Q_OBJECT
public:
    TVorausschau_MDBAF(int n, const QString& ordnerText, QWidget* owner = nullptr);

    void BBOkClick();
    void SPMarkFelderClick();

    QLabel* Label2 = nullptr;
    std::array<QCheckBox*, kDatumsArten> CheckBox{};
    QToolButton* SPMarkFelder = nullptr;
    QCheckBox* CBTermine = nullptr;
    QGroupBox* RGTermin = nullptr;
    QCheckBox* CBNote = nullptr;
    QGroupBox* RGNote = nullptr;
    QCheckBox* CBTask = nullptr;
    QGroupBox* RGTask = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;

private:
    int m_n;
    QButtonGroup* m_termin = nullptr;
    QButtonGroup* m_note = nullptr;
    QButtonGroup* m_task = nullptr;
};
