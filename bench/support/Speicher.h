#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "bench/support/Stopwatch.h"

// The process's memory as the benchmarks report it: the anonymous part
// (RssAnon, what the program itself holds) apart from the mapped table
// pages (RssFile, page cache the system takes back when it needs it).

// A line of /proc/self/status in KB ("RssAnon", "RssFile", "VmHWM"); 0
// where the system has no such file.
inline long SpeicherKb(const char* feld)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(feld) + ':';
    for (const QByteArray& zeile : status.readAll().split('\n'))
        if (zeile.startsWith(name))
            return zeile.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The resident memory less its shared (file) pages, in KB: RssAnon (and
// the little RssShmem) from the short /proc/self/statm, which costs the
// sampling thread far less than the status file.
inline long AnonKb()
{
    static const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    static const long seiteKb = sysconf(_SC_PAGESIZE) / 1024;
    char text[128];
    const ssize_t n = fd < 0 ? -1 : ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    text[n] = 0;
    long groesse = 0, resident = 0, geteilt = 0;
    if (std::sscanf(text, "%ld %ld %ld", &groesse, &resident, &geteilt) != 3)
        return 0;
    return (resident - geteilt) * seiteKb;
}

// The highest RssAnon since the last restart. The system keeps no peak of
// the anonymous part alone, so a thread reads it every 5 ms (its time
// counts in the process's cpu time: well under 1 %); a peak shorter than
// that can slip through.
class AnonSpitze {
public:
    AnonSpitze()
        : m_thread([this] {
            while (!m_ende.load()) {
                const long kb = AnonKb();
                long alt = m_spitze.load();
                while (kb > alt && !m_spitze.compare_exchange_weak(alt, kb)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {
    }
    ~AnonSpitze()
    {
        m_ende = true;
        m_thread.join();
    }
    AnonSpitze(const AnonSpitze&) = delete;
    AnonSpitze& operator=(const AnonSpitze&) = delete;

    void restart() { m_spitze = AnonKb(); }
    double mb() const { return std::max(m_spitze.load(), AnonKb()) / 1024.0; }

private:
    std::atomic<long> m_spitze{0};
    std::atomic<bool> m_ende{false};
    std::thread m_thread;
};

// One step of a benchmark: wall and cpu time, the anonymous-memory peak
// during the step and the file pages after it, beside the target and the
// step's verdict on it.
//   "year overview: 812.0 ms (cpu 790.1 ms), RssAnon peak 310.2 MB, RssFile 80.4 MB   [target 2000 ms: met, 400 MB: met]"
class Messung {
public:
    void restart()
    {
        m_spitze.restart();
        m_uhr.restart();
    }
    double wallMs() const { return m_uhr.wallSeconds() * 1000; }
    double cpuMs() const { return m_uhr.cpuSeconds() * 1000; }
    double anonMb() const { return m_spitze.mb(); }
    // The figures since the last restart, with the target (ms, MB; 0 for
    // none); restarts for the next step.
    QString lap(double zielMs = 0, double zielMb = 0)
    {
        QString text = QStringLiteral("%1 ms (cpu %2 ms), RssAnon peak %3 MB, RssFile %4 MB")
                           .arg(wallMs(), 0, 'f', 1)
                           .arg(cpuMs(), 0, 'f', 1)
                           .arg(anonMb(), 0, 'f', 1)
                           .arg(SpeicherKb("RssFile") / 1024.0, 0, 'f', 1);
        if (zielMs > 0 || zielMb > 0) {
            QStringList ziel;
            if (zielMs > 0)
                ziel << QStringLiteral("%1 ms: %2").arg(zielMs).arg(QLatin1String(ZeitUrteil(wallMs(), cpuMs(), zielMs)));
            if (zielMb > 0)
                ziel << QStringLiteral("%1 MB: %2").arg(zielMb).arg(anonMb() <= zielMb ? QStringLiteral("met") : QStringLiteral("OVER"));
            text += QStringLiteral("   [target ") + ziel.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        restart();
        return text;
    }

private:
    AnonSpitze m_spitze;
    Stopwatch m_uhr;
};
