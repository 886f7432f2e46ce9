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

// The pick lists of the address editor, in loading order.
struct TAuswahlliste {
    const char* Datei;
    ListeFn Liste;
    bool Sortiert;
    VorgabeFn Vorgabe; // when the file is missing; nullptr: the list stays empty
    std::array<const char*, 6> Felder;
    const char* Titel;
};

const TAuswahlliste kAuswahllisten[] = {
    {"Kategorie.dat", [] () -> QStringList& { return Listen.KategorieListe; }, true, nullptr, {"Kategorie"}, "Kategorienliste"},
    {"Status.dat", [] () -> QStringList& { return Listen.StatusListe; }, true, nullptr, {"Status"}, "Statusliste"},
    {"Anreden.dat", [] () -> QStringList& { return Listen.AnredenListe; }, false, [](QStringList& l) { SetAnredenDefault(l); }, {"Anrede"}, "Anredenliste"},
    {"Berufe.dat", [] () -> QStringList& { return Listen.BerufeListe; }, true, nullptr, {"Beruf"}, "Berufeliste"},
    {"Internet.dat", [] () -> QStringList& { return Listen.InternetListe; }, true, [](QStringList& l) { l.clear(); SetInternetDefault(l); }, {"Internet", "Internet2"}, "Internetliste"},
    {"EMail.dat", [] () -> QStringList& { return Listen.EMailListe; }, true, [](QStringList& l) { l.clear(); SetEMailDefault(l); }, {"Email", "Email2"}, "E-Mailliste"},
    {"Orte.dat", [] () -> QStringList& { return Listen.OrteListe; }, true, nullptr, {"Ort", "Ort2"}, "Ortsliste"},
    {"Nachnamen.dat", [] () -> QStringList& { return Listen.NachnamenListe; }, true, nullptr, {"Nachname"}, "Nachnamenliste"},
    {"Vornamen.dat", [] () -> QStringList& { return Listen.VornamenListe; }, true, nullptr, {"Vorname", "Vorname2"}, "Vornamenliste"},
    {"Straßen.dat", [] () -> QStringList& { return Listen.StrassenListe; }, true, nullptr, {"Strasse", "Strasse2"}, "Straßennamenliste"},
    {"PLZ.dat", [] () -> QStringList& { return Listen.PLZListe; }, true, nullptr, {"PLZ", "PLZ2"}, "Postleitzahlenliste"},
    {"Telefon.dat", [] () -> QStringList& { return Listen.TelefonListe; }, true, [](QStringList& l) { SetVorwahlenDefault(l); }, {"PTel", "PFax", "Tel2", "PFax2", "T_Kontakt1", "T_Kontakt2"}, "Telefonnummernliste"},
    {"TMobil.dat", [] () -> QStringList& { return Listen.TMobilListe; }, true, [](QStringList& l) { SetMobilVorwahlenDefault(l); }, {"Mobil", "Mobil2"}, "Mobiltelefonnummernliste"},
    {"Zusatz1.dat", [] () -> QStringList& { return Listen.ZusatzListe[1]; }, true, nullptr, {"Zusatz1"}, "Zusatz 1-Liste"},
    {"Zusatz2.dat", [] () -> QStringList& { return Listen.ZusatzListe[2]; }, true, nullptr, {"Zusatz2"}, "Zusatz 2-Liste"},
    {"Titel.dat", [] () -> QStringList& { return Listen.TitelListe; }, true, [](QStringList& l) { SetTitelDefault(l); }, {"Titel"}, "Titel-Liste"},
    {"Firma.dat", [] () -> QStringList& { return Listen.FirmaListe; }, true, nullptr, {"Firma"}, "Firma-Liste"},
    {"Firma2.dat", [] () -> QStringList& { return Listen.Firma2Liste; }, true, nullptr, {"Firma2"}, "Firma 2-Liste"},
    {"Branchen.dat", [] () -> QStringList& { return Listen.BranchenListe; }, true, nullptr, {"Branche"}, "Branchen-Liste"},
    {"Abteilung.dat", [] () -> QStringList& { return Listen.AbteilungListe; }, true, nullptr, {"Abteilung"}, "Abteilung-Liste"},
    {"Bundesland.dat", [] () -> QStringList& { return Listen.BundeslandListe; }, true, nullptr, {"Bundesland", "Bundesland2"}, "Bundesland-Liste"},
    {"Position.dat", [] () -> QStringList& { return Listen.PositionListe; }, true, nullptr, {"PPosition"}, "Positionen-Liste"},
    {"Persönlich1.dat", [] () -> QStringList& { return Listen.Persoenlich1Liste; }, true, nullptr, {"Persoenlich1"}, "Persönlich 1-Liste"},
    {"Persönlich2.dat", [] () -> QStringList& { return Listen.Persoenlich2Liste; }, true, nullptr, {"Persoenlich2"}, "Persönlich 2-Liste"},
    {"Gruppe.dat", [] () -> QStringList& { return Listen.GruppeListe; }, true, nullptr, {"Gruppe"}, "Gruppen-Liste"},
    {"Zuordnung1.dat", [] () -> QStringList& { return Listen.Zuordnung1Liste; }, true, nullptr, {"Zuordnung1"}, "Zurodnung 1-Liste"},
    {"Zuordnung2.dat", [] () -> QStringList& { return Listen.Zuordnung2Liste; }, true, nullptr, {"Zuordnung2"}, "Zuordnung 2-Liste"},
    {"Zusatz3.dat", [] () -> QStringList& { return Listen.ZusatzListe[3]; }, true, nullptr, {"Zusatz3"}, "Zusatz 3-Liste"},
    {"Zusatz4.dat", [] () -> QStringList& { return Listen.ZusatzListe[4]; }, true, nullptr, {"Zusatz4"}, "Zusatz 4-Liste"},
    {"Zusatz5.dat", [] () -> QStringList& { return Listen.ZusatzListe[5]; }, true, nullptr, {"Zusatz5"}, "Zusatz 5-Liste"},
    {"Zusatz6.dat", [] () -> QStringList& { return Listen.ZusatzListe[6]; }, true, nullptr, {"Zusatz6"}, "Zusatz 6-Liste"},
    {"Zusatz7.dat", [] () -> QStringList& { return Listen.ZusatzListe[7]; }, true, nullptr, {"Zusatz7"}, "Zusatz 7-Liste"},
    {"Zusatz8.dat", [] () -> QStringList& { return Listen.ZusatzListe[8]; }, true, nullptr, {"Zusatz8"}, "Zusatz 8-Liste"},
};

// Written after the other lists at close, read last at start.
const TAuswahlliste kKontaktlisten[] = {
    {"S_Kontakt1.dat", [] () -> QStringList& { return Listen.S_KontaktListe[1]; }, true, nullptr, {"S_Kontakt1"}, "Schriftkontakt1-Liste"},
    {"S_Kontakt2.dat", [] () -> QStringList& { return Listen.S_KontaktListe[2]; }, true, nullptr, {"S_Kontakt2"}, "Schriftkontakt2-Liste"},
    {"S_Kontakt3.dat", [] () -> QStringList& { return Listen.S_KontaktListe[3]; }, true, nullptr, {"S_Kontakt3"}, "Schriftkontakt3-Liste"},
    {"S_Kontakt4.dat", [] () -> QStringList& { return Listen.S_KontaktListe[4]; }, true, nullptr, {"S_Kontakt4"}, "Schriftkontakt4-Liste"},
};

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

void ladeAuswahlliste(const TAuswahlliste& a, bool neuLaden)
{
    QStringList& liste = a.Liste();
    if (!laden(liste, QString::fromUtf8(a.Datei))) {
        // Without a file a list with a built-in content gets it (never a
        // second copy); any other list keeps what it has.
        if (a.Vorgabe)
            a.Vorgabe(liste);
        else if (!neuLaden)
            liste.clear();
    }
    if (a.Sortiert)
        SortiereListe(liste);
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
    if (AdrTabelleKonvertiert)
        MergeFelder();
    ladeCaptions(TerminFelder, "TerminFelder.dat", [](QStringList& l) { SetTerminFelderDefault(l); });
    if (TerminTabelleKonvertiert)
        MergeTerminFelder();
    ladeCaptions(TaskFelder, "TaskFelder.dat", [](QStringList& l) { SetTaskFelderDefault(l); });
    ladeCaptions(NoteFelder, "NoteFelder.dat", [](QStringList& l) { SetNoteFelderDefault(l); });
}

} // namespace

QString ListenDatei(const QString& datei)
{
    QString pfad = DBPath;
    if (!pfad.endsWith(QLatin1Char('/')))
        pfad += QLatin1Char('/');
    // A list written on Windows may spell its name in another case.
    const QString vorhanden = win::FindFileNoCase(DBPath, datei);
    return vorhanden.isEmpty() ? pfad + datei : vorhanden;
}

void TKR1F::FillCombosOfField(const QString& feld, const QStringList& liste)
{
    QComboBox* combo = m_editor.Combo(AdressFeldByName(feld) ? AdressFeldByName(feld)->Nr : 0);
    if (!combo)
        return;
    // Filling a list does not change the shown value.
    const QString text = combo->currentText();
    const QSignalBlocker blocker(combo);
    FillComboFromList(combo, liste);
    combo->setEditText(text);
}

void TKR1F::FillAdressCombos()
{
    for (const char* feld : {"Land", "Land2"}) {
        QComboBox* combo = m_editor.Combo(AdressFeldByName(QLatin1String(feld))->Nr);
        const QString text = combo->currentText();
        const QSignalBlocker blocker(combo);
        FillLaenderCombo(combo);
        combo->setEditText(text);
    }
    const auto fuellen = [this](const TAuswahlliste& a) {
        for (const char* feld : a.Felder)
            if (feld)
                FillCombosOfField(QLatin1String(feld), a.Liste());
    };
    for (const TAuswahlliste& a : kAuswahllisten)
        fuellen(a);
    for (const TAuswahlliste& a : kKontaktlisten)
        fuellen(a);
}

void TKR1F::InitListen()
{
    guarded(170, QStringLiteral("Fehler beim Einlesen der Listen."), Report::LogAndBox, [&] {
        ladeFeldlisten();

        Sortierung.IndexFelder.clear();
        if (!laden(Sortierung.SortierungenListe, QStringLiteral("Index.dat")))
            SetSortierungenDefault(Sortierung.SortierungenListe);
        BuildDatumsFeldListe();

        if (!laden(kLaender.Liste(), QString::fromUtf8(kLaender.Datei)))
            SetLaenderDefault(kLaender.Liste());
        Listen.OperatorListe.clear();
        BuildOperatorListe(Listen.OperatorListe);
        for (const TAuswahlliste& a : kAuswahllisten)
            ladeAuswahlliste(a, false);
        Listen.NamenstagListe.clear();

        Listen.EmailtextListe.clear();
        laden(Listen.EmailtextListe, QStringLiteral("Emailtext.dat"));
        Listen.ErinnerungListe.clear();
        Listen.AufgabenListe.clear();
        if (!laden(Listen.SternzeichenListe, QStringLiteral("Sternzeichen.dat"))) {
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
        ReadNumGenCfg();
        m_editor.SPAutoNummer->setChecked(NrGenerator.AutoTID);
        m_editor.SPAutoNummer2->setChecked(Nr2Generator.AutoTID);
        for (const TAuswahlliste& a : kKontaktlisten)
            ladeAuswahlliste(a, false);
        Listen.PrioritaetListe.clear();
        SetPrioritaetenDefault(Listen.PrioritaetListe);
        Listen.OffenErledigtListe.clear();
        SetStatusDefault(Listen.OffenErledigtListe);
        FillAdressCombos();
    });
}

bool TKR1F::SaveListen(bool freeAfter)
{
    bool alles = true;
    const bool ok = guarded(175, QStringLiteral("Fehler beim Schreiben der Listen."), Report::LogAndBox, [&] {
        ListenFehlerSammler sammler; // a read-only folder: one box, not one per list
        const auto save = [&](const QStringList& liste, const char* datei, const char* titel) {
            alles = speichern(liste, QString::fromUtf8(datei), titel) && alles;
        };
        save(FelderListe, "Felder.dat", "Feldliste");
        save(TerminFelder, "TerminFelder.dat", "Termin-Feldliste");
        save(TaskFelder, "TaskFelder.dat", "Aufgaben-Feldliste");
        save(NoteFelder, "NoteFelder.dat", "Notiz-Feldliste");
        save(Sortierung.SortierungenListe, "Index.dat", "Liste der definierten Sortierreihenfolgen");
        save(kLaender.Liste(), kLaender.Datei, kLaender.Titel);
        for (const TAuswahlliste& a : kAuswahllisten)
            save(a.Liste(), a.Datei, a.Titel);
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
        for (const TAuswahlliste& a : kKontaktlisten)
            save(a.Liste(), a.Datei, a.Titel);
        // The lists stay in memory: if the close is refused after all, the
        // window keeps working with them.
    });
    return ok && alles;
}

void TKR1F::ReadListen()
{
    guarded(180, QStringLiteral("Fehler beim Wiedereinlesen der Listen."), Report::LogAndBox, [&] {
        ladeFeldlisten();
        ladeCaptions(Listen.EreignistextListe, "Ereignistext.dat", [](QStringList& l) { SetEreignistexteDefault(l); });
        UpgradeEreignistexte(Listen.EreignistextListe);

        laden(Sortierung.SortierungenListe, QStringLiteral("Index.dat"));
        if (!laden(kLaender.Liste(), QString::fromUtf8(kLaender.Datei)))
            SetLaenderDefault(kLaender.Liste());
        for (const TAuswahlliste& a : kAuswahllisten)
            ladeAuswahlliste(a, true);
        // The first-name lookup comes from the data folder's name-day register.
        if (KRDetail)
            KRDetail->OpenNamenstagRegister();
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
        for (TEintraege* t : {&Adresskopie.Felder, &AdresseExportFelder, &SteuerdateiFelder})
            for (TEintrag& e : *t)
                e.Auswahl = true;
        for (const TAuswahlliste& a : kKontaktlisten)
            ladeAuswahlliste(a, true);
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
        for (int i = 0; i < int(spalten.size()); ++i) {
            const QString caption = FeldNameToCaption(spalten[size_t(i)].field);
            m_gridModel->SetTitle(i, caption.isEmpty() ? spalten[size_t(i)].field : caption);
        }
    });
}

void TKR1F::SetMenuItemsAuswahlliste()
{
    guarded(190, QStringLiteral("Fehler in SetMenuItemsAuswahlliste."), Report::LogAndBox, [&] {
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
        for (const auto& i : items)
            if (QAction* a = action(i.item))
                a->setText(FeldNameToCaption(QLatin1String(i.feld)) + QStringLiteral("..."));
    });
}

void TKR1F::SetAWLButtonHints()
{
    guarded(430, QStringLiteral("Fehler in SetAWLButtonHints."), Report::Box, [&] {
        for (const auto& [feld, button] : m_editor.Auswahl)
            button->setToolTip(QStringLiteral("Auswahlliste  ") +
                               UpperCaseUmlaut(FeldNameToCaption(AuswahlButtonCaptionFeld(feld))) +
                               QStringLiteral("  bearbeiten"));
        for (int art = 1; art <= 2; ++art) {
            const QString U = UpperCaseUmlaut(FeldNameToCaption(art == 1 ? QStringLiteral("Nummer")
                                                                          : QStringLiteral("Nummer2")));
            (art == 1 ? m_editor.SPAutoNummer : m_editor.SPAutoNummer2)
                ->setToolTip(QStringLiteral("Neue ") + U + QStringLiteral(" automatisch bei jedem neuen Datensatz erzeugen"));
            (art == 1 ? m_editor.SPNrGenerator : m_editor.SPNr2Generator)
                ->setToolTip(U + QStringLiteral("-Generator initialisieren"));
            (art == 1 ? m_editor.SPSetNummer : m_editor.SPSetNummer2)
                ->setToolTip(QStringLiteral("Neue ") + U + QStringLiteral(" erzeugen"));
            action(art == 1 ? "miNrGenerator" : "miNr2Generator1")
                ->setText(U + QStringLiteral("-Generator initialisieren..."));
            action(art == 1 ? "miNeueNummererzeugen1" : "miNeueNummer2erzeugen1")
                ->setText(QStringLiteral("Neue ") + U + QStringLiteral(" erzeugen"));
        }
    });
}
