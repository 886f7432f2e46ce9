/*
 * Copies constant tables into string lists and reads those lists back, not the tables, to fill
 * combo boxes and to translate between shown and stored texts. Listen.LaenderListe, OperatorListe
 * and SternzeichenListe must therefore be filled before the combos and look-ups that use them; an
 * empty list gives an empty combo or no match. Many entries hold two parts in one string, divided
 * by "=", ":" or a "{note}", and the readers cut them apart again. The state boxes are filled
 * straight from their tables, and the date and jubilee combos are worked out from today's date.
 */
#include "core/ListenUDefaults.h"

#include <QComboBox>
#include <QListWidget>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/ListenUFelder.h"
#include "platform/win/Clock.h"

namespace {

// Codes are padded with blanks to three characters before the "=", so comparisons have to trim
// them first. A code may occur twice: "RI " stands for Indonesien and for Sumatra, and a search by
// code finds Indonesien because it comes first. Reordering the lines can change such results.
constexpr const char16_t* kLaender[] = {
    u"AFG=Afganistan", u"ET =Ägypten", u"AL =Albanien", u"DZ =Algerien", u"AND=Andorra", u"ANG=Angola",
    u"AIA=Anguilla", u"ATG=Antigua & Barbuda", u"GEQ=Äquatorialguinea", u"RA =Argetinien", u"ARM=Armenien",
    u"AZE=Aserbaidschan", u"ETH=Äthopien", u"AUS=Australien", u"BS =Bahamas", u"BRN=Bahrain",
    u"BD =Bangladesch", u"BDS=Barbados", u"B  =Belgien", u"BH =Belize", u"DY =Benin", u"BER=Bermuda",
    u"BHU=Bhutan", u"BOL=Bolivien", u"BIH=Bosnien-Herzegowina", u"RB =Botswana", u"BR =Brasilien",
    u"BRU=Brunei", u"BG =Bulgarien", u"BF =Burkina Faso", u"BU =Burundi", u"CVP=Kap Verde",
    u"CAY=Kaiman Inseln", u"RCH=Chile", u"TJ =China", u"COK=Cook Inseln", u"CR =Costa Rica", u"DK =Dänemark",
    u"D  =Deutschland", u"DH =Dschibuti", u"WD =Dominica", u"DOM=Dominikanische Republik", u"EC =Ecuador",
    u"ES =El Salvador", u"CI =Elfenbeinküste", u"ERI=Eritrea", u"EST=Estland", u"FLK=Falkland Inseln",
    u"FJI=Fidschi Inseln", u"SF =Finnland", u"F  =Frankreich", u"PYF=Französisch Polynesien", u"GAB=Gabun",
    u"WAG=Gambia", u"GEO=Georgien", u"GH =Ghana", u"WG =Grenada", u"GR =Griechenland", u"GRL=Grönland",
    u"GB =Großbritannien", u"GLP=Guadeloupe", u"GUM=Guam", u"GCA=Guatemala", u"GBS=Guinea Bissau",
    u"GUY=Guyana", u"RH =Haiti", u"HON=Honduras", u"IND=Indien", u"RI =Indonesien", u"IRQ=Irak", u"IR =Iran",
    u"IRL=Irland", u"IS =Island", u"IL =Israel", u"I  =Italien", u"JA =Jamaika", u"J  =Japan", u"JOR=Jordanien",
    u"YU =Jugoslawien", u"VGB=Jungferninseln (brit.)", u"VIR=Jungferninseln (USA)", u"K  =Kambodscha",
    u"CAM=Kamerun", u"CDN=Kanada", u"Q  =Katar", u"EAK=Kenia", u"KGZ=Kirgisistan", u"KIR=Kiribati",
    u"CO =Kolumbien", u"COM=Komoren", u"RCB=Kongo, Dem. Rep.", u"PRK=Nordkorea", u"ROK=Südkorea",
    u"HR =Kroatien", u"C  =Kuba", u"KWT=Kuweit", u"LAO=Laos", u"LS =Lesotho", u"LV =Lettland", u"RL =Libanon",
    u"LB =Liberia", u"LAR=Libyen", u"FL =Liechtenstein", u"LIT=Litauen", u"L  =Luxemburg", u"MAC=Macao",
    u"RM =Madagaskar", u"MW =Malawi", u"MAL=Malaysia", u"MDV=Malediven", u"RMM=Mali", u"M  =Malta",
    u"MA =Marokko", u"MTQ=Martinique", u"MHL=Marshallinseln", u"RIM=Mauretanien", u"MS =Mauritius",
    u"MYT=Mayotte", u"MK =Mazedonien", u"MEX=Mexico", u"FSM=Mikronesien", u"MD =Moldawien", u"MC =Monaco",
    u"MGL=Mongolei", u"MSR=Montserrat", u"MOZ=Mosambik", u"NAM=Namibia", u"NRU=Nauru", u"NEP=Nepal",
    u"NCL=Neukaledonien", u"NZ =Neuseeland", u"NIC=Nicaragua", u"NL =Niederlande", u"RN =Niger", u"WAN=Nigeria",
    u"NIU=Niue", u"MNP=Nordmarianen", u"N  =Norwegen", u"OM =Oman", u"A  =Österreich", u"PAK=Pakistan",
    u"PLE=Palästinensische Gebiete", u"PA =Panama", u"PNG=Papua - Neu Guinea", u"PY =Paraguay", u"PE =Peru",
    u"RP =Philippinen", u"PL =Polen", u"P  =Portugal", u"PUR=Puerto Rico", u"REU=Reunion", u"RWA=Ruanda",
    u"RO =Rumänien", u"RUS=Rußland", u"WS =Westsamoa", u"RSM=San Marino", u"STP=Sao Tome & Principe",
    u"SA =Saudi-Arabien", u"S  =Schweden", u"CH =Schweiz", u"SN =Senegal", u"SY =Seychellen",
    u"WAL=Sierra Leone", u"SGP=Singapur", u"SK =Slowakei", u"SLO=Slowenien", u"SOL=Solomon Inseln",
    u"SP =Somalia", u"E  =Spanien", u"CL =Sri Lanka", u"SHN=Saint Helena", u"KNA=Saint Kitts & Nevis",
    u"WL =Saint Lucia", u"SPM=Saint Pierre & Miquelon", u"WV =Saint Vincent & Grenadinen", u"ZA =Südafrika",
    u"RI =Sumatra", u"SME=Suriname", u"SD =Swasiland", u"SYR=Syrien", u"TC =Tadschikistan", u"RC =Taiwan",
    u"EAT=Tansania", u"T  =Thailand", u"TIB=Tibet", u"RT =Togo", u"TKL=Tokelau Inseln", u"TGA=Tonga",
    u"TT =Trinidad & Tobago", u"CHA=Tschad", u"CZ =Tschechische Republik", u"TN =Tunesien", u"TR =Türkei",
    u"TMN=Turkmenistan", u"TUV=Tuvalu", u"EAU=Uganda", u"UKR=Ukraine", u"H  =Ungarn", u"ROU=Uruguay",
    u"UZ =Usbekistan", u"VAN=Vanuatu", u"YV =Venezuela", u"UAE=Vereinigte Arabische Emirate", u"USA=USA",
    u"VN =Vietnam", u"WLF=Wallis & Futuna Inseln", u"CXR=Weihnachts Insel", u"BY =Weißrußland", u"ZRE=Zaire",
    u"Z  =Sambia", u"RCA=Zentralafrikanische Republik", u"CY =Zypern",
};

// The dialling part is padded to seven characters so that each "{" starts in the same column. A
// number need not be unique: "0090-" stands for Türkei and for Zypern-Nord, told apart only by the
// note.
constexpr const char16_t* kVorwahlen[] = {
    u"0061-  {Australien}", u"0032-  {Belgien}", u"00387- {Bosnien-Herzegowina}", u"0055-  {Brasilien}",
    u"00359- {Bulgarien}", u"0086-  {China-Volksrepublik}", u"0045-  {Dänemark}", u"0049-  {Deutschland}",
    u"00372- {Estland}", u"00358- {Finnland}", u"0033-  {Frankreich}", u"0030-  {Griechenland}",
    u"0044-  {Großbritannien und Nordirland}", u"00353- {Irland}", u"00354- {Island}", u"00972- {Israel}",
    u"00390- {Italien}", u"0081-  {Japan}", u"00381- {Jugoslawien-Montenegro/Serbien}",
    u"001-   {USA und Kanada}", u"00385- {Kroatien}", u"00371- {Lettland}", u"0041-75{Liechtenstein}",
    u"00370- {Litauen}", u"00352- {Luxemburg}", u"00356- {Malta}", u"00377- {Monaco}", u"0064-  {Neuseeland}",
    u"0031-  {Niederlande}", u"0047-  {Norwegen}", u"0043-  {Österreich}", u"0048-  {Polen}",
    u"00351- {Portugal}", u"0040-  {Rumänien}", u"007-   {Rußland}", u"00378- {San Marino}",
    u"0046-  {Schweden}", u"0041-  {Schweiz}", u"00421- {Slowakei}", u"00386- {Slowenien}", u"0034-  {Spanien}",
    u"0027-  {Südafrika}", u"00420- {Tschechien}", u"0090-  {Türkei}", u"0036-  {Ungarn}",
    u"00396- {Vatikanstadt}", u"00357- {Zypern}", u"0090-  {Zypern-Nord}",
};

constexpr const char16_t* kMobilVorwahlen[] = {
    u"0151-  {D1 Telekom}", u"0152-  {D2 Vodafone}", u"0155-  {E-Plus}", u"0157-  {E-Plus}",
    u"0159-  {Viag-Interkom}", u"0160-  {D1 Telekom}", u"0162-  {D2 Vodafone}", u"0163-  {E-Plus}",
    u"0170-  {D1 Telekom}", u"0171-  {D1 Telekom}", u"0172-  {D2 Vodafone}", u"0173-  {D2 Vodafone}",
    u"0174-  {D2 Vodafone}", u"0175-  {D1 Telekom}", u"0176-  {Viag-Interkom}", u"0177-  {E-Plus}",
    u"0178-  {E-Plus}", u"0179-  {Viag-Interkom}",
};

// The country mark in braces is part of the text shown: fillBox adds the entries of this and the
// next two tables unchanged.
constexpr const char16_t* kBundeslaenderD[] = {
    u"Baden-Würtemberg {D}", u"Bayern {D}", u"Berlin {D}", u"Brandenburg {D}", u"Bremen {D}", u"Hamburg {D}",
    u"Hessen {D}", u"Mecklenburg-Vorpommern {D}", u"Niedersachsen {D}", u"Nordrhein-Westfalen {D}",
    u"Rheinland-Pfalz {D}", u"Saarland {D}", u"Sachsen {D}", u"Sachsen-Anhalt {D}", u"Schleswig-Holstein {D}",
    u"Thüringen {D}",
};

constexpr const char16_t* kBundeslaenderA[] = {
    u"Burgenland {A}", u"Kärnten {A}", u"Niederösterreich {A}", u"Oberösterreich {A}", u"Steiermark {A}",
    u"Salzburg {A}", u"Tirol {A}", u"Vorarlberg {A}", u"Wien {A}",
};

constexpr const char16_t* kKantoneCH[] = {
    u"Zürich {CH}", u"Bern {CH}", u"Luzern {CH}", u"Uri {CH}", u"Schwyz {CH}", u"Obwalden {CH}",
    u"Nidwalden {CH}", u"Glarus {CH}", u"Zug {CH}", u"Freiburg {CH}", u"Solothurn {CH}", u"Basel-Stadt {CH}",
    u"Basel-Landschaft {CH}", u"Schaffhausen {CH}", u"Appenzell Ausserrhoden {CH}",
    u"Appenzell-Innerrhoden {CH}", u"St. Gallen {CH}", u"Graubünden {CH}", u"Aargau {CH}", u"Thurgau {CH}",
    u"Tessin {CH}", u"Waadt {CH}", u"Wallis {CH}", u"Neuenburg {CH}", u"Genf {CH}", u"Jura {CH}",
};

// The position is the event kind, and lists saved with fewer kinds are completed from here by
// position. A new template may therefore only go at the end; inserting one earlier would give the
// saved lines after it the wrong kind.
constexpr const char16_t* kEreignistexte[] = {
    u"<Anrede> <Name> feiert am <Tag> [ihren/seinen] <Jahrestag> Geburtstag.",
    u"<Anrede> <Name> hat am <Tag> Namenstag",
    u"<Anrede> <Name> feiert am <Tag> [ihren/seinen] <Jahrestag> Hochzeitstag.",
    u"<Anrede> <Name> hat am <Tag> [ihr/sein] <Jahrestag> Eintrittsjubiläum.",
    u"<Anrede> <Name> hat am <Tag> [ihren/seinen] <Jahrestag> Jahrestag 1.",
    u"<Anrede> <Name> hat am <Tag> [ihren/seinen] <Jahrestag> Jahrestag 2.",
    u"<Anrede> <Name> hat am <Tag> [ihren/seinen] <Jahrestag> Jahrestag 3.",
    u"<Anrede> <Name> hat am <Tag> [ihren/seinen] <Jahrestag> Jahrestag 4.",
    u"Von <Startzeit> - <Endzeit> Uhr steht folgender Termin an: <Termin>.",
    u"Vom <Startdatum> - <Enddatum> steht folgende Aufgabe an: <Aufgabe>.",
    u"Am <Wiedervorlage> steht folgende Notiz zur Wiedervorlage an: <Notiz>.",
    u"Am <Datum> steht folgender Feiertag an: <Feiertag>.",
};

// Shown text and SQL operator are divided at the first ":", so "= exakt:=" is shown as "= exakt"
// and searches with "=". The order matters, because FillOperatorCombo picks "=" as item 0 and "<>"
// as item 2. The shown texts are also repeated literally in GetNullOperator and must be changed
// there too.
constexpr const char16_t* kOperatoren[] = {u"=:LIKE", u"= exakt:=", u"<>:<>", u">:>", u">=:>=", u"<:<", u"<=:<="};

constexpr const char16_t* kDBDateien[] = {
    u"\\KRDaten.DB", u"\\KRDaten.MB",  u"\\KRDaten.PX",  u"\\Namenstage.DB", u"\\Namenstage.PX",
    u"\\MVTermin.DB", u"\\MVTermin.MB", u"\\MVTermin.PX", u"\\MVTask.DB",     u"\\MVTask.MB",
    u"\\MVTask.PX",   u"\\MVNote.DB",   u"\\MVNote.MB",   u"\\MVNote.PX",
};

// Adds the table lines from index from onwards; N is deduced from the array, so a longer table
// needs no other change here. A from equal to or above N adds nothing.
template <std::size_t N>
void append(QStringList& list, const char16_t* const (&lines)[N], std::size_t from = 0)
{
    for (std::size_t i = from; i < N; ++i)
        list << QString::fromUtf16(lines[i]);
}

template <std::size_t N>
void replace(QStringList& list, const char16_t* const (&lines)[N])
{
    list.clear();
    append(list, lines);
}

template <std::size_t N>
void fillBox(QListWidget* box, const char16_t* const (&lines)[N])
{
    box->clear();
    QStringList items;
    append(items, lines);
    box->addItems(items);
}

// Trims the end only, since QString::trimmed would also take leading blanks. "D  " becomes "D"; a
// text of blanks becomes empty.
QString rightTrimmed(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// A line without ":" is shown whole, because indexOf then gives -1 and left(-1) returns the entire
// string.
QString operatorDisplay(const QString& line)
{
    return line.left(line.indexOf(QLatin1Char(':')));
}

// Qt makes the first item current when an empty combo is filled, unless it has a placeholder text.
// Callers that want no selection or another one must set the index after this call, not before.
void fillCombo(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
}

} // namespace

void SetLaenderDefault(QStringList& list)
{
    replace(list, kLaender);
}

void SetAnredenDefault(QStringList& list)
{
    list = QStringList{QStringLiteral("Frau"), QStringLiteral("Herr")};
}

void SetTitelDefault(QStringList& list)
{
    list = QStringList{QStringLiteral("Dr."), QStringLiteral("Prof. Dr.")};
}

void SetVorwahlenDefault(QStringList& list)
{
    replace(list, kVorwahlen);
}

void SetMobilVorwahlenDefault(QStringList& list)
{
    replace(list, kMobilVorwahlen);
}

void SetSortierungenDefault(QStringList& list)
{
    list = QStringList{QStringLiteral("Nachname,Vorname,Vorname 2"), QStringLiteral("Land,PLZ,Ort")};
}

void SetEreignistexteDefault(QStringList& list)
{
    replace(list, kEreignistexte);
}

void BuildDBDateiListe(QStringList& list)
{
    replace(list, kDBDateien);
}

// The loop includes count itself: 0 gives one empty line, 3 gives four, and a negative count
// leaves the list empty.
void InitPostAnschrift(int count, QStringList& list)
{
    list.clear();
    for (int i = 0; i <= count; ++i)
        list << QString();
}

// Adds to what is already there, as do the setters below up to BuildOperatorListe, so a second
// call on the same list doubles the entries.
void SetInternetDefault(QStringList& list)
{
    list << QStringLiteral("http://www.");
}

void SetEMailDefault(QStringList& list)
{
    list << QStringLiteral("@");
}

void SetSternzeichenDefault(QStringList& list)
{
    list << DefaultSternzeichenListe();
}

void SetPrioritaetenDefault(QStringList& list)
{
    list << QStringLiteral("1=Wenig wichtig") << QStringLiteral("2=Mäßig wichtig") << QStringLiteral("3=Normal wichtig")
         << QStringLiteral("4=Wichtig") << QStringLiteral("5=Sehr wichtig");
}

void SetStatusDefault(QStringList& list)
{
    list << QStringLiteral("Offen") << QStringLiteral("Erledigt");
}

// Expects an empty list. After a second call FillOperatorCombo would offer fourteen operators in
// mode 1 and thirteen in mode 2, while modes 3 and 4 would look unchanged.
void BuildOperatorListe(QStringList& list)
{
    append(list, kOperatoren);
}

// Goes by the number of lines alone and leaves the texts of the kept lines as they are. With 8
// lines the templates at index 8 to 11 are appended, an empty list gets all twelve, 14 lines are
// cut to the first 12, and exactly 12 stay as they are because append starts at the table's end.
void UpgradeEreignistexte(QStringList& list)
{
    // Versions before appointments knew 8 templates, those before tasks 9;
    // a shorter or longer file (edited by hand, cut off) is brought to the
    // twelve kinds too, so every kind has its template.
    if (list.size() > qsizetype(std::size(kEreignistexte)))
        list = list.mid(0, qsizetype(std::size(kEreignistexte)));
    else
        append(list, kEreignistexte, std::size_t(list.size()));
}

void FillBundeslaenderD(QListWidget* box)
{
    fillBox(box, kBundeslaenderD);
}

void FillBundeslaenderA(QListWidget* box)
{
    fillBox(box, kBundeslaenderA);
}

void FillKantoneCH(QListWidget* box)
{
    fillBox(box, kKantoneCH);
}

// Only the stored code is trimmed, so the caller must pass it without padding: "d" finds "D
// =Deutschland", but "D  " matches nothing and comes back unchanged.
QString LandCodeToName(const QString& code)
{
    // Preset with the input, so a search without a match hands the code back.
    QString result = code;
    guarded(7735, QStringLiteral("Fehler beim Ermitteln des Ländernamens."), Report::Box, [&] {
        const QString wanted = LocaleUpperCase(code);
        for (const QString& line : std::as_const(Listen.LaenderListe)) {
            if (LocaleUpperCase(rightTrimmed(CaptionOf(line))) == wanted) {
                result = FeldOf(line, 100);
                // Leaves only the lambda, which ends the search at the first match; the name
                // travels out through the captured result.
                return;
            }
        }
    });
    return result;
}

// Returns the code with its padding, so trim it before passing it to LandCodeToName. The way back
// need not give the same name: "Sumatra" gives "RI ", and "RI" gives Indonesien.
QString LandNameToCode(const QString& name)
{
    QString result;
    guarded(7740, QStringLiteral("Fehler beim Ermitteln des Länderkürzels."), Report::Box, [&] {
        const QString wanted = LocaleUpperCase(name);
        for (const QString& line : std::as_const(Listen.LaenderListe)) {
            if (LocaleUpperCase(FeldOf(line, 200)) == wanted) {
                result = CaptionOf(line);
                return;
            }
        }
    });
    return result;
}

// Lines without "=" or without a name are skipped, so an index in the combo need not be the index
// in LaenderListe. A combo that never had the dataAware property set counts as plain, since an
// invalid QVariant converts to false.
void FillLaenderCombo(QComboBox* combo)
{
    const bool dataAware = combo->property("dataAware").toBool();
    QStringList items;
    for (const QString& line : std::as_const(Listen.LaenderListe)) {
        if (!line.contains(QLatin1Char('=')))
            continue;
        QString name = FeldOf(line, 50);
        if (name.isEmpty())
            continue;
        if (!dataAware) {
            const qsizetype brace = name.indexOf(QLatin1Char('{'));
            if (brace >= 0)
                name = rightTrimmed(name.left(brace));
        }
        items << name;
    }
    fillCombo(combo, items);
    // Undoes the selection of the first country that filling the combo causes.
    combo->setCurrentIndex(-1);
}

// Only the digits 0 to 9 end the street name. "Hauptstr. 12a" gives "Hauptstr.", a text without a
// digit comes back whole apart from trailing blanks, and one that starts with a digit gives an
// empty string.
QString StripHausnummer(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && !(text.at(i) >= u'0' && text.at(i) <= u'9'))
        ++i;
    return rightTrimmed(text.left(i));
}

void FillOperatorCombo(int mode, QComboBox* combo)
{
    // Index and text must be read before fillCombo clears the combo.
    const int oldIndex = combo->currentIndex();
    const QString oldText = combo->itemText(oldIndex);
    QStringList displays;
    for (const QString& line : std::as_const(Listen.OperatorListe))
        displays << operatorDisplay(line);
    QStringList items;
    switch (mode) {
    case 1:
        items = displays;
        break;
    case 2:
        items = displays.mid(1);
        break;
    case 3:
        // QList::at needs a valid index, so a list with fewer than three operators gives no items
        // here; mid in the other modes copes with short lists by itself.
        if (displays.size() > 2)
            items << displays.at(0) << displays.at(2);
        break;
    case 4:
        items = displays.mid(0, 1);
        break;
    default:
        break;
    }
    fillCombo(combo, items);
    // Compares at the old index only and does not look for the text elsewhere. With "<>" chosen at
    // index 2 in mode 1, a change to mode 2 finds ">" there and selects item 0, although "<>" is
    // now at index 1. If nothing was selected, the index is -1 and both texts are empty, so the
    // combo stays without a selection.
    combo->setCurrentIndex(combo->itemText(oldIndex) == oldText ? oldIndex : 0);
}

// The text must match exactly, including case and blanks: "=" gives "LIKE", "= exakt" gives "=".
// An unknown text gives an empty string, and a line without ":" serves as its own operator.
QString OperatorToSQL(const QString& display)
{
    for (const QString& line : std::as_const(Listen.OperatorListe))
        if (operatorDisplay(line) == display)
            return line.mid(line.indexOf(QLatin1Char(':')) + 1, 50);
    return {};
}

// Compares with the shown texts, not the SQL operators. Anything outside the four, such as "<>",
// ">", ">=" or an unknown text, counts as a search for filled fields.
QString GetNullOperator(const QString& display)
{
    static const QStringList isNull{QStringLiteral("="), QStringLiteral("= exakt"), QStringLiteral("<"),
                                    QStringLiteral("<=")};
    return isNull.contains(display) ? QStringLiteral("IS NULL") : QStringLiteral(" IS NOT NULL");
}

// Each item is the current year, "=" and the years to look for, divided by ";". In 2025 the second
// item starts "2025=5;10;15" and is the one preselected; the first takes its years from
// Optionen.JJahre.
void FillJubilaeumCombo(QComboBox* combo)
{
    const QString jahr = QString::number(win::Today().year()) + QLatin1Char('=');
    fillCombo(combo, {jahr + Optionen.JJahre,
                      jahr + QStringLiteral("5;10;15;20;25;30;35;40;45;50;55;60;65;70;75;80;85;90;95;100;105;110;"
                                            "115;120;125"),
                      jahr + QStringLiteral("11;22;33;44;55;66;77;88;99;111")});
    combo->setCurrentIndex(1);
}

// Offers today, the seven days from today, and the current month. The cuts rely on dates written
// as dd.mm.yyyy: on 5 March 2025 the items are "05.03.2025", "05.03.2025-11.03.2025" and
// ".03.2025", or without the year "05.03.", "05.03.-11.03." and ".03.". Only a withYear of exactly
// 1 keeps the year.
void FillZeitraumCombo(QComboBox* combo, int withYear)
{
    const QString heute = DateToStrDE(win::Today());
    const QString bis = DateToStrDE(win::Today().addDays(6));
    if (withYear == 1)
        fillCombo(combo, {heute, heute + QLatin1Char('-') + bis, heute.mid(2)});
    else
        fillCombo(combo, {heute.left(6), heute.left(6) + QLatin1Char('-') + bis.left(6), heute.mid(2, 4)});
    combo->setCurrentIndex(-1);
}

// Lists today and the six days after it, the same span as the range in FillZeitraumCombo. No index
// is set here, so the selection is the one Qt makes on filling.
void FillDatumCombo(QComboBox* combo, int withYear)
{
    QStringList items;
    for (int i = 0; i < 7; ++i) {
        const QString tag = DateToStrDE(win::Today().addDays(i));
        items << (withYear == 1 ? tag : tag.left(6));
    }
    fillCombo(combo, items);
}

void FillSternzeichenCombo(QComboBox* combo)
{
    QStringList items;
    for (const QString& line : std::as_const(Listen.SternzeichenListe))
        items << line.left(line.indexOf(QLatin1Char('=')));
    fillCombo(combo, items);
}

// "Firma>Weg 1>>Ort>" gives the lines Firma, Weg 1 and Ort. A text without any ">" gives an empty
// string, as its only part is dropped.
QString JoinAbsenderZeilen(const QString& text)
{
    QStringList parts = text.split(QLatin1Char('>'));
    // Must come before the empty parts are removed; otherwise the empty part after a closing ">"
    // would already be gone and the last real line would be lost. The list is never empty here,
    // because split returns at least one part even for an empty text.
    parts.removeLast(); // the text after the last ">" is no line
    parts.removeAll(QString());
    return parts.join(AbsendeDatensatz.Trennzeichen);
}
