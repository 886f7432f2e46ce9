// The engine's SQL functions and collation (mvupper, mvgerman, ...) as a
// loadable SQLite extension, so that the sqlite3 shell can write into a
// table file with the program's indexes and text index (the anchor of the
// import benchmark: ".load <this library>"). It calls the SQLite library
// the shell itself is linked with.
#include <sqlite3.h>

#include "platform/db/SqlFunctions.h"

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char**,
                                                                             const sqlite3_api_routines*)
{
    db::RegisterSqlFunctions(db);
    return SQLITE_OK;
}
