#pragma once

#include <QString>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/support/Stopwatch.h"

// What every benchmark reports about its whole run: wall and processor
// time, and the peaks of the process's anonymous memory (RssAnon: what the
// program holds) and of the mapped file pages (RssFile: pages of the table
// files read through SQLite's mapping, which the system takes back when it
// needs them). The peaks are sampled every 2 ms by a thread of their own,
// so a short peak between two samples can be missed.
//
// One object at the top of main; its end prints the line.
class BenchBilanz {
public:
    BenchBilanz() : m_thread([this] { miss(); }) {}
    ~BenchBilanz()
    {
        m_aus = true;
        m_thread.join();
        std::printf("(run: %s; anonymous memory peak %.1f MB, now %.1f MB; file pages mapped peak %.1f MB, now %.1f "
                    "MB)\n",
                    qPrintable(m_uhr.elapsed()), AnonSpitzeMb(), jetzt().anon / 1048576.0, m_dateiSpitze / 1048576.0,
                    jetzt().datei / 1048576.0);
        std::fflush(stdout);
    }
    BenchBilanz(const BenchBilanz&) = delete;
    BenchBilanz& operator=(const BenchBilanz&) = delete;

    double AnonSpitzeMb() const { return std::max<qint64>(m_anonSpitze, jetzt().anon) / 1048576.0; }
    // Starts a new peak (the peak of one step from here on).
    void NeueSpitze() { m_anonSpitze = jetzt().anon; }
    static double AnonMb() { return jetzt().anon / 1048576.0; }
    static double DateiMb() { return jetzt().datei / 1048576.0; }

    struct Stand {
        qint64 anon = 0;
        qint64 datei = 0;
    };
    // Resident anonymous and file-backed bytes now (/proc/self/statm:
    // resident less shared is the anonymous part).
    static Stand jetzt()
    {
        std::FILE* f = std::fopen("/proc/self/statm", "r");
        if (!f)
            return {};
        long groesse = 0, resident = 0, shared = 0;
        const int n = std::fscanf(f, "%ld %ld %ld", &groesse, &resident, &shared);
        std::fclose(f);
        if (n != 3)
            return {};
        const qint64 seite = ::sysconf(_SC_PAGESIZE);
        return {(resident - shared) * seite, shared * seite};
    }

private:
    void miss()
    {
        while (!m_aus) {
            const Stand s = jetzt();
            m_anonSpitze = std::max<qint64>(m_anonSpitze, s.anon);
            m_dateiSpitze = std::max<qint64>(m_dateiSpitze, s.datei);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Stopwatch m_uhr;
    std::atomic<bool> m_aus{false};
    std::atomic<qint64> m_anonSpitze{0};
    std::atomic<qint64> m_dateiSpitze{0};
    std::thread m_thread;
};

// A figure beside its target: "12.3 ms (cpu 11.9 ms)  [target 30 ms: met]";
// "met on cpu" when only the processor time is within it (a busy machine).
inline QString MitZiel(const Stopwatch& uhr, double zielMs)
{
    const double wall = uhr.wallSeconds() * 1e3;
    const double cpu = uhr.cpuSeconds() * 1e3;
    const char* urteil = wall <= zielMs ? "met" : cpu <= zielMs ? "met on cpu" : "OVER";
    return QStringLiteral("%1 ms (cpu %2 ms)  [target %3 ms: %4]")
        .arg(wall, 0, 'f', 1)
        .arg(cpu, 0, 'f', 1)
        .arg(zielMs, 0, 'f', 0)
        .arg(QLatin1String(urteil));
}

// The target of a figure at n rows: the one for 100,000 up to there, else
// the one for 1,000,000.
inline double ZielBei(int n, double bei100000, double bei1000000)
{
    return n <= 100000 ? bei100000 : bei1000000;
}
