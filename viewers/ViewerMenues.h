#pragma once

#include <QString>

#include <functional>

#include "core/ModulEditor.h"

class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// The menu bar, tool bar and field pop-up the viewers of a further
// database share: "&Datei", "B&earbeiten", "Da&tensatz", "S&uchen",
// "&Hilfe". The windows name their record kind and give the commands;
// they add their own entries to the menus returned and refresh the
// entries when a menu opens.
struct TViewerTexte {
    QString Neu;             // "&Neue Adresse"
    QString AlleAnzeigen;    // "Alle Adressen anzeigen"
    QString LoeschenMenue;   // "Adressen l&öschen"
    QString LoeschenEintrag; // "&Gegenwärtig markierte Adresse löschen"
    QString Schliessen;      // "&Beenden"
    int Links = 2;           // entries of the web and mail sub-menus
    QString MailEintrag = QStringLiteral("miSendEmail");   // + 1..Links
    QString WebEintrag = QStringLiteral("miGoToInternet"); // + 1..Links
};

struct TViewerBefehle {
    std::function<void()> Neu, AlleAnzeigen, Loeschen, Schliessen;
    std::function<void(int nummer)> Internet, EMail; // 1..Links
    std::function<void()> Undo;
    std::function<void(TModulEditor::TTextAktion)> Text;
    std::function<void()> Erster, Vorheriger, Naechster, Letzter;
    std::function<void()> Einfuegen, Bearbeiten, Speichern, Entfernen, Abbrechen;
    std::function<void()> FilterSetzen, FilterAufheben;
};

// The commands both viewers carry under the same handler names; each
// viewer adds its text, navigation and filter commands.
template <class Viewer>
TViewerBefehle ViewerRecordBefehle(Viewer* v)
{
    TViewerBefehle b;
    b.Neu = b.Einfuegen = [v] { v->miInsertClick(); };
    b.AlleAnzeigen = [v] { v->ShowAllRecords(); };
    b.Loeschen = b.Entfernen = [v] { v->miDeleteClick(); };
    b.Schliessen = [v] { v->reject(); };
    b.Internet = [v](int n) { v->OpenInternet(n); };
    b.EMail = [v](int n) { v->SendEMail(n); };
    b.Undo = [v] { v->miUndo1Click(); };
    b.Bearbeiten = [v] { v->miEditClick(); };
    b.Speichern = [v] { v->miPostClick(); };
    b.Abbrechen = [v] { v->miCancelClick(); };
    b.FilterAufheben = [v] { v->RemoveFilter(); };
    return b;
}

struct TViewerMenues {
    QMenuBar* Leiste = nullptr; // "MainMenu1"
    QToolBar* Werkzeug = nullptr; // "ToolBar1": TBInsert, TBAlleAdressen, TBEMail, TBInternet, TBMarkAll, TBCut, TBCopy, TBPaste, TBHelp
    QMenu* Datei = nullptr;
    QMenu* Bearbeiten = nullptr;
    QMenu* Datensatz = nullptr;
    QMenu* Suchen = nullptr;
    QMenu* Feld = nullptr; // "PMEDBEdit"
};

// Entries carry their component names: miNeu, miAlleAnzeigen, miLoeschen,
// the link entries (TViewerTexte), miBeenden1, miUndo1, miCut, miCopy,
// miPaste, miDeleteText, miMarkieren, miFirst .. miLast, miInsert, miEdit,
// miPost, miDelete, miCancel, miSuchfiltersetzen, miSuchfilteraufheben,
// miHilfeindex1 (the help index); the pop-up pmiUndo .. pmiEdit.
TViewerMenues BaueViewerMenues(QWidget& fenster, const TViewerTexte& texte, const TViewerBefehle& befehle);

// The link entries of "&Datei" for the record's addresses: the first shows
// its address or "[Leer]" (then disabled), the others only when filled.
void SetViewerLinkEintraege(QWidget& fenster, const QStringList& mail, const QStringList& web);

// Cut, copy, paste and mark all of the menus follow the tool buttons;
// delete needs a selection in the focused field, undo what kannUndo says.
void SetViewerTextEintraege(QWidget& fenster, QWidget* fokus, bool kannUndo, bool popup);

// Help, once the window is built: F1 opens the topic of the focused control
// (in a menu: of the highlighted item), else the help index. The task (art
// 2) and note (3) viewers' commands take their windows' topics; the others
// have those of the shared record and filter bars.
void SetViewerHilfe(QWidget& fenster, int art);
