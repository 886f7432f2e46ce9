/*
 * Runs the dialogs that define an appointment series and the days it has to avoid. The generator
 * turns its controls into a TSerienRegel, lets the free function BuildSerienTermine compute the
 * list while the user edits, and shows the first date and the count. The dialogs below it change
 * the three treatment modes, the holiday flags or the user periods; after a change of flags or
 * periods the calendar in TSerienZustand has to be rebuilt before the next list is made. Callers
 * enter through the opener functions at the end, which also do that rebuilding when they show such
 * a dialog on its own.
 */
#include "appointments/SerienTerminForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "appointments/SerienListeForm.h"
#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/ModulDialoge.h"
#include "core/Globals.h"
#include "core/ModalOeffner.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "core/MV_Dlgs.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/ui/DatumZeitEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"
#include "platform/win/Codec.h"
#include "platform/win/ReadFile.h"
#include "platform/win/SaveFile.h"

using ui::dialogs;

namespace {

constexpr int kHelpGenerator = 1720;
constexpr int kHelpAusnahmen = 1730;
constexpr int kHelpFeiertage = 1790;
constexpr int kHelpZeiten = 1650;
constexpr int kHelpZeit = 1660;

// The position is the stored value: Monday is 0 both in SerieWochentage and in
// SerieMonatWochentag. Another order would give saved rules a different weekday.
const char* const kWochentage[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
// The position goes into SerieJahrMonat, so January is 0 and December 11, one less than the usual
// month number.
const char* const kMonate[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                               "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// In a QDialog a push button is auto-default from the start and would take over the Enter key when
// focused. Switching that off leaves Enter to the one button that each dialog marks with
// setDefault.
QPushButton* Knopf(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// A new spin box holds 0. setRange lifts that to low, so a box with the range 1 to 500 starts at 1
// and no interval begins as 0.
QSpinBox* Zahl(QWidget* parent, const char* name, int low, int high)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(low, high);
    return s;
}

// Adding items to an empty combo box selects the first, so currentIndex is 0 and not -1 before
// anything is chosen. regelAusControls stores that index unchecked and relies on this.
QComboBox* Auswahl(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

// The literals are UTF-8 ("März"), hence fromUtf8. The count n is not checked against the array,
// so it must not exceed its length.
QStringList Texte(const char* const* texte, int n)
{
    QStringList liste;
    for (int i = 0; i < n; ++i)
        liste << QString::fromUtf8(texte[i]);
    return liste;
}

QDate DatumVon(const QDateEdit* e)
{
    return e->date();
}

// Runs a modal dialog with its ModalStatus, restoring the one before.
int ExecModal(QDialog& dialog, QWidget* owner, int status)
{
    return ZeigeModal(dialog, owner, status, ModalStatus);
}

// Has to run after the tooltips are set, since it works by emptying them again when hints are
// switched off. Null entries are skipped.
void Hinweise(std::initializer_list<QPushButton*> knoepfe)
{
    for (QPushButton* k : knoepfe)
        if (k && !Optionen.ShowHint)
            k->setToolTip(QString());
}

}  // namespace

// ---- State ------------------------------------------------------------------

void TSerienZustand::BuildFeiertagListe()
{
    // Holidays are numbered from 1, so slot 0 stays unused. The loop writes up to index
    // kFeiertagAnzahl, which therefore must not exceed 31 unless the array grows with it.
    std::array<bool, 32> auswahl{};
    for (int i = 1; i <= kFeiertagAnzahl; ++i)
        auswahl[i] = FeiertagsAusnahmen[i];
    Kalender.Feiertage = BuildFeiertagTage(auswahl, win::Today().year());
}

// Recomputes the calendar's exception days from the lines in Ausnahmezeiten. Has to be called
// after each change of those lines, because the list generation reads the calendar and not the
// text.
int TSerienZustand::BuildAusnahmeTage()
{
    int fehlerhaft = 0;
    // The leading :: picks the free function; without it the name would mean this member. The
    // result is stored before the error count is looked at, so it replaces the old days even when
    // some lines were faulty, and one message then covers them all.
    Kalender.AusnahmeTage = ::BuildAusnahmeTage(Ausnahmezeiten, &fehlerhaft);
    if (fehlerhaft > 0)
        ReportFehlercode(6020, QStringLiteral("Fehler beim Erstellen der Ferien- und Urlaubszeiten."), Report::Box);
    return fehlerhaft;
}

// ---- Generator --------------------------------------------------------------

TSerienTerminF::TSerienTerminF(QWidget* parent, TSerienZustand& zustand, QStringList& serienTermine,
                               const QDate& vorlageDatum)
    : QDialog(parent), m_zustand(zustand), m_termine(serienTermine)
{
    // The dialog works on the caller's state and list, so both must outlive it. The order below
    // matters: controls first, then the calendar, then the filling of the controls, and at the end
    // a single generation that needs all three.
    setObjectName(QStringLiteral("TSerienTerminF"));
    setWindowTitle(QStringLiteral(" Serientermin-Generator"));
    buildForm();
    // FormCreate: the exception days in force are those of this moment.
    m_zustand.BuildFeiertagListe();
    // Faulty periods are reported from here, so that message box appears before the generator
    // itself is shown.
    m_zustand.BuildAusnahmeTage();

    // The setters below emit the same signals as user input. Without the flag each of them could
    // start a generation from half-filled controls and open its message boxes.
    m_fuellt = true;
    DTPBegin->setDate(vorlageDatum);
    DTPEnd->setDate(vorlageDatum);
    // A rule counts only after an earlier confirmation. Otherwise the controls keep their start
    // values and both dates stay at vorlageDatum.
    if (m_zustand.SerieBestaetigt)
        regelNachControls(m_zustand.Regel);
    // regelNachControls leaves this box out, so it is set here. An unconfirmed rule never ticks
    // it, even if SerieMitTID is set.
    CBTID->setChecked(m_zustand.Regel.SerieMitTID && m_zustand.SerieBestaetigt);
    m_fuellt = false;
    // Called directly because toggled is not emitted when a button already has the wanted state.
    // With the default choice RBEndeAnzahl stays off, no signal comes, and the enabled states
    // would not be set. The same holds for CBTIDClick on the next line.
    SetEndeControls();
    CBTIDClick();
    BuildSerienTermine();
}

// Creates and lays out the controls and connects them last, so that the preset checks made on the
// way do not run slots that use controls not yet created. Radio buttons exclude each other among
// siblings of one parent, which is why each pair sits on its own page or group box.
void TSerienTerminF::buildForm()
{
    auto* haupt = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    haupt->addWidget(PageControl1);

    // Daily
    auto* tag = new QWidget;
    auto* gTag = new QGridLayout(tag);
    RBTTag1 = new QRadioButton(QStringLiteral("jeden"), tag);
    RBTTag1->setObjectName(QStringLiteral("RBTTag1"));
    RBTTag1->setChecked(true);
    // The spin box ranges here equal the limits that LoadSTSettings clamps to. They have to be
    // changed together: with a range up to 1000 here, a saved interval of 700 would come back as
    // 500.
    SPETag1 = Zahl(tag, "SPETag1", 1, 500);
    RBTTag2 = new QRadioButton(QStringLiteral("jeden Arbeitstag"), tag);
    RBTTag2->setObjectName(QStringLiteral("RBTTag2"));
    gTag->addWidget(RBTTag1, 0, 0);
    gTag->addWidget(SPETag1, 0, 1);
    gTag->addWidget(new QLabel(QStringLiteral("Tag(e)"), tag), 0, 2);
    gTag->addWidget(RBTTag2, 1, 0, 1, 3);
    gTag->setRowStretch(2, 1);
    // The order of the addTab calls defines SerieSeite: 0 daily, 1 weekly, 2 monthly, 3 yearly.
    // regelNachControls, regelAusControls and eingabenVollstaendig all use the bare tab index, so
    // a page inserted in between shifts the meaning of stored rules.
    PageControl1->addTab(tag, QStringLiteral("Täglich"));

    // Weekly
    auto* woche = new QWidget;
    auto* gWoche = new QGridLayout(woche);
    SPEWoche1 = Zahl(woche, "SPEWoche1", 1, 100);
    gWoche->addWidget(new QLabel(QStringLiteral("Jede"), woche), 0, 0);
    gWoche->addWidget(SPEWoche1, 0, 1);
    gWoche->addWidget(new QLabel(QStringLiteral("Woche(n) am:"), woche), 0, 2, 1, 2);
    // Four boxes fit in a row. Saturday has i = 5 and lands in row 1 + 5 / 4 = 2, column 5 % 4 =
    // 1, under the name CBWoche6.
    for (int i = 0; i < 7; ++i) {
        CBWoche[i] = new QCheckBox(QString::fromUtf8(kWochentage[i]), woche);
        CBWoche[i]->setObjectName(QStringLiteral("CBWoche%1").arg(i + 1));
        gWoche->addWidget(CBWoche[i], 1 + i / 4, i % 4);
    }
    gWoche->setRowStretch(3, 1);
    PageControl1->addTab(woche, QStringLiteral("Wöchentlich"));

    // Monthly
    auto* monat = new QWidget;
    auto* gMonat = new QGridLayout(monat);
    RBMTag = new QRadioButton(QStringLiteral("Am"), monat);
    RBMTag->setObjectName(QStringLiteral("RBMTag"));
    RBMTag->setChecked(true);
    QStringList tage;
    // Day numbers are stored as list positions: "1" is index 0, "31" is index 30, and the entry
    // appended after the loop gets 31, which stands for the last day.
    for (int i = 1; i <= 31; ++i)
        tage << QString::number(i);
    tage << QStringLiteral("Letzten");
    CBMTag1 = Auswahl(monat, "CBMTag1", tage);
    CBMTag2 = Auswahl(monat, "CBMTag2", {QStringLiteral("Tag"), QStringLiteral("Arbeitstag")});
    SPEMTag1 = Zahl(monat, "SPEMTag1", 1, 12);
    RBMWochentag = new QRadioButton(QStringLiteral("Am"), monat);
    RBMWochentag->setObjectName(QStringLiteral("RBMWochentag"));
    CBMWochentag1 = Auswahl(monat, "CBMWochentag1",
                            {QStringLiteral("ersten"), QStringLiteral("zweiten"), QStringLiteral("dritten"),
                             QStringLiteral("vierten"), QStringLiteral("letzten")});
    CBMWochentag2 = Auswahl(monat, "CBMWochentag2", Texte(kWochentage, 7));
    SPEMWochentag1 = Zahl(monat, "SPEMWochentag1", 1, 12);
    gMonat->addWidget(RBMTag, 0, 0);
    gMonat->addWidget(CBMTag1, 0, 1);
    gMonat->addWidget(CBMTag2, 0, 2);
    gMonat->addWidget(new QLabel(QStringLiteral("jedes"), monat), 0, 3);
    gMonat->addWidget(SPEMTag1, 0, 4);
    gMonat->addWidget(new QLabel(QStringLiteral(". Monats"), monat), 0, 5);
    gMonat->addWidget(RBMWochentag, 1, 0);
    gMonat->addWidget(CBMWochentag1, 1, 1);
    gMonat->addWidget(CBMWochentag2, 1, 2);
    gMonat->addWidget(new QLabel(QStringLiteral("jedes"), monat), 1, 3);
    gMonat->addWidget(SPEMWochentag1, 1, 4);
    gMonat->addWidget(new QLabel(QStringLiteral(". Monats"), monat), 1, 5);
    gMonat->setRowStretch(2, 1);
    PageControl1->addTab(monat, QStringLiteral("Monatlich"));

    // Yearly
    auto* jahr = new QWidget;
    auto* gJahr = new QGridLayout(jahr);
    SPEJTag1 = Zahl(jahr, "SPEJTag1", 1, 31);
    CBJMonate = Auswahl(jahr, "CBJMonate", Texte(kMonate, 12));
    SPEJTag2 = Zahl(jahr, "SPEJTag2", 1, 10);
    gJahr->addWidget(new QLabel(QStringLiteral("Jeden"), jahr), 0, 0);
    gJahr->addWidget(SPEJTag1, 0, 1);
    gJahr->addWidget(CBJMonate, 0, 2);
    gJahr->addWidget(new QLabel(QStringLiteral("alle"), jahr), 0, 3);
    gJahr->addWidget(SPEJTag2, 0, 4);
    gJahr->addWidget(new QLabel(QStringLiteral("Jahr(e)"), jahr), 0, 5);
    gJahr->setRowStretch(1, 1);
    PageControl1->addTab(jahr, QStringLiteral("Jährlich"));

    // Range
    auto* bereich = new QGroupBox(QStringLiteral(" Zeitraum "), this);
    auto* gBereich = new QGridLayout(bereich);
    DTPBegin = new ui::DatumEdit(bereich);
    DTPBegin->setObjectName(QStringLiteral("DTPBegin"));
    DTPBegin->setCalendarPopup(true);
    DTPBegin->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DTPEnd = new ui::DatumEdit(bereich);
    DTPEnd->setObjectName(QStringLiteral("DTPEnd"));
    DTPEnd->setCalendarPopup(true);
    DTPEnd->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    RBEndeDat = new QRadioButton(QStringLiteral("Ende der Terminserie am:"), bereich);
    RBEndeDat->setObjectName(QStringLiteral("RBEndeDat"));
    RBEndeDat->setChecked(true);
    RBEndeAnzahl = new QRadioButton(QStringLiteral("Ende der Terminserie nach:"), bereich);
    RBEndeAnzahl->setObjectName(QStringLiteral("RBEndeAnzahl"));
    SPEZeitraum = Zahl(bereich, "SPEZeitraum", 1, 99);
    // The order matches the values of SerieEndeArt, from 0 for appointments to 4 for years.
    CBEndeArt = Auswahl(bereich, "CBEndeArt",
                        {QStringLiteral("Termin(en)"), QStringLiteral("Tag(en)"), QStringLiteral("Woche(n)"),
                         QStringLiteral("Monat(en)"), QStringLiteral("Jahr(en)")});
    gBereich->addWidget(new QLabel(QStringLiteral("Beginn der Terminserie:"), bereich), 0, 0);
    gBereich->addWidget(DTPBegin, 0, 1);
    gBereich->addWidget(RBEndeDat, 1, 0);
    gBereich->addWidget(DTPEnd, 1, 1);
    gBereich->addWidget(RBEndeAnzahl, 2, 0);
    gBereich->addWidget(SPEZeitraum, 2, 1);
    gBereich->addWidget(CBEndeArt, 2, 2);
    LabelFirstTermin = new QLabel(bereich);
    LabelFirstTermin->setObjectName(QStringLiteral("LabelFirstTermin"));
    LabelTerminCount = new QLabel(bereich);
    LabelTerminCount->setObjectName(QStringLiteral("LabelTerminCount"));
    for (QLabel* l : {LabelFirstTermin, LabelTerminCount})
        l->setStyleSheet(QStringLiteral("color: #db0100;"));
    gBereich->addWidget(new QLabel(QStringLiteral("Erster Termin:"), bereich), 3, 0);
    gBereich->addWidget(LabelFirstTermin, 3, 1);
    gBereich->addWidget(LabelTerminCount, 3, 2);
    haupt->addWidget(bereich);

    // Appointment IDs
    GBTID = new QGroupBox(this);
    GBTID->setObjectName(QStringLiteral("GBTID"));
    auto* hTid = new QHBoxLayout(GBTID);
    CBTID = new QCheckBox(GBTID);
    CBTID->setObjectName(QStringLiteral("CBTID"));
    BBVorschauTID = Knopf(GBTID, "BBVorschauTID", QString());
    // Writes the captions of GBTID, CBTID and BBVorschauTID, so it cannot move above their
    // creation.
    SetTIDCaption(TIDCaption);
    // The number-generator settings belong to the administration dialogs.
    BBTID = Knopf(GBTID, "BBTID", QStringLiteral("Einstellungen..."));
    // Without a registered number-generator dialog the button stays disabled.
    BBTID->setEnabled(bool(ModulDialoge.IDGenerator));
    hTid->addWidget(CBTID);
    hTid->addWidget(BBVorschauTID);
    hTid->addWidget(BBTID);
    haupt->addWidget(GBTID);

    auto* knoepfe = new QHBoxLayout;
    auto* BBAusnahmen = Knopf(this, "BBAusnahmen", QStringLiteral("   &Ausnahmen- \ndefinition"));
    auto* BBVorschauTermine = Knopf(this, "BBVorschauTermine", QStringLiteral("&Termin-\n  Vorschau  "));
    auto* BBOk = Knopf(this, "BBOk", QStringLiteral("Übernehmen"));
    BBOk->setDefault(true);
    auto* BBCancel = Knopf(this, "BBCancel", QStringLiteral("Abbrechen"));
    auto* BBHelp = Knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    for (QPushButton* b : {BBAusnahmen, BBVorschauTermine, BBOk, BBCancel, BBHelp})
        knoepfe->addWidget(b);
    haupt->addLayout(knoepfe);
    Hinweise({BBOk, BBCancel, BBHelp, BBVorschauTermine, BBVorschauTID, BBAusnahmen});

    connect(BBAusnahmen, &QPushButton::clicked, this, &TSerienTerminF::BBAusnahmenClick);
    connect(BBVorschauTermine, &QPushButton::clicked, this, &TSerienTerminF::BBVorschauTermineClick);
    connect(BBVorschauTID, &QPushButton::clicked, this, &TSerienTerminF::BBVorschauTIDClick);
    connect(BBOk, &QPushButton::clicked, this, &TSerienTerminF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &TSerienTerminF::BBCancelClick);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kHelpGenerator); });
    connect(CBTID, &QCheckBox::toggled, this, &TSerienTerminF::CBTIDClick);
    connect(BBTID, &QPushButton::clicked, this, &TSerienTerminF::BBTIDClick);

    // Every change of the rule regenerates the list at once.
    auto neu = [this] {
        // While the code itself fills controls, changes are ignored here; whoever sets m_fuellt is
        // responsible for the list being right afterwards.
        if (!m_fuellt)
            BuildSerienTermine();
    };
    for (QRadioButton* r : {RBTTag1, RBTTag2, RBMTag, RBMWochentag})
        connect(r, &QRadioButton::toggled, this, neu);
    for (QCheckBox* c : CBWoche)
        connect(c, &QCheckBox::toggled, this, neu);
    for (QComboBox* c : {CBMTag1, CBMTag2, CBMWochentag1, CBMWochentag2, CBJMonate, CBEndeArt})
        connect(c, &QComboBox::currentIndexChanged, this, neu);
    for (QSpinBox* s : {SPETag1, SPEWoche1, SPEMTag1, SPEMWochentag1, SPEJTag1, SPEJTag2, SPEZeitraum})
        connect(s, &QSpinBox::textChanged, this, neu);
    for (QDateEdit* d : {DTPBegin, DTPEnd})
        connect(d, &QDateEdit::dateChanged, this, neu);
    // Switching to the count regenerates the list, since number and unit now decide the end.
    // Switching back only swaps the enabled inputs; DTPEnd keeps its date, and a change of that
    // date regenerates through dateChanged.
    connect(RBEndeAnzahl, &QRadioButton::toggled, this, [this, neu](bool an) {
        SetEndeControls();
        if (an)
            neu();
    });
    // The list is cleared even while m_fuellt is set, for example when regelNachControls turns to
    // the stored page. The constructor can afford this because it generates after the filling.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this, neu] {
        m_termine.clear();
        neu();
    });
}

// Called twice for a normal opening: by buildForm with the preset caption and by
// OeffneSerienGenerator with the field's display name. The caption is kept because the messages of
// CheckSerienTIDs and BBVorschauTIDClick insert it as well.
void TSerienTerminF::SetTIDCaption(const QString& c)
{
    TIDCaption = c;
    GBTID->setTitle(QStringLiteral(" %1-Generator").arg(c));
    CBTID->setText(QStringLiteral("%1-Generator verwenden").arg(c));
    BBVorschauTID->setText(QStringLiteral("%1-\n  &Vorschau  ").arg(c));
    BBVorschauTID->setToolTip(Optionen.ShowHint ? QStringLiteral("Vorschau der zu erstellenden %1's").arg(c) : QString());
}

// Counterpart of regelAusControls. The caller has to hold m_fuellt, because nearly all of these
// setters emit change signals. The ID option and the three treatment modes are not handled: the
// first is set by the constructor, the others have no control in this form.
void TSerienTerminF::regelNachControls(const TSerienRegel& r)
{
    // Both buttons of a pair are set because Qt ignores unchecking the active button of an
    // exclusive group. If SerieTagJeden is false, this line changes nothing and checking RBTTag2
    // makes the switch.
    RBTTag1->setChecked(r.SerieTagJeden);
    RBTTag2->setChecked(!r.SerieTagJeden);
    SPETag1->setValue(r.SerieTagIntervall);
    SPEWoche1->setValue(r.SerieWochenIntervall);
    for (int i = 0; i < 7; ++i)
        CBWoche[i]->setChecked(r.SerieWochentage[i]);
    RBMTag->setChecked(r.SerieMonatTag);
    RBMWochentag->setChecked(!r.SerieMonatTag);
    CBMTag1->setCurrentIndex(r.SerieMonatTagIndex);
    CBMTag2->setCurrentIndex(r.SerieMonatTagArt);
    CBMWochentag1->setCurrentIndex(r.SerieMonatNummer);
    CBMWochentag2->setCurrentIndex(r.SerieMonatWochentag);
    SPEMTag1->setValue(r.SerieMonatIntervall);
    SPEMWochentag1->setValue(r.SerieMonatWochentagIntervall);
    SPEJTag1->setValue(r.SerieJahrTag);
    CBJMonate->setCurrentIndex(r.SerieJahrMonat);
    SPEJTag2->setValue(r.SerieJahrIntervall);
    // An unset date leaves the box at the vorlageDatum the constructor has put there.
    if (r.SerieBeginn.isValid())
        DTPBegin->setDate(r.SerieBeginn);
    if (r.SerieEnde.isValid())
        DTPEnd->setDate(r.SerieEnde);
    RBEndeDat->setChecked(r.SerieEndeDatum);
    RBEndeAnzahl->setChecked(!r.SerieEndeDatum);
    SPEZeitraum->setValue(r.SerieAnzahl);
    CBEndeArt->setCurrentIndex(r.SerieEndeArt);
    PageControl1->setCurrentIndex(r.SerieSeite);
}

// Reads all pages, not just the visible one, so settings on the other pages survive in the stored
// rule. SerieSeite tells which page counts.
TSerienRegel TSerienTerminF::regelAusControls() const
{
    // Starting from the stored rule carries over FeiertagModus, WochenendModus and BenutzerModus,
    // which have no controls here. A default-constructed rule would reset them to 1 with each
    // generation.
    TSerienRegel r = m_zustand.Regel;
    r.SerieSeite = PageControl1->currentIndex();
    r.SerieTagJeden = RBTTag1->isChecked();
    r.SerieTagIntervall = SPETag1->value();
    r.SerieWochenIntervall = SPEWoche1->value();
    for (int i = 0; i < 7; ++i)
        r.SerieWochentage[i] = CBWoche[i]->isChecked();
    r.SerieMonatTag = RBMTag->isChecked();
    r.SerieMonatTagIndex = CBMTag1->currentIndex();
    r.SerieMonatTagArt = CBMTag2->currentIndex();
    r.SerieMonatNummer = CBMWochentag1->currentIndex();
    r.SerieMonatWochentag = CBMWochentag2->currentIndex();
    r.SerieMonatIntervall = SPEMTag1->value();
    r.SerieMonatWochentagIntervall = SPEMWochentag1->value();
    r.SerieJahrTag = SPEJTag1->value();
    r.SerieJahrMonat = CBJMonate->currentIndex();
    r.SerieJahrIntervall = SPEJTag2->value();
    r.SerieBeginn = DatumVon(DTPBegin);
    r.SerieEnde = DatumVon(DTPEnd);
    r.SerieEndeDatum = RBEndeDat->isChecked();
    r.SerieAnzahl = SPEZeitraum->value();
    r.SerieEndeArt = CBEndeArt->currentIndex();
    r.SerieMitTID = CBTID->isChecked();
    return r;
}

// Tells whether the number boxes that matter for the current choice hold text. Boxes of hidden
// pages or of the radio button not chosen are ignored: on the weekly page an empty SPETag1 does no
// harm, but an empty SPEWoche1 does.
bool TSerienTerminF::eingabenVollstaendig() const
{
    // Looks at the text because value() returns a number even for an emptied box.
    auto leer = [](const QSpinBox* s) { return s->cleanText().trimmed().isEmpty(); };
    if (RBEndeAnzahl->isChecked() && leer(SPEZeitraum))
        return false;
    switch (PageControl1->currentIndex()) {
    case 0:
        return !(RBTTag1->isChecked() && leer(SPETag1));
    case 1:
        return !leer(SPEWoche1);
    case 2:
        return !leer(RBMTag->isChecked() ? SPEMTag1 : SPEMWochentag1);
    default:
        return !leer(SPEJTag1) && !leer(SPEJTag2);
    }
}

// Regenerates the list from the current controls and replaces whatever was in it, including
// changes taken over from the preview list. With an empty number box the list stays empty and no
// message appears, so that the user can go on typing.
void TSerienTerminF::BuildSerienTermine()
{
    m_termine.clear();
    if (eingabenVollstaendig()) {
        TSerienRegel regel = regelAusControls();
        // A copy, so that the modes set here do not end up in the shared calendar.
        TAusnahmeKalender kalender = m_zustand.Kalender;
        kalender.FeiertagModus = regel.FeiertagModus;
        kalender.WochenendModus = regel.WochenendModus;
        kalender.BenutzerModus = regel.BenutzerModus;
        const TSerienErgebnis ergebnis = ::BuildSerienTermine(regel, kalender);
        m_termine = ergebnis.Termine;
        // With a fixed count the end is a result and not an input, so the computed date is shown
        // in the disabled DTPEnd. Without m_fuellt the dateChanged signal would call this method
        // again from within itself. Resetting to false is right, as the method is not called while
        // the flag is set.
        if (!regel.SerieEndeDatum && ergebnis.EndeAnzeige.isValid()) {
            m_fuellt = true;
            DTPEnd->setDate(ergebnis.EndeAnzeige);
            m_fuellt = false;
        }
        // An error takes precedence, so a list that is both faulty and cut off gives one message.
        // The entries returned are kept in either case.
        if (ergebnis.Fehler)
            ReportFehlercode(6010, QStringLiteral("Fehler beim Erstellen der Terminserie."), Report::Box);
        else if (ergebnis.Gekappt)
            dialogs().message(ui::MsgKind::Information, ui::MsgKindTitle(ui::MsgKind::Information),
                              ergebnis.Termine.size() == 1
                                  ? QStringLiteral("Die Terminserie wurde nach 1 Termin abgeschnitten.")
                                  : QStringLiteral("Die Terminserie wurde nach %1 Terminen abgeschnitten.")
                                        .arg(ergebnis.Termine.size()),
                              ui::BtnOk);
    }
    // Outside the block on purpose: for incomplete input the labels must fall back to the empty
    // list too.
    SetLabels();
}

// Must follow each change of m_termine that the user should see. The first entry is taken as the
// first appointment, so the display depends on the order of the list.
void TSerienTerminF::SetLabels()
{
    LabelFirstTermin->setText(m_termine.isEmpty() ? QStringLiteral("<?>")
                                                  : DateToStrDE(SerienTerminDatum(m_termine.first())));
    LabelTerminCount->setText(SerienTerminAnzahlText(int(m_termine.size())));
}

// Count and date exclude each other: either SPEZeitraum and CBEndeArt can be edited or DTPEnd.
void TSerienTerminF::SetEndeControls()
{
    const bool anzahl = RBEndeAnzahl->isChecked();
    SPEZeitraum->setEnabled(anzahl);
    CBEndeArt->setEnabled(anzahl);
    DTPEnd->setEnabled(!anzahl);
}

void TSerienTerminF::BBTIDClick()
{
    if (ModulDialoge.IDGenerator)
        ModulDialoge.IDGenerator(this, 340, 335);
}

void TSerienTerminF::CBTIDClick()
{
    BBVorschauTID->setEnabled(CBTID->isChecked());
}

// Draws one ID per list entry and asks TerminIDExists whether it is taken. The preview gathers the
// results in a list window and returns false in any case. The check before taking over shows a
// message for each taken ID and returns true if there was one, which keeps BBOkClick from closing.
bool TSerienTerminF::CheckSerienTIDs(bool vorschau)
{
    // The IDs are drawn from a copy, so neither preview nor check uses up numbers of the real
    // generator. With three appointments the copy moves on by three and TerminNrGenerator stays
    // where it was.
    TTIDGenerator kopie = TerminNrGenerator;
    QStringList zeilen;
    bool vergeben = false;
    const QString c = TIDCaption;
    for (qsizetype i = 0; i < m_termine.size(); ++i) {
        const QString id = NextGeneratorID(kopie);
        // Without a lookup function each ID counts as free.
        const bool gibtEs = TerminIDExists && TerminIDExists(id);
        if (vorschau) {
            zeilen << (gibtEs ? QStringLiteral("%1  {Fehlgeschlagen: %2 existiert bereits}").arg(id, c)
                              : id + QStringLiteral("  {OK}"));
        } else if (gibtEs) {
            vergeben = true;
            HelpMessageDlg(QStringLiteral("Die %1 \"%2\" existiert bereits.\r\rUm mit der Erstellung der Terminserie "
                                          "fortzufahren muss zuerst der %1-Generator\rangepasst oder die bereits "
                                          "bestehende %1 gelöscht werden.")
                               .arg(c, id),
                           ui::MsgKind::Information, ui::BtnOk | ui::BtnHelp, 0);
        }
    }
    if (vorschau) {
        TSerienTerminTIDListF liste(this, zeilen);
        liste.setWindowTitle(QStringLiteral(" %1-Vorschau").arg(c));
        ExecModal(liste, this, 345);
    }
    return vergeben;
}

void TSerienTerminF::BBVorschauTIDClick()
{
    if (CBTID->isChecked())
        CheckSerienTIDs(true);
    else
        dialogs().message(ui::MsgKind::Information, ui::MsgKindTitle(ui::MsgKind::Information),
                          QStringLiteral("Der %1-Generator wird nicht verwendet.").arg(TIDCaption), ui::BtnOk);
}

// Takes over rule and list; reached from the button and from BBVorschauTermineClick. The checks
// that can refuse come before the first write to m_zustand, so a refusal leaves the stored rule as
// it was.
void TSerienTerminF::BBOkClick()
{
    // A begin or end that does not read would take the old date.
    if (!ui::EingabenLesbar(this))
        return;
    const bool mitTID = CBTID->isChecked();
    if (mitTID && CheckSerienTIDs(false))
        return;
    // From now on a newly opened generator on the same state starts with this rule instead of the
    // defaults.
    m_zustand.SerieBestaetigt = true;
    m_zustand.Regel = regelAusControls();
    m_zustand.Regel.SerieMitTID = mitTID;
    if (!m_termine.isEmpty()) {
        accept();
        return;
    }
    // Asked only for an empty list, at a point where the rule is already stored. "No" closes the
    // dialog with the empty list; any other answer leaves it open so that the settings can be
    // changed.
    const int antwort = dialogs().message(
        ui::MsgKind::Information, ui::MsgKindTitle(ui::MsgKind::Information),
        QStringLiteral("In der Liste für Serientermine konnten keine Einträge erstellt werden.\r"
                       "Möchten Sie diese jetzt erstellen?"),
        ui::BtnYes | ui::BtnNo | ui::BtnCancel);
    if (antwort == ui::mrNo)
        accept();
}

// OeffneSerienGenerator judges the outcome by the list and not by the dialog result, so the list
// has to be emptied here before closing.
void TSerienTerminF::BBCancelClick()
{
    m_termine.clear();
    reject();
}

void TSerienTerminF::BBAusnahmenClick()
{
    // The dialog works on the rule of the controls' moment.
    TTerminAusnahmenF ausnahmen(this, m_zustand);
    // The treatment modes or the calendar may have changed, and the present list was computed with
    // the old ones.
    if (ExecModal(ausnahmen, this, 352) == QDialog::Accepted)
        BuildSerienTermine();
}

// Lets the user look through the list and edit it. The callback gives the list window the same
// date test that the generation uses, with the modes of the stored rule.
void TSerienTerminF::BBVorschauTermineClick()
{
    TSerienTerminListF liste(this, m_termine, [this](QDate& d) {
        // Built anew on each call from m_zustand, on a copy for the same reason as in
        // BuildSerienTermine.
        TAusnahmeKalender k = m_zustand.Kalender;
        k.FeiertagModus = m_zustand.Regel.FeiertagModus;
        k.WochenendModus = m_zustand.Regel.WochenendModus;
        k.BenutzerModus = m_zustand.Regel.BenutzerModus;
        return TestAusnahmen(d, k);
    });
    // An adopted list goes straight on to BBOkClick, as if the user had pressed the button, and so
    // passes the ID check too. BuildSerienTermine must not run in between, since it would
    // overwrite the edited entries.
    if (ExecModal(liste, this, 336) == QDialog::Accepted && liste.ListeUebernommen) {
        SetLabels();
        BBOkClick();
    }
}

// Other keys go to QDialog, which handles Escape and Enter.
void TSerienTerminF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(kHelpGenerator);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Treatments -------------------------------------------------------------

TTerminAusnahmenF::TTerminAusnahmenF(QWidget* parent, TSerienZustand& zustand) : QDialog(parent), m_zustand(zustand)
{
    // The group index g ties all the arrays together: 0 is holiday, 1 weekend, 2 user-defined.
    // Titles, texts, modes and m_radios must keep this order, as must the mode list in BBOkClick.
    setObjectName(QStringLiteral("TTerminAusnahmenF"));
    setWindowTitle(QStringLiteral(" Ausnahmebehandlung für Serientermine definieren"));
    auto* haupt = new QVBoxLayout(this);
    const char* gruppen[] = {"RBFeiertag", "RBWochenend", "RBBenutzer"};
    const QString titel[] = {QStringLiteral("Termine, die auf einen Feiertag\nfallen, sollen..."),
                             QStringLiteral("Termine, die auf ein Wochenende\nfallen, sollen..."),
                             QStringLiteral("Termine, die auf eine\nbenutzerdefinierte Ausnahme\nfallen, sollen...")};
    const QStringList texte[] = {
        {QStringLiteral("nicht verschoben werden"), QStringLiteral("auf den darauffolgenden Tag verschoben werden"),
         QStringLiteral("auf den vorhergehenden Tag vorgezogen werden"), QStringLiteral("ausfallen")},
        {QStringLiteral("nicht verschoben werden"), QStringLiteral("auf den darauffolgenden Montag verschoben werden"),
         QStringLiteral("auf den vorhergehenden Freitag vorgezogen werden"), QStringLiteral("ausfallen")},
        {QStringLiteral("nicht verschoben werden"), QStringLiteral("auf den ersten Tag danach verschoben werden"),
         QStringLiteral("auf den letzten Tag davor vorgezogen werden"), QStringLiteral("ausfallen")},
    };
    const int modi[] = {zustand.Regel.FeiertagModus, zustand.Regel.WochenendModus, zustand.Regel.BenutzerModus};
    // Each group's question stands beside its answers, so the dialog fits
    // the height of a 1024 x 768 screen.
    for (int g = 0; g < 3; ++g) {
        // A separate box per group also makes the radio buttons exclusive within their group
        // alone, as they take the box as parent.
        auto* box = new QGroupBox(this);
        auto* zeile = new QHBoxLayout(box);
        auto* label = new QLabel(titel[g], box);
        label->setObjectName(QStringLiteral("Label%1").arg(g + 1));
        zeile->addWidget(label, 0, Qt::AlignTop);
        auto* v = new QVBoxLayout;
        v->setSpacing(2);
        zeile->addLayout(v, 1);
        for (int i = 0; i < 5; ++i) {
            // The first four answers differ by group; the fifth is common to all three and is
            // therefore not in texte.
            const QString text = i < 4 ? texte[g].at(i)
                                       : QStringLiteral("zum nächsten möglichen Zeitpunkt nachgeholt werden   "
                                                        "(nur bei fester Terminanzahl)");
            auto* rb = new QRadioButton(text, box);
            rb->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(gruppen[g])).arg(i + 1));
            // Answer i stands for mode i + 1, so mode 3 checks the third button. A mode outside 1
            // to 5, such as 0, falls back to the first answer, so that each group starts with one
            // choice.
            rb->setChecked(modi[g] == i + 1 || (i == 0 && (modi[g] < 1 || modi[g] > 5)));
            // Must stay below setChecked. SetRadioColors walks all fifteen pointers in m_radios,
            // and most of them are not filled while this loop is still running.
            connect(rb, &QRadioButton::toggled, this, &TTerminAusnahmenF::SetRadioColors);
            m_radios[g][i] = rb;
            v->addWidget(rb);
        }
        haupt->addWidget(box);
    }
    auto* knoepfe = new QHBoxLayout;
    auto* BBFeiertagsAusnahme = Knopf(this, "BBFeiertagsAusnahme", QStringLiteral("&Feiertagsausnahmen\nbearbeiten..."));
    auto* BBAusnahmezeit = Knopf(this, "BBAusnahmezeit", QStringLiteral("&Benuzerdefinierte\nAusnahmezeit bearbeiten..."));
    auto* BBOk = Knopf(this, "BBOk", QStringLiteral("Übernehmen"));
    BBOk->setDefault(true);
    auto* BBCancel = Knopf(this, "BBCancel", QStringLiteral("Abbrechen"));
    BBCancel->setToolTip(QStringLiteral("Serienterminerstellung abbrechen und auf Standardwerte zurücksetzen"));
    auto* BBHelp = Knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    for (QPushButton* b : {BBFeiertagsAusnahme, BBAusnahmezeit, BBOk, BBCancel, BBHelp})
        knoepfe->addWidget(b);
    haupt->addLayout(knoepfe);
    Hinweise({BBOk, BBCancel, BBHelp, BBAusnahmezeit});
    connect(BBOk, &QPushButton::clicked, this, &TTerminAusnahmenF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &TTerminAusnahmenF::BBCancelClick);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kHelpAusnahmen); });
    // An accepted holiday choice enters the shared calendar at once and does not wait for this
    // dialog's own confirmation. BuildFeiertagListe reads the flags that the choice dialog has
    // just written.
    connect(BBFeiertagsAusnahme, &QPushButton::clicked, this, [this] {
        TTerminAusnahmenFeiertagF liste(this);
        if (ExecModal(liste, this, 371) == QDialog::Accepted)
            m_zustand.BuildFeiertagListe();
    });
    // The period dialog edits the lines of Ausnahmezeiten themselves, so after its OK just the
    // days derived from them need a new computation.
    connect(BBAusnahmezeit, &QPushButton::clicked, this, [this] {
        TTerminAusnahmenBenutzerF zeiten(this, m_zustand.Ausnahmezeiten);
        if (ExecModal(zeiten, this, 355) == QDialog::Accepted)
            m_zustand.BuildAusnahmeTage();
    });
    // All buttons exist now, so the first colouring can go through the whole table.
    SetRadioColors();
}

// Recolours all groups instead of the sender alone. A click changes two buttons, the new choice
// and the one it replaces, and both need their colour.
void TTerminAusnahmenF::SetRadioColors()
{
    for (auto& gruppe : m_radios)
        for (QRadioButton* rb : gruppe)
            rb->setStyleSheet(rb->isChecked() ? QStringLiteral("color: blue;") : QStringLiteral("color: black;"));
}

// The modes are written here and not while clicking, so until then the rule keeps its old values.
// Answer i becomes mode i + 1, the reverse of the preselection in the constructor.
void TTerminAusnahmenF::BBOkClick()
{
    int* modi[] = {&m_zustand.Regel.FeiertagModus, &m_zustand.Regel.WochenendModus, &m_zustand.Regel.BenutzerModus};
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 5; ++i)
            if (m_radios[g][i]->isChecked())
                *modi[g] = i + 1;
    accept();
}

void TTerminAusnahmenF::BBCancelClick()
{
    // A new series goes back to the defaults; an edited one keeps its own.
    if (m_zustand.SerienTerminModus == 1)
        m_zustand.Regel.FeiertagModus = m_zustand.Regel.WochenendModus = m_zustand.Regel.BenutzerModus = 1;
    reject();
}

// ---- Holiday choice ---------------------------------------------------------

TTerminAusnahmenFeiertagF::TTerminAusnahmenFeiertagF(QWidget* parent) : QDialog(parent)
{
    // Edits the global FeiertagsAusnahmen flags and knows nothing of a calendar. Whoever shows
    // this dialog has to call BuildFeiertagListe after it was accepted.
    setObjectName(QStringLiteral("TTerminAusnahmenFeiertagF"));
    setWindowTitle(QStringLiteral(" Feiertagsausnahmen für Serienterminerstellung bearbeiten"));
    auto* haupt = new QVBoxLayout(this);
    auto* liste = new QListWidget(this);
    liste->setObjectName(QStringLiteral("CheckListBoxFelder"));
    liste->setFlow(QListView::TopToBottom);
    liste->setWrapping(true);
    liste->setResizeMode(QListView::Adjust);
    liste->setMinimumSize(420, 300);
    // Holidays count from 1 and list rows from 0, so row 0 shows holiday 1. BBOkClick undoes the
    // shift with i + 1, which works as long as the list is not sorted.
    for (int i = 1; i <= kFeiertagAnzahl; ++i) {
        auto* item = new QListWidgetItem(FeiertagName(i), liste);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(FeiertagsAusnahmen[i] ? Qt::Checked : Qt::Unchecked);
    }
    haupt->addWidget(liste);
    auto* knoepfe = new QHBoxLayout;
    // Applies a function from old to new check state to all rows, so that marking, unmarking and
    // inverting share one loop. The slots below capture it by copy, since this local is gone once
    // the constructor returns; the list pointer in it stays valid as the list belongs to the
    // dialog.
    auto alle = [liste](auto regel) {
        for (int i = 0; i < liste->count(); ++i)
            liste->item(i)->setCheckState(regel(liste->item(i)->checkState()));
    };
    auto* BBMarkieren = Knopf(this, "BBMarkieren", QStringLiteral("Alle"));
    BBMarkieren->setToolTip(QStringLiteral("Alle Felder markieren"));
    auto* BBDemarkieren = Knopf(this, "BBDemarkieren", QStringLiteral("Keine"));
    BBDemarkieren->setToolTip(QStringLiteral("Alle Felder demarkieren"));
    auto* BBUmkehren = Knopf(this, "BBUmkehren", QStringLiteral("Umkehren"));
    BBUmkehren->setToolTip(QStringLiteral("Markierung umkehren"));
    auto* BBOk = Knopf(this, "BBOk", QStringLiteral("  &OK"));
    BBOk->setDefault(true);
    auto* BBCancel = Knopf(this, "BBCancel", QStringLiteral(" &Abbrechen"));
    auto* BBHelp = Knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    for (QPushButton* b : {BBMarkieren, BBDemarkieren, BBUmkehren, BBOk, BBCancel, BBHelp})
        knoepfe->addWidget(b);
    haupt->addLayout(knoepfe);
    Hinweise({BBOk, BBCancel, BBHelp, BBMarkieren, BBDemarkieren, BBUmkehren});
    connect(BBMarkieren, &QPushButton::clicked, this, [alle] { alle([](Qt::CheckState) { return Qt::Checked; }); });
    connect(BBDemarkieren, &QPushButton::clicked, this, [alle] { alle([](Qt::CheckState) { return Qt::Unchecked; }); });
    connect(BBUmkehren, &QPushButton::clicked, this, [alle] {
        alle([](Qt::CheckState s) { return s == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
    });
    connect(BBOk, &QPushButton::clicked, this, &TTerminAusnahmenFeiertagF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kHelpFeiertage); });
}

// Writes all flags in one go, so leaving the dialog another way changes nothing.
void TTerminAusnahmenFeiertagF::BBOkClick()
{
    // The list is no member and is looked up by its object name. Renaming it in the constructor
    // alone would make this pointer null.
    auto* liste = findChild<QListWidget*>(QStringLiteral("CheckListBoxFelder"));
    for (int i = 0; i < liste->count(); ++i)
        FeiertagsAusnahmen[i + 1] = liste->item(i)->checkState() == Qt::Checked;
    accept();
}

// ---- User periods -----------------------------------------------------------

TTerminAusnahmenBenutzerF::TTerminAusnahmenBenutzerF(QWidget* parent, QStringList& zeiten)
    : QDialog(parent), m_zeiten(zeiten)
{
    // Shows each stored line as one row in two lists, name on the left and range on the right. Row
    // n of both lists must stay the same period, so additions and deletions have to touch both.
    // The caller's lines are first changed in BBOkClick.
    setObjectName(QStringLiteral("TTerminAusnahmenBenutzerF"));
    setWindowTitle(QStringLiteral(" Ferien- und Urlaubszeiten als Ausnahmezeiten für Serienterminerstellung bearbeiten"));
    auto* haupt = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Bezeichnung der Ausnahme:"), this));
    auto* Label2 = new QLabel(QStringLiteral("Zeitbereich der Ausnahme:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    kopf->addWidget(Label2);
    haupt->addLayout(kopf);
    auto* Splitter1 = new QSplitter(this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    LBBezeichner = new QListWidget(Splitter1);
    LBBezeichner->setObjectName(QStringLiteral("LBBezeichner"));
    LBBezeichner->setStyleSheet(QStringLiteral("background: palette(button);"));
    LBDatum = new QListWidget(Splitter1);
    LBDatum->setObjectName(QStringLiteral("LBDatum"));
    haupt->addWidget(Splitter1);

    // One period, two lists: selection and scrolling go together.
    connect(LBBezeichner, &QListWidget::currentRowChanged, LBDatum, [this](int row) {
        LBDatum->setCurrentRow(row);
        SetButtons();
    });
    connect(LBDatum, &QListWidget::currentRowChanged, LBBezeichner, [this](int row) {
        LBBezeichner->setCurrentRow(row);
        SetButtons();
    });
    for (QListWidget* l : {LBBezeichner, LBDatum})
        connect(l, &QListWidget::itemDoubleClicked, this, &TTerminAusnahmenBenutzerF::BBEditClick);

    auto* knoepfe = new QGridLayout;
    auto* BBAdd = Knopf(this, "BBAdd", QStringLiteral("&Neu..."));
    BBEdit = Knopf(this, "BBEdit", QStringLiteral("&Bearbeiten..."));
    BBDelete = Knopf(this, "BBDelete", QStringLiteral("&Löschen"));
    BBDeleteAll = Knopf(this, "BBDeleteAll", QStringLiteral("&Alle löschen"));
    auto* BBImport = Knopf(this, "BBImport", QStringLiteral("Importieren..."));
    BBExport = Knopf(this, "BBExport", QStringLiteral("Exportieren..."));
    auto* BBOk = Knopf(this, "BBOk", QStringLiteral("  &OK"));
    BBOk->setDefault(true);
    auto* BBCancel = Knopf(this, "BBCancel", QStringLiteral(" &Abbrechen"));
    auto* BBHelp = Knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    int i = 0;
    // Six buttons to a row: BBOk has i = 6 and opens the second row at column 0.
    for (QPushButton* b : {BBAdd, BBEdit, BBDelete, BBDeleteAll, BBImport, BBExport, BBOk, BBCancel, BBHelp}) {
        knoepfe->addWidget(b, i / 6, i % 6);
        ++i;
    }
    haupt->addLayout(knoepfe);
    Hinweise({BBOk, BBCancel, BBHelp, BBAdd, BBEdit, BBDelete, BBDeleteAll, BBImport, BBExport});
    connect(BBAdd, &QPushButton::clicked, this, &TTerminAusnahmenBenutzerF::BBAddClick);
    connect(BBEdit, &QPushButton::clicked, this, &TTerminAusnahmenBenutzerF::BBEditClick);
    connect(BBDelete, &QPushButton::clicked, this, &TTerminAusnahmenBenutzerF::BBDeleteClick);
    connect(BBDeleteAll, &QPushButton::clicked, this, &TTerminAusnahmenBenutzerF::BBDeleteAllClick);
    connect(BBImport, &QPushButton::clicked, this, &TTerminAusnahmenBenutzerF::BBImportClick);
    connect(BBExport, &QPushButton::clicked, this, &TTerminAusnahmenBenutzerF::BBExportClick);
    connect(BBOk, &QPushButton::clicked, this, &TTerminAusnahmenBenutzerF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kHelpZeiten); });

    // A line is cut at its first colon: for "Urlaub:" plus a range the colon is at 6, so left(6)
    // is the name and the range starts at 7. Without a colon the whole line is the name and the
    // range stays empty. The filling comes after the buttons are created because SetButtons uses
    // them.
    for (const QString& zeile : m_zeiten) {
        const qsizetype doppelpunkt = zeile.indexOf(u':');
        LBBezeichner->addItem(doppelpunkt < 0 ? zeile : zeile.left(doppelpunkt));
        LBDatum->addItem(doppelpunkt < 0 ? QString() : zeile.mid(doppelpunkt + 1, 30));
    }
    SetButtons();
}

// Has to run after each change of selection or row count. It asks LBBezeichner alone, which is
// enough while both lists run in parallel.
void TTerminAusnahmenBenutzerF::SetButtons()
{
    const bool gewaehlt = LBBezeichner->currentRow() >= 0;
    BBEdit->setEnabled(gewaehlt);
    BBDelete->setEnabled(gewaehlt);
    BBDeleteAll->setEnabled(LBBezeichner->count() > 0);
    BBExport->setEnabled(LBBezeichner->count() > 0);
}

// Joins the rows back into "name:range" lines, the reverse of the filling in the constructor. A
// line that came in without a colon, say "Ferien", goes out as "Ferien:". A missing range row
// counts as empty.
QStringList TTerminAusnahmenBenutzerF::Zeilen() const
{
    QStringList zeilen;
    for (int i = 0; i < LBBezeichner->count(); ++i)
        zeilen << LBBezeichner->item(i)->text() + u':' + (i < LBDatum->count() ? LBDatum->item(i)->text() : QString());
    return zeilen;
}

// Appends to both lists together, which keeps the rows paired. Equal entries are not looked for.
void TTerminAusnahmenBenutzerF::AddZeile(const TAusnahmeZeit& zeit)
{
    LBBezeichner->addItem(zeit.Name);
    LBDatum->addItem(AusnahmeBereichText(zeit));
}

// Shared by adding and editing. The editor checks the input itself and closes with Accepted only
// for a usable period, so its Ergebnis is taken over unchecked here.
void TTerminAusnahmenBenutzerF::bearbeiten(bool neu)
{
    const int row = LBBezeichner->currentRow();
    // Editing needs a selected row that both lists agree on; otherwise name and range could come
    // from different periods.
    if (!neu && (row < 0 || LBDatum->currentRow() != row))
        return;
    TTerminAusnahmenDatensatzF editor(this);
    if (!neu) {
        editor.Edit1->setText(LBBezeichner->item(row)->text());
        const QString bereich = LBDatum->item(row)->text();
        // In a range of two ten-character dates the dash is at 10, so the begin is left(10) and
        // the end the ten characters from 11. Without a dash left(-1) returns the whole text,
        // which then goes into the begin box, and the end stays empty.
        const qsizetype strich = bereich.indexOf(u'-');
        editor.MEBegin->setText(bereich.left(strich));
        editor.MEEnd->setText(strich < 0 ? QString() : bereich.mid(strich + 1, 10));
    }
    // 365 is the status under which EditAusnahmezeiten shows this dialog; opened from the
    // treatment dialog it runs under 355 and the editor gets 360. ModalStatus must be read before
    // ExecModal, which sets it for the editor.
    const int status = ModalStatus == 365 ? 361 : 360;
    if (ExecModal(editor, this, status) == QDialog::Accepted) {
        if (neu) {
            AddZeile(editor.Ergebnis);
        } else {
            LBBezeichner->item(row)->setText(editor.Ergebnis.Name);
            LBDatum->item(row)->setText(AusnahmeBereichText(editor.Ergebnis));
        }
    }
    SetButtons();
}

// The clicked signal brings a bool of its own. Connected directly to bearbeiten, it would be taken
// for neu, hence this slot and the next.
void TTerminAusnahmenBenutzerF::BBAddClick()
{
    bearbeiten(true);
}

void TTerminAusnahmenBenutzerF::BBEditClick()
{
    bearbeiten(false);
}

// Removes the selected period after a confirmation, where any answer but Yes keeps it. As in
// bearbeiten, both lists must point to the same row.
void TTerminAusnahmenBenutzerF::BBDeleteClick()
{
    const int row = LBBezeichner->currentRow();
    if (row < 0 || LBDatum->currentRow() != row)
        return;
    const QString frage = QStringLiteral("Eintrag  %1  wirklich löschen?").arg(LBBezeichner->item(row)->text());
    if (MessageDlg(frage, ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel) == ui::mrYes) {
        // takeItem hands the item over to the caller, so it has to be deleted here. The first
        // removal may move the current row of both lists through the connected signals; the second
        // must therefore use the row remembered above and not ask again.
        delete LBBezeichner->takeItem(row);
        delete LBDatum->takeItem(row);
    }
    SetButtons();
}

// Empties the dialog's lists only; the stored lines stay until BBOkClick writes the then empty
// set.
void TTerminAusnahmenBenutzerF::BBDeleteAllClick()
{
    if (MessageDlg(QStringLiteral("Alle Einträge wirklich löschen?"), ui::MsgKind::Confirmation,
                   ui::BtnYes | ui::BtnNo | ui::BtnCancel)
        == ui::mrYes) {
        LBBezeichner->clear();
        LBDatum->clear();
    }
    SetButtons();
}

// Adds the periods of a file to those already shown and replaces none. The work runs inside
// guarded, which gets the error number and text to report.
void TTerminAusnahmenBenutzerF::BBImportClick()
{
    guarded(6250, QStringLiteral("Fehler beim Import von Ausnahmen."), Report::Box, [&] {
        const QString datei = dialogs().openFileName(this, QStringLiteral("Ausnahmen importieren"), DBPath,
                                                     QStringLiteral("Ausnahmendatei (*.dat);;Textdatei (*.txt)"));
        if (datei.isEmpty())
            return;
        // Reading has an upper size limit, and a file that cannot be read ends the import before
        // any row was added.
        const win::FileContent f = win::ReadWholeFile(datei, win::kTextFileLimit);
        if (!f.ok()) {
            dialogs().message(ui::MsgKind::Error, ui::MsgKindTitle(ui::MsgKind::Error), f.error, ui::BtnOk);
            return;
        }
        // The pattern tries "\r\n" first, so that a Windows line end counts as one break. With the
        // single characters first, "A\r\nB" would give an empty line between A and B.
        const QStringList zeilen =
            ImportAusnahmeZeilen(win::FromCp1252(f.data).split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
        // Lines that do not parse are passed over, and the import goes on with the next.
        for (const QString& zeile : zeilen) {
            TAusnahmeZeit zeit;
            if (ParseAusnahmeZeile(zeile, zeit))
                AddZeile(zeit);
        }
        SetButtons();
        const QString meldung = ImportAusnahmenMeldung(int(zeilen.size()));
        if (!meldung.isEmpty())
            dialogs().message(ui::MsgKind::Information, ui::MsgKindTitle(ui::MsgKind::Information), meldung, ui::BtnOk);
    });
}

// Writes the rows as the dialog shows them now, including changes not yet confirmed with OK. The
// text uses the same code page as the import, so umlauts come back unchanged.
void TTerminAusnahmenBenutzerF::BBExportClick()
{
    guarded(6260, QStringLiteral("Fehler beim Export von Ausnahmen."), Report::Box, [&] {
        QString datei = dialogs().saveFileName(this, QStringLiteral("Ausnahmen exportieren"), DBPath,
                                               QStringLiteral("Ausnahmendatei (*.dat);;Textdatei (*.txt)"));
        if (datei.isEmpty())
            return;
        // A name typed without an extension gets the one of the first filter; any other extension
        // is left alone.
        if (QFileInfo(datei).suffix().isEmpty())
            datei += QStringLiteral(".dat");
        QString fehler;
        // join puts line ends between the rows only, so the last row gets its own.
        const QString text = Zeilen().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        // Thrown instead of shown, so that a failed write is reported by guarded with the number
        // and text given above.
        if (!win::SaveToFile(datei, win::ToCp1252(text), &fehler))
            throw std::runtime_error(fehler.toStdString());
    });
}

// Replaces the caller's lines as a whole. The exception days derived from them are then out of
// date, so the caller has to run BuildAusnahmeTage.
void TTerminAusnahmenBenutzerF::BBOkClick()
{
    m_zeiten = Zeilen();
    accept();
}

// ---- One period -------------------------------------------------------------

TTerminAusnahmenDatensatzF::TTerminAusnahmenDatensatzF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TTerminAusnahmenDatensatzF"));
    setWindowTitle(QStringLiteral(" Benutzerdefinierte Ausnahme bearbeiten"));
    auto* g = new QGridLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    MEBegin = new QLineEdit(this);
    MEBegin->setObjectName(QStringLiteral("MEBegin"));
    // Each 9 takes a digit, and the part after the semicolon makes "_" the sign for a blank.
    // text() leaves blanks out but keeps the dots, which BBOkClick has to allow for. The mask does
    // not know whether a date exists.
    MEBegin->setInputMask(QStringLiteral("99.99.9999;_"));
    MEEnd = new QLineEdit(this);
    MEEnd->setObjectName(QStringLiteral("MEEnd"));
    MEEnd->setInputMask(QStringLiteral("99.99.9999;_"));
    g->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), this), 0, 0);
    g->addWidget(Edit1, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Beginn:"), this), 1, 0);
    g->addWidget(MEBegin, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Ende:"), this), 1, 2);
    g->addWidget(MEEnd, 1, 3);
    auto* BBOk = Knopf(this, "BBOk", QStringLiteral("  &OK"));
    BBOk->setDefault(true);
    auto* BBCancel = Knopf(this, "BBCancel", QStringLiteral(" &Abbrechen"));
    auto* BBHelp = Knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    g->addWidget(BBOk, 2, 1);
    g->addWidget(BBCancel, 2, 2);
    g->addWidget(BBHelp, 2, 3);
    Hinweise({BBOk, BBCancel, BBHelp});
    connect(BBOk, &QPushButton::clicked, this, &TTerminAusnahmenDatensatzF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kHelpZeit); });
    Edit1->setFocus();
}

// Passes the three inputs to PruefeAusnahmeEingabe and closes only if that accepts them. Otherwise
// the dialog stays open with the input in place.
void TTerminAusnahmenDatensatzF::BBOkClick()
{
    // An input mask leaves its placeholders in an untouched box.
    auto text = [](const QLineEdit* e) {
        const QString t = e->text();
        // An untouched box reads ".." and becomes an empty string, so the check sees a missing
        // date and not a malformed one. A partly filled box is passed on as it is.
        return t.trimmed() == u".." ? QString() : t.trimmed();
    };
    const TAusnahmeEingabe e = PruefeAusnahmeEingabe(Edit1->text(), text(MEBegin), text(MEEnd));
    // The name as returned by the check goes back into the box even when a date is refused. An
    // empty result keeps what was typed.
    Edit1->setText(e.Name.isEmpty() ? Edit1->text() : e.Name);
    if (!e.Ok) {
        // The check decides between error and information and names the box at fault. The focus
        // goes there, and to the begin box when neither name nor end is meant.
        dialogs().message(e.IstFehler ? ui::MsgKind::Error : ui::MsgKind::Information,
                          ui::MsgKindTitle(e.IstFehler ? ui::MsgKind::Error : ui::MsgKind::Information), e.Meldung,
                          ui::BtnOk);
        using Fokus = TAusnahmeEingabe::Fokus;
        (e.FokusAuf == Fokus::Name ? Edit1 : e.FokusAuf == Fokus::Ende ? MEEnd : MEBegin)->setFocus();
        return;
    }
    // Set just before accept, so callers may read Ergebnis only after the dialog was accepted, as
    // bearbeiten does.
    Ergebnis = e.Zeit;
    accept();
}

// ---- Openers ----------------------------------------------------------------

bool OeffneSerienGenerator(QWidget* fenster, TSerienZustand& zustand, QStringList& serienTermine,
                           const QDate& vorlageDatum, const std::function<bool(const QString&)>& idExists)
{
    // The constructor already generates the first list. Caption and ID lookup can follow it,
    // because they matter only for display and for the ID check, which runs on a click.
    TSerienTerminF generator(fenster, zustand, serienTermine, vorlageDatum);
    const QString caption = ListFeldNameToCaption(QStringLiteral("TerminID"), TerminFelder);
    // Falls back to the field name when the field list has no caption for it.
    generator.SetTIDCaption(caption.isEmpty() ? QStringLiteral("TerminID") : caption);
    generator.TerminIDExists = idExists;
    ExecModal(generator, fenster, 335);
    // True means there are appointments to create. The dialog result is not used, so a generator
    // closed with an empty list also gives false.
    return !serienTermine.isEmpty();
}

// Shows the holiday choice without the generator. The flags it writes are global, while the
// calendar belongs to zustand, so only that state is brought up to date. False means the dialog
// was not accepted and the calendar is as before.
bool EditFeiertagsausnahmen(QWidget* fenster, TSerienZustand& zustand)
{
    TTerminAusnahmenFeiertagF liste(fenster);
    if (ExecModal(liste, fenster, 370) != QDialog::Accepted)
        return false;
    zustand.BuildFeiertagListe();
    return true;
}

// Does the same for the user periods. Status 365 also reaches bearbeiten, which picks the editor's
// status by it.
bool EditAusnahmezeiten(QWidget* fenster, TSerienZustand& zustand)
{
    TTerminAusnahmenBenutzerF zeiten(fenster, zustand.Ausnahmezeiten);
    if (ExecModal(zeiten, fenster, 365) != QDialog::Accepted)
        return false;
    // Reports faulty lines itself; the return value stays true, as the new lines are already
    // stored.
    zustand.BuildAusnahmeTage();
    return true;
}
