#include "module/engine/api/api_bind.h"

#include <cstring>
#include <iterator>

namespace {

constexpr const char* kSlotNames[] = {
#define QVO_API_SLOT(index, name, flags) #name,
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
};
static_assert(std::size(kSlotNames) == QVO_API_SLOT_COUNT);

constexpr bool slotOrderHolds() {
  // The table's index rule assumes the reserved slots sit at 408-411 and the
  // named slots end at 515; a reordered slot list must fail the build.
  int named = 0;
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot)
    if (QkApiTableIndexOfSlot(slot) >= 0) ++named;
  return named == QK_API_TABLE_SIZE && QkApiSlot_qvoReservedSlot411 == QkApiSlot_qvoReservedSlot408 + 3 &&
         QkApiSlot_qvoVideoUnRegister == 515 && QkApiSlot_qvoEdkCallbacksEnqueue == 516;
}
static_assert(slotOrderHolds());

struct Names {
  const char* names[QK_API_TABLE_SIZE];
};

constexpr Names tableNames() {
  Names out{};
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot)
    if (const int at = QkApiTableIndexOfSlot(slot); at >= 0) out.names[at] = kSlotNames[slot];
  return out;
}
constexpr Names kTableNames = tableNames();

// The heading is 95 characters; the list after it at most 767.
constexpr char kWarningHeading[] =
    "Warning: Couldn't bind the following functions (not exported by the loader). Crash is likely.:\n";
static_assert(sizeof kWarningHeading - 1 == 95);
char g_warning[sizeof kWarningHeading - 1 + QK_API_WARNING_LIST_MAX + 1];

// Appends as much of `text` as fits below `size` - 1 characters.
void appendCut(char* buffer, size_t size, const char* text) {
  size_t length = std::strlen(buffer);
  while (*text && length + 1 < size) buffer[length++] = *text++;
  buffer[length] = '\0';
}

constexpr QkApiTableStorage initialTable() {
  QkApiTableStorage table{};
  for (int i = 0; i < QK_API_TABLE_SIZE; ++i) table.entries[i].name = kTableNames.names[i];
  return table;
}

}  // namespace

// Constant-initialised: nothing runs when the module is loaded.
constinit QkApiTableStorage g_qkApi = initialTable();

uint32_t QkBindHash(const char* name) {
  uint32_t hash = 5381;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) hash = hash * 33u + *p;
  return hash;
}

uint32_t QkBindBucket(uint32_t hash) { return (hash ^ (hash >> 8) ^ (hash >> 16) ^ (hash >> 24)) & 0xFF; }

const char* QkBindAPI(const qvoApiRecord* record) {
  QkApiEntry* heads[QK_API_BUCKET_COUNT] = {};
  for (int i = 0; i < QK_API_TABLE_SIZE; ++i) {
    QkApiEntry& entry = g_qkApi.entries[i];
    // Binding runs once per load; clearing first keeps a second binding
    // from keeping pointers of an earlier record.
    entry.function = nullptr;
    entry.hash = QkBindHash(entry.name);
    const uint32_t bucket = QkBindBucket(entry.hash);
    entry.next = heads[bucket];
    heads[bucket] = &entry;
  }

  for (uint32_t slot = 0; slot < record->count; ++slot) {
    const uint32_t hash = record->hashes[slot];
    for (QkApiEntry* entry = heads[QkBindBucket(hash)]; entry; entry = entry->next) {
      if (entry->hash == hash) {
        entry->function = record->functions[slot];
        break;
      }
    }
  }

  char unbound[QK_API_UNBOUND_LIST_SIZE] = "";
  for (const QkApiEntry& entry : g_qkApi.entries) {
    if (entry.function) continue;
    appendCut(unbound, sizeof unbound, entry.name);
    appendCut(unbound, sizeof unbound, "\n");
  }
  if (!unbound[0]) return nullptr;
  std::memcpy(g_warning, kWarningHeading, sizeof kWarningHeading);
  appendCut(g_warning, sizeof g_warning, unbound);
  return g_warning;
}
