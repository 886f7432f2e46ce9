#pragma once

// What the engine keeps from one statement for the next: translations,
// prepared key statements, kept keys (three pools) and what a keys
// statement reads of its table. All of it has one switch; with it off
// (SetReuse below) every open translates, prepares and reads its keys anew, which gives the
// same results (tests and the benchmark compare both).

#include <QVariantMap>

#include <cstddef>

namespace db {

// Whether the engine reuses what it kept from earlier statements. On unless
// the environment says MIRVELO_DB_REUSE=0; the program's setting (the
// registry value DBReuse) may turn it off for the process.
void SetReuse(bool on);
bool ReuseOn();

namespace reuse {

// Translations of SELECTs kept per connection (the start page opens about forty).
constexpr std::size_t kTranslations = 96;
// Keys statements kept prepared per table (the start page runs about thirty
// on the address table).
constexpr std::size_t kStatementsPerTable = 48;
// A kept key list of this many keys or more is a long list, and a short
// list found by scanning as many rows goes to a pool of its own. Five long
// lists: the address list and its print copy, each filtered and whole,
// and the name list (with three, a filter taken off and given again read
// its keys anew: 300 ms at a million addresses instead of a few).
constexpr std::size_t kLongListKeys = 20000;
constexpr std::size_t kLongLists = 5;
// Of these, the latest lists read along an order index that a new list
// never pushes out (the list as sorted and the name list serve searches).
constexpr std::size_t kOrderedListsKept = 2;
constexpr std::size_t kScanLists = 4;
// The other short lists: so many at most, with so many keys together (8 MB).
constexpr std::size_t kShortLists = 64;
constexpr std::size_t kShortListsKeys = 1000000;
// Rows of one table a kept list judges one by one (an update that leaves
// the columns it reads); a write of more has it read anew.
constexpr int kRowsJudged = 256;

// Whether two parameter sets are the same for a reused statement: the
// same names, and values of the same type and value, a null text apart
// from an empty one (QVariant's == takes 1 for 1.0 and null text for "").
bool SameParams(const QVariantMap& a, const QVariantMap& b);

} // namespace reuse
} // namespace db
