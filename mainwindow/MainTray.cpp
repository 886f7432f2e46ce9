// The tray icon and the timers of the main window: the start view after
// the first display, hiding to and showing from the tray, and the
// automatic close while hidden. The reminders of today's events follow
// with the overview.

#include "mainwindow/Main.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <QFileInfo>

#include "core/Globals.h"
#include "core/TerminReminderU.h"
#include "core/shared/LaunchBlock.h"
#include "platform/ui/Dialogs.h"
#include "mainwindow/ProgramStart.h"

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
    qInfo("TKR1F: WM_TRAYICON %lld", static_cast<long long>(lParam));
    if (lParam == WM_LBUTTONDOWN)
        pmiAnzeigenClick();
    else if (lParam == WM_RBUTTONDOWN && m_trayMenu)
        m_trayMenu->popup(QCursor::pos());
}

void TKR1F::WMReminderClosed(qint64 lParam)
{
    qInfo("TKR1F: WM_REMINDERCLOSED %lld", static_cast<long long>(lParam));
    if (lParam == 2001) {
        ReminderPending = false;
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
    if (!isVisible())
        show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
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

void TKR1F::CloseTimerTimer()
{
    close();
}

void TKR1F::HideTimerTimer()
{
    m_hideTimer->stop();
    AddTrayIcon();
    const bool nichtsHeute = KRStart.AnzahlHeute <= 0;
    if ((KRStart.StartAnsicht == 1 && nichtsHeute && KRStart.AnzahlVorschau <= 0) ||
        (KRStart.StartAnsicht == 2 && nichtsHeute))
        miAusblenden1Click();
}

void TKR1F::miMerkzettel1Click()
{
    if (!QFileInfo(PinnomatProgram(ProgPath)).isFile()) {
        ui::MessageDlg(QStringLiteral("Das Programm  Pinnomat.exe  ist im Programmverzeichnis nicht vorhanden."),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    // A blank note; a program that does not start shows nothing more here,
    // as the desktop's own start of it would.
    (void)StartPinnomatNote(QString());
}
