/*
 * Keeps the tables of one folder apart between processes by locking one byte per table in a common
 * lock file. The acquire and release methods count this process's users in m_entries and turn to
 * the operating system only where the counts change the kind of lock needed. ensureFile opens the
 * file on first need, and setLock then changes the lock on the byte that offsetOf gives. No lock
 * call waits: a refusal comes back at once, and the acquire methods turn it into a DbError.
 */
#include "platform/db/TableLock.h"

#include <QFile>

#include "platform/db/DbError.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace db {

namespace {

// Byte of a table in the lock file: a 64-bit hash of its key, kept below
// 2^46 so that every file system takes the offset.
qint64 offsetOf(const QString& tableKey)
{
    // Every process must work out the same byte for a key: programs with different hashes would
    // miss each other's locks.
    quint64 h = 14695981039346656037ull;
    for (char c : tableKey.toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return static_cast<qint64>(h & ((quint64(1) << 46) - 1));
}

} // namespace

FolderLocks::FolderLocks(QString folder) : m_folder(std::move(folder)) {}

FolderLocks::~FolderLocks()
{
#ifdef Q_OS_WIN
    if (m_handle)
        CloseHandle(m_handle);
#else
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

QString FolderLocks::LockFileName() { return QStringLiteral("Mirvelo.lck"); }

bool FolderLocks::ensureFile()
{
    if (m_tried)
#ifdef Q_OS_WIN
        return m_handle != nullptr;
#else
        return m_fd >= 0;
#endif
    // Set before the attempt, so a failure is remembered too and the file is not tried again for
    // the life of this object.
    m_tried = true;
    const QString path = m_folder + u'/' + LockFileName();
#ifdef Q_OS_WIN
    const std::wstring wpath = path.toStdWString();
    HANDLE h = CreateFileW(wpath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_writable = h != INVALID_HANDLE_VALUE;
    if (!m_writable)
        h = CreateFileW(wpath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_handle = h == INVALID_HANDLE_VALUE ? nullptr : h;
    return m_handle != nullptr;
#else
    const QByteArray native = QFile::encodeName(path);
    m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A write lock needs a descriptor open for writing. The read-only one below serves for shared
    // locks alone, which is what m_writable tells AcquireExclusive.
    m_writable = m_fd >= 0;
    if (m_fd < 0)
        m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    return m_fd >= 0;
#endif
}

bool FolderLocks::setLock(const QString& tableKey, Mode mode)
{
    const qint64 offset = offsetOf(tableKey);
#ifdef Q_OS_WIN
    OVERLAPPED ov = {};
    ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    // Windows cannot change a lock in place: give it up and take the new one,
    // falling back to a read lock when the write lock is refused.
    UnlockFileEx(m_handle, 0, 1, 0, &ov);
    if (mode == Mode::None)
        return true;
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::Write ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(m_handle, flags, 0, 1, 0, &ov))
        return true;
    if (mode == Mode::Write)
        LockFileEx(m_handle, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov);
    return false;
#else
    struct flock fl = {};
    fl.l_type = mode == Mode::Write ? F_WRLCK : (mode == Mode::Read ? F_RDLCK : F_UNLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    // A refused change keeps the lock held before (POSIX), so a failed
    // upgrade leaves the read lock in place.
    return ::fcntl(m_fd, F_SETLK, &fl) == 0;
#endif
}

void FolderLocks::AcquireShared(const QString& tableKey, const QString& fileName)
{
    Entry& e = m_entries[tableKey];
    // Only the first user takes the lock, as a read or write lock already held covers the others.
    // When ensureFile fails, the condition ends before setLock and the user is counted without a
    // lock.
    if (e.shared == 0 && e.exclusive == 0 && ensureFile() && !setLock(tableKey, Mode::Read))
        throw DbError(DbError::Kind::Locked,
                      QStringLiteral("Die Tabelle %1 wird von einem anderen Programm exklusiv verwendet.").arg(fileName));
    ++e.shared;
}

void FolderLocks::ReleaseShared(const QString& tableKey)
{
    auto it = m_entries.find(tableKey);
    if (it == m_entries.end() || it->second.shared == 0)
        return;
    Entry& e = it->second;
    // While an exclusive user is left the write lock must stay, so the entry goes only when both
    // counts are zero.
    if (--e.shared == 0 && e.exclusive == 0) {
        if (ensureFile())
            setLock(tableKey, Mode::None);
        m_entries.erase(it);
    }
}

void FolderLocks::AcquireExclusive(const QString& tableKey, const QString& fileName)
{
    Entry& e = m_entries[tableKey];
    if (e.exclusive > 0) {
        ++e.exclusive;
        return;
    }
    if (!ensureFile() || !m_writable) {
        if (e.shared == 0)
            m_entries.erase(tableKey);
        throw DbError(DbError::Kind::ReadOnly,
                      QStringLiteral("Die Tabelle %1 kann nicht exklusiv geöffnet werden: die Sperrdatei %2 in %3 "
                                     "kann nicht angelegt werden.")
                          .arg(fileName, LockFileName(), m_folder));
    }
    // Needed even when this process has shared users: their read lock becomes a write lock, which
    // is refused while another process holds a read lock on the byte.
    if (!setLock(tableKey, Mode::Write)) {
        if (e.shared == 0)
            m_entries.erase(tableKey);
        throw DbError(DbError::Kind::Locked,
                      QStringLiteral("Die Tabelle %1 ist von einem anderen Programm geöffnet.").arg(fileName));
    }
    ++e.exclusive;
}

void FolderLocks::ReleaseExclusive(const QString& tableKey)
{
    auto it = m_entries.find(tableKey);
    if (it == m_entries.end() || it->second.exclusive == 0)
        return;
    Entry& e = it->second;
    if (--e.exclusive > 0)
        return;
    // Shared users that remain get a read lock again, so other processes can open the table but
    // not take it exclusively.
    setLock(tableKey, e.shared > 0 ? Mode::Read : Mode::None);
    if (e.shared == 0)
        m_entries.erase(it);
}

} // namespace db
