#pragma once

#include "admin/AdminDialog.h"

class QListWidget;
class QPushButton;
class QStatusBar;

// The pick-list editor " Auswahlliste bearbeiten": adds, changes, deletes
// and orders the entries of one pick list and builds entries from the
// values stored in a table column. It works on its own copy; only OK
// writes the target list.
class TAWLEditF : public TAdminDialog {
    Q_OBJECT
public:
    // liste: the target list (also the entries shown); datenArt 0..3 names
    // the table of the automatic list; dbFeld: its column(s), empty when
    // the list has none.
    TAWLEditF(QWidget* owner, QStringList& liste, int listNr, int datenArt, bool sortiert,
              const QString& eintragName, const QString& eingabeLabel, const QString& dbFeld);
    ~TAWLEditF() override;

    const int ListNr;
    const int DatenArt;
    const bool Sortiert;
    const QString EintragName;
    const QString EingabeLabel;
    const QString DBFeld;

    QListWidget* ListBox1 = nullptr;
    QPushButton* BBAdd = nullptr;
    QPushButton* BBEdit = nullptr;
    QPushButton* BBDelete = nullptr;
    QPushButton* BBUp = nullptr;
    QPushButton* BBDown = nullptr;
    QPushButton* BBCreateList = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void BBAddClick();
    void BBEditClick();
    void BBDeleteClick();
    void pmiListeloeschen1Click();
    void BBUpClick();
    void BBDownClick();
    void BBCreateListClick();
    void BBOkClick();
    void SetStates();
    // A row dragged to zielZeile (-1: below the last row).
    void DragDrop(int zeile, int zielZeile);
    QStringList Eintraege() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int einfuegePosition(const QString& text, int vorZeile) const;
    void verschiebe(int schritt);
    // The distinct values of the list's column(s), as the automatic list offers them.
    QStringList datenbankWerte(int bundeslandWahl) const;

    QStringList& m_liste;
};

// What OK makes of the edited rows: empty rows dropped; a sorted list
// keeps its entries in alphabetical order and drops a second entry equal
// to an earlier one, ignoring case.
QStringList AuswahllisteNachOK(const QStringList& zeilen, bool sortiert);

// The entries the automatic building offers from the stored values of a
// column: list 14 without house numbers, empty values dropped, each value
// once (ignoring case).
QStringList AutoListeAusWerten(const QStringList& werte, int listNr);
