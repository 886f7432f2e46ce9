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
    fenster.setGeometry(QRect(bildschirm.topLeft() + QPoint(5, 7), QSize(300, 200)));
    SaveMainFormPlacement(fenster);
    QWidget neu;
    RestoreMainFormPlacement(neu);
    EXPECT_EQ(neu.geometry(), fenster.geometry());
}

TEST(MainFormPlacement, WithoutOrOffScreenTheStandardPlace)
{
    TestRoots roots;
    const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
    const auto passt = [&](const QWidget& w) {
        return frei.contains(w.pos()) && w.width() <= frei.width() && w.height() + 40 <= frei.height();
    };
    QWidget fenster;
    RestoreMainFormPlacement(fenster);
    EXPECT_TRUE(passt(fenster));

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
    const struct {
        QRect gespeichert;
        QRect erwartet;
    } faelle[] = {
        {{20, 15, 1200, 960}, {0, 0, 1024, 728}},  // from 1280 x 1024
        {{300, 200, 900, 600}, {124, 128, 900, 600}}, // fits, moved in
        {{10, 10, 800, 500}, {10, 10, 800, 500}},  // as it was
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
