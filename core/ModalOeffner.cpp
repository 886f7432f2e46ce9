#include "core/ModalOeffner.h"

#include <QDialog>
#include <QWidget>

#include <cmath>

#include "core/Globals.h"
#include "platform/ui/Dialogs.h"

void ZentriereUeber(QWidget& fenster, const QWidget* owner)
{
    if (!owner)
        return;
    const QRect o = owner->frameGeometry();
    fenster.move(int(std::nearbyint(o.left() + (o.width() - fenster.width()) / 2.0)),
                 int(std::nearbyint(o.top() + (o.height() - fenster.height()) / 2.0)));
}

int ZeigeModal(QDialog& dialog, QWidget* owner, int modalStatus, int danach)
{
    ZentriereUeber(dialog, owner);
    ModalStatus = modalStatus;
    struct Zurueck {
        int wert;
        ~Zurueck() { ModalStatus = wert; }
    } zurueck{danach};
    return ui::dialogs().execModal(dialog);
}
