#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class DataSet;
class Query;
}

// The name-day register "Namenstage.db" of a data folder and the built-in
// list it is filled from (German first names with their days, kept as a
// resource beside its licence notice).

// NamenstagCreateSQL, the statement that creates the empty register, is
// in core/TabellenSchema.h (a restore compares with it).
#include "core/TabellenSchema.h"

// The built-in entries as shipped: "dd.mm=Vorname {note}:G", G "M", "W" or
// empty, in calendar order.
QStringList NamenstagVorgabenRoh();

// "01.01=Wilhelm {v. Dijon}:M" -> "Wilhelm {v. Dijon}=01.01:M"; anything
// after the gender letter is dropped. An entry without "=" or ":" stays.
QString NamenstagVorgabeUmschreiben(const QString& eintrag);

// Fills vorgaben with the built-in list, rewritten and sorted in German word
// order (case ignored), and sets NamenstagVersion.
void LoadNamenstagVorgaben(QStringList& vorgaben);

// Appends one row per rewritten entry to q (open, live, on the register)
// and posts it. progress hears (done, total) after each row. A row that
// fails stops the fill with the rows so far kept; the error goes on.
void FillNamenstagTabelle(const QStringList& vorgaben, db::DataSet& q,
                          const std::function<void(int done, int total)>& progress = {});

// Forces the register's changes to disk.
void SaveNamenstagChanges(db::DataSet& q);

// The rules every post of a register row follows: NTS from the name day
// ("dd.mm."), NTSi empty when the day is.
void NamenstagPostRegeln(db::DataSet& q);

// The first-name lookup entry of a register row: "Wilhelm=01.01 {v. Dijon}",
// "Anneliese=04.01 " (namenstag is the "dd.mm.yyyy" display text).
QString NamenstagListenEintrag(const QString& vorname, const QString& namenstag);

// Initial under which a first name files: upper case, with an umlaut or an
// accented letter under its base letter (Ä and É under A and E).
QString NamenstagBuchstabe(const QString& vorname);

// The selection query of the register: all (0), female (1), male (2).
QStringList NamenstagAuswahlSQL(int auswahl);

// Whether the data folder holds the register file.
bool NamenstagTabelleExistiert(const QString& folder);
