// The main window's administration commands: pick lists and captions of
// the address editor, columns, number generators, colours, the mail
// template, the log and the about box, and the commands over whole
// addresses (field replacement, deletion of the listed addresses, record
// copy, postal address to the clipboard).

#include "mainwindow/Main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <array>

#include "admin/AdminDialoge.h"
#include "core/AdressBefehle.h"
#include "core/DaMoKR.h"
#include "core/DatenTransfer.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/MV_Dlgs.h"
#include "core/ProgressForm.h"
#include "core/shared/SharedStrings.h"
#include "mainwindow/AdressListe.h"
#include "mainwindow/MainUebersicht.h"
#include "platform/db/Query.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/Dialogs.h"

namespace {

using ListeFn = QStringList& (*)();

// The pick-list commands: menu item, the fields whose ". . ." buttons run
// it, the list, its number, sorted, the drop-downs refilled, the field
// naming the title, the input label (empty: the caption) and the column
// of the automatic list.
struct TAWLBefehl {
    const char* Item;
    // The array has a fixed six slots, and a shorter initialiser leaves the rest as null pointers,
    // so the loops over it test each slot. The telephone row fills all six; a seventh name would
    // need a larger array.
    std::array<const char*, 6> Knoepfe;
    // A function instead of a reference: the list inside Listen is looked up when the command
    // runs, not when the table is built.
    ListeFn Liste;
    // Rows that edit the same list carry the same number: miOrtsnamen1 and miOrtsnamen21 both pair
    // OrteListe with 7. Keep the two in step when adding a row.
    int ListNr;
    bool Sortiert;
    // Has the same null-filled slots as the buttons, but the names may differ from them:
    // miOrtsnamen1 hangs on the button of Ort alone, yet refills Ort and Ort2, since both
    // drop-downs show the one list.
    std::array<const char*, 6> Felder;
    const char* CaptionFeld;
    // Decoded as UTF-8 because the label of the countries contains umlauts; the other strings of
    // the table are plain ASCII and are read as Latin-1.
    const char* EingabeLabel;
    // May name several columns separated by commas, as the row for the first names does with
    // "vorname,vorname2".
    const char* DBFeld;
};

// L(ZusatzListe[3]) becomes a lambda that returns Listen.ZusatzListe[3]. It captures nothing,
// which is what lets it convert to the plain function pointer ListeFn. The macro is undefined
// right after the table so that its short name does not reach other code.
#define L(x) [] () -> QStringList& { return Listen.x; }
// The wired commands keep references to these rows, so the table must live as long as the window
// does; being a constant at namespace scope, it does.
const TAWLBefehl kAWLBefehle[] = {
    {"miAnreden1", {"Anrede"}, L(AnredenListe), 3, false, {"Anrede"}, "Anrede", nullptr, ""},
    {"miEMail1", {"Email", "Email2"}, L(EMailListe), 5, true, {"Email", "Email2"}, "Email", nullptr, ""},
    {"miInternet1", {"Internet", "Internet2"}, L(InternetListe), 4, true, {"Internet", "Internet2"}, "Internet", nullptr, ""},
    {"miKategorie1", {"Kategorie"}, L(KategorieListe), 1, true, {"Kategorie"}, "Kategorie", nullptr, "kategorie"},
    {"miLaender1", {"Land", "Land2"}, L(LaenderListe), 6, false, {"Land", "Land2"}, "Land", "Ländername=Länderkürzel", ""},
    {"miTMobil1", {"Mobil", "Mobil2"}, L(TMobilListe), 16, true, {"Mobil", "Mobil2"}, "Mobil", nullptr, ""},
    {"miNachnamen1", {"Nachname"}, L(NachnamenListe), 10, true, {"Nachname"}, "Nachname", nullptr, "nachname"},
    {"miOrtsnamen1", {"Ort"}, L(OrteListe), 7, true, {"Ort", "Ort2"}, "Ort", nullptr, "ort"},
    {"miOrtsnamen21", {"Ort2"}, L(OrteListe), 7, true, {"Ort", "Ort2"}, "Ort2", nullptr, "ort2"},
    {"miStatus1", {"Status"}, L(StatusListe), 2, true, {"Status"}, "Status", nullptr, "status"},
    {"miStrassennamen1", {"Strasse"}, L(StrassenListe), 14, true, {"Strasse", "Strasse2"}, "Strasse", nullptr, "strasse"},
    {"miStrassennamen21", {"Strasse2"}, L(StrassenListe), 14, true, {"Strasse", "Strasse2"}, "Strasse2", nullptr, "strasse2"},
    {"miPostleitzahlen1", {"PLZ"}, L(PLZListe), 43, true, {"PLZ", "PLZ2"}, "PLZ", nullptr, "PLZ"},
    {"miPostleitzahlen21", {"PLZ2"}, L(PLZListe), 43, true, {"PLZ", "PLZ2"}, "PLZ2", nullptr, "PLZ2"},
    {"miTelefon1", {"PTel", "PFax", "Tel2", "PFax2", "T_Kontakt1", "T_Kontakt2"}, L(TelefonListe), 15, true,
     {"PTel", "PFax", "Tel2", "PFax2", "T_Kontakt1", "T_Kontakt2"}, "PTel", nullptr, ""},
    {"miVornamen1", {"Vorname", "Vorname2"}, L(VornamenListe), 11, true, {"Vorname", "Vorname2"}, "Vorname", nullptr, "vorname,vorname2"},
    {"miBerufe1", {"Beruf"}, L(BerufeListe), 17, true, {"Beruf"}, "Beruf", nullptr, "beruf"},
    {"miZusatz1", {"Zusatz1"}, L(ZusatzListe[1]), 18, true, {"Zusatz1"}, "Zusatz1", nullptr, "zusatz1"},
    {"miZusatz2", {"Zusatz2"}, L(ZusatzListe[2]), 19, true, {"Zusatz2"}, "Zusatz2", nullptr, "zusatz2"},
    {"miAbteilung1", {"Abteilung"}, L(AbteilungListe), 25, true, {"Abteilung"}, "Abteilung", nullptr, "abteilung"},
    {"miBranchen1", {"Branche"}, L(BranchenListe), 24, true, {"Branche"}, "Branche", nullptr, "branche"},
    {"miBundesland1", {"Bundesland"}, L(BundeslandListe), 26, true, {"Bundesland", "Bundesland2"}, "Bundesland", nullptr, "bundesland"},
    {"miBundesland2", {"Bundesland2"}, L(BundeslandListe), 26, true, {"Bundesland", "Bundesland2"}, "Bundesland2", nullptr, "bundesland2"},
    {"miFirma1", {"Firma"}, L(FirmaListe), 22, true, {"Firma"}, "Firma", nullptr, "firma"},
    {"miFirma2", {"Firma2"}, L(Firma2Liste), 23, true, {"Firma2"}, "Firma2", nullptr, "firma2"},
    {"miPersoenlich1", {"Persoenlich1"}, L(Persoenlich1Liste), 28, true, {"Persoenlich1"}, "Persoenlich1", nullptr, "persoenlich1"},
    {"miPersoenlich2", {"Persoenlich2"}, L(Persoenlich2Liste), 29, true, {"Persoenlich2"}, "Persoenlich2", nullptr, "persoenlich2"},
    {"miPosition1", {"PPosition"}, L(PositionListe), 27, true, {"PPosition"}, "PPosition", nullptr, "pposition"},
    {"miZuordnung1", {"Zuordnung1"}, L(Zuordnung1Liste), 30, true, {"Zuordnung1"}, "Zuordnung1", nullptr, "zuordnung1"},
    {"miZuordnung2", {"Zuordnung2"}, L(Zuordnung2Liste), 31, true, {"Zuordnung2"}, "Zuordnung2", nullptr, "zuordnung2"},
    {"miZusatz3", {"Zusatz3"}, L(ZusatzListe[3]), 32, true, {"Zusatz3"}, "Zusatz3", nullptr, "zusatz3"},
    {"miZusatz4", {"Zusatz4"}, L(ZusatzListe[4]), 33, true, {"Zusatz4"}, "Zusatz4", nullptr, "zusatz4"},
    {"miZusatz5", {"Zusatz5"}, L(ZusatzListe[5]), 34, true, {"Zusatz5"}, "Zusatz5", nullptr, "zusatz5"},
    {"miZusatz6", {"Zusatz6"}, L(ZusatzListe[6]), 35, true, {"Zusatz6"}, "Zusatz6", nullptr, "zusatz6"},
    {"miZusatz7", {"Zusatz7"}, L(ZusatzListe[7]), 36, true, {"Zusatz7"}, "Zusatz7", nullptr, "zusatz7"},
    {"miZusatz8", {"Zusatz8"}, L(ZusatzListe[8]), 37, true, {"Zusatz8"}, "Zusatz8", nullptr, "zusatz8"},
    {"miTitel1", {"Titel"}, L(TitelListe), 21, true, {"Titel"}, "Titel", nullptr, "titel"},
    {"miGruppen1", {"Gruppe"}, L(GruppeListe), 38, true, {"Gruppe"}, "Gruppe", nullptr, "gruppe"},
    {"miS_Kontakt1", {"S_Kontakt1"}, L(S_KontaktListe[1]), 39, true, {"S_Kontakt1"}, "S_Kontakt1", nullptr, ""},
    {"miS_Kontakt2", {"S_Kontakt2"}, L(S_KontaktListe[2]), 40, true, {"S_Kontakt2"}, "S_Kontakt2", nullptr, ""},
    {"miS_Kontakt3", {"S_Kontakt3"}, L(S_KontaktListe[3]), 41, true, {"S_Kontakt3"}, "S_Kontakt3", nullptr, ""},
    {"miS_Kontakt4", {"S_Kontakt4"}, L(S_KontaktListe[4]), 42, true, {"S_Kontakt4"}, "S_Kontakt4", nullptr, ""},
    {"miNamenstag1", {}, L(NamenstagListe), 20, true, {"Namenstag"}, "Namenstag", "Vorname=Namenstag", ""},
};
#undef L

// Ignores case, so "land" and "Land" count as the same field.
bool istFeld(const QString& feld, const char* name)
{
    return feld.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// Connects each command to its menu item and, where there is one, to its buttons in the editor and
// its entry in the label popup. It must run once, after the editor's controls exist: a pick-list
// button not found in m_editor.Auswahl is passed over silently, and a second run would connect the
// commands twice.
void TKR1F::WireAdminBefehle()
{
    for (const TAWLBefehl& b : kAWLBefehle) {
        // One lambda serves the menu item and the buttons of a row, so they cannot drift apart.
        // Holding b by reference is fine because it points into the constant table and not at a
        // loop copy.
        const auto befehl = [this, &b] {
            QStringList felder;
            for (const char* f : b.Felder)
                if (f)
                    felder << QLatin1String(f);
            // Looked up on each run, so a caption changed through EditFeldbeschriftungen appears
            // in the title the next time the list is opened.
            const QString caption = FeldNameToCaption(QLatin1String(b.CaptionFeld));
            EditAuswahlliste(caption, caption, b.EingabeLabel ? QString::fromUtf8(b.EingabeLabel) : caption,
                             QLatin1String(b.DBFeld), felder, b.ListNr, b.Sortiert, b.Liste());
        };
        WireMenuItem(b.Item, befehl);
        // Uses find and not the index operator, which would add an empty entry for an unknown
        // name. For miTelefon1 this loop connects up to six buttons to the same command.
        for (const char* feld : b.Knoepfe)
            if (feld)
                if (auto it = m_editor.Auswahl.find(QLatin1String(feld)); it != m_editor.Auswahl.end())
                    connect(it->second, &QToolButton::clicked, this, befehl);
    }
    WireMenuItem("miFeldbeschriftungen1", [this] { EditFeldbeschriftungen(QString()); });
    WireMenuItem("miSpaltenEditor", [this] { miSpaltenEditorClick(); });
    WireMenuItem("miNrGenerator", [this] { miNrGeneratorClick(1); });
    WireMenuItem("miNr2Generator1", [this] { miNrGeneratorClick(2); });
    WireMenuItem("miBenutzeroberflaeche", [this] { miBenutzeroberflaecheClick(0); });
    WireMenuItem("miEMailtextbearbeiten1", [this] { ZeigeEMailTextvorlage(this); });
    WireMenuItem("miFehlerprotokollanzeigen1", [this] { ZeigeProtokoll(this); });
    WireMenuItem("Info1", [this] { ZeigeInfo(this); });
    WireMenuItem("miFeldinhalteErsetzen1", [this] { miFeldinhalteErsetzen1Click(); });
    WireMenuItem("miAlleLoeschen1", [this] { miAlleLoeschen1Click(); });
    WireMenuItem("miAdresskopie1", [this] { miAdresskopie1Click(); });
    WireMenuItem("miPostanschriftkopieren1", [this] { miPostanschriftkopierenClick(1); });
    WireMenuItem("miPostanschriftkopieren2", [this] { miPostanschriftkopierenClick(2); });
    // The list is tested when the command runs, not while wiring, so it makes no difference
    // whether ConnectAdressListe has already created it.
    WireMenuItem("miDefinieren1", [this] {
        if (m_adressListe)
            m_adressListe->miDefinieren1Click();
    });
    connect(m_editor.SPNrGenerator, &QToolButton::clicked, this, [this] { miNrGeneratorClick(1); });
    connect(m_editor.SPNr2Generator, &QToolButton::clicked, this, [this] { miNrGeneratorClick(2); });
    if (PMBPanel) {
        // Looks the entry up by object name below the popup menu, enables it and connects it. A
        // name that is not there is skipped without a message.
        const auto popup = [this](const char* name, std::function<void()> befehl) {
            if (QAction* a = PMBPanel->findChild<QAction*>(QLatin1String(name))) {
                a->setEnabled(true);
                connect(a, &QAction::triggered, this, std::move(befehl));
            }
        };
        // m_bPanelNr is an index into m_editor.Panel, and values of 0 or below open nothing. The
        // editor starts at the label's visible text without surrounding blanks, not at a field
        // name.
        popup("pmiFeldbeschriftungbearbeiten1", [this] {
            if (m_bPanelNr > 0 && m_editor.Panel[m_bPanelNr])
                EditFeldbeschriftungen(m_editor.Panel[m_bPanelNr]->text().trimmed());
        });
        popup("pmiSortierreihenfolgedefinieren1", [this] {
            if (m_adressListe)
                m_adressListe->miDefinieren1Click();
        });
        popup("pmiBenutzeroberflaeche1", [this] { miBenutzeroberflaecheClick(0); });
    }
    WireKopierBefehle();
}

// Adds the copy button to the tool bar and connects the entries of the grid's popup menu. The
// check for an existing TBAdresskopie keeps a second call from adding a second button, but the
// menu entries would then be connected twice.
void TKR1F::WireKopierBefehle()
{
    // The record copy's tool button: reachable from the detail page too.
    if (ToolBar1 && !action("TBAdresskopie")) {
        auto* kopie = new QAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Kopie"), this);
        // Other code finds the button by this name: SetASWListButtons locks it during a long run,
        // and the popup entry pmiDatensatzkopie reads its state.
        kopie->setObjectName(QStringLiteral("TBAdresskopie"));
        kopie->setToolTip(QStringLiteral("Datensatzkopie erstellen"));
        connect(kopie, &QAction::triggered, this, [this] { miAdresskopie1Click(); });
        // Goes in front of the help button. If there is no such action, Qt appends the new one at
        // the end of the bar.
        ToolBar1->insertAction(action("TBHelp"), kopie);
    }
    auto* gridMenu = findChild<QMenu*>(QStringLiteral("PMDBGrid1"));
    if (!gridMenu)
        return;
    const struct {
        const char* name;
        std::function<void()> befehl;
        // Tells whether the entry may be used, asked afresh each time the menu opens. The postal
        // address, for instance, is offered only when the tab index is at least 2, that is from
        // the third page on, and ProgramReady() holds.
        std::function<bool()> frei;
    } eintraege[] = {
        {"pmiDatensatzkopie", [this] { miAdresskopie1Click(); },
         [this] {
             // Follows the tool button, so whatever locks the button locks this entry too, without
             // a second rule to maintain.
             const QAction* kopie = action("TBAdresskopie");
             return kopie && kopie->isEnabled() && !DBOperationActive;
         }},
        {"pmiPostanschriftkopieren1", [this] { miPostanschriftkopierenClick(1); },
         [this] { return PageControl1->currentIndex() >= 2 && ProgramReady(); }},
        {"pmiAngezeigteFelder1", [this] { miSpaltenEditorClick(); }, [] { return ProgramReady(); }},
        {"pmiSortierung",
         [this] {
             if (m_adressListe)
                 m_adressListe->miDefinieren1Click();
         },
         [this] { return m_adressListe && !DBOperationActive; }},
    };
    for (const auto& e : eintraege) {
        QAction* a = gridMenu->findChild<QAction*>(QLatin1String(e.name));
        if (!a)
            continue;
        connect(a, &QAction::triggered, this, e.befehl);
        // The condition is copied into the lambda because the table is a local variable and gone
        // once this method returns. Passing the action as context ends the connection when the
        // action is destroyed.
        connect(gridMenu, &QMenu::aboutToShow, a, [a, frei = e.frei] { a->setEnabled(frei()); });
    }
}

// ---- Pick lists and captions ----------------------------------------------------------

void TKR1F::EditAuswahlliste(const QString& awlTitel, const QString& eintragName, const QString& eingabeLabel,
                             const QString& dbFeld, const QStringList& feldNamen, int listNr, bool sortiert,
                             QStringList& liste)
{
    // Opens the list editor and then refills each drop-down that shows the list, without losing
    // the field's value, text typed but not yet stored, or the text selection. The title of the
    // list goes into the error message in capitals.
    guarded(195, QStringLiteral("Fehler beim Bearbeiten der Auswahlliste ") + awlTitel.toUpper() + QLatin1Char('.'),
            Report::LogAndBox, [&] {
                // A false result ends the command here, and the drop-downs keep their present
                // entries.
                if (!ZeigeAuswahlliste(this, liste, listNr, 0, sortiert, awlTitel, eintragName, eingabeLabel, dbFeld,
                                       13, 0))
                    return;
                // Lets pending events such as repaints run after the dialog has closed, before the
                // drop-downs are rebuilt.
                QCoreApplication::processEvents();
                db::Query* q = QMain();
                for (const QString& feld : feldNamen) {
                    // The name leads to the field's number and the number to its drop-down. An
                    // unknown name, or a field without a drop-down, is skipped and the remaining
                    // names are still handled.
                    const TAdressFeld* af = AdressFeldByName(feld);
                    QComboBox* combo = af ? m_editor.Combo(af->Nr) : nullptr;
                    if (!combo)
                        continue;
                    QLineEdit* zeile = combo->lineEdit();
                    // Refilling the box and setting its text would lose the selection.
                    // selectionStart() gives -1 when nothing is selected, and then nothing is
                    // restored below; with five characters selected from position 2,
                    // setSelection(2, 5) brings them back.
                    const int start = zeile ? zeile->selectionStart() : -1;
                    const int laenge = zeile ? int(zeile->selectedText().size()) : 0;
                    // Read before the refill, which may change the text of the box. The stored
                    // field comes first, and the typed text counts only when the field is empty.
                    QString wert = q && q->Active() ? q->FieldByName(feld).AsString() : QString();
                    // A value typed but not yet written to the field.
                    if (wert.isEmpty() && !combo->currentText().isEmpty())
                        wert = combo->currentText();
                    {
                        // Replacing the entries would otherwise emit change signals, as if the
                        // user had picked another value.
                        const QSignalBlocker sperre(combo);
                        // Countries are kept as pairs of name and code and have their own fill
                        // function. The box for Namenstag is left as it is, although its value is
                        // still handled below.
                        if (istFeld(feld, "Land") || istFeld(feld, "Land2"))
                            FillLaenderCombo(combo);
                        else if (!istFeld(feld, "Namenstag"))
                            FillComboFromList(combo, liste);
                    }
                    // While a record is being edited, the kept value is written to the field and
                    // shown again. Outside editing the record must not be touched, so the controls
                    // are only reloaded from it.
                    if (Editing()) {
                        q->FieldByName(feld).SetAsString(wert);
                        if (m_binding)
                            m_binding->SetControlText(combo, wert);
                    } else if (m_binding) {
                        m_binding->Refresh();
                    }
                    if (zeile && start >= 0)
                        zeile->setSelection(start, laenge);
                }
            });
}

// Opens the caption editor and then renews what shows a caption: labels, grid headings, menu
// items, sort and search lists, hints. The menu item passes an empty startFeld, the label popup
// the text of the label that was clicked. Code that keeps its own copy of a caption has to be
// renewed here as well.
void TKR1F::EditFeldbeschriftungen(const QString& startFeld)
{
    guarded(185, QStringLiteral("Fehler beim Bearbeiten der Feldbeschriftungen."), Report::LogAndBox, [&] {
        ShowDataPage();
        QCoreApplication::processEvents();
        // With a false result nothing below needs to be rebuilt.
        if (!ZeigeFeldbeschriftungen(this, 0, startFeld, 30, 0))
            return;
        SetBeschriftungsPanels();
        SetSpaltenUeberschriften();
        for (TGridFeld& f : GridFelder)
            f.Title.Caption = FeldNameToCaption(f.FieldName);
        // The two lists are matched by position, entry i describing grid column i. Both sizes
        // limit the loop, so with 12 entries and 10 columns only the first 10 are renamed.
        for (size_t i = 0; i < FeldEintraege.size() && i < GridFelder.size(); ++i)
            FeldEintraege[i].Caption = FeldNameToCaption(GridFelder[i].FieldName);
        SetMenuItemsAuswahlliste();
        BuildIndexFelder();
        BuildSuchFelderListe();
        // Comes after BuildSuchFelderListe so that the box is filled once the search fields have
        // been rebuilt. Signals stay blocked because the refill is no choice by the user;
        // SelectFilterFeld then picks the field and calls the change handler itself.
        if (auto* feld = PanelSuchfilter->findChild<QComboBox*>(QStringLiteral("CBFeld2"))) {
            const QSignalBlocker sperre(feld);
            FillAdresseFilterCombo(feld, FelderListe);
        }
        SelectFilterFeld();
        SetAWLButtonHints();
        SetPanelHints();
    });
}

// ---- Columns, generators, colours ----------------------------------------------------

void TKR1F::miSpaltenEditorClick()
{
    guarded(225, QStringLiteral("Fehler beim Bearbeiten der Spalteneigenschaften."), Report::LogAndBox, [&] {
        // Pending changes of the record have to be settled first. If that is refused, the column
        // editor does not open.
        if (!DBNavMainBeforeAction(nbPost))
            return;
        if (!ZeigeSpalteneditor(this, 0, 31, 0))
            return;
        // Cuts a width above MaxSpaltenBreite down to that limit and leaves smaller ones alone. It
        // has to come before ApplyGridFelder, which works with these columns.
        for (TGridFeld& f : GridFelder)
            f.Width = std::min(f.Width, MaxSpaltenBreite);
        ApplyGridFelder();
        // Passes the values already in force, so the sort order stays the same and is merely
        // applied again after the column change.
        SetSortierung(Sortierung.Sortierung, Sortierung.Index);
    });
}

// nummerFeld tells which of the two number fields is meant: the menu item and button of the first
// pass 1, those of the second pass 2.
void TKR1F::miNrGeneratorClick(int nummerFeld)
{
    ZeigeIDGenerator(this, 0, nummerFeld, 82, 0);
}

void TKR1F::miBenutzeroberflaecheClick(int seite)
{
    guarded(215, QStringLiteral("Fehler beim Setzen der Oberflächeneigenschaften."), Report::LogAndBox, [&] {
        if (!ZeigeFarbschema(this, seite))
            return;
        SetOberflaeche();
        // The grid's record mark is set again after the new colours are in force; without an
        // address list there is none to set.
        if (m_adressListe)
            m_adressListe->Grid().SetDatensatzMark();
        update();
    });
}

// Called with false before the field replacement and with true after it, so both calls must reach
// the same controls. Controls are found by name and a missing one is skipped. Anything new that
// could start a run or move the record has to be added to the lists here.
void TKR1F::SetASWListButtons(bool enabled)
{
    // A long run over the addresses locks what could start another one or
    // move the record; the buttons of the second address, the written and
    // phone contacts and the postcodes stay as they are.
    static const char* const kAuswahlKnoepfe[] = {
        "Nachname",  "Vorname",      "Vorname2",     "Anrede",   "Strasse",    "Ort",        "Land",
        "Kategorie", "Status",       "Email",        "Email2",   "Internet",   "PTel",       "Tel2",
        "PFax",      "Mobil",        "Beruf",        "Zusatz1",  "Zusatz2",    "Titel",      "Firma",
        "Firma2",    "Branche",      "Abteilung",    "Bundesland", "PFax2",    "Mobil2",     "Internet2",
        "PPosition", "Persoenlich1", "Persoenlich2", "Gruppe",   "Zuordnung1", "Zuordnung2", "Zusatz3",
        "Zusatz4",   "Zusatz5",      "Zusatz6",      "Zusatz7",  "Zusatz8"};
    // Every heading of the menu bar: the database and view menus hold
    // commands (switching the database, the pages) that must not run
    // during the operation either.
    static const char* const kMenues[] = {"mmiDatei",   "mmiBearbeiten", "mmiDatensatz", "mmiAusgabe",
                                          "mmiSuchen",  "mmiDatenbank",  "mmiAnsicht",   "mmiOrganisation",
                                          "mmiExtras",  "mmiOptionen",   "mmiHilfe"};
    // Also names buttons created in code, such as TBAdresskopie, TBAlleAdressen and TBInternet.
    // The object names set there must match these strings.
    static const char* const kWerkzeuge[] = {
        "TBInsert",   "TBAlleAdressen",  "TBSearch",      "TBPrint",   "TBTermin", "TBTask",
        "TBNote",     "TBVorausschau",   "TBTerminVorausschau", "TBSuchLauf", "TBJahresTermine",
        "TBEMail",    "TBInternet",      "TBMarkAll",     "TBCut",     "TBCopy",   "TBPaste",
        "TBAdresskopie", "TBSortierung", "TBHide",        "TBHelp",    "TBNewReport", "TBEditReport"};
    // Events already waiting are handled before the states change.
    QCoreApplication::processEvents();
    guarded(550, QStringLiteral("Fehler in SetASWListButtons."), Report::Box, [&] {
        for (const char* feld : kAuswahlKnoepfe)
            if (auto it = m_editor.Auswahl.find(QLatin1String(feld)); it != m_editor.Auswahl.end())
                it->second->setEnabled(enabled);
        // In Qt, disabling a widget disables its children too, so this one call locks the content
        // of the pages along with the tabs.
        PageControl1->setEnabled(enabled);
        for (const char* name : {"CBFeld2", "CBEdit2", "SPFilterSortier"})
            if (auto* w = PanelSuchfilter->findChild<QWidget*>(QLatin1String(name)))
                w->setEnabled(enabled);
        for (QToolButton* b : {m_editor.SPSetNummer, m_editor.SPAutoNummer, m_editor.SPNrGenerator,
                               m_editor.SPSetNummer2, m_editor.SPAutoNummer2, m_editor.SPNr2Generator})
            if (b)
                b->setEnabled(enabled);
        // A menu is greyed in the bar through its menuAction, which is why the action is switched
        // and not the menu.
        for (const char* name : kMenues)
            if (auto* menu = menuBar()->findChild<QMenu*>(QLatin1String(name)))
                menu->menuAction()->setEnabled(enabled);
        for (const char* name : kWerkzeuge)
            if (QAction* a = action(name))
                a->setEnabled(enabled);
        if (DBNavMain)
            DBNavMain->setEnabled(enabled);
        for (QPushButton* b : {SPInsert, SPEdit, SPPost, SPDelete, SPCancel})
            if (b)
                b->setEnabled(enabled);
        for (const char* name : {"SPTermin", "SPTask", "SPNote", "SPPinnor"})
            if (auto* b = findChild<QAbstractButton*>(QLatin1String(name)))
                b->setEnabled(enabled);
    });
    // Lets the new states be painted now; a long run that follows would otherwise start with the
    // controls still looking usable.
    QCoreApplication::processEvents();
}

// ---- Commands over whole addresses ---------------------------------------------------

namespace {

// The numbers of the listed addresses, in list order; the current row stays.
QList<int> gelisteteNummern(db::Query& q)
{
    // Walks the open query once and returns the numbers found. A closed query gives an empty list,
    // which the replacement command treats as nothing to do.
    QList<int> nummern;
    if (!q.Active())
        return nummern;
    const int aktuell = q.FieldByName(QStringLiteral("nr")).AsInteger();
    // Keeps the grid and the bound controls from following each step of the walk.
    q.DisableControls();
    // Its destructor goes back to the former row and switches the controls on again, also when the
    // walk throws. Locate comes first, so the controls see only the final row. Exceptions are
    // swallowed because one leaving a destructor would end the program.
    struct Wieder {
        db::Query& q;
        int nr;
        ~Wieder()
        {
            try {
                q.Locate(QStringLiteral("nr"), nr);
            } catch (...) {
                // the list keeps whatever row it reached
            }
            q.EnableControls();
        }
    } wieder{q, aktuell};
    nummern.reserve(q.RecordCount());
    // Fetched once before the loop: the field object stays the same while the query moves, and
    // AsInteger() reads the row reached at that moment.
    const db::Field& nr = q.FieldByName(QStringLiteral("nr"));
    for (q.First(); !q.Eof(); q.Next())
        nummern << nr.AsInteger();
    return nummern;
}

// Esc in any window of the program asks the running replacement to stop.
class EscFilter : public QObject {
public:
    // Installed on the application object, the filter sees key presses for all windows of the
    // program. It keeps a reference to the flag, so the flag must outlive it.
    explicit EscFilter(bool& abbruch)
        : m_abbruch(abbruch)
    {
        qApp->installEventFilter(this);
    }
    // The watch ends with the object's scope, on the normal way out as well as after an exception.
    ~EscFilter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The type is tested first because the cast to QKeyEvent is only valid for key events.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            m_abbruch = true;
        // The key press is not consumed, so the window it was meant for still receives it.
        return false;
    }

private:
    bool& m_abbruch;
};

} // namespace

// Collects the numbers of the listed addresses, closes the list, deletes by these numbers and
// opens the list again. That order matters: the numbers can only be read while the query is open.
void TKR1F::miAlleLoeschen1Click()
{
    db::Query* q = QMain();
    if (!q || !KRDB)
        return;
    if (!q->Active() || q->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Es werden keine Datensätze zum Löschen angezeigt."), ui::MsgKind::Information,
                       ui::BtnOk);
        return;
    }
    // Nothing has been asked or changed at this point, so a failed test simply ends the command.
    if (!KRDB->TestExclusive())
        return;
    const int n = q->RecordCount();
    // Only an explicit yes goes on; no and cancel both leave the addresses alone. The count shown
    // comes from RecordCount(), while the deletion goes by the numbers collected afterwards.
    if (ui::MessageDlg(QStringLiteral("Achtung:\rEs werden jetzt ALLE angezeigten %1 Adressen gelöscht.\r"
                                      "Diese sind danach NICHT wiederherstellbar.\r\r"
                                      "Möchten Sie mit dem Löschen fortfahren?")
                           .arg(n),
                       ui::MsgKind::Warning, ui::BtnYes | ui::BtnNo | ui::BtnCancel) != ui::mrYes)
        return;
    QCoreApplication::processEvents();
    const QList<int> nummern = gelisteteNummern(*q);
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            // The list must not stay open on rows that are being deleted beneath it.
            q->Close();
            const int geloescht = LoescheAdressen(DBPath, nummern);
            // Put back before the message, so that the box does not appear under the wait cursor.
            QApplication::restoreOverrideCursor();
            ui::MessageDlg(QStringLiteral("Es wurden %1 Adresse(n) aus der Datenbank gelöscht.").arg(geloescht),
                           ui::MsgKind::Information, ui::BtnOk);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            ReportFehlercode(435, QStringLiteral("Die Adressen konnten nicht gelöscht werden."), Report::Box);
        }
    }
    // Runs after a failed deletion too, since the list was closed in between. If the query cannot
    // be opened as it stands, OpenQMain takes over.
    try {
        q->Open();
    } catch (...) {
        KRDB->OpenQMain();
    }
    // An active filter would go on narrowing the list to the addresses that were to be deleted;
    // lifting it brings the others back into view.
    if (m_adressListe && m_adressListe->FilterAktiv())
        m_adressListe->AufhebenSuchfilter();
    SetUndoArray();
    if (ui::MessageDlg(QStringLiteral("Durch den Löschvorgang wurden Daten aus der Datenbank entfernt,\r"
                                      "sodass die derzeitige Gesamtübersicht unter Umständen nicht dem\r"
                                      "aktuellen Stand entspricht.\r\r"
                                      "Möchten Sie jetzt eine neue Gesamtübersicht erstellen lassen?"),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo) == ui::mrYes &&
        m_uebersichtSeite)
        m_uebersichtSeite->miEreignisse1Click();
}

// Writes one value into one field of the listed addresses. The numbers are collected first, then
// the controls are locked and the list is closed during the run. Afterwards sort order, list and
// current address are put back, whether the run ended or threw.
void TKR1F::miFeldinhalteErsetzen1Click()
{
    db::Query* q = QMain();
    if (!q || !KRDB || !KRDB->OpenExclusive())
        return;
    // Gives exclusive access back on each way out from here on. It is declared after the check
    // above, so a failed OpenExclusive is not followed by a CloseExclusive.
    struct Freigabe {
        ~Freigabe() { KRDB->CloseExclusive(); }
    } freigabe;
    if (!DBNavMainBeforeAction(nbPost))
        return;
    const int sortierung = Sortierung.Sortierung;
    // The number, not the row position, is remembered, since the list is closed and reopened
    // later. 0 stands for a closed or empty list.
    const int aktuell = q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("nr")).AsInteger() : 0;
    QList<int> nummern;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        nummern = gelisteteNummern(*q);
        QApplication::restoreOverrideCursor();
    }
    const int n = int(nummern.size());
    if (n == 0) {
        ui::MessageDlg(QStringLiteral("Es sind keine Datensätze zum Ersetzen der Feldinhalte ausgewählt."),
                       ui::MsgKind::Information, ui::BtnOk);
        return;
    }
    Sortierung.Sortierung = 0;
    m_aktNr = aktuell;
    // The dialog is given the count; field, value and the user's consent come back through
    // PUpdate.
    ZeigeFeldErsetzen(this, n);
    QCoreApplication::processEvents();
    if (!PUpdate.OK)
        return;
    // Tested before anything is locked or closed, so this exit only has to put the sort order
    // back.
    if (EindeutigerWertFuerMehrere(PUpdate.FieldName, PUpdate.Value, n)) {
        ui::MessageDlg(QStringLiteral("Der Wert \"%1\" kann nicht in %2 Adressen eingetragen werden,\r"
                                      "da die Werte im Datenfeld  %3  eindeutig sein müssen.")
                           .arg(PUpdate.Value, QString::number(n), UpperCaseUmlaut(PUpdate.Caption)),
                       ui::MsgKind::Information, ui::BtnOk);
        Sortierung.Sortierung = sortierung;
        return;
    }
    // The flag outlives the command, so an Esc from an earlier run would otherwise stop this one
    // at its first step.
    ErsetzenAbbruch = false;
    TErsetzenErgebnis ergebnis;
    bool fertig = false;
    SetSortierung(0, Sortierung.Index);
    // Switched off together with the controls, and both are switched on again after the try block,
    // so an error does not leave the window locked.
    FieldEventsActive = false;
    SetASWListButtons(false);
    try {
        CreateProgressForm(this);
        // Lives only inside the try block: Esc counts as a request to stop during the run and no
        // longer once it is over.
        EscFilter esc(ErsetzenAbbruch);
        q->Close();
        // The callback reports step i of gesamt, and its return value tells whether to go on;
        // false asks the run to stop.
        ergebnis = ErsetzeFeldinhalte(DBPath, nummern, PUpdate.FieldName, PUpdate.Value, [this](int i, int gesamt) {
            // The progress window appears with the first report, so a run that fails before that
            // shows only its error.
            if (ProgressF && !ProgressF->isVisible())
                ui::dialogs().showModeless(*ProgressF);
            ::SetProgress(gesamt, i, QStringLiteral("der Feldinhalte ersetzt,  Abbruch mit <ESC>."));
            // The run occupies the thread that also handles the keyboard. Without this call Esc
            // would not reach the filter, so it has to stand before the flag is returned.
            QCoreApplication::processEvents();
            return !ErsetzenAbbruch;
        });
        // Reached only when nothing was thrown. After an error it stays false and no summary
        // follows the error report.
        fertig = true;
    } catch (...) {
        ReportFehlercode(490, QStringLiteral("Fehler beim Ersetzen von Feldinhalten."), Report::LogAndBox);
    }
    if (ProgressF)
        ProgressF->close();
    SetASWListButtons(true);
    FieldEventsActive = true;
    // Must come before the SetSortierung call below, which reads the sort order from this
    // variable.
    Sortierung.Sortierung = sortierung;
    try {
        q->Open();
    } catch (...) {
        KRDB->OpenQMain();
    }
    m_aktNr = aktuell;
    SetSortierung(Sortierung.Sortierung, Sortierung.Index);
    SetRecordControls();
    try {
        // Reopening and sorting leave the query on some other row, so the address is looked up
        // again by its number.
        q->Locate(QStringLiteral("nr"), aktuell);
    } catch (...) {
        // the list shows its first address
    }
    if (fertig)
        HelpMessageDlg(ErsetzenZusammenfassung(ergebnis, n, PUpdate.Caption, PUpdate.Value), ui::MsgKind::Information,
                       ui::BtnOk | ui::BtnHelp, 315);
    QCoreApplication::processEvents();
    SetUndoArray();
}

// Copies the saved record into a new one: settle pending changes, let the user choose the fields,
// read the source through a second query, switch the list to insert and fill in the chosen fields.
// This method does not post the new record itself.
void TKR1F::miAdresskopie1Click()
{
    db::Query* q = QMain();
    if (!q || !KRDB || !q->Active() || q->IsEmpty())
        return;
    if (!DataPage()) {
        // From the detail page the copy is of the focused grid's address.
        const int grid = m_uebersichtSeite ? m_uebersichtSeite->DetailGridMitFokus() : -1;
        // A result of -1 means no grid has the focus or there is no overview page; then the data
        // page opens with the list's current address.
        if (grid >= 0)
            m_uebersichtSeite->DBDGrid1DblClick(grid);
        else
            ShowDataPage();
    }
    // The source is read from the database below, so changes still pending in the editor would be
    // missing from the copy.
    if (!DBNavMainBeforeAction(nbPost))
        return;
    // The field selection is reached through a hook; as long as none is set, the command ends
    // here.
    const auto& feldauswahl = DatenTransferHooks().Feldauswahl;
    if (!feldauswahl)
        return;
    // Cleared first, because a yes left over from an earlier copy would otherwise count when the
    // dialog is cancelled.
    Adresskopie.OK = false;
    ModalStatus = 6;
    feldauswahl(TransferArt::Adressen, KRDB->GetDatensatzName(*q), this);
    ModalStatus = 0;
    QCoreApplication::processEvents();
    if (!Adresskopie.OK)
        return;
    guarded(500, QStringLiteral("Fehler beim Erstellen einer Adresskopie."), Report::LogAndBox, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on the early return below and after an exception as well.
        struct Zurueck {
            ~Zurueck() { QApplication::restoreOverrideCursor(); }
        } zurueck;
        // A query of its own is needed because q itself moves to the new, empty record. It reads
        // just the one row with the current number.
        db::Query quelle;
        quelle.SetDatabaseName(DBPath);
        quelle.SQL().SetLines({QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"),
                               QStringLiteral("(nr = %1)").arg(q->FieldByName(QStringLiteral("nr")).AsInteger()),
                               QStringLiteral("ORDER BY nr")});
        quelle.Open();
        miInsertClick();
        // If the insert did not come about, q still stands on an existing address, and copying
        // would overwrite that one.
        if (q->State() != db::DataSetState::Insert)
            return;
        KopiereGewaehlteFelder(Adresskopie.Felder, quelle, *q);
        if (m_binding)
            m_binding->Refresh();
    });
}

// art selects the address: the menu offers 1 and 2, the grid's popup only 1. The value is handed
// on to PostanschriftZeilen and also decides whether an error is logged besides being shown.
void TKR1F::miPostanschriftkopierenClick(int art)
{
    db::Query* q = QMain();
    if (!q || !KRDB || !q->Active() || q->IsEmpty())
        return;
    guarded(505, QStringLiteral("Fehler beim Erstellen der Postanschrift."), art == 1 ? Report::LogAndBox : Report::Box,
            [&] {
                const QStringList zeilen = PostanschriftZeilen(art, q->FieldByName(QStringLiteral("nr")).AsInteger());
                // Joined with the Windows line ending and without one after the last line: three
                // lines give two breaks.
                CopyTextToClipboard(zeilen.join(QStringLiteral("\r\n")));
                ui::MessageDlg(QStringLiteral("Der Datensatz  %1  wurde als Postanschrift\r"
                                              "in die Windows-Zwischenablage kopiert.")
                                   .arg(KRDB->GetDatensatzName(*q)),
                               ui::MsgKind::Information, ui::BtnOk);
            });
}
