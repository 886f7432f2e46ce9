#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "platform/ui/Dialogs.h"

// The search assistant's rows turned into one statement, without any
// window: each row's values become conditions by the kind of its field,
// the rows are joined with AND or OR, and the result says what the window
// shows (a description, a changed sort) or why the search was refused.
//
// Every typed value reaches the statement only as a string literal with
// its quotation marks doubled (db::SqlLiteral) or as a number that was
// read as an integer first; column names come only from the fixed field
// tables below, never from the captions the user edits.

constexpr int kSuchZeilen = 8;

struct TSuchZeile {
    QString Caption;  // text of the field box; empty: no field chosen
    QString Operator; // display text of the operator box ("=", "= exakt", "<>", ...)
    QString Wert;     // value text; values separated by ";"
};

struct TSuchAuftrag {
    int Modus = 0; // 0 addresses, 1 appointments
    std::array<TSuchZeile, kSuchZeilen> Zeilen;
    bool VK = true;       // rows joined with UND
    bool SW = false;      // respect upper and lower case
    bool SetIndex = true; // sort the list by the first search field
    QDate Heute;
    // The list's sort as it stands: 1 = user-defined sort, fields joined by ",".
    int Sortierung = 0;
    QString Index;
};

enum class TSuchBox { Feld, Operator, Wert };

// A refused search: the message and where the window puts the focus.
struct TSuchAblehnung {
    QString Text;
    ui::MsgKind Kind = ui::MsgKind::Error;
    unsigned Buttons = ui::BtnOk | ui::BtnHelp;
    int HelpContext = 805; // -1: plain message box without help
    int Zeile = 0;         // 0..7
    TSuchBox Box = TSuchBox::Wert;
    bool OperatorZuruecksetzen = false; // operator box back to its first entry
    bool Warnfarbe = true;              // value box painted with WarnColor
    QString Markieren;                  // text selected in the value box
    bool Aufklappen = false;            // drop the focused box down (with CBDropDown)
};

struct TSuchErgebnis {
    bool Ok = false;
    QStringList SQL; // statement lines, also of a refused search as far as built
    QString Beschreibung;
    // The new sort state when it changes: Sortierung := 1, Index := NeuerIndex.
    bool SortGeaendert = false;
    QString NeuerIndex;
    int SuchJahr = 0;
    int SuchJahrFeld = -1; // 0 JGeburtstag, 2 JHochzeitstag, 3 JEintrittdat, 4..7 JDatum1..4
    std::optional<TSuchAblehnung> Ablehnung;
};

// Builds the statement of the address (mode 0) or appointment (mode 1) search.
TSuchErgebnis BuildSuchSQL(const TSuchAuftrag& auftrag);

// Two rows show the same non-empty field caption.
bool HasDoubleFields(const std::array<TSuchZeile, kSuchZeilen>& zeilen);

// The field of a caption in the mode's field list (empty when unknown).
QString SuchFeldName(int modus, const QString& caption);

// The search question when two rows name the same field while rows are
// joined with UND.
QString DoppelteFelderFrage();
