/*
 * Computes where blocks, pictures and text lines go on envelopes and label sheets, from two
 * constant format tables and linear rules in millimetres. The envelope rules start from base
 * values and add a share of how far width and height differ from a reference size, rounded through
 * RundeN. UmschlagPosGrenzen supplies the limits for both typed and spun positions. The label
 * functions look up a sheet, number its cells and place the lines within one label. No function
 * changes shared state, so they can be called in any order.
 */
#include "output/DruckFormate.h"

#include <algorithm>
#include <cmath>

int RundeN(double x)
{
    // Rounds to even in the default floating-point mode: 2.5 gives 2 and 3.5 gives 4. The value
    // must fit an int.
    return int(std::nearbyint(x));
}

// ---- Envelopes

const std::array<TUmschlagFormat, kUmschlagFormate>& UmschlagFormate()
{
    // The texts name the short side first, the numbers hold the long side first: C4 reads 229 x
    // 324 but is stored as 324, 229. The order of the rows counts, since kUmschlagDL is an index
    // into them.
    static const std::array<TUmschlagFormat, kUmschlagFormate> formate{{
        {"Benutzerdefiniert", 220, 110},
        {"Umschlag C4 229 x 324 mm", 324, 229},
        {"Umschlag C5 162 x 229 mm", 229, 162},
        {"Umschlag DL 110 x 220 mm", 220, 110},
        {"Umschlag C6 114 x 162 mm", 162, 114},
        {"Umschlag B4 250 x 353 mm", 353, 250},
        {"Umschlag B5 176 x 250 mm", 250, 176},
    }};
    return formate;
}

TUmschlagAuto UmschlagAutomatik(int w, int h)
{
    TUmschlagAuto a;
    // At 220 x 110 both corrections are zero and the recipient starts at (120, 55). On C4, 324 x
    // 229, they are 31 and 36, which gives (193, 138).
    a.empfaenger = QPoint(w - RundeN((w - 220) * 0.3) - 100, h - RundeN((h - 110) * 0.3) - 55);
    a.zusatz = QPoint(RundeN((w - 180) * 0.12) + 10, h - RundeN((h - 110) * 0.3) - 45);
    a.absender = QPoint(15, 15);
    // Width counts against 180 and height against 150, so at 220 x 110 the +40 and -40 cancel and
    // the base size 10 remains. C4 adds 3.345, rounded to 3, and gets 13.
    a.fontAbsender = RundeN((w - 180) * 0.015 + (h - 150) * 0.015) + 10;
    a.fontEmpfaenger = RundeN((w - 180) * 0.025 + (h - 150) * 0.025) + 13;
    a.fontZusatz = RundeN((w - 180) * 0.07 + (h - 150) * 0.07) + 12;
    a.vorschauAbsender = RundeN((h - 110) * 0.005) + 7;
    a.vorschauEmpfaenger = RundeN((h - 110) * 0.02) + 7;
    a.vorschauZusatz = RundeN((w - 180) * 0.05) + 9;
    return a;
}

TPosGrenzen UmschlagPosGrenzen(TUmschlagPosFeld feld, int w, int h)
{
    switch (feld) {
    case TUmschlagPosFeld::AbsenderLeft:
        return {10, 10, w - 100, w - 100};
    case TUmschlagPosFeld::AbsenderTop:
        return {10, 10, h - 65, h - 65};
    case TUmschlagPosFeld::EmpfaengerLeft:
        return {10, 10, w - 80, w - 80};
    case TUmschlagPosFeld::EmpfaengerTop: {
        // Typing and spinning end at different maxima. On C4 the height 229 loses 24, so basis is
        // 205: a typed value stops at 150, a spun one at 153.
        const int basis = h - RundeN((h - 110) * 0.2);
        return {20, 20, basis - 55, basis - 52};
    }
    case TUmschlagPosFeld::ZusatzLeft:
        return {10, 10, w - 120, w - 120};
    case TUmschlagPosFeld::ZusatzTop:
        // Typing reaches down to 10, spinning only to 60, so a step from a typed 20 jumps to 60.
        return {10, 60, h - 40, h - 40};
    }
    return {};
}

int UmschlagPosTippen(TUmschlagPosFeld feld, int wert, int w, int h)
{
    const TPosGrenzen g = UmschlagPosGrenzen(feld, w, h);
    // The maximum is applied last and therefore wins if a small size puts it below the minimum.
    return std::min(std::max(wert, g.minimum), g.maximum);
}

int UmschlagPosSpin(TUmschlagPosFeld feld, int wert, int schritt, int w, int h)
{
    const TPosGrenzen g = UmschlagPosGrenzen(feld, w, h);
    return std::min(std::max(wert + schritt, g.minimumSpin), g.maximumSpin);
}

int UmschlagPosFehlercode(TUmschlagPosFeld feld)
{
    // Depends on the order of the enum: AbsenderLeft is 0 and gives 2040, ZusatzTop is 5 and gives
    // 2090.
    return 2040 + 10 * int(feld);
}

int UmschlagVorschauZeilenabstand(int fontsize, int h)
{
    return fontsize + RundeN((h - 110) * 0.015) + 2;
}

int UmschlagZeilenabstand(int fontsize)
{
    // Halves go to the even number: 13 points give 6, 15 points give 8.
    return RundeN(fontsize / 2.0);
}

QSize PassendeBildgroesse(QSizeF bild, QSizeF rahmen)
{
    if (rahmen.width() <= 0 || rahmen.height() <= 0)
        return QSize(0, 0);
    // Must come before the divisions and logarithms below, which have no usable result for such
    // sizes.
    if (bild.width() <= 0 || bild.height() <= 0 || !std::isfinite(bild.width()) || !std::isfinite(bild.height()))
        return QSize(RundeN(rahmen.width()), RundeN(rahmen.height()));
    const double w = bild.width(), h = bild.height(), fw = rahmen.width(), fh = rahmen.height();
    const double schritt = std::log(1.01);
    auto nach = [&](int k) { return QSizeF(w * std::pow(1.01, k), h * std::pow(1.01, k)); };
    int k = 0;
    if (w > fw || h > fh) {
        // Shrink: the smallest number of steps after which both sides fit.
        auto passt = [&](int n) { const QSizeF s = nach(-n); return s.width() <= fw && s.height() <= fh; };
        // The logarithm gives the step count directly. A picture of 200 x 100 in a frame of 100 x
        // 100 has the ratio 2, so 69.7 steps become 70, and the result is 99.7 x 49.8, rounded to
        // 100 x 50.
        k = std::max(0, int(std::ceil(std::log(std::max(w / fw, h / fh)) / schritt)));
        // Floating-point error can put the estimate a step off; testing the real condition in both
        // directions makes k the smallest count that fits.
        while (k > 0 && passt(k - 1))
            --k;
        while (!passt(k))
            ++k;
        k = -k;
    } else {
        // Grow: the smallest number of steps after which one side reaches the frame.
        auto erreicht = [&](int n) { const QSizeF s = nach(n); return s.width() >= fw || s.height() >= fh; };
        // The smaller ratio decides, because growth ends at the first side to reach the frame.
        // That side can pass it by up to one step: 50 x 20 in 100 x 100 grows 70 steps to 100.4 x
        // 40.1 before rounding.
        k = std::max(0, int(std::ceil(std::log(std::min(fw / w, fh / h)) / schritt)));
        while (k > 0 && erreicht(k - 1))
            --k;
        while (!erreicht(k))
            ++k;
    }
    const QSizeF s = nach(k);
    return QSize(RundeN(s.width()), RundeN(s.height()));
}

QPoint UmschlagBildPosition(int ausrichtung, QSize bild, int w, int h, int left, int top, int right, int bottom)
{
    const bool rechts = ausrichtung == 2 || ausrichtung == 3;
    const bool unten = ausrichtung == 1 || ausrichtung == 3;
    // An unknown ausrichtung falls to the top left. On the right, a 50 mm picture with margin 10
    // on a 220 mm envelope starts at 160.
    return QPoint(rechts ? w - (bild.width() + right) : left, unten ? h - (bild.height() + bottom) : top);
}

// ---- Label sheets

const std::array<TEtikettFormat, kEtikettFormate>& EtikettFormate()
{
    // Single precision as the sheets were measured; the preview cells are
    // whole millimetres.
    static const std::array<TEtikettFormat, kEtikettFormate> formate{{
        {"DATA BECKER  Art.Nr. 310526  -  70,0 x 36,0 mm", 70.0f, 36.0f, 0.0f, 3, 0.0f, 4.43f, 70, 35, 8},
        {"DATA BECKER  Art.Nr. 310528  -  97,0 x 42,3 mm", 98.5f, 42.33f, 2.5f, 2, 7.73f, 21.44f, 96, 42, 6},
        {"Zweckform\u00ae  No. 4780  -  48,5 x 25,4 mm", 48.5f, 25.4f, 0.0f, 4, 8.0f, 21.43f, 48, 27, 10},
        {"Zweckform\u00ae  No. 4737  -  63,5 x 29,6 mm", 66.5f, 29.63f, 3.0f, 3, 7.2f, 14.1f, 64, 30, 9},
        {"Zweckform\u00ae  No. 3490  -  70,0 x 36,0 mm", 70.0f, 36.0f, 0.0f, 3, 0.0f, 4.43f, 70, 35, 8},
        {"Zweckform\u00ae  No. 3474  -  70,0 x 37,0 mm", 70.0f, 37.0f, 0.0f, 3, 0.0f, 0.43f, 70, 36, 8},
        {"Zweckform\u00ae  No. 6023  -  63,5 x 38,1 mm", 66.5f, 38.1f, 3.0f, 3, 7.2f, 14.08f, 64, 39, 7},
        {"Zweckform\u00ae  No. 3652  -  70,0 x 42,3 mm", 70.0f, 42.3f, 0.0f, 3, 0.0f, 0.45f, 70, 42, 7},
        {"Zweckform\u00ae  No. 6025  -  63,5 x 46,6 mm", 66.5f, 46.6f, 3.0f, 3, 7.2f, 7.63f, 64, 46, 6},
        {"Zweckform\u00ae  No. 3484  -  105,0 x 37,0 mm", 105.0f, 37.0f, 0.0f, 2, 0.0f, 0.43f, 105, 36, 8},
        {"Zweckform\u00ae  No. 3653  -  105,0 x 42,3 mm", 105.0f, 42.3f, 0.0f, 2, 0.0f, 0.45f, 105, 42, 7},
        {"Zweckform\u00ae  No. 4743  -  96,0 x 42,3 mm", 98.5f, 42.33f, 2.5f, 2, 7.73f, 21.44f, 96, 42, 6},
        {"Zweckform\u00ae  No. 4744  -  96,0 x 50,8 mm", 98.5f, 50.8f, 2.5f, 2, 7.73f, 21.43f, 96, 51, 5},
        {"Zweckform\u00ae  No. 4745  -  96,0 x 63,5 mm", 98.5f, 63.5f, 2.5f, 2, 7.73f, 21.43f, 96, 64, 4},
    }};
    return formate;
}

const TEtikettFormat& EtikettFormat(int index)
{
    const auto& f = EtikettFormate();
    return index >= 0 && index < kEtikettFormate ? f[std::size_t(index)] : f[kEtikettFormatStandard];
}

int EtikettFormatIndex(const QString& text)
{
    if (text.isEmpty())
        return -1;
    const auto& f = EtikettFormate();
    // Compares the whole text, double blanks included, so a text stored before a table entry was
    // reworded is no longer found.
    for (int i = 0; i < kEtikettFormate; ++i)
        if (QString::fromUtf8(f[std::size_t(i)].text) == text)
            return i;
    return -1;
}

TEtikettFonts EtikettAutoFonts(int spalten)
{
    if (spalten <= 2)
        return {12, 8};
    if (spalten == 3)
        return {9, 7};
    return {7, 5};
}

QPoint EtikettZelle(int index, int zeilen)
{
    // Keeps the division from hitting zero. With 8 rows, index 10 lies in column 1, row 2.
    zeilen = std::max(1, zeilen);
    return QPoint(index / zeilen, index % zeilen); // x: column, y: row
}

double EtikettZeileTop(int zeile, double h, bool mitAbsender)
{
    if (mitAbsender)
        return (0.04 + zeile * 0.11) * h;
    return (0.04 + (zeile - 1) * 0.13) * h;
}

double EtikettTextLinks(double randLinks)
{
    // Ten pixels of the original layout at 3.685 pixels a millimetre; on
    // sheets without margin the lines keep 5 mm from the paper's edge.
    constexpr double pixelProMm = 3.685;
    // Margin 0 gives 18 pixels, about 4.88 mm; from margin 5 on it is 10 pixels, about 2.71 mm.
    const int pixel = randLinks >= 5 ? 10 : RundeN((5 - randLinks) * pixelProMm);
    return pixel / pixelProMm;
}

int EtikettAbsenderEinzug(int lead, int fontsize, int absFontsize)
{
    if (absFontsize <= 0)
        return lead;
    // A smaller sender font needs more blanks for the same indent: 4 blanks at 12 points become 6
    // at 8 points.
    return RundeN(double(lead) * fontsize / absFontsize);
}
