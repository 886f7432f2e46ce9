#include "mainwindow/ProgramStart.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include "mainwindow/Main.h"
#include "mainwindow/SplashForm.h"
#include "core/Fehlercode.h"
#include "core/ListenU.h"
#include "platform/teile/Teile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ipc/WindowMessages.h"
#include "mainwindow/ProgrammHooks.h"

bool AppMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    if (delta == 0)
        return QObject::eventFilter(watched, event); // horizontal wheels pass
    // A notch is 120; fine-grained wheels send parts of it.
    m_pendingDelta += delta;
    QPointer<QWidget> target = QApplication::focusWidget();
    // The keys run the control's handlers from inside this filter: an
    // exception of theirs must not leave it (Qt would end the program).
    try {
        while (target && std::abs(m_pendingDelta) >= 120) {
            const int key = m_pendingDelta > 0 ? Qt::Key_Up : Qt::Key_Down;
            m_pendingDelta += m_pendingDelta > 0 ? -120 : 120;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            if (target)
                QApplication::sendEvent(target, &release);
        }
    } catch (const std::exception& e) {
        m_pendingDelta = 0;
        ProtokollMessageDlg(QStringLiteral("Fehler bei der Bedienung mit dem Mausrad:\r") + QString::fromLocal8Bit(e.what()),
                            ui::MsgKind::Error, ui::BtnOk, 0);
    } catch (...) {
        m_pendingDelta = 0;
        ProtokollMessageDlg(QStringLiteral("Fehler bei der Bedienung mit dem Mausrad."), ui::MsgKind::Error, ui::BtnOk, 0);
    }
    if (!target)
        m_pendingDelta = 0;
    return true;
}

namespace {

// Child of the window: watches the program's paints until one falls in the
// window, and ends the hold once that paint is done.
class PartsUntilPainted : public QObject {
public:
    explicit PartsUntilPainted(QWidget& window)
        : QObject(&window)
        , m_window(&window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_released && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            m_released = true;
            qApp->removeEventFilter(this);
            // A timer, not a posted call: it runs once the painting of the
            // whole window is done and its pass of the event loop is over.
            auto* timer = new QTimer(this);
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, this, [this] { m_hold.reset(); });
            timer->start(0);
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_released = false;
    std::unique_ptr<teile::Halt> m_hold = std::make_unique<teile::Halt>();
};

} // namespace

void HoldPartsUntilPainted(QWidget& window) { new PartsUntilPainted(window); }

bool HandOverToRunningCopy()
{
    const QString mainClass = QString::fromLatin1(kMainWindowClass);
    if (!ipc::FindWindow(mainClass) || ipc::FindWindow(QString::fromLatin1(kDevEnvironmentClass)))
        return false;
    ipc::SendMessage(mainClass, {WM_TRAYICON, 0, WM_LBUTTONDOWN});
    return true;
}

bool TMirveloApp::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // An exception no handler caught would end the program from the
        // event loop: the command is broken off and the program goes on.
        const QString grund = AusnahmeGrund();
        try {
            ProtokollMessageDlg(FehlercodeText(101, QStringLiteral("Der Befehl wurde abgebrochen.\r") + grund),
                                ui::MsgKind::Error, ui::BtnOk, 0);
        } catch (...) {
        }
        return false;
    }
}

int RunMirvelo(QApplication& app)
{
    if (HandOverToRunningCopy())
        return 0;

    AppMessage filter;
    app.installEventFilter(&filter);
    InstallProgrammHooks(THookZeit::Programmstart);

    QPointer<TSplashF> splash = new TSplashF;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TProgramm programm;
    try {
        programm = CreateMainWindowAndModules([&] {
            if (splash)
                splash->repaint();
        });
    } catch (...) {
        // Whatever the start could not get past is told, and the program
        // ends with an error code rather than by the runtime.
        delete splash;
        ProtokollMessageDlg(FehlercodeText(100, QStringLiteral("Mirvelo konnte nicht gestartet werden.\r") + AusnahmeGrund()),
                            ui::MsgKind::Error, ui::BtnOk, 0);
        return 1;
    }
    delete splash;
    if (!programm.MainForm || programm.MainForm->StartAborted())
        return 1;
    QObject::connect(programm.MainForm.get(), &TKR1F::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    programm.MainForm->show();
    const int code = app.exec();
    FlushProtokoll();
    return code;
}
