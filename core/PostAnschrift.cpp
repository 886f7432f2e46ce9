/*
 * Turns one address record into postal address lines, reading the record only through the
 * accessors in TPostQuelle. FillPostAnschrift is the entry that looks at the manual flag first; it
 * either copies the stored lines or hands over to BuildPostAnschrift, which can also be called
 * directly to skip that choice. Both reset the list through InitPostAnschrift before writing,
 * because lines are then set by index and not appended. Spelling choices such as upper case and
 * country names come from the globals PostAdresse and Optionen.
 */
#include "core/PostAnschrift.h"

#include "core/ExtrWork.h"
#include "core/Globals.h"
#include "core/ListenUDefaults.h"

namespace {

constexpr int kZeilen = 7;

const QString kFehlerText = QStringLiteral("Fehler beim Zuweisen der Postanschrift.");

// The manual lines are kept whatever address was asked for.
void manualLines(QStringList& list, const TPostQuelle& record)
{
    // Columns count from 1 and list entries from 0: PAdresse1 fills list[0], PAdresse7 fills
    // list[6].
    for (int i = 0; i < kZeilen; ++i)
        list[i] = record.text(QStringLiteral("PAdresse%1").arg(i + 1));
}

void assemble(QStringList& list, int art, const TPostQuelle& record)
{
    InitPostAnschrift(kZeilen - 1, list);
    const QString suffix = art == 2 ? QStringLiteral("2") : QString();
    int n = 0;
    // The fullest address just fits: salutation, two company lines, name, street, town and country
    // make seven. The bound keeps a further line from being written past the end.
    auto put = [&](const QString& line) {
        if (n < kZeilen)
            list[n] = line;
        ++n;
    };

    const QString firma = record.text(QStringLiteral("Firma"));
    const QString firma2 = record.text(QStringLiteral("Firma2"));
    const QString anrede = record.text(QStringLiteral("Anrede"));
    auto putFirma = [&] {
        if (firma.isEmpty())
            return; // a second company line never stands alone
        put(UpperIf(firma, PostAdresse.FirmaUpper));
        if (!firma2.isEmpty())
            put(firma2);
    };
    // The salutation "Firma" goes above the company, any other below it: "Herr" with company
    // "Muster" gives "Muster", then "Herr".
    if ((!firma.isEmpty() || !firma2.isEmpty()) && LocaleUpperCase(anrede) == QStringLiteral("FIRMA")) {
        put(anrede);
        putFirma();
    } else {
        putFirma();
        if (!anrede.isEmpty())
            put(anrede);
    }

    const QString vornamen =
        GetVornamenKR(record.text(QStringLiteral("Vorname")), record.text(QStringLiteral("Vorname2")));
    const QString nachname = record.text(QStringLiteral("Nachname"));
    if (!vornamen.isEmpty() || !nachname.isEmpty()) {
        QString name = vornamen;
        if (!nachname.isEmpty())
            name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + UpperIf(nachname, PostAdresse.NachnameUpper);
        // A title is used only together with a name; alone it produces no line.
        const QString titel = record.text(QStringLiteral("Titel"));
        if (!titel.isEmpty())
            name = titel + QLatin1Char(' ') + name;
        put(name);
    }

    const QString strasse = record.text(QStringLiteral("Strasse") + suffix);
    const QString postfach = record.text(QStringLiteral("Postfach") + suffix);
    // A street wins over a post-office box, and box then stays false so that the town is taken
    // from Adresse.
    bool box = false;
    if (!strasse.isEmpty()) {
        put(strasse);
    } else if (!postfach.isEmpty()) {
        put(QStringLiteral("Postfach ") + postfach);
        box = true;
    }

    const QString adresse = record.text(QStringLiteral("Adresse") + suffix);
    const QString land = record.text(QStringLiteral("Land") + suffix);
    // The town of a post-office box is never upper-cased.
    const QString ort = box ? record.text(QStringLiteral("PostfachAdresse") + suffix)
                            : UpperIf(adresse, PostAdresse.OrtUpper);
    const bool heimat = !land.isEmpty() && UpperCaseUmlaut(land) == UpperCaseUmlaut(Optionen.Heimatland);
    if (heimat) {
        if (!adresse.isEmpty())
            put(ort);
        return;
    }
    const QString code = Optionen.UseLaenderName ? QString() : LandNameToCode(land).trimmed();
    if (Optionen.UseLaenderName || code.isEmpty()) {
        // Without a known code the country is written on a line of its own
        // rather than as a dangling "-" in front of the town.
        if (!adresse.isEmpty() || (!Optionen.UseLaenderName && !land.isEmpty())) {
            put(ort);
            put(UpperIf(land, PostAdresse.LandUpper));
        }
        return;
    }
    // With code "A" and town "1010 Wien" this gives "A-1010 Wien".
    put(code + QLatin1Char('-') + ort);
}

} // namespace

QString UpperIf(const QString& text, bool flag)
{
    return flag ? UpperCaseUmlaut(text) : text;
}

QString GetVornamenKR(const QString& vorname, const QString& vorname2)
{
    if (!vorname.isEmpty() && !vorname2.isEmpty())
        return vorname + QLatin1Char(' ') + vorname2;
    // At most one of the two is set here, so joining them needs no blank.
    return vorname + vorname2;
}

void BuildPostAnschrift(QStringList& list, int art, const TPostQuelle& record, const TPostFehlercodes& codes)
{
    guarded(art == 2 ? codes.adresse2 : codes.adresse1, kFehlerText, Report::LogAndBox,
            [&] { assemble(list, art, record); });
}

void FillPostAnschrift(QStringList& list, int art, const TPostQuelle& record, const TPostFehlercodes& codes)
{
    bool manual = false;
    const bool read = guarded(codes.fill, kFehlerText, codes.fillReport, [&] {
        InitPostAnschrift(kZeilen - 1, list);
        manual = record.flag(QStringLiteral("PAdrArt"));
        if (manual)
            manualLines(list, record);
    });
    // Runs outside the guard above, so an assembly error is reported under the code of its own
    // address.
    if (read && !manual)
        BuildPostAnschrift(list, art, record, codes);
}
