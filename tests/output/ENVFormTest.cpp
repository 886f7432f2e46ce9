/*
 * Checks the envelope print from the settings in a TENVPos to the laid-out page. The tests take an
 * envelope from DL, build a report with BuildENVReport and lay it out, then look up printed items
 * by name to compare their text and millimetres. Recipients come from a callback that counts its
 * calls, so a test can also see whether the address source was read. The last test goes one step
 * further, writes a PDF and reads its words back.
 */
#include "output/ENVForm.h"

#include <QTemporaryDir>

#include "core/KR1Cfg.h"
#include "output/DruckFormate.h"
#include "platform/report/Render.h"
#include "tests/support/PdfLesen.h"
#include "tests/support/TestSupport.h"

namespace {

// n recipients "Empfaenger1" ... with a street line each.
std::function<QStringList()> Adressen(int n, int* gelesen)
{
    // The closure writes through the caller's counter, which has to outlive it and is not reset
    // here. Calls after the n-th return seven empty lines, so with n = 0 even the first call is
    // blank.
    return [n, gelesen]() {
        ++*gelesen;
        QStringList z(7, QString());
        if (*gelesen <= n) {
            z[0] = QStringLiteral("Empfaenger%1").arg(*gelesen);
            z[1] = QStringLiteral("Strasse%1").arg(*gelesen);
            z[2] = QStringLiteral("Ort%1").arg(*gelesen);
        }
        return z;
    };
}

TENVPos DL(int empfFont)
{
    // The reset and the font defaults come before the copy of ENVPos, so that p starts from the
    // defaults.
    ResetGlobals();
    SetENVFontDefaults();
    TENVPos p = ENVPos;
    p.Width = 220;
    p.Height = 110;
    p.FormatIndex = kUmschlagDL;
    p.Empfaenger.Left = 110; // shown at 120, 55
    p.Empfaenger.Top = 45;
    p.Empfaenger.FontName = QStringLiteral("DejaVu Sans");
    p.Empfaenger.FontSize = empfFont;
    p.Absender.Left = 5;
    p.Absender.Top = 5;
    p.Absender.FontName = QStringLiteral("DejaVu Sans");
    p.PrintAbsender = true;
    p.AbsenderZeile[0] = QStringLiteral("Absenderin");
    p.Zusatz.Left = 5;
    p.Zusatz.Top = 55;
    p.Zusatzzeile[0] = QStringLiteral("Wichtig");
    p.Briefmarke = true;
    return p;
}

} // namespace

TEST(ENVForm, RecipientLinesStepByHalfTheFontSize)
{
    // Half of 13 is 6.5 and gives 6, half of 15 is 7.5 and gives 8: the step is a whole number of
    // millimetres, and a half goes to the even neighbour.
    const struct { int font; double abstand; } faelle[] = {{12, 6}, {13, 6}, {15, 8}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.font);
        int gelesen = 0;
        report::Report r = BuildENVReport(DL(f.font), false, 1, Adressen(1, &gelesen), {});
        const report::PageModel m = report::Layout(r);
        ASSERT_EQ(m.pageCount(), 1);
        // The page is 5 mm wider than the envelope's 220 mm, while the height stays the same.
        EXPECT_DOUBLE_EQ(m.widthMm, 225);
        EXPECT_DOUBLE_EQ(m.heightMm, 110);
        const auto l0 = m.find(r, QStringLiteral("QRLaEm0"));
        const auto l1 = m.find(r, QStringLiteral("QRLaEm1"));
        ASSERT_EQ(l0.size(), 1u);
        EXPECT_DOUBLE_EQ(l0[0].second.mm.left(), 120);
        EXPECT_DOUBLE_EQ(l0[0].second.mm.top(), 55);
        EXPECT_DOUBLE_EQ(l1[0].second.mm.top() - l0[0].second.mm.top(), f.abstand);
        EXPECT_EQ(l0[0].second.text, QStringLiteral("Empfaenger1"));
    }
}

TEST(ENVForm, StampMarkOnlyWhenAskedAndSenderOnlyWhenPrinted)
{
    int gelesen = 0;
    TENVPos p = DL(12);
    report::Report r = BuildENVReport(p, false, 1, Adressen(1, &gelesen), {});
    report::PageModel m = report::Layout(r);
    const auto marke = m.find(r, QStringLiteral("QRShape1"));
    ASSERT_EQ(marke.size(), 1u);
    EXPECT_NEAR(marke[0].second.mm.width(), 22, 0.1);
    EXPECT_NEAR(marke[0].second.mm.height(), 26, 0.1);
    // 225 - 47 + 10 puts the left edge at 188 mm; with the 22 mm width the mark ends at 210, 15 mm
    // before the page edge.
    EXPECT_NEAR(marke[0].second.mm.right(), 225 - 47 + 10 + 22, 0.1);
    EXPECT_EQ(m.find(r, QStringLiteral("QRLabel0"))[0].second.text, QStringLiteral("Absenderin"));

    p.Briefmarke = false;
    p.PrintAbsender = false;
    r = BuildENVReport(p, false, 1, Adressen(1, &gelesen), {});
    m = report::Layout(r);
    EXPECT_TRUE(m.find(r, QStringLiteral("QRShape1")).empty());
    EXPECT_TRUE(m.find(r, QStringLiteral("QRLabel0")).empty());
}

TEST(ENVForm, TextSourceAndEmptyQueryStillPrintOneEnvelope)
{
    TENVPos p = DL(12);
    p.EmpfaengerZeile[0] = QStringLiteral("Getippt");
    int gelesen = 0;
    report::Report r = BuildENVReport(p, true, 0, Adressen(0, &gelesen), {});
    report::PageModel m = report::Layout(r);
    EXPECT_EQ(m.pageCount(), 1);
    // With typed text as the source the callback is not called at all.
    EXPECT_EQ(gelesen, 0);
    EXPECT_EQ(m.find(r, QStringLiteral("QRLaEm0"))[0].second.text, QStringLiteral("Getippt"));

    r = BuildENVReport(p, false, 0, Adressen(0, &gelesen), {});
    m = report::Layout(r);
    EXPECT_EQ(m.pageCount(), 1);
    EXPECT_TRUE(m.find(r, QStringLiteral("QRLaEm0")).empty());
}

TEST(ENVForm, PictureAtItsCornerEvenWithoutSender)
{
    TENVPos p = DL(12);
    p.PrintAbsender = false;
    p.Grafik = {QString(), 3, 20, 20, 20, 20, 40, 30, true, false};
    // 8 x 6 has the same 4:3 shape as the 40 x 30 mm box, so the picture can fill it without
    // distortion.
    QImage bild(8, 6, QImage::Format_RGB32);
    bild.fill(Qt::red);
    int gelesen = 0;
    report::Report r = BuildENVReport(p, false, 1, Adressen(1, &gelesen), bild);
    const report::PageModel m = report::Layout(r);
    const auto b = m.find(r, QStringLiteral("QRImage1"));
    ASSERT_EQ(b.size(), 1u);
    // Counted from the 220 mm envelope, not from the 225 mm page: left 160, top 60.
    EXPECT_EQ(b[0].second.mm, QRectF(220 - 40 - 20, 110 - 30 - 20, 40, 30)); // from the envelope's edges
    p.Grafik.FileName = QStringLiteral("/nicht/da.jpg");
    EXPECT_TRUE(LoadENVBild(p).isNull());
}

TEST(ENVForm, PdfHas25EnvelopesInOrderAtTheirPositions)
{
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils not installed";
    QTemporaryDir dir;
    int gelesen = 0;
    TENVPos p = DL(12);
    report::Report r = BuildENVReport(p, false, 25, Adressen(25, &gelesen), {});
    const report::PageModel m = report::Layout(r);
    const QString pdf = dir.filePath(QStringLiteral("umschlag.pdf"));
    ASSERT_TRUE(report::WritePdf(r, m, pdf));
    EXPECT_EQ(PdfPageCount(pdf), 25);
    const QSizeF seite = PdfPageSizeMm(pdf);
    EXPECT_NEAR(seite.width(), 225, 0.5);
    EXPECT_NEAR(seite.height(), 110, 0.5);
    const auto words = PdfWords(pdf);
    for (int i = 1; i <= 25; ++i) {
        const auto e = PdfFind(words, QStringLiteral("Empfaenger%1").arg(i));
        // One hit each needs PdfFind to compare whole words, since Empfaenger1 is also the start
        // of Empfaenger10 to Empfaenger19.
        ASSERT_EQ(e.size(), 1u) << i;
        // Pages count from 0, so recipient 1 is on page 0.
        EXPECT_EQ(e[0].page, i - 1);
        EXPECT_NEAR(e[0].mm.left(), 120, 0.5);
        const auto s = PdfFind(words, QStringLiteral("Strasse%1").arg(i));
        ASSERT_EQ(s.size(), 1u);
        EXPECT_NEAR(s[0].mm.top() - e[0].mm.top(), 6, 0.5);
    }
    const auto abs = PdfFind(words, QStringLiteral("Absenderin"));
    ASSERT_EQ(abs.size(), 25u);
    // The sender's Left of 5 prints at 15, the same 10 mm shift that takes the recipient from 110
    // to 120.
    EXPECT_NEAR(abs[0].mm.left(), 15, 0.5);
}
