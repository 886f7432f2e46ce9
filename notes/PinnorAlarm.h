#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The note's alarm field and the arming of its timer, free of any window
// so that the rules can be checked against a fixed clock.
//
// Alarm state: AlarmZeitpunkt is a pending absolute first alarm (invalid:
// none); AlarmMinuten the interval of a relative alarm and the repeat after
// every alarm (0 or below: none, -1 written for "not set").
namespace pnm {

// The largest relative alarm whose milliseconds fit a signed 32-bit timer.
inline constexpr int kMaxAlarmMinuten = 35791;
// The longest wait for an absolute alarm, in milliseconds.
inline constexpr qint64 kMaxAlarmMs = 2147483600;

enum class AlarmEntry { Done, Cancelled, Failed };

struct AlarmEvaluation {
    AlarmEntry result = AlarmEntry::Done;
    QString fieldText;    // what the field shows afterwards (Done only)
    QString errorMessage; // Failed: the error box's text
};

// Asks whether a time already past today should move to tomorrow; true
// for Yes. Gets the whole question text.
using AskNextDay = std::function<bool(const QString& question)>;

// Evaluates the alarm field's text. An entry with ":" is an absolute time
// of today ("hh:mm", optionally "+repeat"); anything else is a number of
// minutes. With pastRule (Set button, start) a time before now moves on by
// whole repeats, or asks to move to tomorrow when there is no repeat; a
// Cancel leaves the alarm state as it was before the evaluation; a refused
// entry (no time of day, text behind the minutes) leaves no alarm.
AlarmEvaluation EvaluateAlarmField(const QString& text, bool pastRule, const QDateTime& now,
                                   QDateTime& alarmZeitpunkt, qint32& alarmMinuten, const AskNextDay& ask);

struct AlarmArming {
    bool armed = false;
    qint64 intervalMs = 0;
    QDateTime next;        // when armed
    QString limitMessage;  // not empty: the value is out of range, the timer stays off
};

// What the timer does with the alarm state: the pending absolute alarm
// first (it is used up), else the relative interval, else nothing.
AlarmArming ArmAlarm(const QDateTime& now, QDateTime& alarmZeitpunkt, qint32 alarmMinuten);

// " Nächster Alarm:  " and the moment (or "Nicht gesetzt"), and the tray tip.
QString NextAlarmStatus(const AlarmArming& arming);
QString AlarmTrayTip(const QString& title, const AlarmArming& arming);

} // namespace pnm
