#include "platform/win/FileCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace win {
namespace {

constexpr qint64 kChunk = 256 * 1024;

// A full medium is told apart from other write failures by the space left
// (Qt reports a short write on a full disk without an error of its own).
int writeFailure(const QSaveFile& out, const QString& folder, qint64 remaining)
{
    if (out.error() == QFileDevice::ResourceError)
        return CopyResult::TargetFullOrProtected;
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() < remaining)
        return CopyResult::TargetFullOrProtected;
    return CopyResult::WriteFailed;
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

    int copy(const QFileInfo& source, const QString& target)
    {
        QFile in(source.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly))
            return in.exists() ? CopyResult::ReadFailed : CopyResult::SourceMissing;
        QSaveFile out(target);
        out.setDirectWriteFallback(false); // never write under the real name
        if (!out.open(QIODevice::WriteOnly))
            return CopyResult::TargetFullOrProtected;
        QByteArray buffer;
        qint64 written = 0;
        for (;;) {
            buffer = in.read(kChunk);
            if (buffer.isEmpty()) {
                if (in.error() != QFileDevice::NoError) {
                    out.cancelWriting();
                    return CopyResult::ReadFailed;
                }
                break;
            }
            if (out.write(buffer) != buffer.size()) {
                const int result = writeFailure(out, QFileInfo(target).absolutePath(), source.size() - written);
                out.cancelWriting();
                return result;
            }
            written += buffer.size();
            m_progress.bytesDone += buffer.size();
            if (!report()) {
                out.cancelWriting();
                return CopyResult::Cancelled;
            }
        }
        // Flush first: the check for space needs the temporary file still there.
        if (!out.flush()) {
            const int result = writeFailure(out, QFileInfo(target).absolutePath(), 1);
            out.cancelWriting();
            return result;
        }
        if (!out.commit())
            return writeFailure(out, QFileInfo(target).absolutePath(), 1);
        // Keep the time of the original, as a copy in the file manager does.
        QFile copied(target);
        if (copied.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            copied.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
        return CopyResult::Ok;
    }

private:
    const CopyOptions& m_options;
    CopyProgress& m_progress;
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
        if (skip) {
            progress.bytesDone += source.size();
        } else if (const int result = copier.copy(source, target); result != CopyResult::Ok) {
            return result;
        }
        ++progress.filesDone;
        // A cancel after the last file comes too late to stop anything.
        if (!copier.report() && progress.filesDone < progress.filesTotal)
            return CopyResult::Cancelled;
    }
    return CopyResult::Ok;
}

} // namespace win
