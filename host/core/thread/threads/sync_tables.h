// The lock and semaphore descriptor tables of the thread extension. They
// live in the thread core's state block and are emptied at its stop.
#pragma once

#include <cstdint>

struct qvoLock;
struct qvoSemaphore;
struct qvoThreadRecord;

// One descriptor table: `Size` slots whose descriptors start at `Base`.
template <typename SlotEntry, int Size, int32_t Base>
struct qvoSyncTable {
  using Entry = SlotEntry;
  static constexpr int kSize = Size;
  static constexpr int32_t kDescriptorBase = Base;
  uint8_t states[Size];  // qvoSlotState
  Entry entries[Size];
  uint32_t counter;
  // Calls that are using a slot's object right now (acquire, wait, post,
  // ...), so that a destroy never frees what another thread waits on: the
  // last user frees a closed slot.
  int32_t users[Size];
};

struct qvoLockTableEntry {
  qvoLock* lock;
  qvoThreadRecord* owner;  // null when not held through the extension
};

using qvoLockTable = qvoSyncTable<qvoLockTableEntry, 4096, 5000>;  // 5000-9095
using qvoSemTable = qvoSyncTable<qvoSemaphore*, 4096, 6000>;       // 6000-10095; overlaps the locks

struct qvoSyncTables {
  qvoLockTable locks;
  qvoSemTable sems;
};

// Destroys every lock and closes every semaphore of the tables.
void qvoSyncTablesEmpty(qvoSyncTables& tables);
