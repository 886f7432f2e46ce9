#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QSystemTrayIcon;
class QMenu;
namespace ipc {
class WindowClassListener;
}

// The main window. It listens for window messages under its class name
// "TKR1F", so a second start and the desktop notes can reach it.
class TKR1F : public QMainWindow {
    Q_OBJECT
public:
    explicit TKR1F(QWidget* parent = nullptr);
    ~TKR1F() override;

    // True when the start-up decided the program must end (no data folder,
    // login refused); the program body then ends without showing it.
    bool StartAborted() const { return m_startAborted; }

    // Window-message handlers.
    void WMTrayIcon(qint64 lParam);
    void WMReminderClosed(qint64 lParam);

    // Show command (tray, second start) and hide command.
    void pmiAnzeigenClick();
    void miAusblenden1Click();

    bool ShowDone() const { return m_showDone; }
    bool IsAdmin() const { return m_isAdmin; }
    QString Titel() const { return m_titel; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void BuildMenus();
    void AddTrayIcon();
    void RemoveTrayIcon();

    std::unique_ptr<ipc::WindowClassListener> m_listener;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_trayMenu = nullptr;
    QString m_titel = QStringLiteral("Mirvelo 2011");
    bool m_isAdmin = false;
    bool m_showDone = false;
    bool m_startAborted = false;
};

// The main window; set while it exists.
extern QPointer<TKR1F> KR1F;

// Creates the main window and then the data modules in their fixed order,
// calling between(…) between the steps (the splash repaints there).
std::unique_ptr<TKR1F> CreateMainWindowAndModules(const std::function<void()>& between);
