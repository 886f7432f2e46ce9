#pragma once

#include <QString>

#include <cstdio>

#include "bench/support/Speicher.h"
#include "bench/support/Stopwatch.h"

// What every benchmark reports about its whole run: wall and processor
// time, the peak of the process's anonymous memory (RssAnon: what the
// program holds) and, apart from it, the mapped file pages (RssFile: pages
// of the table files read through SQLite's mapping, which the system takes
// back when it needs them) and the resident peak of both (VmHWM).
//
// One object at the top of main; its end prints the line.
class BenchBilanz {
public:
    BenchBilanz() = default;
    ~BenchBilanz()
    {
        std::printf("(run: %s; anonymous memory peak %.1f MB, now %.1f MB; file pages mapped now %.1f MB; resident peak "
                    "of both %.1f MB)\n",
                    qPrintable(m_uhr.elapsed()), AnonSpitzeMb(), AnonMb(), DateiMb(), SpeicherKb("VmHWM") / 1024.0);
        std::fflush(stdout);
    }
    BenchBilanz(const BenchBilanz&) = delete;
    BenchBilanz& operator=(const BenchBilanz&) = delete;

    double AnonSpitzeMb() const { return m_spitze.mb(); }
    static double AnonMb() { return AnonKb() / 1024.0; }
    static double DateiMb() { return SpeicherKb("RssFile") / 1024.0; }

private:
    Stopwatch m_uhr;
    AnonSpitze m_spitze;
};

// A figure beside its target: "12.3 ms (cpu 11.9 ms)  [target 30 ms: met]";
// "met on cpu" when only the processor time is within it (a busy machine).
inline QString MitZiel(const Stopwatch& uhr, double zielMs)
{
    const double wall = uhr.wallSeconds() * 1e3;
    const double cpu = uhr.cpuSeconds() * 1e3;
    const char* urteil = ZeitUrteil(wall, cpu, zielMs);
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
