#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

#include "appointments/SerienGenerator.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// What the appointment window keeps of its series between uses of the
// generator: the rule, whether it holds one, and the exception days.
struct TSerienZustand {
    TSerienRegel Regel;
    bool SerieBestaetigt = false;
    TAusnahmeKalender Kalender;
    QStringList Ausnahmezeiten;  // user periods, one stored line each
    int SerienTerminModus = 0;   // 1 new series, 2 an edited one

    // The holiday days of the current choice from this year on and the
    // days of the user periods; a damaged period line is counted.
    void BuildFeiertagListe();
    int BuildAusnahmeTage();
};

// Series generator: rule pages, begin and end; the date list follows every
// change at once. "Übernehmen" stores the rule in the window's state.
class TSerienTerminF : public QDialog {
    Q_OBJECT
public:
    TSerienTerminF(QWidget* parent, TSerienZustand& zustand, QStringList& serienTermine, const QDate& vorlageDatum);

    // Caption of the appointment ID field (for the ID texts).
    QString TIDCaption = QStringLiteral("TerminID");
    void SetTIDCaption(const QString& caption);
    // Tells whether an ID is stored already; without it the ID check passes.
    std::function<bool(const QString& id)> TerminIDExists;

    void BuildSerienTermine();
    void BBOkClick();
    void BBCancelClick();
    void BBAusnahmenClick();
    void BBVorschauTermineClick();
    void BBVorschauTIDClick();
    // True when one of the series' IDs is taken; preview lists all of them.
    bool CheckSerienTIDs(bool vorschau);

    // Bulk wiring for tests and the caller.
    QTabWidget* PageControl1 = nullptr;
    QDateEdit* DTPBegin = nullptr;
    QDateEdit* DTPEnd = nullptr;
    QLabel* LabelFirstTermin = nullptr;
    QLabel* LabelTerminCount = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildForm();
    void regelNachControls(const TSerienRegel& r);
    TSerienRegel regelAusControls() const;
    bool eingabenVollstaendig() const;
    void SetEndeControls();
    void SetLabels();
    void CBTIDClick();
    // The generator settings (through the administration dialogs' hook).
    void BBTIDClick();

    TSerienZustand& m_zustand;
    QStringList& m_termine;

    QRadioButton* RBTTag1 = nullptr;
    QRadioButton* RBTTag2 = nullptr;
    QSpinBox* SPETag1 = nullptr;
    QSpinBox* SPEWoche1 = nullptr;
    std::array<QCheckBox*, 7> CBWoche{};
    QRadioButton* RBMTag = nullptr;
    QRadioButton* RBMWochentag = nullptr;
    QComboBox* CBMTag1 = nullptr;
    QComboBox* CBMTag2 = nullptr;
    QComboBox* CBMWochentag1 = nullptr;
    QComboBox* CBMWochentag2 = nullptr;
    QSpinBox* SPEMTag1 = nullptr;
    QSpinBox* SPEMWochentag1 = nullptr;
    QSpinBox* SPEJTag1 = nullptr;
    QComboBox* CBJMonate = nullptr;
    QSpinBox* SPEJTag2 = nullptr;
    QRadioButton* RBEndeDat = nullptr;
    QRadioButton* RBEndeAnzahl = nullptr;
    QSpinBox* SPEZeitraum = nullptr;
    QComboBox* CBEndeArt = nullptr;
    QGroupBox* GBTID = nullptr;
    QCheckBox* CBTID = nullptr;
    QPushButton* BBVorschauTID = nullptr;
    QPushButton* BBTID = nullptr;
    bool m_fuellt = false;
};

// Treatment of series dates on holidays, weekends and user periods.
class TTerminAusnahmenF : public QDialog {
    Q_OBJECT
public:
    TTerminAusnahmenF(QWidget* parent, TSerienZustand& zustand);
    void BBOkClick();
    void BBCancelClick();

private:
    void SetRadioColors();
    TSerienZustand& m_zustand;
    std::array<std::array<QRadioButton*, 5>, 3> m_radios{};
};

// The 31 holidays that count as exceptions (FeiertagsAusnahmen).
class TTerminAusnahmenFeiertagF : public QDialog {
    Q_OBJECT
public:
    explicit TTerminAusnahmenFeiertagF(QWidget* parent);
    void BBOkClick();
};

// The user's holiday and vacation periods, a working copy until OK.
class TTerminAusnahmenBenutzerF : public QDialog {
    Q_OBJECT
public:
    TTerminAusnahmenBenutzerF(QWidget* parent, QStringList& zeiten);
    void BBAddClick();
    void BBEditClick();
    void BBDeleteClick();
    void BBDeleteAllClick();
    void BBImportClick();
    void BBExportClick();
    void BBOkClick();
    // Rows as stored lines.
    QStringList Zeilen() const;
    void AddZeile(const TAusnahmeZeit& zeit);

private:
    void SetButtons();
    void bearbeiten(bool neu);
    QStringList& m_zeiten;
    class QListWidget* LBBezeichner = nullptr;
    class QListWidget* LBDatum = nullptr;
    QPushButton* BBEdit = nullptr;
    QPushButton* BBDelete = nullptr;
    QPushButton* BBDeleteAll = nullptr;
    QPushButton* BBExport = nullptr;
};

// One period: name, begin and end as typed.
class TTerminAusnahmenDatensatzF : public QDialog {
    Q_OBJECT
public:
    explicit TTerminAusnahmenDatensatzF(QWidget* parent);
    void BBOkClick();
    class QLineEdit* Edit1 = nullptr;
    class QLineEdit* MEBegin = nullptr;
    class QLineEdit* MEEnd = nullptr;
    TAusnahmeZeit Ergebnis;
};

// Opens the generator over the window's state (centred, ModalStatus 335).
// Returns true when the list then holds dates.
bool OeffneSerienGenerator(QWidget* fenster, TSerienZustand& zustand, QStringList& serienTermine,
                           const QDate& vorlageDatum, const std::function<bool(const QString&)>& idExists);
// The window's own exception commands; true after OK (the lists are rebuilt).
bool EditFeiertagsausnahmen(QWidget* fenster, TSerienZustand& zustand);
bool EditAusnahmezeiten(QWidget* fenster, TSerienZustand& zustand);
