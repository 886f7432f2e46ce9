/*
 * Creates a button owned by its parent, switching off the autoDefault that Qt gives buttons inside
 * dialogs.
 */
#include "platform/ui/Knopf.h"

#include <QPushButton>

namespace ui {

QPushButton* MakeKnopf(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace ui
