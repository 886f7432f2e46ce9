/*
 * Checks guarded, which runs a function, returns whether it came through and turns an exception
 * into a message box with a numbered text. TestDialogs takes the place of the user: an answer is
 * queued before each call that shows a box, and asked() collects the boxes across the whole test,
 * so its size grows from 0 to 2.
 */
#include "core/Fehlercode.h"

#include <new>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "tests/support/TestSupport.h"

TEST(Fehlercode, GuardedReportsErrorsButNotSilentAborts)
{
    TestDialogs dialogs;
    EXPECT_TRUE(guarded(355, QStringLiteral("Fehler beim Speichern."), Report::Box, [] {}));
    EXPECT_FALSE(guarded(355, QStringLiteral("Fehler beim Speichern."), Report::Box, [] { throw EAbort(); }));
    EXPECT_FALSE(guarded(355, QStringLiteral("Fehler beim Speichern."), Report::Box, [] { db::Abort(); }));
    // Both kinds of abort return false, yet neither may open a box.
    EXPECT_TRUE(dialogs.asked().empty());

    dialogs.answer(ui::mrOk);
    EXPECT_FALSE(guarded(42, QStringLiteral("Fehler."), Report::Box, [] { throw std::runtime_error("x"); }));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    // The code is padded to three digits, 42 to 042.
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Fehlercode <042>: Fehler."));

    // Memory that ran out is a failure like any other, told with its likely cause.
    dialogs.answer(ui::mrOk);
    EXPECT_FALSE(guarded(43, QStringLiteral("Fehler."), Report::Box, [] { throw std::bad_alloc(); }));
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[1].text, QStringLiteral("Fehlercode <043>: Fehler.\rDer Arbeitsspeicher reicht nicht aus. "
                                                      "Eine Datei ist vielleicht beschädigt oder zu groß."));
}
