#pragma once

#include <QDialog>

#include <functional>

#include "core/Globals.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

// The label setup: sheet format, first free cell, sender line, fonts and
// the source of the labels. Works on ETKPos; Cancel puts back the copy
// taken when the dialog was made.
class TETKSelectF : public QDialog {
    Q_OBJECT
public:
    explicit TETKSelectF(QWidget* parent = nullptr);
    ~TETKSelectF() override;

    // Serial print: the text source, copy count and text buttons are off.
    void SetSerienModus(bool serie);
    // Prints with the stored settings; PrintETK unless a test sets another.
    void SetDruckFunktion(std::function<void()> drucken) { m_drucken = std::move(drucken); }

    void ApplyFormat(int index);
    void SelectCell(int index);
    int StartIndex() const { return m_startIndex; }
    // Alt+arrow keys: the previous or next cell, wrapping around.
    void MoveCell(int schritt);
    int ZellenAnzahl() const;

    void BBOkClick();
    void BBCloseClick();
    void BBCancelClick();
    // Escape and Cancel: every change since opening is undone.
    void reject() override;
    void StoreSettings();
    void SPAktAdrClick();
    void SPAdressenClick();
    void FillAbsender();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FontWaehlen(bool absender);

    TETKPos m_kopie;
    int m_startIndex = 0;
    std::function<void()> m_drucken;

    QWidget* Panel1 = nullptr;
    QPushButton* m_zellen[40] = {};
    QComboBox* CBoxFormat = nullptr;
    QGroupBox* RGPar = nullptr;
    QRadioButton* m_quelleDB = nullptr;
    QRadioButton* m_quelleText = nullptr;
    QGroupBox* GBox1 = nullptr;
    QSpinBox* SPEditCount = nullptr;
    QTabWidget* m_seiten = nullptr;
    QComboBox* CBAbsender = nullptr;
    QLineEdit* m_absender = nullptr;
    QCheckBox* ChBoxAbsender = nullptr;
    QPlainTextEdit* MemoEmpfaenger = nullptr;
    QCheckBox* ChBoxText = nullptr;
    QPushButton* SPAktAdr = nullptr;
    QPushButton* SPClear = nullptr;
    QPushButton* SPOpenText = nullptr;
    QPushButton* SPSaveText = nullptr;
    QToolButton* SPVorschau = nullptr;
    QToolButton* SPPrint = nullptr;
    QPushButton* BBOk = nullptr;
    QLabel* m_fontInfo = nullptr;
};

// " Etiketten-Setup" with the mode and the record: single / multiple or
// serial over n shown addresses.
QString ETKSetupCaption(bool serie, int anzahl, const QString& name);
