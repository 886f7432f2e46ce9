#pragma once

#include <QApplication>
#include <QObject>

#include "core/shared/LaunchBlock.h" // WM_REMINDERCLOSED, the desktop note's answer

class QWidget;

// Window messages of the main window.
constexpr int WM_TRAYICON = 1525;       // WM_USER + 501
constexpr int WM_LBUTTONDOWN = 513;
constexpr int WM_RBUTTONDOWN = 516;

// Class names a second start looks for.
inline constexpr const char* kMainWindowClass = "TKR1F";
inline constexpr const char* kDevEnvironmentClass = "TAppBuilder";

// Turns every notch of the mouse wheel into an arrow key for the focused
// control, so grids and lists move one row per notch and never by pages.
class AppMessage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_pendingDelta = 0;
};

// The program's application: an exception that leaves an event handler
// (memory run out over a damaged file, say) is reported and the event
// dropped, instead of ending the program.
class TMirveloApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Holds all work in parts (teile::Halt: the rest of the lists' keys, of
// the start page, the page's measuring) until the window is first painted:
// the first screen does not wait for them, and they follow on the next pass
// of the event loop. Released as well when the window goes before it was
// painted.
void HoldPartsUntilPainted(QWidget& window);

// True when another copy runs (and no development environment is open):
// that copy was asked to show itself and this start must end.
bool HandOverToRunningCopy();

// The program body: single-instance check, filter, splash, main window and
// data modules in their order, message loop. Returns the exit code.
int RunMirvelo(QApplication& app);
