#include "platform/win/FileCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace win {
namespace {

std::function<bool(const QString&)>& StepHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

// One buffer for every step; larger ones were not faster (4 MB took
// several times the processor time).
constexpr qint64 kChunk = 256 * 1024;

// A full medium is told apart from other write failures by the space left
// (Qt reports a short write on a full disk without an error of its own).
int writeFailure(const QFileDevice& out, const QString& folder, qint64 remaining)
{
    if (out.error() == QFileDevice::ResourceError)
        return CopyResult::TargetFullOrProtected;
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() < remaining)
        return CopyResult::TargetFullOrProtected;
    return CopyResult::WriteFailed;
}

// The contents of a file (or the entries of a folder) on the disk. A file
// system without sync support is no failure; a full one may only say so
// here (space is taken when the blocks are written).
int syncHandle(int handle, bool folder)
{
#ifdef Q_OS_UNIX
    if ((folder ? ::fsync(handle) : ::fdatasync(handle)) == 0 || errno == EINVAL || errno == ENOTSUP)
        return CopyResult::Ok;
    return errno == ENOSPC || errno == EDQUOT ? CopyResult::TargetFullOrProtected : CopyResult::WriteFailed;
#else
    Q_UNUSED(handle);
    Q_UNUSED(folder);
    return CopyResult::Ok;
#endif
}

// A new file beside the target under a name nobody uses.
bool openTemporary(QFile& out, const QString& target)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        out.setFileName(target + QStringLiteral(".%1~").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (!out.exists())
            return false;
    }
    return false;
}

// A copy killed before its rename leaves its temporary file behind; the
// next copy of the same file removes it.
void removeStaleTemporaries(const QString& target)
{
    const QFileInfo t(target);
    const QRegularExpression stale(QStringLiteral("^%1\\.[0-9a-f]{8}~$").arg(QRegularExpression::escape(t.fileName())));
    const QDir dir(t.absolutePath());
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
        if (stale.match(f).hasMatch())
            RemoveFile(dir.filePath(f));
}

// Replaces the target in one step.
bool renameOver(const QString& from, const QString& to)
{
    if (!FileStep(QStringLiteral("rename ") + to))
        return false;
#ifdef Q_OS_UNIX
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#else
    QFile::remove(to);
    return QFile::rename(from, to);
#endif
}

class Copier {
public:
    Copier(const CopyOptions& options, CopyProgress& progress)
        : m_options(options)
        , m_progress(progress)
    {
    }

    bool report()
    {
        return !m_options.progress || m_options.progress(m_progress);
    }

    // With a deferred rename the complete file stays under its temporary
    // name, given in *deferred, for the caller to rename or remove.
    int copy(const QFileInfo& source, const QString& target, QString* deferred = nullptr)
    {
        QFile in(source.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return in.exists() ? CopyResult::ReadFailed : CopyResult::SourceMissing;
        const QString folder = QFileInfo(target).absolutePath();
        // Written under a temporary name, never under the real one: a
        // failure or a cancel removes it.
        QFile out;
        removeStaleTemporaries(target);
        if (!openTemporary(out, target))
            return CopyResult::TargetFullOrProtected;
        auto discard = qScopeGuard([&] { out.remove(); });
        // The whole copy under its name, or left under the temporary one
        // for a deferred rename.
        const auto finish = [&]() -> int {
            if (deferred) {
                *deferred = out.fileName();
                discard.dismiss();
                return CopyResult::Ok;
            }
            if (!renameOver(out.fileName(), target))
                return writeFailure(out, folder, 1);
            discard.dismiss();
            return CopyResult::Ok;
        };
        if (m_options.writeFile) {
            out.close();
            const qint64 vorher = m_progress.bytesDone;
            bool cancelled = false;
            const int result = m_options.writeFile(source.absoluteFilePath(), out.fileName(), [&](qint64 done) {
                m_progress.bytesDone = vorher + std::min(done, source.size());
                cancelled = !report();
                return !cancelled;
            });
            if (result != CopyResult::PlainCopy) {
                QFile::remove(out.fileName() + QStringLiteral("-journal"));
                if (result != CopyResult::Ok)
                    return cancelled ? CopyResult::Cancelled : result;
                m_progress.bytesDone = vorher + source.size();
                if (!m_options.syncLater)
                    if (const int synced = SyncToDisk({out.fileName()}); synced != CopyResult::Ok)
                        return synced;
                return finish();
            }
            m_progress.bytesDone = vorher;
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                return CopyResult::TargetFullOrProtected;
        }
        if (m_buffer.size() < kChunk)
            m_buffer.resize(kChunk);
        qint64 written = 0;
        for (;;) {
            const qint64 n = in.read(m_buffer.data(), kChunk);
            if (n < 0)
                return CopyResult::ReadFailed;
            if (n == 0)
                break;
            if (out.write(m_buffer.constData(), n) != n)
                return writeFailure(out, folder, source.size() - written);
            written += n;
            m_progress.bytesDone += n;
            if (!report())
                return CopyResult::Cancelled;
        }
        // Keep the time of the original, as a copy in the file manager does.
        out.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
        if (!m_options.syncLater)
            if (const int result = syncHandle(out.handle(), false); result != CopyResult::Ok)
                return result;
        out.close();
        return finish();
    }

private:
    const CopyOptions& m_options;
    CopyProgress& m_progress;
    QByteArray m_buffer; // one for every file
};

} // namespace

int CopyFilesToFolder(const QStringList& sources, const QString& targetFolder, const CopyOptions& options)
{
    const QFileInfo folder(targetFolder);
    if (targetFolder.isEmpty() || !folder.isDir())
        return CopyResult::TargetFolderMissing;
    const QDir dir(folder.absoluteFilePath());

    CopyProgress progress;
    std::vector<QFileInfo> files;
    for (const QString& source : sources) {
        QFileInfo info(source);
        if (source.isEmpty() || !info.isFile())
            return CopyResult::SourceMissing;
        if (QFileInfo(dir.filePath(info.fileName())).canonicalFilePath() == info.canonicalFilePath())
            return CopyResult::SameFile;
        progress.bytesTotal += info.size();
        files.push_back(std::move(info));
    }
    progress.filesTotal = int(files.size());

    Copier copier(options, progress);
    // Complete files waiting for their names (all or nothing): removed
    // unless every one got its name.
    std::vector<std::pair<QString, QString>> waiting; // temporary, target
    auto discard = qScopeGuard([&] {
        for (const auto& [temporary, target] : waiting)
            QFile::remove(temporary);
    });
    if (!copier.report())
        return CopyResult::Cancelled;
    for (const QFileInfo& source : files) {
        progress.currentFile = source.absoluteFilePath();
        const QString target = dir.filePath(source.fileName());
        bool skip = false;
        if (QFileInfo::exists(target) && options.confirmOverwrite) {
            switch (options.confirmOverwrite(target)) {
            case OverwriteAnswer::Replace: break;
            case OverwriteAnswer::Skip: skip = true; break;
            case OverwriteAnswer::Cancel: return CopyResult::Cancelled;
            }
        }
        QString temporary;
        if (skip) {
            progress.bytesDone += source.size();
        } else if (const int result = copier.copy(source, target, options.allOrNothing ? &temporary : nullptr);
                   result != CopyResult::Ok) {
            return result;
        }
        if (!temporary.isEmpty())
            waiting.emplace_back(temporary, target);
        ++progress.filesDone;
        // A cancel after the last file comes too late to stop anything.
        if (!copier.report() && (options.allOrNothing || progress.filesDone < progress.filesTotal))
            return CopyResult::Cancelled;
    }
    if (options.beforeRenames)
        if (const int result = options.beforeRenames(waiting); result != CopyResult::Ok)
            return result;
    while (!waiting.empty()) {
        const auto [temporary, target] = waiting.front();
        if (!renameOver(temporary, target)) {
            const QFile failed(temporary);
            return writeFailure(failed, QFileInfo(target).absolutePath(), 1);
        }
        waiting.erase(waiting.begin());
    }
    return CopyResult::Ok;
}

bool RemoveFile(const QString& path)
{
    if (!FileStep(QStringLiteral("remove ") + path))
        return false;
    // QFile removes a link itself, never its target.
    return QFile::remove(path);
}

void SetFileStepHook(std::function<bool(const QString& step)> hook) { StepHook() = std::move(hook); }

bool FileStep(const QString& step)
{
    const auto& hook = StepHook();
    return !hook || hook(step);
}

RemoveResult RemoveFolderTree(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFile::remove(info.filePath()) ? RemoveResult::LinkRemoved : RemoveResult::Failed;
    if (!info.exists())
        return RemoveResult::RemovedNothing;
    if (!info.isDir())
        return QFile::remove(info.filePath()) ? RemoveResult::Removed : RemoveResult::Failed;
    // Qt removes links inside the folder as links.
    return QDir(info.filePath()).removeRecursively() ? RemoveResult::Removed : RemoveResult::Failed;
}

int SyncToDisk(const QStringList& paths)
{
#ifdef Q_OS_UNIX
    for (const QString& path : paths) {
        const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (handle < 0)
            return CopyResult::WriteFailed;
        const int result = syncHandle(handle, QFileInfo(path).isDir());
        ::close(handle);
        if (result != CopyResult::Ok)
            return result;
    }
#else
    Q_UNUSED(paths);
#endif
    return CopyResult::Ok;
}

} // namespace win
