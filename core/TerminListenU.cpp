/*
 * Works on lists whose lines read "caption=field", splitting each line with CaptionOf and FeldOf.
 * The three built-in lists are fixed sources that get copied or merged into the global lists,
 * where captions can then be renamed. The builders and fillers read those global lists, or one
 * passed in, as they stand at the call. So a default or merge has to run first, and derived tables
 * have to be built again after a caption or grid change. Two local helpers do the work for
 * sortable columns and filter boxes, and the public functions differ mainly in the fields they
 * leave out.
 */
#include "core/TerminListenU.h"

#include <QComboBox>
#include <QListWidget>

#include "core/ExtrWork.h"
#include "core/ListenUFelder.h"

namespace {

// Lookups stop at the first match, so captions and field names should each occur once per list.
// The "---=" line has no field and acts as a separator: a filter box skips it, while
// FillCaptionListBox shows it. This and the next two lists are built at program start, so no
// static initializer of another source file may rely on them.
const QStringList kTerminFelder{
    QStringLiteral("Änd.-Benutzer=AENDUSER"),   QStringLiteral("Bemerkung=Bemerk"),
    QStringLiteral("Endzeit=Endzeit"),          QStringLiteral("Erfassdatum=ERFDAT"),
    QStringLiteral("Erfassbenutzer=ERFUSER"),   QStringLiteral("Erinnerung=Erinnerung"),
    QStringLiteral("Erinnerungszeit=Alarmint"), QStringLiteral("Kategorie=Kategorie"),
    QStringLiteral("Letzte Änderung=AENDDAT"),  QStringLiteral("Markierung=Mark"),
    QStringLiteral("Priorität=Prioritaet"),     QStringLiteral("Serientermin=TSerie"),
    QStringLiteral("Serientermin-Einst.=STSettings"), QStringLiteral("Startzeit=Startzeit"),
    QStringLiteral("Status=Status"),            QStringLiteral("Termin=TerminArt"),
    QStringLiteral("Termindatum=TerminDat"),    QStringLiteral("Termin-ID=TerminID"),
    QStringLiteral("Terminserien-Nr.=TSerienNr"), QStringLiteral("Terminstatus=TStatus"),
    QStringLiteral("Wiederholung=Intervall"),   QStringLiteral("Zusatz 1=Zusatz1"),
    QStringLiteral("Zusatz 2=Zusatz2"),         QStringLiteral("Zusatz 3=Zusatz3"),
    QStringLiteral("---="),                     QStringLiteral("Wochentag=WTTermin"),
};

const QStringList kTaskFelder{
    QStringLiteral("Aufgabe=Aufgabe"),        QStringLiteral("Aufgabenstatus=AStatus"),
    QStringLiteral("Änd.-Benutzer=AENDUSER"), QStringLiteral("Bemerkung=Bemerk"),
    QStringLiteral("Enddatum=EndDat"),        QStringLiteral("Erfassdatum=ERFDAT"),
    QStringLiteral("Erfassbenutzer=ERFUSER"), QStringLiteral("Kategorie=Kategorie"),
    QStringLiteral("Letzte Änderung=AENDDAT"), QStringLiteral("Markierung=Mark"),
    QStringLiteral("Priorität=Prioritaet"),   QStringLiteral("Startdatum=StartDat"),
    QStringLiteral("Status=Status"),          QStringLiteral("Zusatz 1=Zusatz1"),
    QStringLiteral("Zusatz 2=Zusatz2"),       QStringLiteral("Zusatz 3=Zusatz3"),
    QStringLiteral("---="),                   QStringLiteral("W.-tag Start=WTStartDate"),
    QStringLiteral("W.-tag Ende=WTEndDate"),
};

const QStringList kNoteFelder{
    QStringLiteral("Änd.-Benutzer=AENDUSER"),  QStringLiteral("Erfassdatum=ERFDAT"),
    QStringLiteral("Erfassbenutzer=ERFUSER"),  QStringLiteral("Bemerkung=Bemerk"),
    QStringLiteral("Kategorie=Kategorie"),     QStringLiteral("Letzte Änderung=AENDDAT"),
    QStringLiteral("Markierung=Mark"),         QStringLiteral("Notiz=Notiz"),
    QStringLiteral("Notizstatus=NStatus"),     QStringLiteral("Priorität=Prioritaet"),
    QStringLiteral("Status=Status"),           QStringLiteral("Wiedervorlage=WVorlage"),
    QStringLiteral("Zusatz 1=Zusatz1"),        QStringLiteral("Zusatz 2=Zusatz2"),
    QStringLiteral("Zusatz 3=Zusatz3"),        QStringLiteral("---="),
    QStringLiteral("Wochentag=WTWVorlage"),
};

// Compares whole names without regard to case, so "BEMERK" matches "Bemerk", but "Mark" does not
// match "Markierung".
bool isOneOf(const QString& feld, std::initializer_list<const char*> names)
{
    const QString upper = LocaleUpperCase(feld);
    for (const char* name : names)
        if (upper == LocaleUpperCase(QLatin1String(name)))
            return true;
    return false;
}

// Follows the column order of the grid. The exclusion goes by the column's own field name, but the
// field written out is looked up from the column title. Title and caption list must therefore
// agree: a title that is not in captions leaves an entry with nothing after its "=". The index
// list is emptied first and must not be the same object as captions.
void buildIndexFelder(QStringList& index, const TGridFelder& grid, const QStringList& captions,
                      std::initializer_list<const char*> ohne)
{
    index.clear();
    for (const TGridFeld& spalte : grid)
        if (!isOneOf(spalte.FieldName, ohne))
            index << spalte.Title.Caption + QLatin1Char('=') + ListCaptionToFeldName(spalte.Title.Caption, captions);
}

// Keeps the order of the list but not its positions, since separators and excluded fields drop
// out. A row of the box must therefore be turned back into a field by its caption, not by its
// index.
void fillFilterCombo(QComboBox* combo, const QStringList& list, std::initializer_list<const char*> ohne)
{
    QStringList items;
    for (const QString& line : list) {
        const QString feld = FeldOf(line, 20);
        if (!feld.isEmpty() && !isOneOf(feld, ohne))
            items << CaptionOf(line);
    }
    combo->clear();
    combo->addItems(items);
}

} // namespace

// An unknown caption gives an empty string, the same answer as for a caption without a field. In
// the built-in appointment list "termindatum" finds "TerminDat".
QString ListCaptionToFeldName(const QString& caption, const QStringList& list)
{
    const QString wanted = LocaleUpperCase(caption);
    for (const QString& line : list)
        if (LocaleUpperCase(CaptionOf(line)) == wanted)
            return FeldOf(line, 50);
    return {};
}

QString ListFeldNameToCaption(const QString& feldName, const QStringList& list)
{
    const QString wanted = LocaleUpperCase(feldName);
    for (const QString& line : list)
        if (LocaleUpperCase(FeldOf(line, 100)) == wanted)
            return CaptionOf(line);
    return {};
}

bool IsTerminCaptionUsed(const QString& caption, int exceptIndex)
{
    return IsCaptionUsed(TerminFelder, caption, exceptIndex);
}

// The assignment copies the list, so later caption changes in the target never reach the built-in
// lines. Whatever the target held is lost; MergeTerminFelder is the way to keep it.
void SetTerminFelderDefault(QStringList& list)
{
    list = kTerminFelder;
}

void SetTaskFelderDefault(QStringList& list)
{
    list = kTaskFelder;
}

void SetNoteFelderDefault(QStringList& list)
{
    list = kNoteFelder;
}

// The viewers start with the same lines as the windows but own separate lists, so renaming a
// caption in one does not change the other.
void SetTerminViewerFelderDefault()
{
    TerminViewerFelderListe = kTerminFelder;
}

void SetTaskViewerFelderDefault()
{
    TaskViewerFelderListe = kTaskFelder;
}

void SetNoteViewerFelderDefault()
{
    NoteViewerFelderListe = kNoteFelder;
}

void MergeTerminFelder()
{
    MergeCaptionListe(TerminFelder, kTerminFelder);
}

// Adds one row per line, separator included, so row and list index agree as long as the box itself
// does not sort.
void FillCaptionListBox(QListWidget* box, const QStringList& list)
{
    QStringList items;
    for (const QString& line : list)
        items << CaptionOf(line);
    box->clear();
    box->addItems(items);
}

// Remarks and series settings cannot be sorted by. Needs both the grid columns and the captions
// filled beforehand.
void BuildTerminIndexFelder()
{
    buildIndexFelder(TerminIndexFelder, TerminGridFelder, TerminFelder, {"Bemerk", "STSettings"});
}

void BuildTaskIndexFelder()
{
    buildIndexFelder(TaskIndexFelder, TaskGridFelder, TaskFelder, {"Bemerk"});
}

void BuildNoteIndexFelder()
{
    buildIndexFelder(NoteIndexFelder, NoteGridFelder, NoteFelder, {"Bemerk"});
}

// With the built-in 26 lines this offers 16 captions: the separator and the nine fields named here
// drop out.
void FillTerminFilterCombo(QComboBox* combo, const QStringList& list)
{
    fillFilterCombo(combo, list,
                    {"Bemerk", "ERFDAT", "AENDDAT", "Mark", "TSerie", "Erinnerung", "WTTermin", "TSerienNr", "STSettings"});
}

void FillTaskFilterCombo(QComboBox* combo, const QStringList& list)
{
    fillFilterCombo(combo, list,
                    {"Bemerk", "ERFDAT", "ERFUSER", "AENDDAT", "AENDUSER", "Mark", "WTStartDate", "WTEndDate"});
}

void FillNoteFilterCombo(QComboBox* combo, const QStringList& list)
{
    fillFilterCombo(combo, list, {"Bemerk", "ERFDAT", "ERFUSER", "AENDDAT", "AENDUSER", "Mark", "WTWVorlage"});
}

// Reads TerminFelder directly and leaves out only four fields, so the entry and change dates,
// mark, series and reminder fields can be searched although the quick filter lacks them. The
// built-in list gives 21 captions.
void FillTerminSearchCombo(QComboBox* combo)
{
    fillFilterCombo(combo, TerminFelder, {"Bemerk", "WTTermin", "TSerienNr", "STSettings"});
}

void FillComboFromAWL(QComboBox* combo, const QStringList& list)
{
    // A combo on which this dynamic property was never set reads as false and is treated as plain.
    const bool dataAware = combo->property("dataAware").toBool();
    QStringList items;
    for (const QString& entry : list) {
        if (dataAware) {
            items << entry;
            continue;
        }
        // "Kunde {12}" becomes "Kunde". Text before a brace is not cut to 99 characters; that
        // limit applies only to entries without one. An entry that starts with the brace still
        // adds an empty row, which keeps the rows in step with the list.
        const qsizetype brace = entry.indexOf(QLatin1Char('{'));
        QString text = brace >= 0 ? entry.left(brace) : entry.left(99);
        // Only trailing blanks go; leading ones stay part of the text.
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        items << text;
    }
    combo->clear();
    combo->addItems(items);
}

// One direction applies to every field, because in SQL a direction belongs only to the term it
// follows. The result holds just the terms, without the words ORDER BY, so an empty result must
// not be put behind them.
QString BuildOrderBy(const QString& fieldList, bool ascending)
{
    if (fieldList.isEmpty())
        return {};
    const QString richtung = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QStringList parts;
    for (const QString& feld : fieldList.split(QLatin1Char(',')))
        parts << feld + richtung;
    return parts.join(QStringLiteral(", "));
}

// Works from TerminFelder as it stands now, so it has to run again after that list changes.
void BuildTerminkopie()
{
    BuildFeldTabelle(Terminkopie.Felder, TerminFelder, {"ERFDAT", "AENDDAT", "TerminID"});
}

void BuildTaskkopie()
{
    BuildFeldTabelle(Taskkopie.Felder, TaskFelder, {"ERFDAT", "AENDDAT", "TaskID"});
}

void BuildNotekopie()
{
    BuildFeldTabelle(Notekopie.Felder, NoteFelder, {"ERFDAT", "AENDDAT"});
}

// The export tables pass no field names to the builder, whereas the copy tables name the entry and
// change dates.
void BuildTerminExportFelder()
{
    BuildFeldTabelle(TerminExportFelder, TerminFelder, {});
}

void BuildTaskExportFelder()
{
    BuildFeldTabelle(TaskExportFelder, TaskFelder, {});
}

void BuildNoteExportFelder()
{
    BuildFeldTabelle(NoteExportFelder, NoteFelder, {});
}
