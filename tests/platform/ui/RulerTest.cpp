/*
 * Checks where a ruler puts its ticks and where a pair of rulers sits beside a drawing. The first
 * test sets scale, origin, length and steps, then sorts the resulting ticks into numbered and long
 * ones; the second lays out a real window and compares widget positions.
 */
#include "platform/ui/Ruler.h"

#include <QGridLayout>

#include <gtest/gtest.h>

namespace {

// One ruler setup with its expected ticks; empty steps mean the defaults, and a length of 0 means
// no fixed end.
struct Fall {
    const char* name;
    double scale, origin, lengthMm;
    ui::Ruler::Steps steps;
    int widgetPx;
    double firstMm, lastMm;
    int count;
    std::vector<double> numbers;
    std::vector<double> longOnly; // long ticks without a number
};

} // namespace

TEST(Ruler, TicksFollowScaleOriginAndLength)
{
    // In the scrolled case pixel 0 lies at 30 / 3 = 10 mm, so ticks run from 10 to 40, 31 in all.
    // In the open one (107 - 6) / 2 = 50.5 mm fit, so the last 5 mm tick is at 50.
    const Fall faelle[] = {
        // The setups: 1 px a mm, 10 / 50 / 100 over an envelope of 220 mm.
        {"envelope", 1, 0, 220, {}, 400, 0, 220, 23, {0, 100, 200}, {50, 150}},
        // A drawing scrolled by 10 mm: the ticks start at the ruler's edge.
        {"scrolled", 3, -30, 40, {1, 5, 10}, 90, 10, 40, 31, {10, 20, 30, 40}, {15, 25, 35}},
        // No length: up to the ruler's end.
        {"open end", 2, 6, 0, {5, 10, 20}, 107, 0, 50, 11, {0, 20, 40}, {10, 30, 50}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ui::Ruler r(Qt::Horizontal);
        r.setScale(f.scale);
        r.setOrigin(f.origin);
        r.setLengthMm(f.lengthMm);
        r.setSteps(f.steps);
        r.resize(f.widgetPx, ui::kRulerThickness);
        const auto ticks = r.ticks();
        ASSERT_EQ(int(ticks.size()), f.count);
        EXPECT_DOUBLE_EQ(ticks.front().mm, f.firstMm);
        EXPECT_DOUBLE_EQ(ticks.back().mm, f.lastMm);
        std::vector<double> zahlen, lang;
        for (const auto& t : ticks) {
            EXPECT_DOUBLE_EQ(t.pixel, f.origin + t.mm * f.scale);
            if (t.number)
                zahlen.push_back(t.mm);
            else if (t.length > ui::kRulerThickness / 4)
                lang.push_back(t.mm);
        }
        EXPECT_EQ(zahlen, f.numbers);
        EXPECT_EQ(lang, f.longOnly);
    }
}

TEST(Ruler, RulersSitAlongTheDrawingsEdges)
{
    QWidget fenster;
    auto* zeichnung = new QWidget(&fenster);
    zeichnung->setFixedSize(220, 110);
    const ui::Rulers r = ui::AddRulers(*zeichnung, 1);
    r.top->setLengthMm(220);
    r.left->setLengthMm(110);
    fenster.setLayout(r.layout);
    r.layout->setContentsMargins(0, 0, 0, 0);
    fenster.show();
    fenster.adjustSize();
    // 0 mm of both rulers is the drawing's corner.
    EXPECT_EQ(r.top->mapTo(&fenster, QPoint(0, 0)).x(), zeichnung->x());
    EXPECT_EQ(r.left->mapTo(&fenster, QPoint(0, 0)).y(), zeichnung->y());
    // At 1 px a mm the ticks from 0 to 220 need 221 pixels.
    EXPECT_GE(r.top->width(), 221);
    EXPECT_GE(r.left->height(), 111);
}
