/*
 * Builds the splash from a painted background with text labels on top, and watches the
 * application's events while it lives. The first modal window to appear makes it hide, and
 * Shift+Esc closes it. Closing also deletes the dialog, so an owner has to keep it in a pointer
 * that notices this, as RunMirvelo does with its QPointer.
 */
#include "mainwindow/SplashForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// The label belongs to parent and goes with it. The geometry is in the parent's coordinates, as no
// layout is used.
QLabel* addLabel(QWidget* parent, const QString& text, int pointSize, bool bold, bool italic, QColor colour,
                 QRect geometry, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setGeometry(geometry);
    label->setAlignment(align);
    return label;
}

QPixmap splashPicture(QSize size)
{
    QPixmap pix(size);
    QPainter painter(&pix);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0.0, QColor(24, 62, 112));
    gradient.setColorAt(1.0, QColor(70, 130, 190));
    painter.fillRect(pix.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 60));
    // Six rings around a point 40 pixels from the top and right edges, with radii 30, 52, 74 and
    // so on up to 140. The outer ones are cut off by the picture's edge.
    for (int i = 0; i < 6; ++i)
        painter.drawEllipse(QPoint(size.width() - 40, 40), 30 + i * 22, 30 + i * 22);
    return pix;
}

} // namespace

TSplashF::TSplashF(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashF"));
    setAttribute(Qt::WA_DeleteOnClose);
    // No caption bar, so the client area and the window are one: 300 x 226.
    setFixedSize(300, 226);

    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(rect());
    panel->setPixmap(splashPicture(size()));
    panel->setScaledContents(true);

    addLabel(panel, QStringLiteral("Mirvelo"), 26, true, false, Qt::white, QRect(16, 14, 268, 44));
    addLabel(panel, QStringLiteral("2011"), 40, true, true, QColor(211, 211, 211), QRect(0, 64, 300, 70),
             Qt::AlignCenter);
    addLabel(panel, QStringLiteral("Kalvaro"), 11, true, false, Qt::white, QRect(16, 148, 130, 22));
    addLabel(panel, QStringLiteral("Pinnovista"), 11, true, false, Qt::white, QRect(160, 148, 124, 22),
             Qt::AlignRight | Qt::AlignVCenter);
    addLabel(panel, QStringLiteral("Professional"), 12, false, true, Qt::white, QRect(16, 186, 268, 26),
             Qt::AlignCenter);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centre minus half the own size gives the top left corner: on a 1920 x 1080 screen at the
        // origin, (959, 539) - (149, 112) = (810, 427).
        move(area.center() - rect().center());
    }
    // Installed on the application, because the windows to watch for are not children of the
    // splash. Qt drops the filter when the dialog is destroyed.
    qApp->installEventFilter(this);
}

bool TSplashF::eventFilter(QObject* watched, QEvent* event)
{
    // After hide() isVisible() is false, so later windows pass without effect. The widget check
    // has to come before the cast.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType() && isVisible()) {
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType art = w->windowType();
        // A window that waits for the user; work shown while the start
        // runs (a progress box) leaves the splash where it is.
        if (w->isWindow() && w->isModal() && art != Qt::Popup && art != Qt::ToolTip) {
            hide();
            // Shown after this event: it takes the keyboard once it is there.
            QTimer::singleShot(0, w, [w] {
                w->raise();
                w->activateWindow();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSplashF::keyReleaseEvent(QKeyEvent* event)
{
    // The modifiers must match exactly: with Ctrl held as well, the splash stays.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::ShiftModifier) {
        close();
        return;
    }
    event->ignore();
}
