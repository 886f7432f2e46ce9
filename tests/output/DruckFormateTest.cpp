/*
 * Checks the numbers behind printing envelopes and labels: rounding, automatic layouts, limits for
 * typed and spun positions, picture sizes and the grid of a label sheet. The functions are called
 * directly with plain values and need no printer, dialog or fixture. Most tests walk a table of
 * cases, and rounding half to even runs through several of the expected results.
 */
#include "output/DruckFormate.h"

#include <cmath>

#include "tests/support/TestSupport.h"

// Halves go to the even neighbour, so 4.5 gives 4 where ordinary rounding would give 5. The line
// steps and the sender indent further down depend on this.
TEST(DruckFormate, RundeNGoesToEven)
{
    EXPECT_EQ(RundeN(4.5), 4);
    EXPECT_EQ(RundeN(5.5), 6);
    EXPECT_EQ(RundeN(-17.4), -17);
    EXPECT_EQ(RundeN(-0.5), 0);
}

TEST(DruckFormate, EnvelopeFormatsGiveTheirAutomaticLayout)
{
    // The captions name the short side first, while w is the long one, since the envelope lies
    // crosswise. The recipient positions fit 0.7 w - 34 and 0.7 h - 22, rounded: 220 x 110 gives
    // 120 and 55. The extra text starts 10 below the recipient in each row.
    const struct {
        int index;
        QString text;
        int w, h;
        QPoint empf, zus;
        int fAbs, fEmpf, fZus;
    } faelle[] = {
        {1, "Umschlag C4 229 x 324 mm", 324, 229, {193, 138}, {27, 148}, 13, 19, 28},
        {2, "Umschlag C5 162 x 229 mm", 229, 162, {126, 91}, {16, 101}, 11, 15, 16},
        {3, "Umschlag DL 110 x 220 mm", 220, 110, {120, 55}, {15, 65}, 10, 13, 12},
        {4, "Umschlag C6 114 x 162 mm", 162, 114, {79, 58}, {8, 68}, 9, 12, 8}, // extra text left of the typed minimum
        {5, "Umschlag B4 250 x 353 mm", 353, 250, {213, 153}, {31, 163}, 14, 20, 31},
        {6, "Umschlag B5 176 x 250 mm", 250, 176, {141, 101}, {18, 111}, 11, 15, 19},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.index);
        // The cases start at index 1 because entry 0 is the user-defined format, checked after the
        // loop.
        const TUmschlagFormat& format = UmschlagFormate()[std::size_t(f.index)];
        EXPECT_EQ(QString::fromUtf8(format.text), f.text);
        EXPECT_EQ(format.breite, f.w);
        EXPECT_EQ(format.hoehe, f.h);
        const TUmschlagAuto a = UmschlagAutomatik(f.w, f.h);
        EXPECT_EQ(a.empfaenger, f.empf);
        EXPECT_EQ(a.zusatz, f.zus);
        EXPECT_EQ(a.absender, QPoint(15, 15));
        EXPECT_EQ(a.fontAbsender, f.fAbs);
        EXPECT_EQ(a.fontEmpfaenger, f.fEmpf);
        EXPECT_EQ(a.fontZusatz, f.fZus);
    }
    EXPECT_EQ(QString::fromUtf8(UmschlagFormate()[0].text), QStringLiteral("Benutzerdefiniert"));
}

// Typing and spinning have different limits for the same field, so each has its own function. Both
// pull a value outside the range to the nearest limit instead of refusing it.
TEST(DruckFormate, EnvelopePositionLimits)
{
    using F = TUmschlagPosFeld;
    const int w = 220, h = 110;
    // Typing 10 into the extra-text top is accepted; spinning stops at 60.
    EXPECT_EQ(UmschlagPosTippen(F::ZusatzTop, 10, w, h), 10);
    // The arguments are the present value and the step: 61 - 1 reaches the limit of 60, and a
    // further step down stays there.
    EXPECT_EQ(UmschlagPosSpin(F::ZusatzTop, 61, -1, w, h), 60);
    EXPECT_EQ(UmschlagPosSpin(F::ZusatzTop, 60, -1, w, h), 60);
    // The expected limits belong to this envelope of 220 x 110 and have to be worked out anew if w
    // or h changes.
    const struct { F feld; int getippt; int erwartet; } faelle[] = {
        {F::AbsenderLeft, 3, 10},    {F::AbsenderLeft, 500, 120},  {F::AbsenderTop, 100, 45},
        {F::EmpfaengerLeft, 200, 140}, {F::EmpfaengerTop, 5, 20}, {F::EmpfaengerTop, 99, 55},
        {F::ZusatzLeft, 150, 100},   {F::ZusatzTop, 99, 70},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.feld));
        EXPECT_EQ(UmschlagPosTippen(f.feld, f.getippt, w, h), f.erwartet);
    }
    // The recipient's top may be spun 3 mm further than typed.
    EXPECT_EQ(UmschlagPosSpin(F::EmpfaengerTop, 57, 1, w, h), 58);
    EXPECT_EQ(UmschlagPosSpin(F::EmpfaengerTop, 58, 1, w, h), 58);
    EXPECT_EQ(UmschlagPosFehlercode(F::AbsenderLeft), 2040);
    EXPECT_EQ(UmschlagPosFehlercode(F::ZusatzTop), 2090);
}

// The step is half the font size, rounded half to even: 13 gives 6.5 and so 6, 15 gives 7.5 and so
// 8.
TEST(DruckFormate, EnvelopeLineSteps)
{
    EXPECT_EQ(UmschlagZeilenabstand(12), 6);
    EXPECT_EQ(UmschlagZeilenabstand(13), 6);
    EXPECT_EQ(UmschlagZeilenabstand(15), 8);
    EXPECT_EQ(UmschlagVorschauZeilenabstand(12, 110), 14);
}

TEST(DruckFormate, PictureFitIsDirectAndSafe)
{
    // The smaller of the two side ratios decides. For 80 x 30 these are 40/80 and 30/30, so 0.5
    // gives 40 x 15; for 10 x 20 they are 4 and 1.5, so 1.5 gives 15 x 30.
    const struct { QSizeF bild; QSizeF rahmen; QSize erwartet; } faelle[] = {
        {{400, 300}, {40, 30}, {40, 30}},    // shrink to exactly the frame
        {{80, 30}, {40, 30}, {40, 15}},      // width limits
        {{10, 20}, {40, 30}, {15, 30}},      // grow until the height reaches the frame
        {{0, 0}, {40, 30}, {40, 30}},        // unreadable picture: the frame
        {{1e9, 1}, {40, 30}, {40, 0}},       // extreme ratio, no stall
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bild.width());
        const QSize s = PassendeBildgroesse(f.bild, f.rahmen);
        EXPECT_NEAR(s.width(), f.erwartet.width(), 1);
        EXPECT_NEAR(s.height(), f.erwartet.height(), 1);
        EXPECT_LE(s.width(), std::max(f.rahmen.width(), 0.0) + 1);
    }
    // The step loop's result: 1.01 steps, nearest integers.
    double w = 100, h = 50;
    // The loop takes 93 steps here and ends at about 39.64 x 19.82, which rounds to 40 x 20. The
    // direct calculation has to arrive at the same size.
    while (w > 40 || h > 30) {
        w /= 1.01;
        h /= 1.01;
    }
    EXPECT_EQ(PassendeBildgroesse({100, 50}, {40, 30}), QSize(RundeN(w), RundeN(h)));
    // A frame without width leaves no room, so both sides become 0.
    EXPECT_EQ(PassendeBildgroesse({100, 50}, {0, 30}), QSize(0, 0));
}

// Index 0 is top left, 1 bottom left, 2 top right and 3 bottom right. The four margins (left, top,
// right, bottom) all differ, so a mix-up shows in the result.
TEST(DruckFormate, PictureCorner)
{
    const QSize bild(40, 30);
    EXPECT_EQ(UmschlagBildPosition(0, bild, 220, 110, 20, 21, 22, 23), QPoint(20, 21));
    EXPECT_EQ(UmschlagBildPosition(1, bild, 220, 110, 20, 21, 22, 23), QPoint(20, 110 - 30 - 23));
    EXPECT_EQ(UmschlagBildPosition(2, bild, 220, 110, 20, 21, 22, 23), QPoint(220 - 40 - 22, 21));
    EXPECT_EQ(UmschlagBildPosition(3, bild, 220, 110, 20, 21, 22, 23), QPoint(220 - 40 - 22, 110 - 30 - 23));
}

TEST(DruckFormate, LabelSheetsFitTheirRowsOnA4)
{
    // One entry per label format, in the order of EtikettFormate(). Both arrays have to grow along
    // with kEtikettFormate, as the loop indexes them up to that count.
    const int zeilen[] = {8, 6, 10, 9, 8, 8, 7, 7, 6, 8, 7, 6, 5, 4};
    const int spalten[] = {3, 2, 4, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2};
    for (int i = 0; i < kEtikettFormate; ++i) {
        SCOPED_TRACE(i);
        const TEtikettFormat& f = EtikettFormate()[std::size_t(i)];
        EXPECT_EQ(f.zeilen, zeilen[i]);
        EXPECT_EQ(f.spalten, spalten[i]);
        // What the page's margins leave (bottom = top - 2) holds exactly these rows.
        const double frei = 297 - f.randOben - (f.randOben - 2);
        // Fails for too few rows as well as too many. With the top margin of 21.44, for example,
        // 297 - 21.44 - 19.44 leaves 256.12, so six rows need a height above 36.59 and up to
        // 42.69.
        EXPECT_EQ(int(std::floor(frei / f.hoehe)), f.zeilen);
        // The columns, one band width apart, fit on the sheet.
        EXPECT_LE(f.randLinks + f.spalten * f.bandbreite - f.spaltenabstand, 210.0f);
        EXPECT_LE(f.zeilen * f.spalten, 40);
    }
    EXPECT_EQ(EtikettFormatIndex(QStringLiteral("Zweckform\u00ae  No. 4780  -  48,5 x 25,4 mm")), 2);
    EXPECT_EQ(EtikettFormatIndex(QStringLiteral("unbekannt")), -1);
    // Comparing addresses shows that an index out of range yields the standard entry of the table
    // itself.
    EXPECT_EQ(&EtikettFormat(99), &EtikettFormate()[kEtikettFormatStandard]);
    EXPECT_FLOAT_EQ(EtikettFormate()[1].randOben, 21.44f);
}

TEST(DruckFormate, LabelCellsRunDownEachColumn)
{
    // 4 x 10: the cell captioned "11" (index 10) tops column 2.
    EXPECT_EQ(EtikettZelle(10, 10), QPoint(1, 0));
    EXPECT_EQ(EtikettZelle(9, 10), QPoint(0, 9));
    EXPECT_EQ(EtikettZelle(39, 10), QPoint(3, 9));
    // 3 x 8: start cell "8" is the last of column 1.
    EXPECT_EQ(EtikettZelle(7, 8), QPoint(0, 7));
}

TEST(DruckFormate, LabelLinesFontsAndIndent)
{
    // The indent is scaled by address font over sender font: 3 x 12 / 8 = 4.5 goes to the even 4,
    // and 3 x 9 / 7 = 3.86 goes up to 4.
    EXPECT_EQ(EtikettAbsenderEinzug(3, 12, 8), 4); // N(4.5)
    EXPECT_EQ(EtikettAbsenderEinzug(3, 9, 7), 4);  // N(3.86)
    EXPECT_EQ(EtikettAbsenderEinzug(0, 9, 7), 0);
    EXPECT_DOUBLE_EQ(EtikettZeileTop(0, 36, true), 0.04 * 36);
    EXPECT_DOUBLE_EQ(EtikettZeileTop(2, 36, true), (0.04 + 0.22) * 36);
    EXPECT_DOUBLE_EQ(EtikettZeileTop(1, 36, false), 0.04 * 36); // moves up without the sender
    EXPECT_DOUBLE_EQ(EtikettZeileTop(3, 36, false), (0.04 + 0.26) * 36);
    EXPECT_NEAR(EtikettTextLinks(8), 2.71, 0.01);
    // The 18.425 pixels are rounded to 18 before the division by 3.685, giving about 4.88 and not
    // 5.
    EXPECT_NEAR(EtikettTextLinks(0), 18 / 3.685, 0.01); // N(18.425) pixels
    // More columns mean narrower labels and smaller fonts. The pairs 12/8 and 9/7 are the ones
    // used for the indent above.
    const struct { int spalten; int adresse; int absender; } fonts[] = {{2, 12, 8}, {3, 9, 7}, {4, 7, 5}};
    for (const auto& f : fonts) {
        EXPECT_EQ(EtikettAutoFonts(f.spalten).adresse, f.adresse);
        EXPECT_EQ(EtikettAutoFonts(f.spalten).absender, f.absender);
    }
}
