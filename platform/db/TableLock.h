#pragma once

// Internal to the engine: advisory locks on the tables of one folder,
// shared between processes through the folder's lock file.

#include <QString>

#include <map>

namespace db {

// One per folder and process (owned by the folder's Database). Each table
// is one byte of the lock file "Mirvelo.lck": a process that has the table
// open holds a read lock on it, an exclusive user a write lock. The locks
// belong to the process, so this process's own users never block each
// other; they vanish with the process.
class FolderLocks {
public:
    explicit FolderLocks(QString folder);
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // tableKey: lower-case file name; fileName for messages. Throw DbError
    // (Locked) when another process holds the table exclusively / at all.
    // In a folder where no lock file can be made, shared use goes on
    // unlocked and exclusive use fails.
    void AcquireShared(const QString& tableKey, const QString& fileName);
    void ReleaseShared(const QString& tableKey);
    void AcquireExclusive(const QString& tableKey, const QString& fileName);
    void ReleaseExclusive(const QString& tableKey);

    static QString LockFileName();

private:
    enum class Mode { None, Read, Write };
    struct Entry {
        int shared = 0;
        int exclusive = 0;
    };
    bool ensureFile();
    bool setLock(const QString& tableKey, Mode mode);

    QString m_folder;
    std::map<QString, Entry> m_entries;
    bool m_tried = false;
    bool m_writable = false;
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace db
