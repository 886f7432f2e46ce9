#pragma once

#include <QDialog>

#include "output/ExportSchema.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QMenu;

// The check-list box of field captions that the export dialog and the field
// choice dialog share: marks, moves by button and by dragging, schema
// files and the grid layout. Subclasses lay out their own buttons around
// CheckListBoxFelder and call these handlers.
class TFeldListeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFeldListeDialog(QWidget* owner = nullptr);

    TransferArt Art = TransferArt::Adressen;

    // The list as items, in list order, and filling it.
    FeldItems Items() const;
    void SetItems(const FeldItems& items);
    int Spalten() const { return m_spalten; }

    void BBUpClick();
    void BBDownClick();
    void BBMarkierenClick();
    void BBDemarkierenClick();
    void pmiUmkehrenClick();
    void BBDatengitterClick();
    void BBOpenESDClick();
    void CheckListBoxFelderClick();

    QListWidget* CheckListBoxFelder = nullptr;
    QPushButton* BBUp = nullptr;
    QPushButton* BBDown = nullptr;

protected:
    // Fills the list from the table (captions and marks, table order).
    void FillFromTabelle(const TEintraege& tabelle, bool sortiert);
    void ApplyZeilen(const QStringList& zeilen);
    // Error code of a schema that cannot be read (4240 in the export dialog).
    virtual int LadeFehlercode() const { return 4240; }
    // Code of a schema of no kind: 8010 for addresses, else 8020.
    int KeinSchemaFehlercode() const { return Art == TransferArt::Adressen ? 8010 : 8020; }
    void SetMoveButtons();
    void keyPressEvent(QKeyEvent* event) override;
    virtual int HelpContext() const = 0;

    int m_spalten = 1;
};

// The remembered schema last opened (for the run, shared by both dialogs).
extern QString LetztesESDSchema;
