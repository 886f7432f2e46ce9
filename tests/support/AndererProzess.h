#pragma once

#include <QString>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <QByteArray>
#include <QFile>

#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"

// Another program that has a table open (a shared lock, as any reader
// holds): a forked child keeps a query open until the object goes. With
// exklusiv it holds the table exclusively instead, as a rebuild does.
class AndererProzess {
public:
    AndererProzess(const QString& folder, const QString& tabelle, bool exklusiv = false)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(m_release[1]);
            char ok = '0';
            try {
                db::Query q;
                std::shared_ptr<db::Database> halter;
                if (exklusiv) {
                    halter = db::Database::ForFolder(folder);
                    halter->AcquireExclusive(tabelle);
                } else {
                    q.SetDatabaseName(folder);
                    q.SQL().Add(QStringLiteral("SELECT * FROM ") + tabelle);
                    q.Open();
                }
                ok = '1';
                (void)!::write(ready[1], &ok, 1);
                (void)!::read(m_release[0], &ok, 1);
            } catch (...) {
                (void)!::write(ready[1], &ok, 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char ok = '0';
        m_holds = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    ~AndererProzess()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release[1]);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    bool holds() const { return m_holds; }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
    bool m_holds = false;
};
// Another program that writes a table while this one works: a forked child
// runs anzahl statements on the table's file, each its own commit, 15 ms
// apart, and then ends (the object waits for it when it goes).
// The statements may use the program's SQL functions (the indexes do).
class SchreibenderProzess {
public:
    SchreibenderProzess(const QString& datei, const QString& sql, int anzahl)
    {
        const QByteArray pfad = QFile::encodeName(datei);
        const QByteArray text = sql.toUtf8();
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        sqlite3* roh = nullptr;
        if (sqlite3_open(pfad.constData(), &roh) == SQLITE_OK) {
            sqlite3_busy_timeout(roh, 5000);
            db::RegisterSqlFunctions(roh);
            for (int i = 0; i < anzahl; ++i) {
                sqlite3_exec(roh, text.constData(), nullptr, nullptr, nullptr);
                ::usleep(15000);
            }
        }
        sqlite3_close(roh);
        ::_exit(0);
    }
    ~SchreibenderProzess()
    {
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
    }
    SchreibenderProzess(const SchreibenderProzess&) = delete;
    SchreibenderProzess& operator=(const SchreibenderProzess&) = delete;

private:
    pid_t m_pid = -1;
};

// Runs arbeit in a forked child whose files may not grow past grenze bytes
// (as on a disk that fills up: a write past it fails, the signal is
// ignored) and returns what arbeit returned. Call it while this process
// has no table of the folder open.
inline QByteArray MitDateigroessenGrenze(qint64 grenze, const std::function<QByteArray()>& arbeit)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {rlim_t(grenze), rlim_t(grenze)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QByteArray antwort;
        try {
            antwort = arbeit();
        } catch (...) {
            antwort = "exception";
        }
        (void)!::write(pipe[1], antwort.constData(), size_t(antwort.size()));
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray antwort;
    char puffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], puffer, sizeof puffer)) > 0;)
        antwort.append(puffer, n);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return antwort;
}
#endif
