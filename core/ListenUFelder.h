#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

#include "core/Globals.h"

class QComboBox;
class QListWidget;

// Address field captions and the field lists derived from them. The caption
// list FelderListe (Felder.dat) holds "caption=field" lines; every place
// that offers a field shows its caption and reads the field back through
// these lookups. Captions and fields compare without regard to letter case.

// The 97 built-in lines: 87 table fields, "---=", 9 calculated fields.
void SetFelderDefault(QStringList& list);

// Drops every line of FelderListe whose field is not a column or
// calculated field of the address table (with a log entry each), so a
// damaged or edited Felder.dat cannot carry other text into SQL. The list
// loader runs it right after loading the file.
int PruefeFelderListe(QStringList& list = FelderListe);

// Lookups; the empty text when nothing matches, the first matching line wins.
QString CaptionToFeldName(const QString& caption);         // error box 7710
QString FeldNameToCaption(const QString& feldName);        // error box 7715
QString SuchCaptionToFeldName(const QString& caption);     // SuchFelderListe, plain upper case
QString IndexCaptionToFeldName(const QString& caption);    // IndexFelder
QString IndexFeldNameToCaption(const QString& feldName);   // IndexFelder, plain upper case
QString GetDatumStringfeld(const QString& feldName);       // "GBS" for Geburtstag; error box 7720
QString GetDatumIntegerfeld(const QString& feldName);      // "GBSi" for Geburtstag; error box 7725

// Rebuilds FelderListe in the built-in order after new fields were added
// to the table, keeping the user's captions; a caption already used on
// another line gets "(1)" appended. Errors end it silently.
void MergeFelder();
bool IsFelderCaptionUsed(const QString& caption, int exceptIndex);

void BuildSuchFelderListe();   // Listen.SuchFelderListe
void BuildDatumsFeldListe();   // DatumsFeldListe; error box 7730
// Appends the 17 "field=list name" lines (the list is not cleared).
void BuildListenZuordnung(QStringList& list = Listen.ListenZuordnung);
// IndexFelder from the grid column captions (FeldEintraege) and the eight
// year-related entries.
void BuildIndexFelder();

// Field tables from FelderListe up to the separator; selected flags of
// entries that already existed stay as they were.
void BuildAdresskopie();
// The walk behind these and their twins of the other tables: one entry
// (caption, field of at most 20 characters) per line up to the "---"
// line, leaving out the fields named (letter case ignored).
void BuildFeldTabelle(TEintraege& tabelle, const QStringList& captions, std::initializer_list<const char*> ohne,
                      bool mitSternzeichen = false);
void BuildAdresseExportFelder();
void BuildSteuerdateiFelder();

// Combo and list boxes (cleared first, captions in list order).
void FillAdresseFilterCombo(QComboBox* combo, const QStringList& list);
void FillUpdateFeldCombo(QComboBox* combo);
void FillAdresseSearchCombo(QComboBox* combo);
void FillIndexFelderListBox(QListWidget* box);

// The merge behind MergeFelder and its twins: list is replaced by
// defaults, and every line of the old list whose field equals a default
// line's field exactly puts its caption back (the later one wins).
void MergeCaptionListe(QStringList& list, const QStringList& defaults);
// A line other than exceptIndex has the caption (locale upper case).
bool IsCaptionUsed(const QStringList& list, const QString& caption, int exceptIndex);

// Parts of a "caption=field" line: the caption is empty when the line has
// no "="; the field is then the whole line. maxLen < 0: no limit.
QString CaptionOf(const QString& line);
QString FeldOf(const QString& line, qsizetype maxLen = -1);
