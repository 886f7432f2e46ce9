/*
 * Tests the helpers behind the appointment reminder on plain values, without a data module or
 * database. Open reminders are kept as a string list of entries "message number=appointment
 * number"; the first tests pick, find and remove numbers in such a list. The others cover the next
 * alarm time, the reminder text, the cut-off for the end time and the start of a note through an
 * exchangeable function.
 */
#include "core/TerminReminderU.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// Builds a list in the given order. The appointment numbers simply count up from 100 and play no
// part in the search for a free number.
QStringList Liste(std::initializer_list<int> numbers)
{
    QStringList liste;
    int nr = 100;
    for (int n : numbers)
        liste << MessageNrEintrag(n, nr++);
    return liste;
}

// Both ends are included, so 2010 to 2050 gives 41 entries.
QStringList Belegt(int von, int bis)
{
    QStringList liste;
    for (int n = von; n <= bis; ++n)
        liste << MessageNrEintrag(n, n);
    return liste;
}

} // namespace

TEST(TerminReminderU, FindFreeMessageNrNeverHandsOutANumberInUse)
{
    // A released 2010 is not the first choice while others are open: with 2011 taken the result is
    // 2012, and 2010 comes back once 2011 to 2050 are all in use. 0 means that none is free.
    const struct {
        const char* fall;
        QStringList liste;
        int erwartet;
    } faelle[] = {
        {"none open", {}, 2010},
        {"2010 open", Liste({2010}), 2011},
        {"2010 released, 2011 open", Liste({2011}), 2012},
        {"gap in the middle", Liste({2010, 2011, 2013}), 2012},
        {"2011..2049 taken", Belegt(2011, 2049), 2050},
        {"2011..2050 taken, 2010 free again", Belegt(2011, 2050), 2010},
        {"all 41 taken", Belegt(2010, 2050), 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(FindFreeMessageNr(f.liste), f.erwartet);
    }
}

TEST(TerminReminderU, EntriesMatchAppointmentsOfAnyLength)
{
    const QStringList liste{MessageNrEintrag(2010, 5), MessageNrEintrag(2011, 12345678)};
    EXPECT_EQ(liste.first(), QStringLiteral("2010=5"));
    EXPECT_TRUE(ListHasOpenReminder(liste, 5));
    EXPECT_TRUE(ListHasOpenReminder(liste, 12345678));
    // 50 begins like the stored 5, and 1234567 is the beginning of 12345678; neither may match, so
    // the whole number has to be compared.
    EXPECT_FALSE(ListHasOpenReminder(liste, 50));
    EXPECT_FALSE(ListHasOpenReminder(liste, 1234567));
}

TEST(TerminReminderU, RemoveMessageNrRemovesEveryEntryOfTheNumber)
{
    QStringList liste{QStringLiteral("2030=1"), QStringLiteral("2031=2"), QStringLiteral("2030=3")};
    // Returns how many entries went, and removes duplicates that don't stand next to each other.
    EXPECT_EQ(RemoveMessageNr(liste, 2030), 2);
    EXPECT_EQ(liste, QStringList{QStringLiteral("2031=2")});
    EXPECT_EQ(RemoveMessageNr(liste, 2030), 0);
}

TEST(TerminReminderU, NextAlarmzeitMovesToTheFirstRepeatPointNotBeforeNow)
{
    const QDate tag(2026, 3, 10);
    const auto at = [&](int h, int m, int s = 0) { return QDateTime(tag, QTime(h, m, s)); };
    // The result is the alarm plus the smallest number of whole intervals that is not before now.
    // From 12:00 in steps of 25, 13:40 is too early for 13:59, so it is 14:05; a point equal to
    // now counts, and an alarm still ahead stays. An interval of 0 or less gives an invalid
    // QDateTime.
    const struct {
        const char* fall;
        QDateTime alarm;
        int intervall;
        QDateTime now;
        QDateTime erwartet;
    } faelle[] = {
        {"first check after the alarm", at(13, 0), 25, at(13, 1), at(13, 25)},
        {"next check while open", at(13, 25), 25, at(13, 26), at(13, 50)},
        {"two hours of pause in one step", at(12, 0), 25, at(13, 59), at(14, 5)},
        {"exactly on a repeat point", at(13, 0), 25, at(13, 25), at(13, 25)},
        {"not yet due", at(14, 0), 25, at(13, 0), at(14, 0)},
        {"a year behind with a one-minute interval", at(13, 0).addYears(-1), 1, at(13, 0, 30), at(13, 1)},
        {"interval 0 does not repeat", at(13, 0), 0, at(13, 1), QDateTime()},
        {"negative interval does not repeat", at(13, 0), -5, at(13, 1), QDateTime()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(NextAlarmzeit(f.alarm, f.intervall, f.now), f.erwartet);
    }
}

TEST(TerminReminderU, ReminderTextHasTheTwoBlanksAndTheCarriageReturn)
{
    EXPECT_EQ(TerminReminderText(QTime(14, 0), QTime(15, 30), QStringLiteral("Zahnarzt")),
              QStringLiteral("Von 14:00 - 15:30 Uhr steht folgender Termin an:  Zahnarzt\r"));
    // An invalid time is written as 00:00 and does not leave a gap in the text.
    EXPECT_EQ(TerminReminderText(QTime(), QTime(), QStringLiteral("X")),
              QStringLiteral("Von 00:00 - 00:00 Uhr steht folgender Termin an:  X\r"));
}

TEST(TerminReminderU, EndCutIsThreeHoursBackAndWrapsIntoTheEvening)
{
    EXPECT_EQ(ReminderEndCut(QDateTime(QDate(2026, 3, 10), QTime(13, 1))), QStringLiteral("10:01"));
    // The result is a time of day without a date: three hours before 01:30 is 22:30 of the day
    // before, which as text sorts after 01:30.
    EXPECT_EQ(ReminderEndCut(QDateTime(QDate(2026, 3, 10), QTime(1, 30))), QStringLiteral("22:30"));
}

TEST(TerminReminderU, StartPinnomatNoteGoesThroughTheInstalledStarter)
{
    QString folder, argument;
    SetPinnomatStarter([&](const QString& f, const QString& a) {
        folder = f;
        argument = a;
        return true;
    });
    // The argument has to reach the starter unchanged, block and text together, and its result is
    // passed on.
    EXPECT_TRUE(StartPinnomatNote(QStringLiteral("<#PTitle=x;#>text")));
    // The starter refers to local variables, so it is taken out before they go out of scope.
    SetPinnomatStarter(nullptr);
    EXPECT_EQ(argument, QStringLiteral("<#PTitle=x;#>text"));
}
