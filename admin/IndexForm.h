#pragma once

#include "admin/AdminDialog.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

// The sort-order editor " Sortierreihenfolge definieren" of the four
// record lists: up to 10 columns in order, one direction for all, saved
// definitions and the start option. It edits the kind's sort record only
// on OK.
class TIndexF : public TAdminDialog {
    Q_OBJECT
public:
    // Fills LBFelder with the kind's sortable columns (0 addresses, 1
    // appointments, 2 tasks, 3 notes) and loads the current order.
    TIndexF(QWidget* owner, int datenArt);
    ~TIndexF() override;

    int DatenArt;

    QListWidget* LBFelder = nullptr;
    QListWidget* LBIndex = nullptr;
    QListWidget* LBDefIndex = nullptr;
    QRadioButton* SPUp = nullptr;
    QRadioButton* SPDown = nullptr;
    QCheckBox* CBStartSortierung = nullptr;
    QPushButton* BBAddField = nullptr;
    QPushButton* BBRemoveField = nullptr;
    QPushButton* BBClearIndex = nullptr;
    QPushButton* BBUp = nullptr;
    QPushButton* BBDown = nullptr;
    QPushButton* BBAddDefIndex = nullptr;
    QPushButton* BBUseDefIndex = nullptr;
    QPushButton* BBDeleteDefIndex = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    void BBAddFieldClick();
    void BBRemoveFieldClick();
    void BBClearIndexClick();
    void BBUpClick();
    void BBDownClick();
    void BBAddDefIndexClick();
    void BBUseDefIndexClick();
    void BBDeleteDefIndexClick();
    void BitBtnOkClick();
    void SetButtonStates();
    // A row of quelle dropped on ziel at zielZeile (-1: below the last row).
    void DragDrop(QListWidget* quelle, int zeile, QListWidget* ziel, int zielZeile);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString feldZuCaption(const QString& feld) const;
    QString captionZuFeld(const QString& caption) const;
    void leereIndex();
    void fuegeHinzu(int row);
    void verschiebe(int schritt);
};

// Shows the editor for the kind over owner; true on OK (the kind's sort
// record then holds the new order).
bool DefiniereSortierung(QWidget* owner, int datenArt);
