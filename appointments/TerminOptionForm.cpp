/*
 * Edits the appointment settings in a dialog with one tab for reminders and one for the start page
 * and start sort order. The values live in three globals, TerminOptionen, Optionen and
 * SortierungTermin. The constructor builds the controls and calls FormShow to load them; BBOkClick
 * writes them back and closes, while Abbrechen leaves the globals untouched. A new setting
 * therefore needs a control, a line in FormShow and a line in BBOkClick.
 */
#include "appointments/TerminOptionForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/ModulGlobals.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Sound.h"

namespace {

// Adds the button through the box's layout, so box must come from gruppe or already have a layout.
// Buttons in the same box exclude each other because they share it as parent.
QRadioButton* radio(QGroupBox* box, const char* name, const char* text)
{
    auto* r = new QRadioButton(QString::fromUtf8(text), box);
    r->setObjectName(QLatin1String(name));
    box->layout()->addWidget(r);
    return r;
}

// The layout installs itself on the group box, which is why callers can reach it later through
// layout().
QGroupBox* gruppe(QWidget* parent, const char* name, const char* titel)
{
    auto* g = new QGroupBox(QString::fromUtf8(titel), parent);
    g->setObjectName(QLatin1String(name));
    new QVBoxLayout(g);
    return g;
}

} // namespace

TTerminOptionF::TTerminOptionF(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TTerminOptionF"));
    setWindowTitle(QStringLiteral(" Kalvaro - Einstellungen"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    auto* reminder = new QWidget(this);
    reminder->setObjectName(QStringLiteral("TABReminder"));
    auto* rl = new QVBoxLayout(reminder);
    QGroupBox* vorgabe = gruppe(reminder, "GBVorgabe", " Vorgabewerte für Erinnerungsfunktion bei jedem neuen Datensatz  ");
    CBUseErinnerung = new QCheckBox(QStringLiteral("Erinnerung automatisch markieren"), vorgabe);
    CBUseErinnerung->setObjectName(QStringLiteral("CBUseErinnerung"));
    vorgabe->layout()->addWidget(CBUseErinnerung);
    auto* form = new QFormLayout;
    SPErinnerungszeit = new QSpinBox(vorgabe);
    SPErinnerungszeit->setObjectName(QStringLiteral("SPErinnerungszeit"));
    // The spin box forces loaded values into its range: a stored 0 appears as 1, and OK then
    // stores 1.
    SPErinnerungszeit->setRange(1, 999);
    SPWiederholung = new QSpinBox(vorgabe);
    SPWiederholung->setObjectName(QStringLiteral("SPWiederholung"));
    // Limited in the same way, so a stored 200 appears as 120 and is saved as 120.
    SPWiederholung->setRange(1, 120);
    form->addRow(QStringLiteral("Erinnerungszeit vor dem Termin [Minuten]: "), SPErinnerungszeit);
    form->addRow(QStringLiteral("Wiederholung  [Minuten]:"), SPWiederholung);
    // layout() returns a plain QLayout, which has no addLayout. The cast holds because gruppe
    // always creates a QVBoxLayout; changing that there would break this line and the one for the
    // wave row.
    static_cast<QVBoxLayout*>(vorgabe->layout())->addLayout(form);
    rl->addWidget(vorgabe);

    QGroupBox* parameter = gruppe(reminder, "GBParameter", " Erinnerungsparameter  ");
    CBReminder = new QCheckBox(QStringLiteral("Erinnerungsfunktion für Termine verwenden"), parameter);
    CBReminder->setObjectName(QStringLiteral("CBReminder"));
    parameter->layout()->addWidget(CBReminder);
    // Nested inside the parameter box but with its own parent for the two buttons, so they form a
    // separate choice.
    QGroupBox* ausgabe = gruppe(parameter, "RGReminderAusgabe", " Ausgabe als...  ");
    RGReminderAusgabe[0] = radio(ausgabe, "RGReminderAusgabe0", "Benachrichtigungsfenster");
    RGReminderAusgabe[1] = radio(ausgabe, "RGReminderAusgabe1", "Pinnovista");
    parameter->layout()->addWidget(ausgabe);
    CBUseWave = new QCheckBox(QStringLiteral("Zusätzliche Soundausgabe verwenden"), parameter);
    CBUseWave->setObjectName(QStringLiteral("CBUseWave"));
    parameter->layout()->addWidget(CBUseWave);
    auto* wave = new QHBoxLayout;
    EditWave = new QLineEdit(parameter);
    EditWave->setObjectName(QStringLiteral("EditWave"));
    auto* spWave = new QToolButton(parameter);
    spWave->setObjectName(QStringLiteral("SPWave"));
    spWave->setText(QStringLiteral(". . ."));
    spWave->setToolTip(QStringLiteral("Sounddatei auswählen"));
    auto* spTest = new QToolButton(parameter);
    spTest->setObjectName(QStringLiteral("SPTestWave"));
    spTest->setText(QStringLiteral("▶"));
    spTest->setToolTip(QStringLiteral("Wiedergeben"));
    connect(spWave, &QToolButton::clicked, this, [this] { SPWaveClick(); });
    connect(spTest, &QToolButton::clicked, this, [this] { SPTestWaveClick(); });
    wave->addWidget(new QLabel(QStringLiteral("Dateiname:"), parameter));
    wave->addWidget(EditWave, 1);
    wave->addWidget(spWave);
    wave->addWidget(spTest);
    static_cast<QVBoxLayout*>(parameter->layout())->addLayout(wave);
    rl->addWidget(parameter);
    QGroupBox* amEnde = gruppe(reminder, "GBReminderOnEnd", " Erinnerungsfunktion bei Programmbeendigung  ");
    CBPinnorOnEnd = new QCheckBox(
        QStringLiteral("Für Termine des aktuellen Tages einen Pinnovista erzeugen, wenn Mirvelo beendet wird"), amEnde);
    CBPinnorOnEnd->setObjectName(QStringLiteral("CBPinnorOnEnd"));
    amEnde->layout()->addWidget(CBPinnorOnEnd);
    // The group is hidden, yet its check box is still loaded and stored, so OK writes PinnorOnEnd
    // back with the value it had.
    amEnde->hide();
    rl->addWidget(amEnde);
    // The order of the addTab calls fixes the numbers for ShowPage: 0 is the reminder tab, 1 the
    // start tab.
    PageControl1->addTab(reminder, QStringLiteral("Erinnerungsfunktion"));

    auto* start = new QWidget(this);
    start->setObjectName(QStringLiteral("TabStart"));
    auto* sl = new QVBoxLayout(start);
    QGroupBox* seite = gruppe(start, "RGStartseite", " Startseite bei Programmstart  ");
    RGStartseite[0] = radio(seite, "RGStartseite0", "&Detailübersicht");
    RGStartseite[1] = radio(seite, "RGStartseite1", "&Datenverwaltung");
    QGroupBox* sortierung = gruppe(start, "RGSortierung", " Start-Sortierung  ");
    RGSortierung[0] = radio(sortierung, "RGSortierung0", "Immer mit Eingabereihenfolge starten");
    RGSortierung[1] = radio(sortierung, "RGSortierung1", "Mit zuletzt verwendeter Sortierung starten");
    sl->addWidget(seite);
    sl->addWidget(sortierung);
    sl->addStretch();
    PageControl1->addTab(start, QStringLiteral("Start"));

    auto* knoepfe = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("  &OK"), this);
    ok->setObjectName(QStringLiteral("BBOk"));
    ok->setDefault(true);
    auto* abbrechen = new QPushButton(QStringLiteral(" &Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("BBCancel"));
    auto* hilfe = new QPushButton(QStringLiteral("  &Hilfe...      "), this);
    hilfe->setObjectName(QStringLiteral("BBHelp"));
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    knoepfe->addWidget(hilfe);
    layout->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, [this] { BBOkClick(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { ShowHelpContext(1700); });
    // Must come after all controls have been created, since FormShow uses them without testing for
    // null. It runs once per dialog object, not at each showing.
    FormShow();
}

// Lets the caller open the dialog on a particular tab; QTabWidget ignores an index that does not
// exist.
void TTerminOptionF::ShowPage(int page)
{
    PageControl1->setCurrentIndex(page);
}

// Loads the globals into the controls. Calling it again discards whatever the user has changed but
// not confirmed.
void TTerminOptionF::FormShow()
{
    CBUseErinnerung->setChecked(TerminOptionen.UseErinnerung);
    SPErinnerungszeit->setValue(TerminOptionen.AlarmInt);
    SPWiederholung->setValue(TerminOptionen.Intervall);
    CBReminder->setChecked(Optionen.UseTerminReminder);
    // Anything other than 0 selects the second button, so a stored 2 would be saved as 1 by OK.
    RGReminderAusgabe[Optionen.TerminReminder == 0 ? 0 : 1]->setChecked(true);
    CBUseWave->setChecked(TerminOptionen.UseWave);
    EditWave->setText(TerminOptionen.WaveFile);
    CBPinnorOnEnd->setChecked(Optionen.PinnorOnEnd);
    // Here the fallback goes the other way: only 1 selects the second button and any other value
    // the first. The start sort order below follows the same rule.
    RGStartseite[TerminOptionen.Startseite == 1 ? 1 : 0]->setChecked(true);
    RGSortierung[SortierungTermin.StartSortierung == 1 ? 1 : 0]->setChecked(true);
}

// Changes the globals in memory only; nothing is written to disk here. Since one button of each
// pair is preselected, testing the second button is enough to get 0 or 1.
void TTerminOptionF::BBOkClick()
{
    TerminOptionen.UseErinnerung = CBUseErinnerung->isChecked();
    TerminOptionen.AlarmInt = SPErinnerungszeit->value();
    TerminOptionen.Intervall = SPWiederholung->value();
    Optionen.UseTerminReminder = CBReminder->isChecked();
    Optionen.TerminReminder = RGReminderAusgabe[1]->isChecked() ? 1 : 0;
    TerminOptionen.UseWave = CBUseWave->isChecked();
    // The file name is taken as typed, without checking that the file exists; it may also be
    // empty.
    TerminOptionen.WaveFile = EditWave->text();
    Optionen.PinnorOnEnd = CBPinnorOnEnd->isChecked();
    TerminOptionen.Startseite = RGStartseite[1]->isChecked() ? 1 : 0;
    SortierungTermin.StartSortierung = RGSortierung[1]->isChecked() ? 1 : 0;
    accept();
}

void TTerminOptionF::SPWaveClick()
{
    QString ordner;
    if (!EditWave->text().isEmpty())
        ordner = EditWave->text();
    else if (QDir(QStringLiteral("C:\\WINDOWS\\Media")).exists())
        ordner = QStringLiteral("C:\\WINDOWS\\Media");
    else
        ordner = ProgPath;
    const QString datei = ui::dialogs().openFileName(this, QStringLiteral("Sounddatei auswählen"), ordner,
                                                     QStringLiteral("Sounddateien (*.wav);;Alle Dateien (*.*)"));
    // An empty result means no file was chosen, and the previous entry stays.
    if (!datei.isEmpty())
        EditWave->setText(datei);
}

// Plays the file named in the edit field, not the stored one, so a new choice can be heard before
// OK. It works even when the sound check box is off.
void TTerminOptionF::SPTestWaveClick()
{
    if (!EditWave->text().isEmpty())
        win::PlaySoundFile(EditWave->text());
}

// F1 opens the same help topic as the help button and stops there. Other keys must go on to
// QDialog, which handles Escape and the default button.
void TTerminOptionF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(1700);
        return;
    }
    QDialog::keyPressEvent(event);
}
