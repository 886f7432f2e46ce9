/*
 * Turns field lists into schema lines and back, and reads and writes such lines as Windows-1252
 * text. A schema begins with a header that names its kind; callers have to take it off before the
 * rest goes to ApplyFeldZeilen, which expects field lines only. Small helpers keep remembered
 * paths by index and work out the column count.
 */
#include "output/ExportSchema.h"

#include <QFile>
#include <QFileInfo>

#include "core/shared/SharedStrings.h"
#include "platform/win/Codec.h"
#include "platform/win/ReadFile.h"
#include "platform/win/SaveFile.h"

namespace {

// Indexed by the TransferArt value, so the order must follow that enum. The names are part of the
// saved header; changing one makes existing schema files unrecognisable.
const char* const kSchemaNamen[] = {"MIRVELO", "KALVARO", "LUMERIX", "VARNETH"};

} // namespace

QString ExportSchemaKopf(TransferArt art)
{
    return QStringLiteral("Exportschema %1 Field=Value").arg(QLatin1String(kSchemaNamen[int(art)]));
}

int ExportSchemaArt(const QString& kopf)
{
    for (int i = 0; i < 4; ++i)
        if (kopf == ExportSchemaKopf(TransferArt(i)))
            return i;
    return -1;
}

QStringList ExportSchemaZeilen(TransferArt art, const FeldItems& items)
{
    QStringList zeilen{ExportSchemaKopf(art)};
    for (const FeldItem& i : items)
        zeilen << i.caption + QLatin1Char('=') + (i.markiert ? QLatin1Char('1') : QLatin1Char('0'));
    return zeilen;
}

// Items A, B, C with the lines C=1 and A=0 end as C, A, B: C goes to position 0, A to position 1,
// and B keeps its mark and slides back.
void ApplyFeldZeilen(FeldItems& items, const QStringList& zeilen, const std::function<void(int, int)>& progress)
{
    std::size_t p = 0;
    for (const QString& zeile : zeilen) {
        const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
        const QString caption = gleich < 0 ? zeile : zeile.left(gleich);
        const QString mark = gleich < 0 ? QString() : zeile.mid(gleich + 1, 1);
        const std::optional<int> zahl = DecimalToInt(mark);
        if (!zahl)
            return;
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (items[k].caption != caption)
                continue;
            FeldItem item = items[k];
            item.markiert = *zahl == 1;
            items.erase(items.begin() + std::ptrdiff_t(k));
            // After the erase the list is one shorter, and repeated captions can push p past its
            // end, hence the limit.
            items.insert(items.begin() + std::ptrdiff_t(std::min(p, items.size())), item);
            ++p;
            if (progress)
                progress(int(items.size()), int(k) + 1);
            break;
        }
    }
}

QStringList GridLayoutZeilen(const TGridFelder& grid)
{
    QStringList zeilen;
    for (const TGridFeld& g : grid)
        zeilen << g.Title.Caption + QLatin1Char('=') + (g.Visible ? QLatin1Char('1') : QLatin1Char('0'));
    return zeilen;
}

int FeldSpalten(int anzahl)
{
    // 22 fields give 21 / 22 + 1 = 1 column and 23 give 2; 0 still gives 1 because -1 / 22
    // truncates to 0.
    return (anzahl - 1) / 22 + 1;
}

bool LeseTextZeilen(const QString& pfad, QStringList& zeilen, QString* fehler)
{
    const win::FileContent f = win::ReadWholeFile(pfad, win::kTextFileLimit);
    if (!f.ok()) {
        if (fehler)
            *fehler = f.error;
        return false;
    }
    QString text = win::FromCp1252(f.data);
    // CR LF has to go first; replacing single CRs first would turn each pair into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    zeilen = text.split(QLatin1Char('\n'));
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    return true;
}

bool SchreibeTextZeilen(const QString& pfad, const QStringList& zeilen, QString* fehler)
{
    QString text;
    for (const QString& z : zeilen)
        text += z + QStringLiteral("\r\n");
    return win::SaveToFile(pfad, win::ToCp1252(text), fehler);
}

QString PfadVon(const TExportPfad& pfade, int index)
{
    return index >= 0 && index < pfade.size() ? pfade.at(index) : QString();
}

void SetzePfad(TExportPfad& pfade, int index, const QString& wert)
{
    // index has to be 0 or more. Index 3 on a record of one entry first adds three empty ones.
    while (pfade.size() <= index)
        pfade << QString();
    pfade[index] = wert;
}

QString OrdnerVon(const QString& datei)
{
    if (datei.isEmpty())
        return ProgPath;
    return QFileInfo(datei).absolutePath();
}
