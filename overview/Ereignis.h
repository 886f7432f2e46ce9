#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The overview lines: every row that an overview page lists becomes one
// text line "[offset:kind];field;field;...;dbnr" (EreignisEintrag), the
// lines are kept sorted in Listen.UebersichtListe and Listen.RueckschauListe,
// the review block is merged on top and the lines are parsed into
// EreignisArray, which the renderers write out. Tasks have a list of their
// own (Listen.AufgabenListe, "[start:end];..." lines, AufgabenArray).

// One parsed overview line.
struct TEreignisArrayFeld {
    int Tag = 0;
    int Art = 0;
    int Nr = 0;
    QString Anrede, Name, Datum, Jahrestag, Wohnort, EMail, EMail2, Telefon, Wochentag, Internet, Internet2, Fax,
        Mobil, Firma, Firma2;
    QString Startzeit, Endzeit, Terminart, TerminID, Serientermin, Zusatz1, Zusatz2, Zusatz3, Terminstatus;
    QString Notiz, Notizstatus, Prioritaet;
    QString Feiertag, Land;
    QString DBNr;
};
extern std::vector<TEreignisArrayFeld> EreignisArray;

// One parsed task-list line.
struct TTaskArrayFeld {
    int Art = 9;
    int TagStart = 0;
    int TagEnde = 0;
    int Nr = 0;
    QString Aufgabe, Startdatum, Enddatum, Prioritaet, Kategorie, Status, Aufgabenstatus, Wochentag_Start,
        Wochentag_Ende, Zusatz1, Zusatz2, Zusatz3, DBNr;
};
extern std::vector<TTaskArrayFeld> AufgabenArray;

// Kinds of the lines: 0..7 the address date kinds, 8 appointment, 9 task,
// 10 note, 11 holiday.
enum : int { kArtTermin = 8, kArtAufgabe = 9, kArtNotiz = 10, kArtFeiertag = 11 };

// "[" + offset padded with "0" to six characters (a minus sign stands among
// the zeros: -1 gives "0000-1") + ":" + kind as two digits + "];".
QString EreignisKopf(int tag, int art);
// Appends a field value and its ";". A « or » of the value is neutralised so
// that it cannot open or close a link span.
void AddFeld(QString& zeile, const QString& wert);

// The number of a padded offset ("0000-1" -> -1, "000000" -> 0); throws
// std::invalid_argument when it is no number.
int ZeilenZahl(QStringView sechs);

// Day offset from a view's "Naechster" text: "Heute" 0, "Morgen" 1,
// "Gestern" -1 (when gesternGilt), else the digits (with a minus sign when
// signed); empty text gives leer.
int TagAusNaechster(const QString& text, bool gesternGilt, bool vorzeichen, int leer = -1);

// The sorted lists: the order compares whole lines case-insensitively with
// hyphens out of account (a review line "0000-1" sorts as "00001"); a line
// equal to one already there is not added again.
int EreignisVergleich(const QString& a, const QString& b);
void AddSortiert(QStringList& liste, const QString& zeile);
// The same order for many lines at once: the lines from position ab on were
// appended unsorted to a sorted list; afterwards the list is as if each had
// been added with AddSortiert (one sort and one merge instead of an insert
// per line).
void SortiereAb(QStringList& liste, qsizetype ab);

// Puts the review lines on top of UebersichtListe: line i of review is
// inserted at position 0, for i = 0 .. count - 1.
void MergeRueckschau(QStringList& uebersicht, const QStringList& rueckschau);

// "Ja" for "Wahr"/"True", "Nein" for "Falsch"/"False", else empty.
QString JaNeinText(const QString& text);
// Wraps a value holding "@" in « »; then wraps again when it holds "WWW."
// or else "http://".
QString MarkLinkText(const QString& text);

// Parses UebersichtListe into EreignisArray. mitDBNr: the lines' database
// number is read (a multi-database page); platzhalter: the text for empty
// values ("<?>" or empty). Throws std::invalid_argument on a broken head.
void ParseEreignisEintraege(const QStringList& liste, std::vector<TEreignisArrayFeld>& array, bool platzhalter,
                            bool mitDBNr);
// Parses AufgabenListe into AufgabenArray.
void ParseAufgaben(const QStringList& liste, std::vector<TTaskArrayFeld>& array, bool platzhalter, bool mitDBNr);
