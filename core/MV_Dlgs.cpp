/*
 * Builds and runs message boxes with German buttons, an optional help button and a text copy on
 * Ctrl+C. HelpMessageDlg passes to HelpMessageDlgPos, which has CreateHelpMessageDialog lay out
 * the form by hand from font measurements, then sets the help data and position and runs it
 * modally. Each button ends the box with its own result code, except help, which leaves it open.
 * Esc and the close command take separate paths, so their results can differ.
 */
#include "core/MV_Dlgs.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <array>
#include <cmath>
#include <memory>

#include "core/HelpContext.h"

namespace {

// Ties a bit of the button set to its object name, its caption and the result it closes the box
// with.
struct DlgButton {
    ui::Btn bit;
    const char* name;
    const char* caption;
    int result;
};

// The order here is the order of the buttons from left to right, and the index is shared with
// g_buttonWidths, so both arrays must keep the same length. Help has mrNone because it does not
// end the box.
const std::array<DlgButton, 11> kDlgButtons{{
    {ui::BtnYes, "Yes", "&Ja", ui::mrYes},
    {ui::BtnNo, "No", "&Nein", ui::mrNo},
    {ui::BtnOk, "OK", "OK", ui::mrOk},
    {ui::BtnCancel, "Cancel", "Abbrechen", ui::mrCancel},
    {ui::BtnAbort, "Abort", "&Abbrechen", ui::mrAbort},
    {ui::BtnRetry, "Retry", "&Wiederholen", ui::mrRetry},
    {ui::BtnIgnore, "Ignore", "&Ignorieren", ui::mrIgnore},
    {ui::BtnAll, "All", "&Alle", ui::mrAll},
    {ui::BtnNoToAll, "NoToAll", "&Alle Nein", ui::mrNoToAll},
    {ui::BtnYesToAll, "YesToAll", "A&lle Ja", ui::mrYesToAll},
    {ui::BtnHelp, "Help", "&Hilfe", ui::mrNone},
}};

// Caption widths are measured once per process and reused.
std::array<int, 11> g_buttonWidths{};

// Multiplies in double, so the product cannot overflow int, and rounds to the nearest integer. In
// the default rounding mode halves go to the even number: 10 * 7 / 4 = 17.5 gives 18, 10 * 5 / 4 =
// 12.5 gives 12.
int mulDiv(int a, int b, int c)
{
    return int(std::nearbyint(double(a) * b / c));
}

QIcon iconOf(ui::MsgKind kind)
{
    QStyle* style = QApplication::style();
    switch (kind) {
    case ui::MsgKind::Warning: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case ui::MsgKind::Error: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case ui::MsgKind::Information: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case ui::MsgKind::Confirmation: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case ui::MsgKind::Custom: break;
    }
    return {};
}

const QString kDivider = QString(27, QLatin1Char('-'));

} // namespace

TMV_MessageForm::TMV_MessageForm(QWidget* parent)
    : QDialog(parent)
{
    setFont(QApplication::font("QMessageBox"));
}

// Takes the message from the "messageText" property, which holds it as the caller passed it, not
// with the line breaks changed for the label. The buttons are found as direct children of the
// form, and the "&" of their shortcuts is removed.
QString TMV_MessageForm::GetCopyText() const
{
    QString buttons;
    for (const QPushButton* b : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        buttons += QString(b->text()).remove(QLatin1Char('&')) + QStringLiteral("   ");
    const QString crlf = QStringLiteral("\r\n");
    return kDivider + crlf + windowTitle() + crlf + kDivider + crlf + property("messageText").toString() + crlf
        + kDivider + crlf + buttons + crlf + kDivider + crlf;
}

void TMV_MessageForm::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must be exactly Ctrl; with Shift added the key goes on to QDialog.
    if (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier) {
        QApplication::beep();
        CopyTextToClipboard(GetCopyText());
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMV_MessageForm::closeEvent(QCloseEvent* event)
{
    // The close command gives 2 whatever Esc would press, and closes also a
    // box whose only button is Hilfe (or that has none).
    if (isVisible())
        done(ui::mrCancel);
    else
        setResult(ui::mrCancel);
    // QDialog::closeEvent is not called: it would go through reject() and so give the Esc result,
    // or keep a box without one open.
    event->accept();
}

void TMV_MessageForm::reject()
{
    // Esc presses the cancel button; without one it does nothing, and the
    // close command (closeEvent) gives 2.
    if (m_escapeResult >= 0)
        done(m_escapeResult);
}

void TMV_MessageForm::HelpClick()
{
    ShowHelpContext(m_helpContext);
}

QSize GetDialogCharSize(const QFontMetrics& metrics)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Average width over the 52 letters, cut to whole pixels: 370 pixels give 7.
    return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

TMV_MessageForm* CreateHelpMessageDialog(const QString& msg, ui::MsgKind kind, unsigned buttons)
{
    // Created without a parent, so the caller owns the form and must delete it.
    auto* form = new TMV_MessageForm(nullptr);
    form->setObjectName(QStringLiteral("TMV_MessageForm"));
    form->setLayoutDirection(QApplication::layoutDirection());
    form->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    const QFontMetrics fm(form->font());
    const QSize unit = GetDialogCharSize(fm);
    const int u = unit.width();
    const int v = unit.height();
    // Sizes are given in dialog units, a quarter of the average letter width across and an eighth
    // of the font height down. With u = 7 and v = 16 the margins are 14 and 16, the spacings 18
    // and 20, and a button is at least 88 by 28.
    const int hMargin = mulDiv(8, u, 4);
    const int vMargin = mulDiv(8, v, 8);
    const int hSpacing = mulDiv(10, u, 4);
    const int vSpacing = mulDiv(10, v, 8);
    int buttonWidth = mulDiv(50, u, 4);
    const int buttonHeight = mulDiv(14, v, 8);
    const int buttonSpacing = mulDiv(4, u, 4);

    int count = 0;
    for (size_t i = 0; i < kDlgButtons.size(); ++i) {
        if (!(buttons & kDlgButtons[i].bit))
            continue;
        ++count;
        // 0 means not measured yet. The "&" is removed first because it is not drawn, and 8 pixels
        // are added for the border.
        if (g_buttonWidths[i] == 0)
            g_buttonWidths[i] = fm.horizontalAdvance(QString::fromUtf8(kDlgButtons[i].caption).remove(QLatin1Char('&'))) + 8;
        // All buttons share the width of the widest one.
        buttonWidth = std::max(buttonWidth, g_buttonWidths[i]);
    }

    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    // The messages break their lines with "\r" (or "\r\n"); a label breaks at "\n" only.
    const QString zeilen = QString(msg).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Wraps at half the screen width; the height of 0 is just a start, as boundingRect returns the
    // space the text needs.
    const QRect textRect = fm.boundingRect(QRect(0, 0, screen.width() / 2, 0),
                                           Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft, zeilen);
    const bool hasIcon = kind != ui::MsgKind::Custom;
    int blockWidth = textRect.width();
    int blockHeight = textRect.height();
    if (hasIcon) {
        blockWidth += 32 + hSpacing;
        blockHeight = std::max(blockHeight, 32);
    }
    // Without buttons the row must be 0, since the formula would give minus one spacing. Two
    // buttons of 88 with a spacing of 7 take 183.
    const int rowWidth = count ? count * buttonWidth + (count - 1) * buttonSpacing : 0;
    const int clientWidth = std::max(blockWidth, rowWidth) + 2 * hMargin;
    const int clientHeight = blockHeight + buttonHeight + vSpacing + 2 * vMargin;
    form->setFixedSize(clientWidth, clientHeight);
    form->move(screen.width() / 2 - clientWidth / 2, screen.height() / 2 - clientHeight / 2);
    form->setWindowTitle(ui::MsgKindTitle(kind));

    if (hasIcon) {
        auto* icon = new QLabel(form);
        icon->setObjectName(QStringLiteral("Image"));
        icon->setPixmap(iconOf(kind).pixmap(32, 32));
        icon->setGeometry(hMargin, vMargin, 32, 32);
    }
    form->m_message = new QLabel(zeilen, form);
    form->m_message->setObjectName(QStringLiteral("Message"));
    form->m_message->setWordWrap(true);
    form->m_message->setTextFormat(Qt::PlainText);
    // The difference is the room taken by the icon and its spacing, or 0 without an icon. With a
    // spacing of 18 and a margin of 14 the text starts at 32 + 18 + 14 = 64.
    int left = blockWidth - textRect.width() + hMargin;
    if (form->layoutDirection() == Qt::RightToLeft)
        left = clientWidth - left - textRect.width();
    form->m_message->setGeometry(left, vMargin, textRect.width(), textRect.height());

    // Default: OK, else Ja, else Wiederholen. Esc: Abbrechen, else Nein, else OK.
    // A set may name another (ui::DefaultTo).
    int defaultResult = -1;
    for (ui::Btn b : {ui::BtnOk, ui::BtnYes, ui::BtnRetry}) {
        if (buttons & b) {
            defaultResult = ui::ResultOfButton(b);
            break;
        }
    }
    // The bits from 16 up name a default button, and one given there replaces the choice made
    // above.
    if (buttons >> 16)
        defaultResult = ui::ResultOfButton(ui::Btn(ui::DefaultButton(buttons)));
    // With none of the three in the set m_escapeResult is not touched here.
    for (ui::Btn b : {ui::BtnCancel, ui::BtnNo, ui::BtnOk}) {
        if (buttons & b) {
            form->m_escapeResult = ui::ResultOfButton(b);
            break;
        }
    }

    int x = (clientWidth - rowWidth) / 2;
    const int y = blockHeight + vMargin + vSpacing;
    for (const DlgButton& info : kDlgButtons) {
        if (!(buttons & info.bit))
            continue;
        auto* b = new QPushButton(QString::fromUtf8(info.caption), form);
        b->setObjectName(QString::fromLatin1(info.name));
        b->setGeometry(x, y, buttonWidth, buttonHeight);
        x += buttonWidth + buttonSpacing;
        if (info.bit == ui::BtnHelp) {
            // Buttons in a QDialog are autoDefault from the start and would take over Enter when
            // focused. Switching it off here and for the other non-default buttons keeps the
            // marked default in place.
            b->setAutoDefault(false);
            QObject::connect(b, &QPushButton::clicked, form, [form] { form->HelpClick(); });
        } else {
            const int result = info.result;
            QObject::connect(b, &QPushButton::clicked, form, [form, result] { form->done(result); });
            if (result == defaultResult)
                b->setDefault(true);
            else
                b->setAutoDefault(false);
        }
    }
    // Must be set for GetCopyText, which reads the message from here.
    form->setProperty("messageText", msg);
    form->setProperty("buttonSet", buttons);
    return form;
}

int HelpMessageDlgPos(const QString& msg, ui::MsgKind kind, unsigned buttons, int helpCtx, int x, int y,
                      const QString& helpFile)
{
    std::unique_ptr<TMV_MessageForm> form(CreateHelpMessageDialog(msg, kind, buttons));
    form->SetHelpContext(helpCtx);
    form->SetHelpFile(helpFile);
    // Each coordinate is tested by itself: a negative one keeps the centred position on that axis.
    if (x >= 0)
        form->move(x, form->y());
    if (y >= 0)
        form->move(form->x(), y);
    return ui::dialogs().execModal(*form);
}

int HelpMessageDlg(const QString& msg, ui::MsgKind kind, unsigned buttons, int helpCtx)
{
    return HelpMessageDlgPos(msg, kind, buttons, helpCtx, -1, -1, QString());
}

void CopyTextToClipboard(const QString& text)
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(text);
}
