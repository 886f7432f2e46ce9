/*
 * Places windows so that frame and title bar stay inside a screen's free area. A placement picks
 * the screen, takes its free area, measures or estimates the frame, then shrinks and shifts the
 * client rectangle. Centring only computes a wished-for rectangle and sends it down the same path.
 * No state is kept between calls, so the result depends on whether window and parent are visible
 * at that moment.
 */
#include "platform/ui/Bildschirm.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// A title bar and edges as window managers draw them, for a window that
// has no frame yet.
const QMargins kRahmenSchaetzung(4, 30, 4, 4);

// A hidden window's own screen counts for less than that of a visible parent window, so a dialog
// opens where its parent is.
QScreen* bildschirmVon(const QWidget& fenster)
{
    if (fenster.isVisible() && fenster.screen())
        return fenster.screen();
    if (const QWidget* eltern = fenster.parentWidget())
        if (eltern->window()->isVisible() && eltern->window()->screen())
            return eltern->window()->screen();
    if (fenster.screen())
        return fenster.screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

QMargins Rahmen(const QWidget& fenster)
{
    if (fenster.isVisible() && fenster.isWindow()) {
        const QRect aussen = fenster.frameGeometry();
        const QRect innen = fenster.geometry();
        const QMargins m(innen.left() - aussen.left(), innen.top() - aussen.top(), aussen.right() - innen.right(),
                         aussen.bottom() - innen.bottom());
        // Without a top margin no title bar has been reported yet, so the estimate applies.
        if (m.top() > 0)
            return m;
    }
    return kRahmenSchaetzung;
}

QRect ClientImBereich(QRect client, const QRect& bereich, const QMargins& rahmen)
{
    const QRect innen = bereich.marginsRemoved(rahmen);
    client.setWidth(std::max(1, std::min(client.width(), innen.width())));
    client.setHeight(std::max(1, std::min(client.height(), innen.height())));
    // QRect::right() is left + width - 1, hence the + 1: with innen from 4 to 1019 and a width of
    // 400, the largest left is 620. The inner max keeps the clamp's bounds in order when innen has
    // no width left.
    client.moveLeft(std::clamp(client.left(), innen.left(), std::max(innen.left(), innen.right() + 1 - client.width())));
    client.moveTop(std::clamp(client.top(), innen.top(), std::max(innen.top(), innen.bottom() + 1 - client.height())));
    return client;
}

QRect FreierBereich(const QWidget& fenster)
{
    const QScreen* screen = bildschirmVon(fenster);
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void SetzeClientAufBildschirm(QWidget& fenster, const QRect& client)
{
    fenster.setGeometry(ClientImBereich(client, FreierBereich(fenster), Rahmen(fenster)));
}

void ZentriereAufBildschirm(QWidget& fenster)
{
    const QWidget* eltern = fenster.parentWidget() ? fenster.parentWidget()->window() : nullptr;
    const QRect mitte = eltern && eltern->isVisible() ? eltern->geometry() : FreierBereich(fenster);
    QRect client(QPoint(), fenster.size());
    client.moveCenter(mitte.center());
    SetzeClientAufBildschirm(fenster, client);
}

int TitelBreite(const QWidget& fenster)
{
    QFont font = fenster.font();
    font.setBold(true);
    constexpr int kSymbolUndKnoepfe = 130;
    return QFontMetrics(font).horizontalAdvance(fenster.windowTitle()) + kSymbolUndKnoepfe;
}

} // namespace ui
