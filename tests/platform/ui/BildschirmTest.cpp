/*
 * Checks the arithmetic that keeps a window, frame included, inside the free part of the screen:
 * first on fixed rectangles, then on real widgets that have not been shown yet.
 */
#include "platform/ui/Bildschirm.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(Bildschirm, TheFrameOfAClientAreaStaysInsideTheFreeArea)
{
    // The outermost client edges follow from these two: left 0 + 4 = 4 and top 25 + 30 = 55. At
    // 600 by 400 the far corner gives x = 1024 - 4 - 600 = 420 and y = 768 - 4 - 400 = 364. A
    // client that is too large shrinks to 1024 - 8 = 1016 by 743 - 34 = 709.
    const QRect frei(0, 25, 1024, 743); // a panel above
    const QMargins rahmen(4, 30, 4, 4);
    const struct {
        const char* fall;
        QRect client;
        QRect erwartet;
    } faelle[] = {
        {"inside", {100, 100, 600, 400}, {100, 100, 600, 400}},
        {"at y = 0", {100, 0, 600, 400}, {100, 55, 600, 400}},
        {"title bar half under the panel", {100, 40, 600, 400}, {100, 55, 600, 400}},
        {"left of the screen", {-500, 200, 600, 400}, {4, 200, 600, 400}},
        {"far off", {5000, 5000, 600, 400}, {420, 364, 600, 400}},
        {"larger than the screen", {0, 0, 1280, 1024}, {4, 55, 1016, 709}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const QRect r = ui::ClientImBereich(f.client, frei, rahmen);
        EXPECT_EQ(r, f.erwartet);
        EXPECT_TRUE(frei.contains(r.marginsAdded(rahmen)));
    }
}

TEST(Bildschirm, AWindowWithoutAFrameYetLeavesRoomForItsTitleBar)
{
    QWidget fenster;
    const QRect frei = ui::FreierBereich(fenster);
    ui::SetzeClientAufBildschirm(fenster, QRect(frei.topLeft(), QSize(300, 200)));
    EXPECT_GE(fenster.geometry().top() - frei.top(), 20);
    EXPECT_TRUE(frei.contains(fenster.geometry().marginsAdded(ui::Rahmen(fenster))));

    QWidget gross;
    gross.resize(frei.width() + 200, frei.height() + 200);
    ui::ZentriereAufBildschirm(gross);
    EXPECT_TRUE(frei.contains(gross.geometry().marginsAdded(ui::Rahmen(gross))));
}
