#pragma once

#include <QDialog>

#include "core/DatenTransfer.h"
#include "core/Globals.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The field-linking dialog of every text import: the file's columns, the
// kind's database fields and the links between them, made one by one,
// automatically by field name and caption, or from an import schema
// (*.isd). Each item carries its column or field as data, so a column
// name holding "=" or "{" links like any other.
class TImportF : public QDialog {
    Q_OBJECT
public:
    explicit TImportF(QWidget* owner = nullptr);

    TransferArt Art = TransferArt::Adressen;
    int AnzahlDatensaetze = 0;
    QString TitelText;

    // The file's columns, in column order (the opener's part).
    void SetSpalten(const QStringList& namen);

    void FormShow();
    void ListBoxImpClick();
    void BBVknClick();
    void BBVknLoesenClick();
    void BBClearClick();
    void BBAutoClick();
    void BBOpenClick();
    void BBSaveClick();
    void BBOkClick();
    void ChBoxUseSteuersatzClick();

    // Links by the first pass (field names) and the second (captions);
    // returns the number of links made.
    int AutoLinkNamen();
    int AutoLinkCaptions();

    QListWidget* ListBoxImp = nullptr;
    QListWidget* ListBoxDB = nullptr;
    QListWidget* ListBoxVkn = nullptr;
    QPushButton* BBVkn = nullptr;
    QPushButton* BBVknLoesen = nullptr;
    QPushButton* BBAuto = nullptr;
    QPushButton* BBClear = nullptr;
    QCheckBox* ChBoxASCII = nullptr;
    QCheckBox* ChBoxUseSteuersatz = nullptr;
    QPushButton* BBOpen = nullptr;
    QPushButton* BBSave = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;

    // The schema header of the kind ("Importschema MIRVELO <xxx> Field = <xxx> Field").
    static QString SchemaKopf(TransferArt art);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetButtons();
    void SetCaption();
    void link(QListWidgetItem* spalte, QListWidgetItem* feld);
    void loese(int row);
    static void einsortieren(QListWidget* list, QListWidgetItem* item);
    QListWidgetItem* spalteNamens(const QString& name) const;
    QListWidgetItem* feldNr(int nr) const;

    bool m_gezeigt = false;
    QStringList m_spalten;
};
