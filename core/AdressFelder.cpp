/*
 * Describes the numbered entry controls of the address editor in two constant tables and answers
 * look-ups over them. A number leads straight to its row, while a field name is searched for from
 * the top. The name functions turn a number or a field name into the name of a control, so table
 * and window agree on one spelling. The tables are compile-time data, so the pointers and spans
 * handed out stay valid for the whole run and nobody has to free them.
 */
#include "core/AdressFelder.h"

#include <array>

namespace {

using A = TEditArt;

// Numbers that other units reach by name (the name-day field 11, the phone
// fields 12, 13, 14, 34, 44, 45, 90, 91, the e-mail fields 15 and 35, the
// memo 16, the birthday 9, the picture path 59, the letter salutation 72)
// keep their numbers; the rest follow the order of the form.
constexpr std::array<TAdressFeld, AnzahlEDBEdits> kFelder{{
    {1, "Anrede", A::DropDown, SeiteKopf, 0, 0, true},
    {2, "Nachname", A::DropDown, SeiteKopf, 1, 0, true},
    {3, "Vorname", A::DropDown, SeiteKopf, 2, 0, true},
    {4, "Firma", A::DropDown, SeiteKopf, 0, 2, true},
    {5, "Strasse", A::DropDown, SeiteAdresse, 0, 0, true},
    {6, "PLZ", A::DropDown, SeiteAdresse, 1, 0, true},
    {7, "Ort", A::DropDown, SeiteAdresse, 2, 0, true},
    {8, "Land", A::DropDown, SeiteAdresse, 3, 0, true},
    {9, "Geburtstag", A::Edit, SeiteDaten, 0, 0, false},
    {10, "Hochzeitstag", A::Edit, SeiteDaten, 2, 0, false},
    {11, "Namenstag", A::DropDown, SeiteDaten, 1, 0, false},
    {12, "PTel", A::DropDown, SeiteTelefon, 0, 0, true},
    {13, "PFax", A::DropDown, SeiteTelefon, 1, 0, true},
    {14, "Mobil", A::DropDown, SeiteTelefon, 2, 0, true},
    {15, "Email", A::DropDown, SeiteKontakt, 0, 0, true},
    {16, "Bemerk", A::Memo, SeiteTextBild, 0, 0, false},
    {17, "Internet", A::DropDown, SeiteKontakt, 1, 0, true},
    {18, "Kategorie", A::DropDown, SeiteZuordnung, 0, 0, true},
    {19, "Status", A::DropDown, SeiteZuordnung, 1, 0, true},
    {20, "Titel", A::DropDown, SeiteKopf, 0, 1, true},
    {21, "Beruf", A::DropDown, SeitePersoenlich, 0, 0, true},
    {22, "Zusatz1", A::DropDown, SeiteZusatz, 0, 0, true},
    {23, "Zusatz2", A::DropDown, SeiteZusatz, 1, 0, true},
    {24, "Nummer", A::Edit, SeiteKopf, 3, 0, false},
    {25, "Alter", A::ReadOnlyEdit, SeiteDaten, 0, 1, false},
    {26, "Ehedauer", A::ReadOnlyEdit, SeiteDaten, 2, 1, false},
    {27, "Vorname2", A::DropDown, SeiteKopf, 2, 1, true},
    {28, "Rufname", A::Simple, SeiteKopf, 1, 1, false},
    {29, "Firma2", A::DropDown, SeiteKopf, 1, 2, true},
    {30, "Branche", A::DropDown, SeiteKopf, 2, 2, true},
    {31, "Abteilung", A::DropDown, SeiteKopf, 3, 2, true},
    {32, "Bundesland", A::DropDown, SeiteAdresse, 4, 0, true},
    {33, "Postfach", A::Edit, SeiteAdresse, 0, 1, false},
    {34, "Tel2", A::DropDown, SeiteTelefon, 0, 1, true},
    {35, "Email2", A::DropDown, SeiteKontakt, 0, 1, true},
    {36, "PPLZ", A::Edit, SeiteAdresse, 1, 1, false},
    {37, "Eintrittdat", A::Edit, SeiteDaten, 3, 0, false},
    {38, "Zugehoerigkeit", A::ReadOnlyEdit, SeiteDaten, 3, 1, false},
    {39, "Datum1", A::Edit, SeiteDaten, 4, 0, false},
    {40, "Datum2", A::Edit, SeiteDaten, 5, 0, false},
    {41, "Datum3", A::Edit, SeiteDaten, 6, 0, false},
    {42, "Datum4", A::Edit, SeiteDaten, 7, 0, false},
    {43, "Mark", A::CheckBox, SeiteKopf, 4, 0, false},
    {44, "PFax2", A::DropDown, SeiteTelefon, 1, 1, true},
    {45, "Mobil2", A::DropDown, SeiteTelefon, 2, 1, true},
    {46, "Jahrestag1", A::ReadOnlyEdit, SeiteDaten, 4, 1, false},
    {47, "Jahrestag2", A::ReadOnlyEdit, SeiteDaten, 5, 1, false},
    {48, "Jahrestag3", A::ReadOnlyEdit, SeiteDaten, 6, 1, false},
    {49, "Jahrestag4", A::ReadOnlyEdit, SeiteDaten, 7, 1, false},
    {50, "Nummer2", A::Edit, SeiteKopf, 3, 1, false},
    {51, "Strasse2", A::DropDown, SeiteAdresse2, 0, 0, true},
    {52, "PLZ2", A::DropDown, SeiteAdresse2, 1, 0, true},
    {53, "Ort2", A::DropDown, SeiteAdresse2, 2, 0, true},
    {54, "Land2", A::DropDown, SeiteAdresse2, 3, 0, true},
    {55, "Bundesland2", A::DropDown, SeiteAdresse2, 4, 0, true},
    {56, "Postfach2", A::Edit, SeiteAdresse2, 0, 1, false},
    {57, "PPLZ2", A::Edit, SeiteAdresse2, 1, 1, false},
    {58, "Internet2", A::DropDown, SeiteKontakt, 1, 1, true},
    {59, "Bildpfad", A::Simple, SeiteTextBild, 0, 1, false},
    {60, "PPosition", A::DropDown, SeitePersoenlich, 1, 0, true},
    {61, "Persoenlich1", A::DropDown, SeitePersoenlich, 0, 1, true},
    {62, "Persoenlich2", A::DropDown, SeitePersoenlich, 1, 1, true},
    {63, "Zuordnung1", A::DropDown, SeiteZuordnung, 0, 1, true},
    {64, "Zuordnung2", A::DropDown, SeiteZuordnung, 1, 1, true},
    {65, "Gruppe", A::DropDown, SeiteZuordnung, 2, 0, true},
    {66, "Kunde", A::CheckBox, SeiteKopf, 4, 1, false},
    {67, "Lieferant", A::CheckBox, SeiteKopf, 4, 2, false},
    {68, "Privat", A::CheckBox, SeiteKopf, 4, 3, false},
    {69, "Sonstige", A::CheckBox, SeiteKopf, 4, 4, false},
    {70, "Zusatz3", A::DropDown, SeiteZusatz, 2, 0, true},
    {71, "Zusatz4", A::DropDown, SeiteZusatz, 3, 0, true},
    {72, "Briefanrede", A::DropDown, SeitePersoenlich, 2, 0, false},
    {73, "Zusatz5", A::DropDown, SeiteZusatz, 0, 1, true},
    {74, "Zusatz6", A::DropDown, SeiteZusatz, 1, 1, true},
    {75, "Zusatz7", A::DropDown, SeiteZusatz, 2, 1, true},
    {76, "Zusatz8", A::DropDown, SeiteZusatz, 3, 1, true},
    {77, "PAdresse1", A::Edit, SeitePostadresse, 0, 0, false},
    {78, "PAdresse2", A::Edit, SeitePostadresse, 1, 0, false},
    {79, "PAdresse3", A::Edit, SeitePostadresse, 2, 0, false},
    {80, "PAdresse4", A::Edit, SeitePostadresse, 3, 0, false},
    {81, "PAdresse5", A::Edit, SeitePostadresse, 4, 0, false},
    {82, "PAdresse6", A::Edit, SeitePostadresse, 5, 0, false},
    {83, "PAdresse7", A::Edit, SeitePostadresse, 6, 0, false},
    {84, "PAdrArt", A::CheckBox, SeitePostadresse, 0, 1, false},
    {85, "ERFDAT", A::Label, SeiteSystemdaten, 0, 0, false},
    {86, "AENDDAT", A::Label, SeiteSystemdaten, 0, 1, false},
    {87, "ERFUSER", A::Label, SeiteSystemdaten, 1, 0, false},
    {88, "AENDUSER", A::Label, SeiteSystemdaten, 1, 1, false},
    {89, "AdrID", A::Label, SeiteSystemdaten, 2, 0, false},
    {90, "T_Kontakt1", A::DropDown, SeiteTelefon, 3, 0, true},
    {91, "T_Kontakt2", A::DropDown, SeiteTelefon, 3, 1, true},
    {92, "S_Kontakt1", A::DropDown, SeiteKontakt, 2, 0, true},
    {93, "S_Kontakt2", A::DropDown, SeiteKontakt, 3, 0, true},
    {94, "S_Kontakt3", A::DropDown, SeiteKontakt, 2, 1, true},
    {95, "S_Kontakt4", A::DropDown, SeiteKontakt, 3, 1, true},
}};

// Each row ties a weekday field to the age field of the same date. The field names must match the
// calculated fields that the data module adds to its main query, where the same pairs appear
// again.
constexpr std::array<TWochentagFeld, 7> kWochentage{{
    {1, "WTGeburtstag", "Alter"},
    {2, "WTHochzeitstag", "Ehedauer"},
    {3, "WTEintrittdat", "Zugehoerigkeit"},
    {4, "WTDatum1", "Jahrestag1"},
    {5, "WTDatum2", "Jahrestag2"},
    {6, "WTDatum3", "Jahrestag3"},
    {7, "WTDatum4", "Jahrestag4"},
}};

// Runs at compile time. A swapped row fails here, and so does a missing one: the array would fill
// its last place with zeros, and a number of 0 is not 95.
constexpr bool numberedInOrder()
{
    for (int i = 0; i < AnzahlEDBEdits; ++i)
        if (kFelder[i].Nr != i + 1)
            return false;
    return true;
}
static_assert(numberedInOrder(), "the table is indexed by number");

} // namespace

// Gives an empty string for a page outside 0 to 10. That includes SeiteKopf (-1), the block above
// the pages, which has no tab.
QString EditorSeitenTitel(int seite)
{
    // The order must follow TEditorSeite, because the page value is used directly as the index.
    // The caption "- Kontakt" stands twice on purpose of that order: index 4 is SeiteTelefon and
    // index 5 is SeiteKontakt, so a page cannot be found by its caption.
    static const char* const titel[AnzahlEditorSeiten] = {
        "Adresse  [F3]", "Adresse 2", "Postadresse", "- Daten",  "- Kontakt",   "- Kontakt",
        "Persönlich",    "Text / Bild", "Zuordnung", "Zusatz", "Systemdaten",
    };
    if (seite < 0 || seite >= AnzahlEditorSeiten)
        return {};
    // The caption with an umlaut takes two bytes for that letter in UTF-8, so a Latin-1 conversion
    // would show two wrong characters instead.
    return QString::fromUtf8(titel[seite]);
}

std::span<const TAdressFeld> AdressFelder()
{
    return kFelder;
}

// Returns nullptr for a number outside 1 to 95, so a caller with a computed number has to check
// the result.
const TAdressFeld* AdressFeldByNr(int nr)
{
    if (nr < 1 || nr > AnzahlEDBEdits)
        return nullptr;
    // Numbers start at 1 and the array at 0: number 12 is read from index 11, the row of PTel. The
    // static_assert above is what makes this step valid without a search.
    return &kFelder[nr - 1];
}

// Walks the table row by row and returns the first match, or nullptr when no control shows the
// field. Weekday fields such as WTDatum1 are not found here, as they live in the other table.
const TAdressFeld* AdressFeldByName(const QString& feld)
{
    for (const TAdressFeld& f : kFelder)
        if (feld.compare(QLatin1String(f.Feld), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

std::span<const TWochentagFeld> WochentagFelder()
{
    return kWochentage;
}

// The number is written without padding, so 7 gives "EDBEdit7" and 12 gives "EDBEdit12". The data
// module addresses some controls by such names in plain text, so the pattern cannot change here
// alone.
QString EDBEditName(int nr)
{
    return QStringLiteral("EDBEdit%1").arg(nr);
}

QString BPanelName(int nr)
{
    return QStringLiteral("BPanel%1").arg(nr);
}

// Counts 1 to 7 as in kWochentage, independent of the EDBEdit numbers: NDBEdit1 belongs to the
// birthday, whose own control is EDBEdit9.
QString NDBEditName(int nr)
{
    return QStringLiteral("NDBEdit%1").arg(nr);
}

// Keeps the letter case of the field as passed in. A name taken from the table gives the spelling
// of the table, for example "SPStrasse2".
QString AuswahlButtonName(const QString& feld)
{
    return QStringLiteral("SP") + feld;
}

// Searches the group table for the field and returns its first field. A field without an entry
// stands for itself, so "Branche" gives "Branche" and "S_Kontakt1" gives "S_Kontakt1".
QString AuswahlButtonCaptionFeld(const QString& feld)
{
    // One step is enough, because no field on the right-hand side appears on the left. A new pair
    // has to keep to that, since the result is not looked up again.
    static const struct {
        const char* zweit;
        const char* erst;
    } gruppen[] = {
        {"Strasse2", "Strasse"}, {"Ort2", "Ort"},         {"Land2", "Land"},         {"Bundesland2", "Bundesland"},
        {"Tel2", "PTel"},        {"T_Kontakt1", "PTel"},  {"T_Kontakt2", "PTel"},    {"PFax2", "PFax"},
        {"Mobil2", "Mobil"},     {"Email2", "Email"},     {"Internet2", "Internet"}, {"Vorname2", "Vorname"},
        {"PLZ2", "PLZ"},
    };
    // The comparison ignores letter case, but the result has the spelling of the table: "plz2"
    // gives "PLZ".
    for (const auto& g : gruppen)
        if (feld.compare(QLatin1String(g.zweit), Qt::CaseInsensitive) == 0)
            return QLatin1String(g.erst);
    return feld;
}
