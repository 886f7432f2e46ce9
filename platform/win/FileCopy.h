#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// Copies files into a folder with progress, overwrite questions and cancel,
// in place of the shell's file operation. Each file is written under a
// temporary name beside its target and renamed when complete, so a
// cancelled or failed copy never leaves half a file under the real name
// (files finished before the cancel stay).
namespace win {

// Results, in the numbers the backup and restore commands test for.
namespace CopyResult {
constexpr int Ok = 0;
constexpr int SourceMissing = 2;
constexpr int TargetFolderMissing = 3;
constexpr int Cancelled = 7;
constexpr int WriteFailed = 29;
constexpr int ReadFailed = 30;
constexpr int SameFile = 113;
constexpr int TargetFullOrProtected = 117;
constexpr int PlainCopy = -1; // from CopyOptions::writeFile: copy the bytes
} // namespace CopyResult

struct CopyProgress {
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    int filesDone = 0;
    int filesTotal = 0;
    QString currentFile; // the source being copied
    QString step;        // the phase after the copy ("Prüfen", ...); empty while copying
};

enum class OverwriteAnswer { Replace, Skip, Cancel };

struct CopyOptions {
    // Called as the copy goes on; returning false cancels it.
    std::function<bool(const CopyProgress&)> progress;
    // Asked before a file in the folder is replaced; unset replaces.
    std::function<OverwriteAnswer(const QString& target)> confirmOverwrite;
    // Each file is on the disk before it gets its name. A caller that checks
    // the copies first may leave that to SyncToDisk: the disk then writes
    // while the caller checks, and the copies must not count as safe before.
    bool syncLater = false;
    // Writes the copy of source into the new empty file temporary in place
    // of the byte copy (a table copied as it stands at one moment, say);
    // returns a CopyResult, PlainCopy for a file it leaves to the byte
    // copy. progress(bytes done of this file) returns false on cancel. The
    // file gets its name only when this returned Ok.
    std::function<int(const QString& source, const QString& temporary, const std::function<bool(qint64 done)>& progress)>
        writeFile;
    // All files are written under their temporary names first and renamed
    // only when every one is complete: a cancel or failure on the way
    // leaves every target as it was. beforeRenames (when set) runs then,
    // before the first rename, with each complete file's temporary name and
    // target in the order of the renames; a result other than Ok stops
    // there too (the temporary files are removed).
    bool allOrNothing = false;
    std::function<int(const std::vector<std::pair<QString, QString>>& temporaryAndTarget)> beforeRenames;
};

// Copies every source file into targetFolder under its own name. All
// sources are checked before anything is copied. Returns a CopyResult.
[[nodiscard]] int CopyFilesToFolder(const QStringList& sources, const QString& targetFolder,
                                    const CopyOptions& options = {});

// Removes a folder with everything in it, never what a link points to: a
// link in its place (or inside it) is removed as a link. Returns
// RemovedNothing when nothing had the name.
enum class RemoveResult { Removed, LinkRemoved, Failed, RemovedNothing };
RemoveResult RemoveFolderTree(const QString& path);

// Removes the file path by its name: a link is removed as a link, never
// what it points to. A step of the hook below ("remove <path>").
bool RemoveFile(const QString& path);

// Test seam: called before each rename of a copy into place ("rename
// <target>") and each removal through RemoveFile, and by callers for steps
// of their own (FileStep). Returning false fails the step as a refusing
// file system would; a test may also end the process there, as a kill.
void SetFileStepHook(std::function<bool(const QString& step)> hook);
// Runs the hook for a step; true when none is set.
bool FileStep(const QString& step);

// Puts the files (their contents) and folders (their entries, e.g. after a
// rename) on the disk. Returns a CopyResult: Ok, TargetFullOrProtected or
// WriteFailed.
[[nodiscard]] int SyncToDisk(const QStringList& paths);

} // namespace win
