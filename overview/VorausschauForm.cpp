/*
 * Builds three modal dialogs that edit the settings of the event overview: the main one, the list
 * of further databases, and the query options for one of those databases. The constructors fill
 * the controls from global settings (Vorausschau, UebersichtDatum, Optionen, MDBA,
 * MDBAVorausschau), and the settings are written back only in the OK handlers. The dialogs nest:
 * the first opens the second and the second opens the third, with ModalStatus changed while the
 * inner one runs and put back afterwards. An inner OK writes its globals at once, so cancelling
 * the outer dialog later does not take them back.
 */
#include "overview/VorausschauForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ExtrWork.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "core/TerminListenU.h"
#include "overview/DaMoMultiDBA.h"
#include "overview/DialogTeile.h"
#include "platform/ui/DatumZeitEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"
#include "platform/win/FileNames.h"

namespace {

QString artCaption(int art)
{
    // Keeps the part of the list entry before the first '=': an entry "A=B" is looked up as "A".
    return FeldNameToCaption(DatumsFeldListe.value(art).section(QLatin1Char('='), 0, 0));
}

// The eight kind boxes in two columns.
QGroupBox* artenBoxen(QWidget* owner, std::array<QCheckBox*, kDatumsArten>& boxen,
                      const std::array<bool, kDatumsArten>& an, QToolButton*& mark)
{
    auto* g = new QGroupBox(QStringLiteral(" Datenfelder  "), owner);
    auto* l = new QGridLayout(g);
    for (int k = 0; k < kDatumsArten; ++k) {
        boxen[k] = Kontrollkaestchen(g, QStringLiteral("CheckBox%1").arg(k), artCaption(k), an[k]);
        // Fills downwards first: box 5 lands in row 1 of column 1. Row 4 stays free for the mark
        // button below.
        l->addWidget(boxen[k], k % 4, k / 4);
    }
    mark = SpeedKnopf(g, QStringLiteral("SPMarkFelder"), QStringLiteral("Alle / keine"), QStringLiteral("Alle Felder markieren"));
    l->addWidget(mark, 4, 0);
    return g;
}

// Box 0 alone decides for the whole group: if it is checked, all boxes are cleared, otherwise all
// are checked. With box 0 off and the other seven on, a click therefore switches everything on.
void markiere(std::array<QCheckBox*, kDatumsArten>& boxen)
{
    // Read before the loop, because the loop changes box 0 first.
    const bool an = !boxen[0]->isChecked();
    for (QCheckBox* c : boxen)
        c->setChecked(an);
}

// Creates the button row and hands the three buttons back through the reference parameters.
// Nothing is connected here; each constructor wires its own handlers and help number.
void buttons(QWidget* owner, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help)
{
    // Created without a parent; addLayout at the end passes it to the outer layout, which then
    // owns it.
    auto* k = new QHBoxLayout;
    ok = Knopf(owner, QStringLiteral("BBOk"), QStringLiteral("  &OK"));
    cancel = Knopf(owner, QStringLiteral("BBCancel"), QStringLiteral(" &Abbrechen"));
    help = Knopf(owner, QStringLiteral("BBHelp"), QStringLiteral("&Hilfe"));
    k->addStretch();
    k->addWidget(ok);
    k->addWidget(cancel);
    k->addWidget(help);
    layout->addLayout(k);
}

} // namespace

// ---- TVorausschauF -----------------------------------------------------

TVorausschauF::TVorausschauF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("VorausschauF"));
    setWindowTitle(QStringLiteral(" Ereignisübersicht konfigurieren"));
    auto* layout = new QVBoxLayout(this);

    auto* datum = new QGroupBox(QStringLiteral("Startdatum  (max. ± 1000 Tage ab heute):"), this);
    auto* dl = new QHBoxLayout(datum);
    DateTimePicker1 = new ui::DatumEdit(datum);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    const QDateTime jetzt = win::Now();
    // The limits are counted from the moment the dialog opens and carry its time of day;
    // Verschiebe compares against them.
    DateTimePicker1->setDateTimeRange(jetzt.addDays(-1000), jetzt.addDays(1000));
    // The stored date is used only if the last OK chose a day other than its own today. BBOkClick
    // stores UebersichtDatum in either case, so without the Simuliert test a date saved as "today"
    // would come back on a later day as a fixed start date.
    DateTimePicker1->setDateTime(Vorausschau.Simuliert && UebersichtDatum.isValid() ? UebersichtDatum : jetzt);
    SPHeute = SpeedKnopf(datum, QStringLiteral("SPHeute"), QStringLiteral("Heute"), QStringLiteral("Heutiges Datum einstellen"));
    SPMinus = SpeedKnopf(datum, QStringLiteral("SPMinus"), QStringLiteral("<"), QStringLiteral("-1 Tag"));
    SPPlus = SpeedKnopf(datum, QStringLiteral("SPPlus"), QStringLiteral(">"), QStringLiteral("+1 Tag"));
    dl->addWidget(DateTimePicker1);
    dl->addWidget(SPMinus);
    dl->addWidget(SPHeute);
    dl->addWidget(SPPlus);
    layout->addWidget(datum);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(600);

    auto* tage = new QGridLayout;
    SPEditVorausschau = new QSpinBox(this);
    SPEditVorausschau->setObjectName(QStringLiteral("SPEditVorausschau"));
    SPEditVorausschau->setRange(1, 30);
    // A stored value outside the box's range is pulled to the nearest limit, 0 to 1 and 45 to 30,
    // and OK then saves the corrected number.
    SPEditVorausschau->setValue(std::clamp(Vorausschau.Tage, 1, 30));
    SPEditVorausschauR = new QSpinBox(this);
    SPEditVorausschauR->setObjectName(QStringLiteral("SPEditVorausschauR"));
    SPEditVorausschauR->setRange(0, 10);
    SPEditVorausschauR->setValue(std::clamp(Vorausschau.TageR, 0, 10));
    tage->addWidget(new QLabel(QStringLiteral("Anzahl der Tage für Vorausschau (1..30):"), this), 0, 0);
    tage->addWidget(SPEditVorausschau, 0, 1);
    tage->addWidget(new QLabel(QStringLiteral("Anzahl der Tage für Rückschau  (0..10):"), this), 1, 0);
    tage->addWidget(SPEditVorausschauR, 1, 1);
    layout->addLayout(tage);

    layout->addWidget(artenBoxen(this, CheckBox, Vorausschau.FeldArray, SPMarkFelder));
    CBFelder = Kontrollkaestchen(this, QStringLiteral("CBFelder"), QStringLiteral("Enthaltene Datenfelder in Gesamtübersicht ausgeben."),
                   Vorausschau.FelderAuflisten);
    layout->addWidget(CBFelder);

    auto* listen = new QGridLayout;
    CBTermine = Kontrollkaestchen(this, QStringLiteral("CBTermine"), QStringLiteral("Termine"), Vorausschau.TermineAuflisten);
    // RadioGruppe also supplies the button group m_termin; BBOkClick reads the choice back from it
    // as the checked id. The note and task groups work the same way.
    RGTermin = RadioGruppe(this, QStringLiteral("RGTermin"), QString(),
                           {QStringLiteral("Alle Termine einbeziehen"),
                            QStringLiteral("Nur \"offene\" Termine einbeziehen")},
                           m_termin, Vorausschau.Termindaten);
    CBNote = Kontrollkaestchen(this, QStringLiteral("CBNote"), QStringLiteral("Notizen"), Vorausschau.NoteAuflisten);
    RGNote = RadioGruppe(this, QStringLiteral("RGNote"), QString(),
                         {QStringLiteral("Alle Notizen einbeziehen"), QStringLiteral("Nur \"offene\" Notizen einbeziehen")},
                         m_note, Vorausschau.Notedaten);
    RGTask = RadioGruppe(this, QStringLiteral("RGTask"), QString(),
                         {QStringLiteral("Alle Aufgaben einbeziehen"),
                          QStringLiteral("Nur \"offene\" Aufgaben einbeziehen")},
                         m_task, Vorausschau.Taskdaten);
    CBFeiertage = Kontrollkaestchen(this, QStringLiteral("CBFeiertage"), QStringLiteral("Feiertage"), Vorausschau.FeiertageAuflisten);
    listen->addWidget(CBTermine, 0, 0);
    listen->addWidget(RGTermin, 1, 0);
    listen->addWidget(CBNote, 0, 1);
    listen->addWidget(RGNote, 1, 1);
    // Tasks get only a label here, no check box: this dialog stores whether all or only open tasks
    // count, while the options of a further database also have CBTask to switch them off.
    listen->addWidget(new QLabel(QStringLiteral("Aufgaben"), this), 0, 2);
    listen->addWidget(RGTask, 1, 2);
    listen->addWidget(CBFeiertage, 2, 0);
    layout->addLayout(listen);

    auto* mdba = new QHBoxLayout;
    CBMDBA = Kontrollkaestchen(this, QStringLiteral("CBMDBA"), QStringLiteral("Multi-Datenbank-Abfrage immer durchführen"), Optionen.UseMultiDBA);
    CBMDBA_Anzeigen = Kontrollkaestchen(this, QStringLiteral("CBMDBA_Anzeigen"),
                          QStringLiteral("Enthaltene Datenbanken der Multi-Datenbank-Abfrage in Gesamtübersicht "
                                         "ausgeben"),
                          Optionen.MultiDBA_Anzeigen);
    SPKonfigMDBA = SpeedKnopf(this, QStringLiteral("SPKonfigMDBA"), QStringLiteral(". . ."),
                         QStringLiteral("Multi-Datenbank-Abfrage konfigurieren"));
    auto* mdbaHilfe = SpeedKnopf(this, QStringLiteral("SPMDBAHelp"), QStringLiteral("?"));
    mdba->addWidget(CBMDBA);
    mdba->addWidget(SPKonfigMDBA);
    mdba->addWidget(mdbaHilfe);
    layout->addLayout(mdba);
    layout->addWidget(CBMDBA_Anzeigen);
    buttons(this, layout, BBOk, BBCancel, BBHelp);

    connect(SPHeute, &QToolButton::clicked, this, &TVorausschauF::SPHeuteClick);
    // Pressed and released are used instead of clicked, because the repeat has to begin while the
    // button is still down. Connecting clicked as well would move a second day on each short
    // click.
    connect(SPMinus, &QToolButton::pressed, this, [this] { SPTagMouseDown(-1); });
    connect(SPPlus, &QToolButton::pressed, this, [this] { SPTagMouseDown(1); });
    connect(SPMinus, &QToolButton::released, this, &TVorausschauF::SPTagMouseUp);
    connect(SPPlus, &QToolButton::released, this, &TVorausschauF::SPTagMouseUp);
    connect(Timer1, &QTimer::timeout, this, &TVorausschauF::Timer1Timer);
    connect(SPMarkFelder, &QToolButton::clicked, this, &TVorausschauF::SPMarkFelderClick);
    connect(SPKonfigMDBA, &QToolButton::clicked, this, &TVorausschauF::SPKonfigMDBAClick);
    connect(mdbaHilfe, &QToolButton::clicked, this, [] { ShowHelpContext(2730); });
    connect(BBOk, &QPushButton::clicked, this, &TVorausschauF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(440); });
    DateTimePicker1->setFocus();
}

void TVorausschauF::Verschiebe(int tage)
{
    // At a limit of the range the date stays where it is.
    const QDateTime ziel = DateTimePicker1->dateTime().addDays(tage);
    // Both comparisons are strict, so the limit itself can be reached. From +1000 days a further
    // step gives +1001, which is dropped rather than clamped; holding the button there just lets
    // the timer tick without effect.
    if (ziel < DateTimePicker1->minimumDateTime() || ziel > DateTimePicker1->maximumDateTime())
        return;
    DateTimePicker1->setDateTime(ziel);
}

void TVorausschauF::SPHeuteClick()
{
    // Reads the clock again instead of reusing the opening time, so a dialog left open past
    // midnight gets the new day.
    DateTimePicker1->setDateTime(win::Now());
}

// Takes the first step at once and then starts the timer for the repeats. Released within 600 ms,
// the button moves exactly one day; held for about 850 ms it moves four, at 0, 600, 700 and 800
// ms.
void TVorausschauF::SPTagMouseDown(int richtung)
{
    // Kept in a member because the timer's timeout carries no argument; Timer1Timer steps in this
    // direction.
    m_richtung = richtung;
    Verschiebe(richtung);
    Timer1->setInterval(600);
    Timer1->start();
}

void TVorausschauF::SPTagMouseUp()
{
    Timer1->stop();
    Timer1->setInterval(600);
}

void TVorausschauF::Timer1Timer()
{
    Verschiebe(m_richtung);
    // Changing the interval of a running timer restarts its countdown, so the short wait applies
    // from the next tick on. SPTagMouseUp puts the long first wait back.
    Timer1->setInterval(100);
}

void TVorausschauF::SPMarkFelderClick()
{
    markiere(CheckBox);
}

void TVorausschauF::SPKonfigMDBAClick()
{
    // Saved so that the value is restored whatever it was before, and not assumed to be a fixed
    // number.
    const int vorher = ModalStatus;
    {
        TMultiDBAF dialog(this);
        // Tells TMultiDBAF::SPCFGClick that the list was opened from this dialog; it picks its own
        // status from this value.
        ModalStatus = 841;
        ui::dialogs().execModal(dialog);
    }
    ModalStatus = vorher;
    // The inner dialog has the same two switches and its OK writes them to Optionen. The boxes
    // here are loaded again, since otherwise this dialog's OK would overwrite the new values with
    // the old ticks.
    CBMDBA->setChecked(Optionen.UseMultiDBA);
    CBMDBA_Anzeigen->setChecked(Optionen.MultiDBA_Anzeigen);
}

void TVorausschauF::BBOkClick()
{
    // A typed start date that does not read would leave the old one.
    if (!ui::EingabenLesbar(this))
        return;
    // The index k means the same date kind in FeldArray, CheckBox and artCaption, so the order of
    // the boxes must not change on its own.
    for (int k = 0; k < kDatumsArten; ++k)
        Vorausschau.FeldArray[k] = CheckBox[k]->isChecked();
    // Compares days without the time: today's date counts as not simulated whatever the hour, and
    // the next opening then starts from the current date.
    Vorausschau.Simuliert = DateTimePicker1->date() != win::Today();
    Vorausschau.TermineAuflisten = CBTermine->isChecked();
    Vorausschau.NoteAuflisten = CBNote->isChecked();
    Vorausschau.FeiertageAuflisten = CBFeiertage->isChecked();
    // checkedId() is -1 when no button is checked; max turns that into 0 before the conversion to
    // Word. The two lines below do the same.
    Vorausschau.Termindaten = Word(std::max(0, m_termin->checkedId()));
    Vorausschau.Notedaten = Word(std::max(0, m_note->checkedId()));
    Vorausschau.Taskdaten = Word(std::max(0, m_task->checkedId()));
    Vorausschau.Tage = SPEditVorausschau->value();
    Vorausschau.TageR = SPEditVorausschauR->value();
    Vorausschau.FelderAuflisten = CBFelder->isChecked();
    UebersichtDatum = DateTimePicker1->dateTime();
    Optionen.UseMultiDBA = CBMDBA->isChecked();
    Optionen.MultiDBA_Anzeigen = CBMDBA_Anzeigen->isChecked();
    // Set only on this path. Cancel leaves the flag as it was and does not clear it.
    Vorausschau.OK = true;
    accept();
}

// ---- TMultiDBAF ----------------------------------------------------------

TMultiDBAF::TMultiDBAF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("MultiDBAF"));
    setWindowTitle(QStringLiteral(" Multi-Datenbank-Abfrage konfigurieren "));
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // Slots count from 1, and the arrays have one element more so that n serves directly as index,
    // grid row and label number; element 0 stays null and must not be touched.
    for (int n = 1; n <= kMDBAAnzahl; ++n) {
        g->addWidget(new QLabel(QStringLiteral("DB %1:").arg(n), this), n, 0);
        CBDB[n] = new QComboBox(this);
        CBDB[n]->setObjectName(QStringLiteral("CBDB%1").arg(n));
        // Editable, so a folder that is not in RegDB can be typed in; the empty first entry lets a
        // slot be cleared from the list.
        CBDB[n]->setEditable(true);
        CBDB[n]->addItem(QString());
        for (const QString& r : RegDB)
            if (!r.isEmpty())
                CBDB[n]->addItem(r);
        // Set before the signal is connected below. SetButtons goes through all slots, and during
        // this loop the later ones are still null pointers.
        CBDB[n]->setCurrentText(MDBA[std::size_t(n)]);
        SPCFG[n] = SpeedKnopf(this, QStringLiteral("SPCFG%1").arg(n), QStringLiteral(". . ."),
                         QStringLiteral("Abfrageoptionen konfigurieren"));
        g->addWidget(CBDB[n], n, 1);
        g->addWidget(SPCFG[n], n, 2);
        connect(CBDB[n], &QComboBox::editTextChanged, this, &TMultiDBAF::SetButtons);
        // n is captured by value, because the loop variable no longer exists when the button is
        // clicked.
        connect(SPCFG[n], &QToolButton::clicked, this, [this, n] { SPCFGClick(n); });
    }
    layout->addLayout(g);
    CBMDBA = Kontrollkaestchen(this, QStringLiteral("CBMDBA"), QStringLiteral("Multi-Datenbank-Abfrage immer durchführen"), Optionen.UseMultiDBA);
    CBMDBA_Anzeigen = Kontrollkaestchen(this, QStringLiteral("CBMDBA_Anzeigen"),
                          QStringLiteral("Enthaltene Datenbanken der Multi-Datenbank-Abfrage in Gesamtübersicht "
                                         "ausgeben"),
                          Optionen.MultiDBA_Anzeigen);
    layout->addWidget(CBMDBA);
    layout->addWidget(CBMDBA_Anzeigen);
    buttons(this, layout, BBOk, BBCancel, BBHelp);
    connect(BBOk, &QPushButton::clicked, this, &TMultiDBAF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(2740); });
    // The texts were set before their signals were connected, so the first state of the option
    // buttons has to be worked out here.
    SetButtons();
}

void TMultiDBAF::SetButtons()
{
    for (int n = 1; n <= kMDBAAnzahl; ++n)
        SPCFG[n]->setEnabled(!CBDB[n]->currentText().isEmpty());
}

void TMultiDBAF::BBOkClick()
{
    // The check works on trimmed copies; MDBA stays unchanged until every pair is settled.
    std::array<QString, kMDBAAnzahl + 1> text;
    for (int n = 1; n <= kMDBAAnzahl; ++n)
        text[n] = CBDB[n]->currentText().trimmed();
    // Compares each pair once with i < j, so it is the later entry that is offered for deletion.
    // If slots 1, 2 and 3 hold the same folder and both questions are answered Yes, pair (1,2)
    // empties 2, pair (1,3) empties 3, and pair (2,3) is skipped because its texts are empty.
    for (int i = 1; i <= kMDBAAnzahl; ++i)
        for (int j = i + 1; j <= kMDBAAnzahl; ++j) {
            if (text[i].isEmpty() || text[j].isEmpty() || !GleicherOrdner(text[i], text[j]))
                continue;
            const int a = ui::MessageDlg(QStringLiteral("Der %1. Eintrag ist mit dem %2. identisch. Möchten Sie den "
                                                        "doppelten Eintrag löschen?")
                                             .arg(j)
                                             .arg(i),
                                         ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel);
            if (a == ui::mrYes) {
                text[j].clear();
                // The box is emptied along with the copy, so the dialog shows the deletion even if
                // a later question is cancelled; the text change also disables the slot's option
                // button through SetButtons.
                CBDB[j]->setCurrentText(QString());
            } else if (a != ui::mrNo) {
                // Any answer other than Yes or No returns to the open dialog with no setting
                // written. No keeps both entries and goes on to the next pair.
                return;
            }
        }
    for (int n = 1; n <= kMDBAAnzahl; ++n)
        MDBA[std::size_t(n)] = text[n];
    Optionen.UseMultiDBA = CBMDBA->isChecked();
    Optionen.MultiDBA_Anzeigen = CBMDBA_Anzeigen->isChecked();
    accept();
}

void TMultiDBAF::SPCFGClick(int n)
{
    // Passes the text now in the box, which may not be saved yet; the dialog uses it only as its
    // heading and takes the folder for the captions from MDBA.
    TVorausschau_MDBAF dialog(n, CBDB[n]->currentText(), this);
    const int vorher = ModalStatus;
    // 841 means that TVorausschauF opened this list and gives 842; any other previous status gives
    // 843.
    ModalStatus = vorher == 841 ? 842 : 843;
    ui::dialogs().execModal(dialog);
    ModalStatus = vorher;
}

// ---- TVorausschau_MDBAF ----------------------------------------------------

TVorausschau_MDBAF::TVorausschau_MDBAF(int n, const QString& ordnerText, QWidget* owner) : QDialog(owner), m_n(n)
{
    setObjectName(QStringLiteral("Vorausschau_MDBAF"));
    setWindowTitle(QStringLiteral(" Abfrageoptionen für Multi-Datenbank-Abfrage"));
    const TMDBAVorausschau& v = MDBAVorausschau[std::size_t(n)];
    auto* layout = new QVBoxLayout(this);
    Label2 = new QLabel(ordnerText, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(Label2);
    layout->addWidget(artenBoxen(this, CheckBox, v.FA, SPMarkFelder));
    // The captions the further database gives its date fields, where its
    // own field list names them (the folder stored for the slot).
    const QString ordner = MDBA[std::size_t(n)];
    // An empty slot skips the file search, and the captions set by artenBoxen stay.
    const QString pfad = ordner.isEmpty() ? QString() : win::FindFileNoCase(ordner, QStringLiteral("Felder.dat"));
    if (!pfad.isEmpty()) {
        bool ok = false;
        const QStringList liste = ReadListFile(pfad, &ok);
        // The order must match the index k of CheckBox and FA, and there must be at least
        // kDatumsArten names, because the loop below indexes this table directly.
        static const char* const namen[] = {"Geburtstag", "Namenstag", "Hochzeitstag", "Eintrittdat",
                                            "Datum1",     "Datum2",    "Datum3",       "Datum4"};
        if (ok && !liste.isEmpty())
            for (int k = 0; k < kDatumsArten; ++k) {
                const QString c = ListFeldNameToCaption(QString::fromLatin1(namen[k]), liste);
                // An empty result keeps the caption from this program's own field list, so no box
                // is left without a text.
                if (!c.isEmpty())
                    CheckBox[k]->setText(c);
            }
    }
    auto* g = new QGridLayout;
    CBTermine = Kontrollkaestchen(this, QStringLiteral("CBTermine"), QStringLiteral("Termine"), v.TermineAuflisten);
    RGTermin = RadioGruppe(this, QStringLiteral("RGTermin"), QString(),
                           {QStringLiteral("Alle Termine einbeziehen"),
                            QStringLiteral("Nur \"offene\" Termine einbeziehen")},
                           m_termin, v.TerminDaten);
    CBNote = Kontrollkaestchen(this, QStringLiteral("CBNote"), QStringLiteral("Notizen"), v.NoteAuflisten);
    RGNote = RadioGruppe(this, QStringLiteral("RGNote"), QString(),
                         {QStringLiteral("Alle Notizen einbeziehen"), QStringLiteral("Nur \"offene\" Notizen einbeziehen")},
                         m_note, v.NoteDaten);
    CBTask = Kontrollkaestchen(this, QStringLiteral("CBTask"), QStringLiteral("Aufgaben"), v.TaskAuflisten);
    RGTask = RadioGruppe(this, QStringLiteral("RGTask"), QString(),
                         {QStringLiteral("Alle Aufgaben einbeziehen"),
                          QStringLiteral("Nur \"offene\" Aufgaben einbeziehen")},
                         m_task, v.TaskDaten);
    g->addWidget(CBTermine, 0, 0);
    g->addWidget(RGTermin, 1, 0);
    g->addWidget(CBNote, 0, 1);
    g->addWidget(RGNote, 1, 1);
    g->addWidget(CBTask, 0, 2);
    g->addWidget(RGTask, 1, 2);
    layout->addLayout(g);
    buttons(this, layout, BBOk, BBCancel, BBHelp);
    connect(SPMarkFelder, &QToolButton::clicked, this, &TVorausschau_MDBAF::SPMarkFelderClick);
    connect(BBOk, &QPushButton::clicked, this, &TVorausschau_MDBAF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(2810); });
}

void TVorausschau_MDBAF::SPMarkFelderClick()
{
    markiere(CheckBox);
}

void TVorausschau_MDBAF::BBOkClick()
{
    // Writes to the same slot the constructor read. The slot's folder is not stored here; that is
    // done by the OK of TMultiDBAF.
    TMDBAVorausschau& v = MDBAVorausschau[std::size_t(m_n)];
    for (int k = 0; k < kDatumsArten; ++k)
        v.FA[k] = CheckBox[k]->isChecked();
    v.TermineAuflisten = CBTermine->isChecked();
    v.NoteAuflisten = CBNote->isChecked();
    v.TaskAuflisten = CBTask->isChecked();
    // As in the main dialog, no checked button (-1) is stored as 0.
    v.TerminDaten = Word(std::max(0, m_termin->checkedId()));
    v.NoteDaten = Word(std::max(0, m_note->checkedId()));
    v.TaskDaten = Word(std::max(0, m_task->checkedId()));
    accept();
}
