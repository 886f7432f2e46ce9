/*
 * Describes the three viewer windows for appointments, tasks and notes as data, so that one window
 * implementation can serve them. The appointment description is written out here, while those for
 * tasks and notes are derived from the module windows' TTaskNoteArt and follow its fields and
 * columns. Kind (1 appointments, 2 tasks, otherwise notes) then decides which query, open call and
 * window pointer the member functions use. The descriptions hold pointers to program-wide lists
 * and flags, so they see later changes there.
 */
#include "core/ModulViewerArt.h"

#include "core/DaMoTermin.h"
#include "core/Globals.h"
#include "core/ModulFenster.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"

namespace {

using V = TViewerEditArt;

// Membership in a list regardless of case; an empty list never matches.
bool gleich(const QString& a, const QStringList& liste)
{
    return liste.contains(a, Qt::CaseInsensitive);
}

// The controls of the module window, with the viewed folder's pick lists
// ("<praefix>Text.dat" for the record's name) and the program's fixed lists.
std::vector<TViewerEdit> ausModulArt(const TTaskNoteArt& art, const QString& praefix)
{
    std::vector<TViewerEdit> edits;
    for (const TTaskNoteEdit& e : art.Edits) {
        // Starts with neither a list file nor a fixed list. The chain below sets at most one of
        // them, and free fields keep none.
        TViewerEdit v{e.Feld, e.Art, e.Caption, e.Datumwahl, {}, nullptr};
        // The order matters: Prioritaet is tested before the general Liste case, which would give
        // it the open/done list. For tasks, Kategorie leads to "TaskKategorie.dat".
        if (e.Feld == art.TextFeld)
            v.ListDatei = praefix + QStringLiteral("Text.dat");
        else if (gleich(e.Feld, {QStringLiteral("Kategorie"), QStringLiteral("Status"), QStringLiteral("Zusatz1"),
                                 QStringLiteral("Zusatz2"), QStringLiteral("Zusatz3")}))
            v.ListDatei = praefix + e.Feld + QStringLiteral(".dat");
        else if (e.Feld == QStringLiteral("Prioritaet"))
            v.ProgrammListe = &Listen.PrioritaetListe;
        else if (e.Art == TTaskNoteEditArt::Liste)
            v.ProgrammListe = &Listen.OffenErledigtListe;
        edits.push_back(v);
    }
    return edits;
}

TModulViewerArt baueTermin()
{
    TModulViewerArt a;
    a.Kind = 1;
    a.FormName = QStringLiteral("TTerminViewerF");
    a.Marke = QStringLiteral(" Termin-Viewer");
    // TStatus and Status are two fields: TStatus takes the fixed open/done list, Status its
    // choices from TerminStatus.dat.
    a.TextFeld = QStringLiteral("TerminArt");
    a.StatusFeld = QStringLiteral("TStatus");
    a.FelderDatei = QStringLiteral("TerminFelder.dat");
    // Shorthand for controls without a caption or a fixed list; "" means no list file. The texts
    // are read as Latin-1, so keep them to ASCII.
    const auto liste = [](const char* feld, V art, const char* datei) {
        return TViewerEdit{QLatin1String(feld), art, QString(), 0, QLatin1String(datei), nullptr};
    };
    // The empty first entry makes the controls count from 1: TerminArt is 1, TStatus 18. An entry
    // added in between shifts the ones after it.
    a.Edits = {
        {},
        liste("TerminArt", V::Combo, "TerminText.dat"),
        {QStringLiteral("TerminDat"), V::Datum, QString(), 1, {}, nullptr},
        liste("Startzeit", V::Zeit, ""),
        liste("Endzeit", V::Zeit, ""),
        liste("TerminID", V::Combo, ""),
        liste("Status", V::Combo, "TerminStatus.dat"),
        liste("Kategorie", V::Combo, "TerminKategorie.dat"),
        liste("Bemerk", V::Memo, ""),
        liste("TSerie", V::Check, ""),
        liste("Erinnerung", V::Check, ""),
        liste("AlarmInt", V::Zahl, ""),
        liste("Intervall", V::Zahl, ""),
        liste("Zusatz1", V::Combo, "TerminZusatz1.dat"),
        liste("Zusatz2", V::Combo, "TerminZusatz2.dat"),
        liste("Zusatz3", V::Combo, "TerminZusatz3.dat"),
        liste("Mark", V::Check, ""),
        {QStringLiteral("Prioritaet"), V::Liste, QString(), 0, {}, &Listen.PrioritaetListe},
        {QStringLiteral("TStatus"), V::Liste, QString(), 0, {}, &Listen.OffenErledigtListe},
    };
    a.Spalten = {
        {QStringLiteral("TerminArt"), QStringLiteral("Termin"), 120},
        {QStringLiteral("TerminDat"), QStringLiteral("Termindatum"), 80},
        {QStringLiteral("WTTermin"), QStringLiteral("Wochentag"), 64},
        {QStringLiteral("Startzeit"), QStringLiteral("Startzeit"), 50},
        {QStringLiteral("Endzeit"), QStringLiteral("Endzeit"), 50},
        {QStringLiteral("TerminID"), QStringLiteral("Termin-ID"), 80},
        {QStringLiteral("Prioritaet"), QStringLiteral("Priorität"), 90},
        {QStringLiteral("Status"), QStringLiteral("Status"), 60},
        {QStringLiteral("Kategorie"), QStringLiteral("Kategorie"), 70},
        {QStringLiteral("TStatus"), QStringLiteral("Terminstatus"), 100},
        {QStringLiteral("Erinnerung"), QStringLiteral("Erinnerung"), 64},
        {QStringLiteral("AlarmInt"), QStringLiteral("Erinnerungszeit"), 64},
        {QStringLiteral("Intervall"), QStringLiteral("Wiederholung"), 64},
        {QStringLiteral("ERFDAT"), QStringLiteral("Erfassdatum"), 64},
        {QStringLiteral("ERFUSER"), QStringLiteral("Erfassbenutzer"), 80},
        {QStringLiteral("AENDDAT"), QStringLiteral("Letzte Änderung"), 64},
        {QStringLiteral("AENDUSER"), QStringLiteral("Änd.-Benutzer"), 80},
        {QStringLiteral("Zusatz1"), QStringLiteral("Zusatz 1"), 110},
        {QStringLiteral("Zusatz2"), QStringLiteral("Zusatz 2"), 110},
        {QStringLiteral("Zusatz3"), QStringLiteral("Zusatz 3"), 110},
        {QStringLiteral("TSerie"), QStringLiteral("Serientermin"), 64},
        {QStringLiteral("Mark"), QStringLiteral("Markierung"), 64},
    };
    a.Liste = TerminListenArt();
    // A pointer, not a copy: Caption and FilterFeld look captions up in the current list on each
    // call.
    a.Felder = &TerminViewerFelderListe;
    a.FelderDefault = [] { SetTerminViewerFelderDefault(); };
    a.FillFilterCombo = FillTerminFilterCombo;
    a.Verwaltung = &TerminViewerVerwaltung;
    a.ModalStatus = 801;
    a.CodeListen = 15025;
    a.EventsOn = &TerminEventsOn;
    a.ReorgRunning = &TerminReorgRunning;
    a.PostByUser = &TerminPostByUser;
    a.FirstPostPending = &TerminFirstPostPending;
    a.ChangeEventsOn = &TerminChangeEventsOn;
    a.CancelRefreshOn = &TerminCancelRefreshOn;
    return a;
}

// modul and task must belong together: Kind, fields and flags come from modul, while names, files
// and the field list follow task. A mismatch would open one kind's query under the other's titles.
TModulViewerArt baueTaskNote(const TTaskNoteArt& modul, bool task)
{
    TModulViewerArt a;
    a.Kind = modul.Kind;
    a.FormName = task ? QStringLiteral("TTaskViewerF") : QStringLiteral("TNoteViewerF");
    a.Marke = task ? QStringLiteral(" Task-Viewer") : QStringLiteral(" Notiz-Viewer");
    a.TextFeld = modul.TextFeld;
    a.StatusFeld = task ? QStringLiteral("AStatus") : QStringLiteral("NStatus");
    // Used for file names only; the notes' title says "Notiz" but their files begin with "Note",
    // as in "NoteFelder.dat".
    const QString praefix = task ? QStringLiteral("Task") : QStringLiteral("Note");
    a.FelderDatei = praefix + QStringLiteral("Felder.dat");
    a.Edits = ausModulArt(modul, praefix);
    a.Spalten = modul.Spalten;
    a.Liste = modul.Liste;
    a.Felder = task ? &TaskViewerFelderListe : &NoteViewerFelderListe;
    a.FelderDefault = task ? std::function<void()>(SetTaskViewerFelderDefault)
                           : std::function<void()>(SetNoteViewerFelderDefault);
    a.FillFilterCombo = task ? FillTaskFilterCombo : FillNoteFilterCombo;
    a.Verwaltung = task ? &TaskViewerVerwaltung : &NoteViewerVerwaltung;
    a.ModalStatus = task ? 803 : 802;
    a.CodeListen = task ? 21025 : 22025;
    // Needs StatusFeld from above and is itself copied into FilterSternKuerzen for tasks, so these
    // lines must keep their order.
    a.FilterTrimmen = {a.StatusFeld, QStringLiteral("Prioritaet")};
    // Notes keep "**" in a priority value.
    a.FilterSternKuerzen = task ? a.FilterTrimmen : QStringList{a.StatusFeld};
    // Taken over from the module's description, so viewer and module window work with the same
    // flags.
    a.EventsOn = modul.EventsOn;
    a.ReorgRunning = modul.ReorgRunning;
    a.PostByUser = modul.PostByUser;
    a.FirstPostPending = modul.FirstPostPending;
    a.ChangeEventsOn = modul.ChangeEventsOn;
    a.CancelRefreshOn = modul.CancelRefreshOn;
    return a;
}

} // namespace

// The query belongs to modul, so the reference is valid only as long as modul lives.
db::Query& TModulViewerArt::Query(TKRTermin& modul) const
{
    return Kind == 1 ? modul.QTermin_MDBA : Kind == 2 ? modul.QTask_MDBA : modul.QNote_MDBA;
}

// Must choose by Kind exactly as Query does, or the query opened is not the one the viewer reads.
void TModulViewerArt::OpenQuery(TKRTermin& modul) const
{
    if (Kind == 1)
        modul.OpenTerminMDBA();
    else if (Kind == 2)
        modul.OpenTaskMDBA();
    else
        modul.OpenNoteMDBA();
}

// Stores the pointer in the program-wide variable for this kind, replacing the one before.
void TModulViewerArt::SetFenster(ITerminFenster* fenster) const
{
    if (Kind == 1)
        TerminViewerFenster = fenster;
    else if (Kind == 2)
        TaskViewerFenster = fenster;
    else
        NoteViewerFenster = fenster;
}

QString TModulViewerArt::Caption(const QString& feld) const
{
    return ListFeldNameToCaption(feld, *Felder);
}

// Finds the field first, then sets both flags from this description's lists, replacing what the
// lookup put there. A note's status gets both flags, its priority only Trimmen.
TModulFilterFeld TModulViewerArt::FilterFeld(const QString& caption) const
{
    TModulFilterFeld f = Kind == 1 ? TerminFilterFeld(caption, *Felder) : TaskNoteFilterFeld(caption, *Felder, Liste);
    f.Trimmen = gleich(f.Feld, FilterTrimmen);
    f.SternKuerzen = gleich(f.Feld, FilterSternKuerzen);
    return f;
}

// Built on first use rather than at program start, so it does not depend on the order in which
// globals of other files are initialised.
const TModulViewerArt& TerminViewerArt()
{
    static const TModulViewerArt art = baueTermin();
    return art;
}

// TaskArt() is read once, on the first call; later changes to it do not reach this description.
const TModulViewerArt& TaskViewerArt()
{
    static const TModulViewerArt art = baueTaskNote(TaskArt(), true);
    return art;
}

// Passing false selects the note names, files and lists in baueTaskNote, which must fit NoteArt().
const TModulViewerArt& NoteViewerArt()
{
    static const TModulViewerArt art = baueTaskNote(NoteArt(), false);
    return art;
}
