#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

// Makes a folder read-only for the lifetime of the object: no file can be
// made in it. Taking the write bits is enough for an ordinary user; root
// ignores them, so there the folder is also marked immutable where the file
// system allows. isReadOnly() says whether it worked (a test skips if not).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path)
        : m_path(std::move(path))
    {
        QDir().mkpath(m_path);
        m_permissions = QFile::permissions(m_path);
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                          | QFileDevice::ExeUser);
#ifdef Q_OS_LINUX
        if (geteuid() == 0)
            m_immutable = setImmutable(true);
#endif
        const QString probe = m_path + QStringLiteral("/probe");
        QFile f(probe);
        m_readOnly = !f.open(QIODevice::WriteOnly);
        if (!m_readOnly) {
            f.close();
            QFile::remove(probe);
        }
    }
    ~ReadOnlyFolder()
    {
#ifdef Q_OS_LINUX
        if (m_immutable)
            setImmutable(false);
#endif
        QFile::setPermissions(m_path, m_permissions);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool isReadOnly() const { return m_readOnly; }

private:
#ifdef Q_OS_LINUX
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    bool m_immutable = false;
#endif
    QString m_path;
    QFileDevice::Permissions m_permissions;
    bool m_readOnly = false;
};

#define SKIP_UNLESS_READ_ONLY(folder) \
    if (!(folder).isReadOnly())       \
    GTEST_SKIP() << "cannot make a read-only folder here"
