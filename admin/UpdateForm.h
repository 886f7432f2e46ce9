#pragma once

#include "admin/AdminDialog.h"

class QComboBox;
class QPushButton;

// " Feldinhalt ersetzen": asks for one address field and its new value,
// checks the value against the field's kind, confirms, and fills PUpdate
// for the main window, which runs the replacement.
class TUpdateF : public TAdminDialog {
    Q_OBJECT
public:
    // anzahl: the number of listed addresses (named in the caption).
    TUpdateF(QWidget* owner, int anzahl);
    ~TUpdateF() override;

    const int Anzahl;
    QComboBox* CBFeld2 = nullptr;
    QComboBox* CBEdit2 = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;

    void CBFeld2Change();
    void BBOkClick();
    bool Fehler() const { return m_fehler; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markiereFehler();
    bool m_fehler = false;
};

// What the replacement dialog says about a value for a field; empty when
// the value is accepted. auswahlAb: where the refused part starts (the
// single-value check), else -1.
struct TUpdatePruefung {
    QString text;
    int auswahlAb = -1;
    bool fehlerbox = false; // error box with help instead of an information
};
TUpdatePruefung PruefeUpdateWert(const QString& feld, const QString& caption, const QString& wert);

// The question before the replacement for n listed addresses.
QString UpdateFrage(int anzahl, const QString& caption, const QString& wert);

// The pick list offered for a field (nullptr: free entry; the Boolean
// fields get Ja/Nein through their own filler).
const QStringList* UpdateWerteListe(const QString& feld);
bool IstJaNeinFeld(const QString& feld);
bool IstDatumFeld(const QString& feld); // the dates other than Namenstag
