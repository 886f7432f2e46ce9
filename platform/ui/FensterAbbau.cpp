#include "platform/ui/FensterAbbau.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/ui/DataBinding.h"
#include "platform/ui/ListenZiehen.h"

namespace ui {

void FensterAbbau(QWidget* fenster)
{
    if (!fenster)
        return;
    for (DataBinding* binding : fenster->findChildren<DataBinding*>())
        binding->Trennen();
    for (ListenZiehen* ziehen : fenster->findChildren<ListenZiehen*>())
        ziehen->Trennen();

    // Filters are the window itself and the helper objects it owns; a child
    // widget that filters its own parts goes with them.
    const QList<QObject*> kinder = fenster->findChildren<QObject*>();
    QList<QObject*> filter{fenster};
    for (QObject* o : kinder)
        if (!o->isWidgetType())
            filter << o;
    QList<QObject*> beobachtet = kinder;
    beobachtet << fenster;
    if (QCoreApplication::instance())
        beobachtet << QCoreApplication::instance();
    for (QObject* o : std::as_const(beobachtet))
        for (QObject* f : std::as_const(filter))
            o->removeEventFilter(f);
}

} // namespace ui
