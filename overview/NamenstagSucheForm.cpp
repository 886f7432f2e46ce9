/*
 * Collects the user's choices for three overview pages: name days, the holidays of a year, and
 * appointments. The constructors preload their controls from global settings; the OK handlers
 * write the choices back to those globals, set a run flag and accept, while Cancel rejects without
 * storing anything. Nothing here sets a run flag back to false, so it has to be clear before a
 * dialog is shown if its value afterwards is to tell OK from Cancel. The name-day dialog goes one
 * step further: it turns the choices into SQL and opens the query it was given, so the rows are
 * ready once it has been accepted.
 */
#include "overview/NamenstagSucheForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "overview/DialogTeile.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"

bool JahresTerminSucheOK = false;

// Conditions are put together as whole lines, each followed by its own AND, and the closing (nr >=
// 1) is added in every case, so no AND or WHERE is left dangling. SELECT and WHERE must stay the
// first two lines, because BBOkClick inserts a further condition at index 2.
QStringList NamenstagSucheSQL(const QStringList& monatsmuster, int ausgabe, bool alphabetisch)
{
    QStringList sql{QStringLiteral("SELECT * FROM namenstage.db"), QStringLiteral("WHERE ")};
    const int n = int(monatsmuster.size());
    // The OR chain needs its brackets, since AND binds tighter and the gender test would otherwise
    // apply to the last month only. Two patterns give (nts LIKE "__.03.%" and then OR nts LIKE
    // "__.04.%"). With a single pattern the same pass opens and closes the bracket.
    if (n >= 1 && n <= 11) {
        for (int i = 0; i < n; ++i)
            sql << (i == 0 ? QStringLiteral("(") : QStringLiteral("OR ")) + QStringLiteral("nts LIKE \"")
                       + monatsmuster[i] + QLatin1Char('"') + (i == n - 1 ? QStringLiteral(")") : QString());
        sql << QStringLiteral("AND");
    }
    // Any value other than 1 or 2 adds no gender condition.
    if (ausgabe == 1)
        sql << QStringLiteral("(geschlecht = \"W\")") << QStringLiteral("AND");
    else if (ausgabe == 2)
        sql << QStringLiteral("(geschlecht = \"M\")") << QStringLiteral("AND");
    sql << QStringLiteral("(nr >= 1)");
    // The overview's collect steps rely on this order: they join neighbouring rows of the same day
    // or the same first name into one line. The second key only settles the order within such a
    // group.
    sql << (alphabetisch ? QStringLiteral("ORDER BY vorname ASC, namenstag ASC")
                         : QStringLiteral("ORDER BY namenstag ASC, vorname ASC"));
    return sql;
}

// The query is held by reference and not owned, so it must outlive the dialog.
TNamenstagSucheF::TNamenstagSucheF(db::Query& query, QWidget* owner) : QDialog(owner), m_query(query)
{
    setObjectName(QStringLiteral("NamenstagSucheF"));
    setWindowTitle(QStringLiteral(" Namenstagsübersicht erstellen"));
    auto* layout = new QVBoxLayout(this);
    auto* monate = new QGroupBox(QStringLiteral(" Monate  "), this);
    auto* ml = new QGridLayout(monate);
    // Months fill two columns of six: month 8 lands in row 1, column 1. Slot 0 of CBMonat stays
    // null, so the month number can serve as the index.
    for (int m = 1; m <= 12; ++m) {
        CBMonat[m] = new QCheckBox(MonatsName(m), monate);
        CBMonat[m]->setObjectName(QStringLiteral("CBMonat") + QString::number(m));
        CBMonat[m]->setChecked(NamenstagSuche.UseMonat[m]);
        ml->addWidget(CBMonat[m], (m - 1) % 6, (m - 1) / 6);
    }
    layout->addWidget(monate);
    CBMonate = new QCheckBox(QStringLiteral("Enthaltene Monate in Gesamtübersicht ausgeben"), this);
    CBMonate->setObjectName(QStringLiteral("CBMonate"));
    CBMonate->setChecked(NamenstagSuche.MonateAuflisten);
    layout->addWidget(CBMonate);
    auto* gruppen = new QHBoxLayout;
    // The order of the texts carries meaning: the checked position is stored as a number, and 1
    // (Vorname) is what later selects the alphabetical query and page. The same holds for the
    // Ausgabe group below, whose 1 and 2 become the "W" and "M" conditions.
    RGSortierung = RadioGruppe(this, QStringLiteral("RGSortierung"), QStringLiteral(" Sortieren nach...  "),
                               {QStringLiteral("Namenstag"), QStringLiteral("Vorname")}, m_sortierung,
                               NamenstagSuche.Alphabetisch);
    RGAusgabe = RadioGruppe(this, QStringLiteral("RGAusgabe"), QStringLiteral(" Ausgabe  "),
                            {QStringLiteral("Alle"), QStringLiteral("Weibliche"), QStringLiteral("Männliche")},
                            m_ausgabe, NamenstagSuche.Ausgabe);
    gruppen->addWidget(RGSortierung);
    gruppen->addWidget(RGAusgabe);
    layout->addLayout(gruppen);
    auto* knoepfe = new QHBoxLayout;
    BBOk = Knopf(this, QStringLiteral("BBOk"), QStringLiteral("  &OK"));
    BBCancel = Knopf(this, QStringLiteral("BBCancel"), QStringLiteral(" &Abbrechen"));
    BBHelp = Knopf(this, QStringLiteral("BBHelp"), QStringLiteral("&Hilfe"));
    knoepfe->addStretch();
    knoepfe->addWidget(BBOk);
    knoepfe->addWidget(BBCancel);
    knoepfe->addWidget(BBHelp);
    layout->addLayout(knoepfe);
    connect(BBOk, &QPushButton::clicked, this, &TNamenstagSucheF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(442); });
    for (QPushButton* b : {BBOk, BBCancel, BBHelp})
        b->setToolTipDuration(Optionen.ShowHint ? -1 : 0);
}

// The choices are stored before the question and before the query runs. Answering No, or a failing
// query, therefore leaves the new settings in NamenstagSuche although the dialog has not been
// accepted.
void TNamenstagSucheF::BBOkClick()
{
    try {
        NamenstagSuche.MonateAuflisten = CBMonate->isChecked();
        // checkedId() is -1 when no button is checked; the clamp turns that into 0, the first
        // choice, instead of converting a negative number to Word.
        NamenstagSuche.Alphabetisch = Word(std::max(0, m_sortierung->checkedId()));
        NamenstagSuche.Ausgabe = Word(std::max(0, m_ausgabe->checkedId()));
        // The patterns are rebuilt from nothing on each OK; otherwise a second attempt in the
        // still open dialog would add to those of the first.
        NamenstagSuche.Monatsmuster.clear();
        for (int m = 1; m <= 12; ++m) {
            NamenstagSuche.UseMonat[m] = CBMonat[m]->isChecked();
            if (CBMonat[m]->isChecked())
                NamenstagSuche.Monatsmuster << MonatsTagMuster(m);
        }
        QStringList sql = NamenstagSucheSQL(NamenstagSuche.Monatsmuster, NamenstagSuche.Ausgabe,
                                            NamenstagSuche.Alphabetisch != 0);
        // An empty pattern list adds no month condition and would return the whole year, so this
        // case needs handling of its own. Every answer but Yes goes back to the open dialog.
        if (NamenstagSuche.Monatsmuster.isEmpty()) {
            if (ui::MessageDlg(QStringLiteral("Sie haben kein Monat ausgewählt.\rDas Ergebnis der "
                                              "Namenstagübersicht ist deshalb immer NULL.\r\rMöchten Sie die "
                                              "Übersicht trotzdem erstellen?"),
                               ui::MsgKind::Information, ui::BtnYes | ui::BtnNo | ui::BtnCancel)
                != ui::mrYes)
                return;
            // As the question says: no month, no name days.
            sql.insert(2, QStringLiteral("(nr < 0)"));
            // The lines now read SELECT, WHERE, (nr < 0), AND, followed by the rest with its (nr
            // >= 1). Both cannot hold, so the result is empty while the SQL stays valid.
            sql.insert(3, QStringLiteral("AND"));
        }
        // The query may still be open with an earlier selection, so it is closed before its
        // database and text are replaced.
        m_query.Close();
        m_query.SetDatabaseName(DBPath);
        m_query.SQL().SetLines(sql);
        m_query.Open();
        // Reached only when Open() has not thrown, so the flag also tells the caller that the
        // query is open.
        NamenstagSuche.OK = true;
        accept();
    } catch (const std::exception&) {
        // The dialog stays open and the run flag clear.
    }
}

void TNamenstagSucheF::keyPressEvent(QKeyEvent* event)
{
    // F1 ends here; other keys must reach QDialog, which handles Escape and Enter.
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(442);
        return;
    }
    QDialog::keyPressEvent(event);
}

TFeiertagJahrF::TFeiertagJahrF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FeiertagJahrF"));
    setWindowTitle(QStringLiteral(" Jahresauswahl - Feieratge"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Jahresauswahl für die zu erstellende Feiertagsübersicht"), this);
    label->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(label);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Jahr:"), this));
    SPEditYear = new QSpinBox(this);
    SPEditYear->setObjectName(QStringLiteral("SPEditYear"));
    // The range has to come before the value: a new spin box allows 0 to 99 and would cut a year
    // such as 2000 down to 99.
    SPEditYear->setRange(1583, 3000);
    // A year chosen earlier is offered again; zero or less counts as not chosen and gives the
    // current year.
    SPEditYear->setValue(FeiertagJahr.Jahr > 0 ? FeiertagJahr.Jahr : win::Today().year());
    zeile->addWidget(SPEditYear);
    layout->addLayout(zeile);
    auto* knoepfe = new QHBoxLayout;
    BBOk = Knopf(this, QStringLiteral("BBOk"), QStringLiteral("  &OK"));
    BBCancel = Knopf(this, QStringLiteral("BBCancel"), QStringLiteral(" &Abbrechen"));
    knoepfe->addStretch();
    knoepfe->addWidget(BBOk);
    knoepfe->addWidget(BBCancel);
    layout->addLayout(knoepfe);
    connect(BBOk, &QPushButton::clicked, this, &TFeiertagJahrF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    SPEditYear->setFocus();
}

void TFeiertagJahrF::BBOkClick()
{
    // The spin box keeps its value within its range, so the year needs no further check.
    FeiertagJahr.Jahr = SPEditYear->value();
    FeiertagJahr.OK = true;
    accept();
}

TJahresTerminSucheF::TJahresTerminSucheF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("JahresTerminSucheF"));
    setWindowTitle(QStringLiteral(" Termin-Gesamtübersicht erstellen"));
    auto* layout = new QVBoxLayout(this);
    // As in the name-day dialog, the position of a text is the number stored in TerminZeitbereich
    // or TerminStatusAuswahl, so reordering the texts would change the meaning of stored choices.
    RGAuswahl = RadioGruppe(this, QStringLiteral("RGAuswahl"), QStringLiteral(" Zeitbereich  "),
                            {QStringLiteral("Alle bevorstehenden Termine einbinden"),
                             QStringLiteral("Alle eingetragenen Termine einbinden")},
                            m_auswahl, TerminZeitbereich);
    RGTStatus = RadioGruppe(this, QStringLiteral("RGTStatus"), QStringLiteral(" Terminstatus  "),
                            {QStringLiteral("Alle Termine einbinden"),
                             QStringLiteral("Nur \"offene\" Termine einbinden")},
                            m_status, TerminStatusAuswahl);
    CBFelder = new QCheckBox(QStringLiteral("Enthaltene Felder in Gesamtübersicht ausgeben"), this);
    CBFelder->setObjectName(QStringLiteral("CBFelder"));
    CBFelder->setChecked(Vorausschau.TermineAuflistenJahr);
    layout->addWidget(RGAuswahl);
    layout->addWidget(RGTStatus);
    layout->addWidget(CBFelder);
    auto* knoepfe = new QHBoxLayout;
    BitBtn1 = Knopf(this, QStringLiteral("BitBtn1"), QStringLiteral("  &OK"));
    BitBtn2 = Knopf(this, QStringLiteral("BitBtn2"), QStringLiteral("&Abbrechen"));
    knoepfe->addStretch();
    knoepfe->addWidget(BitBtn1);
    knoepfe->addWidget(BitBtn2);
    layout->addLayout(knoepfe);
    connect(BitBtn1, &QPushButton::clicked, this, &TJahresTerminSucheF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    RGAuswahl->setFocus();
}

void TJahresTerminSucheF::BitBtn1Click()
{
    // With no button checked the id is -1, which is stored as 0, the first choice.
    TerminZeitbereich = std::max(0, m_auswahl->checkedId());
    TerminStatusAuswahl = std::max(0, m_status->checkedId());
    Vorausschau.TermineAuflistenJahr = CBFelder->isChecked();
    JahresTerminSucheOK = true;
    accept();
}
