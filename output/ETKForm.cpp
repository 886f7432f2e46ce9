/*
 * Turns the label settings into a report with one detail band per cell and sends it to preview or
 * printer. BuildETKReport sets up page, band and text elements; the row callback and the print
 * callbacks share one state object holding a counter and the current seven lines. The row callback
 * has to run before a band's elements print, since it fills those lines. PrintETK works out how
 * many labels to fill and supplies the address source.
 */
#include "output/ETKForm.h"

#include <memory>

#include "core/DaMoKR.h"
#include "core/Fehlercode.h"
#include "output/DruckAusgabe.h"
#include "output/DruckFormate.h"
#include "platform/ui/Colors.h"

report::Report BuildETKReport(const TETKPos& pos, int anzahl, std::function<QStringList()> adresse)
{
    const TEtikettFormat& f = EtikettFormat(pos.FormatIndex);
    report::Report r;
    r.title = QStringLiteral("Mirvelo - Etikettendruck");
    r.page.widthMm = 210;
    r.page.heightMm = 297;
    r.page.leftMm = f.randLinks;
    r.page.topMm = f.randOben;
    r.page.rightMm = f.randLinks - (f.spaltenabstand + 0.1);
    r.page.bottomMm = f.randOben - 2;
    r.columns = f.spalten;
    r.columnPitchMm = f.bandbreite;

    report::Band detail;
    detail.kind = report::BandKind::Detail;
    detail.heightMm = f.hoehe;

    const bool mitAbsender = pos.PrintAbsender;
    const double links = EtikettTextLinks(f.randLinks);
    const double breite = std::max(1.0, double(f.bandbreite) - links);
    const QString einzug(std::max(0, pos.Lead), QLatin1Char(' '));
    const QString absEinzug(std::max(0, EtikettAbsenderEinzug(pos.Lead, pos.Fontsize, pos.AbsFontsize)),
                            QLatin1Char(' '));

    // The counter starts below zero by the blank cells; the lines belong to
    // the label being printed.
    struct Zustand {
        int zaehler = 0;
        QStringList zeilen;
    };
    auto z = std::make_shared<Zustand>();
    // With StartIndex 3 and anzahl 2 the counter runs from -3: three blank rows, then two filled
    // ones, and the row callback stops at 2.
    z->zaehler = -std::max(0, pos.StartIndex);
    const int zuFuellen = std::max(0, anzahl);
    const bool textQuelle = pos.Mehrfachdruck && pos.Quelle == 1;
    // Copied, like everything the callbacks capture, because the report runs after this function
    // has returned and must not reach back into pos.
    const std::array<QString, 7> text = pos.Zeile;

    for (int k = 0; k <= 7; ++k) {
        report::Element e;
        e.name = QStringLiteral("QRLabel%1").arg(k);
        e.kind = report::ElementKind::Text;
        const bool absender = k == 0;
        if (absender && !mitAbsender)
            continue;
        const double top = EtikettZeileTop(k, f.hoehe, mitAbsender);
        const int size = absender ? pos.AbsFontsize : pos.Fontsize;
        e.font = absender ? DruckFont(pos.AbsFontname, pos.Abs_FontStyle, size)
                          : DruckFont(pos.Fontname, pos.Fontstyle, size);
        e.color = ui::ToQColor(absender ? pos.AbsFontcolor : pos.Fontcolor);
        // Points to millimetres with a factor of 1.2 for the line height: 10 pt gives 10 * 25.4 /
        // 72 * 1.2, about 4.2 mm.
        e.mm = QRectF(links, top, breite, size * 25.4 / 72 * 1.2);
        const QString absenderText = pos.Absender;
        e.onPrint = [z, k, einzug, absEinzug, absenderText](report::Element&, QString& t) {
            // The row callback has already counted up, so 1 is the first filled label; below that
            // the sender line is blanked too.
            if (z->zaehler < 1) {
                t.clear();
                return;
            }
            // value() gives an empty string when the source returned fewer than seven lines.
            t = k == 0 ? absEinzug + absenderText : einzug + z->zeilen.value(k - 1);
        };
        detail.elements.push_back(std::move(e));
    }
    r.bands.push_back(std::move(detail));

    r.rows = std::make_shared<report::CallbackRows>(
        [z, zuFuellen, textQuelle, text, adresse]() {
            if (z->zaehler >= zuFuellen)
                return false;
            if (z->zaehler < 0) {
                z->zeilen = QStringList(7, QString());
            } else if (textQuelle) {
                z->zeilen.clear();
                for (const QString& s : text)
                    z->zeilen << s;
            } else {
                z->zeilen = adresse ? adresse() : QStringList(7, QString());
            }
            ++z->zaehler;
            return true;
        },
        nullptr);
    return r;
}

void PrintETK(QWidget* owner)
{
    if (!ETKPos.Drucken || !KRDB)
        return;
    guarded(605, QStringLiteral("Fehler beim Erzeugen der Etikettenvorschau."), Report::LogAndBox, [&] {
        int anzahl = ETKPos.Anzahl;
        // Serial print fills one label per record; an inactive query gives 0, which leaves just
        // the blank start cells.
        if (!ETKPos.Mehrfachdruck) {
            db::Query& q = KRDB->QPrint;
            anzahl = q.Active() ? q.RecordCount() : 0;
        }
        report::Report r = BuildETKReport(ETKPos, anzahl, AdressZeilenAusQPrint(*KRDB, !ETKPos.Mehrfachdruck));
        QString fehler;
        if (!ReportAusgeben(r, ETKPos.Vorschau, owner, &fehler))
            ReportFehlercode(605, QStringLiteral("Fehler beim Etikettendruck: ") + fehler, Report::LogAndBox);
    });
}
