#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

// The pieces of the appointment reminder that need no dataset: the list of
// open reminder numbers, the note text, the moving of an alarm time, the
// SQL of the due check, and the start of a Pinnomat note.

// Numbers of open appointment reminders; 2001 belongs to the main window.
inline constexpr int kErsteMessageNr = 2010;
inline constexpr int kLetzteMessageNr = 2050;
// The call type of the main window's reminder of today's events.
inline constexpr int kEreignisReminderNr = 2001;

// MessageNrListe holds one entry per open reminder:
// "<reminder number>=<appointment Nr>", e.g. "2010=5".
QString MessageNrEintrag(int messageNr, int nr);
// The reminder number of an entry; 0 when it has none.
int MessageNrOfEintrag(const QString& eintrag);
// The appointment Nr of an entry (any number of digits); -1 when it has none.
int TerminNrOfEintrag(const QString& eintrag);

// The next reminder number not in use: 2010 while no reminder is open,
// otherwise the first free one of 2011..2050, then 2010. 0 when all 41 are
// taken; the caller then waits for a number to be released.
int FindFreeMessageNr(const QStringList& liste);
bool ListHasOpenReminder(const QStringList& liste, int nr);
// Removes every entry of the number; returns how many were removed.
int RemoveMessageNr(QStringList& liste, int messageNr);

// "Von 14:00 - 15:00 Uhr steht folgender Termin an:  Zahnarzt\r"
QString TerminReminderText(const QTime& start, const QTime& ende, const QString& terminArt);

// The moment some minutes later (earlier for negative minutes), counted on
// the clock face: appointment times are stored without a time zone.
QDateTime AddMinutesWallClock(const QDateTime& moment, qint64 minutes);

// The first repeat point of the alarm not before now (the alarm moved on by
// whole intervals). An interval of 0 or less cannot repeat: the result is
// invalid, meaning "no further alarm".
QDateTime NextAlarmzeit(const QDateTime& alarm, int intervallMin, const QDateTime& now);

// The time of day below which an appointment's end no longer counts as
// current: now minus three hours, as "hh:mm" (the evening before between
// midnight and three o'clock).
QString ReminderEndCut(const QDateTime& now);

// SQL of the due appointments at now (open live, rows are edited in place).
// An appointment whose end time is empty or 00:00 counts by its start time.
QStringList TerminReminderSQL(const QDateTime& now);
// SQL of today's appointments with a reminder that end after the cut
// (notes at program end).
QStringList TerminAtExitSQL(const QDateTime& now);

// The reminder of today's events: every sentence followed by "." and a
// line break.
QString EreignisReminderText(const QStringList& erinnerungen);
// The launch block of the events' reminder note (call type 2001, answered
// to the main window), cut to the block's greatest length.
QString EreignisReminderBlock(int reminderTime, const QString& text);

// Starting a Pinnomat note: the program in ProgPath with the launch block
// as its one argument, never through a shell. Tests install a starter that
// records the call instead; nullptr restores the real one.
using PinnomatStarter = std::function<bool(const QString& folder, const QString& argument)>;
void SetPinnomatStarter(PinnomatStarter starter);
// Starts a note from ProgPath; false when the program could not be started.
bool StartPinnomatNote(const QString& argument);

// Plays a reminder sound file without waiting; tests may capture it.
using ReminderSoundPlayer = std::function<void(const QString& file)>;
void SetReminderSoundPlayer(ReminderSoundPlayer player);
void PlayReminderSound(const QString& file);
