// Pick lists of the main window: created and loaded at start, saved at
// close, reloaded after a restore or database switch; and the field
// captions carried into labels, column titles, menu items and hints.

#include "mainwindow/Main.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include <array>

#include "core/AdressAuswahllisten.h"
#include "core/BenutzerLoginU.h"
#include "core/DaMoKR.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/GridSettings.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"
#include "core/SuchTexte.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "mainwindow/AdressListe.h"
#include "overview/DaMoDetail.h"
#include "overview/Sternzeichen.h"
#include "mainwindow/MainListen.h"
#include "mainwindow/MainUebersicht.h"
#include "platform/ui/DataSetModel.h"
#include "platform/win/FileNames.h"

namespace {

using ListeFn = QStringList& (*)();
using VorgabeFn = void (*)(QStringList&);

// One list with its file name, its title for messages and a function that returns it. The function
// delays the access to Listen until the call, so a global constant of this type does not depend on
// Listen being constructed first.
struct TTextliste {
    const char* Datei;
    ListeFn Liste;
    const char* Titel;
};

const TTextliste kLaender{"Laender.dat", [] () -> QStringList& { return Listen.LaenderListe; }, "Länderliste"};

bool dateiDa(const QString& pfad)
{
    return QFileInfo(pfad).isFile();
}

// Loads a list when its file exists; true when it did.
bool laden(QStringList& liste, const QString& datei)
{
    // A missing file leaves liste as it was. Callers that want an empty list or defaults must see
    // to that themselves, which is why some lists are cleared before the call.
    const QString pfad = ListenDatei(datei);
    if (!dateiDa(pfad))
        return false;
    return LoadListFromFile(liste, pfad);
}

// A caption list gets its built-in lines when the file is missing or empty.
void ladeCaptions(QStringList& liste, const char* datei, VorgabeFn vorgabe)
{
    if (!laden(liste, QString::fromUtf8(datei)) || liste.isEmpty())
        vorgabe(liste);
}

// Saving one list: SaveListToFile reports a failure itself and the others
// are still written; the result says whether all went well.
bool speichern(const QStringList& liste, const QString& datei, const char* titel)
{
    return SaveListToFile(liste, ListenDatei(datei), QString::fromUtf8(titel));
}

// The four caption lists, merged with new columns after an upgrade.
void ladeFeldlisten()
{
    ladeCaptions(FelderListe, "Felder.dat", [](QStringList& l) { SetFelderDefault(l); });
    PruefeFelderListe();
    // The merge needs the saved lines in place, so it follows the load; it runs only when the
    // conversion flag of the table is set.
    if (AdrTabelleKonvertiert)
        MergeFelder();
    ladeCaptions(TerminFelder, "TerminFelder.dat", [](QStringList& l) { SetTerminFelderDefault(l); });
    if (TerminTabelleKonvertiert)
        MergeTerminFelder();
    ladeCaptions(TaskFelder, "TaskFelder.dat", [](QStringList& l) { SetTaskFelderDefault(l); });
    ladeCaptions(NoteFelder, "NoteFelder.dat", [](QStringList& l) { SetNoteFelderDefault(l); });
}

} // namespace

// Builds the path from DBPath at the time of the call, so after a database switch the same file
// name leads to the new folder.
QString ListenDatei(const QString& datei)
{
    return ListenDateiIn(DBPath, datei);
}

// This method hides the free function of the same name, so the call needs the leading ::.
void TKR1F::FillAdressCombos()
{
    ::FillAdressCombos(m_editor, Listen);
}

// Fills the lists at start. Where a file is missing, a list gets built-in lines or stays empty.
// The steps share one guarded block, so an exception in one skips those after it, including the
// filling of the combo boxes at the end.
void TKR1F::InitListen()
{
    guarded(170, QStringLiteral("Fehler beim Einlesen der Listen."), Report::LogAndBox, [&] {
        ladeFeldlisten();

        Sortierung.IndexFelder.clear();
        // There is no test for an empty list here, unlike in ladeCaptions: the result of the load
        // alone decides whether the defaults are set.
        if (!laden(Sortierung.SortierungenListe, QStringLiteral("Index.dat")))
            SetSortierungenDefault(Sortierung.SortierungenListe);
        BuildDatumsFeldListe();

        if (!laden(kLaender.Liste(), QString::fromUtf8(kLaender.Datei)))
            SetLaenderDefault(kLaender.Liste());
        Listen.OperatorListe.clear();
        BuildOperatorListe(Listen.OperatorListe);
        for (const TAuswahlliste& a : AdressAuswahllisten())
            LadeAuswahlliste(a, Listen, DBPath, false);
        Listen.NamenstagListe.clear();

        // An optional list: it is cleared first and the result of the load is ignored, so without
        // a file it is just empty.
        Listen.EmailtextListe.clear();
        laden(Listen.EmailtextListe, QStringLiteral("Emailtext.dat"));
        Listen.ErinnerungListe.clear();
        Listen.AufgabenListe.clear();
        if (!laden(Listen.SternzeichenListe, QStringLiteral("Sternzeichen.dat"))) {
            // Whatever the list still holds after a failed load is removed before the defaults go
            // in.
            Listen.SternzeichenListe.clear();
            SetSternzeichenDefault(Listen.SternzeichenListe);
        }
        PruefeSternzeichenListe(Listen.SternzeichenListe);
        Listen.ListenZuordnung.clear();
        BuildListenZuordnung(Listen.ListenZuordnung);
        Listen.AbsendeAdressenListe.clear();
        laden(Listen.AbsendeAdressenListe, QStringLiteral("AbsendeAdressen.dat"));
        BuildAdresskopie();
        BuildAdresseExportFelder();
        BuildSteuerdateiFelder();
        Listen.UebersichtListe.clear();
        Listen.RueckschauListe.clear();
        ladeCaptions(Listen.EreignistextListe, "Ereignistext.dat", [](QStringList& l) { SetEreignistexteDefault(l); });
        UpgradeEreignistexte(Listen.EreignistextListe);
        LadeStandardSuchschablone(ListenDatei(QStringLiteral("SuchschabloneMV.dat")), SearchMaskAdresse);
        LadeStandardSuchschablone(ListenDatei(QStringLiteral("SuchschabloneKL.dat")), SearchMaskTermin);
        // The number settings are read before the two buttons are set, which take their checked
        // state from AutoTID.
        ReadNumGenCfg();
        m_editor.SPAutoNummer->setChecked(NrGenerator.AutoTID);
        m_editor.SPAutoNummer2->setChecked(Nr2Generator.AutoTID);
        for (const TAuswahlliste& a : AdressKontaktlisten())
            LadeAuswahlliste(a, Listen, DBPath, false);
        Listen.PrioritaetListe.clear();
        SetPrioritaetenDefault(Listen.PrioritaetListe);
        Listen.OffenErledigtListe.clear();
        SetStatusDefault(Listen.OffenErledigtListe);
        // Comes last, since it fills the combo boxes from the lists loaded above.
        FillAdressCombos();
    });
}

// Writes the lists and carries on after a failed file; the result is true only if each write
// succeeded and guarded reported no error. Despite its name, freeAfter frees nothing: it decides
// whether the user list is saved as well.
bool TKR1F::SaveListen(bool freeAfter)
{
    bool alles = true;
    const bool ok = guarded(175, QStringLiteral("Fehler beim Schreiben der Listen."), Report::LogAndBox, [&] {
        ListenFehlerSammler sammler; // a read-only folder: one box, not one per list
        const auto save = [&](const QStringList& liste, const char* datei, const char* titel) {
            // speichern must stand left of &&. With alles on the left, the first failure would
            // short-circuit the rest: if the second list failed, the third and later ones would
            // not be written.
            alles = speichern(liste, QString::fromUtf8(datei), titel) && alles;
        };
        save(FelderListe, "Felder.dat", "Feldliste");
        save(TerminFelder, "TerminFelder.dat", "Termin-Feldliste");
        save(TaskFelder, "TaskFelder.dat", "Aufgaben-Feldliste");
        save(NoteFelder, "NoteFelder.dat", "Notiz-Feldliste");
        save(Sortierung.SortierungenListe, "Index.dat", "Liste der definierten Sortierreihenfolgen");
        save(kLaender.Liste(), kLaender.Datei, kLaender.Titel);
        for (const TAuswahlliste& a : AdressAuswahllisten())
            save(a.Liste(Listen), a.Datei, a.Titel);
        save(Listen.EmailtextListe, "Emailtext.dat", "Emailtext-Liste");
        save(Listen.SternzeichenListe, "Sternzeichen.dat", "Tierkreiszeichenliste");
        save(Listen.AbsendeAdressenListe, "AbsendeAdressen.dat", "Absendeadressenliste");
        save(Listen.EreignistextListe, "Ereignistext.dat", "Ereignistextliste");
        if (freeAfter) {
            QString fehler;
            if (!SaveUserListe(m_isAdmin, &fehler)) {
                AddProtokollEntry(QStringLiteral("User.dat: ") + fehler, true);
                alles = false;
            }
        }
        alles = SpeichereStandardSuchschablone(SearchMaskAdresse, ListenDatei(QStringLiteral("SuchschabloneMV.dat"))) &&
            alles;
        alles = SpeichereStandardSuchschablone(SearchMaskTermin, ListenDatei(QStringLiteral("SuchschabloneKL.dat"))) &&
            alles;
        if (Optionen.SaveSettings) {
            QString fehler;
            if (!WriteNumGenCfg(&fehler)) {
                AddProtokollEntry(QStringLiteral("NumGenCfg.dat: ") + fehler, true);
                alles = false;
            }
        }
        save(Listen.PrioritaetListe, "Prioritaet.dat", "Prioritaet-Liste");
        for (const TAuswahlliste& a : AdressKontaktlisten())
            save(a.Liste(Listen), a.Datei, a.Titel);
        // The lists stay in memory: if the close is refused after all, the
        // window keeps working with them.
    });
    // ok covers an error that broke off the block, alles a write that failed without breaking it
    // off. Either is enough for false.
    return ok && alles;
}

// Reads the lists again into a running window. It differs from InitListen in what a missing file
// does: several lists then keep what they hold in memory instead of being cleared.
void TKR1F::ReadListen()
{
    guarded(180, QStringLiteral("Fehler beim Wiedereinlesen der Listen."), Report::LogAndBox, [&] {
        ladeFeldlisten();
        ladeCaptions(Listen.EreignistextListe, "Ereignistext.dat", [](QStringList& l) { SetEreignistexteDefault(l); });
        UpgradeEreignistexte(Listen.EreignistextListe);

        // Without Index.dat the sort orders in memory stay; defaults are not set here.
        laden(Sortierung.SortierungenListe, QStringLiteral("Index.dat"));
        if (!laden(kLaender.Liste(), QString::fromUtf8(kLaender.Datei)))
            SetLaenderDefault(kLaender.Liste());
        for (const TAuswahlliste& a : AdressAuswahllisten())
            LadeAuswahlliste(a, Listen, DBPath, true);
        // The first-name lookup comes from the data folder's name-day register.
        if (KRDetail)
            KRDetail->OpenNamenstagRegister();
        // With one text template for all databases the list must survive a switch, so it is not
        // read from the new folder.
        if (!Optionen.UseEMailTextVorlageInAllDB)
            laden(Listen.EmailtextListe, QStringLiteral("Emailtext.dat"));
        if (!laden(Listen.SternzeichenListe, QStringLiteral("Sternzeichen.dat"))) {
            Listen.SternzeichenListe.clear();
            SetSternzeichenDefault(Listen.SternzeichenListe);
        }
        PruefeSternzeichenListe(Listen.SternzeichenListe);
        laden(Listen.AbsendeAdressenListe, QStringLiteral("AbsendeAdressen.dat"));
        ReadNumGenCfg();
        m_editor.SPAutoNummer->setChecked(NrGenerator.AutoTID);
        m_editor.SPAutoNummer2->setChecked(Nr2Generator.AutoTID);
        BuildAdresskopie();
        BuildAdresseExportFelder();
        BuildSteuerdateiFelder();
        // The three lists were just rebuilt, so their entries are marked as selected anew. The
        // pointers in the braces matter: listing the objects themselves would copy them, and the
        // change would be lost with the copies.
        for (TEintraege* t : {&Adresskopie.Felder, &AdresseExportFelder, &SteuerdateiFelder})
            for (TEintrag& e : *t)
                e.Auswahl = true;
        for (const TAuswahlliste& a : AdressKontaktlisten())
            LadeAuswahlliste(a, Listen, DBPath, true);
        if (!laden(Listen.PrioritaetListe, QStringLiteral("Prioritaet.dat")) || Listen.PrioritaetListe.isEmpty()) {
            Listen.PrioritaetListe.clear();
            SetPrioritaetenDefault(Listen.PrioritaetListe);
        }
        FillAdressCombos();
        // The name list is read when something shows or prints it.
        if (m_uebersichtSeite)
            m_uebersichtSeite->NamenslisteNeu();
        else if (KRDB)
            KRDB->FillNamensListe();
    });
}

// Brings the window into line with the lists of the current database. ReadListen must come first,
// because the captions, column titles, menu items and hints after it are made from what it loads.
// The first exception ends the run, so the steps behind it are left out.
void TKR1F::ReloadListen()
{
    try {
        ReadListen();
        ReadGridFelder();
        BuildIndexFelder();
        BuildSuchFelderListe();
        SetBeschriftungsPanels();
        SetSpaltenUeberschriften();
        SetMenuItemsAuswahlliste();
        SetOberflaeche();
        if (auto* feld = PanelSuchfilter->findChild<QComboBox*>(QStringLiteral("CBFeld2"))) {
            // Refilling a combo box emits index changes, which would reach its handlers while the
            // list is half filled. The blocker ends with this block, so SelectFilterFeld works
            // with signals on.
            const QSignalBlocker blocker(feld);
            FillAdresseFilterCombo(feld, FelderListe);
        }
        SetAWLButtonHints();
        SelectFilterFeld();
        if (m_adressListe)
            m_adressListe->AufhebenSuchfilter();
    } catch (...) {
        // A reload comes after a restore or a switch, which report their own
        // errors; a caption that could not be refreshed shows the old one.
    }
}

void TKR1F::SetBeschriftungsPanels()
{
    guarded(200, QStringLiteral("Fehler beim Setzen der Beschriftungs-Panels."), Report::LogAndBox, [&] {
        for (const TAdressFeld& f : AdressFelder()) {
            QLabel* panel = m_editor.Panel[f.Nr];
            if (!panel)
                continue;
            // The label gets one blank before and two after the text: the caption "Ort" becomes "
            // Ort  ". An empty caption is replaced by the field name. SetPanelHints builds on this
            // padding, and PMBPanelPopup trims it off.
            const QString caption = FeldNameToCaption(QLatin1String(f.Feld));
            // A field without a caption line keeps the form's own label.
            panel->setText(QLatin1Char(' ') + (caption.isEmpty() ? QLatin1String(f.Feld) : caption) +
                           QStringLiteral("  "));
        }
        SetPanelHints();
    });
}

void TKR1F::SetSpaltenUeberschriften()
{
    guarded(205, QStringLiteral("Fehler beim Zuweisen der Spaltenüberschriften."), Report::LogAndBox, [&] {
        if (!m_gridModel)
            return;
        const auto& spalten = m_gridModel->Columns();
        // The position in Columns() is also the column number for SetTitle. A column without a
        // caption shows its field name.
        for (int i = 0; i < int(spalten.size()); ++i) {
            const QString caption = FeldNameToCaption(spalten[size_t(i)].field);
            m_gridModel->SetTitle(i, caption.isEmpty() ? spalten[size_t(i)].field : caption);
        }
    });
}

void TKR1F::SetMenuItemsAuswahlliste()
{
    guarded(190, QStringLiteral("Fehler in SetMenuItemsAuswahlliste."), Report::LogAndBox, [&] {
        // Pairs each menu item with the field whose caption it shows. The item names do not follow
        // the field names, as miPosition1 and PPosition show, so a new line needs both.
        static const struct {
            const char* item;
            const char* feld;
        } items[] = {
            {"miAnreden1", "Anrede"},         {"miBerufe1", "Beruf"},          {"miEMail1", "Email"},
            {"miInternet1", "Internet"},      {"miKategorie1", "Kategorie"},   {"miLaender1", "Land"},
            {"miTMobil1", "Mobil"},           {"miNachnamen1", "Nachname"},    {"miNamenstag1", "Namenstag"},
            {"miOrtsnamen1", "Ort"},          {"miStatus1", "Status"},         {"miStrassennamen1", "Strasse"},
            {"miTelefon1", "PTel"},           {"miVornamen1", "Vorname"},      {"miTitel1", "Titel"},
            {"miFirma1", "Firma"},            {"miFirma2", "Firma2"},          {"miBranchen1", "Branche"},
            {"miAbteilung1", "Abteilung"},    {"miBundesland1", "Bundesland"}, {"miPosition1", "PPosition"},
            {"miPersoenlich1", "Persoenlich1"}, {"miPersoenlich2", "Persoenlich2"},
            {"miPostleitzahlen1", "PLZ"},     {"miZuordnung1", "Zuordnung1"},  {"miZuordnung2", "Zuordnung2"},
            {"miGruppen1", "Gruppe"},         {"miZusatz1", "Zusatz1"},        {"miZusatz2", "Zusatz2"},
            {"miZusatz3", "Zusatz3"},         {"miZusatz4", "Zusatz4"},        {"miZusatz5", "Zusatz5"},
            {"miZusatz6", "Zusatz6"},         {"miZusatz7", "Zusatz7"},        {"miZusatz8", "Zusatz8"},
            {"miS_Kontakt1", "S_Kontakt1"},   {"miS_Kontakt2", "S_Kontakt2"},  {"miS_Kontakt3", "S_Kontakt3"},
            {"miS_Kontakt4", "S_Kontakt4"},
        };
        // An item the window does not have is skipped. With the caption "Ort", miOrtsnamen1
        // becomes "Ort..."; the text set earlier is replaced whole.
        for (const auto& i : items)
            if (QAction* a = action(i.item))
                a->setText(FeldNameToCaption(QLatin1String(i.feld)) + QStringLiteral("..."));
    });
}

void TKR1F::SetAWLButtonHints()
{
    guarded(430, QStringLiteral("Fehler in SetAWLButtonHints."), Report::Box, [&] {
        // AuswahlButtonCaptionFeld turns the button's key into the field whose caption names it,
        // so feld is not passed to FeldNameToCaption directly.
        for (const auto& [feld, button] : m_editor.Auswahl)
            button->setToolTip(QStringLiteral("Auswahlliste  ") +
                               UpperCaseUmlaut(FeldNameToCaption(AuswahlButtonCaptionFeld(feld))) +
                               QStringLiteral("  bearbeiten"));
        // Runs once for each of the two number fields; art picks the caption and the matching
        // buttons and menu items. With art 2 and the caption "Kundennummer", SPSetNummer2 gets
        // "Neue KUNDENNUMMER erzeugen".
        for (int art = 1; art <= 2; ++art) {
            const QString U = UpperCaseUmlaut(FeldNameToCaption(art == 1 ? QStringLiteral("Nummer")
                                                                          : QStringLiteral("Nummer2")));
            (art == 1 ? m_editor.SPAutoNummer : m_editor.SPAutoNummer2)
                ->setToolTip(QStringLiteral("Neue ") + U + QStringLiteral(" automatisch bei jedem neuen Datensatz erzeugen"));
            (art == 1 ? m_editor.SPNrGenerator : m_editor.SPNr2Generator)
                ->setToolTip(U + QStringLiteral("-Generator initialisieren"));
            (art == 1 ? m_editor.SPSetNummer : m_editor.SPSetNummer2)
                ->setToolTip(QStringLiteral("Neue ") + U + QStringLiteral(" erzeugen"));
            // The menu names do not follow one pattern (miNrGenerator, but miNr2Generator1), so
            // they are spelled out. These actions must exist before this runs, as the result of
            // action() is used directly.
            action(art == 1 ? "miNrGenerator" : "miNr2Generator1")
                ->setText(U + QStringLiteral("-Generator initialisieren..."));
            action(art == 1 ? "miNeueNummererzeugen1" : "miNeueNummer2erzeugen1")
                ->setText(QStringLiteral("Neue ") + U + QStringLiteral(" erzeugen"));
        }
    });
}
