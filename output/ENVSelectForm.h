#pragma once

#include <QDialog>
#include <QLineEdit>

#include <functional>

#include "core/Globals.h"
#include "output/DruckFormate.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TUmschlagVorschau;
namespace ui {
class Ruler;
}

// A position field of the envelope setup: typed values are put into their
// limits when the field is left (a text that is no number is refused with
// its Fehlercode and keeps the focus); the arrow keys spin by 1 within the
// spin limits.
class TPosEdit : public QLineEdit {
    Q_OBJECT
public:
    TPosEdit(TUmschlagPosFeld feld, std::function<QSize()> groesse, QWidget* parent);
    int Wert() const { return text().toInt(); }
    void SetWert(int wert) { setText(QString::number(wert)); }
    // Leaving the field; false when the text was no number.
    bool Pruefen();
    void Spin(int schritt);

signals:
    void geaendert();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TUmschlagPosFeld m_feld;
    std::function<QSize()> m_groesse;
    bool m_pruefe = false;
};

// The envelope setup: format, the sender, recipient and extra-text blocks
// with position and font, stamp mark, picture and templates (*.env in the
// data folder). The dialog shows positions in mm from the envelope's
// corner; ENVPos keeps them 10 mm less (from the report's origin), and
// only this dialog converts, so printing again never moves a block.
class TENVSelectF : public QDialog {
    Q_OBJECT
public:
    explicit TENVSelectF(QWidget* parent = nullptr);

    void SetSerienModus(bool serie);
    void SetDruckFunktion(std::function<void()> drucken) { m_drucken = std::move(drucken); }

    // Size fields, automatic fonts and positions for an envelope of w x h.
    void ApplyFormat(int w, int h, bool editierbar);
    // A click in the format list: automatic positions, the format's size.
    void LBFormatClick(int index);
    void SPUmschlagStandardClick();

    QPoint AbsenderPos() const;
    QPoint EmpfaengerPos() const;
    QPoint ZusatzPos() const;
    QSize Groesse() const;

    void BBOkClick();
    void BBCloseClick();
    void BBCancelClick();
    // Escape and Cancel: every change since opening is undone.
    void reject() override;
    void StoreSettings();
    void BBSaveVorlageClick();
    void BBDeleteVorlageClick();
    void LoadVorlage(const QString& datei);
    void FillVorlagen();
    void FillAbsender();
    void SPAktAdrClick();

private:
    void StorePositions();
    void FontWaehlen(TEnvAdrPos& block, int min, int max);
    void Neuzeichnen();

    TENVPos m_kopie;
    std::function<void()> m_drucken;
    bool m_serie = false;

    TUmschlagVorschau* m_vorschau = nullptr;
    ui::Ruler* m_linealOben = nullptr;
    ui::Ruler* m_linealLinks = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    TPosEdit* m_pos[6] = {};
    QCheckBox* ChBoxAbsPos = nullptr;
    QCheckBox* ChBoxEmpPos = nullptr;
    QCheckBox* ChBoxZusPos = nullptr;
    QCheckBox* ChBoxAbsender = nullptr;
    QComboBox* CBAbsender = nullptr;
    QPlainTextEdit* MemoAbsender = nullptr;
    QPlainTextEdit* MemoEmpfaenger = nullptr;
    QCheckBox* ChBoxEmpText = nullptr;
    QRadioButton* RBEmpDB = nullptr;
    QRadioButton* RBEmpText = nullptr;
    QPushButton* SPAktAdr = nullptr;
    QPushButton* SPEmpfaengerClear = nullptr;
    QPushButton* SPOpenText = nullptr;
    QPushButton* SPSaveText = nullptr;
    QPlainTextEdit* MemoZusatz = nullptr;
    QComboBox* CBZusatz = nullptr;
    QCheckBox* ChBoxZusText = nullptr;
    QCheckBox* ChBoxBriefmarke = nullptr;
    QListWidget* LBFormat = nullptr;
    QListWidget* LBVorlagen = nullptr;
    QPushButton* BBDeleteVorlage = nullptr;
    QSpinBox* SPEBreite = nullptr;
    QSpinBox* SPEHoehe = nullptr;
    QToolButton* SPVorschau = nullptr;
    QToolButton* SPPrint = nullptr;
};

// " Umschlag-Setup" with the mode and the record.
QString ENVSetupCaption(bool serie, int anzahl, const QString& name);

// An envelope template: the layout of ENVPos (positions as shown, fonts,
// picture), no texts. False with the reason when it could not be written.
[[nodiscard]] bool SaveENVVorlage(const QString& datei, const TENVPos& pos, QString* fehler);
// Reads a template into pos (positions stored 10 mm less, user size).
void LoadENVVorlage(const QString& datei, TENVPos& pos);
