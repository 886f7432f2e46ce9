/*
 * Checks that the main window's place survives a save and restore, and that a place which does not
 * suit the screen is moved or shrunk until it does. The tests that touch stored settings create a
 * TestRoots first, before the first read or write. The first two use the real primary screen,
 * while the last two work on fixed rectangles, so their expected numbers hold on any machine.
 */
#include "core/MainFormPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include "core/RegistrySettings.h"
#include "tests/support/TestSupport.h"

TEST(MainFormPlacement, SavedPlaceComesBack)
{
    TestRoots roots;
    const QRect bildschirm = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget fenster;
    fenster.setGeometry(QRect(bildschirm.topLeft() + QPoint(50, 70), QSize(300, 200)));
    SaveMainFormPlacement(fenster);
    QWidget neu;
    RestoreMainFormPlacement(neu);
    EXPECT_EQ(neu.geometry(), fenster.geometry());
}

TEST(MainFormPlacement, WithoutOrOffScreenTheStandardPlace)
{
    TestRoots roots;
    const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
    // The 40 pixels kept free below match the table further down, where a free height of 600 gives
    // a window 560 high.
    const auto passt = [&](const QWidget& w) {
        return frei.contains(w.pos()) && w.width() <= frei.width() && w.height() + 40 <= frei.height();
    };
    QWidget fenster;
    RestoreMainFormPlacement(fenster);
    EXPECT_TRUE(passt(fenster));

    // A stored place at 50000 lies off the screen, so restoring must end at the same geometry as
    // the first window, which had nothing stored.
    TFensterPlatz weit;
    weit.Normal = QRect(50000, 50000, 400, 300);
    ASSERT_TRUE(WriteMainFormPlacement(weit));
    QWidget verloren;
    RestoreMainFormPlacement(verloren);
    EXPECT_EQ(verloren.geometry(), fenster.geometry());
}

TEST(MainFormPlacement, TheStandardPlaceFitsTheScreen)
{
    const struct {
        QRect frei;
        QRect erwartet; // the window's geometry without its frame
    } faelle[] = {
        {{0, 0, 800, 600}, {0, 0, 800, 560}},
        {{0, 0, 1024, 768}, {0, 0, 1024, 728}},
        {{0, 0, 1280, 1024}, {10, 10, 1180, 940}},
        {{0, 30, 1280, 994}, {10, 40, 1180, 934}}, // a panel above the free area
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.frei.height());
        QWidget w;
        w.setGeometry(StandardMainFormRect(f.frei.width()));
        FitToScreen(w, f.frei);
        EXPECT_EQ(QRect(w.pos(), w.size()), f.erwartet);
    }
}

TEST(MainFormPlacement, APlaceFromALargerScreenFitsTheSmallerOne)
{
    TestRoots roots;
    const QRect klein(0, 0, 1024, 768);
    // With edges of 4 and a title bar of 30, the most that fits 1024 x 768 is 1024 - 8 = 1016 by
    // 768 - 34 = 734. A window of 900 x 600 is moved to x = 1024 - 4 - 900 = 120 and y = 768 - 4 -
    // 600 = 164.
    const struct {
        QRect gespeichert;
        QRect erwartet;
    } faelle[] = {
        // The frame (title bar 30, edges 4) stays inside the screen.
        {{20, 15, 1200, 960}, {4, 30, 1016, 734}},    // from 1280 x 1024
        {{300, 200, 900, 600}, {120, 164, 900, 600}}, // fits, moved in
        {{10, 40, 800, 500}, {10, 40, 800, 500}},     // as it was
        {{10, 0, 800, 500}, {10, 30, 800, 500}},      // the title bar was above the screen
        {{-300, -20, 800, 500}, {4, 30, 800, 500}},   // partly off the screen
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.gespeichert.width());
        TFensterPlatz platz;
        platz.Normal = f.gespeichert;
        QWidget w;
        PlaceMainForm(w, platz, 1024, klein);
        EXPECT_EQ(w.geometry(), f.erwartet);
    }
}
