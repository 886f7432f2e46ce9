#pragma once

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QString;
class QWidget;

namespace ui {

// Writes the hint (tool tip) of the control the mouse is on into a status
// panel of its window, " " + hint, as soon as the mouse enters it. The
// tool tip itself stays hidden while showToolTips (when given) gives false
// or the control's own switch (SetShowHint) is off; the panel still shows
// the hint. Lives as long as the window.
void InstallHintPanel(QWidget& window, QLabel& panel, std::function<bool()> showToolTips);

// Whether the control shows its hint as a tool tip (on by default).
void SetShowHint(QWidget& control, bool show);

// A control's help topic; 0 for none. HelpContextOf asks the control, then
// its parents up to the window.
void SetHelpContext(QWidget& control, int helpContext);
int HelpContextOf(const QWidget* control);

// The topic of the window's item, menu or control of that name (its
// objectName), in this order; nothing when none has it.
void SetHelpContextOf(QWidget& window, const QString& name, int helpContext);

// A menu item's help topic; 0 for none. MenuHelpContext asks the item,
// then the items that open the menus it sits in.
void SetHelpContext(QAction& item, int helpContext);
int MenuHelpContext(const QMenu& menu, const QAction* item);

// F1 while an item of one of the window's menus (menu bar and pop-ups) is
// highlighted closes the menus and hands the item's topic to showHelp (0:
// none, the index). Covers the menus that exist when it is called.
void InstallMenuHelp(QWidget& window, std::function<void(int)> showHelp);

} // namespace ui
