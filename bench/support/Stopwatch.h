#pragma once

#include <QElapsedTimer>
#include <QString>

#include <ctime>

// Wall time, and the processor time of this process, of one step; the
// second tells the engine's cost apart from a busy machine.
class Stopwatch {
public:
    Stopwatch() { restart(); }
    void restart()
    {
        m_wall.start();
        m_cpu = cpuNs();
    }
    // "12.3 ms (cpu 11.9 ms)" since the last restart.
    QString elapsed() const
    {
        return QStringLiteral("%1 ms (cpu %2 ms)")
            .arg(m_wall.nsecsElapsed() / 1e6, 0, 'f', 1)
            .arg((cpuNs() - m_cpu) / 1e6, 0, 'f', 1);
    }
    double wallSeconds() const { return m_wall.nsecsElapsed() / 1e9; }
    double cpuSeconds() const { return (cpuNs() - m_cpu) / 1e9; }
    // The same, and a restart for the next step.
    QString lap()
    {
        const QString text = elapsed();
        restart();
        return text;
    }

private:
    static qint64 cpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

// The verdict on a time against its target: "met", "met on cpu" when only
// the processor time is within it (a busy machine), else "OVER".
inline const char* ZeitUrteil(double wallMs, double cpuMs, double zielMs)
{
    return wallMs <= zielMs ? "met" : cpuMs <= zielMs ? "met on cpu" : "OVER";
}
