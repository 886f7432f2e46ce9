// The tray icon and the timers of the main window: the start view after
// the first display, hiding to and showing from the tray, the reminder of
// today's events and the automatic close while hidden, the system timer
// of the clipboard commands, and the print button.

#include "mainwindow/Main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <stdexcept>

#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ProgressForm.h"
#include "core/ReminderForm.h"
#include "core/TerminReminderU.h"
#include "core/shared/LaunchBlock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowFront.h"
#include "mainwindow/ProgramStart.h"

namespace {

const QString kPinnomatFehlt = QStringLiteral("Das Programm  Pinnomat.exe  ist im Programmverzeichnis nicht vorhanden.");

} // namespace

void TKR1F::AddTrayIcon()
{
    if (m_trayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_trayIcon->setToolTip((m_titel + QStringLiteral(" - ") + QStringLiteral("Professional")).left(63));
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(QStringLiteral("Mirvelo  &anzeigen..."), this, &TKR1F::pmiAnzeigenClick)
        ->setObjectName(QStringLiteral("pmiAnzeigen"));
    m_trayMenu->addAction(QStringLiteral("Mirvelo  &beenden"), this, &QWidget::close)
        ->setObjectName(QStringLiteral("pmiBeenden"));
    m_trayMenu->addAction(QStringLiteral("Pinnovista..."), this, &TKR1F::miMerkzettel1Click)
        ->setObjectName(QStringLiteral("pmiMerkzettel"));
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            WMTrayIcon(WM_LBUTTONDOWN);
    });
    m_trayIcon->show();
}

void TKR1F::RemoveTrayIcon()
{
    if (m_trayIcon)
        m_trayIcon->hide();
}

void TKR1F::WMTrayIcon(qint64 lParam)
{
    if (lParam == WM_LBUTTONDOWN)
        pmiAnzeigenClick();
    else if (lParam == WM_RBUTTONDOWN && m_trayMenu)
        m_trayMenu->popup(QCursor::pos());
}

void TKR1F::WMReminderClosed(qint64 lParam)
{
    if (lParam == kEreignisReminderNr) {
        ReminderPending = false;
        // The progress window lends the program a window of its own while
        // the note's answer is handled; it goes again whatever happens.
        CreateProgressForm(this);
        struct Schliessen {
            ~Schliessen()
            {
                if (ProgressF)
                    ProgressF->close();
            }
        } schliessen;
        if (TrayHidden)
            ArmRemindTimer();
    } else if (lParam >= 2010 && lParam <= 2050 && KRTermin) {
        KRTermin->ReleaseMessageNr(int(lParam));
    }
}

void TKR1F::pmiAnzeigenClick()
{
    if (!m_showDone)
        return;
    TrayHidden = false;
    m_reDisplay = true;
    ui::BringToFront(*this);
    // A module window open over the main window comes back with it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this)
        ui::BringToFront(*modal);
    m_reDisplay = false;
    PageControl1Change();
    m_closeTimer->stop();
    m_remindTimer->stop();
}

void TKR1F::miAusblenden1Click()
{
    hide();
    TrayHidden = true;
    ArmCloseTimer();
    ArmRemindTimer();
}

void TKR1F::ArmCloseTimer()
{
    if (KRStart.UseAutoClose == 1)
        m_closeTimer->start();
}

void TKR1F::ArmRemindTimer()
{
    // The reminder itself belongs to the overview, which counts today's
    // events; without them there is nothing to remind of.
    if (KRStart.AnzahlHeute > 0 && Optionen.UseReminder && !ReminderPending)
        m_remindTimer->start();
}

void TKR1F::RemindTimerTimer()
{
    // Nothing counted today: the timer keeps running for a later count.
    if (KRStart.AnzahlHeute <= 0)
        return;
    guarded(755, QStringLiteral("Fehler in Remind-Timer."), Report::LogAndBox, [&] {
        m_remindTimer->stop();
        const QString text = EreignisReminderText(Listen.ErinnerungListe);
        const auto sound = [] {
            if (Optionen.UseWave && !Optionen.WaveFile.isEmpty())
                PlayReminderSound(Optionen.WaveFile);
        };
        if (Optionen.ReminderAusgabe == 0) {
            if (KRStart.AnzahlHeute <= 1000) {
                sound();
                ShowEreignisReminder(this, text);
            }
            m_remindTimer->start();
        } else if (Optionen.ReminderAusgabe == 1) {
            // The timer stays stopped until the note reports it closed.
            if (!StartPinnomatNote(EreignisReminderBlock(Optionen.ReminderTime, text))) {
                // No note will ever answer: waiting for it would end the
                // reminders for good.
                if (!QFileInfo(PinnomatProgram(ProgPath)).isFile()) {
                    ProtokollMessageDlg(kPinnomatFehlt, ui::MsgKind::Error, ui::BtnOk, 0);
                    return;
                }
                throw std::runtime_error("Pinnomat did not start");
            }
            ReminderPending = true;
            sound();
        }
    });
}

void TKR1F::CloseTimerTimer()
{
    close();
}

void TKR1F::HideTimerTimer()
{
    try {
        m_hideTimer->stop();
        AddTrayIcon();
        // The window keeps the place restored from the registry: a hidden
        // start leaves it where the user last had it.
        const bool nichtsHeute = KRStart.AnzahlHeute <= 0;
        if ((KRStart.StartAnsicht == 1 && nichtsHeute && KRStart.AnzahlVorschau <= 0) ||
            (KRStart.StartAnsicht == 2 && nichtsHeute))
            miAusblenden1Click();
        if (KRStart.AnzahlHeute > 0 && Optionen.UseWaveStart && !Optionen.WaveFileStart.isEmpty())
            PlayReminderSound(Optionen.WaveFileStart);
    } catch (...) {
        move(10, 10);
    }
}

void TKR1F::miMerkzettel1Click()
{
    if (!QFileInfo(PinnomatProgram(ProgPath)).isFile()) {
        ui::MessageDlg(kPinnomatFehlt, ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    // A blank note; a program that does not start shows nothing more here,
    // as the desktop's own start of it would.
    (void)StartPinnomatNote(QString());
}

// ---- System timer -----------------------------------------------------------

namespace {

// Mark all, cut and copy by the text and its selection.
TClipboardButtons TextStates(const QString& text, bool hasSelection, qsizetype selected)
{
    TClipboardButtons b;
    b.MarkAll = !text.isEmpty() && selected != text.size();
    b.Cut = hasSelection;
    b.Copy = hasSelection;
    return b;
}

TClipboardButtons LineEditStates(const QLineEdit* edit)
{
    if (!edit)
        return {};
    return TextStates(edit->text(), edit->hasSelectedText(), edit->selectedText().size());
}

} // namespace

TClipboardButtons ClipboardButtonStates(const QWidget* focus, bool clipboardHasText)
{
    if (!focus)
        return {};
    const QWidget* control = focus;
    if (auto* combo = qobject_cast<const QComboBox*>(focus->parentWidget()); combo && combo->lineEdit() == focus)
        control = combo;
    const bool datenfeld = control->property("dataField").isValid();

    if (auto* combo = qobject_cast<const QComboBox*>(control)) {
        if (!datenfeld && !combo->isEditable())
            return {};
        TClipboardButtons b = LineEditStates(combo->lineEdit());
        b.Paste = clipboardHasText && combo->isEditable();
        return b;
    }
    if (datenfeld) {
        if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
            TClipboardButtons b = LineEditStates(edit);
            b.Paste = clipboardHasText;
            return b;
        }
        if (auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
            const QTextCursor c = memo->textCursor();
            TClipboardButtons b = TextStates(memo->toPlainText(), c.hasSelection(), c.selectionEnd() - c.selectionStart());
            b.Paste = clipboardHasText;
            return b;
        }
    }
    if (auto* rich = qobject_cast<const QTextEdit*>(control)) {
        // Asked every 50 ms: the length of the page's plain text is the
        // document's character count without its last paragraph end, so a
        // long overview is not copied out on every tick.
        const QTextCursor c = rich->textCursor();
        const int laenge = rich->document()->characterCount() - 1;
        TClipboardButtons b;
        b.MarkAll = laenge > 0 && c.selectionEnd() - c.selectionStart() != laenge;
        b.Copy = c.hasSelection();
        return b; // the overview is read only: nothing to cut
    }
    return {};
}

void TKR1F::SysTimerTimer()
{
    guarded(740, QStringLiteral("Fehler im System-Timer."), Report::LogAndBox, [&] {
        // Only the states are kept: the cut, copy, paste and mark-all
        // commands read them when they are in the window; until then their
        // items stay disabled. A picked proposal loses its suffix as soon
        // as it is picked (ConnectEditor), so there is nothing to strip here.
        if (QApplication::activeWindow() != this)
            return;
        m_clipboardButtons = ClipboardButtonStates(QApplication::focusWidget(), m_clipboardHatText);
    });
}

// ---- Print button -----------------------------------------------------------

TDruckZiel TBPrintZiel(bool uebersichtSeite, int printInt)
{
    if (uebersichtSeite)
        return TDruckZiel::Uebersicht;
    if ((printInt >= 0 && printInt <= 39) || printInt == 71 || printInt == 72)
        return TDruckZiel::Liste;
    switch (printInt) {
    case 41:
        return TDruckZiel::Etikett;
    case 42:
        return TDruckZiel::EtikettSerie;
    case 51:
        return TDruckZiel::Umschlag;
    case 52:
        return TDruckZiel::UmschlagSerie;
    case -1:
        return TDruckZiel::Druckmenue;
    default:
        return TDruckZiel::Nichts;
    }
}

void TKR1F::TBPrintClick()
{
    switch (TBPrintZiel(PageControl1->currentIndex() == 0, PrintInt)) {
    case TDruckZiel::Uebersicht:
        DruckBefehl("miGesamtbericht1");
        break;
    case TDruckZiel::Liste:
        DruckBefehl("miListen1");
        break;
    case TDruckZiel::Etikett:
        DruckBefehl("miETKEinzel1");
        break;
    case TDruckZiel::EtikettSerie:
        DruckBefehl("miETKSerien1");
        break;
    case TDruckZiel::Umschlag:
        DruckBefehl("miENVEinzel1");
        break;
    case TDruckZiel::UmschlagSerie:
        DruckBefehl("miENVSerien1");
        break;
    case TDruckZiel::Druckmenue:
        DruckBefehl("miListen1");
        break;
    default:
        qInfo("TKR1F: print target is not available");
        break;
    }
}
