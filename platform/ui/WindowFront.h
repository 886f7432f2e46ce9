#pragma once

class QWidget;

namespace ui {

// Shows a window that may be hidden or minimised and brings it to the
// front with the keyboard focus.
void BringToFront(QWidget& window);

} // namespace ui
