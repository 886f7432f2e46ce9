#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The columns of the four main tables, in table order, with their type
// texts for CREATE TABLE, and the calculated fields that the views and
// grids show beside them. Every field name that comes from a settings or
// list file (sort fields, grid columns, captions) is checked against these
// before it can reach SQL.

struct TSpalte {
    const char* Name;
    const char* Typ; // type text as in CREATE TABLE
};

enum class TTabelle { Adressen, Termine, Aufgaben, Notizen };

// KRDaten.db (106 columns), MVTermin.db, MVTask.db, MVNote.db.
std::span<const TSpalte> TabellenSpalten(TTabelle tabelle);
std::span<const TSpalte> AdressSpalten();

// Calculated fields of the table's views (address: Alter, Ehedauer,
// Jahrestag1..4, Sternzeichen, Vornamen, Zugehoerigkeit; appointments
// WTTermin; tasks WTStartDate, WTEndDate; notes WTWVorlage).
QStringList Rechenfelder(TTabelle tabelle);

// The name as the table spells it when it is a column (letter case
// ignored), else the empty text.
QString SpaltenName(TTabelle tabelle, const QString& name);
bool IsSpalte(TTabelle tabelle, const QString& name);
// A column or a calculated field.
bool IsAnzeigeFeld(TTabelle tabelle, const QString& name);

enum class TFeldArt {
    Spalte,       // only real columns (ORDER BY of stored data)
    Anzeigefeld,  // a column or a calculated field
};

// Checks one field name read from a file. A known name is returned as the
// table spells it; an unknown one (anything else, including text that
// could alter an SQL statement) gives the empty text and a log entry that
// names the source. The empty name is returned empty without an entry.
QString PruefeFeldname(TTabelle tabelle, const QString& name, TFeldArt art, const QString& herkunft);

// The same for a comma-separated field list: unknown names are dropped
// (each with a log entry), the others kept in their order.
QString PruefeFeldliste(TTabelle tabelle, const QString& liste, TFeldArt art, const QString& herkunft);

// Caption lists ("caption=field" lines): drops every line whose field is
// neither empty (the "---" separator and its like) nor a column or
// calculated field of the table, with a log entry per line. Returns the
// number of dropped lines.
int PruefeCaptionListe(TTabelle tabelle, QStringList& liste, const QString& herkunft);
