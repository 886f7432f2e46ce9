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
    const int breite = QGuiApplication::primaryScreen()->geometry().width();
    QWidget fenster;
    RestoreMainFormPlacement(fenster);
    EXPECT_EQ(fenster.geometry(), StandardMainFormRect(breite));

    TFensterPlatz weit;
    weit.Normal = QRect(50000, 50000, 400, 300);
    ASSERT_TRUE(WriteMainFormPlacement(weit));
    QWidget verloren;
    RestoreMainFormPlacement(verloren);
    EXPECT_EQ(verloren.geometry(), StandardMainFormRect(breite));
}
