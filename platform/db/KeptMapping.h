#pragma once

// Internal to the engine: the file layer under the folder's connection.
//
// SQLite reads the table files through a memory mapping. When a read
// begins and the file's change counter moved (another connection or
// program committed), SQLite drops its page cache and the whole mapping,
// in case the file was cut and grown back to its old size meanwhile; every
// page read after it is then mapped again, one page fault per page and
// its neighbours (a million addresses: most of a list command after
// another program's change). A mapping shared with the file (MAP_SHARED,
// POSIX) shows every write to the file, by any process, as the file
// holds it, and SQLite reads no page beyond the file's current end, so
// the layer keeps the mapping there while the file did not shrink below,
// or grow far beyond, what it had when it was mapped (the pages beyond
// are read as without a mapping until then). Under the engine's reuse
// switch (db::SetReuse): off, SQLite drops the mapping as it would.

struct sqlite3_vfs;

namespace db {

// The layer's name for sqlite3_open_v2 (registered on first call), or
// nullptr where it does not apply (Windows: a mapped file cannot be cut,
// and an idle table is detached there anyway).
const char* KeptMappingVfs();

// Mappings kept so far at the start of a read after another connection's
// commit, in this process (for tests).
long long KeptMappings();

} // namespace db
