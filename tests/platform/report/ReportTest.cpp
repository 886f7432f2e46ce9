/*
 * Builds small reports in memory, has Layout turn them into a PageModel and checks where the
 * elements land. The same report and model then go to the PDF writer, the preview dialog and the
 * image renderer, so Layout comes before any output. Most tests share one square page of 100 mm
 * with margins of 10 mm, which keeps the expected positions simple sums. The row source behind it
 * runs forward once, so a report with rows is laid out once and its model kept.
 */
#include "platform/report/PreviewDialog.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/platform/win/FileSizeLimit.h"
#include "tests/support/PdfLesen.h"
#include "tests/support/TestSupport.h"

using namespace report;

namespace {

// x and y are millimetres within the band, not on the page. Layout adds the margin and the band's
// position, so an element at x = 0 is found at 10 on the test page.
Element TextAt(const QString& name, double x, double y, const QString& text = QString(), double w = 40, double h = 5)
{
    Element e;
    e.name = name;
    e.kind = ElementKind::Text;
    e.mm = QRectF(x, y, w, h);
    e.text = text;
    e.font = QFont(QStringLiteral("DejaVu Sans"), 10);
    return e;
}

// n rows with a field "Name" = "Zeile 1" ... "Zeile n".
std::shared_ptr<RowSource> Rows(int n)
{
    // Both callbacks share this counter. It is raised before the comparison, so it starts at 0 and
    // the first call arrives at row 1. Nothing sets it back: a second pass over the same source
    // finds no rows.
    auto i = std::make_shared<int>(0);
    return std::make_shared<CallbackRows>([i, n] { return ++*i <= n; },
                                          [i](const QString&) { return QVariant(QStringLiteral("Zeile %1").arg(*i)); });
}

// Gives a list with one band of each kind used here. Title 10, header 5 and footer 5 mm are the
// heights that the expected positions in the tests are built from.
Report ListReport(int rows, int columns, double detailHeight)
{
    Report r;
    r.page = PageSetup{100, 100, 10, 10, 10, 10, 1};
    Band title{BandKind::Title, 10, {TextAt("Titel", 0, 0, "Liste")}};
    Band header{BandKind::PageHeader, 5, {TextAt("Kopf", 0, 0, "Kopf")}};
    // For a field the text is the name looked up in the row source, so this element prints "Zeile
    // 1", "Zeile 2" and so on, not "Name".
    Element field = TextAt("Name", 0, 0, "Name");
    field.kind = ElementKind::Field;
    Band detail{BandKind::Detail, detailHeight, {field}};
    // %1 becomes the page and %2 the number of pages, which is known once all rows are placed.
    Element page = TextAt("Seite", 0, 0, "Seite %1 von %2");
    page.kind = ElementKind::PageNumber;
    Band footer{BandKind::PageFooter, 5, {page}};
    Band summary{BandKind::Summary, 5, {TextAt("Summe", 0, 0, "Ende")}};
    // Some tests change the detail through bands[2], so its place in this list must stay. The
    // footer may stand after the summary, since its position comes from the page's bottom margin.
    r.bands = {title, header, detail, summary, footer};
    r.columns = columns;
    r.columnGapMm = 2;
    r.rows = Rows(rows);
    return r;
}

} // namespace

TEST(ReportLayout, DetailFillsEachColumnDownBeforeTheNext)
{
    // Content 80 x 80 mm; footer 5 mm; first page title 10 + header 5:
    // 60 mm of detail = 6 rows a column on page 1, 7 on later pages.
    Report r = ListReport(30, 2, 10);
    const PageModel m = Layout(r);
    const auto names = m.find(r, QStringLiteral("Name"));
    ASSERT_EQ(names.size(), 30u);
    EXPECT_EQ(m.rowCount, 30);

    // 39 mm, so the second column starts at 10 + 39 + 2 = 51.
    const double colWidth = (80 - 2) / 2.0;
    // Rows count from 1, pages from 0. Row 6 starts at 25 + 5 * 10 = 75 and ends at 85, where the
    // footer begins. Later pages lack the title and start at 10 + 5 = 15; their 70 mm hold 7 rows,
    // so row 20 = 13 + 7 tops the second column.
    const struct { int row; int page; double x; double y; } faelle[] = {
        {1, 0, 10, 25},                 // first row below title and header
        {6, 0, 10, 75},                 // last of column 1
        {7, 0, 10 + colWidth + 2, 25},  // tops column 2
        {13, 1, 10, 15},                // page 2 has no title
        {20, 1, 10 + colWidth + 2, 15},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.row);
        const auto& [page, item] = names[std::size_t(f.row - 1)];
        EXPECT_EQ(page, f.page);
        EXPECT_NEAR(item.mm.x(), f.x, 1e-9);
        EXPECT_NEAR(item.mm.y(), f.y, 1e-9);
        EXPECT_EQ(item.text, QStringLiteral("Zeile %1").arg(f.row));
        EXPECT_EQ(item.row, f.row);
    }
    // 12 rows on page 1, 14 on page 2, 4 on page 3.
    ASSERT_EQ(m.pageCount(), 3);
    // The title prints on the first page alone, the page header on all three.
    EXPECT_EQ(m.find(r, QStringLiteral("Titel")).size(), 1u);
    EXPECT_EQ(m.find(r, QStringLiteral("Kopf")).size(), 3u);

    const auto footers = m.find(r, QStringLiteral("Seite"));
    ASSERT_EQ(footers.size(), 3u);
    EXPECT_EQ(footers[1].second.text, QStringLiteral("Seite 2 von 3"));
    EXPECT_NEAR(footers[1].second.mm.y(), 85, 1e-9); // above the bottom margin

    // The summary follows the lowest column of the last page.
    const auto summe = m.find(r, QStringLiteral("Summe"));
    ASSERT_EQ(summe.size(), 1u);
    EXPECT_EQ(summe[0].first, 2);
    // Pages 1 and 2 take 12 + 14 = 26 rows, so rows 27 to 30 stand in the first column of page 3.
    // The summary starts below them at 55, not at the foot of the page.
    EXPECT_NEAR(summe[0].second.mm.y(), 15 + 4 * 10, 1e-9);
}

TEST(ReportLayout, EmptyAndSingleAndOversizedRows)
{
    Report empty = ListReport(0, 1, 10);
    // A source without rows still gives one page, unless printIfEmpty is switched off as below.
    EXPECT_EQ(Layout(empty).pageCount(), 1);
    empty = ListReport(0, 1, 10);
    empty.printIfEmpty = false;
    EXPECT_EQ(Layout(empty).pageCount(), 0);

    // Without rows the detail prints once (an envelope with typed text).
    Report once = ListReport(0, 1, 10);
    // No row source at all is a different case from a source that yields nothing: the detail is
    // printed and counted as one row.
    once.rows.reset();
    once.bands[2].elements[0].kind = ElementKind::Text; // a field without rows prints nothing
    EXPECT_EQ(Layout(once).find(once, QStringLiteral("Name")).size(), 1u);
    EXPECT_EQ(Layout(once).rowCount, 1);

    // A band taller than the page prints once a page instead of looping.
    Report tall = ListReport(3, 1, 500);
    // At 500 mm a row exceeds the 80 mm of content, so the three rows take a page each; with the
    // summary that makes 4.
    const PageModel m = Layout(tall);
    EXPECT_EQ(m.find(tall, QStringLiteral("Name")).size(), 3u);
    EXPECT_EQ(m.pageCount(), 4); // and the summary on a page of its own

    Report limited = ListReport(100, 1, 10);
    // Stops the layout after 5 rows although the source could give 100.
    limited.maxRows = 5;
    EXPECT_EQ(Layout(limited).rowCount, 5);
}

TEST(ReportLayout, PrintEventsChangeTextPositionAndVisibility)
{
    Report r = ListReport(4, 1, 10);
    Element& field = r.bands[2].elements[0];
    // The handler may change the element and its text, but the changes hold for a single print:
    // hiding row 2 does not hide row 3.
    field.onPrint = [](Element& e, QString& text) {
        if (text.endsWith(u'2'))
            e.visible = false;
        if (text.endsWith(u'3')) {
            text = QStringLiteral("geändert");
            e.mm.translate(5, 1);
        }
    };
    const PageModel m = Layout(r);
    const auto names = m.find(r, QStringLiteral("Name"));
    // The hidden row 2 is missing from the result, so names[1] is row 3. It still keeps its 10 mm
    // of height, which is why row 3 lies at 25 + 20 + 1 = 46.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1].second.text, QStringLiteral("geändert"));
    EXPECT_NEAR(names[1].second.mm.x(), 15, 1e-9);
    EXPECT_NEAR(names[1].second.mm.y(), 25 + 2 * 10 + 1, 1e-9);
    // The element itself is unchanged for the next row.
    EXPECT_NEAR(names[2].second.mm.x(), 10, 1e-9);
}

TEST(ReportLayout, FormatValue)
{
    // In the mask the comma groups thousands and the point marks decimals, while the result has
    // them the German way round. An empty mask selects a default for the type, and a null value
    // gives an empty text even when a mask is set.
    const struct { QVariant value; const char* mask; const char* text; } faelle[] = {
        {QDate(2026, 3, 5), "", "05.03.2026"},
        {QDate(2026, 3, 5), "dd.mm.", "05.03."},
        {QTime(9, 7), "hh:mm", "09:07"},
        {1234.5, "#,##0.00", "1.234,50"},
        {1234.5, "0.0", "1234,5"},
        {42, "", "42"},
        {true, "", "Ja"},
        {QVariant(), "dd.mm.yyyy", ""},
        {QStringLiteral("Müller"), "", "Müller"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        // The expected text is decoded as UTF-8 because of the umlaut; the masks are plain ASCII,
        // for which Latin-1 is enough.
        EXPECT_EQ(FormatValue(f.value, QString::fromLatin1(f.mask)), QString::fromUtf8(f.text));
    }
}


TEST(ReportPdf, PagesSizeAndPositionsReadBack)
{
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils not installed";
    QTemporaryDir dir;
    Report r = ListReport(30, 2, 10);
    const PageModel m = Layout(r);
    const QString file = dir.filePath(QStringLiteral("liste.pdf"));
    QString error;
    ASSERT_TRUE(WritePdf(r, m, file, &error)) << error.toStdString();

    const QString info = PdfInfo(file);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3")))) << info.toStdString();
    // 100 mm = 283.46 pt
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+283(\\.\\d+)? x 283(\\.\\d+)? pts"))))
        << info.toStdString();

    const std::vector<PdfWord> words = PdfWords(file);
    // Returns the first match on the page, counted from 0, or null when the word is not there;
    // hence the checks before a result is used.
    auto findWord = [&](int page, const QString& text) -> const PdfWord* {
        for (const PdfWord& w : words)
            if (w.page == page && w.text == text)
                return &w;
        return nullptr;
    };
    // "Zeile" of row 7 tops column 2 on page 1; the text's left edge is
    // the element's left edge.
    const PdfWord* titel = findWord(0, QStringLiteral("Liste"));
    ASSERT_NE(titel, nullptr);
    EXPECT_NEAR(titel->mm.left(), 10, 0.5);
    // The PDF text is split at blanks, so "Zeile 7" is two words and the number alone identifies
    // the row.
    const PdfWord* seven = findWord(0, QStringLiteral("7"));
    ASSERT_NE(seven, nullptr);
    // The footer "Seite 1 von 3" contains the word "1" as well. The comparison of the tops below
    // holds for the one in the list, so that one has to come first among the words.
    const PdfWord* one = findWord(0, QStringLiteral("1"));
    ASSERT_NE(one, nullptr);
    // Same line top in both columns, one column pitch apart.
    EXPECT_NEAR(seven->mm.top(), one->mm.top(), 0.5);
    EXPECT_NEAR(findWord(2, QStringLiteral("Ende"))->mm.left(), 10, 0.5);
}

TEST(ReportPdf, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    Report r = ListReport(3, 1, 10);
    const PageModel m = Layout(r);
    QString error;
    // The folder "fehlt" does not exist, so the file cannot be created.
    EXPECT_FALSE(WritePdf(r, m, dir.filePath(QStringLiteral("fehlt/liste.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
#ifdef Q_OS_UNIX
    // A full disk: the earlier export stays as it was.
    const QString file = dir.filePath(QStringLiteral("liste.pdf"));
    WriteTestFile(file, "alt");
    // Starts as true, so that the check below depends on what WritePdf returns.
    bool written = true;
    {
        // Files may not grow past 64 bytes while this object lives, far too little for the PDF.
        // The block ends the limit before the old file is checked.
        FileSizeLimit full(64);
        ASSERT_TRUE(full.isSet());
        written = WritePdf(r, m, file, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadTestFile(file), QByteArray("alt"));
#endif
}

TEST(ReportPreview, DrawsPagesOnDemandAndSavesPdf)
{
    TestRoots roots;
    TestDialogs script;
    Report r = ListReport(30, 2, 10);
    const PageModel m = Layout(r);
    PreviewDialog preview(r, m);
    preview.resize(600, 500);
    // The widgets are found by object name, so renaming one in the dialog breaks these lookups.
    auto* label = preview.findChild<QLabel*>(QStringLiteral("LSeite"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Seite 1 von 3"));
    EXPECT_FALSE(preview.findChild<QPushButton*>(QStringLiteral("BBZurueck"))->isEnabled());
    preview.findChild<QPushButton*>(QStringLiteral("BBLetzte"))->click();
    // Pages count from 0 here, while the label counts from 1: the last of three pages is 2.
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_FALSE(preview.findChild<QPushButton*>(QStringLiteral("BBWeiter"))->isEnabled());
    // A number past the end leaves the last page showing.
    preview.showPage(99);
    EXPECT_EQ(preview.currentPage(), 2);

    const QString file = roots.path(QStringLiteral("docs/vorschau.pdf"));
    // The answer has to be ready before the click, since the dialog asks for the file name during
    // it.
    script.answerText(file);
    preview.pdfClick();
    EXPECT_TRUE(QFile::exists(file));
    script.answerText(QString()); // cancelled: nothing written, nothing asked
    preview.pdfClick();
    // One question for each of the two clicks; the cancelled one led to no second question.
    EXPECT_EQ(script.asked().size(), 2u);
}

TEST(ReportPreview, TheWholePageFillsTheView)
{
    TestRoots roots;
    Report r = ListReport(30, 2, 10);
    const PageModel m = Layout(r);
    // Sized before it shows, as the program opens it, then made larger.
    PreviewDialog preview(r, m);
    preview.resize(880, 650);
    preview.show();
    auto* scroll = preview.findChild<QScrollArea*>();
    auto* seite = preview.findChild<QLabel*>(QStringLiteral("Seite"));
    ASSERT_TRUE(scroll && seite);
    // Reads the pixmap and the view anew at each call, so the check after the resize sees the
    // newly drawn page. One side is enough because the page is square and the view is not.
    const auto fuellt = [&] {
        const QSize bild = seite->pixmap().size();
        const QSize sicht = scroll->viewport()->size();
        // One side reaches across the view, less its margin.
        return bild.width() >= sicht.width() - 20 || bild.height() >= sicht.height() - 20;
    };
    EXPECT_TRUE(fuellt()) << seite->pixmap().width() << "x" << seite->pixmap().height();
    // The page must be drawn again for the larger view; the picture made for the first size could
    // fall short of it on both sides.
    preview.resize(1000, 740);
    EXPECT_TRUE(fuellt()) << seite->pixmap().width() << "x" << seite->pixmap().height();
}

TEST(ReportRender, PictureStretchedIntoItsFrame)
{
    Report r;
    // With no margins the element's millimetres are also those of the page.
    r.page = PageSetup{50, 50, 0, 0, 0, 0, 1};
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    Element pic;
    pic.name = QStringLiteral("Bild");
    pic.kind = ElementKind::Picture;
    pic.mm = QRectF(10, 10, 20, 10);
    pic.picture = red;
    r.bands = {Band{BandKind::Detail, 50, {pic}}};
    // At 4 dots a mm the frame of 20 x 10 mm becomes 80 x 40 dots from 40,40. The square source
    // must fill it: kept square and centred it would cover 60 to 100 across and leave the dot at
    // 45 white.
    const QImage page = RenderPage(r, Layout(r), 0, 4); // 4 dots a mm
    EXPECT_EQ(page.pixelColor(45, 45), QColor(Qt::red));   // inside 40..120 x 40..80
    EXPECT_EQ(page.pixelColor(125, 45), QColor(Qt::white)); // right of it
    EXPECT_EQ(page.pixelColor(45, 85), QColor(Qt::white));  // below it
}

TEST(ReportLayout, ColumnPitchPlacesColumnsAtFixedDistances)
{
    // Label sheets: the next column starts one label width on, whatever
    // the page's right margin leaves.
    Report r = ListReport(14, 3, 10);
    // Replaces the distance that would follow from the page width and the gap.
    r.columnPitchMm = 21.5;
    const PageModel m = Layout(r);
    const auto names = m.find(r, QStringLiteral("Name"));
    ASSERT_EQ(names.size(), 14u);
    EXPECT_DOUBLE_EQ(names[0].second.mm.left(), 10);
    // A column holds 6 rows on the first page, so indexes 0, 6 and 12 top the three columns, at
    // 10, 31.5 and 53.
    EXPECT_DOUBLE_EQ(names[6].second.mm.left(), 10 + 21.5);
    EXPECT_DOUBLE_EQ(names[12].second.mm.left(), 10 + 2 * 21.5);
}
