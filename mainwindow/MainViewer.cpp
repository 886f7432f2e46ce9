/*
 * Fills the two slots of the global AdressDialoge with the viewer functions ShowPostAdresse and
 * ShowBildAnzeige.
 */
#include "mainwindow/MainViewer.h"

#include <QWidget>

#include "core/AdressDialoge.h"
#include "viewers/BildAnzeigeForm.h"
#include "viewers/PostAdresseForm.h"

void InstallAdressDialoge()
{
    AdressDialoge.PostAdresse = ShowPostAdresse;
    AdressDialoge.BildAnzeige = ShowBildAnzeige;
}
