#pragma once

#include <QDialog>

#include <functional>

#include "core/Globals.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QToolButton;

// The list setup: address, telephone / fax or anniversary list, its sort,
// output, paper, copies and year. Stores into ListPos and PrintInt; the
// year into the main window's SuchJahr (passed in).
class TListSelectF : public QDialog {
    Q_OBJECT
public:
    // suchJahr: the anniversary year, read and written; suchJahrFeld: the
    // main window's last by-year search field (-1: none).
    TListSelectF(int& suchJahr, int suchJahrFeld, QWidget* parent = nullptr);
    ~TListSelectF() override;

    void SetDruckFunktion(std::function<void()> drucken) { m_drucken = std::move(drucken); }
    // 0 address list, 1 phone list, 2 anniversary list.
    void SetListenTyp(int typ);
    int ListenTyp() const;
    // Leaving the year box; false when the text was refused.
    bool JahrPruefen();
    QStringList VorschauUeberschriften() const;

    void BBOkClick();
    void BBCloseClick();
    void BBCancelClick();
    void reject() override;
    void StoreSettings();

private:
    void StoreSort();

    TListPos m_kopie;
    int& m_suchJahr;
    int m_suchJahrKopie;
    int m_letztesJahr;
    std::function<void()> m_drucken;

    QRadioButton* m_typ[3] = {};
    QGroupBox* m_adrSortBox = nullptr;
    QRadioButton* m_adrSort[4] = {};
    QComboBox* CBAdrAusgabe = nullptr;
    QGroupBox* m_telSortBox = nullptr;
    QRadioButton* m_telSort[2] = {};
    QComboBox* CBTelAusgabe = nullptr;
    QGroupBox* m_jahrBox = nullptr;
    QComboBox* CBListenart = nullptr;
    QRadioButton* m_datumSort[2] = {};
    QRadioButton* m_datenauswahl[2] = {};
    QComboBox* CBJahr = nullptr;
    QRadioButton* m_format[2] = {};
    QSpinBox* SPKopien = nullptr;
    QCheckBox* ChBoxNurAktuell = nullptr;
    QToolButton* SPVorschau = nullptr;
    QToolButton* SPPrint = nullptr;
    QLabel* m_vorschauTitel = nullptr;
    QLabel* m_vorschauKoepfe = nullptr;
};

QString ListSetupCaption(int anzahl);
