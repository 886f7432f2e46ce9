#pragma once

#include "admin/AdminDialog.h"
#include "core/Globals.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// The column editor " Spalteneditor": which grid columns are shown, in
// which order, with width, alignments, font styles and font colour. It
// edits a working copy; only OK writes the caller's columns.
class TSpaltenEditorF : public TAdminDialog {
    Q_OBJECT
public:
    // datenArt 0 addresses (GridFelder), 1..3 the module grids.
    TSpaltenEditorF(QWidget* owner, int datenArt);
    ~TSpaltenEditorF() override;

    const int DatenArt;
    bool SpaltenEditorOK = false;

    QListWidget* LBFelderVisible = nullptr;
    QListWidget* LBFelderNOTVisible = nullptr;
    QLineEdit* Edit1 = nullptr; // title of the shown column
    QLineEdit* Edit2 = nullptr; // "Ja" / "Nein"
    QLineEdit* Edit3 = nullptr; // position
    QSpinBox* SpinEdit1 = nullptr;
    QComboBox* CBTitleAlign = nullptr;
    QComboBox* CBFieldAlign = nullptr;
    QComboBox* CBTitleFont = nullptr;
    QComboBox* CBFieldFont = nullptr;
    QComboBox* ColorBox1 = nullptr;
    QCheckBox* CBUseOrigGridSettings = nullptr;
    QPushButton* BBNOTVisible = nullptr;
    QPushButton* BBVisible = nullptr;
    QPushButton* BBAllNOTVisible = nullptr;
    QPushButton* BBAllVisible = nullptr;
    QPushButton* BBUpVis = nullptr;
    QPushButton* BBDownVis = nullptr;
    QPushButton* BBUpNOTVis = nullptr;
    QPushButton* BBDownNOTVis = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;

    // Shows the properties of a list's selected column.
    void ZeigeSpalte(QListWidget* liste);
    void BBNOTVisibleClick();
    void BBVisibleClick();
    void BBAllNOTVisibleClick();
    void BBAllVisibleClick();
    void Verschiebe(QListWidget* liste, int schritt);
    // Enter in Edit3: moves the shown column to the typed position.
    void Edit3Enter();
    void BBOkClick();
    void SetButtonStates();
    // A row of quelle dropped on ziel at zielZeile (-1: below the last row).
    void DragDrop(QListWidget* quelle, int zeile, QListWidget* ziel, int zielZeile);

    const TGridFelder& Arbeitskopie() const { return m_kopie; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TGridFeld* spalte(const QString& titel);
    void speichereAnzeige();
    void leereAnzeige();
    void bewege(QListWidget* von, QListWidget* nach, int row, bool sichtbar);

    TGridFelder& m_ziel;
    TGridFelder m_kopie;
};

// The grid columns of a data kind.
TGridFelder& GridFelderVon(int datenArt);
