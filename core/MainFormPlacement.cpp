#include "core/MainFormPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/RegistrySettings.h"
#include "platform/ui/Bildschirm.h"

namespace {

bool aufEinemBildschirm(const QRect& rect)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect))
            return true;
    return false;
}

} // namespace

void SaveMainFormPlacement(const QWidget& window)
{
    TFensterPlatz platz;
    platz.Anzeige = window.isMinimized() ? TFensterPlatz::Minimiert
        : window.isMaximized()           ? TFensterPlatz::Maximiert
                                         : TFensterPlatz::Normalzustand;
    platz.Normal = window.isMinimized() || window.isMaximized() ? window.normalGeometry() : window.geometry();
    if (!platz.Normal.isValid())
        platz.Normal = window.geometry();
    WriteMainFormPlacement(platz);
}

void RestoreMainFormPlacement(QWidget& window)
{
    const std::optional<TFensterPlatz> platz = ReadMainFormPlacement();
    // A window placed on a screen that is no longer attached would open
    // where nobody can see it.
    QScreen* screen = nullptr;
    if (platz && aufEinemBildschirm(platz->Normal))
        screen = QGuiApplication::screenAt(platz->Normal.center());
    if (!screen)
        screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect verfuegbar = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    PlaceMainForm(window, platz && aufEinemBildschirm(platz->Normal) ? platz : std::nullopt,
                  screen ? screen->geometry().width() : 1024, verfuegbar);
}

void PlaceMainForm(QWidget& window, const std::optional<TFensterPlatz>& platz, int bildschirmBreite,
                   const QRect& verfuegbar)
{
    if (!platz || !verfuegbar.intersects(platz->Normal)) {
        window.setGeometry(StandardMainFormRect(bildschirmBreite));
        FitToScreen(window, verfuegbar);
        return;
    }
    // The stored place is the client area. A place stored on a larger
    // screen is shrunk into this one, and one at the screen's edge moved
    // in, so that the title bar and the lower edge show.
    window.setGeometry(ui::ClientImBereich(platz->Normal, verfuegbar, ui::Rahmen(window)));
    if (platz->Anzeige == TFensterPlatz::Maximiert)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    else if (platz->Anzeige == TFensterPlatz::Minimiert)
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
}

void FitToScreen(QWidget& window, const QRect& verfuegbar)
{
    // Room for the title bar and frame, which the window's geometry leaves out.
    constexpr int kRahmen = 40;
    QRect r = window.geometry();
    // A large screen shows more of the list.
    if (verfuegbar.width() >= 1280 && verfuegbar.height() >= 960)
        r.setSize(QSize(1180, 940));
    const int rand = r.x() - verfuegbar.x() > 0 ? qMin(r.x() - verfuegbar.x(), 10) : 0;
    r.setWidth(qMin(r.width(), verfuegbar.width() - 2 * rand));
    r.setHeight(qMin(r.height(), verfuegbar.height() - 2 * rand - kRahmen));
    window.resize(r.size());
    // move() places the frame: the title bar stays on the screen.
    window.move(verfuegbar.topLeft() + QPoint(rand, rand));
}
