/*
 * Paints the same drawing afresh for six pixel sizes and gathers the pixmaps in one QIcon.
 */
#include "mainwindow/MirveloIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap zeichne(int n)
{
    QPixmap pm(n, n);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates from here on are on a 32 x 32 grid: for n = 16 the factor is 0.5, so the 27 wide
    // card covers 13.5 pixels.
    p.scale(n / 32.0, n / 32.0);
    // The card.
    p.setPen(QPen(QColor(20, 60, 120), 1.5));
    p.setBrush(QColor(235, 243, 252));
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 3, 3);
    // Its calendar strip.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(3.3, 5.3, 25.4, 5));
    // A person and two lines of address.
    p.setBrush(QColor(20, 60, 120));
    p.drawEllipse(QRectF(6, 13, 6, 6));
    // Angles count in sixteenths of a degree: 180 * 16 is the upper half, the shoulders.
    p.drawPie(QRectF(4.5, 19, 9, 9), 0, 180 * 16);
    p.setPen(QPen(QColor(20, 60, 120), 2));
    p.drawLine(QPointF(16, 16), QPointF(26, 16));
    p.drawLine(QPointF(16, 21), QPointF(24, 21));
    return pm;
}

} // namespace

QIcon MirveloIcon()
{
    QIcon icon;
    for (int n : {16, 22, 32, 48, 64, 128})
        icon.addPixmap(zeichne(n));
    return icon;
}
