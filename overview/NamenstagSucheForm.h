#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;

namespace db {
class Query;
}

// The SQL lines of the name-day overview query: months as LIKE patterns
// ("__.03.%"; all twelve or none add no month condition), ausgabe 0 all,
// 1 female, 2 male; alphabetisch orders by first name.
QStringList NamenstagSucheSQL(const QStringList& monatsmuster, int ausgabe, bool alphabetisch);

// " Namenstagsübersicht erstellen": months, order and gender of the
// name-day overview. OK stores the choice in NamenstagSuche, opens the
// query (the overview engine's QNamenstag) and sets NamenstagSuche.OK.
class TNamenstagSucheF : public QDialog {
    Q_OBJECT
public:
    explicit TNamenstagSucheF(db::Query& query, QWidget* owner = nullptr);

    void BBOkClick();

    std::array<QCheckBox*, 13> CBMonat{}; // 1..12
    QCheckBox* CBMonate = nullptr;
    QGroupBox* RGSortierung = nullptr;
    QGroupBox* RGAusgabe = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    db::Query& m_query;
    QButtonGroup* m_sortierung = nullptr;
    QButtonGroup* m_ausgabe = nullptr;
};

// " Jahresauswahl - Feieratge": the year of the holiday overview.
class QSpinBox;
class TFeiertagJahrF : public QDialog {
    Q_OBJECT
public:
    explicit TFeiertagJahrF(QWidget* owner = nullptr);
    void BBOkClick();

    QSpinBox* SPEditYear = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
};

// " Termin-Gesamtübersicht erstellen": period and status of the overall
// appointment list.
class TJahresTerminSucheF : public QDialog {
    Q_OBJECT
public:
    explicit TJahresTerminSucheF(QWidget* owner = nullptr);
    void BitBtn1Click();

    QGroupBox* RGAuswahl = nullptr;
    QGroupBox* RGTStatus = nullptr;
    QCheckBox* CBFelder = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    QButtonGroup* m_auswahl = nullptr;
    QButtonGroup* m_status = nullptr;
};

// Run flag of TJahresTerminSucheF (its choices go to TerminZeitbereich,
// TerminStatusAuswahl and Vorausschau.TermineAuflistenJahr).
extern bool JahresTerminSucheOK;
