#include "notes/PinnorAlarm.h"

#include <QRegularExpression>

#include "core/shared/SharedStrings.h"

namespace pnm {
namespace {

// Only digits, ":" and "+" take part in an absolute entry.
QString reduce(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u':' || c == u'+')
            out += c;
    }
    return out;
}

// A part of an hh:mm entry: one or two digits within [0, max].
std::optional<int> timePart(const QString& text, int max)
{
    const std::optional<int> v = text.isEmpty() || text.startsWith(u'-') ? std::nullopt : DecimalToInt(text);
    if (!v || *v > max)
        return std::nullopt;
    return v;
}

QString inputError(const QString& text)
{
    return QStringLiteral("Die Eingabe \"") + text + QStringLiteral("\" kann nicht verarbeitet werden.");
}

QString hhmm(const QTime& t)
{
    return t.toString(QStringLiteral("hh:mm"));
}

QString moment(const QDateTime& t)
{
    return t.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + t.toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

AlarmEvaluation EvaluateAlarmField(const QString& text, bool pastRule, const QDateTime& now,
                                   QDateTime& alarmZeitpunkt, qint32& alarmMinuten, const AskNextDay& ask)
{
    AlarmEvaluation ev;
    QString entry = reduce(text);
    // A refused entry leaves no alarm: keeping an older one would ring at a
    // time the user no longer sees in the field.
    const auto refuse = [&] {
        alarmZeitpunkt = QDateTime();
        alarmMinuten = -1;
        ev.result = AlarmEntry::Failed;
        ev.errorMessage = inputError(text);
        return ev;
    };
    if (!entry.contains(u':')) {
        // A number of minutes, "min" at most behind it; "2 Std" is no
        // count of minutes. Text without any digit is the default below.
        static const QRegularExpression minuten(QStringLiteral("^\\s*-?\\d+\\s*(min\\.?)?\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (entry.contains(QRegularExpression(QStringLiteral("\\d"))) && !minuten.match(text).hasMatch())
            return refuse();
        alarmZeitpunkt = QDateTime();
        alarmMinuten = SignedDigitsToInt(text);
        // No number (or a negative one) shows the default text and arms nothing.
        ev.fieldText = alarmMinuten >= 0 ? QString::number(alarmMinuten) + QStringLiteral(" min") : QStringLiteral("30 min");
        return ev;
    }

    const QDateTime oldZeitpunkt = alarmZeitpunkt;
    const qint32 oldMinuten = alarmMinuten;
    const int plus = int(entry.indexOf(u'+'));
    bool repeatRead = false;
    if (plus >= 0 && plus + 1 < entry.size()) {
        const std::optional<int> repeat = DecimalToInt(entry.mid(plus + 1, 8));
        if (!repeat)
            return refuse();
        alarmMinuten = *repeat;
        repeatRead = true;
    } else {
        alarmMinuten = -1;
    }
    // A "+" without a repeat (as the time menu leaves it) is no part of the time.
    if (plus >= 0)
        entry.truncate(plus);

    const int colon = int(entry.indexOf(u':'));
    const QString minuteText = entry.mid(colon + 1, 2);
    const std::optional<int> hour = timePart(entry.left(colon).left(2), 23);
    const std::optional<int> minute = minuteText.isEmpty() ? std::optional<int>(0) : timePart(minuteText, 59);
    if (!hour || !minute)
        return refuse();
    const QTime entered(*hour, *minute);
    QDateTime at(now.date(), entered);
    alarmZeitpunkt = at;

    if (pastRule && at < now) {
        if (alarmMinuten > 0) {
            const qint64 step = qint64(alarmMinuten) * 60000;
            const qint64 behind = at.msecsTo(now);
            alarmZeitpunkt = at.addMSecs((behind / step + 1) * step);
        } else {
            const QString question = QStringLiteral("Die eingetragene Alarmzeit (") + hhmm(entered)
                + QStringLiteral(") ist kleiner als die aktuelle Zeit (") + hhmm(now.time()) + QStringLiteral(").\n")
                + QStringLiteral("Mit dieser Einstellung wird der Alarm heute nicht mehr ausgelöst.\n\n")
                + QStringLiteral("Möchten Sie den Timer mit der gleichen Zeit auf den nächsten Tag setzen?");
            if (!ask || !ask(question)) {
                // A running alarm keeps running as it was armed.
                alarmZeitpunkt = oldZeitpunkt;
                alarmMinuten = oldMinuten;
                ev.result = AlarmEntry::Cancelled;
                return ev;
            }
            alarmZeitpunkt = at.addDays(1);
        }
    }
    ev.fieldText = hhmm(entered);
    if (repeatRead)
        ev.fieldText += QLatin1Char('+') + QString::number(alarmMinuten) + QStringLiteral(" min");
    return ev;
}

AlarmArming ArmAlarm(const QDateTime& now, QDateTime& alarmZeitpunkt, qint32 alarmMinuten)
{
    AlarmArming a;
    if (alarmZeitpunkt.isValid()) {
        const qint64 ms = now.msecsTo(alarmZeitpunkt);
        if (ms > kMaxAlarmMs) {
            a.limitMessage = QStringLiteral("Die eingestellte Alarmzeit kann nicht verwendet werden.\n"
                                            "Um den Timer zu aktivieren zu können, muß der Wert verringert werden.");
            return a;
        }
        a.armed = true;
        // A pending time that has passed meanwhile fires at once.
        a.intervalMs = std::max<qint64>(0, ms);
        a.next = alarmZeitpunkt;
        alarmZeitpunkt = QDateTime();
        return a;
    }
    if (alarmMinuten > 0) {
        if (alarmMinuten > kMaxAlarmMinuten) {
            a.limitMessage = QStringLiteral("Die eingestellte Alarmzeit kann nicht verwendet werden.\n"
                                            "Um den Timer aktivieren zu können, muß der Wert verringert werden.");
            return a;
        }
        a.armed = true;
        a.intervalMs = qint64(alarmMinuten) * 60000;
        a.next = now.addMSecs(a.intervalMs);
    }
    return a;
}

QString NextAlarmStatus(const AlarmArming& arming)
{
    return QStringLiteral(" Nächster Alarm:  ") + (arming.armed ? moment(arming.next) : QStringLiteral("Nicht gesetzt"));
}

QString AlarmTrayTip(const QString& title, const AlarmArming& arming)
{
    const QString tip = arming.armed ? title + QStringLiteral("  Alarm: ") + moment(arming.next)
                                     : title + QStringLiteral("  Alarm:  Nicht gesetzt");
    return tip.left(127);
}

} // namespace pnm
