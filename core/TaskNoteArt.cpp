/*
 * Describes the task module and the note module as two constant TTaskNoteArt objects, so that
 * shared code can serve both. baueTask and baueNote fill in the texts, edit fields, grid columns,
 * selection lists and error codes, and store pointers to each module's global lists and flags.
 * TaskArt and NoteArt build their object on the first call and then hand out the same one. The
 * methods either branch on Kind to the matching task or note routine, or look up captions and
 * filter fields through the stored pointers, so they see the current contents of those globals.
 */
#include "core/TaskNoteArt.h"

#include "core/DaMoTermin.h"
#include "core/IndexCaption.h"
#include "core/TerminListenU.h"
#include "core/TerminZusatzU.h"
#include "platform/db/Query.h"

// The selection lists of both modules. The Auswahllisten entries below hold the addresses of these
// variables, so a list has to be changed in place; a separate copy would not be seen through the
// description.
QStringList TaskTextListe, TaskKategorieListe, TaskStatusListe, TaskZusatz1Liste, TaskZusatz2Liste,
    TaskZusatz3Liste;
QStringList NoteTextListe, NoteKategorieListe, NoteStatusListe, NoteZusatz1Liste, NoteZusatz2Liste,
    NoteZusatz3Liste;

namespace {

using E = TTaskNoteEditArt;

// Ignores letter case so that a field name taken from a caption list matches however it is spelled
// there.
bool gleich(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Fills the description from top to bottom; Einzahl and Mehrzahl must be set before Liste, which
// takes its two texts from them.
TTaskNoteArt baueTask()
{
    TTaskNoteArt a;
    // Each method that branches tests for 2 and treats any other value as the notes, so a third
    // kind would need changes in all of them.
    a.Kind = 2;
    a.FormName = QStringLiteral("TTaskF");
    a.Marke = QStringLiteral(" Lumerix");
    a.TextFeld = QStringLiteral("Aufgabe");
    a.Einzahl = QStringLiteral("Aufgabe");
    a.Mehrzahl = QStringLiteral("Aufgaben");
    // Must equal the highest index in Edits. The list below has 17 entries, of which the first is
    // an empty placeholder, so the edits are numbered 1 to 16.
    a.EditCount = 16;
    // The position in this list is the number of the edit, so entries cannot be removed or moved
    // without renumbering those behind them. That is why the four invisible ones keep places 8 to
    // 11 with an empty field name, and AStatus stays number 12.
    a.Edits = {
        {},
        {QStringLiteral("Aufgabe"), E::Combo, QStringLiteral(" Aufgabe  ")},
        {QStringLiteral("StartDat"), E::Datum, QStringLiteral(" Startdatum  "), 1},
        {QStringLiteral("EndDat"), E::Datum, QStringLiteral(" Enddatum  "), 2},
        {QStringLiteral("Prioritaet"), E::Liste, QStringLiteral(" Priorität  ")},
        {QStringLiteral("Status"), E::Combo, QStringLiteral(" Status  ")},
        {QStringLiteral("Kategorie"), E::Combo, QStringLiteral(" Kategorie  ")},
        {QStringLiteral("Bemerk"), E::Memo, QStringLiteral(" Bemerkung  ")},
        // The series and reminder controls of the design: never shown, never bound.
        {QString(), E::Unsichtbar, QStringLiteral(" Serienaufgabe  ")},
        {QString(), E::Unsichtbar, QStringLiteral(" Erinnerung  ")},
        {QString(), E::Unsichtbar, QStringLiteral(" Erinnerungszeit  ")},
        {QString(), E::Unsichtbar, QStringLiteral(" Wiederholung  ")},
        {QStringLiteral("AStatus"), E::Liste, QStringLiteral(" Aufgabenstatus  ")},
        {QStringLiteral("Zusatz1"), E::Combo, QStringLiteral(" Zusatz 1  ")},
        {QStringLiteral("Zusatz2"), E::Combo, QStringLiteral(" Zusatz 2  ")},
        {QStringLiteral("Zusatz3"), E::Combo, QStringLiteral(" Zusatz 3  ")},
        {QStringLiteral("Mark"), E::Check, QStringLiteral(" Markierung  ")},
    };
    // WTStartDate and WTEndDate are calculated fields, not columns of the table; each follows the
    // date it belongs to. Only Mark sets the fourth value, the others leave it at its default.
    a.Spalten = {
        {QStringLiteral("Aufgabe"), QStringLiteral("Aufgabe"), 120},
        {QStringLiteral("StartDat"), QStringLiteral("Startdatum"), 80},
        {QStringLiteral("WTStartDate"), QStringLiteral("W.-tag Start"), 80},
        {QStringLiteral("EndDat"), QStringLiteral("Enddatum"), 80},
        {QStringLiteral("WTEndDate"), QStringLiteral("W.-tag Ende"), 80},
        {QStringLiteral("Prioritaet"), QStringLiteral("Priorität"), 90},
        {QStringLiteral("Kategorie"), QStringLiteral("Kategorie"), 100},
        {QStringLiteral("Status"), QStringLiteral("Status"), 100},
        {QStringLiteral("AStatus"), QStringLiteral("Aufgabenstatus"), 100},
        {QStringLiteral("Zusatz1"), QStringLiteral("Zusatz 1"), 110},
        {QStringLiteral("Zusatz2"), QStringLiteral("Zusatz 2"), 110},
        {QStringLiteral("Zusatz3"), QStringLiteral("Zusatz 3"), 110},
        {QStringLiteral("Mark"), QStringLiteral("Markierung"), 64, true},
        {QStringLiteral("ERFDAT"), QStringLiteral("Erfassdatum"), 80},
        {QStringLiteral("ERFUSER"), QStringLiteral("Erfassbenutzer"), 80},
        {QStringLiteral("AENDDAT"), QStringLiteral("Letzte Änderung"), 80},
        {QStringLiteral("AENDUSER"), QStringLiteral("Änd.-Benutzer"), 80},
    };
    a.Tabelle = QStringLiteral("mvtask.db");
    a.Verwaltungstitel = QStringLiteral("[Lumerix - Aufgabenverwaltung]");
    a.IndexDatei = QStringLiteral("TaskIndex.dat");
    // Each entry ties a field to its list file and to the variable that holds the list. The field,
    // the file and the variable must belong together, since nothing here checks that they match.
    a.Auswahllisten = {
        {QStringLiteral("Aufgabe"), QStringLiteral("TaskText.dat"), 303, QStringLiteral("Aufgaben-Textliste"),
         QStringLiteral("miAufgabe1"), QStringLiteral("SPAufgabe"), &TaskTextListe},
        {QStringLiteral("Kategorie"), QStringLiteral("TaskKategorie.dat"), 301,
         QStringLiteral("Aufgaben-Kategorienliste"), QStringLiteral("miKategorie1"), QStringLiteral("SPKategorie"),
         &TaskKategorieListe},
        {QStringLiteral("Status"), QStringLiteral("TaskStatus.dat"), 302, QStringLiteral("Aufgaben-Statusliste"),
         QStringLiteral("miStatus1"), QStringLiteral("SPStatus"), &TaskStatusListe},
        {QStringLiteral("Zusatz1"), QStringLiteral("TaskZusatz1.dat"), 304, QStringLiteral("Aufgaben-Zusatz 1-Liste"),
         QStringLiteral("miZusatz11"), QStringLiteral("SPZusatz1"), &TaskZusatz1Liste},
        {QStringLiteral("Zusatz2"), QStringLiteral("TaskZusatz2.dat"), 305, QStringLiteral("Aufgaben-Zusatz 2-Liste"),
         QStringLiteral("miZusatz21"), QStringLiteral("SPZusatz2"), &TaskZusatz2Liste},
        {QStringLiteral("Zusatz3"), QStringLiteral("TaskZusatz3.dat"), 306, QStringLiteral("Aufgaben-Zusatz 3-Liste"),
         QStringLiteral("miZusatz31"), QStringLiteral("SPZusatz3"), &TaskZusatz3Liste},
    };
    // The status of the task itself is AStatus. The table also has a column Status, a separate
    // field with its own selection list.
    a.StatusFeld = QStringLiteral("AStatus");
    // Fields named here get the filter kind TextGetrimmt in TaskNoteFilterFeld. Both are edits of
    // the kind Liste.
    a.GetrimmteFelder = {QStringLiteral("AStatus"), QStringLiteral("Prioritaet")};
    a.AbgelaufeneLoeschen = true;
    a.ModalStatus = 400;
    a.CodeSchreiben = 11020;
    a.CodeNavigator = 11075;
    a.CodeInsert = 11120;
    a.CodeEdit = 11130;
    a.CodePost = 11135;
    a.CodeDelete = 11140;
    a.CodeCancel = 11150;
    // Pairs each date with its integer shadow column: StartDat with SDSi, EndDat with EDSi.
    // TaskNoteFilterFeld cuts the last letter off the second name to get the text column, so a
    // pair has to end in a single extra letter.
    a.Liste = {TTabelle::Aufgaben,
               {{QStringLiteral("StartDat"), QStringLiteral("SDSi")}, {QStringLiteral("EndDat"), QStringLiteral("EDSi")}},
               {QStringLiteral("WTStartDate"), QStringLiteral("WTEndDate")},
               a.Einzahl,
               a.Mehrzahl};
    // From here on the description stores addresses, not values. The global variables remain the
    // only copy of the state, and a change made through a pointer is seen by the code that uses
    // the variable directly.
    a.Sortierung = &SortierungTask;
    a.Felder = &TaskFelder;
    a.IndexFelder = &TaskIndexFelder;
    a.GridFelder = &TaskGridFelder;
    a.Verwaltung = &TaskVerwaltung;
    a.Fenster = &TaskFenster;
    a.EventsOn = &TaskEventsOn;
    a.ReorgRunning = &TaskReorgRunning;
    a.PostByUser = &TaskPostByUser;
    a.FirstPostPending = &TaskFirstPostPending;
    a.ChangeEventsOn = &TaskChangeEventsOn;
    a.CancelRefreshOn = &TaskCancelRefreshOn;
    return a;
}

// The counterpart of baueTask with the same order of steps. It does not set AbgelaufeneLoeschen,
// which therefore keeps the default of the type.
TTaskNoteArt baueNote()
{
    TTaskNoteArt a;
    a.Kind = 3;
    a.FormName = QStringLiteral("TNoteF");
    a.Marke = QStringLiteral(" Varneth");
    a.TextFeld = QStringLiteral("Notiz");
    a.Einzahl = QStringLiteral("Notiz");
    a.Mehrzahl = QStringLiteral("Notizen");
    // Again the highest index in Edits: 12 entries less the empty one at index 0. The numbers
    // differ from those of the tasks, for example Mark is 11 here and 16 there, so code for both
    // modules cannot use fixed edit numbers.
    a.EditCount = 11;
    a.Edits = {
        {},
        {QStringLiteral("Notiz"), E::Combo, QStringLiteral(" Notiz  ")},
        {QStringLiteral("WVorlage"), E::Datum, QStringLiteral(" Wiedervorlage  "), 1},
        {QStringLiteral("Prioritaet"), E::Liste, QStringLiteral(" Priorität  ")},
        {QStringLiteral("Status"), E::Combo, QStringLiteral(" Status  ")},
        {QStringLiteral("Kategorie"), E::Combo, QStringLiteral(" Kategorie  ")},
        {QStringLiteral("Bemerk"), E::Memo, QStringLiteral(" Inhalt  ")},
        {QStringLiteral("NStatus"), E::Liste, QStringLiteral(" Notizstatus  ")},
        {QStringLiteral("Zusatz1"), E::Combo, QStringLiteral(" Zusatz 1  ")},
        {QStringLiteral("Zusatz2"), E::Combo, QStringLiteral(" Zusatz 2  ")},
        {QStringLiteral("Zusatz3"), E::Combo, QStringLiteral(" Zusatz 3  ")},
        {QStringLiteral("Mark"), E::Check, QStringLiteral(" Markierung  ")},
    };
    // WTWVorlage is the calculated field among these columns; the others are stored in the table.
    a.Spalten = {
        {QStringLiteral("Notiz"), QStringLiteral("Notiz"), 120},
        {QStringLiteral("WVorlage"), QStringLiteral("Wiedervorlage"), 80},
        {QStringLiteral("WTWVorlage"), QStringLiteral("Wochentag"), 80},
        {QStringLiteral("Prioritaet"), QStringLiteral("Priorität"), 90},
        {QStringLiteral("Status"), QStringLiteral("Status"), 64},
        {QStringLiteral("Kategorie"), QStringLiteral("Kategorie"), 80},
        {QStringLiteral("NStatus"), QStringLiteral("Notizstatus"), 100},
        {QStringLiteral("Zusatz1"), QStringLiteral("Zusatz 1"), 110},
        {QStringLiteral("Zusatz2"), QStringLiteral("Zusatz 2"), 110},
        {QStringLiteral("Zusatz3"), QStringLiteral("Zusatz 3"), 110},
        {QStringLiteral("Mark"), QStringLiteral("Markierung"), 64, true},
        {QStringLiteral("ERFDAT"), QStringLiteral("Erfassdatum"), 80},
        {QStringLiteral("ERFUSER"), QStringLiteral("Erfassbenutzer"), 80},
        {QStringLiteral("AENDDAT"), QStringLiteral("Letzte Änderung"), 80},
        {QStringLiteral("AENDUSER"), QStringLiteral("Änd.-Benutzer"), 80},
    };
    a.Tabelle = QStringLiteral("mvnote.db");
    a.Verwaltungstitel = QStringLiteral("[Varneth - Notizverwaltung]");
    a.IndexDatei = QStringLiteral("NoteIndex.dat");
    // Kategorie comes before the text list here, while the tasks start with the text list. Code
    // that wants a certain list should look for its field, not rely on its position.
    a.Auswahllisten = {
        {QStringLiteral("Kategorie"), QStringLiteral("NoteKategorie.dat"), 401, QStringLiteral("Notiz-Kategorienliste"),
         QStringLiteral("miKategorie1"), QStringLiteral("SPKategorie"), &NoteKategorieListe},
        {QStringLiteral("Notiz"), QStringLiteral("NoteText.dat"), 403, QStringLiteral("Notiz-Textliste"),
         QStringLiteral("miNotiz1"), QStringLiteral("SPNotiz"), &NoteTextListe},
        {QStringLiteral("Status"), QStringLiteral("NoteStatus.dat"), 402, QStringLiteral("Notiz-Statusliste"),
         QStringLiteral("miStatus1"), QStringLiteral("SPStatus"), &NoteStatusListe},
        {QStringLiteral("Zusatz1"), QStringLiteral("NoteZusatz1.dat"), 404, QStringLiteral("Notiz-Zusatz 1-Liste"),
         QStringLiteral("miZusatz11"), QStringLiteral("SPZusatz1"), &NoteZusatz1Liste},
        {QStringLiteral("Zusatz2"), QStringLiteral("NoteZusatz2.dat"), 405, QStringLiteral("Notiz-Zusatz 2-Liste"),
         QStringLiteral("miZusatz21"), QStringLiteral("SPZusatz2"), &NoteZusatz2Liste},
        {QStringLiteral("Zusatz3"), QStringLiteral("NoteZusatz3.dat"), 406, QStringLiteral("Notiz-Zusatz 3-Liste"),
         QStringLiteral("miZusatz31"), QStringLiteral("SPZusatz3"), &NoteZusatz3Liste},
    };
    // As with the tasks, this is not the column Status, which the notes have as well.
    a.StatusFeld = QStringLiteral("NStatus");
    a.GetrimmteFelder = {QStringLiteral("NStatus"), QStringLiteral("Prioritaet")};
    a.ModalStatus = 600;
    a.CodeSchreiben = 12020;
    a.CodeNavigator = 12075;
    a.CodeInsert = 12110;
    a.CodeEdit = 22120;
    a.CodePost = 12125;
    a.CodeDelete = 12130;
    a.CodeCancel = 12140;
    // Notes have a single date, so there is one pair, WVorlage with WVSi, and one calculated
    // field.
    a.Liste = {TTabelle::Notizen,
               {{QStringLiteral("WVorlage"), QStringLiteral("WVSi")}},
               {QStringLiteral("WTWVorlage")},
               a.Einzahl,
               a.Mehrzahl};
    // These pointers must all lead to the variables of the notes. One left on a task variable
    // would compile, since the types are the same, and would mix the state of the two modules.
    a.Sortierung = &SortierungNote;
    a.Felder = &NoteFelder;
    a.IndexFelder = &NoteIndexFelder;
    a.GridFelder = &NoteGridFelder;
    a.Verwaltung = &NoteVerwaltung;
    a.Fenster = &NoteFenster;
    a.EventsOn = &NoteEventsOn;
    a.ReorgRunning = &NoteReorgRunning;
    a.PostByUser = &NotePostByUser;
    a.FirstPostPending = &NoteFirstPostPending;
    a.ChangeEventsOn = &NoteChangeEventsOn;
    a.CancelRefreshOn = &NoteCancelRefreshOn;
    return a;
}

} // namespace

// The reference leads to a member of modul, so it is valid only as long as that module exists. The
// same holds for Print.
db::Query& TTaskNoteArt::Query(TKRTermin& modul) const
{
    return Kind == 2 ? modul.QTask : modul.QNote;
}

db::Query& TTaskNoteArt::Print(TKRTermin& modul) const
{
    return Kind == 2 ? modul.QTaskPrint : modul.QNotePrint;
}

void TTaskNoteArt::OpenQuery(TKRTermin& modul) const
{
    if (Kind == 2)
        modul.OpenTaskQuery();
    else
        modul.OpenNoteQuery();
}

bool TTaskNoteArt::TestExclusive(TKRTermin& modul) const
{
    return Kind == 2 ? modul.TestTaskExclusive() : modul.TestNoteExclusive();
}

// Passes entwurf on to the reader of the module; the description itself is constant and is not
// changed by it.
void TTaskNoteArt::ReadCfg(const QString& ordner, const TGridFelder& entwurf) const
{
    if (Kind == 2)
        ReadTaskCfg(ordner, entwurf);
    else
        ReadNoteCfg(ordner, entwurf);
}

// Hands on the result and the fehler pointer of the module's own writer unchanged.
bool TTaskNoteArt::WriteCfg(const QString& ordner, QString* fehler) const
{
    return Kind == 2 ? WriteTaskCfg(ordner, fehler) : WriteNoteCfg(ordner, fehler);
}

// Returns the global options themselves, so a caller can change them although the method is const.
TModulOptionen& TTaskNoteArt::Optionen() const
{
    return Kind == 2 ? TaskOptionen : NoteOptionen;
}

void TTaskNoteArt::BuildIndexFelder() const
{
    if (Kind == 2)
        BuildTaskIndexFelder();
    else
        BuildNoteIndexFelder();
}

// The field list is read through the pointer on each call, so a list replaced in the meantime is
// used the next time the box is filled.
void TTaskNoteArt::FillFilterCombo(QComboBox* box) const
{
    if (Kind == 2)
        FillTaskFilterCombo(box, *Felder);
    else
        FillNoteFilterCombo(box, *Felder);
}

// Searches the same list that FilterFeld uses for the opposite direction, from caption to field.
QString TTaskNoteArt::Caption(const QString& feld) const
{
    return ListFeldNameToCaption(feld, *Felder);
}

// Supplies this module's field list, date pairs and trimmed fields; the decision is made in
// TaskNoteFilterFeld, which can also be called without a description.
TModulFilterFeld TTaskNoteArt::FilterFeld(const QString& caption) const
{
    return TaskNoteFilterFeld(caption, *Felder, Liste, GetrimmteFelder);
}

// Turns a caption into the field, the column to compare and the kind of comparison. A field that
// is neither trimmed nor a date is compared in its own column with the default kind of
// TModulFilterFeld.
TModulFilterFeld TaskNoteFilterFeld(const QString& caption, const QStringList& felder, const TModulListenArt& liste,
                                    const QStringList& getrimmt)
{
    TModulFilterFeld f;
    f.Feld = ListCaptionToFeldName(caption, felder);
    f.Spalte = f.Feld;
    // Date fields compare their "dd.mm.yyyy" shadow column (SDS, EDS, WVS).
    for (const QString& g : getrimmt)
        if (gleich(f.Feld, g))
            f.Art = TFilterArt::TextGetrimmt;
    // Runs after the trimmed fields, so a field found in both lists would end up as a date.
    for (const auto& [datum, index] : liste.DatumIndex)
        if (gleich(f.Feld, datum)) {
            // Feld takes the spelling from the pair, while Spalte becomes the shadow name without
            // its last letter: StartDat has "SDSi", which gives "SDS", and WVorlage has "WVSi",
            // which gives "WVS".
            f.Art = TFilterArt::Datum;
            f.Feld = datum;
            f.Spalte = index.left(index.size() - 1);
        }
    return f;
}

// The local static is built once, on the first call, even when several threads arrive together.
// Each caller gets the same object, so the reference may be kept.
const TTaskNoteArt& TaskArt()
{
    static const TTaskNoteArt art = baueTask();
    return art;
}

// Built separately from the task description, so using one module does not construct the other.
const TTaskNoteArt& NoteArt()
{
    static const TTaskNoteArt art = baueNote();
    return art;
}
