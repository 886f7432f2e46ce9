#pragma once

#include <QString>
#include <QStringList>

#include "core/Globals.h"

class QComboBox;
class QListWidget;

// Built-in contents of the text lists (used when a list file is missing)
// and the fixed value lists of the combo boxes: countries, dialling codes,
// search operators, example dates, jubilee years, states and cantons,
// priorities and done-states. A list argument defaults to the program's
// own list in Listen.

// Cleared first, then filled.
void SetLaenderDefault(QStringList& list = Listen.LaenderListe);           // 212 lines "code=name"
void SetAnredenDefault(QStringList& list = Listen.AnredenListe);           // "Frau", "Herr"
void SetTitelDefault(QStringList& list = Listen.TitelListe);               // "Dr.", "Prof. Dr."
void SetVorwahlenDefault(QStringList& list = Listen.TelefonListe);         // 48 dialling codes
void SetMobilVorwahlenDefault(QStringList& list = Listen.TMobilListe);     // 18 mobile prefixes
void SetSortierungenDefault(QStringList& list = Sortierung.SortierungenListe);
void SetEreignistexteDefault(QStringList& list = Listen.EreignistextListe); // 12 templates
void BuildDBDateiListe(QStringList& list = Listen.DBDateiListe);           // 14 file names
// Count + 1 empty lines.
void InitPostAnschrift(int count, QStringList& list = Listen.PostAnschrift);

// Appended without clearing.
void SetInternetDefault(QStringList& list = Listen.InternetListe);
void SetEMailDefault(QStringList& list = Listen.EMailListe);
void SetSternzeichenDefault(QStringList& list = Listen.SternzeichenListe);
void SetPrioritaetenDefault(QStringList& list = Listen.PrioritaetListe);
void SetStatusDefault(QStringList& list = Listen.OffenErledigtListe);
void BuildOperatorListe(QStringList& list = Listen.OperatorListe);

// Brings the event-text templates to their twelve kinds: the default
// templates of the missing kinds are appended (an older version had 8 or
// 9), lines beyond the twelfth are dropped.
void UpgradeEreignistexte(QStringList& list = Listen.EreignistextListe);

// State pick lists (the list box is cleared first).
void FillBundeslaenderD(QListWidget* box);
void FillBundeslaenderA(QListWidget* box);
void FillKantoneCH(QListWidget* box);

// Countries. Code to name: the first line whose right-trimmed code equals
// Code (locale upper case) gives its name; Code itself when none does.
// Name to code: the code as stored ("D  "), empty when none matches.
QString LandCodeToName(const QString& code);
QString LandNameToCode(const QString& name);
// Names of LaenderListe; a plain combo gets them without a "{note}".
// Nothing is selected afterwards.
void FillLaenderCombo(QComboBox* combo);
// The street without its house number: the text before its first digit,
// right-trimmed.
QString StripHausnummer(const QString& text);

// Search operators ("display:SQL operator"). Mode 1 all seven, 2 all but
// the first, 3 "=" and "<>", 4 "=" only. The selection is kept when the
// item at the old index still shows the old text, else item 0 is chosen.
void FillOperatorCombo(int mode, QComboBox* combo);
QString OperatorToSQL(const QString& display);
// "IS NULL" for "=", "= exakt", "<", "<="; " IS NOT NULL" otherwise.
QString GetNullOperator(const QString& display);

// Value combos built from today.
void FillJubilaeumCombo(QComboBox* combo);
void FillZeitraumCombo(QComboBox* combo, int withYear);
void FillDatumCombo(QComboBox* combo, int withYear);
void FillSternzeichenCombo(QComboBox* combo);

// The one-line form of a stored sender address: the non-empty parts before
// each ">" joined by the sender separator (AbsendeDatensatz.Trennzeichen).
QString JoinAbsenderZeilen(const QString& text);
