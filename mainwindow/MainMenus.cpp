// The main menu: its eleven menus and the states each menu takes when it
// opens (mmi...Click). Items of commands that are not in the program yet
// stand in their place, disabled; WireMenuItem gives them their command.

#include "mainwindow/Main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include "core/AdressBearbeitung.h"
#include "core/AdressDialoge.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "mainwindow/AdressListe.h"
#include "core/EMailLinks.h"
#include "mainwindow/MainUebersicht.h"

namespace {

// An item whose command is not in the program yet carries this property;
// the menu states never enable it.
constexpr const char* kOhneBefehl = "ohneBefehl";

const QString kLeer = QStringLiteral("[Leer]");

// Reads a dynamic property. An action that does not carry it yields an invalid QVariant, which
// converts to false, so actions made by other means than MenuItem count as having a command.
bool ohneBefehl(const QAction* a)
{
    return a->property(kOhneBefehl).toBool();
}

} // namespace

// Makes an item in its starting state: named, marked as without command and disabled. The item is
// returned so that callers can chain setVisible or setCheckable. WireMenuItem later lifts the mark
// through the same name.
QAction* TKR1F::MenuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys)
{
    // The menu owns the action it creates here, so nobody has to delete it.
    QAction* a = menu->addAction(caption);
    // The object name is the key by which the wiring and the menu states find the item again, so
    // it has to be unique in the window. The characters are copied, so name may point into a
    // temporary.
    a->setObjectName(QLatin1String(name));
    if (!keys.isEmpty())
        a->setShortcut(keys);
    // Mark and disabled state belong together: setEnabled alone would be undone by the next menu
    // state, while the mark makes SetMenuItemEnabled hold the item down.
    a->setProperty(kOhneBefehl, true);
    a->setEnabled(false);
    return a;
}

// Turns a placeholder into a working item: lifts the mark, enables the item and connects the
// command. The item must exist by then; for an unknown name nothing is connected and the result is
// nullptr. Connections add up, so wiring the same name twice runs both commands on one click.
QAction* TKR1F::WireMenuItem(const char* name, std::function<void()> befehl)
{
    QAction* a = action(name);
    if (!a)
        return nullptr;
    // Without this line the item would work until its menu is opened, and then SetMenuItemEnabled
    // would disable it again.
    a->setProperty(kOhneBefehl, false);
    a->setEnabled(true);
    // The window is the context object, so the connection ends with it. The inner lambda drops the
    // checked argument of triggered, which the commands do not take.
    connect(a, &QAction::triggered, this, [befehl = std::move(befehl)] { befehl(); });
    return a;
}

// Joins the wish of a menu state with the mark: enabled = true on an item that still carries
// kOhneBefehl gives true && false, and the item stays disabled. The menu states can therefore name
// items before they have a command. A name without an action is passed over.
void TKR1F::SetMenuItemEnabled(const char* name, bool enabled)
{
    if (QAction* a = action(name))
        a->setEnabled(enabled && !ohneBefehl(a));
}

// Works in three steps whose order matters: create the items, wire the commands, connect the menus
// to their state methods. WireMenuItem looks items up by name, so a call placed before the
// creation of its item would find nothing.
void TKR1F::BuildMenus()
{
    // The captions contain umlauts and are read as UTF-8; the names are plain ASCII, for which
    // Latin-1 is enough.
    const auto menu = [this](const char* name, const char* caption) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QLatin1String(name));
        return m;
    };
    const auto sub = [](QMenu* parent, const char* name, const char* caption) {
        QMenu* m = parent->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // Hands the action back, so that a line below can hide it or make it checkable in the same
    // statement.
    const auto item = [this](QMenu* m, const char* name, const char* caption, const QKeySequence& keys = {}) {
        return MenuItem(m, name, QString::fromUtf8(caption), keys);
    };
    // Shorthand for runs of items without a shortcut; an item with a key has to go through item
    // directly. The items appear in the order of the list.
    const auto liste = [&](QMenu* m, std::initializer_list<std::pair<const char*, const char*>> items) {
        for (const auto& [name, caption] : items)
            item(m, name, caption);
    };

    // ---- &Datei
    QMenu* datei = menu("mmiDatei", "&Datei");
    item(datei, "miNeueAdresse1", "&Neue Adresse", QKeySequence(Qt::CTRL | Qt::Key_N));
    QMenu* alle = sub(datei, "miAlleAdressenanzeigen1", "Alle Adressen an&zeigen");
    item(alle, "miInEingabereihenfolge1", "In &Eingabereihenfolge");
    item(alle, "miAlleBenutzerdefiniert1", "Mit aktuell &benutzerdefinierter Sortierung");
    datei->addSeparator();
    item(datei, "miAktuelleLoeschen1", "&Gegenwärtig markierte Adresse löschen");
    item(datei, "miAlleLoeschen1", "&Alle angezeigten Adressen löschen");
    datei->addSeparator();
    QMenu* mail = sub(datei, "miEMailsenden1", "&E-Mail senden...");
    // The captions of these link items are placeholders; mmiDateiClick replaces them through
    // SetLinkItems each time the menu opens.
    item(mail, "miSendEmail1", "[Leer]");
    item(mail, "miSendEmail2", "[Leer]");
    QMenu* web = sub(datei, "miInternetverbindung1", "&Internetverbindung zu...");
    item(web, "miGoToInternet1", "[Leer]");
    item(web, "miGoToInternet2", "[Leer]");
    datei->addSeparator();
    QMenu* drucken = sub(datei, "miDrucken1", "&Drucken");
    liste(drucken, {{"miGesamtbericht1", "&Gesamtbericht - Übersicht"},
                    {"miAufgabenliste1", "&Aufgabenliste..."},
                    {"miNamensliste1", "Namensliste..."}});
    drucken->addSeparator();
    liste(drucken, {{"miListen1", "&Listen..."},
                    {"miETKEinzel1", "&Etiketten - Einzel- / Mehrfachdruck..."},
                    {"miETKSerien1", "Etiketten - &Seriendruck..."},
                    {"miENVEinzel1", "&Umschläge - Einzeldruck..."},
                    {"miENVSerien1", "Umschläge - Se&riendruck..."}});
    drucken->addSeparator();
    liste(drucken, {{"miReportErstellen1", "Report &erstellen..."},
                    {"miReportbearbeiten1", "Report &bearbeiten..."},
                    {"miReportDruckenAlle1", "Report drucken - &alle angezeigten Adressen..."},
                    {"miReportDruckenAktueller1", "Report drucken - a&ktuelle Adresse..."}});
    item(datei, "miSpeichernunter1", "&Gesamtübersicht speichern unter...");
    datei->addSeparator();
    QMenu* verwenden = sub(datei, "miDatenbankverwenden1", "Datenbank &verwenden");
    // Creates miRegDB0 to miRegDB9. The digit is the index into RegDB, and SetRegDBItems rebuilds
    // the same names from prefix and number, so names and count have to change together. The
    // Latin-1 buffer lives until the end of the statement, which is enough because MenuItem copies
    // the name.
    for (int i = 0; i < 10; ++i)
        item(verwenden, QStringLiteral("miRegDB%1").arg(i).toLatin1().constData(), "[LEER]");
    // Hidden here, while mmiDateiClick still keeps its enabled state up to date.
    item(datei, "miRegistrierteDatenbanken1", "&Registrierte Datenbanken...")->setVisible(false);
    datei->addSeparator();
    item(datei, "miAusblenden1", "Programm &ausblenden");
    item(datei, "miBeenden1", "&Beenden");

    // ---- B&earbeiten
    QMenu* bearbeiten = menu("mmiBearbeiten", "B&earbeiten");
    item(bearbeiten, "miUndo1", "&Rückgängig", QKeySequence(Qt::CTRL | Qt::Key_Z));
    bearbeiten->addSeparator();
    item(bearbeiten, "miCut", "&Ausschneiden", QKeySequence(Qt::CTRL | Qt::Key_X));
    item(bearbeiten, "miCopy", "&Kopieren", QKeySequence(Qt::CTRL | Qt::Key_C));
    item(bearbeiten, "miPaste", "&Einfügen", QKeySequence(Qt::CTRL | Qt::Key_V));
    item(bearbeiten, "miMarkieren", "Alles &markieren", QKeySequence(Qt::CTRL | Qt::Key_A));
    item(bearbeiten, "miDeleteText", "&Löschen");
    bearbeiten->addSeparator();
    liste(bearbeiten, {{"miFeldinhalteErsetzen1", "&Feldinhalte ersetzen..."},
                       {"miPostanschriftkopieren1", "&Postanschrift kopieren (aus Adresse)"},
                       {"miPostanschriftkopieren2", "Postanschrift kopieren (aus Adresse 2)"}});

    // ---- Da&tensatz
    QMenu* datensatz = menu("mmiDatensatz", "Da&tensatz");
    item(datensatz, "miFirst", "&Erster Datensatz");
    item(datensatz, "miPrior", "&Vorheriger Datensatz", QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    item(datensatz, "miNext", "&Nächster Datensatz", QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    item(datensatz, "miLast", "&Letzter Datensatz");
    datensatz->addSeparator();
    item(datensatz, "miInsert", "Neuer &Datensatz");
    item(datensatz, "miEdit", "Datensatz &bearbeiten");
    item(datensatz, "miPost", "Datensatz &speichern", QKeySequence(Qt::CTRL | Qt::Key_S));
    item(datensatz, "miDelete", "Datensatz l&öschen");
    item(datensatz, "miCancel", "Datensatzbearbeitung &abbrechen");
    datensatz->addSeparator();
    item(datensatz, "miAdresskopie1", "&Datensatzkopie erstellen...", QKeySequence(Qt::ALT | Qt::Key_A));
    item(datensatz, "miPostadresseerstellen1", "Postadresse aus \"ADRESSE\" erstellen...");
    item(datensatz, "miPostAdresseerstellen2", "Postadresse aus \"ADRESSE 2\" erstellen...");
    datensatz->addSeparator();
    item(datensatz, "miNeueNummererzeugen1", "Neue Nummer erzeugen");
    item(datensatz, "miNeueNummer2erzeugen1", "Neue Nummer 2 erzeugen");

    // ---- Aus&gabe (the overview commands)
    // Its key is G: Alt+A makes a record copy.
    QMenu* ausgabe = menu("mmiAusgabe", "Aus&gabe");
    // These four captions last until the menu is first opened; then mmiAusgabe1Click sets its own
    // texts with the period appended.
    liste(ausgabe, {{"miEreignisse1", "&Aktuelle Ereignisübersicht (inkl. Aufgaben)"},
                    {"miAktuelleTermine1", "Aktuelle Terminübersicht"},
                    {"miAktuelleNotizen1", "Aktuelle Notizübersicht"},
                    {"miAktuelleFeiertage1", "Aktuelle Feiertagsübersicht"}});
    // This item and the next are hidden but get a command further down, so making them visible is
    // enough to use them.
    item(ausgabe, "miGesamtTermineBevorstehend", "Gesamtübersicht aller bevorstehenden Termine")->setVisible(false);
    item(ausgabe, "miGesamtTermineEingetragen", "Gesamtübersicht aller eingetragenen Termine")->setVisible(false);
    ausgabe->addSeparator();
    liste(ausgabe, {{"miEreignisseErstellen1", "Aktuelle &Ereignisübersicht konfigurieren..."},
                    {"miJahrestag1", "Jahresereignisübersicht erstellen..."},
                    {"miTerminGesamtUebersichtErstellen", "&Termin-Gesamtübersicht erstellen..."},
                    {"miNamenstagsuebersicht1", "&Namenstagsübersicht erstellen..."},
                    {"miFeiertagsuebersicht1", "Jahres-&Feiertagsübersicht erstellen..."}});

    // ---- S&uchen
    QMenu* suchen = menu("mmiSuchen", "S&uchen");
    item(suchen, "miSuchassistent1", "Such&assistent...", QKeySequence(Qt::Key_F9));
    item(suchen, "miInGesamtUebersichtSuchen1", "In &Gesamtübersicht suchen...", QKeySequence(Qt::CTRL | Qt::Key_F));
    // F3 turns the editor's pages; the next match has its own item.
    item(suchen, "miWeitersuchen1", "&Weitersuchen");
    suchen->addSeparator();
    QMenu* vts = sub(suchen, "miVolltextsuche1", "Volltextsuche");
    // The check mark is not kept by the item: mmiSuchenClick sets it from the visibility of
    // PanelVTS when the menu opens.
    item(vts, "miVTSAnzeigen1", "&Anzeigen", QKeySequence(Qt::Key_F8))->setCheckable(true);
    item(vts, "miVTSStarten1", "&Starten");
    item(vts, "miVTSAufheben1", "A&ufheben");
    suchen->addSeparator();
    item(suchen, "miFiltersetzen1", "&Suchfilter setzen");
    item(suchen, "miFilteraufheben1", "Suchfilter &aufheben");

    // ---- Datenbank
    QMenu* datenbank = menu("mmiDatenbank", "Datenbank");
    item(datenbank, "miDatenbankverwalten1", "Datenbanken &verwalten...");
    item(datenbank, "miRegDB", "&Registrierte Datenbanken...");
    item(datenbank, "miMultiDBAbfrage1", "Multi-Datenbank-Abfrage konfigurieren...");
    QMenu* verwenden2 = sub(datenbank, "miDatenbankverwenden2", "Datenbank &verwenden");
    // The underscore keeps this second set (miRegDB_0 to miRegDB_9) apart from miRegDB0 to
    // miRegDB9 in the menu Datei. Lookups compare the full name, so the plain miRegDB above does
    // not clash with either.
    for (int i = 0; i < 10; ++i)
        item(verwenden2, QStringLiteral("miRegDB_%1").arg(i).toLatin1().constData(), "[LEER]");

    // ---- Ansicht (pages and panels)
    QMenu* ansicht = menu("mmiAnsicht", "Ansicht");
    item(ansicht, "miSeiteUebersicht", "&Gesamtübersicht");
    item(ansicht, "miSeiteDetail", "&Detailübersicht");
    item(ansicht, "miSeiteDaten", "Daten&verwaltung");
    ansicht->addSeparator();
    item(ansicht, "miInfoPanel1", "Info-Panel")->setCheckable(true);
    item(ansicht, "miTaskPanel1", "Aufgabenliste")->setCheckable(true);
    item(ansicht, "miToolBar1", "&Symbolleiste")->setCheckable(true);
    item(ansicht, "miStandardansicht1", "Standardansicht");

    // ---- &Organisation
    QMenu* organisation = menu("mmiOrganisation", "&Organisation");
    QMenu* sortierung = sub(organisation, "miSortierung1", "&Sortierung");
    // The two sort items are not in an action group. That they exclude each other comes from
    // mmiOrganisationClick, which compares one sort value with 0 for the first and 1 for the
    // second.
    item(sortierung, "miEingabereihenfolge1", "&Eingabereihenfolge")->setCheckable(true);
    item(sortierung, "miBenutzerdefiniert1", "&Benutzerdefiniert")->setCheckable(true);
    sortierung->addSeparator();
    item(sortierung, "miDefinieren1", "&Definieren...");
    // mmiOrganisationClick finds this submenu by its object name and walks through its actions, so
    // the name here and there must stay the same. An item added to the submenu gets its state
    // there without being listed.
    QMenu* auswahl = sub(organisation, "miAuswahllisten1", "&Auswahllisten bearbeiten");
    // Captions follow the field captions (SetMenuItemsAuswahlliste).
    for (const char* name :
         {"miAnreden1", "miTitel1", "miNachnamen1", "miVornamen1", "miFirma1", "miFirma2", "miBranchen1",
          "miAbteilung1", "miPosition1", "miBerufe1", "miStrassennamen1", "miPostleitzahlen1", "miOrtsnamen1",
          "miBundesland1", "miLaender1", "miTelefon1", "miTMobil1", "miEMail1", "miInternet1", "miNamenstag1",
          "miKategorie1", "miStatus1", "miGruppen1", "miZuordnung1", "miZuordnung2", "miPersoenlich1",
          "miPersoenlich2", "miS_Kontakt1", "miS_Kontakt2", "miS_Kontakt3", "miS_Kontakt4", "miZusatz1",
          "miZusatz2", "miZusatz3", "miZusatz4", "miZusatz5", "miZusatz6", "miZusatz7", "miZusatz8"})
        item(auswahl, name, "...");
    // Works on the item made by the loop above, so the name has to stay in that list.
    action("miNamenstag1")->setVisible(false);
    auswahl->addSeparator();
    liste(auswahl, {{"miStrassennamen21", "Straße (Adresse 2)..."},
                    {"miPostleitzahlen21", "PLZ (Adresse 2)..."},
                    {"miOrtsnamen21", "Ort (Adresse 2)..."},
                    {"miBundesland2", "Bundesland (Adresse 2)..."}});
    // Hidden as a pair with nothing else changed: the entry keeps its place in the order and can
    // be shown again by name.
    action("miPostleitzahlen21")->setVisible(false);
    organisation->addSeparator();
    liste(organisation, {{"miFeldbeschriftungen1", "&Feldbeschriftungen bearbeiten..."},
                         {"miSpaltenEditor", "S&palteneigenschaften - Datenverwaltung bearbeiten..."},
                         {"miNrGenerator", "Nummer-Generator initialisieren..."},
                         {"miNr2Generator1", "Nummer2-Generator initialisieren..."}});
    organisation->addSeparator();
    liste(organisation, {{"miEreignistextebearbeiten1", "&Ereignistextvorlagen für Gesamtübersicht bearbeiten..."},
                         {"miSternzeichenbearbeiten1", "Stern&zeichen bearbeiten..."},
                         {"miEMailtextbearbeiten1", "E-Mail-&Textvorlage bearbeiten..."}});
    organisation->addSeparator();
    liste(organisation, {{"miBackup", "Daten&sicherung..."},
                         {"miRestore", "Daten&wiederherstellung..."},
                         {"miReorganisation1", "Adressdatenbank &reorganisieren..."},
                         {"miBenutzerverwaltung1", "Benutzer&verwaltung..."}});

    // ---- E&xtras
    QMenu* extras = menu("mmiExtras", "E&xtras");
    liste(extras, {{"miTermine", "&Termine..."}, {"miAufgaben", "&Aufgaben..."}, {"miNotiz", "&Notizen..."}});
    item(extras, "miMerkzettel1", "Pinnovista...");
    item(extras, "miNamenstagsregister1", "Namenstagsregister...");
    extras->addSeparator();
    // The trailing underscore is needed because export is a C++ keyword; import_ below follows
    // suit.
    QMenu* export_ = sub(extras, "miExport1", "&Exportieren");
    liste(export_, {{"miCSVExportAlle", "CSV-Datei - alle angezeigten Adressen..."},
                    {"miCSVExportAktueller", "CSV-Datei - aktuelle Adresse..."},
                    {"miExcelExportAlle", "Tabellenkalkulation - alle angezeigten Adressen..."},
                    {"miExcelExportAktueller", "Tabellenkalkulation - aktuelle Adresse..."}});
    QMenu* serien = sub(export_, "miSeriendruck1", "Seriendruckdatei");
    liste(serien, {{"miSDWordAlle", "Word - alle angezeigten Adressen..."},
                   {"miSDWordAktueller", "Word - aktuelle Adresse..."},
                   {"miSDWordProAlle", "WordPro - alle angezeigten Adressen..."},
                   {"miSDWordProAktueller", "WordPro - aktuelle Adresse..."},
                   {"miSDOpenOfficeAlle", "OpenOffice - alle angezeigten Adressen..."},
                   {"miSDOpenOfficeAktueller", "OpenOffice - aktuelle Adresse..."},
                   {"miSDWordstarAlle", "WordStar - alle angezeigten Adressen..."},
                   {"miSDWordstarAktueller", "WordStar - aktuelle Adresse..."},
                   {"miSDTextformatAlle", "Textformat - alle angezeigten Adressen..."},
                   {"miSDTextformatAktueller", "Textformat - aktuelle Adresse..."}});
    QMenu* import_ = sub(extras, "miImport1", "&Importieren");
    liste(import_, {{"miTextformatImport", "Textformat (CSV)..."},
                    {"miBelvasternImport", "Adressdatenbank - Belvastern ZRT 2.x"}});
    extras->addSeparator();
    liste(extras, {{"miReporterstellen2", "Report &erstellen..."}, {"miReportbearbeiten2", "Report &bearbeiten..."}});

    // ---- O&ptionen
    QMenu* optionen = menu("mmiOptionen", "O&ptionen");
    liste(optionen, {{"miBenutzeroberflaeche", "&Benutzeroberfläche anpassen..."},
                     {"miEinstellungen1", "&Einstellungen..."}});

    // ---- &Hilfe
    QMenu* hilfe = menu("mmiHilfe", "&Hilfe");
    liste(hilfe, {{"miHilfeinhalt1", "&Hilfeinhalt..."},
                  {"miHilfeindex1", "Mirvelo- Hilfe..."},
                  {"miHilfebenutzen1", "&Verwenden der Hilfe..."},
                  {"Neuerungen1", "&Neue Programmfunktionen..."},
                  {"HilfezumReportdesigner1", "Hilfe zum Reportdesigner..."}});
    hilfe->addSeparator();
    item(hilfe, "miFehlerprotokollanzeigen1", "&Fehlerprotokoll anzeigen...");
    item(hilfe, "Info1", "&Info...");

    // The commands this window has.
    WireMenuItem("miNeueAdresse1", [this] { miInsertClick(); });
    // The pointer is tested when the item is clicked, not when it is wired. The address list may
    // therefore be created after the menus, and a click without it does nothing.
    WireMenuItem("miInEingabereihenfolge1", [this] { if (m_adressListe) m_adressListe->miInEingabereihenfolge1Click(); });
    WireMenuItem("miAlleBenutzerdefiniert1", [this] { if (m_adressListe) m_adressListe->miAlleBenutzerdefiniert1Click(); });
    // Shares its command with miDelete in the menu Datensatz. Both menu states ask for the same
    // two things, SPDelete enabled and the data page in front.
    WireMenuItem("miAktuelleLoeschen1", [this] { miDeleteClick(); });
    WireMenuItem("miSendEmail1", [this] { if (m_emailLinks) m_emailLinks->pmiSendEmail1Click(); });
    WireMenuItem("miSendEmail2", [this] { if (m_emailLinks) m_emailLinks->pmiSendEmail2Click(); });
    WireMenuItem("miGoToInternet1", [this] { if (m_emailLinks) m_emailLinks->OpenInternet1(); });
    WireMenuItem("miGoToInternet2", [this] { if (m_emailLinks) m_emailLinks->OpenInternet2(); });
    WireMenuItem("miAusblenden1", [this] { miAusblenden1Click(); });
    // Goes through the window's close event like the close button of the frame, so whatever that
    // event decides holds here too.
    WireMenuItem("miBeenden1", [this] { close(); });

    WireMenuItem("miUndo1", [this] { miUndo1Click(); });
    WireMenuItem("miCut", [this] { miCutClick(); });
    WireMenuItem("miCopy", [this] { miCopyClick(); });
    WireMenuItem("miPaste", [this] { miPasteClick(); });
    WireMenuItem("miMarkieren", [this] { miMarkierenClick(); });
    WireMenuItem("miDeleteText", [this] { miDeleteTextClick(); });

    WireMenuItem("miFirst", [this] { miFirstClick(); });
    WireMenuItem("miPrior", [this] { miPriorClick(); });
    WireMenuItem("miNext", [this] { miNextClick(); });
    WireMenuItem("miLast", [this] { miLastClick(); });
    // Same command as miNeueAdresse1, but under different conditions: mmiDatensatzClick also
    // requires the data page, while mmiDateiClick offers a new address on every page.
    WireMenuItem("miInsert", [this] { miInsertClick(); });
    WireMenuItem("miEdit", [this] { miEditClickFrom(nullptr); });
    WireMenuItem("miPost", [this] { miPostClick(); });
    WireMenuItem("miDelete", [this] { miDeleteClick(); });
    WireMenuItem("miCancel", [this] { miCancelClick(); });
    WireMenuItem("miNeueNummererzeugen1", [this] { miNeueNummererzeugen1Click(); });
    WireMenuItem("miNeueNummer2erzeugen1", [this] { miNeueNummer2erzeugen1Click(); });
    // Decided once, while the menus are built. If PostAdresse is not set by then, both items keep
    // their mark and mmiDatensatzClick cannot enable them, so it has to be set before BuildMenus
    // runs.
    if (AdressDialoge.PostAdresse) {
        WireMenuItem("miPostadresseerstellen1", [this] { BBPostAdresseClick(1); });
        WireMenuItem("miPostAdresseerstellen2", [this] { BBPostAdresseClick(2); });
    }

    WireMenuItem("miVTSAnzeigen1", [this] { if (m_adressListe) m_adressListe->miVTSAnzeigen1Click(); });
    WireMenuItem("miVTSStarten1", [this] { if (m_adressListe) m_adressListe->miVTSStarten1Click(); });
    WireMenuItem("miVTSAufheben1", [this] { if (m_adressListe) m_adressListe->miVTSAufheben1Click(); });
    WireMenuItem("miFiltersetzen1", [this] { if (m_adressListe) m_adressListe->SPFilternClick(); });
    WireMenuItem("miFilteraufheben1", [this] { if (m_adressListe) m_adressListe->AufhebenSuchfilter(); });

    // The page order is fixed by number: 0 is the overview and 1 the detail page. DataPage counts
    // everything above 1 as data page, so a page inserted in front would shift the meaning of
    // these indexes and of the menu states.
    WireMenuItem("miSeiteUebersicht", [this] { PageControl1->setCurrentIndex(0); });
    WireMenuItem("miSeiteDetail", [this] { PageControl1->setCurrentIndex(1); });
    WireMenuItem("miSeiteDaten", [this] { ShowDataPage(); });
    WireMenuItem("miInfoPanel1", [this] { miInfoPanel1Click(); });
    WireMenuItem("miTaskPanel1", [this] { miTaskPanel1Click(); });
    // Inverts the real visibility of the bar. The check mark would be the wrong source, because Qt
    // has already flipped it when triggered arrives.
    WireMenuItem("miToolBar1", [this] { ToolBar1->setVisible(!ToolBar1->isVisible()); });

    WireMenuItem("miEingabereihenfolge1", [this] { if (m_adressListe) m_adressListe->miEingabereihenfolge1Click(); });
    WireMenuItem("miBenutzerdefiniert1", [this] { if (m_adressListe) m_adressListe->miBenutzerdefiniert1Click(); });

    WireMenuItem("miMerkzettel1", [this] { miMerkzettel1Click(); });
    WireMenuItem("miTermine", [this] { miTermineClick(); });
    WireMenuItem("miSuchassistent1", [this] { miSuchassistent1Click(); });
    WireMenuItem("miAufgaben", [this] { miAufgabenClick(); });
    WireMenuItem("miNotiz", [this] { miNotizClick(); });
    BuildDruckMenue(nullptr);

    // The overview page's commands.
    const auto seite = [this](void (TUebersichtSeite::*befehl)()) {
        // Turns a method of the overview page into a command for WireMenuItem. The method pointer
        // is captured by value, so the command outlives this helper, and the page is tested at
        // click time: without a page nothing happens. It fits methods that take no arguments and
        // return nothing.
        return [this, befehl] {
            if (m_uebersichtSeite)
                (m_uebersichtSeite->*befehl)();
        };
    };
    // From here on the item names and method names mostly match, but not throughout
    // (miAktuelleFeiertage1 calls pmiFeiertage1Click), so go by the pair on the line and not by
    // the item name.
    WireMenuItem("miEreignisse1", seite(&TUebersichtSeite::miEreignisse1Click));
    WireMenuItem("miAktuelleTermine1", seite(&TUebersichtSeite::miAktuelleTermine1Click));
    WireMenuItem("miAktuelleNotizen1", seite(&TUebersichtSeite::miAktuelleNotizen1Click));
    WireMenuItem("miAktuelleFeiertage1", seite(&TUebersichtSeite::pmiFeiertage1Click));
    WireMenuItem("miGesamtTermineBevorstehend", seite(&TUebersichtSeite::miGesamtTermineBevorstehendClick));
    WireMenuItem("miGesamtTermineEingetragen", seite(&TUebersichtSeite::miGesamtTermineEingetragenClick));
    WireMenuItem("miInGesamtUebersichtSuchen1", seite(&TUebersichtSeite::miInGesamtUebersichtSuchen1Click));
    WireMenuItem("miWeitersuchen1", seite(&TUebersichtSeite::Weitersuchen));
    WireMenuItem("miSpeichernunter1", seite(&TUebersichtSeite::miSpeichernunter1Click));
    WireMenuItem("miGesamtbericht1", seite(&TUebersichtSeite::miGesamtbericht1Click));
    WireMenuItem("miAufgabenliste1", seite(&TUebersichtSeite::miAufgabenliste1Click));
    WireMenuItem("miSternzeichenbearbeiten1", seite(&TUebersichtSeite::miSternzeichenbearbeiten1Click));
    WireMenuItem("miFeiertagsuebersicht1", seite(&TUebersichtSeite::miFeiertagsuebersichtDialogClick));
    WireMenuItem("miTerminGesamtUebersichtErstellen", seite(&TUebersichtSeite::miTerminGesamtUebersichtErstellenClick));
    WireMenuItem("miNamenstagsregister1", seite(&TUebersichtSeite::miNamenstagsregister1Click));
    WireMenuItem("miNamenstagsuebersicht1", seite(&TUebersichtSeite::miNamenstagsuebersicht1Click));
    WireMenuItem("miEreignisseErstellen1", seite(&TUebersichtSeite::miEreignisseErstellen1Click));
    WireMenuItem("miMultiDBAbfrage1", seite(&TUebersichtSeite::miMultiDBAbfrage1Click));
    WireMenuItem("miJahrestag1", seite(&TUebersichtSeite::miJahrestag1Click));
    WireMenuItem("miNamensliste1", seite(&TUebersichtSeite::miNamensliste1Click));
    WireMenuItem("miEreignistextebearbeiten1", seite(&TUebersichtSeite::miEreignistextebearbeiten1Click));
    WireMenuItem("miStandardansicht1", [this] { miStandardansicht1Click(); });

    WireMenuItem("miHilfeinhalt1", [this] { miHilfeinhalt1Click(); });
    WireMenuItem("miHilfeindex1", [this] { miHilfeindex1Click(); });
    WireMenuItem("miHilfebenutzen1", [this] { miHilfebenutzen1Click(); });
    WireMenuItem("Neuerungen1", [this] { Neuerungen1Click(); });
    WireMenuItem("HilfezumReportdesigner1", [this] { HilfezumReportdesigner1Click(); });

    // Each menu takes its states when it opens.
    connect(datei, &QMenu::aboutToShow, this, &TKR1F::mmiDateiClick);
    // aboutToShow comes before the menu is drawn, so the state methods can still change captions,
    // visibility and check marks. The connections are made for the top menus; the method of a top
    // menu also sets the items in its submenus.
    connect(bearbeiten, &QMenu::aboutToShow, this, &TKR1F::mmiBearbeitenClick);
    connect(datensatz, &QMenu::aboutToShow, this, &TKR1F::mmiDatensatzClick);
    connect(ausgabe, &QMenu::aboutToShow, this, &TKR1F::mmiAusgabe1Click);
    connect(suchen, &QMenu::aboutToShow, this, &TKR1F::mmiSuchenClick);
    connect(datenbank, &QMenu::aboutToShow, this, &TKR1F::mmiDatenbank1Click);
    connect(ansicht, &QMenu::aboutToShow, this, &TKR1F::Ansicht1Click);
    connect(organisation, &QMenu::aboutToShow, this, &TKR1F::mmiOrganisationClick);
    connect(extras, &QMenu::aboutToShow, this, &TKR1F::mmiExtrasClick);
    connect(optionen, &QMenu::aboutToShow, this, &TKR1F::mmiOptionenClick);
    connect(hilfe, &QMenu::aboutToShow, this, &TKR1F::mmiHilfeClick);
}

// ---- Menu states --------------------------------------------------------------

bool TKR1F::Ready() const
{
    // Both must hold: no database operation is running and the field events are switched on. With
    // DBOperationActive false and FieldEventsActive false the result is still false. Menu states
    // that need less than this test DBOperationActive alone.
    return !DBOperationActive && FieldEventsActive;
}

// True from page index 2 on. Overview (0) and detail page (1) give false, and so does -1, the
// index of a tab widget without pages.
bool TKR1F::DataPage() const
{
    return PageControl1->currentIndex() > 1;
}

// Shows up to two addresses of one kind, e-mail or Internet, in a pair of items. LinkPopup works
// out captions and flags; this method carries them over to the items named eins and zwei. The
// first item stays visible and is at most disabled, while the second disappears when it is not
// needed.
void TKR1F::SetLinkItems(const char* eins, const char* zwei, const QString& adresse1, const QString& adresse2)
{
    const TLinkPopup p = LinkPopup(adresse1, adresse2);
    if (QAction* a = action(eins)) {
        a->setText(p.caption1);
        SetMenuItemEnabled(eins, p.enabled1);
    }
    if (QAction* a = action(zwei)) {
        a->setText(p.caption2);
        a->setVisible(p.visible2);
        // Visible and enabled go together for the second item, yet through SetMenuItemEnabled, so
        // that the mark of an item without command still counts.
        SetMenuItemEnabled(zwei, p.visible2);
    }
}

// Fills ten items named prefix0 to prefix9 from RegDB and checks the one that is open. An item
// shows its number and folder: RegDB[3] = "Daten" gives "3:  Daten". An empty slot is hidden,
// except slot 0, which shows "[LEER]" disabled; so the submenu is not blank when no database is
// registered.
void TKR1F::SetRegDBItems(const QString& prefix)
{
    for (int i = 0; i < 10; ++i) {
        // Searches the whole window for the exact name, so one method can serve several menus that
        // differ in the prefix.
        QAction* a = findChild<QAction*>(prefix + QString::number(i));
        if (!a)
            continue;
        const QString folder = RegDB[size_t(i)];
        // Stays empty for an unused slot other than 0, and the visibility below is derived from
        // that.
        QString caption;
        if (!folder.isEmpty())
            caption = QString::number(i) + QStringLiteral(":  ") + folder;
        else if (i == 0)
            caption = QStringLiteral("[LEER]");
        a->setText(caption);
        // The bare folder travels with the action, so a command can read it without taking the
        // caption apart.
        a->setData(folder);
        a->setVisible(!caption.isEmpty());
        // Same rule as in SetMenuItemEnabled, applied directly because the action is already at
        // hand.
        a->setEnabled(!folder.isEmpty() && !ohneBefehl(a));
        a->setCheckable(true);
        // All marks are cleared first; the second loop then sets at most one. Without this the
        // database opened before would stay checked.
        a->setChecked(false);
    }
    // The comparison with DBPath is exact, including the case of letters. If a folder is
    // registered twice, say in slots 2 and 5, the break leaves the mark at slot 2.
    for (int i = 0; i < 10; ++i) {
        if (!RegDB[size_t(i)].isEmpty() && RegDB[size_t(i)] == DBPath) {
            findChild<QAction*>(prefix + QString::number(i))->setChecked(true);
            break;
        }
    }
}

// Gives the pop-up with the prefix pmiRegDB the same contents as the two submenus, and adds
// tooltips that these do not get.
void TKR1F::PMRegDBPopup()
{
    guarded(925, QStringLiteral("Fehler in PMRegDBPopup."), Report::Box, [&] {
        SetRegDBItems(QStringLiteral("pmiRegDB"));
        for (int i = 0; i < 10; ++i)
            if (QAction* a = findChild<QAction*>(QStringLiteral("pmiRegDB%1").arg(i))) {
                // An empty slot gets an empty tooltip, so that the path of a folder registered
                // there earlier does not linger.
                const QString folder = RegDB[size_t(i)];
                a->setToolTip(folder.isEmpty() ? QString() : QStringLiteral(" Datenbank öffnen:  ") + folder);
            }
        SetMenuItemEnabled("pmiRegistrierteDatenbanken1", !DBOperationActive);
    });
}

// Without an overview page the text is empty, and the captions built from it simply have no
// period: "Aufgabenliste" + "" + "..." gives "Aufgabenliste...".
QString TKR1F::Zeitraum() const
{
    return m_uebersichtSeite ? m_uebersichtSeite->GetZeitraumText() : QString();
}

// Brings the menu Datei and its submenus up to date: captions of the print items, the link items,
// the enabled states and the registered databases. The enabled states follow buttons and flags
// kept elsewhere; nothing is decided here about the record itself.
void TKR1F::mmiDateiClick()
{
    guarded(285, QStringLiteral("Fehler im Menü Datei."), Report::LogAndBox, [&] {
        if (QAction* a = action("miGesamtbericht1")) {
            const QString z = Zeitraum();
            // The print item is named after the overview now shown. Types 1, 5, 7 and 8 carry the
            // period, types 2, 3, 4 and 6 do not: type 4 gives "Feiertagsübersicht...", type 8
            // puts the period before the dots. For another value the caption stays as it was.
            switch (UebersichtTyp) {
            case 1: a->setText(QStringLiteral("Ereignisübersicht") + z + QStringLiteral("...")); break;
            case 2: a->setText(QStringLiteral("Jahresübersicht...")); break;
            case 3: a->setText(QStringLiteral("Namenstagsübersicht...")); break;
            case 4: a->setText(QStringLiteral("Feiertagsübersicht...")); break;
            case 5: a->setText(QStringLiteral("Terminübersicht") + z + QStringLiteral("...")); break;
            case 6: a->setText(QStringLiteral("Termin-Gesamtübersicht...")); break;
            case 7: a->setText(QStringLiteral("Notizübersicht") + z + QStringLiteral("...")); break;
            case 8: a->setText(QStringLiteral("Feiertagsübersicht") + z + QStringLiteral("...")); break;
            default: break;
            }
        }
        if (QAction* a = action("miAufgabenliste1"))
            a->setText(QStringLiteral("Aufgabenliste") + Zeitraum() + QStringLiteral("..."));
        SetLinkItems("miSendEmail1", "miSendEmail2", EMailRec.EMail, EMailRec.EMail2);
        SetLinkItems("miGoToInternet1", "miGoToInternet2", EMailRec.Internet, EMailRec.Internet2);
        for (const char* name : {"miGesamtbericht1", "miAufgabenliste1", "miNamensliste1", "miListen1", "miETKEinzel1",
                                 "miETKSerien1", "miENVEinzel1", "miENVSerien1", "miReportErstellen1",
                                 "miReportbearbeiten1", "miReportDruckenAlle1", "miReportDruckenAktueller1"})
            SetMenuItemEnabled(name, Ready());
        SetMenuItemEnabled("miRegistrierteDatenbanken1", !DBOperationActive);
        SetMenuItemEnabled("miNeueAdresse1", SPInsert->isEnabled());
        // The action TBAlleAdressen leads if it exists, so menu and action agree. Without it the
        // items are free as long as no database operation runs.
        const QAction* alleAdressen = action("TBAlleAdressen");
        const bool alle = alleAdressen ? alleAdressen->isEnabled() : !DBOperationActive;
        // The list itself is tested as well, because the commands behind these two items do
        // nothing without it.
        SetMenuItemEnabled("miInEingabereihenfolge1", alle && m_adressListe);
        SetMenuItemEnabled("miAlleBenutzerdefiniert1", alle && m_adressListe);
        // An enabled SPDelete is not enough: on the overview or detail page the two delete items
        // stay disabled, so that records are deleted from the page where they are edited.
        SetMenuItemEnabled("miAktuelleLoeschen1", SPDelete->isEnabled() && DataPage());
        SetMenuItemEnabled("miAlleLoeschen1", SPDelete->isEnabled() && DataPage());
        // Saving concerns the overview, hence page 0 and not DataPage().
        SetMenuItemEnabled("miSpeichernunter1", PageControl1->currentIndex() == 0 && Ready());
        SetRegDBItems(QStringLiteral("miRegDB"));
    });
}

void TKR1F::mmiBearbeitenClick()
{
    // The four clipboard items copy flags that are kept in m_clipboardButtons; for deleting and
    // undoing the focused control is examined here.
    guarded(290, QStringLiteral("Fehler im Menü Bearbeiten."), Report::LogAndBox, [&] {
        SetMenuItemEnabled("miCut", m_clipboardButtons.Cut);
        SetMenuItemEnabled("miCopy", m_clipboardButtons.Copy);
        SetMenuItemEnabled("miPaste", m_clipboardButtons.Paste);
        SetMenuItemEnabled("miMarkieren", m_clipboardButtons.MarkAll);
        QWidget* focus = FocusedEditorControl();
        bool loeschen = false;
        // A combo box that cannot be edited has no line edit, hence the test before asking for a
        // selection. If no editor control has the focus, the casts yield null one after the other
        // and loeschen stays false.
        if (auto* combo = qobject_cast<QComboBox*>(focus))
            loeschen = combo->lineEdit() && !combo->lineEdit()->selectedText().isEmpty();
        else if (auto* edit = qobject_cast<QLineEdit*>(focus))
            loeschen = edit->hasSelectedText();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus))
            loeschen = memo->textCursor().hasSelection();
        SetMenuItemEnabled("miDeleteText", loeschen);
        for (const char* name : {"miFeldinhalteErsetzen1", "miPostanschriftkopieren1", "miPostanschriftkopieren2"})
            SetMenuItemEnabled(name, DataPage() && Ready());
        // focus may be null here; UndoMoeglich answers false for it.
        SetMenuItemEnabled("miUndo1", UndoMoeglich(focus));
    });
}

void TKR1F::mmiDatensatzClick()
{
    guarded(295, QStringLiteral("Fehler im Menü Datensatz."), Report::LogAndBox, [&] {
        const bool daten = DataPage();
        // The order has to match m_navButtons: index 0 is miFirst, 3 is miLast. The items take
        // over the state of these buttons, so at the first record "previous" is blocked in the
        // menu exactly when its button is. A button that does not exist counts as disabled.
        const char* nav[] = {"miFirst", "miPrior", "miNext", "miLast"};
        for (int i = 0; i < 4; ++i)
            SetMenuItemEnabled(nav[i], m_navButtons[i] && m_navButtons[i]->isEnabled() && daten);
        SetMenuItemEnabled("miInsert", SPInsert->isEnabled() && daten);
        SetMenuItemEnabled("miEdit", SPEdit->isEnabled() && daten);
        SetMenuItemEnabled("miPost", SPPost->isEnabled() && daten);
        SetMenuItemEnabled("miDelete", SPDelete->isEnabled() && daten);
        SetMenuItemEnabled("miCancel", SPCancel->isEnabled() && daten);
        const QAction* kopie = action("TBAdresskopie");
        SetMenuItemEnabled("miAdresskopie1", kopie && kopie->isEnabled() && daten);
        // Asks for less than Ready(): the field events may be off. Both items also stay disabled
        // if BuildMenus found no PostAdresse dialog and left their mark in place.
        SetMenuItemEnabled("miPostadresseerstellen1", daten && !DBOperationActive);
        SetMenuItemEnabled("miPostAdresseerstellen2", daten && !DBOperationActive);
        // Three conditions at once: the data page in front, the button beside the number field
        // enabled, and Ready(). The button state alone would leave the item usable from another
        // page.
        SetMenuItemEnabled("miNeueNummererzeugen1", daten && m_editor.SPSetNummer->isEnabled() && Ready());
        SetMenuItemEnabled("miNeueNummer2erzeugen1", daten && m_editor.SPSetNummer2->isEnabled() && Ready());
    });
}

void TKR1F::mmiAusgabe1Click()
{
    guarded(300, QStringLiteral("Fehler im Menü Ausgabe."), Report::Box, [&] {
        const QString z = Zeitraum();
        const struct {
            const char* name;
            const char* caption;
        } neu[] = {{"miEreignisse1", "Aktuelle Ereignisübersicht neu erstellen (inkl. Aufgaben)"},
                   {"miAktuelleTermine1", "Aktuelle Terminübersicht neu erstellen"},
                   {"miAktuelleNotizen1", "Aktuelle Notizübersicht neu erstellen"},
                   {"miAktuelleFeiertage1", "Aktuelle Feiertagsübersicht neu erstellen"}};
        // The caption is put together from the fixed text and the current period on each opening.
        // Appending to a->text() instead would add one more period every time.
        for (const auto& n : neu)
            if (QAction* a = action(n.name))
                a->setText(QString::fromUtf8(n.caption) + z);
        for (const char* name :
             {"miJahrestag1", "miNamenstagsuebersicht1", "miEreignisseErstellen1", "miFeiertagsuebersicht1",
              "miEreignisse1", "miAktuelleTermine1", "miAktuelleNotizen1", "miAktuelleFeiertage1",
              "miTerminGesamtUebersichtErstellen"})
            SetMenuItemEnabled(name, Ready());
    });
}

void TKR1F::mmiSuchenClick()
{
    guarded(305, QStringLiteral("Fehler im Menü Suchen."), Report::Box, [&] {
        const bool daten = DataPage();
        // setChecked does not emit triggered, so showing the state does not start the command.
        if (QAction* a = action("miVTSAnzeigen1"))
            a->setChecked(PanelVTS->isVisible());
        SetMenuItemEnabled("miVTSAnzeigen1", daten && m_adressListe);
        const QAction* suchen = action("TBSearch");
        SetMenuItemEnabled("miSuchassistent1", suchen && suchen->isEnabled());
        // Needs no particular page and no field events, in contrast to the full-text and filter
        // items below, which work on the data page.
        SetMenuItemEnabled("miInGesamtUebersichtSuchen1", !DBOperationActive);
        // Looks a button up by name and treats a missing one as disabled. QAbstractButton as type
        // covers push buttons and tool buttons alike.
        const auto knopf = [this](const char* name) {
            const auto* b = findChild<QAbstractButton*>(QLatin1String(name));
            return b && b->isEnabled();
        };
        SetMenuItemEnabled("miVTSStarten1", knopf("SPStartVTS") && daten);
        SetMenuItemEnabled("miVTSAufheben1", knopf("SPUndoVTS") && daten);
        SetMenuItemEnabled("miFiltersetzen1", knopf("SPFiltern") && daten);
        SetMenuItemEnabled("miFilteraufheben1", knopf("SPUndoFiltern") && daten);
    });
}

void TKR1F::mmiDatenbank1Click()
{
    // Uses its own try block instead of guarded. If an exception comes, the items after that point
    // keep the states they had before.
    try {
        for (const char* name : {"miDatenbankverwalten1", "miRegDB", "miMultiDBAbfrage1"})
            SetMenuItemEnabled(name, Ready());
        SetRegDBItems(QStringLiteral("miRegDB_"));
    } catch (...) {
        // This menu's states are not worth a message.
    }
}

void TKR1F::mmiOrganisationClick()
{
    guarded(310, QStringLiteral("Fehler im Menü Organisation."), Report::Box, [&] {
        // Stricter than the variable of the same name in mmiDatensatzClick and mmiSuchenClick:
        // Ready() is already included here. Keep that in mind when moving lines between these
        // methods.
        const bool daten = DataPage() && Ready();
        // 0 stands for the order of entry, 1 for the user's own order. With another value neither
        // item is checked.
        if (QAction* a = action("miEingabereihenfolge1"))
            a->setChecked(Sortierung.Sortierung == 0);
        if (QAction* a = action("miBenutzerdefiniert1"))
            a->setChecked(Sortierung.Sortierung == 1);
        SetMenuItemEnabled("miEingabereihenfolge1", daten && m_adressListe);
        SetMenuItemEnabled("miBenutzerdefiniert1", daten && m_adressListe);
        SetMenuItemEnabled("miDefinieren1", daten);
        for (QAction* a : findChild<QMenu*>(QStringLiteral("miAuswahllisten1"))->actions()) {
            // Separators are actions too and are recognised by their empty name. The four items of
            // the second address are left out as well, so their enabled state is not changed by
            // this menu.
            const QString name = a->objectName();
            if (name.isEmpty() || name == u"miBundesland2" || name == u"miOrtsnamen21" ||
                name == u"miPostleitzahlen21" || name == u"miStrassennamen21")
                continue;
            a->setEnabled(Ready() && !ohneBefehl(a));
        }
        // These items depend on Ready() alone and can be used from every page, while the sort
        // items above need the data page.
        for (const char* name : {"miFeldbeschriftungen1", "miSpaltenEditor", "miEreignistextebearbeiten1",
                                 "miSternzeichenbearbeiten1", "miEMailtextbearbeiten1", "miBackup", "miRestore",
                                 "miReorganisation1", "miBenutzerverwaltung1"})
            SetMenuItemEnabled(name, Ready());
    });
}

void TKR1F::mmiExtrasClick()
{
    guarded(315, QStringLiteral("Fehler im Menü Extras."), Report::Box, [&] {
        // miAufgaben, miNotiz and miMerkzettel1 are missing from both lists, so opening the menu
        // leaves their state alone.
        for (const char* name : {"miTextformatImport", "miBelvasternImport", "miTermine", "miNamenstagsregister1",
                                 "miReporterstellen2", "miReportbearbeiten2"})
            SetMenuItemEnabled(name, Ready());
        // The exports refer to the displayed or the current address and therefore need the data
        // page in addition to Ready().
        for (const char* name :
             {"miCSVExportAlle", "miCSVExportAktueller", "miExcelExportAlle", "miExcelExportAktueller",
              "miSDWordAlle", "miSDWordAktueller", "miSDWordProAlle", "miSDWordProAktueller", "miSDOpenOfficeAlle",
              "miSDOpenOfficeAktueller", "miSDWordstarAlle", "miSDWordstarAktueller", "miSDTextformatAlle",
              "miSDTextformatAktueller"})
            SetMenuItemEnabled(name, DataPage() && Ready());
    });
}

void TKR1F::mmiOptionenClick()
{
    guarded(320, QStringLiteral("Fehler im Menü Optionen."), Report::Box, [&] {
        SetMenuItemEnabled("miBenutzeroberflaeche", Ready());
        SetMenuItemEnabled("miEinstellungen1", Ready());
    });
}

void TKR1F::mmiHilfeClick()
{
    try {
        // The one state this menu sets; the other help items keep what WireMenuItem gave them.
        SetMenuItemEnabled("miFehlerprotokollanzeigen1", !DBOperationActive);
    } catch (...) {
        // This menu's states are not worth a message.
    }
}

// Tells whether the focused control has a change to take back. The answer comes from different
// sources: a remembered text for combo boxes, Qt's own modified flag for line edits and memos. Any
// other control, and null, gives false.
bool TKR1F::UndoMoeglich(QWidget* control) const
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // The entry is found by the object name of the combo box, and the first match decides.
        // With "Bonn" remembered, "Bonn" in the box gives false and "Berlin" gives true. A box
        // without an entry has nothing to go back to.
        for (const TUndoFeld& u : UndoFelder)
            if (u.ControlName == combo->objectName())
                return u.UndoText != combo->currentText();
        return false;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->isModified();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->document()->isModified();
    return false;
}

// ---- Clipboard commands -------------------------------------------------------

namespace {

// The text widget that does the work for the focused control.
QWidget* textWidget(QWidget* focus)
{
    // Clipboard work on a combo box is done by its inner line edit. For a box that cannot be
    // edited this is null, which mitText accepts.
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->lineEdit();
    return focus;
}

// Calls f with the widget in its real type and reports whether there was one to call it with.
// QLineEdit and QPlainTextEdit share no text base class, so the callers pass lambdas with an auto&
// parameter, compiled once for each type; f may use just those methods that both have. For null or
// another widget the result is false.
template <typename F>
bool mitText(QWidget* w, F&& f)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        f(*edit);
        return true;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        f(*memo);
        return true;
    }
    return false;
}

} // namespace

// Puts the record into edit state without losing what is selected. The order is the point: the
// selection is read before miEditClick and set again after it, so that a following cut or paste
// works on the same characters, for instance three characters from position 2.
void TKR1F::EditKeepingSelection(QWidget* control)
{
    int start = 0;
    int length = 0;
    RememberSelection(control, start, length);
    miEditClick();
    RestoreSelection(control, start, length);
}

void TKR1F::miCutClick()
{
    guarded(455, QStringLiteral("Fehler beim Ausschneiden."), Report::Box, [&] {
        // Null if no control of the editor has the focus. The command then goes to whatever widget
        // is focused, for instance a search field, and the record is not put into edit state.
        QWidget* feld = FocusedEditorControl();
        QWidget* w = textWidget(feld ? feld : QApplication::focusWidget());
        // Cutting changes the record: edit state first, the selection kept.
        if (feld && Browsing())
            EditKeepingSelection(feld);
        // If w is null or no text widget, mitText returns false and nothing is cut.
        mitText(w, [](auto& t) { t.cut(); });
        SetEditColor();
    });
}

void TKR1F::miCopyClick()
{
    guarded(460, QStringLiteral("Fehler beim Kopieren."), Report::Box, [&] {
        // Takes the focused widget directly. Copying does not change the record, so it matters
        // neither whether the widget belongs to the editor nor whether the record is being edited.
        QWidget* w = textWidget(QApplication::focusWidget());
        // mitText does not know QTextEdit, so it is tried second. This also covers QTextBrowser,
        // which derives from it, and so lets text be copied from read-only views.
        if (!mitText(w, [](auto& t) { t.copy(); }))
            if (auto* text = qobject_cast<QTextEdit*>(w))
                text->copy();
    });
}

void TKR1F::miPasteClick()
{
    guarded(465, QStringLiteral("Fehler beim Einfügen."), Report::Box, [&] {
        QWidget* feld = FocusedEditorControl();
        QWidget* w = textWidget(feld ? feld : QApplication::focusWidget());
        // Needed while the record is only being viewed. The restored selection also matters for
        // pasting, because the pasted text replaces it. If the record is already being edited,
        // this step is skipped.
        if (feld && Browsing())
            EditKeepingSelection(feld);
        mitText(w, [](auto& t) { t.paste(); });
    });
}

void TKR1F::miMarkierenClick()
{
    guarded(470, QStringLiteral("Fehler beim Markieren."), Report::Box, [&] {
        // Same path as in miCopyClick: selecting changes no data, so no edit state is needed, and
        // QTextEdit views are served by the second attempt.
        QWidget* w = textWidget(QApplication::focusWidget());
        if (!mitText(w, [](auto& t) { t.selectAll(); }))
            if (auto* text = qobject_cast<QTextEdit*>(w))
                text->selectAll();
    });
}
