// The row header that measures each number once gives the sizes of Qt's own
// header through every change of rows, texts, font and sort indicator.
#include "platform/ui/ZeilenKopf.h"

#include <QFont>
#include <QStandardItemModel>
#include <QTableView>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Two views share one model: one keeps Qt's own vertical header, the other gets the header under
// test. The steps build on one another and are not undone, so their order matters: the large
// header font is set at 1200 rows, then the rows shrink to 4 and grow back to 1200, which would
// show any size kept from an earlier state.
TEST(ZeilenKopfTest, SizesEqualQtsHeaderThroughEveryChange)
{
    QStandardItemModel model(0, 2);
    QTableView qt;
    QTableView gemessen;
    ui::SetZeilenKopf(gemessen);
    // Without this the comparisons below could pass by holding one plain Qt header against
    // another.
    ASSERT_TRUE(dynamic_cast<ui::ZeilenKopf*>(gemessen.verticalHeader()));
    // QTableView switches both properties on for the header it makes itself; a bare QHeaderView
    // starts with both off, so a replacement has to set them.
    EXPECT_TRUE(gemessen.verticalHeader()->sectionsClickable());
    EXPECT_TRUE(gemessen.verticalHeader()->highlightSections());
    qt.setModel(&model);
    gemessen.setModel(&model);

    // Changes to the header itself have to go to both views, while changes to the model reach both
    // through the shared model.
    const auto beide = [&](const std::function<void(QHeaderView&)>& f) {
        f(*qt.verticalHeader());
        f(*gemessen.verticalHeader());
    };
    QFont gross = qt.verticalHeader()->font();
    gross.setPointSize(gross.pointSize() * 3);
    const struct {
        const char* schritt;
        std::function<void()> tun;
    } schritte[] = {
        {"empty", [] {}},
        {"9 rows", [&] { model.setRowCount(9); }},
        {"10 rows", [&] { model.setRowCount(10); }},
        {"1200 rows", [&] { model.setRowCount(1200); }},
        {"a text of the model", [&] { model.setHeaderData(1150, Qt::Vertical, QStringLiteral("Zeile mit Text")); }},
        {"a size of the model", [&] { model.setHeaderData(3, Qt::Vertical, QSize(90, 40), Qt::SizeHintRole); }},
        {"a font of the model", [&] { model.setHeaderData(5, Qt::Vertical, gross, Qt::FontRole); }},
        {"the font of the header", [&] { beide([&](QHeaderView& h) { h.setFont(gross); }); }},
        {"sort indicator", [&] { beide([](QHeaderView& h) { h.setSortIndicatorShown(true); }); }},
        {"rows removed", [&] { model.setRowCount(4); }},
        {"the same text after the font", [&] { model.setRowCount(1200); }},
        {"a style sheet", [&] {
             beide([](QHeaderView& h) { h.setStyleSheet(QStringLiteral("QHeaderView::section { padding: 9px; }")); });
         }},
        {"a style sheet of the view", [&] {
             for (QTableView* v : {&qt, &gemessen})
                 v->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 2px 30px; }"));
         }},
    };
    for (const auto& s : schritte) {
        s.tun();
        EXPECT_EQ(gemessen.verticalHeader()->sizeHint(), qt.verticalHeader()->sizeHint()) << s.schritt;
        // Every section as the header sizes it to its contents.
        beide([](QHeaderView& h) { h.setSectionResizeMode(QHeaderView::ResizeToContents); });
        // Rows 0 to 19 are compared one by one, then 20, 117 and so on up to 1184. Row 1150 with
        // its own text falls between 1087 and 1184, so of these checks just the sizeHint
        // comparison can cover it.
        for (int r = 0; r < model.rowCount(); r += r < 20 ? 1 : 97)
            EXPECT_EQ(gemessen.verticalHeader()->sectionSize(r), qt.verticalHeader()->sectionSize(r)) << s.schritt << " row " << r;
        // Back to Interactive, so that the next step starts from the same mode in both headers.
        beide([](QHeaderView& h) { h.setSectionResizeMode(QHeaderView::Interactive); });
    }
}

} // namespace
