// Binding a table of API names to the host's record by name hash. The game
// module binds its table to the record's wrapped functions, an extension
// library its own to the host's functions; both build the same warning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"

// One entry of an API name table. A caller calls through `function`.
struct QkApiEntry {
  const char* name;
  QkApiEntry* next;  // bucket chain, written by binding
  void* function;    // the host's function; null while unbound
  uint32_t hash;     // written by binding
};

constexpr int QK_API_BUCKET_COUNT = 256;
constexpr int QK_API_UNBOUND_LIST_SIZE = 512;  // the list of unbound names, terminator included
constexpr int QK_API_WARNING_LIST_MAX = 767;   // characters of that list the warning keeps

constexpr char kQkApiWarningHeading[] =
    "Warning: Couldn't bind the following functions (not exported by the loader). Crash is likely.:\n";
static_assert(sizeof kQkApiWarningHeading - 1 == 95);

// A binder's warning text: the heading and at most 767 characters of names.
struct QkApiWarning {
  char text[sizeof kQkApiWarningHeading - 1 + QK_API_WARNING_LIST_MAX + 1];
};

// djb2 over the name's bytes, case-sensitive.
uint32_t QkBindHash(const char* name);
// The exclusive-or of the hash's four bytes: 0-255.
uint32_t QkBindBucket(uint32_t hash);

// Binds the `count` entries: each record slot whose hash matches an entry
// gives it `functions[slot]` (the record's wrapped or host functions). Null
// when every entry was bound, else the warning naming the unbound ones,
// written into `warning`.
const char* QkBindTable(QkApiEntry* entries, int count, const qvoApiRecord* record, void* const* functions,
                        QkApiWarning& warning);
