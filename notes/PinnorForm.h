#pragma once

#include <QDateTime>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "core/shared/LaunchBlock.h"
#include "notes/PinnorAlarm.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QSystemTrayIcon;
class QTextEdit;
class QTimer;
class QToolButton;

namespace ipc {
class WindowClassListener;
}

namespace pnm {

// Start parameters of this process's note.
extern TLaunch Launch;
// Pending absolute first alarm (invalid: none) and the relative interval
// or repeat in minutes (0 or below: none).
extern QDateTime AlarmZeitpunkt;
extern qint32 AlarmMinuten;

// The note window: a borderless sticky note with a title strip (alarm
// field and buttons), the note text and a status bar with the next alarm.
// It lives in the notification area with a tray icon of its own.
class TPinnorF : public QWidget {
    Q_OBJECT
public:
    // Reads the settings, takes the argument (launch block, file name or
    // text) and arms the initial alarm. programFolder holds Pinnomat.ini.
    TPinnorF(const QString& argument, const QString& programFolder, QWidget* parent = nullptr);
    ~TPinnorF() override;

    quint16 CallType = 0;
    QString ParamText;
    bool SetPressed = false;
    bool UseHtmlHelp = false;

    // Arms or disarms RemindTimer from the alarm state and shows the result.
    void SetAlarm();
    // The Set button, also "&Timer aktivieren": evaluate with the past-time
    // rule, then arm when the evaluation ran to its end.
    void SBSetClick();
    // Enter in the alarm field: evaluates only, never arms.
    void AlarmFieldEnter();
    void TimerDeaktivierenClick();
    // An item of the time menu, as "09:30".
    void TimeMenuClick(const QString& time);
    void RemindTimerTimer();
    void LaunchTimerTimer();

    void ApplyNoteFont();
    void SetTextMargins();
    void ShowHelpContext(int topic);
    void CloseHelp();

    // Text commands of the context menu.
    void OpenClick();
    void SaveTextClick();
    void SaveRtfClick();
    void PrintClick();
    void MailClick();
    void FontClick();
    void OptionenClick();
    void InfoClick();
    void NewNoteClick();
    void EditTextClick();
    // Tray: show (left button or menu) and hide.
    void ShowNote();
    void MinimizeNote();

    void AppActivate();
    void AppDeactivate();
    void AppMinimize();

    // The mailto link the mail command opens for a text.
    static QString MailLink(const QString& text);
    // Top-left corner of a note of the given size in the grid cell
    // Position (0..8) of a screen; a position above 8 gives nothing.
    static std::optional<QPoint> GridPosition(int position, QSize note, QSize screen);
    // The place of the note that stands stufe places down a cascade from
    // its grid cell: 24 pixels a step towards the screen's middle, never
    // beyond the screen.
    static QPoint Kaskade(QPoint grid, int position, int stufe, QSize note, QSize screen);
    // The cascade step this note holds while it lives (the first one no
    // other note holds), so that notes started one after the other do not
    // lie exactly on top of each other.
    int Stufe() const { return m_stufe; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildMenus();
    void readArgument(const QString& argument);
    void platzBelegen();
    void initialAlarm();
    // Reads the alarm field into the alarm state; shows the error box.
    AlarmEntry evaluateField(bool pastRule);
    void loadOpenFile();
    // False when the file cannot be read; *why then says more where it can.
    [[nodiscard]] bool loadFile(const QString& path, QString* why);
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // True when the text was written.
    bool saveAs(bool rich);
    bool saveTo(const QString& file, bool rich);
    // On close: a typed or changed text that was never saved is offered
    // for saving (Yes/No); closing goes on either way.
    void AskToSaveChangedText();
    void updateMainMenu();
    void setBackColor();
    void playAlarmSound();

    QFrame* m_panel = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_set = nullptr;
    QLineEdit* m_alarm = nullptr;
    QTextEdit* m_text = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_mark = nullptr;
    QWidget* m_statusBar = nullptr;
    QTimer* m_remindTimer = nullptr;
    QTimer* m_launchTimer = nullptr;
    QMenu* m_pmMain = nullptr;
    QMenu* m_pmHide = nullptr;
    QMenu* m_pmTime = nullptr;
    QAction* m_actTimerOn = nullptr;
    QAction* m_actTimerOff = nullptr;
    QAction* m_actEdit = nullptr;
    QAction* m_actCut = nullptr;
    QAction* m_actCopy = nullptr;
    QAction* m_actPaste = nullptr;
    QAction* m_actSelectAll = nullptr;
    QAction* m_actTrayMinimize = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_shownOnce = false;
    bool m_closing = false;
    int m_stufe = 0;
    std::unique_ptr<ipc::WindowClassListener> m_platz;
};

// The global of the running program's note (not owned).
extern QPointer<TPinnorF> PinnorF;

} // namespace pnm
