/*
 * Turns a search value and the caption of the searched field into a filter condition and a sort
 * field for the address list. FilterFeldVonCaption first sorts the caption into a group (text,
 * yes/no, date, age or star sign), and SuchfilterBedingung builds the condition that fits the
 * group. Text and dates become wildcard patterns, ages and star signs become inclusive ranges.
 * Input that cannot be used ends in an exception, so no half-built filter is returned.
 * FillSuchfilterWerte works separately from this path, by field name, and fills the combo box with
 * the values to choose from.
 */
#include "core/SuchFilter.h"

#include <QComboBox>

#include <optional>
#include <stdexcept>

#include "core/DaMoKR.h"
#include "core/DateCalc.h"
#include "core/ExtrDB.h"
#include "core/ExtrWork.h"
#include "core/FilterAusdruck.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSpalten.h"
#include "platform/ui/Dialogs.h"

namespace {

struct DatumsFeld {
    const char* datum;
    // Compared with the typed date patterns when searching by date.
    const char* text;
    // The sort field for a search by the date as well as by its age field.
    const char* tag;
    const char* alter; // the age-like field computed from it
};
constexpr DatumsFeld kDatumsFelder[] = {
    {"Geburtstag", "GBS", "GBSi", "Alter"},          {"Namenstag", "NTS", "NTSi", nullptr},
    {"Hochzeitstag", "HZS", "HZSi", "Ehedauer"},     {"Eintrittdat", "ETS", "ETSi", "Zugehoerigkeit"},
    {"Datum1", "DTS1", "DTS1i", "Jahrestag1"},       {"Datum2", "DTS2", "DTS2i", "Jahrestag2"},
    {"Datum3", "DTS3", "DTS3i", "Jahrestag3"},       {"Datum4", "DTS4", "DTS4i", "Jahrestag4"},
};
constexpr const char* kBoolFelder[] = {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"};

// Whether a caption names the field: its caption, or (a field without one) its name.
bool nennt(const QString& caption, const char* feld)
{
    // Both sides are trimmed and compared without regard to case, so blanks around a caption make
    // no difference.
    const QString name = QLatin1String(feld);
    const QString feldCaption = FeldNameToCaption(name);
    const QString c = caption.trimmed();
    return c.compare(feldCaption.isEmpty() ? name : feldCaption.trimmed(), Qt::CaseInsensitive) == 0;
}

// A date of day and month of today in another year; 29 February of a
// common year is 28 February (the day before 1 March).
QDate tagImJahr(const QDate& heute, int jahr)
{
    QDate d(jahr, heute.month(), heute.day());
    // Only 29 February can be valid in one year and missing in another, so no other day needs
    // moving.
    if (!d.isValid() && heute.month() == 2 && heute.day() == 29)
        d = QDate(jahr, 2, 28);
    return d;
}

QString bereich(const QString& feld, const QString& von, const QString& bis)
{
    // Both ends belong to the range. Numbers go through FilterLiteral as well, as the star sign
    // bounds do.
    return QStringLiteral("(") + feld + QStringLiteral(" >= ") + FilterLiteral(von) + QStringLiteral(") AND (") +
           feld + QStringLiteral(" <= ") + FilterLiteral(bis) + QLatin1Char(')');
}

} // namespace

TFilterFeld FilterFeldVonCaption(const QString& caption)
{
    TFilterFeld f;
    for (const DatumsFeld& d : kDatumsFelder) {
        const bool datum = nennt(caption, d.datum);
        // Namenstag has no age field; its null pointer must be tested before nennt would read it.
        if (!datum && !(d.alter && nennt(caption, d.alter)))
            continue;
        // The date's own caption wins over the age caption. Both groups carry the same date and
        // index fields; only feld differs, for example Geburtstag or Alter.
        f.gruppe = datum ? TFilterGruppe::Datum : TFilterGruppe::Alter;
        f.feld = QLatin1String(datum ? d.datum : d.alter);
        f.datum = QLatin1String(d.datum);
        f.textIndex = QLatin1String(d.text);
        f.tagIndex = QLatin1String(d.tag);
        return f;
    }
    if (nennt(caption, "Sternzeichen")) {
        f.gruppe = TFilterGruppe::Sternzeichen;
        f.feld = QStringLiteral("Sternzeichen");
        return f;
    }
    // Sets the group only; the field name itself is looked up from the caption below, as for text
    // fields.
    for (const char* b : kBoolFelder)
        if (nennt(caption, b))
            f.gruppe = TFilterGruppe::Boolean;
    f.feld = IndexCaptionToFeldName(caption);
    // The second lookup runs only when the first knows no field. The result may still be empty,
    // and SuchfilterBedingung checks it against the columns before using it.
    if (f.feld.isEmpty())
        f.feld = CaptionToFeldName(caption);
    return f;
}

// Translates an age into the range of dates that give it today. On bad input it shows the message,
// leaves text untouched and returns false.
bool AlterFilterText(const QString& wert, const QString& datumsfeld, const QString& textIndex, QString& text,
                     const QDate& heute)
{
    const std::optional<int> n = DecimalToInt(wert.trimmed());
    const int jahr = heute.year() - n.value_or(0);
    // Both jahr and the year before it are needed below, so jahr must lie between 2 and 9999. The
    // 0 used for an unreadable number never gets further than this test.
    if (!n || jahr - 1 < 1 || jahr > 9999) {
        ui::MessageDlg(QStringLiteral("Eingabefehler!\r\rDie Eingabe \"") + wert + QStringLiteral("\" im Suchfeld ") +
                           textIndex.toUpper() +
                           QStringLiteral("\rist kein gültiger Zahlenwert.\r\rVerwenden Sie ausschließlich "
                                          "ganzzahlige Werte\rohne jegliche Zusätze z.B. \"30\"."),
                       ui::MsgKind::Error, ui::BtnOk);
        return false;
    }
    const QDate d2 = tagImJahr(heute, jahr);
    const QDate d1 = tagImJahr(heute, jahr - 1);
    // For age 30 on 15 June 2024 the range runs from 16 June 1993 to 15 June 1994. The added day
    // leaves out those who are already 31. On 29 February 2024, age 1 gives 1 March 2022 to 28
    // February 2023.
    text = bereich(datumsfeld, DateToStrDE(d1.addDays(1)), DateToStrDE(d2));
    return true;
}

QString SternzeichenFilterText(const QString& wert, const QString& keyField)
{
    // Both bounds stay at -1 when no list line carries the sign.
    int a = -1;
    int b = -1;
    for (const QString& zeile : std::as_const(Listen.SternzeichenListe)) {
        const int gleich = zeile.indexOf(QLatin1Char('='));
        // The name in front of "=" must match as a whole; lines without "=" are skipped.
        if (gleich < 0 || zeile.left(gleich).compare(wert.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // The search starts at "=", so a hyphen inside the name is not taken for the separator
        // between the two dates.
        const int strich = zeile.indexOf(QLatin1Char('-'), gleich);
        // Exactly five characters after "=" are read as the start: a line "X=21.03-20.04" gives
        // 21.03.2000 and 20.04.2000. The year is the same for both ends, and as a leap year it
        // also accepts 29 February.
        a = SternzeichenSortIndex(zeile.mid(gleich + 1, 5) + QStringLiteral(".2000"));
        b = strich < 0 ? -1 : SternzeichenSortIndex(zeile.mid(strich + 1, 5) + QStringLiteral(".2000"));
        break;
    }
    return bereich(keyField, QString::number(a), QString::number(b));
}

QString SuchfilterSortFeld(const QString& caption)
{
    const TFilterFeld f = FilterFeldVonCaption(caption);
    switch (f.gruppe) {
    case TFilterGruppe::Datum:
    case TFilterGruppe::Alter:
        // Geburtstag and Alter therefore both sort by GBSi, the day index, and not by the date
        // column itself.
        return f.tagIndex;
    case TFilterGruppe::Sternzeichen:
        return QStringLiteral("Sternzeichen");
    default:
        return f.feld;
    }
}

// Gives back condition and sort field together. Throws std::invalid_argument for a field that is
// no column, and EAbort when a date or age cannot be read.
TSuchfilter SuchfilterBedingung(const QString& wert, const QString& caption, const QDate& heute)
{
    const TFilterFeld f = FilterFeldVonCaption(caption);
    TSuchfilter r;
    r.sortFeld = SuchfilterSortFeld(caption);
    switch (f.gruppe) {
    case TFilterGruppe::Text:
    case TFilterGruppe::Boolean: {
        // The field comes from a caption list: it must be a column before it enters the filter.
        const QString spalte = SpaltenName(TTabelle::Adressen, f.feld);
        if (spalte.isEmpty())
            throw std::invalid_argument("filter field is no column");
        // The star makes text a prefix search: "Mei" finds values beginning with it. The text
        // value keeps its blanks, while a yes/no value is trimmed and converted first.
        const QString literal = f.gruppe == TFilterGruppe::Text ? FilterLiteral(wert + QLatin1Char('*'))
                                                                : FilterLiteral(JaNeinToBoolStr(wert.trimmed()));
        r.filter = QLatin1Char('(') + spalte + QStringLiteral(" = ") + literal + QLatin1Char(')');
        break;
    }
    case TFilterGruppe::Datum: {
        TReturnTyp p;
        MakeDatePatterns(wert.trimmed(), p); // shows its message and throws EAbort
        QStringList teile;
        // A date may be stored with or without leading zeros, so the three spellings are tried
        // side by side and joined with OR.
        for (const QString& muster : {p.Padded, p.FirstPadded, p.AsTyped})
            teile << QLatin1Char('(') + f.textIndex + QStringLiteral(" = ") + FilterLiteral(muster + QLatin1Char('*')) +
                         QLatin1Char(')');
        r.filter = teile.join(QStringLiteral(" OR "));
        // One pass is not enough: "***" becomes "**" and only the next pass leaves "*". Doubled
        // stars arise when a pattern already ends in one.
        while (r.filter.contains(QStringLiteral("**")))
            r.filter.replace(QStringLiteral("**"), QStringLiteral("*"));
        break;
    }
    case TFilterGruppe::Alter:
        // The user has already seen the message, so the abort only has to stop the search.
        if (!AlterFilterText(wert, f.datum, f.textIndex, r.filter, heute))
            throw EAbort();
        break;
    case TFilterGruppe::Sternzeichen:
        // The condition tests the numeric index GBSSi, while the sort field stays Sternzeichen.
        r.filter = SternzeichenFilterText(wert, QStringLiteral("GBSSi"));
        break;
    }
    return r;
}

// Goes through the names until the first match and reports what happened to the box: JaNein for
// yes/no values, Unveraendert when the field is unknown and the box was not touched, Gefuellt
// otherwise.
TWerteListe FillSuchfilterWerte(QComboBox* box, const QString& feld)
{
    const auto ist = [&](std::initializer_list<const char*> namen) {
        for (const char* n : namen)
            if (feld.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const auto liste = [&](const QStringList& l) { FillComboFromList(box, l); };
    if (ist({"Sternzeichen"})) {
        FillSternzeichenCombo(box);
    } else if (ist({"Land", "Land2"})) {
        FillLaenderCombo(box);
    } else if (ist({"Kategorie"})) {
        liste(Listen.KategorieListe);
    } else if (ist({"Status"})) {
        liste(Listen.StatusListe);
    } else if (ist({"Anrede"})) {
        liste(Listen.AnredenListe);
    } else if (ist({"Nachname"})) {
        liste(Listen.NachnamenListe);
    } else if (ist({"Beruf"})) {
        liste(Listen.BerufeListe);
    } else if (ist({"Titel"})) {
        liste(Listen.TitelListe);
    } else if (ist({"Branche"})) {
        liste(Listen.BranchenListe);
    } else if (ist({"Abteilung"})) {
        liste(Listen.AbteilungListe);
    } else if (ist({"Firma"})) {
        liste(Listen.FirmaListe);
    } else if (ist({"Firma2"})) {
        liste(Listen.Firma2Liste);
    } else if (ist({"PPosition"})) {
        liste(Listen.PositionListe);
    } else if (ist({"Persoenlich1"})) {
        liste(Listen.Persoenlich1Liste);
    } else if (ist({"Persoenlich2"})) {
        liste(Listen.Persoenlich2Liste);
    } else if (ist({"Zuordnung1"})) {
        liste(Listen.Zuordnung1Liste);
    } else if (ist({"Zuordnung2"})) {
        liste(Listen.Zuordnung2Liste);
    } else if (feld.startsWith(QLatin1String("Zusatz"), Qt::CaseInsensitive) && DigitsToInt(feld) >= 1 &&
               DigitsToInt(feld) <= 8) {
        // The number in the field name is used directly as the index, without subtracting 1. The
        // range test in the condition must stay in front of it; a number outside 1 to 8 falls
        // through and leaves the box alone.
        liste(Listen.ZusatzListe[size_t(DigitsToInt(feld))]);
    } else if (feld.startsWith(QLatin1String("S_Kontakt"), Qt::CaseInsensitive) && DigitsToInt(feld) >= 1 &&
               DigitsToInt(feld) <= 4) {
        // Same scheme as for Zusatz, with 1 to 4 as the permitted numbers.
        liste(Listen.S_KontaktListe[size_t(DigitsToInt(feld))]);
    } else if (ist({"Vorname", "Vorname2"})) {
        liste(Listen.VornamenListe);
    } else if (ist({"Strasse", "Strasse2"})) {
        liste(Listen.StrassenListe);
    } else if (ist({"Ort", "Ort2"})) {
        liste(Listen.OrteListe);
    } else if (ist({"PLZ", "PLZ2"})) {
        liste(Listen.PLZListe);
    } else if (ist({"Email", "Email2"})) {
        liste(Listen.EMailListe);
    } else if (ist({"Internet", "Internet2"})) {
        liste(Listen.InternetListe);
    } else if (ist({"Bundesland", "Bundesland2"})) {
        liste(Listen.BundeslandListe);
    } else if (ist({"PTel", "Tel2", "PFax", "PFax2", "T_Kontakt1", "T_Kontakt2"})) {
        liste(Listen.TelefonListe);
    } else if (ist({"Mobil", "Mobil2"})) {
        liste(Listen.TMobilListe);
    } else if (ist({"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"})) {
        FillJaNeinCombo(box);
        // Returned early so that the caller can tell a yes/no choice from an ordinary value list.
        return TWerteListe::JaNein;
    } else if (ist({"JGeburtstag", "JHochzeitstag", "JEintrittdat", "JDatum1", "JDatum2", "JDatum3", "JDatum4"})) {
        FillJubilaeumCombo(box);
    } else if (ist({"Geburtstag", "Namenstag", "Hochzeitstag", "Eintrittdat", "Datum1", "Datum2", "Datum3",
                    "Datum4"})) {
        FillDatumCombo(box, 0);
    } else if (ist({"ERFDAT", "AENDDAT", "Nummer", "Nummer2", "Alter", "Ehedauer", "Zugehoerigkeit", "Jahrestag1",
                    "Jahrestag2", "Jahrestag3", "Jahrestag4", "Rufname", "PPLZ", "PPLZ2", "Postfach", "Postfach2",
                    "Bildpfad", "ERFUSER", "AENDUSER", "PAdresse1", "PAdresse2", "PAdresse3", "PAdresse4",
                    "PAdresse5", "PAdresse6", "PAdresse7"})) {
        // These fields have no value list. The old entries must go, or the box would offer values
        // of the field chosen before; the result still counts as Gefuellt.
        box->clear();
    } else {
        return TWerteListe::Unveraendert;
    }
    return TWerteListe::Gefuellt;
}
