// The module's side of the API handshake: the name table of every named
// host slot 0-515 and the binding that fills it from the host's record.
// The table is generated from the host's own slot list, so the two sides
// cannot drift apart.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

// One entry of the API name table. Every API stub calls through `function`.
struct QkApiEntry {
  const char* name;
  QkApiEntry* next;  // bucket chain, written by binding
  void* function;    // the host's function; null while unbound
  uint32_t hash;     // written by binding
};

// Slot numbers of the host's record, by name.
enum QkApiSlot : int {
#define QVO_API_SLOT(index, name, flags) QkApiSlot_##name = index,
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
};

// The table holds the named slots 0-515: no reserved slots and none of the
// extension kit, which only extension libraries bind.
constexpr int QK_API_TABLE_SIZE = 512;
constexpr int QK_API_BUCKET_COUNT = 256;
constexpr int QK_API_UNBOUND_LIST_SIZE = 512;  // the list of unbound names, terminator included
constexpr int QK_API_WARNING_LIST_MAX = 767;   // characters of that list the warning keeps

struct QkApiTableStorage {
  QkApiEntry entries[QK_API_TABLE_SIZE];
};
extern QkApiTableStorage g_qkApi;

// Position in the table of a host slot, or -1 for a slot the table does not name.
constexpr int QkApiTableIndexOfSlot(int slot) {
  if (slot < 0 || slot > QkApiSlot_qvoVideoUnRegister) return -1;
  if (slot >= QkApiSlot_qvoReservedSlot408 && slot <= QkApiSlot_qvoReservedSlot411) return -1;
  return slot < QkApiSlot_qvoReservedSlot408 ? slot : slot - 4;
}

inline QkApiEntry& QkApiEntryOf(int slot) { return g_qkApi.entries[QkApiTableIndexOfSlot(slot)]; }

uint32_t QkBindHash(const char* name);
uint32_t QkBindBucket(uint32_t hash);

// Binds the table from the record: null when every name was bound, else
// the warning text naming the unbound ones (a static buffer).
const char* QkBindAPI(const qvoApiRecord* record);
