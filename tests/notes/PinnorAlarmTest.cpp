/*
 * Checks the alarm logic without a window or a running timer. EvaluateAlarmField turns the typed
 * text into a pending time, a number of minutes and a tidied field text, and asks through a
 * callback when the time has passed. ArmAlarm turns that pair into a timer interval or a limit
 * message, and the status and tray texts are built from its result. The current time is passed in
 * as a parameter, so the results do not depend on the clock.
 */
#include "notes/PinnorAlarm.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/TestSupport.h"

using namespace pnm;

namespace {

const QDate kToday(2024, 5, 6);

// Builds a time on the fixed test day; dayOffset 1 gives the same time on the next day, as a Yes
// to the next-day question does.
QDateTime at(int h, int m, int dayOffset = 0)
{
    return QDateTime(kToday.addDays(dayOffset), QTime(h, m));
}

} // namespace

TEST(PinnorAlarm, FieldGrammar)
{
    // NoQuestion means the callback must not run at all; Yes and Cancel say what it returns when
    // it is asked.
    enum Ask { NoQuestion, Yes, Cancel };
    // Repeats move a past time to the first one strictly later than now: 14:30+15 at 14:50 passes
    // 14:45 and lands on 15:00, and 08:00+30 at exactly 09:30 goes on to 10:00. The field text
    // keeps the typed start time all the same. A relative entry leaves no pending time; one that
    // cannot be read as minutes shows "30 min" but yields a negative count, which does not arm.
    const struct {
        const char* text;
        QTime now;
        bool pastRule;
        Ask ask;
        AlarmEntry result;
        const char* field;
        std::optional<QDateTime> zeitpunkt; // nullopt: none
        // Repeat in minutes, or -1 for none. The cancelled row expects 99, the value from before
        // the call, so Cancel must leave the state untouched.
        int minuten;
    } cases[] = {
        // relative entries
        {"45", {10, 0}, true, NoQuestion, AlarmEntry::Done, "45 min", std::nullopt, 45},
        {"45 min", {10, 0}, true, NoQuestion, AlarmEntry::Done, "45 min", std::nullopt, 45},
        {"0", {10, 0}, true, NoQuestion, AlarmEntry::Done, "0 min", std::nullopt, 0},
        {"-15 min", {10, 0}, true, NoQuestion, AlarmEntry::Done, "30 min", std::nullopt, -15},
        {"abc", {10, 0}, true, NoQuestion, AlarmEntry::Done, "30 min", std::nullopt, -1},
        {"12345678901", {10, 0}, true, NoQuestion, AlarmEntry::Done, "30 min", std::nullopt, -1},
        // absolute entries ahead of now
        {"14:30", {10, 0}, true, NoQuestion, AlarmEntry::Done, "14:30", at(14, 30), -1},
        {"14:30+15", {10, 0}, true, NoQuestion, AlarmEntry::Done, "14:30+15 min", at(14, 30), 15},
        {"14:30+15 min", {10, 0}, true, NoQuestion, AlarmEntry::Done, "14:30+15 min", at(14, 30), 15},
        {"um 14:30 Uhr", {10, 0}, true, NoQuestion, AlarmEntry::Done, "14:30", at(14, 30), -1}, // only digits, ":" and "+" count
        // short and long forms, read without the past-time rule (Enter)
        {"7:5", {10, 0}, false, NoQuestion, AlarmEntry::Done, "07:05", at(7, 5), -1},
        {"14:", {10, 0}, false, NoQuestion, AlarmEntry::Done, "14:00", at(14, 0), -1},
        {"123:45", {10, 0}, false, NoQuestion, AlarmEntry::Done, "12:45", at(12, 45), -1},
        {"09:30+", {10, 0}, false, NoQuestion, AlarmEntry::Done, "09:30", at(9, 30), -1},
        // past times with a repeat move on by whole repeats
        {"14:30+15", {14, 50}, true, NoQuestion, AlarmEntry::Done, "14:30+15 min", at(15, 0), 15},
        {"08:00+30", {9, 10}, true, NoQuestion, AlarmEntry::Done, "08:00+30 min", at(9, 30), 30},
        {"08:00+30", {9, 30}, true, NoQuestion, AlarmEntry::Done, "08:00+30 min", at(10, 0), 30},
        // past times without a repeat ask for tomorrow
        {"14:30", {15, 0}, true, Yes, AlarmEntry::Done, "14:30", at(14, 30, 1), -1},
        {"09:30+", {10, 0}, true, Yes, AlarmEntry::Done, "09:30", at(9, 30, 1), -1},
        {"14:30", {15, 0}, true, Cancel, AlarmEntry::Cancelled, "", std::nullopt, 99},
        // times that are no times, and minutes with text the field does not
        // know, leave no alarm
        {"25:00", {10, 0}, true, NoQuestion, AlarmEntry::Failed, "", std::nullopt, -1},
        {"14:75", {10, 0}, true, NoQuestion, AlarmEntry::Failed, "", std::nullopt, -1},
        {":30", {10, 0}, true, NoQuestion, AlarmEntry::Failed, "", std::nullopt, -1},
        {"14:30+1:5", {10, 0}, true, NoQuestion, AlarmEntry::Failed, "", std::nullopt, -1},
        {"2 Std", {10, 0}, true, NoQuestion, AlarmEntry::Failed, "", std::nullopt, -1},
        {"in 5 Minuten", {10, 0}, true, NoQuestion, AlarmEntry::Failed, "", std::nullopt, -1},
        {"30MIN", {10, 0}, true, NoQuestion, AlarmEntry::Done, "30 min", std::nullopt, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // State before: nothing pending, a relative alarm of 99 minutes.
        QDateTime zeitpunkt;
        qint32 minuten = 99;
        int questions = 0;
        // The pending time and the minutes are in-out parameters, and both are checked below along
        // with the returned result.
        const AlarmEvaluation ev = EvaluateAlarmField(
            QString::fromUtf8(c.text), c.pastRule, QDateTime(kToday, c.now), zeitpunkt, minuten,
            [&](const QString& q) {
                ++questions;
                EXPECT_TRUE(q.startsWith(QStringLiteral("Die eingetragene Alarmzeit (")));
                return c.ask == Yes;
            });
        EXPECT_EQ(ev.result, c.result);
        // Counts the calls, so a question that comes up twice or without need fails as well.
        EXPECT_EQ(questions, c.ask == NoQuestion ? 0 : 1);
        if (c.result == AlarmEntry::Done) {
            EXPECT_EQ(ev.fieldText, QString::fromUtf8(c.field));
        }
        if (c.result == AlarmEntry::Failed) {
            EXPECT_EQ(ev.errorMessage,
                      QStringLiteral("Die Eingabe \"") + QString::fromUtf8(c.text) + QStringLiteral("\" kann nicht verarbeitet werden."));
        }
        // Validity is compared first because an invalid QDateTime stands for "no absolute alarm";
        // the value matters only when one is expected.
        EXPECT_EQ(zeitpunkt.isValid(), c.zeitpunkt.has_value());
        if (c.zeitpunkt) {
            EXPECT_EQ(zeitpunkt, *c.zeitpunkt);
        }
        EXPECT_EQ(minuten, c.minuten);
    }
}

TEST(PinnorAlarm, NextDayQuestionNamesBothTimes)
{
    QDateTime zeitpunkt;
    qint32 minuten = -1;
    QString asked;
    // The 30 seconds in the current time must not show up in the question, which names hours and
    // minutes only.
    EvaluateAlarmField(QStringLiteral("14:30"), true, QDateTime(kToday, QTime(15, 7, 30)), zeitpunkt, minuten,
                       [&](const QString& q) {
                           asked = q;
                           return true;
                       });
    EXPECT_EQ(asked, QStringLiteral("Die eingetragene Alarmzeit (14:30) ist kleiner als die aktuelle Zeit (15:07).\n"
                                    "Mit dieser Einstellung wird der Alarm heute nicht mehr ausgelöst.\n\n"
                                    "Möchten Sie den Timer mit der gleichen Zeit auf den nächsten Tag setzen?"));
}

TEST(PinnorAlarm, ArmingRulesAndLimits)
{
    const QDateTime now = at(10, 0);
    // An absolute time wins over the minutes: the first row waits 4.5 hours, not 15 minutes. The
    // largest relative alarm is 35791 minutes, or 2147460000 ms; one minute more gives 2147520000,
    // beyond the 2147483647 a 32-bit signed int can hold. Zero and negative minutes arm nothing
    // and give no message.
    const struct {
        const char* name;
        std::optional<QDateTime> zeitpunkt;
        int minuten;
        bool armed;
        qint64 intervalMs;
        bool limit;
    } cases[] = {
        {"absolute first alarm", at(14, 30), 15, true, 4 * 3600000 + 30 * 60000, false},
        {"absolute alarm that passed meanwhile fires at once", at(9, 0), -1, true, 0, false},
        {"absolute alarm within the limit", now.addMSecs(kMaxAlarmMs), -1, true, kMaxAlarmMs, false},
        {"absolute alarm beyond the limit", now.addMSecs(kMaxAlarmMs + 1), -1, false, 0, true},
        {"relative alarm", std::nullopt, 45, true, 45 * 60000, false},
        {"largest relative alarm", std::nullopt, 35791, true, 2147460000, false},
        {"relative alarm beyond the limit", std::nullopt, 35792, false, 0, true},
        {"zero minutes", std::nullopt, 0, false, 0, false},
        {"not set", std::nullopt, -1, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid QDateTime takes the place of a missing absolute time. It has to be a
        // variable, since ArmAlarm clears it once the alarm is armed.
        QDateTime zeitpunkt = c.zeitpunkt.value_or(QDateTime());
        const AlarmArming a = ArmAlarm(now, zeitpunkt, c.minuten);
        EXPECT_EQ(a.armed, c.armed);
        EXPECT_EQ(a.intervalMs, c.intervalMs);
        EXPECT_EQ(!a.limitMessage.isEmpty(), c.limit);
        if (a.armed) {
            EXPECT_EQ(a.next, c.zeitpunkt ? *c.zeitpunkt : now.addMSecs(c.intervalMs));
        }
        // A pending absolute alarm is used up when it is armed, and kept
        // when the limit refused it.
        EXPECT_EQ(zeitpunkt.isValid(), c.zeitpunkt.has_value() && c.limit);
    }

    QDateTime none;
    EXPECT_TRUE(ArmAlarm(now, none, 35792).limitMessage.contains(QStringLiteral("Um den Timer aktivieren zu können")));
}

TEST(PinnorAlarm, StatusAndTrayTip)
{
    QDateTime zeitpunkt = at(14, 30);
    const AlarmArming armed = ArmAlarm(at(10, 0), zeitpunkt, -1);
    EXPECT_EQ(NextAlarmStatus(armed), QStringLiteral(" Nächster Alarm:  06.05.2024 - 14:30:00"));
    EXPECT_EQ(AlarmTrayTip(QStringLiteral("Termin"), armed), QStringLiteral("Termin  Alarm: 06.05.2024 - 14:30:00"));

    // A default-made AlarmArming stands for "no alarm", and both texts must cope with it.
    const AlarmArming off;
    EXPECT_EQ(NextAlarmStatus(off), QStringLiteral(" Nächster Alarm:  Nicht gesetzt"));
    EXPECT_EQ(AlarmTrayTip(QStringLiteral("Termin"), off), QStringLiteral("Termin  Alarm:  Nicht gesetzt"));
    // Uncut, the tip would have 100 characters of title, 9 for the label and 21 for the date and
    // time, 130 in all; it is cut to 127.
    EXPECT_EQ(AlarmTrayTip(QString(100, QLatin1Char('t')), armed).size(), 127);
}
