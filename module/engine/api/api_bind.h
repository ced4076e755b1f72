// The module's side of the API handshake: the name table of every named
// host slot 0-515 and the binding that fills it from the record's wrapped
// functions.
// The table is generated from the host's own slot list, so the two sides
// cannot drift apart.
#pragma once

#include <atomic>
#include <cstdint>

#include "abi/qvo_abi.h"
#include "common/apibind/api_bind_core.h"
#include "common/apibind/api_slot_names.h"

// The table holds the named slots 0-515: no reserved slots and none of the
// extension kit, which only extension libraries bind.
constexpr int QK_API_TABLE_SIZE = 512;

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

// Which of the table's names were called unbound and reported: each is
// reported once for the life of the module. The stubs report through the
// shared one.
class QkApiUnboundReports {
 public:
  static QkApiUnboundReports& Shared();
  // True only the first time for the table index.
  bool First(int index) { return !reported_[index].exchange(true); }

 private:
  friend struct QkApiUnboundReportsTestAccess;
  std::atomic<bool> reported_[QK_API_TABLE_SIZE];
};

// Binds the table from the record: null when every name was bound, else
// the warning text naming the unbound ones (a static buffer).
const char* QkBindAPI(const qvoApiRecord* record);
