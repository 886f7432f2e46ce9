#pragma once

#include <functional>

class QLabel;
class QWidget;

namespace ui {

// Writes the hint (tool tip) of the control the mouse is on into a status
// panel of its window, " " + hint, as soon as the mouse enters it. While
// showToolTips gives false the tool tips themselves stay hidden; the panel
// still shows the hint. Lives as long as the window.
void InstallHintPanel(QWidget& window, QLabel& panel, std::function<bool()> showToolTips);

// A control's help topic; 0 for none. HelpContextOf asks the control, then
// its parents up to the window.
void SetHelpContext(QWidget& control, int helpContext);
int HelpContextOf(const QWidget* control);

} // namespace ui
