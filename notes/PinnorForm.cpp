/*
 * Runs one desktop note: a frameless window with title strip, text field and status line, together
 * with its tray icon and reminder timer. Construction reads the settings, builds widgets and
 * menus, parses the launch argument, places the window and arms the alarm, and later steps write
 * into what earlier ones made. An alarm entry goes from the field through evaluateField into
 * AlarmZeitpunkt and AlarmMinuten, and SetAlarm turns that pair into a running timer. A timeout
 * sounds, shows the note and arms again. The document's modified flag ties loading, saving and
 * closing together: it decides whether a file may be reloaded and whether closing asks to save.
 */
#include "notes/PinnorForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStringDecoder>
#include <QSystemTrayIcon>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/shared/SharedStrings.h"
#include "notes/InfoForm.h"
#include "notes/NoteFontDialog.h"
#include "notes/PNMOptionForm.h"
#include "notes/PNMSettings.h"
#include "platform/ipc/WindowMessages.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Rtf.h"
#include "platform/win/Clock.h"
#include "platform/win/Codec.h"
#include "platform/win/HtmlHelp.h"
#include "platform/win/ReadFile.h"
#include "platform/win/SaveFile.h"
#include "platform/win/Shell.h"
#include "platform/win/Sound.h"
#include "platform/ui/WindowFront.h"

namespace pnm {

// Shared by the whole process: the constructor resets it and readArgument fills it, so a second
// note built in the same process would overwrite the values of the first.
TLaunch Launch;
QDateTime AlarmZeitpunkt;
qint32 AlarmMinuten = -1;
// Set as the constructor's last step, so code that runs during construction, even under a message
// box, does not find the note here yet. As a QPointer it turns null by itself when the note is
// destroyed.
QPointer<TPinnorF> PinnorF;

namespace {

// Height of the title label and the alarm field and side length of the square buttons, so that the
// whole strip lines up.
constexpr int kTitleHeight = 22;
constexpr int kAlarmFieldWidth = 92; // "14:30+15 min" fits in the small type
// How long a note launched with PShow 0 stays on screen before LaunchTimerTimer hides it.
constexpr int kLaunchHideMs = 30;
constexpr int kReplyTimeoutMs = 5000;

const QString kMark = QStringLiteral("Pinno ");

// A small yellow sheet with a folded corner: the note's and the tray's icon.
QIcon noteIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The sheet's lower right corner is cut off between (29,21) and (21,29). The darker triangle
    // drawn next fills the inner side of that cut and so looks like the fold.
    const QPolygon sheet({{3, 3}, {29, 3}, {29, 21}, {21, 29}, {3, 29}});
    p.setPen(QPen(QColor(120, 100, 0), 1.5));
    p.setBrush(QColor(255, 230, 60));
    p.drawPolygon(sheet);
    p.setBrush(QColor(220, 190, 30));
    p.drawPolygon(QPolygon({{29, 21}, {21, 21}, {21, 29}}));
    p.setPen(QPen(QColor(120, 100, 0), 1.5));
    for (int y : {10, 15, 20})
        p.drawLine(7, y, 24, y);
    return QIcon(pm);
}

// Line ends of a launch text (carriage returns) or a file, as paragraphs.
QString normalizedLines(QString text)
{
    // The pairs must go first: with the single carriage returns replaced before them, "a\r\nb"
    // would become "a\n\nb" and gain an empty paragraph.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Plain text files: UTF-8 when they are valid UTF-8 (a BOM is dropped),
// else Windows-1252 as the note files of the desktop were written.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Errors are known only after the conversion above has run. A Windows-1252 "ä" (byte E4)
    // followed by a plain letter is no valid UTF-8 sequence, so such a file is read again from its
    // bytes; pure ASCII gives the same text either way.
    if (utf8.hasError())
        text = win::FromCp1252(bytes);
    return normalizedLines(text);
}

// Windows-1252 when every character has a byte there; otherwise UTF-8 with
// a BOM, so that no character is lost to a "?".
QByteArray encodeText(const QString& plain)
{
    QString text = plain;
    // U+2028 has no byte in Windows-1252. Left in place, one such line break would push the whole
    // file to UTF-8.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // Expects bare line feeds, as toPlainText delivers them; a CR LF already in the text would
    // come out as CR CR LF.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray cp = win::ToCp1252(text);
    // Converting back and comparing finds any character that had to be replaced. "5 €" survives
    // because the euro sign has a byte there; "a → b" does not, and is written as UTF-8.
    if (win::FromCp1252(cp) == text)
        return cp;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Must run after the main content is in place, because setPlainText would wipe what is added here.
// The empty character format keeps the heading and the parameter from taking over the look of the
// last characters of a rich text file.
void appendParamText(QTextEdit* edit, const QString& paramText)
{
    QTextCursor c(edit->document());
    c.movePosition(QTextCursor::End);
    c.setCharFormat(QTextCharFormat());
    c.insertText(QStringLiteral("\n\n\nÜbergebener Textparameter:\n") + normalizedLines(paramText));
}

// Clock differs from the others in that it belongs to no fixed button: SetAlarm puts it on the Set
// button and its menu entry while the timer runs.
enum class Glyph { Options, Help, Minimize, Close, Clock };

// The pictures of the title strip's buttons, drawn so that they look the
// same in every style.
QIcon glyphIcon(Glyph glyph)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
    switch (glyph) {
    case Glyph::Options:
        for (int y : {4, 8, 12})
            p.drawLine(3, y, 13, y);
        p.setBrush(QColor(60, 60, 60));
        p.drawEllipse(QPointF(6, 4), 1.5, 1.5);
        p.drawEllipse(QPointF(10, 8), 1.5, 1.5);
        p.drawEllipse(QPointF(5, 12), 1.5, 1.5);
        break;
    case Glyph::Help: {
        QFont f;
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Minimize:
        p.drawLine(4, 12, 12, 12);
        break;
    case Glyph::Close:
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    case Glyph::Clock:
        p.setPen(QPen(QColor(0, 110, 0), 1.6));
        p.drawEllipse(QPointF(8, 8), 6, 6);
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9));
        break;
    }
    return QIcon(pm);
}

// The button belongs to the parent, and the caller still has to connect it and add it to a layout.
// Without a focus policy a click leaves the caret where the user was typing.
QToolButton* toolButton(QWidget* parent, const char* name, Glyph icon, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(glyphIcon(icon));
    b->setToolTip(hint);
    b->setToolTipDuration(10000);
    b->setAutoRaise(true);
    b->setFixedSize(kTitleHeight, kTitleHeight);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TPinnorF::TPinnorF(const QString& argument, const QString& programFolder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TPinnorF"));
    CallType = 0;
    Launch = TLaunch();
    // The closing slash is part of the value, since file names are appended directly, as
    // ShowHelpContext does.
    PNMPath = QDir(programFolder).absolutePath() + QLatin1Char('/');
    // Has to come before the lines below, which take font, window flags, colour, size and position
    // from PNMOptionen.
    ReadPNMSettings();
    ActiveNoteFont = PNMOptionen.NoteFont;

    // No title bar and no taskbar button: the note lives in the tray.
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (PNMOptionen.StayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Done before the first show, because changing the flags of a visible window hides it.
    setWindowFlags(flags);
    // buildMenus hands windowIcon() to the tray icon, so the icon must be set by then.
    setWindowIcon(noteIcon());
    // The order is fixed: buildMenus connects actions to m_text, and setBackColor changes the
    // palettes of m_panel and m_text.
    buildWindow();
    buildMenus();
    setBackColor();

    // Watches the application rather than the window, so moving from the note to one of its own
    // dialogs does not turn it translucent.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            AppActivate();
        else if (state == Qt::ApplicationInactive)
            AppDeactivate();
    });

    m_text->clear();
    // Runs after ActiveNoteFont was copied from the settings, because a font size in the argument
    // replaces the one from there.
    readArgument(argument);

    if (Launch.PTitle.isEmpty())
        Launch.PTitle = QStringLiteral("Pinnovista");
    setWindowTitle(QLatin1Char(' ') + Launch.PTitle);
    ui::SetApplicationTitle(QLatin1Char(' ') + Launch.PTitle);
    m_title->setText(QLatin1Char(' ') + Launch.PTitle + QLatin1Char(':'));
    // Windows keeps 128 characters for a tray tip, the last one for the terminator.
    m_tray->setToolTip(Launch.PTitle.left(127));
    m_tray->show();

    resize(PNMOptionen.StartWidth, PNMOptionen.StartHeight);
    // Must precede the move: it sets m_stufe, the number of steps by which Kaskade shifts this
    // note away from others already running.
    platzBelegen();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect sg = screen->geometry();
        // GridPosition and Kaskade count from the screen's corner, so the corner is added at the
        // end. Without a valid position the window is not moved and the system places it.
        if (const auto pos = GridPosition(PNMOptionen.Position, size(), sg.size()))
            move(sg.topLeft() + Kaskade(*pos, PNMOptionen.Position, m_stufe, size(), sg.size()));
    }

    // May open a question box for a time already past, so events can be handled here before the
    // constructor has finished.
    initialAlarm();
    UseHtmlHelp = true;
    SetAlarm();
    // Text put in by the program is not a change by the user; without this line closing an
    // untouched note could ask to save it.
    m_text->document()->setModified(false);
    PinnorF = this;
}

TPinnorF::~TPinnorF()
{
    ui::FensterAbbau(this);
}

void TPinnorF::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameShape(QFrame::Box);
    m_panel->setLineWidth(2);
    // Makes the panel paint its Window colour, which setBackColor sets.
    m_panel->setAutoFillBackground(true);
    outer->addWidget(m_panel);

    // The strip and the status bar use a small type, as a sticky note does.
    QFont small = font();
    small.setPointSize(8);
    m_panel->setFont(small);

    auto* v = new QVBoxLayout(m_panel);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(1);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(1);
    m_title = new QLabel(m_panel);
    m_title->setObjectName(QStringLiteral("LTitle"));
    QFont tf = m_title->font();
    tf.setUnderline(true);
    m_title->setFont(tf);
    m_title->setCursor(Qt::SizeAllCursor);
    // Overrides the label's own minimum, which is the width of its text. A long title is cut off
    // instead of forcing the note to be wider.
    m_title->setMinimumWidth(10);
    m_title->setFixedHeight(kTitleHeight);
    // With no system title bar, the window is moved by presses on this label, handled in
    // eventFilter.
    m_title->installEventFilter(this);
    strip->addWidget(m_title, 1);

    m_set = new QToolButton(m_panel);
    m_set->setObjectName(QStringLiteral("SBSet"));
    m_set->setText(QStringLiteral("Set"));
    m_set->setToolTip(QStringLiteral("Timer aktivieren"));
    m_set->setToolTipDuration(10000);
    m_set->setAutoRaise(true);
    m_set->setFixedHeight(kTitleHeight);
    m_set->setMinimumWidth(kTitleHeight);
    m_set->setFocusPolicy(Qt::NoFocus);
    connect(m_set, &QToolButton::clicked, this, &TPinnorF::SBSetClick);
    strip->addWidget(m_set);

    m_alarm = new QLineEdit(m_panel);
    m_alarm->setObjectName(QStringLiteral("EAlarm"));
    m_alarm->setText(QStringLiteral("30 min"));
    m_alarm->setToolTip(QStringLiteral("Alarmzeit  (Absolut / Relativ)"));
    m_alarm->setToolTipDuration(10000);
    m_alarm->setFixedSize(kAlarmFieldWidth, kTitleHeight);
    m_alarm->setContextMenuPolicy(Qt::CustomContextMenu);
    m_alarm->installEventFilter(this);
    connect(m_alarm, &QLineEdit::returnPressed, this, &TPinnorF::AlarmFieldEnter);
    // The menu does not exist yet at this point; the lambda looks up m_pmTime when it is called,
    // after buildMenus has made it. For this top-level window x() and y() are screen coordinates,
    // so the list opens just below the strip.
    connect(m_alarm, &QLineEdit::customContextMenuRequested, this,
            [this] { m_pmTime->popup(QPoint(x() + 100, y() + 24)); });
    strip->addWidget(m_alarm);

    auto* options = toolButton(m_panel, "SBOptionen", Glyph::Options, QStringLiteral("Einstellungen"));
    auto* help = toolButton(m_panel, "SBHilfe", Glyph::Help, QStringLiteral("Hilfe"));
    auto* minimize = toolButton(m_panel, "SBMinimieren", Glyph::Minimize, QStringLiteral("Minimieren"));
    auto* close = toolButton(m_panel, "SBSchliessen", Glyph::Close, QStringLiteral("Schließen"));
    connect(options, &QToolButton::clicked, this, &TPinnorF::OptionenClick);
    connect(help, &QToolButton::clicked, this, [this] { ShowHelpContext(0); });
    connect(minimize, &QToolButton::clicked, this, &TPinnorF::MinimizeNote);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    for (QToolButton* b : {options, help, minimize, close})
        strip->addWidget(b);
    v->addLayout(strip);

    m_text = new QTextEdit(m_panel);
    m_text->setObjectName(QStringLiteral("REText"));
    m_text->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the text width constant, so lines do not wrap anew when the
    // text outgrows the window.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setAcceptRichText(true);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    // Which entries apply depends on selection, clipboard and timer at this moment, so they are
    // updated right before the menu opens. The position arrives in coordinates of the viewport,
    // hence the mapping through it.
    connect(m_text, &QTextEdit::customContextMenuRequested, this, [this](const QPoint& at) {
        updateMainMenu();
        m_pmMain->popup(m_text->viewport()->mapToGlobal(at));
    });
    // Bound to the text field, so F1 acts here only while that field has the focus.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), m_text, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f1, &QShortcut::activated, this, [this] { ShowHelpContext(0); });
    v->addWidget(m_text, 1);

    m_statusBar = new QWidget(m_panel);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setCursor(Qt::SizeAllCursor);
    m_statusBar->installEventFilter(this);
    auto* sb = new QHBoxLayout(m_statusBar);
    sb->setContentsMargins(2, 0, 2, 0);
    m_status = new QLabel(m_statusBar);
    m_status->setObjectName(QStringLiteral("LNextAlarm"));
    m_status->setMinimumWidth(0);
    m_mark = new QLabel(m_statusBar);
    m_mark->setObjectName(QStringLiteral("LMark"));
    m_mark->setFixedWidth(50);
    m_mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Lets presses on the two labels fall through to the status bar, where the event filter for
    // dragging is installed.
    for (QLabel* l : {m_status, m_mark})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    sb->addWidget(m_status, 1);
    sb->addWidget(m_mark);
    v->addWidget(m_statusBar);

    // Left as a repeating timer: it is SetAlarm, called after every timeout, that stops it and
    // decides whether and for how long it runs again.
    m_remindTimer = new QTimer(this);
    m_remindTimer->setObjectName(QStringLiteral("RemindTimer"));
    connect(m_remindTimer, &QTimer::timeout, this, &TPinnorF::RemindTimerTimer);
    m_launchTimer = new QTimer(this);
    m_launchTimer->setObjectName(QStringLiteral("LaunchTimer"));
    m_launchTimer->setInterval(kLaunchHideMs);
    m_launchTimer->setSingleShot(true);
    connect(m_launchTimer, &QTimer::timeout, this, &TPinnorF::LaunchTimerTimer);

    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, &QWidget::close);
}

// Needs m_text from buildWindow and the window icon. Actions are kept in members where their state
// changes later, in updateMainMenu, in SetAlarm or just before the tray menu opens.
void TPinnorF::buildMenus()
{
    m_pmMain = new QMenu(this);
    m_pmMain->setObjectName(QStringLiteral("pmMain"));
    m_actTimerOn = m_pmMain->addAction(QStringLiteral("&Timer aktivieren"), this, &TPinnorF::SBSetClick);
    m_actTimerOff = m_pmMain->addAction(QStringLiteral("Timer deaktivieren"), this, &TPinnorF::TimerDeaktivierenClick);
    m_pmMain->addSeparator();
    QMenu* text = m_pmMain->addMenu(QStringLiteral("Text"));
    text->addAction(QStringLiteral("Drucken"), this, &TPinnorF::PrintClick);
    text->addAction(QStringLiteral("Versenden..."), this, &TPinnorF::MailClick);
    text->addAction(QStringLiteral("&Öffnen..."), this, &TPinnorF::OpenClick);
    QMenu* save = text->addMenu(QStringLiteral("&Speichern"));
    save->addAction(QStringLiteral("&Textformat..."), this, &TPinnorF::SaveTextClick);
    save->addAction(QStringLiteral("&Rich Text Format..."), this, &TPinnorF::SaveRtfClick);
    m_pmMain->addAction(QStringLiteral("Schriftart..."), this, &TPinnorF::FontClick);
    m_actEdit = m_pmMain->addAction(QStringLiteral("Textfeld bearbeiten"), this, &TPinnorF::EditTextClick);
    m_pmMain->addSeparator();
    // The keys are the text field's own; the menu only shows them.
    m_actCut = m_pmMain->addAction(QStringLiteral("Ausschneiden"), m_text, &QTextEdit::cut);
    m_actCut->setShortcut(QKeySequence::Cut);
    m_actCopy = m_pmMain->addAction(QStringLiteral("Kopieren"), m_text, &QTextEdit::copy);
    m_actCopy->setShortcut(QKeySequence::Copy);
    m_actPaste = m_pmMain->addAction(QStringLiteral("Einfügen"), m_text, &QTextEdit::paste);
    m_actPaste->setShortcut(QKeySequence::Paste);
    m_actSelectAll = m_pmMain->addAction(QStringLiteral("Alles markieren"), m_text, &QTextEdit::selectAll);
    m_actSelectAll->setShortcut(QKeySequence::SelectAll);
    m_pmMain->addSeparator();
    m_pmMain->addAction(QStringLiteral("&Optionen..."), this, &TPinnorF::OptionenClick);
    m_pmMain->addAction(QStringLiteral("&Hilfe..."), this, [this] { ShowHelpContext(0); });
    m_pmMain->addAction(QStringLiteral("&Neuen Pinnovista..."), this, &TPinnorF::NewNoteClick);
    m_pmMain->addAction(QStringLiteral("Info..."), this, &TPinnorF::InfoClick);
    m_pmMain->addSeparator();
    m_pmMain->addAction(QStringLiteral("&Minimieren"), this, &TPinnorF::MinimizeNote);
    QAction* close = m_pmMain->addAction(QStringLiteral("&Schließen"), this, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    m_pmHide = new QMenu(this);
    m_pmHide->setObjectName(QStringLiteral("PMHide"));
    m_pmHide->addAction(QStringLiteral(" Pinnovista  &anzeigen"), this, &TPinnorF::ShowNote);
    m_actTrayMinimize = m_pmHide->addAction(QStringLiteral(" Pinnovista &minimieren"), this, &TPinnorF::MinimizeNote);
    m_pmHide->addAction(QStringLiteral(" Pinnovista  &schließen"), this, &QWidget::close);
    m_pmHide->addAction(QStringLiteral("&Neuen  Pinnovista..."), this, &TPinnorF::NewNoteClick);
    // A note that is already hidden cannot be minimised again, so the entry is greyed out then.
    connect(m_pmHide, &QMenu::aboutToShow, this, [this] { m_actTrayMinimize->setEnabled(isVisible()); });

    m_pmTime = new QMenu(this);
    m_pmTime->setObjectName(QStringLiteral("PMTime"));
    QStringList times{QStringLiteral("06:00"), QStringLiteral("06:30"), QStringLiteral("07:00")};
    // Counts in half hours: 16 gives 08:00, 17 gives 08:30 and 44, the last one, 22:00.
    for (int half = 16; half <= 44; ++half)
        times << QStringLiteral("%1:%2").arg(half / 2, 2, 10, QLatin1Char('0')).arg(half % 2 ? 30 : 0, 2, 10, QLatin1Char('0'));
    // The lambda copies the time, because the loop's reference is gone by the time the user picks
    // an entry.
    for (const QString& t : std::as_const(times))
        m_pmTime->addAction(t, this, [this, t] { TimeMenuClick(t); });

    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setContextMenu(m_pmHide);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            ShowNote();
    });
}

// Runs once, from the constructor, and needs the text field and the font from the settings. A file
// named in the launch block is not read here but in loadOpenFile when the note is shown.
void TPinnorF::readArgument(const QString& argument)
{
    const LaunchArgument arg = ParseLaunchArgument(argument);
    Launch = arg.launch;
    CallType = arg.callType;
    ParamText = arg.paramText;
    // Stops typing but not the setPlainText calls below; EditTextClick can lift it later.
    if (arg.readOnly)
        m_text->setReadOnly(true);
    // Zero or less means no size was given, and the one from the settings stays.
    if (Launch.PFontSize > 0)
        ActiveNoteFont.size = Launch.PFontSize;
    // The parameter text wins: when both are given, the note text is not shown.
    if (!ParamText.isEmpty())
        m_text->setPlainText(normalizedLines(ParamText));
    else if (!arg.noteText.isEmpty())
        m_text->setPlainText(normalizedLines(arg.noteText));
}

// Works from the general to the specific: first the interval from the settings, then the entry
// from the launch block, then PSetTimer, which can take the result away again. It only prepares
// the alarm pair; the constructor calls SetAlarm afterwards.
void TPinnorF::initialAlarm()
{
    SetPressed = false;
    AlarmZeitpunkt = QDateTime();
    AlarmMinuten = PNMOptionen.TimerTime;
    m_alarm->setText(Launch.PTimer.isEmpty() ? QString::number(PNMOptionen.TimerTime) : Launch.PTimer);
    // At start a cancelled question leaves no alarm at all.
    if (evaluateField(true) == AlarmEntry::Cancelled) {
        AlarmZeitpunkt = QDateTime();
        AlarmMinuten = -1;
    }
    // "N" drops even a valid absolute time. An empty value with TimerStart off drops just the
    // interval: "14:30+15" launched at 10:00 still rings at 14:30 but does not repeat. Any other
    // value keeps what the evaluation gave.
    if (Launch.PSetTimer == u"N") {
        AlarmZeitpunkt = QDateTime();
        AlarmMinuten = -1;
    } else if (Launch.PSetTimer.isEmpty() && !PNMOptionen.TimerStart) {
        // An absolute time of the block stays pending and is armed.
        AlarmMinuten = -1;
    }
}

// Brings the field's text into AlarmZeitpunkt and AlarmMinuten, which are passed by reference and
// changed in place. After Done the timer is untouched, so a caller who wants the alarm to run must
// call SetAlarm; after Failed that has already happened here.
AlarmEntry TPinnorF::evaluateField(bool pastRule)
{
    const AlarmEvaluation ev = EvaluateAlarmField(
        m_alarm->text(), pastRule, win::Now(), AlarmZeitpunkt, AlarmMinuten, [](const QString& question) {
            // Anything but Yes, including closing the box, counts as Cancel.
            return ui::MessageDlg(question, ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnCancel) == ui::mrYes;
        });
    // The field takes the text as it was understood, with the cursor behind it. After Cancelled
    // neither the field nor SetPressed changes, so the user can correct the entry.
    if (ev.result == AlarmEntry::Done) {
        m_alarm->setText(ev.fieldText);
        SetPressed = false;
        m_alarm->end(false);
    } else if (ev.result == AlarmEntry::Failed) {
        ui::MessageDlg(ev.errorMessage, ui::MsgKind::Error, ui::BtnOk);
        SetAlarm(); // the entry left no alarm: the timer stops and says so
    }
    return ev.result;
}

void TPinnorF::SBSetClick()
{
    // Set before the evaluation and cleared there on success. If the user cancels or the entry is
    // refused it stays true, and Enter in the field then applies the rule for past times as well.
    SetPressed = true;
    if (evaluateField(true) == AlarmEntry::Done)
        SetAlarm();
}

void TPinnorF::AlarmFieldEnter()
{
    // Enter checks and tidies the entry without arming it: a running timer keeps its old moment
    // until SetAlarm is called, by the Set button for instance.
    evaluateField(SetPressed);
}

// The one place that starts the reminder timer. A call uses up a pending absolute time, so it must
// not be repeated casually: with "14:30+15" the first call waits for 14:30, the next one for 15
// minutes, that is 900000 ms.
void TPinnorF::SetAlarm()
{
    // Stopped first, so that the old alarm cannot go off under the message box below and the
    // branch without an alarm leaves the timer off.
    m_remindTimer->stop();
    const AlarmArming arming = ArmAlarm(win::Now(), AlarmZeitpunkt, AlarmMinuten);
    if (!arming.limitMessage.isEmpty())
        ui::MessageDlg(arming.limitMessage, ui::MsgKind::Information, ui::BtnOk);
    else if (arming.armed)
        m_remindTimer->start(int(arming.intervalMs));
    // After a limit message the timer is off, and the status says so rather
    // than showing an alarm that will not come.
    m_status->setText(NextAlarmStatus(arming));
    m_tray->setToolTip(AlarmTrayTip(Launch.PTitle, arming));
    // Button and menu follow the timer itself, so they also show the off state after a limit
    // message.
    const bool running = m_remindTimer->isActive();
    if (running) {
        m_set->setText(QString());
        m_set->setIcon(glyphIcon(Glyph::Clock));
        m_set->setToolTip(QStringLiteral("Timer ist aktiviert / Timer neu setzen"));
    } else {
        m_set->setIcon(QIcon());
        m_set->setText(QStringLiteral("Set"));
        m_set->setToolTip(QStringLiteral("Timer neu setzen"));
    }
    m_actTimerOn->setIcon(running ? glyphIcon(Glyph::Clock) : QIcon());
}

void TPinnorF::TimerDeaktivierenClick()
{
    // Both values have to go: with either one left, SetAlarm would arm again.
    AlarmZeitpunkt = QDateTime();
    AlarmMinuten = -1;
    SetAlarm();
}

void TPinnorF::TimeMenuClick(const QString& time)
{
    // Picking 14:30 leaves "14:30+" in the field with the cursor behind the plus, ready for the
    // repeat in minutes. Nothing is evaluated or armed until the user confirms.
    m_alarm->setText(time + QLatin1Char('+'));
    m_alarm->setFocus();
    m_alarm->end(false);
}

void TPinnorF::playAlarmSound()
{
    // A file that cannot be played still gives the beep.
    if (PNMOptionen.UseWave && !PNMOptionen.WaveFile.isEmpty() && !win::PlaySoundFile(PNMOptionen.WaveFile))
        win::Beep();
}

void TPinnorF::RemindTimerTimer()
{
    // Arming comes last, so a relative interval counts from after the note was shown. With no
    // repeat set, that call also stops the timer, which would otherwise fire again after the same
    // interval.
    playAlarmSound();
    ShowNote();
    SetAlarm();
}

void TPinnorF::LaunchTimerTimer()
{
    m_launchTimer->stop();
    // Without this the next showEvent would start the timer again, and a note called up from the
    // tray would vanish after 30 ms.
    Launch.PShow = 1;
    hide();
}

void TPinnorF::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, not from a show() in the program; they must
    // not load the file or start the hide timer.
    if (event->spontaneous())
        return;
    // Loading comes before font and margins, so that these apply to the text just put in.
    loadOpenFile();
    if (Launch.PShow == 0)
        m_launchTimer->start();
    m_mark->setText(kMark);
    ApplyNoteFont();
    SetTextMargins();
}

void TPinnorF::loadOpenFile()
{
    if (Launch.POpenFile.isEmpty())
        return;
    // The file is shown afresh at every show, but never over text the user
    // typed or opened since: that would be lost without a word.
    if (m_shownOnce && m_text->document()->isModified())
        return;
    // Lets the first load through whatever the modified flag says; from then on the flag protects
    // the user's text.
    m_shownOnce = true;
    const QString file = Launch.POpenFile;
    // False for a folder as well as for a missing file; both end in the text about a file that
    // does not exist.
    if (QFileInfo(file).isFile()) {
        QString why;
        // A successful load replaces the parameter text that readArgument had put in, so it is
        // added again behind the file's content. A file that cannot be read leaves the field as it
        // was.
        if (!loadFile(file, &why)) {
            ui::MessageDlg(QStringLiteral("Die per Parameter übergebene Datei ") + file
                               + QStringLiteral(" konnte nicht geöffnet werden.") + (why.isEmpty() ? why : u'\r' + why),
                           ui::MsgKind::Error, ui::BtnOk);
        } else if (!ParamText.isEmpty()) {
            appendParamText(m_text, ParamText);
        }
    } else {
        m_text->setPlainText(QStringLiteral("Die Datei  \"") + file
                             + QStringLiteral("\"  existiert nicht. Der Inhalt kann nicht angezeigt werden.\n"
                                              "Überprüfen Sie bitte den übergebenen Dateinamen."));
        if (!ParamText.isEmpty())
            appendParamText(m_text, ParamText);
    }
    // Makes the loaded state the unchanged one: closing does not ask about it, and the next show
    // may read the file again.
    m_text->document()->setModified(false);
}

// Returns false when nothing could be loaded. The reason is filled in for a file that is too large
// and stays empty otherwise, and the callers then leave it out of their message. The pointer must
// not be null.
bool TPinnorF::loadFile(const QString& path, QString* why)
{
    // A note shows text; a huge file would take many times its size in
    // memory and no window would ever appear.
    const win::FileContent f = win::ReadWholeFile(path, kMaxFileBytes);
    // Both sizes in the message are whole megabytes rounded down, so a file just over the limit
    // can show the same number as the limit itself.
    if (f.status == win::ReadStatus::TooLarge) {
        *why = QStringLiteral("Die Datei ist zu groß (%1 MB); eine Notiz zeigt Dateien bis %2 MB.")
                   .arg(QFileInfo(path).size() / (1024 * 1024))
                   .arg(kMaxFileBytes / (1024 * 1024));
        return false;
    }
    if (!f.ok())
        return false;
    const QByteArray& bytes = f.data;
    // The content decides, not the name: rich text in a file called .txt is still read as rich
    // text.
    if (ui::IsRtf(bytes))
        return ui::ReadRtf(bytes, *m_text->document());
    m_text->setPlainText(decodeText(bytes));
    return true;
}

void TPinnorF::ApplyNoteFont()
{
    // The note's font is the text's default: text of a loaded rich text
    // file keeps its own formats.
    // A change of look is no change of the text.
    const bool modified = m_text->document()->isModified();
    const QFont font = ActiveNoteFont.toFont();
    m_text->document()->setDefaultFont(font);
    // The colour sits in the widget's palette and not in the document, which is why saveTo has to
    // hand it to WriteRtf separately.
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::Text, ColorFromRef(ActiveNoteFont.color));
    m_text->setPalette(pal);
    QTextCharFormat typing;
    // Copies only the properties set explicitly in the font, so typed text leaves the others to
    // the document's default.
    typing.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    m_text->setCurrentCharFormat(typing);
    m_text->document()->setModified(modified);
}

void TPinnorF::SetTextMargins()
{
    // The text starts 4 pixels further left and ends 2 pixels earlier than
    // the default margin gives.
    const bool modified = m_text->document()->isModified();
    QTextFrameFormat root = m_text->document()->rootFrame()->frameFormat();
    const qreal margin = m_text->document()->documentMargin();
    // Computed from the document margin, not from the frame's present margins, so the call at each
    // show does not add up. With Qt's default margin of 4 the left becomes 0 and the right 6; the
    // maximum keeps a smaller margin from going negative.
    root.setLeftMargin(std::max<qreal>(0, margin - 4));
    root.setRightMargin(margin + 2);
    m_text->document()->rootFrame()->setFrameFormat(root);
    m_text->document()->setModified(modified);
}

void TPinnorF::setBackColor()
{
    const QColor back = ColorFromRef(PNMOptionen.Backcolor);
    // The panel paints with Window and the text field with Base; setting both roles on both lets
    // one loop serve them. Starting from the present palette keeps the text colour that
    // ApplyNoteFont set.
    for (QWidget* w : {static_cast<QWidget*>(m_panel), static_cast<QWidget*>(m_text)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::Base, back);
        w->setPalette(pal);
    }
}

void TPinnorF::ShowHelpContext(int topic)
{
    // The help file beside the program; a topic, or the index without one.
    // Where no help pages are installed the user is told so.
    const QString datei = PNMPath + QStringLiteral("PNMHelp.chm");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool gezeigt = topic > 0 ? win::HtmlHelp(datei, win::HH_HELP_CONTEXT, topic)
                                   : win::HtmlHelp(datei, win::HH_DISPLAY_INDEX, 0);
    // Restored before the message, so the box does not come up under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!gezeigt)
        ui::MessageDlg(QStringLiteral("Keine Hilfeseiten installiert (") + QDir::toNativeSeparators(datei) +
                           QLatin1Char(')'),
                       ui::MsgKind::Information, ui::BtnOk);
}

void TPinnorF::CloseHelp()
{
}

void TPinnorF::updateMainMenu()
{
    const bool selection = m_text->textCursor().hasSelection();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    m_actCut->setEnabled(selection);
    m_actCopy->setEnabled(selection);
    // The clipboard may have no data object at all, hence the check for null before asking for
    // text.
    m_actPaste->setEnabled(clip && clip->hasText() && !m_text->isReadOnly());
    m_actSelectAll->setEnabled(!m_text->document()->isEmpty());
    m_actTimerOff->setEnabled(m_remindTimer->isActive());
    m_actEdit->setVisible(m_text->isReadOnly());
}

void TPinnorF::OpenClick()
{
    const QString file = ui::dialogs().openFileName(this, QStringLiteral("Öffnen"), QString(),
                                                    QStringLiteral("Textformat (*.txt);;Rich Text Format (*.rtf)"));
    if (file.isEmpty())
        return;
    QString why;
    if (!loadFile(file, &why)) {
        ui::MessageDlg(QStringLiteral("Die Datei ") + file + QStringLiteral(" konnte nicht geöffnet werden.")
                           + (why.isEmpty() ? why : u'\r' + why),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    // What the user opened is not the file of the launch block; it stays.
    m_text->document()->setModified(true);
}

void TPinnorF::SaveTextClick()
{
    saveAs(false);
}

void TPinnorF::SaveRtfClick()
{
    saveAs(true);
}

// Returns false when the chooser is cancelled, when replacing is refused and when writing fails;
// only the last of these shows an error.
bool TPinnorF::saveAs(bool rich)
{
    const QString ext = rich ? QStringLiteral("rtf") : QStringLiteral("txt");
    QString file = ui::dialogs().saveFileName(
        this, QStringLiteral("Speichern unter"), QString(),
        rich ? QStringLiteral("Rich Text Format (*.rtf)") : QStringLiteral("Textformat (*.txt)"));
    if (file.isEmpty())
        return false;
    // "note" becomes "note.txt", while "note.bak" keeps its name. It happens before the check for
    // an existing file, so that check sees the name really written.
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + ext;
    if (QFileInfo::exists(file)
        && ui::MessageDlg(QStringLiteral("Soll die existierende Datei ") + UpperCaseUmlaut(QDir::toNativeSeparators(file))
                              + QStringLiteral(" ersetzt werden?"),
                          ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnCancel)
            != ui::mrYes)
        return false;
    return saveTo(file, rich);
}

bool TPinnorF::saveTo(const QString& file, bool rich)
{
    const QByteArray bytes = rich ? ui::WriteRtf(*m_text->document(), ColorFromRef(ActiveNoteFont.color))
                                  : encodeText(m_text->toPlainText());
    QString error;
    if (!win::SaveToFile(file, bytes, &error)) {
        ui::MessageDlg(QStringLiteral("Die Datei ") + file + QStringLiteral(" konnte nicht gespeichert werden.\n") + error,
                       ui::MsgKind::Error, ui::BtnOk);
        return false;
    }
    // Cleared only after a successful write; after an error the text still counts as changed.
    m_text->document()->setModified(false);
    return true;
}

void TPinnorF::AskToSaveChangedText()
{
    QTextDocument* doc = m_text->document();
    const QString file = Launch.POpenFile;
    const bool eigeneDatei = !file.isEmpty() && QFileInfo(file).isFile();
    // An emptied note is worth a question only if it has a file, because then the file's old
    // content differs from what is shown. Without a file an empty text holds nothing to lose.
    if (m_text->isReadOnly() || !doc->isModified() || (doc->isEmpty() && !eigeneDatei))
        return;
    if (ui::MessageDlg(QStringLiteral("Der Text dieser Notiz wurde geändert und noch nicht gespeichert.\n\n"
                                      "Soll er jetzt gespeichert werden?"),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
        != ui::mrYes)
        return;
    // The note's own text file is written back in its format; any other
    // text asks where to go. A cancelled chooser still closes the note.
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix was put in lower case, so "NOTE.TXT" counts too. A file with another ending, such
    // as .log, is not overwritten; its text goes through the chooser as rich text.
    if (eigeneDatei && (suffix == u"txt" || suffix == u"rtf"))
        saveTo(file, suffix == u"rtf");
    else
        saveAs(true);
}

void TPinnorF::PrintClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (ui::dialogs().execModal(dialog) != QDialog::Accepted)
        return;
    printer.setDocName(Launch.PTitle + QStringLiteral(" Text"));
    m_text->print(&printer);
}

QString TPinnorF::MailLink(const QString& text)
{
    // Every character outside the unreserved set is encoded (UTF-8), and
    // line ends become CR LF as mailto bodies require.
    QString body = normalizedLines(text);
    body.replace(QChar::LineSeparator, QLatin1Char('\n'));
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QStringLiteral("MailTo:?Subject=&Body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

void TPinnorF::MailClick()
{
    const QString text = m_text->toPlainText();
    if (text.isEmpty()
        && ui::MessageDlg(QStringLiteral("Es ist kein Text zum Versenden eingetragen.\n"
                                         "Möchten Sie das E-Mailprogramm trotzdem starten?"),
                          ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnCancel)
            != ui::mrYes)
        return;
    // Without a mail program there is nothing more to say.
    win::ShellOpenLink(MailLink(text));
}

void TPinnorF::FontClick()
{
    if (!ChooseNoteFont(this))
        return;
    ApplyNoteFont();
    // Nothing reads the INI file back; a read-only program folder is no
    // reason to bother the user.
    (void)WritePNMIni();
}

void TPinnorF::OptionenClick()
{
    // Reset before the dialog opens; an OK from an earlier round would otherwise make a cancelled
    // dialog count as confirmed.
    PNMOptionen.OptionsOK = false;
    TPNMOptionF dialog(this);
    ui::dialogs().execModal(dialog);
    if (!PNMOptionen.OptionsOK)
        return;
    setBackColor();
    ActiveNoteFont = PNMOptionen.NoteFont;
    if (dialog.FontChanged)
        ApplyNoteFont();
    WritePNMSettings();
}

void TPinnorF::InfoClick()
{
    TInfoF info(this);
    ui::dialogs().execModal(info);
}

void TPinnorF::NewNoteClick()
{
    (void)StartPinnomat(PNMPath, QString());
}

void TPinnorF::EditTextClick()
{
    m_text->setReadOnly(false);
}

void TPinnorF::ShowNote()
{
    ui::BringToFront(*this);
}

void TPinnorF::MinimizeNote()
{
    hide();
}

void TPinnorF::AppActivate()
{
    setWindowOpacity(1.0);
}

void TPinnorF::AppDeactivate()
{
    // The setting runs from 0 to 255, so 128 gives about half opacity. The divisor must be a
    // floating-point number, since whole-number division would turn any value below 255 into 0.
    setWindowOpacity(PNMOptionen.AlphaBlend / 255.0);
}

void TPinnorF::AppMinimize()
{
    hide();
}

void TPinnorF::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Taking the minimised state away below raises another change event, but isMinimized() is
    // false by then, so the branch is not entered twice.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // A minimised note goes to the tray; its icon stays.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        // Hiding waits until the current event has been dealt with, instead of happening in the
        // middle of the state change.
        QTimer::singleShot(0, this, &TPinnorF::AppMinimize);
    }
}

void TPinnorF::closeEvent(QCloseEvent* event)
{
    // The question below runs its own event loop, in which another close can arrive, from the tray
    // menu for instance. It is accepted at once, without asking or sending the message a second
    // time.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // Comes first, so the text has been dealt with before the message reports the note as closed.
    AskToSaveChangedText();
    CloseHelp();
    if (RepliesOnClose(Launch.PWindow, CallType)) {
        // Dropped when Mirvelo's window is not there.
        ipc::SendMessage(Launch.PWindow, {WM_REMINDERCLOSED, 0, CallType}, kReplyTimeoutMs);
    }
    WritePNMSettings();
    // Closing a window merely hides it. Timer and tray icon are objects of their own and would go
    // on, and a closed note would ring and show itself again.
    m_remindTimer->stop();
    m_tray->hide();
    event->accept();
}

bool TPinnorF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_alarm && event->type() == QEvent::MouseButtonDblClick) {
        // Selects the whole entry; returning true keeps the field from handling the double click
        // itself and marking just one word.
        m_alarm->selectAll();
        return true;
    }
    if (watched == m_title || watched == m_statusBar) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton) {
                // Keeps the distance from the pointer to the window's corner. With the window at
                // (100,100) and a press at (130,110) it is (30,10); a move to (200,150) then puts
                // the window at (170,140).
                m_dragOffset = me->globalPosition().toPoint() - frameGeometry().topLeft();
                m_dragging = true;
                return true;
            }
        } else if (event->type() == QEvent::MouseMove && m_dragging) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Checks the button again, so the note does not stick to the pointer if a release did
            // not arrive here.
            if (me->buttons() & Qt::LeftButton) {
                move(me->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QPoint TPinnorF::Kaskade(QPoint grid, int position, int stufe, QSize note, QSize screen)
{
    constexpr int kSchritt = 24;
    // Positions count down the columns: 0 to 2 are the left column from top to bottom, 3 to 5 the
    // middle, 6 to 8 the right.
    const int column = position / 3;
    const int row = position % 3;
    // Shifts towards the inside, 24 pixels a step: left from the right column and up from the
    // bottom row, otherwise right and down. A corner at (1615,845) for position 8 becomes
    // (1567,797) with step 2.
    const int x = grid.x() + (column == 2 ? -1 : 1) * kSchritt * stufe;
    const int y = grid.y() + (row == 2 ? -1 : 1) * kSchritt * stufe;
    // The inner maximum keeps the upper bound from falling below 0, which std::clamp does not
    // allow. A note wider than the screen starts at its left edge.
    return QPoint(std::clamp(x, 0, std::max(0, screen.width() - note.width())),
                  std::clamp(y, 0, std::max(0, screen.height() - note.height())));
}

void TPinnorF::platzBelegen()
{
    // A place is a name only one living note can listen under; a note that
    // ended gives its place free.
    constexpr int kStufen = 12;
    // Takes the lowest free place: with places 0 and 1 in use, the next note gets 2 and is shifted
    // by 48 pixels. If all twelve are taken, m_stufe keeps its value and the note holds no place.
    for (int stufe = 0; stufe < kStufen; ++stufe) {
        auto platz = std::make_unique<ipc::WindowClassListener>(QStringLiteral("PinnovistaPlatz%1").arg(stufe));
        if (platz->listen()) {
            // The listener has to live as long as the note, since the name is free again once it
            // is gone.
            m_platz = std::move(platz);
            m_stufe = stufe;
            return;
        }
    }
}

std::optional<QPoint> TPinnorF::GridPosition(int position, QSize note, QSize screen)
{
    if (position < 0 || position > 8)
        return std::nullopt;
    // Halves round to the nearest whole number, ties to even.
    const auto half = [](int v) { return int(std::nearbyint(v / 2.0)); };
    const int column = position / 3;
    const int row = position % 3;
    // On a screen 1920 wide, a note of 300 in the right column starts at 1920 - 300 - 5 = 1615.
    // For a note larger than the screen the result can be negative; Kaskade brings it back to 0.
    const int left = column == 0 ? 5 : column == 1 ? half(screen.width() - note.width()) : screen.width() - note.width() - 5;
    const int top = row == 0 ? 5 : row == 1 ? half(screen.height() - note.height()) : screen.height() - note.height() - 35;
    return QPoint(left, top);
}

} // namespace pnm
