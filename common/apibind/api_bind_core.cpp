/*
 * Binds a table of API names to the host's record by name hash. Each entry is first hashed and
 * chained into one of 256 buckets keyed by the XOR of its hash bytes. Then each record slot's hash
 * is looked up in its bucket, and the matching entry takes that slot's function from the array the
 * caller passes. Entries left null are joined into a bounded list that becomes the warning.
 */
#include "common/apibind/api_bind_core.h"

#include <cstring>

namespace {

// Appends as much of `text` as fits below `size` - 1 characters.
void appendCut(char* buffer, size_t size, const char* text) {
  // The buffer must already be terminated and size at least 1. For example, with size 4, "ab" plus
  // "cde" gives "abc".
  size_t length = std::strlen(buffer);
  while (*text && length + 1 < size) buffer[length++] = *text++;
  buffer[length] = '\0';
}

}  // namespace

uint32_t QkBindHash(const char* name) {
  uint32_t hash = 5381;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) hash = hash * 33u + *p;
  return hash;
}

uint32_t QkBindBucket(uint32_t hash) { return (hash ^ (hash >> 8) ^ (hash >> 16) ^ (hash >> 24)) & 0xFF; }

const char* QkBindTable(QkApiEntry* entries, int count, const qvoApiRecord* record, void* const* functions,
                        QkApiWarning& warning) {
  QkApiEntry* heads[QK_API_BUCKET_COUNT] = {};
  for (int i = 0; i < count; ++i) {
    QkApiEntry& entry = entries[i];
    // Clearing first keeps a second binding from keeping pointers of an
    // earlier record.
    entry.function = nullptr;
    entry.hash = QkBindHash(entry.name);
    const uint32_t bucket = QkBindBucket(entry.hash);
    // Entries are pushed at the chain's front, so among duplicate names the later entry is found
    // first and the earlier one stays unbound.
    entry.next = heads[bucket];
    heads[bucket] = &entry;
  }

  // When several slots share a hash, each overwrites the entry's function, so the last slot wins.
  for (uint32_t slot = 0; slot < record->count; ++slot) {
    const uint32_t hash = record->hashes[slot];
    for (QkApiEntry* entry = heads[QkBindBucket(hash)]; entry; entry = entry->next) {
      if (entry->hash == hash) {
        entry->function = functions[slot];
        break;
      }
    }
  }

  // The list holds at most 511 characters, well under the 767 the warning keeps, so appending it
  // after the heading never cuts it.
  char unbound[QK_API_UNBOUND_LIST_SIZE] = "";
  for (int i = 0; i < count; ++i) {
    if (entries[i].function) continue;
    appendCut(unbound, sizeof unbound, entries[i].name);
    appendCut(unbound, sizeof unbound, "\n");
  }
  if (!unbound[0]) return nullptr;
  // This copies the heading with its terminator, which appendCut needs before it can append.
  std::memcpy(warning.text, kQkApiWarningHeading, sizeof kQkApiWarningHeading);
  appendCut(warning.text, sizeof warning.text, unbound);
  return warning.text;
}
