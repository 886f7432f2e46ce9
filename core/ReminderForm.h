#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QStatusBar;
class QTextEdit;
class QTimer;
class QToolButton;
class TKRTermin;

// The small stay-on-top window that rises from the bottom right corner of
// the work area to show one reminder text. Appointment mode: one window per
// due appointment, each holding its reminder number until it is closed.
// Event mode: the one window of today's events of the main window.
class TReminderF : public QWidget {
    Q_OBJECT
public:
    explicit TReminderF(QWidget* owner = nullptr);
    ~TReminderF() override;

    bool IsTerminReminder = false;
    int MessageNr = 0;

    // The slide: one pixel per tick until the full height is shown.
    void Timer1Timer();
    void SPCloseClick();

    void SetText(const QString& text);
    QString Text() const;
    int FullHeight() const { return m_fullHeight; }
    int SlideCounter() const { return m_slideCounter; }
    bool IsSliding() const;
    QString TitleText() const;
    // The colour of the frame panel as a Windows colour value.
    int PanelColor() const { return m_panelColor; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void SetTextMargins();
    QRect WorkArea() const;

    QFrame* Panel1 = nullptr;
    QLabel* Panel2 = nullptr;
    QToolButton* SPClose = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    int m_fullHeight = 0;
    int m_slideCounter = 0;
    int m_panelColor = 0;
};

// The event pop-up of the main window, and whether it is open.
extern QPointer<TReminderF> ReminderF;
extern bool ReminderFOpen;

// Event mode, as the main window's reminder timer runs it: creates the
// pop-up with the text when none is open, then shows the one held in
// ReminderF (an open one comes up again with its old text).
void ShowEreignisReminder(QWidget* owner, const QString& text);

// Lets the appointment data module show its reminders as pop-ups: each one
// is a TReminderF in appointment mode that releases its number on close.
// The pop-ups are destroyed with the module.
void InstallTerminReminderPopups(TKRTermin& modul);
