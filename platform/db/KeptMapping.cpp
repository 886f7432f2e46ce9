/*
 * Registers a SQLite file layer that hands its calls on to the default one but answers some
 * requests to drop a file's memory mapping itself, so the mapping survives. KeptMappingVfs fills
 * in and registers the layer; SQLite then opens files through xOpen, which sets up the system's
 * file behind the layer's own and chooses a method table. Later calls arrive at those methods,
 * which reach the system's file through real(). xFetch and xUnfetch share the size recorded at
 * mapping time, which decides whether a drop is passed on. On Windows the layer is absent.
 */
#include "platform/db/KeptMapping.h"

#include <QtGlobal>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/db/Reuse.h"

namespace db {

#ifdef Q_OS_WIN

// sqlite3_open_v2 takes a null layer name as the default layer, so a caller can pass this result
// straight on.
const char* KeptMappingVfs() { return nullptr; }
long long KeptMappings() { return 0; }

#else

namespace {

constexpr const char* kName = "mirvelo-mapped";

// A file that grew by more than this since it was mapped is mapped anew:
// its new pages would otherwise be copied into the page cache one by one.
constexpr sqlite3_int64 kGrowthKeptBytes = 16LL * 1024 * 1024;

// Connections on several threads may count at once, hence atomic; relaxed order is enough because
// no other data depends on the number.
std::atomic<long long> kept{0};

// Null until a registration has succeeded; KeptMappingVfs reads that as "not registered yet".
sqlite3_vfs* inner = nullptr;
// SQLite keeps the pointer it is given at registration, so this object has to live as long as the
// process.
sqlite3_vfs layer{};

// The layer's file: the system's file behind it.
struct File {
    // Must stay the first member: SQLite passes a pointer to it, and the methods cast that pointer
    // back to File.
    sqlite3_file base;
    // Points into the same block of memory, right behind this struct, so it is never freed on its
    // own.
    sqlite3_file* real;
    bool mainDb;
    // The file's size when it was last mapped (the mapping covers about
    // that much); -1 while it is not.
    sqlite3_int64 mappedSize;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// Clearing pMethods marks the file as closed for SQLite. The memory belongs to SQLite and is not
// released here.
int xClose(sqlite3_file* f)
{
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xWrite(real(f), p, n, o); }
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); }
int xUnlock(sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** p)
{
    // The first page after the mapping was dropped maps the file anew, as
    // long as it is now.
    auto* file = reinterpret_cast<File*>(f);
    // Measured once per mapping: later fetches find a size of 0 or more and leave it, even if the
    // file has grown. When the size can't be read it stays -1, and the next request to drop the
    // mapping goes through.
    if (file->mappedSize < 0 && xFileSize(f, &file->mappedSize) != SQLITE_OK)
        file->mappedSize = -1;
    return real(f)->pMethods->xFetch(real(f), offset, amount, p);
}

int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    auto* file = reinterpret_cast<File*>(f);
    // No page given: SQLite drops the whole mapping (a read found the
    // change counter moved, or an error). Kept while the file is no
    // shorter than when it was mapped and not much longer.
    if (!p && offset == 0 && file->mainDb && ReuseOn()) {
        sqlite3_int64 size = -1;
        // With a file mapped at 100 MiB, a size of 100 to 116 MiB keeps the mapping, while 99 or
        // 117 MiB lets it go. Keeping it does not update mappedSize, so growth adds up: 110 MiB is
        // kept, and a later 117 MiB is measured against 100 again.
        if (file->mappedSize >= 0 && xFileSize(f, &size) == SQLITE_OK && size >= file->mappedSize
            && size - file->mappedSize <= kGrowthKeptBytes) {
            kept.fetch_add(1, std::memory_order_relaxed);
            return SQLITE_OK;
        }
    }
    // Makes the next xFetch record a new size. Releasing a single page (p set) leaves the mapping,
    // and so the size, as it is.
    if (!p)
        file->mappedSize = -1;
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// SQLite reads iVersion to learn which methods exist. Claiming more than the system's file offers
// would forward calls to pointers its table does not have.
sqlite3_io_methods methods(int version)
{
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = xClose;
    m.xRead = xRead;
    m.xWrite = xWrite;
    m.xTruncate = xTruncate;
    m.xSync = xSync;
    m.xFileSize = xFileSize;
    m.xLock = xLock;
    m.xUnlock = xUnlock;
    m.xCheckReservedLock = xCheckReservedLock;
    m.xFileControl = xFileControl;
    m.xSectorSize = xSectorSize;
    m.xDeviceCharacteristics = xDeviceCharacteristics;
    if (version >= 2) {
        m.xShmMap = xShmMap;
        m.xShmLock = xShmLock;
        m.xShmBarrier = xShmBarrier;
        m.xShmUnmap = xShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = xFetch;
        m.xUnfetch = xUnfetch;
    }
    return m;
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<File*>(f);
    // SQLite allocates szOsFile bytes per file, which KeptMappingVfs sets to this struct plus the
    // system's need. If File takes 32 bytes, the system's file starts at byte 32.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->mappedSize = -1;
    f->pMethods = nullptr;
    const int rc = inner->xOpen(inner, name, file->real, flags, outFlags);
    // Methods left null tell SQLite there is nothing to close. If the system's layer set them
    // despite an error, the table is installed below, so SQLite's xClose still reaches the
    // system's file.
    if (!file->real->pMethods)
        return rc;
    // One table of methods per version the system's files have (1 to 3).
    static const sqlite3_io_methods byVersion[3] = {methods(1), methods(2), methods(3)};
    // Version 2 takes index 1; a version 4 would be clamped to 3 and take index 2.
    f->pMethods = &byVersion[std::clamp(file->real->pMethods->iVersion, 1, 3) - 1];
    return rc;
}

// This and the calls below pass inner instead of the layer they were given, since the system's
// functions expect their own sqlite3_vfs.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return inner->xDelete(inner, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return inner->xAccess(inner, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return inner->xFullPathname(inner, name, n, out); }
void* xDlOpen(sqlite3_vfs*, const char* name) { return inner->xDlOpen(inner, name); }
void xDlError(sqlite3_vfs*, int n, char* out) { inner->xDlError(inner, n, out); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* name))(void) { return inner->xDlSym(inner, h, name); }
void xDlClose(sqlite3_vfs*, void* h) { inner->xDlClose(inner, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return inner->xRandomness(inner, n, out); }
int xSleep(sqlite3_vfs*, int us) { return inner->xSleep(inner, us); }
int xCurrentTime(sqlite3_vfs*, double* out) { return inner->xCurrentTime(inner, out); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return inner->xGetLastError ? inner->xGetLastError(inner, n, out) : 0; }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return inner->xCurrentTimeInt64(inner, out); }
int xSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p) { return inner->xSetSystemCall(inner, name, p); }
sqlite3_syscall_ptr xGetSystemCall(sqlite3_vfs*, const char* name) { return inner->xGetSystemCall(inner, name); }
const char* xNextSystemCall(sqlite3_vfs*, const char* name) { return inner->xNextSystemCall(inner, name); }

} // namespace

const char* KeptMappingVfs()
{
    // Over the default file layer as it is now (a test may put one of its
    // own in front); the files already open keep theirs.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    // If the layer itself were the default, it would forward to itself without end. Version 2 is
    // required because xCurrentTimeInt64 exists only from there on.
    if (!system || system == &layer || system->iVersion < 2)
        return nullptr;
    if (system != inner) {
        // A layer SQLite already knows is changed in place and not registered a second time.
        const bool registered = inner != nullptr;
        inner = system;
        layer.iVersion = std::min(inner->iVersion, 3);
        layer.szOsFile = static_cast<int>(sizeof(File)) + inner->szOsFile;
        layer.mxPathname = inner->mxPathname;
        layer.zName = kName;
        layer.xOpen = xOpen;
        layer.xDelete = xDelete;
        layer.xAccess = xAccess;
        layer.xFullPathname = xFullPathname;
        // A function the system's layer lacks stays null here too, so SQLite sees that it is
        // missing.
        layer.xDlOpen = inner->xDlOpen ? xDlOpen : nullptr;
        layer.xDlError = inner->xDlError ? xDlError : nullptr;
        layer.xDlSym = inner->xDlSym ? xDlSym : nullptr;
        layer.xDlClose = inner->xDlClose ? xDlClose : nullptr;
        layer.xRandomness = xRandomness;
        layer.xSleep = xSleep;
        layer.xCurrentTime = xCurrentTime;
        layer.xGetLastError = xGetLastError;
        layer.xCurrentTimeInt64 = xCurrentTimeInt64;
        layer.xSetSystemCall = layer.iVersion >= 3 ? xSetSystemCall : nullptr;
        layer.xGetSystemCall = layer.iVersion >= 3 ? xGetSystemCall : nullptr;
        layer.xNextSystemCall = layer.iVersion >= 3 ? xNextSystemCall : nullptr;
        // The 0 keeps the layer from becoming the default, so sqlite3_vfs_find(nullptr) goes on
        // returning the system's. On failure inner is reset, and the next call tries again.
        if (!registered && sqlite3_vfs_register(&layer, 0) != SQLITE_OK) {
            inner = nullptr;
            return nullptr;
        }
    }
    return kName;
}

long long KeptMappings() { return kept.load(std::memory_order_relaxed); }

#endif

} // namespace db
