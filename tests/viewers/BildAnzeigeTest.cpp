/*
 * Checks how a picture is scaled into its panel and what the viewer window shows for it.
 * ScaleBildRect is tested alone on numbers, then the form with unreadable files and a real
 * picture. BildDatei is set before show, and the results are read straight after it.
 */
#include "viewers/BildAnzeigeForm.h"

#include <QFrame>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include "core/BildFit.h"
#include "tests/support/TestSupport.h"

TEST(BildFit, FitsTheRoomKeepingTheAspect)
{
    // The expected values leave 7 pixels of the width and 8 of the height free and start at 2: 607
    // x 408 gives a room of 600 x 400, so 100 x 50 grows to 600 x 300 and top is 2 + (400 - 300) /
    // 2 = 52.
    const struct {
        QSize bild, panel;
        QRect erwartet;
    } faelle[] = {
        {{100, 50}, {607, 408}, {2, 52, 600, 300}}, // enlarged, 50 lower than the margin
        {{2000, 2000}, {107, 58}, {27, 2, 50, 50}},  // reduced
        {{100, 50}, {5, 5}, {}},                     // no room: ends at once
        {{0, 50}, {607, 408}, {}},
    };
    for (const auto& f : faelle) {
        const QRect r = ScaleBildRect(f.bild, f.panel);
        EXPECT_NEAR(r.width(), f.erwartet.width(), 1);
        EXPECT_NEAR(r.height(), f.erwartet.height(), 1);
        EXPECT_NEAR(r.top(), f.erwartet.top(), 1);
        EXPECT_NEAR(r.left(), f.erwartet.left(), 1);
    }
}

TEST(BildAnzeige, UnreadablePictureShowsThePanelText)
{
    TestRoots roots;
    const QString datei = roots.path(QStringLiteral("kaputt.jpg"));
    WriteTestFile(datei, "\xFF\xD8\xFFkein Bild");
    // A device or a pipe named as the picture shows the text too, at once.
    for (const QString& pfad : QStringList{datei} + HostileFilePaths(roots.root())) {
        SCOPED_TRACE(pfad.toStdString());
        TBildAnzeigeF f;
        f.BildDatei = pfad;
        f.show();
        auto* text = f.findChild<QLabel*>(QStringLiteral("BildPanelCaption"));
        // A child counts as visible only once its window is shown, hence the show above.
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(text->text(), QStringLiteral("Bild kann nicht angezeigt werden!"));
        EXPECT_FALSE(f.PMImage1->isVisible());
        f.Kopieren1Click(); // nothing loaded: nothing happens
    }
}

TEST(BildAnzeige, ResizingRefits)
{
    TestRoots roots;
    const QString datei = roots.path(QStringLiteral("bild.png"));
    QImage bild(100, 50, QImage::Format_RGB32);
    bild.fill(Qt::red);
    ASSERT_TRUE(bild.save(datei));
    TBildAnzeigeF f;
    f.BildDatei = datei;
    f.show();
    const QRect vorher = f.PMImage1->geometry();
    f.resize(900, 700);
    EXPECT_GT(f.PMImage1->width(), vorher.width());
    // The refit has to be done when resize returns, as no events are processed in between.
    EXPECT_EQ(f.PMImage1->geometry(), ScaleBildRect({100, 50}, f.BildPanel->size()));
}
