#include "core/DruckSQL.h"

#include <stdexcept>

#include "core/Globals.h"
#include "core/Sortierung.h"
#include "core/TabellenSpalten.h"

namespace {

// Date fields with their lower-case shadow columns.
const char* const kSpaltenVorDaten[] = {
    "NR", "AdrID", "Nummer", "Nummer2", "Nachname", "Vorname", "Vorname2", "Rufname", "Land", "PLZ", "Ort",
    "Strasse", "Bundesland", "PPLZ", "Postfach", "Land2", "PLZ2", "Ort2", "Strasse2", "Bundesland2", "PPLZ2",
    "Postfach2", "PTel", "Tel2", "PFax", "PFax2", "Mobil", "Mobil2", "Kategorie", "Status", "Internet",
    "Internet2", "Email", "Email2", "Bemerk", "Firma", "Firma2", "Branche", "Abteilung", "Anrede", "Briefanrede",
    "Titel", "Beruf", "PPosition"};
// An entry of schatten holds several columns already separated by commas, so it joins the list as
// one item: "Geburtstag, gbs, gbsi, gbssi".
const struct {
    const char* feld;
    const char* schatten;
} kDaten[] = {{"Geburtstag", "gbs, gbsi, gbssi"}, {"Namenstag", "nts, ntsi"},  {"Hochzeitstag", "hzs, hzsi"},
              {"Eintrittdat", "ets, etsi"},       {"Datum1", "dts1, dts1i"},   {"Datum2", "dts2, dts2i"},
              {"Datum3", "dts3, dts3i"},          {"Datum4", "dts4, dts4i"}};
// Listed whatever mitSchatten says, including the index columns from GBSi to DTS4i.
const char* const kSpaltenNachDaten[] = {
    "Zuordnung1", "Zuordnung2", "Persoenlich1", "T_Kontakt1", "T_Kontakt2", "S_Kontakt1", "S_Kontakt2",
    "S_Kontakt3", "S_Kontakt4", "Persoenlich2", "Bildpfad", "Erfdat", "Aenddat", "Erfuser", "Aenduser", "Mark",
    "Kunde", "Lieferant", "Privat", "Zusatz1", "Zusatz2", "Zusatz3", "Zusatz4", "Zusatz5", "Zusatz6", "Zusatz7",
    "Zusatz8", "PAdresse1", "PAdresse2", "PAdresse3", "PAdresse4", "PAdresse5", "PAdresse6", "PAdresse7",
    "Sonstige", "PAdrart", "GBSi", "GBSSi", "NTSi", "HZSI", "ETSi", "DTS1i", "DTS2i", "DTS3i", "DTS4i"};

// Finds text anywhere in a line, ignoring case. With letzte the scan runs on to the last match,
// otherwise it stops at the first; -1 when no line matches.
int ZeileMit(const QStringList& sql, const QString& text, bool letzte)
{
    int gefunden = -1;
    for (int i = 0; i < sql.size(); ++i) {
        if (sql[i].contains(text, Qt::CaseInsensitive)) {
            gefunden = i;
            if (!letzte)
                break;
        }
    }
    return gefunden;
}

} // namespace

QString GetPrintSQL(bool mitSchatten)
{
    QStringList spalten;
    for (const char* s : kSpaltenVorDaten)
        spalten << QString::fromLatin1(s);
    for (const auto& d : kDaten) {
        spalten << QString::fromLatin1(d.feld);
        if (mitSchatten)
            spalten << QString::fromLatin1(d.schatten);
    }
    for (const char* s : kSpaltenNachDaten)
        spalten << QString::fromLatin1(s);
    // Only FName follows this option; the column Namen keeps the stored spelling.
    const QString nachname = Optionen.UpperFullName ? QStringLiteral("Upper(nachname)") : QStringLiteral("nachname");
    spalten << QStringLiteral("vorname || ' ' || vorname2 AS Vornamen")
            << QStringLiteral("vorname || '  ' || nachname AS Namen")
            << nachname + QStringLiteral(" || ', ' || vorname || ' ' || vorname2 AS FName")
            << QStringLiteral("plz || ' ' || ort || ' / ' || land AS FAdresse")
            << QStringLiteral("plz || ' ' || ort AS Adresse")
            << QStringLiteral("pplz || ' ' || ort AS Postfachadresse");
    return QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", ")) + QStringLiteral(" From krdaten.db");
}

// Relies on the list's select taking up exactly its first line. An empty list yields the select
// alone.
QStringList PrintSQLAlle(const QStringList& listenSQL, const QString& select)
{
    QStringList sql = listenSQL;
    if (!sql.isEmpty())
        sql.removeFirst();
    sql.prepend(select);
    return sql;
}

QStringList PrintSQLAktuell(const QString& select, int nr)
{
    return {select, QStringLiteral("WHERE nr = ") + QString::number(nr)};
}

QStringList PrintSQLSortierung(QStringList sql, const QString& sortFelder)
{
    const QString zeile = SortOrderByZeile(sortFelder.isEmpty() ? 0 : 1, sortFelder, true);
    const int i = ZeileMit(sql, QStringLiteral("ORDER BY"), false);
    if (i >= 0)
        sql[i] = zeile;
    else
        sql << zeile;
    return sql;
}

QStringList PrintSQLNurMitDatum(QStringList sql, const QString& datumsfeld)
{
    // The looked-up column name goes into the SQL, not the caller's text, and an unknown field
    // throws before anything is built.
    const QString spalte = SpaltenName(TTabelle::Adressen, datumsfeld);
    if (spalte.isEmpty())
        throw std::invalid_argument("unknown date field");
    const QString test = spalte + QStringLiteral(" > \"01.01.1000\"");
    // The condition ends at the last ORDER BY line, or at the end of the list when there is none,
    // so the test is inserted before the sort or appended.
    int order = ZeileMit(sql, QStringLiteral("ORDER BY"), true);
    if (order < 0)
        order = int(sql.size());
    int where = -1;
    for (int i = 1; i < order; ++i)
        if (sql[i].trimmed().startsWith(QStringLiteral("WHERE"), Qt::CaseInsensitive)) {
            where = i;
            break;
        }
    if (where < 0) {
        sql.insert(order, QStringLiteral("WHERE ") + test);
        return sql;
    }
    QStringList bedingung;
    // Drops the five letters of WHERE. The condition may stand on that line, on the lines below
    // it, or on both; all of it up to the sort is collected. For {select, "WHERE a = 1 OR b = 2",
    // "ORDER BY c"}, order is 2 and where is 1, and the result reads select, WHERE, (, a = 1 OR b
    // = 2, ), AND test, ORDER BY c.
    const QString rest = sql[where].trimmed().mid(5).trimmed();
    if (!rest.isEmpty())
        bedingung << rest;
    for (int i = where + 1; i < order; ++i)
        bedingung << sql[i];
    QStringList neu = sql.mid(0, where);
    neu << QStringLiteral("WHERE");
    // A WHERE with nothing behind it would give empty brackets, which is no valid SQL, so the test
    // stands alone.
    if (bedingung.join(QString()).trimmed().isEmpty()) {
        neu << test;
    } else {
        neu << QStringLiteral("(") << bedingung << QStringLiteral(")") << QStringLiteral("AND ") + test;
    }
    neu << sql.mid(order);
    return neu;
}
