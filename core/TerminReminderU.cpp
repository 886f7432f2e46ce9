/*
 * Keeps the book of open reminders as text entries and prepares what a reminder needs: due
 * queries, note text, next alarm time, and the start of a note or sound. A number from
 * FindFreeMessageNr counts as taken only once its entry from MessageNrEintrag is in the list, so
 * add it before asking for another; RemoveMessageNr releases it. Time calculations take the
 * current moment as a parameter instead of reading the clock. The installed starter and sound
 * player are shared by the whole process and stay in force until replaced.
 */
#include "core/TerminReminderU.h"

#include "core/Globals.h"
#include "core/shared/LaunchBlock.h"
#include "platform/win/Sound.h"

QString MessageNrEintrag(int messageNr, int nr)
{
    return QStringLiteral("%1=%2").arg(messageNr).arg(nr);
}

// An entry without "=" is read as a whole, so "2010" alone still gives 2010. Text that is no
// number gives 0, which lies outside the reminder range.
int MessageNrOfEintrag(const QString& eintrag)
{
    bool ok = false;
    const int number = eintrag.section(QLatin1Char('='), 0, 0).trimmed().toInt(&ok);
    return ok ? number : 0;
}

// "2010=5" gives 5 and "2010=" gives -1. The failure value is negative so that 0 can still be read
// as a number.
int TerminNrOfEintrag(const QString& eintrag)
{
    const int eq = eintrag.indexOf(QLatin1Char('='));
    if (eq < 0)
        return -1;
    bool ok = false;
    const int nr = eintrag.mid(eq + 1).trimmed().toInt(&ok);
    return ok ? nr : -1;
}

namespace {

bool MessageNrInUse(const QStringList& liste, int messageNr)
{
    for (const QString& eintrag : liste) {
        if (MessageNrOfEintrag(eintrag) == messageNr)
            return true;
    }
    return false;
}

} // namespace

// Numbers move upward before 2010 is used again: with only "2011=7" open the result is 2012, not
// 2010. Check for 0 before building an entry from the result.
int FindFreeMessageNr(const QStringList& liste)
{
    if (liste.isEmpty())
        return kErsteMessageNr;
    for (int candidate = kErsteMessageNr + 1; candidate <= kLetzteMessageNr; ++candidate) {
        if (!MessageNrInUse(liste, candidate))
            return candidate;
    }
    // 2010 was released while others stay open: it is free again.
    return MessageNrInUse(liste, kErsteMessageNr) ? 0 : kErsteMessageNr;
}

bool ListHasOpenReminder(const QStringList& liste, int nr)
{
    for (const QString& eintrag : liste) {
        if (TerminNrOfEintrag(eintrag) == nr)
            return true;
    }
    return false;
}

// Runs backwards so that a removal does not shift entries still to be visited. Do not pass 0:
// unreadable entries count as 0 and would be removed too.
int RemoveMessageNr(QStringList& liste, int messageNr)
{
    int removed = 0;
    for (qsizetype i = liste.size() - 1; i >= 0; --i) {
        if (MessageNrOfEintrag(liste.at(i)) == messageNr) {
            liste.removeAt(i);
            ++removed;
        }
    }
    return removed;
}

// A missing time is shown as 00:00. The appointment text is appended rather than filled in with
// arg, so a "%1" typed by the user stays as it is.
QString TerminReminderText(const QTime& start, const QTime& ende, const QString& terminArt)
{
    const auto hhmm = [](const QTime& t) {
        return (t.isValid() ? t : QTime(0, 0)).toString(QStringLiteral("hh:mm"));
    };
    return QStringLiteral("Von ") + hhmm(start) + QStringLiteral(" - ") + hhmm(ende)
        + QStringLiteral(" Uhr steht folgender Termin an:  ") + terminArt + QLatin1Char('\r');
}

// The clock reading is treated as UTC, which has no time changes, moved, and then given its old
// time spec again. On a night when clocks jump from 02:00 to 03:00, 01:30 plus 120 minutes gives
// 03:30, where counting elapsed time would give 04:30.
QDateTime AddMinutesWallClock(const QDateTime& moment, qint64 minutes)
{
    // Stored times carry no zone: a change to summer time must not shift them.
    const QDateTime wall(moment.date(), moment.time(), Qt::UTC);
    const QDateTime moved = wall.addSecs(minutes * 60);
    return QDateTime(moved.date(), moved.time(), moment.timeSpec());
}

QDateTime NextAlarmzeit(const QDateTime& alarm, int intervallMin, const QDateTime& now)
{
    if (intervallMin <= 0 || !alarm.isValid())
        return {};
    const QDateTime wallAlarm(alarm.date(), alarm.time(), Qt::UTC);
    const QDateTime wallNow(now.date(), now.time(), Qt::UTC);
    // An alarm still ahead, or due exactly now, is returned unmoved.
    if (wallNow <= wallAlarm)
        return alarm;
    // Whole steps at once: a long pause (or a tiny interval) must not loop
    // for millions of additions.
    const qint64 step = qint64(intervallMin) * 60 * 1000;
    const qint64 behind = wallAlarm.msecsTo(wallNow);
    // Rounds up to whole intervals. For an alarm at 10:00, an interval of 15 and now 10:40, 40
    // minutes behind make 3 steps, giving 10:45. At exactly 10:30 it is 2 steps, and the result
    // equals now.
    const qint64 steps = (behind + step - 1) / step;
    return AddMinutesWallClock(alarm, steps * intervallMin);
}

// At 14:20 the cut is "11:20", so an appointment that ended at 11:30 still counts.
QString ReminderEndCut(const QDateTime& now)
{
    return now.addSecs(-3 * 3600).time().toString(QStringLiteral("hh:mm"));
}

namespace {

// Both queries below share this column list, so their rows can be read the same way.
const QString kReminderSelect = QStringLiteral(
    "SELECT nr, terminart, termindat, startzeit, endzeit, status, kategorie, tserie, erinnerung, alarmint, "
    "intervall, alarmzeit FROM mvtermin.db");

// An end of 00:00 is what a new appointment gets when no end is entered;
// such appointments count by their start time instead of never.
QString EndCutLine(const QDateTime& now)
{
    // An appointment starting at 09:00 without an end drops out from 12:00 on, when the cut
    // reaches "09:00" and the strict comparison fails.
    const QString cut = ReminderEndCut(now);
    return QStringLiteral("AND ((endzeit > \"%1\") OR (((endzeit IS NULL) OR (endzeit = \"00:00\")) "
                          "AND (startzeit > \"%1\")))")
        .arg(cut);
}

} // namespace

// The alarm is compared to the minute, so one set for 14:20 is found from 14:21 on. Later days are
// included because a reminder may come days ahead. The lines carry no blanks at their ends and
// must be joined with a separator.
QStringList TerminReminderSQL(const QDateTime& now)
{
    return {
        kReminderSelect,
        QStringLiteral("WHERE"),
        QStringLiteral("(termindat >= \"%1\")").arg(now.date().toString(QStringLiteral("dd.MM.yyyy"))),
        QStringLiteral("AND (alarmzeit < \"%1\")").arg(now.toString(QStringLiteral("dd.MM.yyyy hh:mm"))),
        EndCutLine(now),
        QStringLiteral("AND (erinnerung = True)"),
    };
}

// Leaves out the alarm time, so reminders that would only come up later today are found as well.
QStringList TerminAtExitSQL(const QDateTime& now)
{
    return {
        kReminderSelect,
        QStringLiteral("WHERE"),
        QStringLiteral("(termindat = \"%1\")").arg(now.date().toString(QStringLiteral("dd.MM.yyyy"))),
        EndCutLine(now),
        QStringLiteral("AND (erinnerung = True)"),
    };
}

QString EreignisReminderText(const QStringList& erinnerungen)
{
    QString text;
    for (const QString& satz : erinnerungen)
        text += satz + QStringLiteral(".\r\n");
    return text;
}

// Call type 2001 lies outside 2010 to 2050 and so cannot collide with an appointment's number. The
// cut comes last because it must measure the composed block, not just the text.
QString EreignisReminderBlock(int reminderTime, const QString& text)
{
    LaunchRequest request;
    request.timer = QString::number(reminderTime);
    request.title = QStringLiteral("Mirvelo-Reminder");
    request.setTimer = QStringLiteral("J");
    request.callType = kEreignisReminderNr;
    request.window = QStringLiteral("TKR1F");
    request.show = 1;
    request.readOnly = true;
    request.text = text;
    return CapLaunchBlock(ComposeLaunchBlock(request));
}

namespace {

// Created on first use, so it also works when called during static initialization. An empty
// function means that the real program is started.
PinnomatStarter& Starter()
{
    static PinnomatStarter starter;
    return starter;
}

ReminderSoundPlayer& SoundPlayer()
{
    static ReminderSoundPlayer player;
    return player;
}

} // namespace

void SetPinnomatStarter(PinnomatStarter starter)
{
    Starter() = std::move(starter);
}

bool StartPinnomatNote(const QString& argument)
{
    if (Starter())
        return Starter()(ProgPath, argument);
    return StartPinnomat(ProgPath, argument);
}

void SetReminderSoundPlayer(ReminderSoundPlayer player)
{
    SoundPlayer() = std::move(player);
}

// An installed player replaces the fallback beep as well as the file playback.
void PlayReminderSound(const QString& file)
{
    if (SoundPlayer())
        SoundPlayer()(file);
    else if (!win::PlaySoundFile(file))
        win::Beep(); // a sound name that is no playable file
}
