#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The openers of the administration dialogs, each as the windows call
// it: created over the owner, centred, shown modally with the caller's
// modal-state numbers, released on return.

// Pick-list editor; on OK liste holds the edited entries.
bool ZeigeAuswahlliste(QWidget* owner, QStringList& liste, int listNr, int datenArt, bool sortiert,
                       const QString& titel, const QString& eintragName, const QString& eingabeLabel,
                       const QString& dbFeld, int modalStatus, int danach);
// Caption editor of the kind's caption list; true on OK.
bool ZeigeFeldbeschriftungen(QWidget* owner, int datenArt, const QString& startCaption, int modalStatus, int danach);
// Column editor of the kind's grid columns; true when it wrote them.
bool ZeigeSpalteneditor(QWidget* owner, int datenArt, int modalStatus, int danach);
// Number-generator settings (generatorArt 0 addresses with nummerFeld 1/2, 1 appointment ID).
void ZeigeIDGenerator(QWidget* owner, int generatorArt, int nummerFeld, int modalStatus, int danach);
// Colour schemes on page seite; on OK ColorSchema and GridColors hold the
// new colours; true on OK.
bool ZeigeFarbschema(QWidget* owner, int seite);
// Replacement request for anzahl addresses; PUpdate.OK tells the answer.
void ZeigeFeldErsetzen(QWidget* owner, int anzahl);
void ZeigeEMailTextvorlage(QWidget* owner);
void ZeigeProtokoll(QWidget* owner);
void ZeigeInfo(QWidget* owner);

// Installs the dialogs the module windows reach through ModulDialoge
// (sort orders, pick lists, captions, columns, the appointment ID generator).
void InstallAdminDialoge();
