/*
 * Loads and saves the settings of three list windows along one shared path, and resets their print
 * choices. A Modul gathers what differs between the windows: the file, the section names and
 * references to the global settings. lese() and schreibe() run the same steps for whichever Modul
 * they get. Small functions return lists that tie a key to a variable and a default, and the same
 * list serves reading and writing, so both directions agree on names. The ID generator has its own
 * file and its own pair of functions.
 */
#include "core/TerminZusatzU.h"

#include <QFileInfo>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/GridSettings.h"
#include "core/IniWerte.h"
#include "core/TabellenSpalten.h"
#include "core/TerminListenU.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"
#include "platform/win/IniFile.h"

namespace {

// What tells the three files apart.
struct Modul {
    QString datei;
    QString art;          // TERMIN, TASK or NOTE in the section names
    QString letzterExport; // last key of the EXPORT section
    // Default for the sort field list; empty for tasks and notes, whose sorting has no preset
    // fields.
    QString indexStandard;
    TTabelle tabelle;
    // From here on the references point at globals. A const Modul therefore still lets lese()
    // change the settings, and a temporary Modul is enough because nothing is kept in it.
    bool& useOrigGridSettings;
    TSortierungTermin& sortierung;
    TGridFelder& grid;
    const QStringList& felder;
    TCSVExport& csv;
    TExportPfad& exportPfad;
    TExportPfad& importPfad;
    TAdresskopie& kopie;
    // Name of the key that stores ausgabe; it differs per window, although the section is built
    // the same way for all three.
    QString ausgabeSchluessel;
    Word& ausgabe;
    QString& fontname;
    FontStyles& fontstyle;
    int& fontsize;
    TColor& fontcolor;
};

// The values are matched to the fields of Modul by position alone. A new field must be added at
// the same place here, in task() and in note(); two neighbours of the same type, such as the two
// paths, would swap without a compile error.
Modul termin()
{
    TTerminDruck& d = TerminDruck;
    return {QStringLiteral("MVTCfg.ini"), QStringLiteral("TERMIN"), QStringLiteral("Termine"),
            QStringLiteral("TerminArt,Startzeit,Endzeit"), TTabelle::Termine, TerminOptionen.UseOrigGridSettings,
            SortierungTermin, TerminGridFelder, TerminFelder, TerminCSVExport, TerminExportPfad, TerminImportPfad,
            Terminkopie, QStringLiteral("TerminAusgabe"), d.TerminAusgabe, d.Fontname, d.Fontstyle, d.Fontsize,
            d.Fontcolor};
}

Modul task()
{
    TTaskDruck& d = TaskDruck;
    return {QStringLiteral("MVTaskCfg.ini"), QStringLiteral("TASK"), QStringLiteral("Aufgaben"), QString(),
            TTabelle::Aufgaben, TaskOptionen.UseOrigGridSettings, SortierungTask, TaskGridFelder, TaskFelder,
            TaskCSVExport, TaskExportPfad, TaskImportPfad, Taskkopie, QStringLiteral("TaskAusgabe"), d.TaskAusgabe,
            d.Fontname, d.Fontstyle, d.Fontsize, d.Fontcolor};
}

Modul note()
{
    TNoteDruck& d = NoteDruck;
    return {QStringLiteral("MVNoteCfg.ini"), QStringLiteral("NOTE"), QStringLiteral("Notizen"), QString(),
            TTabelle::Notizen, NoteOptionen.UseOrigGridSettings, SortierungNote, NoteGridFelder, NoteFelder,
            NoteCSVExport, NoteExportPfad, NoteImportPfad, Notekopie, QStringLiteral("NoteAusgabe"), d.NoteAusgabe,
            d.Fontname, d.Fontstyle, d.Fontsize, d.Fontcolor};
}

// Ties each option key to its variable and default. The section name is the kind plus a fixed
// word, so TERMIN gives TERMINOPTIONEN and TASK gives TASKOPTIONEN.
TIniWerte optionen(const Modul& m)
{
    const QString s = m.art + QStringLiteral("OPTIONEN");
    TIniWerte w{IniB(s, QStringLiteral("UseOrigGridSettings"), m.useOrigGridSettings, true)};
    // The appointment window is recognised by the address of its bound variable. The keys below
    // exist for it alone; the other two files hold just the grid switch in this section.
    if (&m.useOrigGridSettings == &TerminOptionen.UseOrigGridSettings) {
        TTerminOptionen& o = TerminOptionen;
        w.push_back(IniW(s, QStringLiteral("Startseite"), o.Startseite, 0));
        w.push_back(IniB(s, QStringLiteral("UseErinnerung"), o.UseErinnerung, true));
        w.push_back(IniI(s, QStringLiteral("AlarmInt"), o.AlarmInt, 60));
        w.push_back(IniI(s, QStringLiteral("Intervall"), o.Intervall, 25));
        w.push_back(IniB(s, QStringLiteral("UseWave"), o.UseWave, false));
        w.push_back(IniS(s, QStringLiteral("WaveFile"), o.WaveFile));
    }
    return w;
}

// The section name carries no kind here, unlike the others; the three windows stay apart because
// each has its own file.
TIniWerte sortierung(const Modul& m)
{
    const QString s = QStringLiteral("SORTIERUNG");
    TSortierungTermin& o = m.sortierung;
    return {
        IniW(s, QStringLiteral("StartSortierung"), o.StartSortierung, 0),
        IniI(s, QStringLiteral("Sortierung"), o.Sortierung, 0),
        IniS(s, QStringLiteral("Index"), o.Index, m.indexStandard),
        IniB(s, QStringLiteral("UpSortier"), o.UpSortier, true),
        IniB(s, QStringLiteral("SetIndexFirst"), o.SetIndexFirst, true),
        IniB(s, QStringLiteral("SetSortierungImSuchfilter"), o.SetSortierungImSuchfilter, true),
    };
}

// Covers two sections, for example CSVEXPORTTERMIN and TERMINLISTPOS: the kind is a suffix in the
// first and a prefix in the second. The font entries are wrapped in NurLesen because the writer
// leaves them out, while the output choice in the same section is written back.
TIniWerte csvUndListe(const Modul& m)
{
    const QString c = QStringLiteral("CSVEXPORT") + m.art;
    const QString l = m.art + QStringLiteral("LISTPOS");
    return {
        IniI(c, QStringLiteral("WABSep"), m.csv.WABSep, 5),
        IniI(c, QStringLiteral("CSVSep"), m.csv.CSVSep, 0),
        IniI(c, QStringLiteral("CSVBegrenzung"), m.csv.CSVBegrenzung, 0),
        IniB(c, QStringLiteral("UseSteuersatz"), m.csv.UseSteuersatz, true),
        NurLesen(IniS(l, QStringLiteral("Fontname"), m.fontname, QStringLiteral("Arial"))),
        NurLesen(IniF(l, QStringLiteral("Fontstyle"), m.fontstyle, 0)),
        NurLesen(IniI(l, QStringLiteral("Fontsize"), m.fontsize, 10)),
        NurLesen(IniI(l, QStringLiteral("Fontcolor"), m.fontcolor, 0)),
        IniW(l, m.ausgabeSchluessel, m.ausgabe, 0),
    };
}

// Seven keys are common to all three windows, the eighth is the window's own: Termine, Aufgaben or
// Notizen. Reader and writer both take the list from here, so its order must stay the same for the
// two.
QStringList exportSchluessel(const Modul& m)
{
    return {QStringLiteral("dBASE"), QStringLiteral("WinAB"), QStringLiteral("Fritz"), QStringLiteral("CSV"),
            QStringLiteral("ISDSchema"), QStringLiteral("ESDSchema"), QStringLiteral("Excel"), m.letzterExport};
}

const QStringList kImportSchluessel{QStringLiteral("dBASE"), QStringLiteral("CSV"), QStringLiteral("ISDSchema")};

// The number in the key is also the index: FA1 belongs to element 1 and FA31 to element 31.
// Element 0 is not stored, and the array needs at least 32 elements.
TIniWerte feiertage()
{
    TIniWerte w;
    for (int n = 1; n <= 31; ++n)
        w.push_back(IniB(QStringLiteral("FEIERTAGSAUSNAHMEN"), QStringLiteral("FA%1").arg(n),
                         FeiertagsAusnahmen[std::size_t(n)], true));
    return w;
}

QString pfad(const Modul& m, const QString& ordner)
{
    return IniDateiPfad(m.datei, ordner);
}

// The order matters at one point: the options come first because the grid step tests a switch they
// load. gridSpalten is the window's current layout, passed on for defaults and fallback.
void lese(const Modul& m, const QString& ordner, const TGridFelder& gridSpalten)
{
    const win::IniFile ini(pfad(m, ordner));
    MeldeIniLesefehler(ini);
    LeseIniWerte(ini, optionen(m));
    LeseIniWerte(ini, sortierung(m));
    // The sort fields go into ORDER BY: only columns of the table pass.
    m.sortierung.Index = PruefeFeldliste(m.tabelle, m.sortierung.Index, TFeldArt::Spalte,
                                         m.datei + QStringLiteral(" [SORTIERUNG] Index"));
    // The copy selection is not stored in the file, so each read starts with all fields chosen.
    for (TEintrag& e : m.kopie.Felder)
        e.Auswahl = true;
    // With the switch on, the stored grid is not read and m.grid keeps what it held before this
    // call.
    if (!m.useOrigGridSettings) {
        const QStringList& felder = m.felder;
        LeseGridFelder(ini, m.art + QStringLiteral("GRIDFELDER"), m.grid, gridSpalten,
                       [&felder](const QString& feld) { return ListFeldNameToCaption(feld, felder); }, m.tabelle,
                       m.datei);
    }
    LeseIniWerte(ini, csvUndListe(m));
    LeseIniListe(ini, QStringLiteral("EXPORT") + m.art, exportSchluessel(m), m.exportPfad);
    LeseIniListe(ini, QStringLiteral("IMPORT") + m.art, kImportSchluessel, m.importPfad);
    // The holiday exceptions live in the appointment file alone; schreibe() makes the same test.
    if (m.tabelle == TTabelle::Termine)
        LeseIniWerte(ini, feiertage());
}

// Mirrors lese() section by section; a key added to one of the shared lists is handled in both.
// The grid is written without asking the switch, so a layout is still on file when the user turns
// the switch off later.
bool schreibe(const Modul& m, const QString& ordner, QString* fehler)
{
    win::IniFile ini(pfad(m, ordner));
    SchreibeIniWerte(ini, optionen(m));
    SchreibeIniWerte(ini, sortierung(m));
    SchreibeGridFelder(ini, m.art + QStringLiteral("GRIDFELDER"), m.grid);
    SchreibeIniWerte(ini, csvUndListe(m));
    SchreibeIniListe(ini, QStringLiteral("EXPORT") + m.art, exportSchluessel(m), m.exportPfad);
    SchreibeIniListe(ini, QStringLiteral("IMPORT") + m.art, kImportSchluessel, m.importPfad);
    if (m.tabelle == TTabelle::Termine)
        SchreibeIniWerte(ini, feiertage());
    // The outcome of saving is the result of the whole function, with the reason in fehler.
    return SchreibeIniDatei(ini, fehler);
}

// What the three list prints share: export fields all chosen, the range
// from now to a month later, preview, one copy, sort order 0.
template <typename Druck>
void resetDruck(Druck& d, TEintraege& exportFelder)
{
    for (TEintrag& e : exportFelder)
        e.Auswahl = true;
    d.Zeitraum = 0;
    // The clock is read once, so both ends of the range come from the same moment even if midnight
    // passes in between.
    const QDateTime jetzt = win::Now();
    d.VonDatum = jetzt;
    // The start keeps the time of day, the end is set to 00:00. A reset on 10 March at 14:30 gives
    // a range from 10 March 14:30 to 10 April 00:00, so the last day itself is not covered beyond
    // its first instant.
    d.BisDatum = QDateTime(AddMonthsKeepDay(jetzt.date().day(), 1, 1, jetzt.date()), QTime(0, 0));
    d.DruckVorschau = true;
    d.Kopien = 1;
    d.Sortierfolge = 0;
}

// Joins folder and name directly instead of going through IniDateiPfad, which places the window
// files; this file therefore stays in the folder given.
QString idGenPfad(const QString& ordner)
{
    return PfadPlusDatei(ordner, QStringLiteral("IDGenCfg.dat"));
}

} // namespace

// Gives the same path that reading and writing use, since all of them go through pfad().
QString TerminCfgPfad(const QString& ordner)
{
    return pfad(termin(), ordner);
}

QString TaskCfgPfad(const QString& ordner)
{
    return pfad(task(), ordner);
}

QString NoteCfgPfad(const QString& ordner)
{
    return pfad(note(), ordner);
}

void ReadTerminCfg(const QString& ordner, const TGridFelder& gridSpalten)
{
    lese(termin(), ordner, gridSpalten);
}

void ReadTaskCfg(const QString& ordner, const TGridFelder& gridSpalten)
{
    lese(task(), ordner, gridSpalten);
}

void ReadNoteCfg(const QString& ordner, const TGridFelder& gridSpalten)
{
    lese(note(), ordner, gridSpalten);
}

bool WriteTerminCfg(const QString& ordner, QString* fehler)
{
    return schreibe(termin(), ordner, fehler);
}

bool WriteTaskCfg(const QString& ordner, QString* fehler)
{
    return schreibe(task(), ordner, fehler);
}

bool WriteNoteCfg(const QString& ordner, QString* fehler)
{
    return schreibe(note(), ordner, fehler);
}

// Fills TerminNrGenerator through the same value list and section name that WriteIDGenCfg uses;
// change them together.
void ReadIDGenCfg(const QString& ordner)
{
    const win::IniFile ini(idGenPfad(ordner));
    MeldeIniLesefehler(ini);
    LeseIniWerte(ini, TIDGeneratorWerte(QStringLiteral("TIDGENERATOR"), TerminNrGenerator));
}

// The write protection is lifted first, because saving to a protected file would fail. If that
// does not help, the user is told, but the function goes on and its result comes from the save
// itself.
bool WriteIDGenCfg(const QString& ordner, QString* fehler)
{
    const QString datei = idGenPfad(ordner);
    ClearReadOnly(datei);
    // The existence test comes first because isWritable() is also false for a missing file;
    // without it the first save in a new folder would show the error.
    if (QFileInfo::exists(datei) && !QFileInfo(datei).isWritable())
        ui::MessageDlg(FehlercodeText(13600, QStringLiteral("Fehler beim Entfernen des Schreibschutzes.")),
                       ui::MsgKind::Error, ui::BtnOk);
    win::IniFile ini(datei);
    SchreibeIniWerte(ini, TIDGeneratorWerte(QStringLiteral("TIDGENERATOR"), TerminNrGenerator));
    return SchreibeIniDatei(ini, fehler);
}

void ResetTerminListPrint()
{
    resetDruck(TerminDruck, TerminExportFelder);
}

void ResetTaskListPrint()
{
    resetDruck(TaskDruck, TaskExportFelder);
    // This flag exists for tasks only, so the shared reset cannot set it; the same goes for
    // EinzelVorschau of the notes.
    TaskDruck.OhneDatum = false;
}

void ResetNoteListPrint()
{
    resetDruck(NoteDruck, NoteExportFelder);
    NoteDruck.EinzelVorschau = true;
}
