#include "platform/win/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace win {

namespace {

bool failed(const QFileDevice& file, QString* error, const QString& why = {})
{
    if (error)
        *error = why.isEmpty() ? file.errorString() : why;
    return false;
}

// The bytes on the disk before they count as written: a full disk or share
// may only say so here. A file system without sync support is no failure.
// Qt does not see this call, so the reason is the system's text.
bool syncToDisk(QFileDevice& file, QString* why)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
#else
    Q_UNUSED(file);
    Q_UNUSED(why);
#endif
    return true;
}

// Why a write failed. Qt reports a short write on a full disk (or past a
// file-size limit) without a text of its own ("Unknown error"): the
// system's error number of the failed call says it.
QString writeFailure(const QFileDevice& file, int error, const QString& path, qint64 size)
{
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < size)
        return QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei für %1.").arg(path);
    const QString qt = file.errorString();
    return qt.isEmpty() || qt == QLatin1String("Unknown error")
               ? QStringLiteral("Die Datei %1 kann nicht vollständig geschrieben werden.").arg(path)
               : qt;
}

} // namespace

bool SaveToFile(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    // No rewrite in place where the folder takes no temporary file (read-only,
    // a share that forbids renames): a crash or a full disk there would cut
    // the file. The save fails and the caller says so.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file, error);
    // QSaveFile buffers, and an error of the last flush inside commit() goes
    // unseen there: it would rename a cut or empty file over the old one.
    // Every step is checked here, before the rename.
    QString why;
    errno = 0;
    if (file.write(data) != data.size() || !file.flush() || !syncToDisk(file, &why)) {
        if (why.isEmpty())
            why = writeFailure(file, errno, path, data.size());
        file.cancelWriting();
        return failed(file, error, why);
    }
    if (!file.commit())
        return failed(file, error);
    return true;
}

bool SaveToFileIfChanged(const QString& path, const QByteArray& data, QString* error)
{
    QFile file(path);
    if (file.size() == data.size() && file.open(QIODevice::ReadOnly) && file.read(data.size() + 1) == data)
        return true;
    file.close();
    return SaveToFile(path, data, error);
}

void IgnoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace win
