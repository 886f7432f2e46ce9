#pragma once

#include <QString>

#include <functional>

class QWidget;
class TKRDB;
namespace db {
class Query;
}

// The postal-address dialog and the enlarged picture serve the main
// window's address editor and the address viewer; they live above core.
// mainwindow installs them at start; while one is empty, the main window's
// button and menu item for it stay disabled.

// The record a postal-address dialog writes into.
struct TPostAdresseZiel {
    int Modus = 1;         // 1 the main window's address, 2 the address viewer's
    int AnschriftArt = 1;  // built from address 1 or address 2
    TKRDB* Modul = nullptr; // its address module (QMain holds the record)
    QString Ordner;        // the folder of its address table
    // The window's edit command; it puts the record into edit state.
    std::function<void()> Bearbeiten;
    // Shows the editor's page "Postadresse" (may be empty).
    std::function<void()> ZeigeSeite;
};

struct TAdressDialoge {
    std::function<void(QWidget* owner, const TPostAdresseZiel& ziel)> PostAdresse;
    // The picture file enlarged, with the window's caption.
    std::function<void(QWidget* owner, const QString& datei, const QString& caption)> BildAnzeige;
};
extern TAdressDialoge AdressDialoge;
