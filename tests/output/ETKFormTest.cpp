/*
 * Checks how address labels are laid out on a sheet, by building a report with BuildETKReport,
 * laying it out and comparing rows and positions in millimetres. Sheet supplies the settings for
 * one label format, and Adressen a callback that numbers its addresses by call, so a printed name
 * tells which call filled a label. The tests cover serial print with blank start cells, repeated
 * labels, an empty run and the label pitch measured in a PDF.
 */
#include "output/ETKForm.h"

#include <QTemporaryDir>

#include "core/KR1Cfg.h"
#include "output/DruckFormate.h"
#include "platform/report/Render.h"
#include "tests/support/PdfLesen.h"
#include "tests/support/TestSupport.h"

namespace {

std::function<QStringList()> Adressen(int* gelesen)
{
    // There is no end of data here: the report has to stop by the count it was given, and gelesen
    // shows how many addresses it fetched.
    return [gelesen]() {
        ++*gelesen;
        QStringList z(7, QString());
        z[0] = QStringLiteral("Name%1").arg(*gelesen);
        z[1] = QStringLiteral("Weg%1").arg(*gelesen);
        return z;
    };
}

TETKPos Sheet(int format)
{
    ResetGlobals();
    SetETKFontDefaults();
    TETKPos p = ETKPos;
    p.FormatIndex = format;
    p.Fontname = p.AbsFontname = QStringLiteral("DejaVu Sans");
    p.Absender = QStringLiteral("Von Hier");
    p.PrintAbsender = true;
    return p;
}

// The label of each detail row: its top left corner (the band's origin).
QPointF Zelle(const report::Report& r, const report::PageModel& m, int row)
{
    // Rows count from 1. The x is brought back from the text towards the cell, while y stays the
    // top of the text, so a check on y adds EtikettZeileTop. A row without a QRLabel1 gives (0,
    // 0).
    for (const auto& [page, item] : m.find(r, QStringLiteral("QRLabel1")))
        if (item.row == row)
            return QPointF(item.mm.left() - EtikettTextLinks(EtikettFormat(0).randLinks), item.mm.top());
    return {};
}

} // namespace

TEST(ETKForm, SerialLabelsFillEachSheetAndLeaveTheStartCellsBlank)
{
    // Format 4 (3 x 8): start cell "8" leaves seven labels blank.
    TETKPos p = Sheet(4);
    p.StartIndex = 7;
    int gelesen = 0;
    report::Report r = BuildETKReport(p, 30, Adressen(&gelesen));
    const report::PageModel m = report::Layout(r);
    // 30 addresses and 7 blank cells make 37 rows, yet the callback runs only for the 30. On
    // sheets of 24 that needs two pages.
    EXPECT_EQ(m.rowCount, 37);
    EXPECT_EQ(gelesen, 30);
    EXPECT_EQ(m.pageCount(), 2); // 24 labels a sheet
    const auto zeilen = m.find(r, QStringLiteral("QRLabel1"));
    ASSERT_EQ(zeilen.size(), 30u); // the seven blank cells print nothing
    EXPECT_EQ(zeilen.front().second.row, 8);
    // The first address sits in cell 8: bottom of column 1.
    for (const auto& [page, item] : zeilen)
        if (item.row == 8) {
            EXPECT_EQ(item.text, QStringLiteral("Name1"));
            // Row 8 has seven labels of 36 mm above it: 4.43 + 252 = 256.43 mm, plus the offset of
            // the first text line.
            EXPECT_NEAR(item.mm.top(), 4.43 + 7 * 36 + EtikettZeileTop(1, 36, true), 1e-4);
        }
    // Cells 9 and 17 top columns 2 and 3, one band width apart.
    EXPECT_NEAR(Zelle(r, m, 17).x() - Zelle(r, m, 9).x(), 70, 1e-4);
    // Cells run down a column of eight before the next column starts, so 9 and 17 share the top
    // row.
    EXPECT_NEAR(Zelle(r, m, 17).y(), Zelle(r, m, 9).y(), 1e-4);
    EXPECT_NEAR(Zelle(r, m, 9).y(), 4.43 + EtikettZeileTop(1, 36, true), 1e-4);
}

TEST(ETKForm, MultiplePrintRepeatsOneLabelAndIndentsTheSender)
{
    TETKPos p = Sheet(1);
    p.Mehrfachdruck = true;
    p.Quelle = 0;
    p.Lead = 3;
    p.Fontsize = 12;
    p.AbsFontsize = 8;
    int gelesen = 0;
    const QStringList fest{QStringLiteral("Frau A"), QStringLiteral("Gasse 1")};
    report::Report r = BuildETKReport(p, 5, [&] { ++gelesen; return fest + QStringList(5, QString()); });
    const report::PageModel m = report::Layout(r);
    const auto zeilen = m.find(r, QStringLiteral("QRLabel1"));
    ASSERT_EQ(zeilen.size(), 5u);
    for (const auto& [page, item] : zeilen)
        EXPECT_EQ(item.text, QStringLiteral("   Frau A"));
    // The lead of 3 blanks is scaled by the two font sizes, 3 * 12 / 8 = 4.5, which indents the
    // smaller type about as far as the address; the half rounds to the even 4.
    EXPECT_EQ(m.find(r, QStringLiteral("QRLabel0"))[0].second.text, QStringLiteral("    Von Hier")); // N(4.5) = 4

    // Text source: the typed lines; without the sender the address moves up.
    p.Quelle = 1;
    p.PrintAbsender = false;
    p.Zeile[0] = QStringLiteral("Getippt");
    // Typed lines need no callback; calling an empty std::function would throw.
    r = BuildETKReport(p, 2, nullptr);
    const report::PageModel m2 = report::Layout(r);
    EXPECT_TRUE(m2.find(r, QStringLiteral("QRLabel0")).empty());
    const auto erste = m2.find(r, QStringLiteral("QRLabel1"));
    ASSERT_EQ(erste.size(), 2u);
    EXPECT_EQ(erste[0].second.text, QStringLiteral("   Getippt"));
    // The first line stands 0.04 * 42.33 = 1.69 mm below 21.44, at about 23.13 mm.
    EXPECT_NEAR(erste[0].second.mm.top(), 21.44 + 0.04 * 42.33, 1e-3);
}

TEST(ETKForm, EmptySerialPrintStillLeavesTheBlankCells)
{
    TETKPos p = Sheet(2);
    p.StartIndex = 3;
    int gelesen = 0;
    report::Report r = BuildETKReport(p, 0, Adressen(&gelesen));
    const report::PageModel m = report::Layout(r);
    EXPECT_EQ(m.rowCount, 3);
    // Blank cells alone make up the rows here, and none of them asks for an address.
    EXPECT_EQ(gelesen, 0);
}

TEST(ETKForm, PdfLabelPitchOnThreeByEightAndFourByTen)
{
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils not installed";
    const struct { int format; double pitchX; double pitchY; int proSeite; } faelle[] = {
        {4, 70, 36, 24},   // 3 x 8
        {2, 48.5, 25.4, 40}, // 4 x 10
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.format);
        QTemporaryDir dir;
        TETKPos p = Sheet(f.format);
        int gelesen = 0;
        // One address more than a sheet holds forces a second page.
        report::Report r = BuildETKReport(p, f.proSeite + 1, Adressen(&gelesen));
        const report::PageModel m = report::Layout(r);
        const QString pdf = dir.filePath(QStringLiteral("etiketten.pdf"));
        ASSERT_TRUE(report::WritePdf(r, m, pdf));
        EXPECT_EQ(PdfPageCount(pdf), 2);
        const QSizeF seite = PdfPageSizeMm(pdf);
        EXPECT_NEAR(seite.width(), 210, 0.5);
        EXPECT_NEAR(seite.height(), 297, 0.5);
        const auto words = PdfWords(pdf);
        const int zeilen = EtikettFormat(f.format).zeilen;
        const PdfWord eins = PdfFind(words, QStringLiteral("Name1")).at(0);
        const PdfWord zwei = PdfFind(words, QStringLiteral("Name2")).at(0);
        // The label beside the first one comes a full column later: Name9 with 8 rows, Name11 with
        // 10.
        const PdfWord nebenan = PdfFind(words, QStringLiteral("Name%1").arg(zeilen + 1)).at(0);
        const PdfWord naechste = PdfFind(words, QStringLiteral("Name%1").arg(f.proSeite + 1)).at(0);
        EXPECT_NEAR(eins.mm.left(), EtikettFormat(f.format).randLinks + EtikettTextLinks(EtikettFormat(f.format).randLinks), 0.5);
        EXPECT_NEAR(zwei.mm.top() - eins.mm.top(), f.pitchY, 0.5);
        EXPECT_NEAR(zwei.mm.left(), eins.mm.left(), 0.5);
        EXPECT_NEAR(nebenan.mm.left() - eins.mm.left(), f.pitchX, 0.5);
        EXPECT_NEAR(nebenan.mm.top(), eins.mm.top(), 0.5);
        EXPECT_EQ(naechste.page, 1);
        EXPECT_NEAR(naechste.mm.top(), eins.mm.top(), 0.5);
    }
}
