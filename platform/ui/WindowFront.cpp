/*
 * Makes a hidden or minimised window visible, then raises it and asks for activation.
 */
#include "platform/ui/WindowFront.h"

#include <QWidget>

namespace ui {

void BringToFront(QWidget& window)
{
    if (!window.isVisible())
        window.show();
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
}

} // namespace ui
