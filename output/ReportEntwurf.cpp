/*
 * Turns a report design into text lines and back, and builds the printable report from it. Saving
 * runs the design through EntwurfText to a file; loading reads the file and passes its bytes to
 * EntwurfAusText, which checks them line by line and gives up at the first bad one. Both
 * directions share the two name tables and the percent encoding, so a change to the written form
 * needs the matching change in the reader. EntwurfReport then copies the finished design into a
 * report::Report and attaches the rows to print.
 */
#include "output/ReportEntwurf.h"

#include <QFile>
#include <QUrl>

#include "core/shared/SharedStrings.h"
#include "output/DruckAusgabe.h"
#include "platform/win/ReadFile.h"
#include "platform/win/SaveFile.h"

namespace {

// These names are written into design files and matched exactly, including case, when reading.
// Renaming one makes designs already saved with it unreadable.
const struct {
    report::BandKind kind;
    const char* name;
} kBaender[] = {{report::BandKind::Title, "Title"},         {report::BandKind::PageHeader, "PageHeader"},
                {report::BandKind::ColumnHeader, "ColumnHeader"}, {report::BandKind::Detail, "Detail"},
                {report::BandKind::Summary, "Summary"},     {report::BandKind::PageFooter, "PageFooter"}};

// Same rule as for the bands: a new element kind needs an entry here, otherwise it is saved as
// "Text" and comes back as that.
const struct {
    report::ElementKind kind;
    const char* name;
} kElemente[] = {{report::ElementKind::Text, "Text"},
                 {report::ElementKind::Field, "Field"},
                 {report::ElementKind::Date, "Date"},
                 {report::ElementKind::Time, "Time"},
                 {report::ElementKind::PageNumber, "PageNumber"},
                 {report::ElementKind::RecordCount, "RecordCount"},
                 {report::ElementKind::Line, "Line"},
                 {report::ElementKind::Frame, "Frame"}};

// Encodes free text so that it cannot contain the separators of the format: "a;b" becomes "a%3Bb",
// and line breaks and "=" are encoded too. Spaces are exempt and stay readable. The result is pure
// ASCII.
QString Kodiert(const QString& s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s, " "));
}

QString Dekodiert(const QString& s)
{
    return QUrl::fromPercentEncoding(s.toLatin1());
}

bool Zahl(const QString& s, double& out)
{
    bool ok = false;
    out = s.toDouble(&ok);
    return ok && out > -10000 && out < 10000;
}

} // namespace

const char* BandName(report::BandKind kind)
{
    for (const auto& b : kBaender)
        if (b.kind == kind)
            return b.name;
    // Reached only for a kind that has no table entry.
    return "Detail";
}

const char* ElementName(report::ElementKind kind)
{
    for (const auto& e : kElemente)
        if (e.kind == kind)
            return e.name;
    return "Text";
}

// The dataset names a design may refer to. EntwurfAusText rejects a file naming any other, so
// removing or renaming an entry locks out designs that use it.
QStringList EntwurfDatenmengen()
{
    return {QStringLiteral("Adressdaten"), QStringLiteral("Termindaten"), QStringLiteral("Aufgabendaten"),
            QStringLiteral("Notizdaten")};
}

// Starting layout: a title band with heading and date, an empty detail band and a page footer. The
// heading ends at 120 mm and the date runs from 150 to 190 mm, so they do not overlap. The heading
// holds its own copy of the title text, so changing titel later does not change it.
TReportEntwurf NeuerEntwurf(const QString& titel)
{
    TReportEntwurf e;
    e.titel = titel;
    TEntwurfElement kopf;
    kopf.name = QStringLiteral("Titel1");
    kopf.mm = QRectF(0, 0, 120, 8);
    kopf.text = titel;
    kopf.fontSize = 14;
    TEntwurfElement datum;
    datum.kind = report::ElementKind::Date;
    datum.name = QStringLiteral("Datum1");
    datum.mm = QRectF(150, 0, 40, 5);
    TEntwurfElement seite;
    seite.kind = report::ElementKind::PageNumber;
    seite.name = QStringLiteral("Seite1");
    seite.mm = QRectF(150, 0, 40, 5);
    // The placeholders stay in the text as they are; in the file they appear as "%251" and "%252".
    seite.text = QStringLiteral("Seite %1 von %2");
    e.baender = {{report::BandKind::Title, 12, {kopf, datum}},
                 {report::BandKind::Detail, 6, {}},
                 {report::BandKind::PageFooter, 6, {seite}}};
    return e;
}

// Writes the header line, the settings, then each band followed directly by its elements. That
// order matters: an element line carries no band reference, and the reader adds it to the last
// band read.
QString EntwurfText(const TReportEntwurf& entwurf)
{
    // Numbers as the file has always written them.
    const auto zahl = [](double wert) { return QStringLiteral("%1").arg(wert); };
    QStringList z;
    z << QString::fromLatin1(kEntwurfMagie);
    z << QStringLiteral("Datenmenge=") + Kodiert(entwurf.datenmenge);
    z << QStringLiteral("Titel=") + Kodiert(entwurf.titel);
    const report::PageSetup& p = entwurf.page;
    // Chained arg calls work here because the inserted numbers never contain a "%" sign.
    z << QStringLiteral("Seite=%1;%2;%3;%4;%5;%6").arg(p.widthMm).arg(p.heightMm).arg(p.leftMm).arg(p.topMm).arg(p.rightMm).arg(p.bottomMm);
    z << QStringLiteral("Spalten=%1").arg(entwurf.spalten);
    for (const TEntwurfBand& b : entwurf.baender) {
        z << QStringLiteral("Band=%1;%2").arg(QString::fromLatin1(BandName(b.kind))).arg(b.heightMm);
        for (const TEntwurfElement& e : b.elements)
            // Joined, not substituted: an encoded value holds "%" signs.
            z << QStringLiteral("Element=")
                     + QStringList{QString::fromLatin1(ElementName(e.kind)), Kodiert(e.name), zahl(e.mm.x()),
                                   zahl(e.mm.y()), zahl(e.mm.width()), zahl(e.mm.height()), Kodiert(e.fontName),
                                   zahl(e.fontSize), zahl(e.fontStyle), Kodiert(e.text), e.color.name()}
                           .join(QLatin1Char(';'));
    }
    return z.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Returns the design or nothing, never a half-read one. A setting given twice takes the later
// value, while each Band line adds another band.
std::optional<TReportEntwurf> EntwurfAusText(const QByteArray& bytes, QString* fehler)
{
    auto fail = [&](const QString& grund) -> std::optional<TReportEntwurf> {
        // The caller may pass null when the reason is of no interest.
        if (fehler)
            *fehler = grund;
        return std::nullopt;
    };
    const QString text = QString::fromUtf8(bytes);
    // Splitting at "\n" and dropping "\r" accepts both line ending styles. Empty input still
    // yields one empty line, which then fails the header comparison.
    QStringList zeilen = text.split(QLatin1Char('\n'));
    for (QString& s : zeilen)
        s.remove(QLatin1Char('\r'));
    if (zeilen.isEmpty() || zeilen.first() != QLatin1String(kEntwurfMagie))
        return fail(QStringLiteral("Die Datei ist kein Report dieses Programms."));
    TReportEntwurf e;
    // The bands must come from the file alone, whatever a fresh design starts with.
    e.baender.clear();
    for (int i = 1; i < zeilen.size(); ++i) {
        const QString& z = zeilen[i];
        if (z.trimmed().isEmpty())
            continue;
        const QString key = z.section(QLatin1Char('='), 0, 0);
        // Everything after the first "=", so further equals signs remain part of the value.
        const QString wert = z.section(QLatin1Char('='), 1);
        const QStringList teile = wert.split(QLatin1Char(';'));
        const QString zeileNr = QStringLiteral(" (Zeile %1)").arg(i + 1);
        if (key == u"Datenmenge") {
            e.datenmenge = Dekodiert(wert);
            if (!EntwurfDatenmengen().contains(e.datenmenge))
                return fail(QStringLiteral("Unbekannte Datenmenge \"%1\".").arg(e.datenmenge) + zeileNr);
        } else if (key == u"Titel") {
            e.titel = Dekodiert(wert);
        } else if (key == u"Seite") {
            double v[6];
            if (teile.size() != 6)
                return fail(QStringLiteral("Die Seitenangabe ist besch\u00e4digt.") + zeileNr);
            for (int k = 0; k < 6; ++k)
                if (!Zahl(teile[k], v[k]))
                    return fail(QStringLiteral("Die Seitenangabe ist besch\u00e4digt.") + zeileNr);
            if (v[0] < 20 || v[1] < 20)
                return fail(QStringLiteral("Die Seitengr\u00f6\u00dfe ist ung\u00fcltig.") + zeileNr);
            e.page = {v[0], v[1], v[2], v[3], v[4], v[5], 1};
        } else if (key == u"Spalten") {
            // Out-of-range values are adjusted instead of rejected: 25 becomes 10, and text that
            // is no number reads as 0 and becomes 1.
            e.spalten = std::clamp(wert.toInt(), 1, 10);
        } else if (key == u"Band") {
            double h = 0;
            if (teile.size() != 2 || !Zahl(teile[1], h) || h < 0)
                return fail(QStringLiteral("Ein Band ist besch\u00e4digt.") + zeileNr);
            TEntwurfBand b;
            bool bekannt = false;
            for (const auto& k : kBaender)
                if (teile[0] == QLatin1String(k.name)) {
                    b.kind = k.kind;
                    bekannt = true;
                }
            if (!bekannt)
                return fail(QStringLiteral("Unbekannte Bandart \"%1\".").arg(teile[0]) + zeileNr);
            b.heightMm = h;
            e.baender.push_back(b);
        } else if (key == u"Element") {
            // An element needs a band before it. Ten fields are a line without a colour, which
            // keeps the element's default; the eleventh is the colour.
            if (e.baender.empty() || teile.size() < 10 || teile.size() > 11)
                return fail(QStringLiteral("Ein Element ist besch\u00e4digt.") + zeileNr);
            TEntwurfElement el;
            bool bekannt = false;
            for (const auto& k : kElemente)
                if (teile[0] == QLatin1String(k.name)) {
                    el.kind = k.kind;
                    bekannt = true;
                }
            if (teile.size() == 11) {
                el.color = QColor::fromString(teile[10]);
                // fromString also understands colour names such as "red"; the "#" test limits the
                // file to the form that color.name() writes.
                bekannt = bekannt && el.color.isValid() && teile[10].startsWith(u'#');
            }
            double r[4];
            // Starting from bekannt skips the number parsing for an unknown kind or bad colour. r
            // is used only after all four values have parsed.
            bool ok = bekannt;
            for (int k = 0; k < 4 && ok; ++k)
                ok = Zahl(teile[2 + k], r[k]);
            if (!ok)
                return fail(QStringLiteral("Ein Element ist besch\u00e4digt.") + zeileNr);
            el.name = Dekodiert(teile[1]);
            el.mm = QRectF(r[0], r[1], r[2], r[3]);
            el.fontName = Dekodiert(teile[6]);
            // An unreadable size counts as 0 and is raised to 4.
            el.fontSize = std::clamp(teile[7].toInt(), 4, 72);
            el.fontStyle = teile[8].toInt();
            el.text = Dekodiert(teile[9]);
            e.baender.back().elements.push_back(el);
        } else {
            return fail(QStringLiteral("Unbekannter Eintrag \"%1\".").arg(key) + zeileNr);
        }
    }
    return e;
}

bool SaveEntwurf(const QString& datei, const TReportEntwurf& entwurf, QString* fehler)
{
    return win::SaveToFile(datei, EntwurfText(entwurf).toUtf8(), fehler);
}

std::optional<TReportEntwurf> LoadEntwurf(const QString& datei, QString* fehler)
{
    // A design is small; anything large is not one of ours.
    const win::FileContent f = win::ReadWholeFile(datei, 4 * win::kMiB);
    if (!f.ok()) {
        // A file over the limit gets an extra sentence, because its size alone rules it out as a
        // design; other read errors are passed on unchanged.
        if (fehler)
            *fehler = f.status == win::ReadStatus::TooLarge
                          ? f.error + QStringLiteral(" Sie ist kein Report dieses Programms.")
                          : f.error;
        return std::nullopt;
    }
    return EntwurfAusText(f.data, fehler);
}

// Copies every band and element, so later edits to the design do not reach a report already built.
// Band order is kept.
report::Report EntwurfReport(const TReportEntwurf& entwurf, std::shared_ptr<report::RowSource> rows)
{
    report::Report r;
    r.title = entwurf.titel;
    r.page = entwurf.page;
    r.columns = entwurf.spalten;
    for (const TEntwurfBand& b : entwurf.baender) {
        report::Band band;
        band.kind = b.kind;
        band.heightMm = b.heightMm;
        for (const TEntwurfElement& e : b.elements) {
            report::Element el;
            el.kind = e.kind;
            el.name = e.name;
            el.mm = e.mm;
            el.text = e.text;
            // The design stores the style as a number; it is converted here, together with name
            // and size, into the font used for printing.
            el.font = DruckFont(e.fontName, IntToFontStyles(e.fontStyle), e.fontSize);
            el.color = e.color;
            band.elements.push_back(el);
        }
        r.bands.push_back(band);
    }
    r.rows = std::move(rows);
    return r;
}
