/*
 * Tests a queue of work that is cut into parts and run from the event loop. A piece of work is a
 * callable that receives a Frist, does steps until Um() reports the time is up, and returns true
 * while something is left. The tests cover turns between kinds, holding, completing, cancelling,
 * exceptions and the time budget. Queue and budget outlive a single test, so the fixture sets both
 * back afterwards.
 */
#include "platform/teile/Teile.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <QStringList>

namespace {

// Runs the event loop until nothing is queued (bounded).
void leerlaufen()
{
    // The bound makes work that never ends show up as a failed check instead of a hanging test. A
    // kind missing from this condition would not be waited for.
    for (int i = 0; i < 1000 && (teile::Offen(teile::Art::Liste) || teile::Offen(teile::Art::Seite)
                                 || teile::Offen(teile::Art::Layout));
         ++i)
        QCoreApplication::processEvents();
}

class TeileTest : public ::testing::Test {
protected:
    // With a budget of 0 a part ends after its first step, which makes the order of steps
    // predictable.
    void SetUp() override { teile::SetBudgetMs(0); }
    void TearDown() override
    {
        // Work left over may refer to locals of the finished test, such as its log, and must not
        // run in the next one.
        teile::AllesAbbrechen();
        teile::SetBudgetMs(teile::kBudgetMs);
    }
};

// Work of n steps, one a part with a budget of 0; what ran is logged.
teile::Teil schritte(QStringList& log, const QString& name, int n)
{
    // Shared, so that the count lives on between parts and in copies of the callable. The log is
    // held by reference and has to outlive the work.
    auto rest = std::make_shared<int>(n);
    return [&log, name, rest](const teile::Frist& frist) {
        // One step runs before the time is asked for, so work advances even with a budget of 0.
        // For n = 2 the first part logs 2 and returns true, the second logs 1 and returns false.
        do
            log << name + QString::number(*rest);
        while (--*rest > 0 && !frist.Um());
        return *rest > 0;
    };
}

TEST_F(TeileTest, OnePartAPassKindsTakeTurnsAndAKindKeepsItsOrder)
{
    QStringList log;
    QObject besitzer;
    teile::Einreihen(&besitzer, teile::Art::Liste, schritte(log, QStringLiteral("a"), 2));
    teile::Einreihen(&besitzer, teile::Art::Liste, schritte(log, QStringLiteral("b"), 1));
    teile::Einreihen(&besitzer, teile::Art::Seite, schritte(log, QStringLiteral("s"), 2));
    teile::Einreihen(&besitzer, teile::Art::Layout, schritte(log, QStringLiteral("m"), 1));
    // Nothing runs before the event loop does.
    EXPECT_TRUE(log.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log.size(), 1);
    leerlaufen();
    // The kinds take turns, Liste, Seite, Layout. "b" has the same kind as "a" and waits until "a"
    // is finished, so b1 comes last although it was queued second.
    const QStringList erwartet{"a2", "s2", "m1", "a1", "s1", "b1"};
    EXPECT_EQ(log, erwartet);
}

TEST_F(TeileTest, NoPartRunsInsideAPartNorWhileHeld)
{
    QStringList log;
    bool innen = false;
    const teile::Id b = teile::Einreihen(nullptr, teile::Art::Seite, schritte(log, QStringLiteral("b"), 3));
    teile::Einreihen(nullptr, teile::Art::Liste, [&](const teile::Frist&) {
        innen = teile::ImTeil();
        // Events processed inside a part (a modal box) run no other part,
        // nor does a command given there.
        const teile::Id c = teile::Einreihen(nullptr, teile::Art::Seite, schritte(log, QStringLiteral("c"), 1));
        // Inside a part Vollenden refuses and returns false; the work stays queued and runs later.
        EXPECT_FALSE(teile::Vollenden(c));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(log.contains(QStringLiteral("c1")));
        return false;
    });
    {
        teile::Halt halt;
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(log.empty());
        // Completing runs even while held.
        EXPECT_TRUE(teile::Vollenden(b));
        EXPECT_EQ(log.size(), 3);
        EXPECT_FALSE(teile::Offen(b));
    }
    leerlaufen();
    EXPECT_TRUE(innen);
    EXPECT_TRUE(log.contains(QStringLiteral("c1")));
    EXPECT_FALSE(teile::ImTeil());
}

TEST_F(TeileTest, CancelTellsTheWorkUnlessItsOwnPartAsksOrItsOwnerIsGone)
{
    int gesagt = 0;
    QStringList log;
    auto besitzer = std::make_unique<QObject>();
    const teile::Id weg = teile::Einreihen(besitzer.get(), teile::Art::Liste, schritte(log, QStringLiteral("w"), 5),
                                           [&] { ++gesagt; });
    const teile::Id a = teile::Einreihen(nullptr, teile::Art::Seite, schritte(log, QStringLiteral("a"), 5),
                                         [&] { ++gesagt; });
    // Declared before the call so that the lambda can refer to it. The id is set by the time the
    // part runs, since parts wait for the event loop.
    teile::Id selbst = 0;
    selbst = teile::Einreihen(nullptr, teile::Art::Layout, [&](const teile::Frist&) {
        teile::Abbrechen(selbst);
        return true;
    }, [&] { ++gesagt; });
    // Deleting the owner drops its work without calling the cancel callback, so gesagt is still 0
    // here.
    besitzer.reset();
    EXPECT_FALSE(teile::Offen(weg));
    teile::Abbrechen(a);
    EXPECT_EQ(gesagt, 1);
    EXPECT_FALSE(teile::Offen(a));
    leerlaufen();
    EXPECT_FALSE(teile::Offen(selbst));
    // The work that cancelled itself ends although its part returned true, and its callback is not
    // called: the count stays at the 1 from "a".
    EXPECT_EQ(gesagt, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(TeileTest, CancellingEverythingInsideAPartEndsThatWorkAfterItsPart)
{
    int gesagt = 0;
    QStringList log;
    const teile::Id andere = teile::Einreihen(nullptr, teile::Art::Seite, schritte(log, QStringLiteral("s"), 5),
                                              [&] { ++gesagt; });
    const teile::Id diese = teile::Einreihen(nullptr, teile::Art::Liste, [&](const teile::Frist&) {
        // The other work is told at once, which makes the count 1; the work whose part is running
        // is told when that part returns, which makes it 2.
        teile::AllesAbbrechen();
        // Told after its part, not in the middle of it.
        EXPECT_EQ(gesagt, 1);
        return true;
    }, [&] { ++gesagt; });
    leerlaufen();
    EXPECT_EQ(gesagt, 2);
    EXPECT_FALSE(teile::Offen(andere));
    EXPECT_FALSE(teile::Offen(diese));
    // The Liste work had its turn first although the Seite work was queued before it, so no step
    // of the latter ran.
    EXPECT_TRUE(log.empty());
}

TEST_F(TeileTest, APartThatThrowsEndsItsWorkAndTheRestGoesOn)
{
    QStringList log;
    // The return type is spelled out because a body that only throws would be deduced as void.
    const teile::Id kaputt = teile::Einreihen(nullptr, teile::Art::Liste, [](const teile::Frist&) -> bool {
        throw std::runtime_error("kaputt");
    });
    // Same kind as the failing work and queued behind it, so it would never run if that work
    // stayed at the head.
    teile::Einreihen(nullptr, teile::Art::Liste, schritte(log, QStringLiteral("b"), 2));
    leerlaufen();
    EXPECT_FALSE(teile::Offen(kaputt));
    const QStringList erwartet{"b2", "b1"};
    EXPECT_EQ(log, erwartet);
}

TEST_F(TeileTest, TheBudgetBoundsAPart)
{
    teile::SetBudgetMs(5);
    int schritteImTeil = 0;
    teile::Einreihen(nullptr, teile::Art::Seite, [&](const teile::Frist& frist) {
        // Steps of about a millisecond until the time is up: more than one.
        QElapsedTimer uhr;
        do {
            ++schritteImTeil;
            uhr.start();
            // Waits actively, since a sleep could overshoot the 5 ms and leave room for a single
            // step.
            while (uhr.elapsed() < 1) {
            }
        } while (!frist.Um());
        // Ends the work after one part, so the counter holds the steps of that part alone.
        return false;
    });
    leerlaufen();
    EXPECT_GT(schritteImTeil, 1);
}

} // namespace
