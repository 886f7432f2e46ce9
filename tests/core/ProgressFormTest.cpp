/*
 * Checks the progress window: the percentage it shows, its place over the owner and updates that
 * come after it is gone. CreateProgressForm also sets the global ProgressF, and SetProgress works
 * without a window argument.
 */
#include "core/ProgressForm.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(ProgressWindow, PositionAndLabel)
{
    // A total of zero or less counts as finished, and more done than planned stops at 100. Halves
    // go to the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
    const struct { int total, done, position; } cases[] = {
        {0, 1, 100}, {-5, 1, 100}, {10, 0, 10}, {10, 1, 10}, {5, 9, 100}, {3, 1, 33}, {8, 1, 12}, {8, 3, 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << "/" << c.done);
        EXPECT_EQ(ProgressPosition(c.total, c.done), c.position);
    }
    ui::ScriptedDialogs quiet;
    quiet.install();
    TProgressF* f = CreateProgressForm(nullptr);
    EXPECT_EQ(f->LabelText(), QStringLiteral("0 % der Funktion bearbeitet."));
    SetProgress(3, 1, QStringLiteral("Schritt"));
    EXPECT_EQ(f->LabelText(), QStringLiteral("33 %  Schritt"));
    SetProgress(5, 9, QStringLiteral("fertig"));
    EXPECT_TRUE(f->LabelText().startsWith(QStringLiteral("100 %")));
    f->close();
}

TEST(ProgressWindow, CentredOnTheOwnersWindow)
{
    QWidget haupt;
    haupt.setGeometry(100, 50, 801, 600);
    auto* innen = new QWidget(&haupt);
    TProgressF* f = CreateProgressForm(innen);
    // The owner is an inner widget, but the centre is taken from its top-level window.
    EXPECT_EQ(f->pos(), QPoint(100 + (801 - f->width()) / 2, 50 + (600 - f->height()) / 2));
    delete f;
}

TEST(ProgressWindow, LateUpdateAfterCloseIsHarmless)
{
    ui::ScriptedDialogs quiet;
    quiet.install();
    TProgressF* f = CreateProgressForm(nullptr);
    f->close();
    // Runs the pending deletion now, as no event loop does it here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ProgressF.isNull());
    SetProgress(10, 5, QStringLiteral("zu spät")); // must not touch the freed window
}
