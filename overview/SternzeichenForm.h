#pragma once

#include <QDialog>
#include <QStringList>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Set by the star-sign dialog: closed with OK, and the table was changed
// and the user agreed to apply it.
struct TSternzeichenAenderung {
    bool OK = false;
    bool Geaendert = false;
};
extern TSternzeichenAenderung SternzeichenAenderung;

// The sign being edited and the editor's result.
struct TSternzeichenSatz {
    QString Name;
    QString Anfang; // "dd.mm"
    QString Ende;
    bool OK = false;
};
extern TSternzeichenSatz SternzeichenSatz;

// " Sternzeichen bearbeiten": the twelve signs with their ranges.
class TSternzeichenF : public QDialog {
    Q_OBJECT
public:
    explicit TSternzeichenF(QWidget* owner = nullptr);

    void BBEditClick();
    void BBOkClick();

    QListWidget* ListBoxName = nullptr;
    QListWidget* ListBoxSternzeichen = nullptr;
    QPushButton* BBEdit = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;
    QStringList StartListe;

protected:
    void keyPressEvent(QKeyEvent* event) override; // F1: help

private:
    void SetButtons();
};

// One sign: first and last day, each within two days of the default.
class TSternzeichenDatensatzF : public QDialog {
    Q_OBJECT
public:
    explicit TSternzeichenDatensatzF(QWidget* owner = nullptr);

    void BBOkClick();

    QLabel* LabelSternzeichen = nullptr;
    QLineEdit* MaskEditAnfang = nullptr;
    QLineEdit* MaskEditEnde = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;
    int SternzeichenNummer = 0; // 1..12
    QString VorgabeAnfang;      // "dd.mm" of the default table
    QString VorgabeEnde;

protected:
    void keyPressEvent(QKeyEvent* event) override; // F1: help
};

// Recomputes the star-sign key GBSSi of every address with a birthday, in
// one transaction. Returns the number of addresses that could not be
// written (each is logged with code 580).
int KonvertiereSternzeichen(const QString& folder, int* geschrieben = nullptr);
