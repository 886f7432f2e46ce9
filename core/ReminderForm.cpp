/*
 * Builds a frameless pop-up that slides up from the bottom right corner of the primary screen's
 * work area and shows one text, in event or appointment mode. Both creators set the text and the
 * mode before show(), because showing picks the colours and title from the mode. The constructor
 * starts the timer, whose ticks grow the window from height 0 until the counter reaches the full
 * height. Closing runs closeEvent, which gives back either the appointment's reminder number or
 * the open flag, and Qt then deletes the window. ReminderF and ReminderFOpen together decide
 * whether the event pop-up is reused or created anew.
 */
#include "core/ReminderForm.h"

#include <QGuiApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "core/DaMoTermin.h"
#include "platform/win/Sound.h"
#include "platform/ui/FensterAbbau.h"

// Turns null by itself when the window is deleted after closing; a raw pointer would dangle here.
QPointer<TReminderF> ReminderF;
bool ReminderFOpen = false;

namespace {

constexpr int kClientWidth = 289;
constexpr int kClientHeight = 123;
constexpr int kFormColor = 13032959;        // RGB 255, 221, 198
constexpr int kTerminColor = 7397886;       // RGB 254, 225, 112
constexpr int kEreignisColor = 12044031;    // RGB 255, 198, 183

// Windows keeps red in the lowest byte: 13032959 gives 255 from the low byte, 221 from the next
// and 198 from the third.
QColor FromWindowsColor(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void Paint(QWidget* widget, int bgr)
{
    QPalette pal = widget->palette();
    // Base is the background of the text edit and Window that of the frame and label, so setting
    // both lets one function colour every part.
    pal.setColor(QPalette::Window, FromWindowsColor(bgr));
    pal.setColor(QPalette::Base, FromWindowsColor(bgr));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

TReminderF::TReminderF(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ReminderF"));
    // The window deletes itself after closing, so no creator may delete it or keep a plain pointer
    // to it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The pop-up must not take the keyboard focus from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    Paint(this, kFormColor);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window starts 0 pixels high and grows while it slides in.
    outer->setSizeConstraint(QLayout::SetNoConstraint);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setLineWidth(2);
    outer->addWidget(Panel1);

    auto* inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    Panel2 = new QLabel(QStringLiteral(" Mirvelo-Erinnerung:"), Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(27);
    QFont titleFont = font;
    titleFont.setUnderline(true);
    Panel2->setFont(titleFont);
    titleRow->addWidget(Panel2, 1);
    SPClose = new QToolButton(Panel1);
    SPClose->setObjectName(QStringLiteral("SPClose"));
    SPClose->setAutoRaise(true);
    SPClose->setFixedSize(22, 22);
    SPClose->setText(QStringLiteral("X"));
    SPClose->setToolTip(QStringLiteral("Schließen"));
    titleRow->addWidget(SPClose);
    titleRow->addSpacing(37 - 22);
    inner->addLayout(titleRow);
    inner->addSpacing(7); // Panel4

    RichEdit1 = new QTextEdit(Panel1);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->installEventFilter(this);
    inner->addWidget(RichEdit1, 1);

    StatusBar1 = new QStatusBar(Panel1);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->hide();
    inner->addWidget(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2);
    connect(Timer1, &QTimer::timeout, this, &TReminderF::Timer1Timer);
    connect(SPClose, &QToolButton::clicked, this, &TReminderF::SPCloseClick);

    // FormCreate: the designed height is the height the slide reaches.
    m_fullHeight = kClientHeight;
    m_slideCounter = 0;
    resize(kClientWidth, 0);
    // Ticks arrive only once control is back in the event loop, so a caller can still set text and
    // mode and call show() first.
    Timer1->start();
}

TReminderF::~TReminderF()
{
    ui::FensterAbbau(this);
}

QRect TReminderF::WorkArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TReminderF::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TReminderF::FormShow()
{
    const QRect area = WorkArea();
    // The same corner formula as in Timer1Timer, so the first tick continues from here without a
    // jump.
    move(area.x() + area.width() - width() - 4, area.y() + area.height() - m_slideCounter - 2);
    SetTextMargins();
    m_panelColor = IsTerminReminder ? kTerminColor : kEreignisColor;
    Paint(Panel1, m_panelColor);
    Paint(Panel2, m_panelColor);
    Paint(RichEdit1, m_panelColor);
    Panel2->setText(IsTerminReminder ? QStringLiteral(" Mirvelo-Terminerinnerung")
                                     : QStringLiteral(" Mirvelo-Ereigniserinnerung"));
    // Appointment windows leave the flag alone, since several may be open at once and the flag
    // speaks for the single event window.
    if (!IsTerminReminder)
        ReminderFOpen = true;
}

void TReminderF::SetTextMargins()
{
    QTextFrame* root = RichEdit1->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    format.setLeftMargin(format.leftMargin() + 4);
    // Set on the root frame because it surrounds the whole text; the added pixels come on top of
    // the document's existing margins.
    format.setRightMargin(format.rightMargin() + 2);
    root->setFrameFormat(format);
}

void TReminderF::Timer1Timer()
{
    ++m_slideCounter;
    const QRect area = WorkArea();
    // Top and height change together, so the lower edge stays 2 pixels above the work area's
    // bottom. With a work area 1040 high, counter 10 gives top 1028 and height 10, counter 123
    // gives top 915.
    setGeometry(area.x() + area.width() - width() - 4, area.y() + area.height() - m_slideCounter - 2, width(),
                m_slideCounter);
    if (m_slideCounter >= m_fullHeight)
        Timer1->stop();
}

bool TReminderF::IsSliding() const
{
    return Timer1->isActive();
}

void TReminderF::SPCloseClick()
{
    close();
}

void TReminderF::closeEvent(QCloseEvent* event)
{
    // Closing is always allowed; the close gives back what the window held.
    if (IsTerminReminder) {
        // The module may already be gone when a window closes; then there is no number to give
        // back.
        if (KRTermin)
            KRTermin->ReleaseMessageNr(MessageNr);
    } else {
        ReminderFOpen = false;
    }
    event->accept();
}

bool TReminderF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RichEdit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys that carry text are swallowed with a beep, while arrow keys (no text) and Ctrl
        // combinations such as Ctrl+C still reach the text edit.
        if (!key->text().isEmpty() && !(key->modifiers() & Qt::ControlModifier)) {
            win::Beep();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TReminderF::SetText(const QString& text)
{
    QString plain = text;
    // The pair has to go first: replacing single \r before it would turn "A\r\nB" into two line
    // breaks.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RichEdit1->setPlainText(plain);
}

QString TReminderF::Text() const
{
    return RichEdit1->toPlainText();
}

QString TReminderF::TitleText() const
{
    return Panel2->text();
}

void ShowEreignisReminder(QWidget* owner, const QString& text)
{
    // Both tests are needed: after a close the flag is already false while the deletion is still
    // pending, and a window destroyed along with its owner leaves the pointer null.
    if (!ReminderFOpen || !ReminderF) {
        ReminderF = new TReminderF(owner);
        ReminderF->SetText(text);
        ReminderF->IsTerminReminder = false;
    }
    ReminderF->show();
    ReminderF->raise();
}

void InstallTerminReminderPopups(TKRTermin& modul)
{
    // A hidden owner for the pop-ups, released with the module's hook, so
    // the pop-ups go when the module goes.
    auto owner = std::make_shared<QWidget>();
    // The lambda's copy of the shared pointer is what keeps the owner alive after this function
    // returns; dropping the hook deletes the owner and its child windows.
    modul.SetReminderPopupHook([owner](const QString& text, int messageNr) {
        auto* form = new TReminderF(owner.get());
        form->SetText(text);
        form->IsTerminReminder = true;
        form->MessageNr = messageNr;
        form->show();
    });
}
