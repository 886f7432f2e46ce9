/*
 * Describes each pick list by one table row and runs loading and filling over those rows, so a new
 * list needs a row here and no code of its own. LadeAuswahlliste brings one list from its file, or
 * from its built-in content, into a TListen record. FillAdressCombos then copies the lists of such
 * a record into the combo boxes of an editor. Filling reads only the record and no files, so
 * loading has to come first. The country boxes stand outside the tables and are filled separately.
 */
#include "core/AdressAuswahllisten.h"

#include <QComboBox>
#include <QFileInfo>

#include "core/AdressEditor.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "platform/win/FileNames.h"

namespace {

// A row names the file, the list inside a TListen, whether it is sorted, the built-in content, the
// fields and the title. The accessors capture nothing and so convert to plain function pointers,
// which lets one row serve whichever record is passed in. Felder has six places: the Telefon row
// uses all of them, while shorter rows leave the rest nullptr. Anreden is the one list here that
// keeps its own order. The Internet and EMail rows clear the list first, so their built-in content
// replaces whatever a reload finds there.
const std::vector<TAuswahlliste> kAuswahllisten = {
    {"Kategorie.dat", [](TListen& l) -> QStringList& { return l.KategorieListe; }, true, nullptr, {"Kategorie"}, "Kategorienliste"},
    {"Status.dat", [](TListen& l) -> QStringList& { return l.StatusListe; }, true, nullptr, {"Status"}, "Statusliste"},
    {"Anreden.dat", [](TListen& l) -> QStringList& { return l.AnredenListe; }, false, [](QStringList& l) { SetAnredenDefault(l); }, {"Anrede"}, "Anredenliste"},
    {"Berufe.dat", [](TListen& l) -> QStringList& { return l.BerufeListe; }, true, nullptr, {"Beruf"}, "Berufeliste"},
    {"Internet.dat", [](TListen& l) -> QStringList& { return l.InternetListe; }, true, [](QStringList& l) { l.clear(); SetInternetDefault(l); }, {"Internet", "Internet2"}, "Internetliste"},
    {"EMail.dat", [](TListen& l) -> QStringList& { return l.EMailListe; }, true, [](QStringList& l) { l.clear(); SetEMailDefault(l); }, {"Email", "Email2"}, "E-Mailliste"},
    {"Orte.dat", [](TListen& l) -> QStringList& { return l.OrteListe; }, true, nullptr, {"Ort", "Ort2"}, "Ortsliste"},
    {"Nachnamen.dat", [](TListen& l) -> QStringList& { return l.NachnamenListe; }, true, nullptr, {"Nachname"}, "Nachnamenliste"},
    {"Vornamen.dat", [](TListen& l) -> QStringList& { return l.VornamenListe; }, true, nullptr, {"Vorname", "Vorname2"}, "Vornamenliste"},
    {"Straßen.dat", [](TListen& l) -> QStringList& { return l.StrassenListe; }, true, nullptr, {"Strasse", "Strasse2"}, "Straßennamenliste"},
    {"PLZ.dat", [](TListen& l) -> QStringList& { return l.PLZListe; }, true, nullptr, {"PLZ", "PLZ2"}, "Postleitzahlenliste"},
    {"Telefon.dat", [](TListen& l) -> QStringList& { return l.TelefonListe; }, true, [](QStringList& l) { SetVorwahlenDefault(l); }, {"PTel", "PFax", "Tel2", "PFax2", "T_Kontakt1", "T_Kontakt2"}, "Telefonnummernliste"},
    {"TMobil.dat", [](TListen& l) -> QStringList& { return l.TMobilListe; }, true, [](QStringList& l) { SetMobilVorwahlenDefault(l); }, {"Mobil", "Mobil2"}, "Mobiltelefonnummernliste"},
    {"Zusatz1.dat", [](TListen& l) -> QStringList& { return l.ZusatzListe[1]; }, true, nullptr, {"Zusatz1"}, "Zusatz 1-Liste"},
    {"Zusatz2.dat", [](TListen& l) -> QStringList& { return l.ZusatzListe[2]; }, true, nullptr, {"Zusatz2"}, "Zusatz 2-Liste"},
    {"Titel.dat", [](TListen& l) -> QStringList& { return l.TitelListe; }, true, [](QStringList& l) { SetTitelDefault(l); }, {"Titel"}, "Titel-Liste"},
    {"Firma.dat", [](TListen& l) -> QStringList& { return l.FirmaListe; }, true, nullptr, {"Firma"}, "Firma-Liste"},
    {"Firma2.dat", [](TListen& l) -> QStringList& { return l.Firma2Liste; }, true, nullptr, {"Firma2"}, "Firma 2-Liste"},
    {"Branchen.dat", [](TListen& l) -> QStringList& { return l.BranchenListe; }, true, nullptr, {"Branche"}, "Branchen-Liste"},
    {"Abteilung.dat", [](TListen& l) -> QStringList& { return l.AbteilungListe; }, true, nullptr, {"Abteilung"}, "Abteilung-Liste"},
    {"Bundesland.dat", [](TListen& l) -> QStringList& { return l.BundeslandListe; }, true, nullptr, {"Bundesland", "Bundesland2"}, "Bundesland-Liste"},
    {"Position.dat", [](TListen& l) -> QStringList& { return l.PositionListe; }, true, nullptr, {"PPosition"}, "Positionen-Liste"},
    {"Persönlich1.dat", [](TListen& l) -> QStringList& { return l.Persoenlich1Liste; }, true, nullptr, {"Persoenlich1"}, "Persönlich 1-Liste"},
    {"Persönlich2.dat", [](TListen& l) -> QStringList& { return l.Persoenlich2Liste; }, true, nullptr, {"Persoenlich2"}, "Persönlich 2-Liste"},
    {"Gruppe.dat", [](TListen& l) -> QStringList& { return l.GruppeListe; }, true, nullptr, {"Gruppe"}, "Gruppen-Liste"},
    {"Zuordnung1.dat", [](TListen& l) -> QStringList& { return l.Zuordnung1Liste; }, true, nullptr, {"Zuordnung1"}, "Zurodnung 1-Liste"},
    {"Zuordnung2.dat", [](TListen& l) -> QStringList& { return l.Zuordnung2Liste; }, true, nullptr, {"Zuordnung2"}, "Zuordnung 2-Liste"},
    {"Zusatz3.dat", [](TListen& l) -> QStringList& { return l.ZusatzListe[3]; }, true, nullptr, {"Zusatz3"}, "Zusatz 3-Liste"},
    {"Zusatz4.dat", [](TListen& l) -> QStringList& { return l.ZusatzListe[4]; }, true, nullptr, {"Zusatz4"}, "Zusatz 4-Liste"},
    {"Zusatz5.dat", [](TListen& l) -> QStringList& { return l.ZusatzListe[5]; }, true, nullptr, {"Zusatz5"}, "Zusatz 5-Liste"},
    {"Zusatz6.dat", [](TListen& l) -> QStringList& { return l.ZusatzListe[6]; }, true, nullptr, {"Zusatz6"}, "Zusatz 6-Liste"},
    {"Zusatz7.dat", [](TListen& l) -> QStringList& { return l.ZusatzListe[7]; }, true, nullptr, {"Zusatz7"}, "Zusatz 7-Liste"},
    {"Zusatz8.dat", [](TListen& l) -> QStringList& { return l.ZusatzListe[8]; }, true, nullptr, {"Zusatz8"}, "Zusatz 8-Liste"},
};

// Written after the other lists at close, read last at start.
const std::vector<TAuswahlliste> kKontaktlisten = {
    {"S_Kontakt1.dat", [](TListen& l) -> QStringList& { return l.S_KontaktListe[1]; }, true, nullptr, {"S_Kontakt1"}, "Schriftkontakt1-Liste"},
    {"S_Kontakt2.dat", [](TListen& l) -> QStringList& { return l.S_KontaktListe[2]; }, true, nullptr, {"S_Kontakt2"}, "Schriftkontakt2-Liste"},
    {"S_Kontakt3.dat", [](TListen& l) -> QStringList& { return l.S_KontaktListe[3]; }, true, nullptr, {"S_Kontakt3"}, "Schriftkontakt3-Liste"},
    {"S_Kontakt4.dat", [](TListen& l) -> QStringList& { return l.S_KontaktListe[4]; }, true, nullptr, {"S_Kontakt4"}, "Schriftkontakt4-Liste"},
};

} // namespace

// Gives out the table itself, not a copy. It must not be called while other files initialise their
// static objects, because the vector may not be built by then.
const std::vector<TAuswahlliste>& AdressAuswahllisten()
{
    return kAuswahllisten;
}

const std::vector<TAuswahlliste>& AdressKontaktlisten()
{
    return kKontaktlisten;
}

// The search runs first in effect: a file found in any spelling wins over the name given, so
// loading and writing both meet the same file and no second one appears beside it.
QString ListenDateiIn(const QString& ordner, const QString& datei)
{
    QString pfad = ordner;
    // Exactly one slash joins the parts: "D:/Daten" and "D:/Daten/" both give "D:/Daten/PLZ.dat".
    if (!pfad.endsWith(QLatin1Char('/')))
        pfad += QLatin1Char('/');
    // A list written on Windows may spell its name in another case.
    const QString vorhanden = win::FindFileNoCase(ordner, datei);
    // With no such file the composed path is returned and never an empty string, so a caller has
    // to test for existence itself, as LadeAuswahlliste does.
    return vorhanden.isEmpty() ? pfad + datei : vorhanden;
}

void LadeAuswahlliste(const TAuswahlliste& a, TListen& listen, const QString& ordner, bool neuLaden)
{
    // A reference into the caller's record, so everything below changes that record in place.
    QStringList& liste = a.Liste(listen);
    // The table holds its names as UTF-8, which matters for "Straßen.dat" and "Persönlich1.dat";
    // read as Latin-1 they would name other files.
    const QString pfad = ListenDateiIn(ordner, QString::fromUtf8(a.Datei));
    // A folder of that name and a file that fails to load are treated like a missing file. For
    // example, Berufe.dat missing at a first load empties the list, with neuLaden it is not
    // cleared, and a missing Titel.dat brings the built-in titles in both cases.
    if (!QFileInfo(pfad).isFile() || !LoadListFromFile(liste, pfad)) {
        if (a.Vorgabe)
            a.Vorgabe(liste);
        else if (!neuLaden)
            liste.clear();
    }
    // Sorting also covers built-in content and a list kept on a reload, so a sorted list is in
    // order whichever way it was filled.
    if (a.Sortiert)
        SortiereListe(liste);
}

void FillAdressCombosOfField(const TAdressEditor& editor, const QString& feld, const QStringList& liste)
{
    // A name without a field entry is looked up as number 0, and a null box ends the call quietly.
    // A table row may therefore name a field for which the editor has no box.
    const TAdressFeld* f = AdressFeldByName(feld);
    QComboBox* combo = editor.Combo(f ? f->Nr : 0);
    if (!combo)
        return;
    // Filling a list does not change the shown value.
    const QString text = combo->currentText();
    // Holds back the combo box's own signals until the function returns, so that neither the new
    // entries nor the text put back below look like an input by the user.
    const QSignalBlocker blocker(combo);
    FillComboFromList(combo, liste);
    // Has to follow the filling, since rebuilding the entries can replace the edit text. A box
    // that is not editable ignores this call.
    combo->setEditText(text);
}

// The lists are only read here, but listen cannot be const because the accessors in the table
// return a changeable reference.
void FillAdressCombos(const TAdressEditor& editor, TListen& listen)
{
    // Same steps as in FillAdressCombosOfField, written out because the entries come from
    // FillLaenderCombo and not from a list in listen.
    for (const char* feld : {"Land", "Land2"}) {
        const TAdressFeld* f = AdressFeldByName(QLatin1String(feld));
        QComboBox* combo = editor.Combo(f ? f->Nr : 0);
        if (!combo)
            continue;
        const QString text = combo->currentText();
        // Lives for one pass of the loop, so each country box gets its signals back before the
        // next one is handled.
        const QSignalBlocker blocker(combo);
        FillLaenderCombo(combo);
        combo->setEditText(text);
    }
    const auto fuellen = [&](const TAuswahlliste& a) {
        // One list may go to several boxes: the Telefon list fills six, the Ort list two, and the
        // nullptr places behind them are skipped.
        for (const char* feld : a.Felder)
            if (feld)
                FillAdressCombosOfField(editor, QLatin1String(feld), a.Liste(listen));
    };
    for (const TAuswahlliste& a : kAuswahllisten)
        fuellen(a);
    for (const TAuswahlliste& a : kKontaktlisten)
        fuellen(a);
}
