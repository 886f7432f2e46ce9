/*
 * Moves grid columns, ID generator set-ups and search masks between their records and their stored
 * text. Grid columns lie under numbered keys such as FieldName0 and ColumnValue0, so the key
 * number is the column's place in the vector. LeseGridFelder accepts a stored layout only as a
 * whole and otherwise falls back to the layout passed in. The read functions fill the globals, the
 * write functions save them under the same path and sections. Search masks go through a list of
 * text lines instead, where the order of the lines matters.
 */
#include "core/GridSettings.h"

#include <QFontMetrics>
#include <QListWidget>

#include "core/DateCalc.h"
#include "core/ListenUFelder.h"
#include "core/shared/SharedStrings.h"
#include "platform/win/IniFile.h"
#include "platform/win/SpecialFolders.h"

namespace {

// Date columns are wide enough for a whole "dd.mm.yyyy".
constexpr std::pair<const char*, int> kAdressGrid[] = {
    {"Nachname", 100}, {"Vorname", 70}, {"Vorname2", 60}, {"Anrede", 45}, {"Firma", 80}, {"Firma2", 80},
    {"Land", 100}, {"PLZ", -1}, {"Ort", 100}, {"Strasse", 100}, {"Geburtstag", 82}, {"Alter", 50},
    {"Sternzeichen", 64}, {"Namenstag", 70}, {"Bundesland", 80}, {"PTel", 70}, {"Mobil", 70}, {"PFax", 70},
    {"Tel2", 70}, {"Nummer", 80}, {"Nummer2", 80}, {"Beruf", 80}, {"Rufname", 60}, {"Branche", 60},
    {"Abteilung", 60}, {"Titel", 60}, {"Briefanrede", 80}, {"PPLZ", 64}, {"Postfach", 60}, {"Email", 100},
    {"Zusatz1", 100}, {"Zusatz2", 100}, {"Hochzeitstag", 82}, {"Ehedauer", -1}, {"Eintrittdat", 82},
    {"Zugehoerigkeit", 64}, {"Datum1", 82}, {"Jahrestag1", -1}, {"Datum2", 82}, {"Jahrestag2", -1},
    {"Datum3", 82}, {"Jahrestag3", -1}, {"Datum4", 82}, {"Jahrestag4", -1}, {"Internet", 100},
    {"Kategorie", 80}, {"Status", 60}, {"Email2", 100}, {"PFax2", 60}, {"Mobil2", 80}, {"Land2", 100},
    {"Bundesland2", 80}, {"PLZ2", 64}, {"PPLZ2", 64}, {"Ort2", 100}, {"Postfach2", 60}, {"Strasse2", 100},
    {"ERFDAT", 82}, {"ERFUSER", 80}, {"AENDDAT", 82}, {"AENDUSER", 80}, {"Mark", 60}, {"Zuordnung1", 70},
    {"Zuordnung2", 70}, {"Internet2", 80}, {"PPosition", 80}, {"Persoenlich1", 70}, {"Persoenlich2", 70},
    {"Bildpfad", 80}, {"Kunde", 60}, {"Lieferant", 60}, {"Privat", 60}, {"Zusatz3", 60}, {"Zusatz4", 60},
    {"Zusatz5", 60}, {"Zusatz6", 60}, {"Zusatz7", 60}, {"Zusatz8", 60}, {"Sonstige", 60}, {"Gruppe", 80},
    {"PAdresse1", 80}, {"PAdresse2", 80}, {"PAdresse3", 80}, {"PAdresse4", 80}, {"PAdresse5", 80},
    {"PAdresse6", 80}, {"PAdresse7", 80}, {"PAdrArt", 64}, {"T_Kontakt1", 80}, {"T_Kontakt2", 80},
    {"S_Kontakt1", 100}, {"S_Kontakt2", 100}, {"S_Kontakt3", 100}, {"S_Kontakt4", 100},
};

// Centred in the designed grid: the calculated figures and the flags.
const QStringList kZentriert{QStringLiteral("Alter"),      QStringLiteral("Ehedauer"),   QStringLiteral("Zugehoerigkeit"),
                             QStringLiteral("Jahrestag1"), QStringLiteral("Jahrestag2"), QStringLiteral("Jahrestag3"),
                             QStringLiteral("Jahrestag4"), QStringLiteral("Mark"),       QStringLiteral("Kunde"),
                             QStringLiteral("Lieferant"),  QStringLiteral("Privat"),     QStringLiteral("Sonstige")};

// Also the number that ColumnValueText stores and AlignStrToValue accepts, so existing settings
// depend on it.
constexpr quint8 kCenter = 2;

const QString kGridSektion = QStringLiteral("GRIDFELDER");

QString key(const char* name, std::size_t i)
{
    return QLatin1String(name) + QString::number(i);
}

// flag("VK:", true) gives "VK:1", the form that ListToSearchMask reads back.
QString flag(const char* name, bool on)
{
    return QLatin1String(name) + (on ? QLatin1Char('1') : QLatin1Char('0'));
}

} // namespace

// Built on the first call and then shared, so the reference stays valid. Captions stay empty here;
// LeseGridFelder fills them from the field names. Not to be called during the static
// initialisation of another source file, as kZentriert may not exist yet.
const TGridFelder& AdressGridDesign()
{
    static const TGridFelder design = [] {
        TGridFelder felder;
        for (const auto& [name, width] : kAdressGrid) {
            TGridFeld f;
            f.FieldName = QLatin1String(name);
            // A negative width in the table stands for the standard column width.
            f.Width = width < 0 ? kStandardSpaltenBreite : width;
            f.Visible = true;
            if (kZentriert.contains(f.FieldName))
                f.Alignment = kCenter;
            felder.push_back(f);
        }
        return felder;
    }();
    return design;
}

// Only 1 and 2 pass; other numbers, and text that is no number, become 0. "2" gives 2, "7" gives
// 0.
quint8 AlignStrToValue(const QString& text)
{
    const std::optional<int> value = DecimalToInt(text.trimmed());
    return value && (*value == 1 || *value == 2) ? quint8(*value) : 0;
}

QString AlignValueToStr(int value)
{
    return QString::number(value);
}

// The order is title alignment, title style, column alignment, column style, width, each closed by
// a semicolon. A centred column 50 wide, with both styles encoded as 0, gives "0;0;2;0;50;".
// ParseColumnValue relies on this order.
QString ColumnValueText(const TGridFeld& feld)
{
    return AlignValueToStr(feld.Title.Alignment) + QLatin1Char(';') + QString::number(FontStylesToInt(feld.Title.FontStyle))
        + QLatin1Char(';') + AlignValueToStr(feld.Alignment) + QLatin1Char(';')
        + QString::number(FontStylesToInt(feld.FontStyle)) + QLatin1Char(';') + QString::number(feld.Width)
        + QLatin1Char(';');
}

// The closing semicolon yields a sixth, empty part, which is ignored like anything after the
// fifth. All five numbers are converted before feld is touched, so a false result leaves feld
// unchanged. An alignment such as 7 is still accepted and becomes 0, while a non-number refuses
// the whole value.
bool ParseColumnValue(const QString& text, TGridFeld& feld)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() < 5)
        return false;
    int n[5];
    for (int i = 0; i < 5; ++i) {
        const std::optional<int> value = DecimalToInt(parts.at(i).trimmed());
        if (!value)
            return false;
        n[i] = *value;
    }
    feld.Title.Alignment = AlignStrToValue(parts.at(0));
    feld.Title.FontStyle = IntToFontStyles(n[1]);
    feld.Alignment = AlignStrToValue(parts.at(2));
    feld.FontStyle = IntToFontStyles(n[3]);
    feld.Width = n[4];
    return true;
}

// Reads exactly as many columns as aktuell has; further keys in the section are ignored. A refused
// field name or an unreadable column value ends the loop, and then all columns are taken from
// aktuell, including those already read. felder is complete either way; the result tells which
// case it was. aktuell must not be the same vector as felder, since the fallback copies from it
// after entries were overwritten.
bool LeseGridFelder(const win::IniFile& ini, const QString& sektion, TGridFelder& felder, const TGridFelder& aktuell,
                    const std::function<QString(const QString&)>& caption, TTabelle tabelle, const QString& herkunft)
{
    felder.resize(aktuell.size());
    bool ok = true;
    for (std::size_t i = 0; i < aktuell.size() && ok; ++i) {
        const TGridFeld& spalte = aktuell[i];
        TGridFeld& f = felder[i];
        const QString name = ini.readString(sektion, key("FieldName", i), spalte.FieldName);
        // The field name ends up in SQL (sorting, filters): only names of
        // the table or its calculated fields are taken.
        f.FieldName = PruefeFeldname(tabelle, name, TFeldArt::Anzeigefeld, herkunft + QLatin1Char(' ') + key("FieldName", i));
        // An empty name means that the check refused the stored one.
        if (f.FieldName.isEmpty()) {
            ok = false;
            break;
        }
        f.Title.Caption = caption(f.FieldName);
        f.Visible = ini.readBool(sektion, key("Visible", i), true);
        f.FontColor = ini.readInteger(sektion, key("FontColor", i), 0);
        // The default is the current column in stored form, so a missing key is parsed like a
        // stored one and does not trigger the fallback.
        ok = ParseColumnValue(ini.readString(sektion, key("ColumnValue", i), ColumnValueText(spalte)), f);
    }
    if (ok)
        return true;
    for (std::size_t i = 0; i < aktuell.size(); ++i) {
        // Saved before the assignment overwrites it: the font colour survives the fallback.
        // Columns the loop did not reach keep the colour felder had before the call, or 0 if newly
        // added.
        const TColor farbe = felder[i].FontColor;
        felder[i] = aktuell[i];
        felder[i].Title.Caption = caption(aktuell[i].FieldName);
        felder[i].FontColor = farbe;
    }
    return false;
}

// Captions are not stored, as reading derives them from the field names. Keys with higher numbers
// are not removed; reading stops at the size of the current layout.
void SchreibeGridFelder(win::IniFile& ini, const QString& sektion, const TGridFelder& felder)
{
    for (std::size_t i = 0; i < felder.size(); ++i) {
        const TGridFeld& f = felder[i];
        ini.writeString(sektion, key("FieldName", i), f.FieldName);
        ini.writeBool(sektion, key("Visible", i), f.Visible);
        ini.writeInteger(sektion, key("FontColor", i), f.FontColor);
        ini.writeString(sektion, key("ColumnValue", i), ColumnValueText(f));
    }
}

QString MVGCfgPfad()
{
    return IniDateiPfad(QStringLiteral("MVGCfg.ini"), DBPath);
}

void ReadGridFelder(const TGridFelder& aktuell)
{
    const win::IniFile ini(MVGCfgPfad());
    MeldeIniLesefehler(ini);
    // The result can be dropped because GridFelder holds a complete layout in both cases.
    LeseGridFelder(ini, kGridSektion, GridFelder, aktuell, FeldNameToCaption, TTabelle::Adressen,
                   QStringLiteral("MVGCfg.ini"));
}

bool WriteGridFelder(QString* fehler)
{
    win::IniFile ini(MVGCfgPfad());
    SchreibeGridFelder(ini, kGridSektion, GridFelder);
    return SchreibeIniDatei(ini, fehler);
}

// Reading and writing use this same list, so a key added here takes part in both. The entries
// refer to the members of g, which must outlive the list.
TIniWerte TIDGeneratorWerte(const QString& sektion, TTIDGenerator& g)
{
    return {
        IniB(sektion, QStringLiteral("AutoTID"), g.AutoTID, false),
        IniI(sektion, QStringLiteral("TIDNumber"), g.TIDNumber, 1),
        IniS(sektion, QStringLiteral("TIDPrefix"), g.TIDPrefix),
        IniS(sektion, QStringLiteral("TIDSuffix"), g.TIDSuffix),
        IniW(sektion, QStringLiteral("Stellen"), g.Stellen, 3),
        IniI(sektion, QStringLiteral("Schrittweite"), g.Schrittweite, 1),
    };
}

// Lies directly in the data folder, so the counters belong to the database; MVGCfgPfad lets
// IniDateiPfad choose the place.
QString NumGenCfgPfad()
{
    return PfadPlusDatei(DBPath, QStringLiteral("NumGenCfg.dat"));
}

void ReadNumGenCfg()
{
    const win::IniFile ini(NumGenCfgPfad());
    MeldeIniLesefehler(ini);
    LeseIniWerte(ini, TIDGeneratorWerte(QStringLiteral("NRGENERATOR"), NrGenerator));
    LeseIniWerte(ini, TIDGeneratorWerte(QStringLiteral("NR2GENERATOR"), Nr2Generator));
}

bool WriteNumGenCfg(QString* fehler)
{
    win::IniFile ini(NumGenCfgPfad());
    SchreibeIniWerte(ini, TIDGeneratorWerte(QStringLiteral("NRGENERATOR"), NrGenerator));
    SchreibeIniWerte(ini, TIDGeneratorWerte(QStringLiteral("NR2GENERATOR"), Nr2Generator));
    return SchreibeIniDatei(ini, fehler);
}

// Writes the eight rows first and the flags after them, because the reader takes a row's number
// from its line. Caption "Ort", operator 0 and value "Bonn" give "Field:Ort[0]Bonn". The bound of
// 9 keeps the operator to one digit, which the reader's fixed offsets need. Extra and NachCaption
// are not written.
void SearchMaskToList(const TSearchMask& mask, QStringList& list)
{
    list.clear();
    for (const TSearchField& f : mask.Felder)
        // A row without operator is written as "=" so that the file reads back.
        list << QStringLiteral("Field:") + f.Caption + QLatin1Char('[') + QString::number(qBound(0, f.Operator, 9))
                + QLatin1Char(']') + f.Value;
    list << flag("VK:", mask.VK) << flag("SW:", mask.SW) << flag("SetIndex:", mask.SetIndex);
}

// An empty list gives blank rows with VK and SW off and SetIndex on. Keys match in any case,
// unknown lines are skipped, and NachCaption is left to the caller. A row without a digit after
// the bracket throws EConvertError, and by then the mask is already cleared and partly filled.
void ListToSearchMask(const QStringList& list, TSearchMask& mask)
{
    for (TSearchField& f : mask.Felder)
        f = TSearchField{};
    mask.VK = false;
    mask.SW = false;
    mask.SetIndex = true;
    // n is both the line and the row: an unknown line at index 0 leaves row 0 blank instead of
    // moving the others up.
    for (qsizetype n = 0; n < list.size(); ++n) {
        const QString& line = list.at(n);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const QString schluessel = colon < 0 ? line : line.left(colon);
        if (schluessel.compare(QLatin1String("Field"), Qt::CaseInsensitive) == 0) {
            if (n >= qsizetype(mask.Felder.size()))
                continue; // only the first eight lines are rows
            // The first bracket ends the caption, so a value may contain brackets but a caption
            // may not.
            const qsizetype open = line.indexOf(QLatin1Char('['), colon + 1);
            TSearchField& f = mask.Felder[std::size_t(n)];
            // Older files wrote a row without operator as "[-1]": it reads as "=".
            if (open >= 0 && line.mid(open, 4) == QLatin1String("[-1]")) {
                f.Caption = line.mid(colon + 1, open - colon - 1);
                f.Operator = 0;
                f.Value = line.mid(open + 4);
                continue;
            }
            // A missing bracket or a line that ends at it gives the null character, which is below
            // '0' and so ends in the exception.
            const QChar digit = open >= 0 && open + 1 < line.size() ? line.at(open + 1) : QChar();
            if (digit < u'0' || digit > u'9')
                throw EConvertError("Suchschablone: Operator ist keine Ziffer");
            f.Caption = line.mid(colon + 1, open - colon - 1);
            f.Operator = digit.unicode() - u'0';
            // Skips the bracket, the digit and the closing bracket: in "Field:Ort[0]Bonn" the
            // bracket is at 9 and the value starts at 12.
            f.Value = line.mid(open + 3);
        } else if (schluessel.compare(QLatin1String("VK"), Qt::CaseInsensitive) == 0) {
            // Index 3 is the character right after "VK:"; a shorter line counts as off.
            mask.VK = line.size() > 3 && line.at(3) == u'1';
        } else if (schluessel.compare(QLatin1String("SW"), Qt::CaseInsensitive) == 0) {
            mask.SW = line.size() > 3 && line.at(3) == u'1';
        } else if (schluessel.compare(QLatin1String("SetIndex"), Qt::CaseInsensitive) == 0) {
            mask.SetIndex = colon + 1 < line.size() && line.at(colon + 1) == u'1';
        }
    }
}

// Ends with a slash so that a file name can be appended directly.
QString GetTempDir()
{
    return win::SpecialFolder(win::Folder::Temp) + QLatin1Char('/');
}

// Takes the widest text plus 7 percent of the visible width, but at least the visible width: with
// 200 visible, a text of 250 gives 264, one of 180 gives 200. The hints are set on the present
// items only, so call it again after items, font or box size change.
int SetListBoxScrollWidth(QListWidget* box)
{
    const int client = box->viewport()->width();
    const QFontMetrics fm(box->font());
    int breite = client;
    for (int i = 0; i < box->count(); ++i)
        breite = std::max(breite, fm.horizontalAdvance(box->item(i)->text()) + client * 7 / 100);
    // The view lays its contents out from the items' size hints, so the
    // widest hint sets how far it scrolls.
    const int hoehe = fm.height() + 2;
    for (int i = 0; i < box->count(); ++i)
        box->item(i)->setSizeHint(QSize(breite, hoehe));
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return breite;
}
