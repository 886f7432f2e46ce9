#pragma once

#include <QString>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/Query.h"

// Another program that has a table open (a shared lock, as any reader
// holds): a forked child keeps a query open until the object goes.
class AndererProzess {
public:
    AndererProzess(const QString& folder, const QString& tabelle)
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
                q.SetDatabaseName(folder);
                q.SQL().Add(QStringLiteral("SELECT * FROM ") + tabelle);
                q.Open();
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
#endif
