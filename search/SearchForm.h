#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <array>

#include "core/Globals.h"
#include "search/SuchAnweisung.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// What a search hands to the window that opened the assistant.
struct TSuchassistentErgebnis {
    bool SearchExecuted = false; // closed after a successful search
    QStringList SQL;             // AdresseSuchSQL (mode 0) / TerminSQLKopie (mode 1)
    QString Beschreibung;        // SuchergebnisText / SuchBeschreibung
    int SuchJahr = 0;            // mode 0: year of a jubilee search, else this year
    int SuchJahrFeld = -1;       // mode 0: jubilee field, -1 none
};

// " Suchassistent": up to eight rows of field, operator and values joined
// with UND or ODER into one search over the addresses (Modus 0) or the
// appointments (Modus 1). The inputs of every search attempt are kept in
// the mode's remembered mask; a successful search closes the window with
// its statement in Ergebnis().
class TSearchF : public QDialog {
    Q_OBJECT
public:
    explicit TSearchF(QWidget* owner = nullptr);
    ~TSearchF() override;

    int Modus = 0;
    const TSuchassistentErgebnis& Ergebnis() const { return m_ergebnis; }
    bool ErrorShown() const { return m_errorShown; }

    // Handlers.
    void FormShow();
    void BBOKClick();
    void BBCancelClick();
    void BBHelpClick();
    void BBSetBackClick();
    void BBOpenClick();
    void BBsaveClick();
    void CBFeld1Change(int row);

    void RowsToSearchMask(TSearchMask& mask) const;
    void SearchMaskToRows(const TSearchMask& mask);
    void MarkFilledValues();
    void ResetRowColours(bool full = false);

    static constexpr TColor FilledColor = 0x00709BF5;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSearchMask& Maske() const;
    QString FeldName(int row) const;
    void Fehler(const TSuchAblehnung& a);
    void Paint(QComboBox* box, std::optional<TColor> farbe);
    void CBEditEnter(QComboBox* box);
    void KeyUp(QWidget* w, QKeyEvent* e);
    void Aufklappen(QComboBox* box);

    std::array<QComboBox*, kSuchZeilen> CBFeld{};
    std::array<QComboBox*, kSuchZeilen> CBOp{};
    std::array<QComboBox*, kSuchZeilen> CBEdit{};
    QRadioButton* RBUnd = nullptr;
    QRadioButton* RBOder = nullptr;
    QRadioButton* RBIgnore = nullptr;
    QRadioButton* RBBeachten = nullptr;
    QRadioButton* RBSetIndex = nullptr;
    QRadioButton* RBSortierungBeibehalten = nullptr;
    std::array<QLabel*, 3> BPanel{};
    QPushButton* BBOK = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;
    QPushButton* BBOpen = nullptr;
    QPushButton* BBsave = nullptr;
    QPushButton* BBSetBack = nullptr;

    bool m_errorShown = false;
    bool m_starting = true;
    bool m_shown = false;
    TSuchassistentErgebnis m_ergebnis;
};
