#include "core/MainFormPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/RegistrySettings.h"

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
    if (!platz || !aufEinemBildschirm(platz->Normal)) {
        const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        window.setGeometry(StandardMainFormRect(screen ? screen->geometry().width() : 1024));
        return;
    }
    window.setGeometry(platz->Normal);
    if (platz->Anzeige == TFensterPlatz::Maximiert)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    else if (platz->Anzeige == TFensterPlatz::Minimiert)
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
}
