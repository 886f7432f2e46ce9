#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <stdexcept>

#include "platform/db/Query.h"

// A change of the address table as the list benchmarks make it before a
// cold command: an address added and removed. Made here (by the program's
// own connection), or by another program on the same data folder, as a
// second copy of the program on a shared folder makes it: the benchmark's
// own binary started again with kFremdSchreiben and the folder, which
// writes through the engine on a connection of its own and ends.

inline constexpr const char* kFremdSchreiben = "--fremd-schreiben";

inline void AdresseHinUndWeg(const QString& folder)
{
    db::Query w;
    w.SetDatabaseName(folder);
    w.SQL().Add(QStringLiteral("INSERT INTO krdaten.db (Nachname, Vorname, Ort) VALUES ('Zwischen', 'Bench', 'Berlin')"));
    w.ExecSQL();
    w.SQL().Clear();
    w.SQL().Add(QStringLiteral("DELETE FROM krdaten.db WHERE Nachname = 'Zwischen' AND Vorname = 'Bench'"));
    w.ExecSQL();
}

// The same change by another process; throws when it failed.
inline void AdresseHinUndWegFremd(const QString& folder)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QLatin1String(kFremdSchreiben), folder});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("the other program's change failed: " + p.readAllStandardError().toStdString());
}

// At the top of main: true when this process is the other program (then
// it has written, and rc is its exit code).
inline bool AlsFremdesProgramm(int argc, char** argv, int& rc)
{
    if (argc != 3 || QByteArray(argv[1]) != kFremdSchreiben)
        return false;
    QCoreApplication app(argc, argv);
    try {
        AdresseHinUndWeg(QString::fromLocal8Bit(argv[2]));
        rc = 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    return true;
}
