/*
 * Builds the envelope report from the settings and prints it. One detail band is run once for each
 * envelope, and its text elements fetch their words through callbacks while a page prints. The row
 * callback puts the next recipient into a shared list that the recipient lines read, so a row must
 * be fetched before its page is drawn. PrintENV joins this to the stored setup and the print
 * query.
 */
#include "output/ENVForm.h"

#include <memory>

#include "core/DaMoKR.h"
#include "core/Fehlercode.h"
#include "output/DruckAusgabe.h"
#include "output/DruckFormate.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Picture.h"

namespace {

constexpr double kRand = 10; // report origin inside the envelope's corner

// Adds one text element per line, spaced by the pitch for the font size. The text is asked for
// when the element prints, so the same elements serve each envelope.
void Zeilen(report::Band& band, const QString& praefix, int anzahl, const TEnvAdrPos& p,
            std::function<QString(int)> text, double breite)
{
    const int schritt = UmschlagZeilenabstand(p.FontSize);
    for (int i = 0; i < anzahl; ++i) {
        report::Element e;
        e.name = praefix + QString::number(i);
        e.kind = report::ElementKind::Text;
        e.font = DruckFont(p.FontName, p.FontStyle, p.FontSize);
        e.color = ui::ToQColor(p.FontColor);
        // A line reaches from its left position to the paper's right edge: a 220 mm envelope gives
        // breite 215, so Left 100 leaves 115 mm. A block placed far right still gets 10 mm.
        e.mm = QRectF(p.Left, p.Top + i * schritt, std::max(10.0, breite - p.Left), std::max(1, schritt));
        e.onPrint = [text, i](report::Element&, QString& t) { t = text(i); };
        band.elements.push_back(std::move(e));
    }
}

} // namespace

report::Report BuildENVReport(const TENVPos& pos, bool textQuelle, int anzahl, std::function<QStringList()> adresse,
                              const QImage& bild)
{
    const int w = pos.Width > 0 ? pos.Width : 220;
    const int h = pos.Height > 0 ? pos.Height : 110;
    report::Report r;
    r.title = QStringLiteral("Mirvelo - Umschlagdruck");
    r.page.widthMm = w + 5; // the paper's length, landscape
    r.page.heightMm = h;
    r.page.leftMm = kRand;
    r.page.topMm = kRand;
    r.page.rightMm = 0;
    r.page.bottomMm = 0;

    report::Band detail;
    detail.kind = report::BandKind::Detail;
    detail.heightMm = h - kRand; // one envelope a page
    const double breite = w + 5 - kRand;

    auto zeilen = std::make_shared<QStringList>();
    // The callbacks run after this function has returned, so they hold a copy of the settings and
    // share ownership of the list.
    const TENVPos p = pos;
    Zeilen(detail, QStringLiteral("QRLabel"), 5, p.Absender,
           [p](int i) { return p.PrintAbsender ? p.AbsenderZeile[std::size_t(i)] : QString(); }, breite);
    Zeilen(detail, QStringLiteral("QRLaEm"), 7, p.Empfaenger, [zeilen](int i) { return zeilen->value(i); }, breite);
    Zeilen(detail, QStringLiteral("QRLabelZus"), 2, p.Zusatz, [p](int i) { return p.Zusatzzeile[std::size_t(i)]; },
           breite);

    // The stamp mark: 83 x 98 pixels of the original layout at 96 dpi.
    report::Element marke;
    marke.name = QStringLiteral("QRShape1");
    marke.kind = report::ElementKind::Frame;
    // About 22 by 26 mm, the size StempelRect uses in the setup's preview at one pixel a
    // millimetre.
    marke.mm = QRectF(w + 5 - 47, 5, 83 * 25.4 / 96, 98 * 25.4 / 96);
    marke.penMm = 0.3;
    marke.visible = pos.Briefmarke;
    detail.elements.push_back(marke);

    if (pos.Grafik.Print && !bild.isNull()) {
        report::Element b;
        b.name = QStringLiteral("QRImage1");
        b.kind = report::ElementKind::Picture;
        QSize groesse(pos.Grafik.Width, pos.Grafik.Height);
        if (pos.Grafik.Scale)
            groesse = PassendeBildgroesse(QSizeF(bild.size()), QSizeF(groesse));
        const QPoint ecke = UmschlagBildPosition(pos.Grafik.Alignment, groesse, w, h, pos.Grafik.Left, pos.Grafik.Top,
                                                 pos.Grafik.Right, pos.Grafik.Bottom);
        b.mm = QRectF(ecke.x() - kRand, ecke.y() - kRand, groesse.width(), groesse.height());
        b.picture = bild;
        detail.elements.push_back(b);
    }
    r.bands.push_back(std::move(detail));

    auto zaehler = std::make_shared<int>(0);
    // An empty or closed query gives 0 and still prints one envelope.
    const int umschlaege = std::max(1, anzahl);
    const std::array<QString, 7> text = pos.EmpfaengerZeile;
    r.rows = std::make_shared<report::CallbackRows>(
        [zaehler, umschlaege, textQuelle, text, adresse, zeilen]() {
            if (*zaehler >= umschlaege)
                return false;
            // Refilled in place, because the recipient callbacks hold this very list. With the
            // text field as source each envelope gets the same lines; otherwise adresse() is
            // called once per row.
            zeilen->clear();
            if (textQuelle) {
                for (const QString& s : text)
                    *zeilen << s;
            } else if (adresse) {
                *zeilen = adresse();
            }
            ++*zaehler;
            return true;
        },
        nullptr);
    return r;
}

QImage LoadENVBild(const TENVPos& pos)
{
    if (!pos.Grafik.Print || pos.Grafik.FileName.isEmpty())
        return {};
    return ui::LoadPicture(pos.Grafik.FileName); // null when unreadable: the envelope prints without it
}

void PrintENV(QWidget* owner)
{
    // BBOkClick in the setup sets Drucken; without that request a call prints nothing.
    if (!ENVPos.Drucken || !KRDB)
        return;
    guarded(615, QStringLiteral("Fehler beim Umschlagdruck."), Report::LogAndBox, [&] {
        db::Query& q = KRDB->QPrint;
        const int anzahl = q.Active() ? q.RecordCount() : 0;
        report::Report r =
            BuildENVReport(ENVPos, ENVTextQuelle, anzahl, AdressZeilenAusQPrint(*KRDB, true), LoadENVBild(ENVPos));
        QString fehler;
        if (!ReportAusgeben(r, ENVPos.Vorschau, owner, &fehler))
            ReportFehlercode(615, QStringLiteral("Fehler beim Umschlagdruck. ") + fehler, Report::LogAndBox);
    });
}
