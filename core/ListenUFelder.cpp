/*
 * Keeps the address field captions and everything derived from them, turning "caption=field" lines
 * into lookups, search and sort lists, selectable field tables and box contents. FelderListe is
 * the shared source: it must be filled before BuildSuchFelderListe, BuildIndexFelder or the field
 * table builders run, and these have to run again when captions change. A user picks a caption
 * from a filled box, and the lookup for the same list turns it back into a field name. The lists
 * are globals, so a lookup sees what the last build left there.
 */
#include "core/ListenUFelder.h"

#include <QComboBox>
#include <QListWidget>

#include <functional>

#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/TabellenSpalten.h"

namespace {

// The order counts: MergeFelder gives the user's list this order, and walks that stop at "---="
// treat what stands above it as table fields and what follows as calculated ones. The char16_t
// literals hold the umlauts as UTF-16 for QString::fromUtf16.
constexpr const char16_t* kFelderDefault[] = {
    u"Abteilung=Abteilung", u"Adr.-Übernahme=PAdrArt", u"Änd.-Benutzer=AENDUSER", u"Anrede=Anrede",
    u"Bemerkung=Bemerk", u"Beruf=Beruf", u"Bildpfad=Bildpfad", u"Branche=Branche", u"Briefanrede=Briefanrede",
    u"Bundesland=Bundesland", u"Bundesland 2=Bundesland2", u"Datum 1=Datum1", u"Datum 2=Datum2",
    u"Datum 3=Datum3", u"Datum 4=Datum4", u"Eintrittsdatum=Eintrittdat", u"E-Mail=Email", u"E-Mail 2=Email2",
    u"Erfassbenutzer=ERFUSER", u"Erfassdatum=ERFDAT", u"Fax=PFax", u"Fax 2=PFax2", u"Firma=Firma",
    u"Firma 2=Firma2", u"Geburtstag=Geburtstag", u"Gruppe=Gruppe", u"Hochzeitstag=Hochzeitstag",
    u"Internet=Internet", u"Internet 2=Internet2", u"Kategorie=Kategorie", u"Kunde=Kunde", u"Land=Land",
    u"Land 2=Land2", u"Letzte Änderung=AENDDAT", u"Lieferant=Lieferant", u"Markierung=Mark",
    u"Mobiltelefon=Mobil", u"Mobiltelefon 2=Mobil2", u"Nachname=Nachname", u"Namenstag=Namenstag",
    u"Nummer=Nummer", u"Nummer 2=Nummer2", u"Ort=Ort", u"Ort 2=Ort2", u"PLZ=PLZ", u"PLZ 2=PLZ2",
    u"Persönlich 1=Persoenlich1", u"Persönlich 2=Persoenlich2", u"Position=PPosition",
    u"Postadresse-Z 1=PAdresse1", u"Postadresse-Z 2=PAdresse2", u"Postadresse-Z 3=PAdresse3",
    u"Postadresse-Z 4=PAdresse4", u"Postadresse-Z 5=PAdresse5", u"Postadresse-Z 6=PAdresse6",
    u"Postadresse-Z 7=PAdresse7", u"Postfach=Postfach", u"Postfach 2=Postfach2", u"PPLZ=PPLZ", u"PPLZ 2=PPLZ2",
    u"Privat=Privat", u"Rufname=Rufname", u"Schriftkontakt 1=S_Kontakt1", u"Schriftkontakt 2=S_Kontakt2",
    u"Schriftkontakt 3=S_Kontakt3", u"Schriftkontakt 4=S_Kontakt4", u"Sonstige=Sonstige", u"Status=Status",
    u"Straße=Strasse", u"Straße 2=Strasse2", u"Tel_Kontakt 1=T_Kontakt1", u"Tel_Kontakt 2=T_Kontakt2",
    u"Telefon=PTel", u"Telefon 2=Tel2", u"Titel=Titel", u"Vorname=Vorname", u"Vorname 2=Vorname2",
    u"Zuordnung 1=Zuordnung1", u"Zuordnung 2=Zuordnung2", u"Zusatz 1=Zusatz1", u"Zusatz 2=Zusatz2",
    u"Zusatz 3=Zusatz3", u"Zusatz 4=Zusatz4", u"Zusatz 5=Zusatz5", u"Zusatz 6=Zusatz6", u"Zusatz 7=Zusatz7",
    u"Zusatz 8=Zusatz8", u"---=", u"Alter=Alter", u"Ehejahre=Ehedauer", u"Jahrestag 1=Jahrestag1",
    u"Jahrestag 2=Jahrestag2", u"Jahrestag 3=Jahrestag3", u"Jahrestag 4=Jahrestag4",
    u"Sternzeichen=Sternzeichen", u"Vornamen=Vornamen", u"Zugehörigkeit=Zugehoerigkeit",
};

// Compared with the caption part of a line. The built-in separator "---=" also has an empty field,
// so filters that drop empty fields remove it without naming it.
const QString kSeparator = QStringLiteral("---");

// The seven anniversary date fields; the search assistant offers a round
// anniversary line for each.
const QStringList kJubilaeumsFelder{QStringLiteral("Geburtstag"), QStringLiteral("Hochzeitstag"),
                                    QStringLiteral("Eintrittdat"), QStringLiteral("Datum1"),
                                    QStringLiteral("Datum2"),      QStringLiteral("Datum3"),
                                    QStringLiteral("Datum4")};

// Date fields with their day-index columns, in the order of the sort list.
const std::pair<const char*, const char*> kJahresbezogen[] = {
    {"Geburtstag", "GBSi"}, {"Namenstag", "NTSi"}, {"Hochzeitstag", "HZSi"}, {"Eintrittdat", "ETSi"},
    {"Datum1", "DTS1i"},    {"Datum2", "DTS2i"},   {"Datum3", "DTS3i"},     {"Datum4", "DTS4i"},
};

// Both sides go through the same plain upper casing, so "PTEL" and "PTel" count as one field.
bool sameField(const QString& a, const QString& b)
{
    return PlainUpperCase(a) == PlainUpperCase(b);
}

// An empty name list gives false, which lets BuildFeldTabelle leave nothing out. The names are
// read as Latin-1, so they must not be written as UTF-8 text with umlauts.
bool isOneOf(const QString& feld, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (sameField(feld, QLatin1String(name)))
            return true;
    return false;
}

// The caller passes the upper-casing function because the lookups differ in it: wanted text and
// line captions must be folded by the same one to match. At most 50 characters of the field come
// back.
QString findField(const QStringList& list, const QString& caption, QString (*upper)(const QString&))
{
    const QString wanted = upper(caption);
    for (const QString& line : list)
        if (upper(CaptionOf(line)) == wanted)
            return FeldOf(line, 50);
    return {};
}

// The reverse of findField, comparing up to 100 characters of the field. An empty feld matches the
// first line with nothing after its "=", which in the built-in list is the separator.
QString findCaption(const QStringList& list, const QString& feld, QString (*upper)(const QString&))
{
    const QString wanted = upper(feld);
    for (const QString& line : list)
        if (upper(FeldOf(line, 100)) == wanted)
            return CaptionOf(line);
    return {};
}

// The line of DatumsFeldListe for a date field; empty when there is none.
QString datumsZeile(const QString& feldName)
{
    // In these lines the part before "=" is a field name, not a display caption, so CaptionOf
    // yields the key to compare.
    const QString wanted = LocaleUpperCase(feldName);
    for (const QString& line : std::as_const(DatumsFeldListe))
        if (LocaleUpperCase(CaptionOf(line)) == wanted)
            return line;
    return {};
}

// The predicate gets the whole line, so it can judge by caption or by field, while just the
// caption reaches the combo. A later lookup has to find the field again by that text.
void fillCaptions(QComboBox* combo, const QStringList& list, const std::function<bool(const QString&)>& take)
{
    QStringList items;
    for (const QString& line : list)
        if (take(line))
            items << CaptionOf(line);
    combo->clear();
    combo->addItems(items);
}

} // namespace

QString CaptionOf(const QString& line)
{
    // The first "=" splits the line, so a caption cannot contain one, whereas a field may.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

QString FeldOf(const QString& line, qsizetype maxLen)
{
    // Without "=" indexOf gives -1, and adding 1 makes the copy start at 0: the whole line comes
    // back. "Fax 2=PFax2" has its "=" at 5 and gives "PFax2" from 6.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1, maxLen);
}

void SetFelderDefault(QStringList& list)
{
    list.clear();
    for (const char16_t* line : kFelderDefault)
        list << QString::fromUtf16(line);
}

int PruefeFelderListe(QStringList& list)
{
    return PruefeCaptionListe(TTabelle::Adressen, list, QStringLiteral("Felder.dat"));
}

QString CaptionToFeldName(const QString& caption)
{
    // The result lives outside the lambda, so an exception before the assignment leaves the empty
    // text to return.
    QString result;
    guarded(7710, QStringLiteral("Fehler beim Ermitteln des Feldnamens."), Report::Box,
            [&] { result = findField(FelderListe, caption, LocaleUpperCase); });
    return result;
}

QString FeldNameToCaption(const QString& feldName)
{
    QString result;
    guarded(7715, QStringLiteral("Fehler beim Ermitteln des Feld-Bezeichners."), Report::Box,
            [&] { result = findCaption(FelderListe, feldName, LocaleUpperCase); });
    return result;
}

QString SuchCaptionToFeldName(const QString& caption)
{
    // For jubilee captions the answer carries a leading J, such as "JGeburtstag", as
    // BuildSuchFelderListe wrote it.
    return findField(Listen.SuchFelderListe, caption, PlainUpperCase);
}

QString IndexCaptionToFeldName(const QString& caption)
{
    return findField(IndexFelder, caption, LocaleUpperCase);
}

QString IndexFeldNameToCaption(const QString& feldName)
{
    // Works for the year-related entries too: "GBSi" leads to the caption ending in " -
    // jahresbezogen".
    return findCaption(IndexFelder, feldName, PlainUpperCase);
}

QString GetDatumStringfeld(const QString& feldName)
{
    QString result;
    guarded(7720, QStringLiteral("Fehler beim Ermitteln des Stingfeldes."), Report::Box, [&] {
        // "Geburtstag=GBS:GBSi" is cut to "GBS:GBSi" and then to "GBS". An unknown field gives an
        // empty line, and left(-1) of an empty text stays empty. BuildDatumsFeldListe must have
        // run, or no field is found.
        const QString rest = FeldOf(datumsZeile(feldName));
        result = rest.left(rest.indexOf(QLatin1Char(':')));
    });
    return result;
}

QString GetDatumIntegerfeld(const QString& feldName)
{
    QString result;
    guarded(7725, QStringLiteral("Fehler beim Ermitteln des Integerfeldes."), Report::Box, [&] {
        const QString line = datumsZeile(feldName);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // The colon is searched in the whole line: in "Geburtstag=GBS:GBSi" it stands at 14, so
        // the copy starts at 15 and gives "GBSi". The check keeps a missing colon from returning
        // the line from its start.
        result = colon < 0 ? QString() : line.mid(colon + 1, 50);
    });
    return result;
}

// The line being edited is passed as exceptIndex so that it does not clash with itself; a negative
// index compares against the whole list.
bool IsCaptionUsed(const QStringList& list, const QString& caption, int exceptIndex)
{
    const QString wanted = LocaleUpperCase(caption);
    for (qsizetype i = 0; i < list.size(); ++i)
        if (i != exceptIndex && LocaleUpperCase(CaptionOf(list.at(i))) == wanted)
            return true;
    return false;
}

bool IsFelderCaptionUsed(const QString& caption, int exceptIndex)
{
    return IsCaptionUsed(FelderListe, caption, exceptIndex);
}

void MergeCaptionListe(QStringList& list, const QStringList& defaults)
{
    try {
        // The copy is needed because list is overwritten by the defaults next, while the user's
        // captions are still to be read. Old lines whose field has no default line are dropped.
        const QStringList alt = list;
        list = defaults;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString feld = FeldOf(list.at(i), 100);
            // There is no break, so a later old line with the same field overwrites the earlier
            // one.
            for (const QString& line : alt) {
                if (FeldOf(line, 100) != feld)
                    continue;
                // At this point lines before i already have their restored captions and lines
                // after i still have the default ones; both count as used. If the user called
                // Firma2 "Land", the default line "Land=Land" makes it "Land(1)=Firma2".
                const QString caption = CaptionOf(line);
                list[i] = caption + (IsCaptionUsed(list, caption, int(i)) ? QStringLiteral("(1)=") : QStringLiteral("="))
                    + feld;
            }
        }
    } catch (...) {
        // The list stays as far as it got; the defaults fill the rest.
    }
}

void MergeFelder()
{
    QStringList defaults;
    SetFelderDefault(defaults);
    MergeCaptionListe(FelderListe, defaults);
}

void BuildSuchFelderListe()
{
    QStringList& such = Listen.SuchFelderListe;
    such.clear();
    for (const QString& line : std::as_const(FelderListe)) {
        // The separator leaves here through its empty field; the calculated fields below it stay
        // searchable, except Vornamen.
        const QString feld = FeldOf(line);
        if (feld.isEmpty() || isOneOf(feld, {"Bemerk", "Vornamen"}))
            continue;
        such << line;
        // The jubilee line follows directly after its date field and uses the user's caption:
        // "Geburtstag=Geburtstag" adds "Jubiläum - Geburtstag=JGeburtstag". The J keeps the two
        // searches apart although they concern the same field.
        for (const QString& jubilaeum : kJubilaeumsFelder)
            if (sameField(feld, jubilaeum))
                such << QStringLiteral("Jubiläum - ") + CaptionOf(line) + QStringLiteral("=J") + feld;
    }
}

void BuildDatumsFeldListe()
{
    guarded(7730, QStringLiteral("Fehler beim Erstellen der Datums-Feldliste."), Report::Box, [] {
        // Each line reads "field=text column:integer column". The colon is what GetDatumStringfeld
        // and GetDatumIntegerfeld split at, so both names must stay in this order.
        DatumsFeldListe = QStringList{
            QStringLiteral("Geburtstag=GBS:GBSi"),   QStringLiteral("Namenstag=NTS:NTSi"),
            QStringLiteral("Hochzeitstag=HZS:HZSi"), QStringLiteral("Eintrittdat=ETS:ETSi"),
            QStringLiteral("Datum1=DTS1:DTS1i"),     QStringLiteral("Datum2=DTS2:DTS2i"),
            QStringLiteral("Datum3=DTS3:DTS3i"),     QStringLiteral("Datum4=DTS4:DTS4i"),
        };
    });
}

void BuildListenZuordnung(QStringList& list)
{
    // Several fields may share one list, as PTel, PFax and Tel2 do with TelefonListe. Calling this
    // twice on the same list doubles the lines.
    list << QStringLiteral("Land=LaenderListe") << QStringLiteral("Kategorie=KategorieListe")
         << QStringLiteral("Status=StatusListe") << QStringLiteral("Anrede=AnredenListe")
         << QStringLiteral("Internet=InternetListe") << QStringLiteral("Email=EMailListe")
         << QStringLiteral("Email2=EMailListe") << QStringLiteral("Ort=OrteListe")
         << QStringLiteral("Nachname=NachnamenListe") << QStringLiteral("Vorname=VornamenListe")
         << QStringLiteral("Vorname2=VornamenListe") << QStringLiteral("Strasse=StrassenListe")
         << QStringLiteral("PTel=TelefonListe") << QStringLiteral("PFax=TelefonListe")
         << QStringLiteral("Tel2=TelefonListe") << QStringLiteral("Mobil=TMobilListe")
         << QStringLiteral("Beruf=BerufeListe");
}

void BuildIndexFelder()
{
    IndexFelder.clear();
    for (const TFeldEintrag& eintrag : FeldEintraege) {
        // Needs FelderListe and FeldEintraege to be filled. A grid caption that FelderListe does
        // not know still gets a line, with nothing after the "=".
        const QString feld = CaptionToFeldName(eintrag.Caption);
        // Vornamen joins two columns and cannot be sorted on.
        if (sameField(feld, QStringLiteral("Vornamen")))
            continue;
        IndexFelder << eintrag.Caption + QLatin1Char('=') + feld;
    }
    // These follow the grid columns and take the user's caption for the date field, but sort by
    // its index column: "Geburtstag - jahresbezogen=GBSi".
    for (const auto& [feld, index] : kJahresbezogen)
        IndexFelder << FeldNameToCaption(QLatin1String(feld)) + QStringLiteral(" - jahresbezogen=") + QLatin1String(index);
}

void BuildFeldTabelle(TEintraege& tabelle, const QStringList& captions, std::initializer_list<const char*> ohne,
                      bool mitSternzeichen)
{
    // Built beside the old table because the old flags are still read below.
    TEintraege neu;
    for (const QString& line : captions) {
        if (CaptionOf(line) == kSeparator)
            break;
        const QString feld = FeldOf(line, 20);
        if (!isOneOf(feld, ohne))
            neu.push_back({CaptionOf(line), QString(), feld, false});
    }
    // Sternzeichen stands below the separator in the built-in list, where the walk no longer gets,
    // so it is added by hand at the end.
    if (mitSternzeichen)
        neu.push_back({QStringLiteral("Sternzeichen"), QString(), QStringLiteral("Sternzeichen"), false});
    // Flags pass over by position, entry i taking the flag of old entry i; entries past the old
    // length keep false.
    for (std::size_t i = 0; i < neu.size() && i < tabelle.size(); ++i)
        neu[i].Auswahl = tabelle[i].Auswahl;
    tabelle = std::move(neu);
}

void BuildAdresskopie()
{
    // The entry and change stamps and AdrID are left out, and no Sternzeichen entry is added.
    BuildFeldTabelle(Adresskopie.Felder, FelderListe, {"ERFDAT", "ERFUSER", "AENDDAT", "AENDUSER", "AdrID"});
}

void BuildAdresseExportFelder()
{
    BuildFeldTabelle(AdresseExportFelder, FelderListe, {}, true);
}

void BuildSteuerdateiFelder()
{
    BuildFeldTabelle(SteuerdateiFelder, FelderListe, {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"},
                     true);
}

void FillAdresseFilterCombo(QComboBox* combo, const QStringList& list)
{
    // The separator drops out through its empty field, while calculated fields such as Alter
    // remain.
    fillCaptions(combo, list, [](const QString& line) {
        const QString feld = FeldOf(line);
        return !feld.isEmpty() && !isOneOf(feld, {"Bemerk", "ERFDAT", "AENDDAT", "Vornamen"});
    });
}

void FillUpdateFeldCombo(QComboBox* combo)
{
    // Index of the separator, or the full size when there is none, so that mid takes just the
    // table fields or else the whole list.
    const qsizetype end = [] {
        for (qsizetype i = 0; i < FelderListe.size(); ++i)
            if (CaptionOf(FelderListe.at(i)) == kSeparator)
                return i;
        return FelderListe.size();
    }();
    fillCaptions(combo, FelderListe.mid(0, end), [](const QString& line) {
        const QString feld = FeldOf(line);
        return !feld.isEmpty()
            && !isOneOf(feld, {"Bemerk", "AdrID", "ERFDAT", "ERFUSER", "AENDDAT", "AENDUSER", "Vornamen"});
    });
}

void FillAdresseSearchCombo(QComboBox* combo)
{
    // Jubilee lines pass this filter, so their captions must be resolved with
    // SuchCaptionToFeldName, not CaptionToFeldName.
    fillCaptions(combo, Listen.SuchFelderListe, [](const QString& line) {
        return CaptionOf(line) != kSeparator && !sameField(FeldOf(line), QStringLiteral("Bemerk"));
    });
}

void FillIndexFelderListBox(QListWidget* box)
{
    // The year-related name day entry stays in IndexFelder for the lookups and is just not offered
    // here. The comparison covers the caption as well as the column.
    const QString namenstag = LocaleUpperCase(QStringLiteral("Namenstag - jahresbezogen=NTSi"));
    QStringList items;
    for (const QString& line : std::as_const(IndexFelder))
        if (LocaleUpperCase(line) != namenstag)
            items << CaptionOf(line);
    box->clear();
    box->addItems(items);
}
