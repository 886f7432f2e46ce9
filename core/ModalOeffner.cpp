#include "core/ModalOeffner.h"

#include <QDialog>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "platform/ui/Bildschirm.h"
#include "platform/ui/Dialogs.h"

namespace {

// The size the window will show with: a window not yet shown and not sized
// by its maker takes its layout's size only when it is shown, which is too
// late to centre it. The screen may make it smaller again.
void GroesseFestlegen(QWidget& fenster)
{
    if (fenster.isVisible())
        return;
    fenster.ensurePolished();
    if (QLayout* layout = fenster.layout())
        layout->activate();
    if (!fenster.testAttribute(Qt::WA_Resized))
        fenster.adjustSize();
    // Wide enough for its whole title, as far as it may grow.
    const int titel = ui::TitelBreite(fenster);
    if (!(fenster.windowFlags() & Qt::FramelessWindowHint) && fenster.width() < titel)
        fenster.resize(std::min(titel, fenster.maximumWidth()), fenster.height());
}

} // namespace

void ZentriereUeber(QWidget& fenster, const QWidget* owner)
{
    if (!owner)
        return;
    GroesseFestlegen(fenster);
    const QRect o = owner->frameGeometry();
    const QPoint mitte(int(std::nearbyint(o.left() + (o.width() - fenster.width()) / 2.0)),
                       int(std::nearbyint(o.top() + (o.height() - fenster.height()) / 2.0)));
    // The window with its frame (estimated while it has none) whole in the
    // free area of the screen: made smaller when it is larger, then moved in.
    const QMargins rahmen = ui::Rahmen(fenster);
    const QRect aussen(mitte, fenster.size().grownBy(rahmen));
    const QRect drin = ui::ClientImBereich(aussen, ui::FreierBereich(fenster), QMargins());
    if (drin.size() != aussen.size())
        fenster.resize(drin.size().shrunkBy(rahmen));
    fenster.move(drin.topLeft());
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
