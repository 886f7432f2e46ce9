#include "platform/ui/HintPanel.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVariant>

namespace ui {

namespace {

const char* const kHelpContext = "mvHelpContext";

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

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Enter && type != QEvent::ToolTip && type != QEvent::StatusTip)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != m_window || w->toolTip().isEmpty())
            return false;
        if (m_panel)
            m_panel->setText(QLatin1Char(' ') + w->toolTip());
        return type == QEvent::ToolTip && m_showToolTips && !m_showToolTips();
    }

private:
    QWidget* m_window;
    QPointer<QLabel> m_panel;
    std::function<bool()> m_showToolTips;
};

} // namespace

void InstallHintPanel(QWidget& window, QLabel& panel, std::function<bool()> showToolTips)
{
    new HintFilter(window, panel, std::move(showToolTips));
}

void SetHelpContext(QWidget& control, int helpContext)
{
    control.setProperty(kHelpContext, helpContext);
}

int HelpContextOf(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const int context = w->property(kHelpContext).toInt();
        if (context > 0)
            return context;
    }
    return 0;
}

} // namespace ui
