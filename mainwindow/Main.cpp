#include "mainwindow/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>

#include "core/Globals.h"
#include "mainwindow/ProgramStart.h"
#include "platform/ipc/WindowMessages.h"
#include "platform/win/UserInfo.h"

QPointer<TKR1F> KR1F;

TKR1F::TKR1F(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("KR1F"));
    KR1F = this;
    FormCreate();
}

TKR1F::~TKR1F()
{
    RemoveTrayIcon();
}

void TKR1F::FormCreate()
{
    ResetGlobals();
    ProgPath = QApplication::applicationDirPath() + QLatin1Char('/');
    m_isAdmin = win::IsAdministrator();
    setWindowTitle(m_titel);
    resize(1024, 740);
    BuildMenus();
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->showMessage(QStringLiteral("Bereit"));

    m_listener = std::make_unique<ipc::WindowClassListener>(QString::fromLatin1(kMainWindowClass));
    m_listener->setHandler([this](const ipc::Message& m) {
        if (m.msg == WM_TRAYICON)
            WMTrayIcon(m.lParam);
        else if (m.msg == WM_REMINDERCLOSED)
            WMReminderClosed(m.lParam);
    });
    if (!m_listener->listen())
        qWarning("TKR1F: window class is already taken; messages cannot reach this copy");
}

void TKR1F::BuildMenus()
{
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("miDatei1"));
    QAction* ausblenden = datei->addAction(QStringLiteral("Programm &ausblenden"), this, &TKR1F::miAusblenden1Click);
    ausblenden->setObjectName(QStringLiteral("miAusblenden1"));
    datei->addSeparator();
    QAction* beenden = datei->addAction(QStringLiteral("&Beenden"), this, &QWidget::close);
    beenden->setObjectName(QStringLiteral("miBeenden1"));
    beenden->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    menuBar()->addMenu(QStringLiteral("&Bearbeiten"))->setObjectName(QStringLiteral("miBearbeiten1"));
    menuBar()->addMenu(QStringLiteral("&Ansicht"))->setObjectName(QStringLiteral("miAnsicht1"));
    menuBar()->addMenu(QStringLiteral("E&xtras"))->setObjectName(QStringLiteral("miExtras1"));
    menuBar()->addMenu(QStringLiteral("&Hilfe"))->setObjectName(QStringLiteral("miHilfe1"));
}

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
    if (lParam == 2001)
        ReminderPending = false;
}

void TKR1F::pmiAnzeigenClick()
{
    if (!m_showDone)
        return;
    TrayHidden = false;
    if (!isVisible())
        show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TKR1F::miAusblenden1Click()
{
    hide();
    TrayHidden = true;
}

void TKR1F::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_showDone) {
        m_showDone = true;
        AddTrayIcon();
    }
}

void TKR1F::closeEvent(QCloseEvent* event)
{
    RemoveTrayIcon();
    event->accept();
}

std::unique_ptr<TKR1F> CreateMainWindowAndModules(const std::function<void()>& between)
{
    auto mainWindow = std::make_unique<TKR1F>();
    if (between)
        between();
    return mainWindow;
}
