/*
 * Holds the columns of the address, appointment, task and note tables as constant arrays and
 * checks field names against them. Column lookups go through SpaltenName, which scans the array
 * that TabellenSpalten picks; bekannterName adds the calculated fields when the caller accepts
 * them. The Pruefe functions apply this to single names, comma lists and caption lists, and report
 * what they reject through meldeUnbekannt. Apart from the arrays, the only state is a list of
 * calculated fields built on first use, so the functions can be called in any order.
 */
#include "core/TabellenSpalten.h"

#include "core/ListenU.h"

namespace {

// A date such as Geburtstag is followed by a text column (GBS) and an integer column (GBSi) that
// are stored columns too, so a change to one date concerns the whole group. The type texts differ
// in letter case (PAdrArt has "Boolean", Mark has "BOOLEAN"); a comparison of types has to ignore
// that.
constexpr TSpalte kAdressSpalten[] = {
    {"Nr", "Autoinc"}, {"AdrID", "INTEGER"}, {"Nummer", "CHARACTER(30)"}, {"Nummer2", "CHARACTER(30)"},
    {"Nachname", "CHARACTER(40)"}, {"Vorname", "CHARACTER(40)"}, {"Vorname2", "CHARACTER(30)"},
    {"Rufname", "CHARACTER(30)"}, {"Firma", "CHARACTER(50)"}, {"Firma2", "CHARACTER(50)"},
    {"Branche", "CHARACTER(40)"}, {"Abteilung", "CHARACTER(40)"}, {"Anrede", "CHARACTER(40)"},
    {"Briefanrede", "CHARACTER(60)"}, {"Titel", "CHARACTER(30)"}, {"Land", "CHARACTER(50)"},
    {"Bundesland", "CHARACTER(40)"}, {"PLZ", "CHARACTER(6)"}, {"PPLZ", "CHARACTER(6)"},
    {"Ort", "CHARACTER(50)"}, {"Strasse", "CHARACTER(50)"}, {"Postfach", "CHARACTER(20)"},
    {"Land2", "CHARACTER(50)"}, {"Bundesland2", "CHARACTER(40)"}, {"PLZ2", "CHARACTER(6)"},
    {"PPLZ2", "CHARACTER(6)"}, {"Ort2", "CHARACTER(50)"}, {"Strasse2", "CHARACTER(50)"},
    {"Postfach2", "CHARACTER(20)"}, {"PTel", "CHARACTER(30)"}, {"PFax", "CHARACTER(30)"},
    {"Tel2", "CHARACTER(30)"}, {"PFax2", "CHARACTER(30)"}, {"Mobil", "CHARACTER(30)"},
    {"Mobil2", "CHARACTER(30)"}, {"T_Kontakt1", "CHARACTER(30)"}, {"T_Kontakt2", "CHARACTER(30)"},
    {"Kategorie", "CHARACTER(40)"}, {"Status", "CHARACTER(20)"}, {"Gruppe", "CHARACTER(40)"},
    {"Zuordnung1", "CHARACTER(30)"}, {"Zuordnung2", "CHARACTER(30)"}, {"Internet", "CHARACTER(80)"},
    {"Internet2", "CHARACTER(80)"}, {"Email", "CHARACTER(80)"}, {"Email2", "CHARACTER(80)"},
    {"S_Kontakt1", "CHARACTER(80)"}, {"S_Kontakt2", "CHARACTER(80)"}, {"S_Kontakt3", "CHARACTER(80)"},
    {"S_Kontakt4", "CHARACTER(80)"}, {"Beruf", "CHARACTER(40)"}, {"PPosition", "CHARACTER(30)"},
    {"Persoenlich1", "CHARACTER(40)"}, {"Persoenlich2", "CHARACTER(40)"}, {"Bemerk", "BLOB(40,1)"},
    {"Bildpfad", "CHARACTER(120)"}, {"ERFDAT", "DATE"}, {"ERFUSER", "CHARACTER(20)"}, {"AENDDAT", "DATE"},
    {"AENDUSER", "CHARACTER(20)"}, {"Mark", "BOOLEAN"}, {"Kunde", "BOOLEAN"}, {"Lieferant", "BOOLEAN"},
    {"Privat", "BOOLEAN"}, {"Sonstige", "BOOLEAN"}, {"Zusatz1", "CHARACTER(50)"},
    {"Zusatz2", "CHARACTER(50)"}, {"Zusatz3", "CHARACTER(50)"}, {"Zusatz4", "CHARACTER(50)"},
    {"Zusatz5", "CHARACTER(50)"}, {"Zusatz6", "CHARACTER(50)"}, {"Zusatz7", "CHARACTER(50)"},
    {"Zusatz8", "CHARACTER(50)"}, {"Geburtstag", "DATE"}, {"GBS", "CHARACTER(10)"}, {"GBSi", "INTEGER"},
    {"GBSSi", "INTEGER"}, {"Namenstag", "DATE"}, {"NTS", "CHARACTER(10)"}, {"NTSi", "INTEGER"},
    {"Hochzeitstag", "DATE"}, {"HZS", "CHARACTER(10)"}, {"HZSi", "INTEGER"}, {"Eintrittdat", "DATE"},
    {"ETS", "CHARACTER(10)"}, {"ETSi", "INTEGER"}, {"Datum1", "DATE"}, {"DTS1", "CHARACTER(10)"},
    {"DTS1i", "INTEGER"}, {"Datum2", "DATE"}, {"DTS2", "CHARACTER(10)"}, {"DTS2i", "INTEGER"},
    {"Datum3", "DATE"}, {"DTS3", "CHARACTER(10)"}, {"DTS3i", "INTEGER"}, {"Datum4", "DATE"},
    {"DTS4", "CHARACTER(10)"}, {"DTS4i", "INTEGER"}, {"PAdrArt", "Boolean"}, {"PAdresse1", "CHARACTER(100)"},
    {"PAdresse2", "CHARACTER(100)"}, {"PAdresse3", "CHARACTER(100)"}, {"PAdresse4", "CHARACTER(100)"},
    {"PAdresse5", "CHARACTER(100)"}, {"PAdresse6", "CHARACTER(100)"}, {"PAdresse7", "CHARACTER(100)"},
};
// TerminID has a blank inside its type, "CHARACTER (30)", and TSerienNr is written "Integer", so
// these texts match others only when blanks and letter case are ignored.
constexpr TSpalte kTerminSpalten[] = {
    {"Nr", "Autoinc"}, {"TerminArt", "CHARACTER(80)"}, {"TerminDat", "TIMESTAMP"}, {"TDS", "CHARACTER(10)"},
    {"TDSi", "INTEGER"}, {"Startzeit", "TIME"}, {"SZS", "CHARACTER(10)"}, {"Endzeit", "TIME"},
    {"EZS", "CHARACTER(10)"}, {"TerminID", "CHARACTER (30)"}, {"Prioritaet", "CHARACTER(20)"},
    {"TSerie", "BOOLEAN"}, {"TSerienNr", "Integer"}, {"STSettings", "CHARACTER(200)"},
    {"TStatus", "CHARACTER(20)"}, {"Erinnerung", "BOOLEAN"}, {"Alarmzeit", "TIMESTAMP"},
    {"AlarmInt", "INTEGER"}, {"Intervall", "INTEGER"}, {"Kategorie", "CHARACTER(40)"},
    {"Status", "CHARACTER(20)"}, {"Bemerk", "BLOB(40,1)"}, {"ERFDAT", "DATE"}, {"ERFUSER", "CHARACTER(30)"},
    {"AENDDAT", "DATE"}, {"AENDUSER", "CHARACTER(40)"}, {"Mark", "BOOLEAN"}, {"Zusatz1", "CHARACTER(100)"},
    {"Zusatz2", "CHARACTER(100)"}, {"Zusatz3", "CHARACTER(100)"},
};
// Each of the two dates has a text column and an integer column whose names differ only by a final
// "i": SDS and SDSi, EDS and EDSi. The task filter derives the first name from the second, so both
// have to keep this pattern.
constexpr TSpalte kTaskSpalten[] = {
    {"Nr", "Autoinc"}, {"Aufgabe", "CHARACTER(80)"}, {"StartDat", "TIMESTAMP"}, {"SDS", "CHARACTER(10)"},
    {"SDSi", "INTEGER"}, {"EndDat", "TIMESTAMP"}, {"EDS", "CHARACTER(10)"}, {"EDSi", "INTEGER"},
    {"Prioritaet", "CHARACTER(20)"}, {"TaskID", "CHARACTER (30)"}, {"ASerie", "BOOLEAN"},
    {"ASerienNr", "INTEGER"}, {"Erinnerung", "BOOLEAN"}, {"Alarmzeit", "TIMESTAMP"}, {"AlarmInt", "INTEGER"},
    {"Intervall", "INTEGER"}, {"Kategorie", "CHARACTER(40)"}, {"Status", "CHARACTER(20)"},
    {"AStatus", "CHARACTER(20)"}, {"Bemerk", "BLOB(40,1)"}, {"ERFDAT", "DATE"}, {"ERFUSER", "CHARACTER(30)"},
    {"AENDDAT", "DATE"}, {"AENDUSER", "CHARACTER(40)"}, {"Mark", "BOOLEAN"}, {"Zusatz1", "CHARACTER(100)"},
    {"Zusatz2", "CHARACTER(100)"}, {"Zusatz3", "CHARACTER(100)"},
};
// WVS and WVSi follow the same naming pattern as the date columns of the tasks. NStatus stands at
// the end, away from the other status column, and the array order is what callers receive as table
// order.
constexpr TSpalte kNoteSpalten[] = {
    {"Nr", "Autoinc"}, {"Notiz", "CHARACTER(80)"}, {"WVorlage", "TIMESTAMP"}, {"WVS", "CHARACTER(10)"},
    {"WVSi", "INTEGER"}, {"Prioritaet", "CHARACTER(20)"}, {"NoteID", "CHARACTER (30)"},
    {"Kategorie", "CHARACTER(40)"}, {"Status", "CHARACTER(20)"}, {"Bemerk", "BLOB(40,1)"}, {"ERFDAT", "DATE"},
    {"ERFUSER", "CHARACTER(30)"}, {"AENDDAT", "DATE"}, {"AENDUSER", "CHARACTER(40)"}, {"Mark", "BOOLEAN"},
    {"Zusatz1", "CHARACTER(100)"}, {"Zusatz2", "CHARACTER(100)"}, {"Zusatz3", "CHARACTER(100)"},
    {"NStatus", "CHARACTER(20)"},
};

// Builds the list afresh on each call; Rechenfelder calls it once per table and keeps the results.
// None of these names is in the column arrays, which is why SpaltenName does not find them.
QStringList rechenfelder(TTabelle tabelle)
{
    switch (tabelle) {
    case TTabelle::Adressen:
        return {QStringLiteral("Alter"), QStringLiteral("Ehedauer"), QStringLiteral("Jahrestag1"),
                QStringLiteral("Jahrestag2"), QStringLiteral("Jahrestag3"), QStringLiteral("Jahrestag4"),
                QStringLiteral("Sternzeichen"), QStringLiteral("Vornamen"), QStringLiteral("Zugehoerigkeit")};
    case TTabelle::Termine:
        return {QStringLiteral("WTTermin")};
    case TTabelle::Aufgaben:
        return {QStringLiteral("WTStartDate"), QStringLiteral("WTEndDate")};
    case TTabelle::Notizen:
        return {QStringLiteral("WTWVorlage")};
    }
    return {};
}

// Tries the real columns first and the calculated fields only for Anzeigefeld. For the
// appointments, "wttermin" gives "WTTermin" as Anzeigefeld but the empty text as Spalte, because a
// calculated field is not stored in the table.
QString bekannterName(TTabelle tabelle, const QString& name, TFeldArt art)
{
    QString known = SpaltenName(tabelle, name);
    if (known.isEmpty() && art == TFeldArt::Anzeigefeld) {
        for (const QString& feld : Rechenfelder(tabelle))
            if (feld.compare(name, Qt::CaseInsensitive) == 0)
                return feld;
    }
    return known;
}

// The arg() call with two texts fills both places in one pass, so a rejected name that itself
// contains "%2" appears in the log as it was read.
void meldeUnbekannt(const QString& name, const QString& herkunft)
{
    AddProtokollEntry(QStringLiteral("Unbekannter Feldname \"%1\" in %2 wurde verworfen.").arg(name, herkunft), true);
}

} // namespace

// The span points into constant arrays that live as long as the program, so callers may keep it. A
// value outside the enumeration gives an empty span, in which no name is found.
std::span<const TSpalte> TabellenSpalten(TTabelle tabelle)
{
    switch (tabelle) {
    case TTabelle::Adressen:
        return kAdressSpalten;
    case TTabelle::Termine:
        return kTerminSpalten;
    case TTabelle::Aufgaben:
        return kTaskSpalten;
    case TTabelle::Notizen:
        return kNoteSpalten;
    }
    return {};
}

std::span<const TSpalte> AdressSpalten()
{
    return kAdressSpalten;
}

// The order of the entries must follow TTabelle, because the enumeration value is used directly as
// the index. A new table needs its entry at the matching place here as well as a case in both
// switches.
QStringList Rechenfelder(TTabelle tabelle)
{
    static const QStringList listen[] = {rechenfelder(TTabelle::Adressen), rechenfelder(TTabelle::Termine),
                                         rechenfelder(TTabelle::Aufgaben), rechenfelder(TTabelle::Notizen)};
    return listen[int(tabelle)];
}

// Returns the spelling from the array, not the caller's text: "plz2" for the addresses gives
// "PLZ2". The whole name has to match, so "Ort DESC" or a name with blanks around it is unknown,
// and so is the empty name.
QString SpaltenName(TTabelle tabelle, const QString& name)
{
    for (const TSpalte& spalte : TabellenSpalten(tabelle)) {
        const QLatin1String known(spalte.Name);
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return known;
    }
    return {};
}

bool IsSpalte(TTabelle tabelle, const QString& name)
{
    return !SpaltenName(tabelle, name).isEmpty();
}

bool IsAnzeigeFeld(TTabelle tabelle, const QString& name)
{
    return !bekannterName(tabelle, name, TFeldArt::Anzeigefeld).isEmpty();
}

// The empty result stands for two cases, an empty name and a rejected one; only the log entry
// tells them apart.
QString PruefeFeldname(TTabelle tabelle, const QString& name, TFeldArt art, const QString& herkunft)
{
    if (name.isEmpty())
        return {};
    const QString known = bekannterName(tabelle, name, art);
    if (known.isEmpty())
        meldeUnbekannt(name, herkunft);
    return known;
}

// Unlike PruefeFeldname, this keeps accepted parts exactly as read, with their letter case and
// blanks. With Spalte and the addresses, "nachname, Foo ,Ort" becomes "nachname,Ort".
QString PruefeFeldliste(TTabelle tabelle, const QString& liste, TFeldArt art, const QString& herkunft)
{
    if (liste.isEmpty())
        return liste;
    QStringList kept;
    for (const QString& part : liste.split(QLatin1Char(','))) {
        // Blanks around a name are harmless to SQL, and the sort routines
        // keep them; only the name itself is checked.
        const QString name = part.trimmed();
        // Empty parts pass without a log entry, so "Nr,,Ort" comes back unchanged.
        if (name.isEmpty() || !bekannterName(tabelle, name, art).isEmpty())
            kept << part;
        else
            meldeUnbekannt(name, herkunft);
    }
    return kept.join(QLatin1Char(','));
}

int PruefeCaptionListe(TTabelle tabelle, QStringList& liste, const QString& herkunft)
{
    int dropped = 0;
    // Runs from the end so that removeAt only shifts lines that were already checked. The log
    // entries therefore appear in reverse order of the list.
    for (qsizetype i = liste.size() - 1; i >= 0; --i) {
        const QString& line = liste.at(i);
        // The first "=" separates caption and field, so a caption cannot contain one: "A=B=Ort" is
        // checked as the field "B=Ort" and dropped. The field is not trimmed either. "---=" has an
        // empty field and stays.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=" is read as a field by some lookups.
        const QString feld = eq < 0 ? line : line.mid(eq + 1);
        if (feld.isEmpty() || IsAnzeigeFeld(tabelle, feld))
            continue;
        meldeUnbekannt(feld, herkunft);
        // This has to come after the log entry and the last use of line, which refers to the
        // element being removed.
        liste.removeAt(i);
        ++dropped;
    }
    return dropped;
}
