/*
 * Shows the hints of a window's controls in a status panel and finds the help topic for a control
 * or menu item. Two event filters do the watching, one on the whole application for hints and one
 * on the window's menus for F1; both are children of the window and are deleted with it. Topics
 * and the hint switch are dynamic properties on the widgets and actions themselves, so the setters
 * and the lookups share no other state.
 */
#include "platform/ui/HintPanel.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVariant>

namespace ui {

namespace {

// Property keys shared by setters and readers. A property that was not set reads as an invalid
// QVariant, whose toInt() is 0, which the lookups take as no topic.
const char* const kHelpContext = "mvHelpContext";
const char* const kShowHint = "mvShowHint";

// Watches the whole application, since the hints of a window's controls
// reach the window only through their own events.
class HintFilter : public QObject {
public:
    HintFilter(QWidget& window, QLabel& panel, std::function<bool()> showToolTips)
        : QObject(&window)
        , m_window(&window)
        , m_panel(&panel)
        , m_showToolTips(std::move(showToolTips))
    {
        qApp->installEventFilter(this);
    }

    // Returning true swallows the event, which happens just for a ToolTip event whose tip is to
    // stay hidden. Enter and StatusTip events update the panel and travel on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Enter && type != QEvent::ToolTip && type != QEvent::StatusTip)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Dialogs and pop-ups opened from the window are windows of their own, so their controls
        // fail the window() test and leave the panel alone.
        if (!w || w->window() != m_window || w->toolTip().isEmpty())
            return false;
        if (m_panel)
            m_panel->setText(QLatin1Char(' ') + w->toolTip());
        if (type != QEvent::ToolTip)
            return false;
        const QVariant eigen = w->property(kShowHint);
        // Either switch can hide the tip, neither can force it: a control set to true still shows
        // none while m_showToolTips gives false. A control without the property counts as on.
        return (eigen.isValid() && !eigen.toBool()) || (m_showToolTips && !m_showToolTips());
    }

private:
    QWidget* m_window;
    QPointer<QLabel> m_panel;
    std::function<bool()> m_showToolTips;
};

// F1 on a highlighted item of the menus it watches.
class MenuHelpFilter : public QObject {
public:
    MenuHelpFilter(QWidget& window, std::function<void(int)> showHelp)
        : QObject(&window)
        , m_showHelp(std::move(showHelp))
    {
        for (QMenu* menu : window.findChildren<QMenu*>())
            menu->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is tested first because the cast to QKeyEvent is valid for key events alone.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu)
            return false;
        // Read before the menus close, while the highlighted item is still known.
        const int context = MenuHelpContext(*menu, menu->activeAction());
        // The menus close first, so the topic is not hidden behind them.
        QMenu* oben = menu;
        // Climbs from a submenu to the outermost menu; the cast gives null at a menu bar or other
        // widget, which ends the loop.
        while (auto* darueber = qobject_cast<QMenu*>(oben->parentWidget()))
            oben = darueber;
        oben->close();
        if (m_showHelp)
            m_showHelp(context);
        return true;
    }

private:
    std::function<void(int)> m_showHelp;
};

} // namespace

void InstallHintPanel(QWidget& window, QLabel& panel, std::function<bool()> showToolTips)
{
    new HintFilter(window, panel, std::move(showToolTips));
}

void SetShowHint(QWidget& control, bool show)
{
    control.setProperty(kShowHint, show);
}

void SetHelpContext(QWidget& control, int helpContext)
{
    control.setProperty(kHelpContext, helpContext);
}

int HelpContextOf(const QWidget* control)
{
    // The walk stops after the window itself; without that test a dialog would take over the topic
    // of the window it belongs to. A value of 0 or less counts as unset, so it cannot mask a
    // parent's topic: a field with 0 in a group box with 40 gives 40.
    for (const QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const int context = w->property(kHelpContext).toInt();
        if (context > 0)
            return context;
    }
    return 0;
}

void SetHelpContext(QAction& item, int helpContext)
{
    item.setProperty(kHelpContext, helpContext);
}

// A QMenu is also a QWidget, so it must be tried before the plain controls. Its topic belongs on
// its menuAction(), where MenuHelpContext looks; on the widget it would not be found there.
void SetHelpContextOf(QWidget& window, const QString& name, int helpContext)
{
    if (auto* item = window.findChild<QAction*>(name))
        SetHelpContext(*item, helpContext);
    else if (auto* menu = window.findChild<QMenu*>(name))
        SetHelpContext(*menu->menuAction(), helpContext);
    else if (auto* control = window.findChild<QWidget*>(name))
        SetHelpContext(*control, helpContext);
}

// Accepts a null item and then starts with the menu. An item without a topic, in a submenu whose
// opening item has 120, gives 120.
int MenuHelpContext(const QMenu& menu, const QAction* item)
{
    if (item) {
        if (const int context = item->property(kHelpContext).toInt(); context > 0)
            return context;
    }
    for (const QMenu* m = &menu; m; m = qobject_cast<const QMenu*>(m->parentWidget()))
        if (const int context = m->menuAction()->property(kHelpContext).toInt(); context > 0)
            return context;
    return 0;
}

void InstallMenuHelp(QWidget& window, std::function<void(int)> showHelp)
{
    new MenuHelpFilter(window, std::move(showHelp));
}

} // namespace ui
