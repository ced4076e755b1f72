// The lock and semaphore descriptor tables of the thread extension. They
// live in the thread core's state block and are emptied at its stop.
#pragma once

#include <cstdint>

struct qvoLock;
struct qvoSemaphore;
struct qvoThreadRecord;

constexpr int QVO_LOCK_TABLE_SIZE = 4096;
constexpr int32_t QVO_LOCK_DESCRIPTOR_BASE = 5000;  // 5000-9095
constexpr int QVO_SEM_TABLE_SIZE = 4096;
constexpr int32_t QVO_SEM_DESCRIPTOR_BASE = 6000;   // 6000-10095; overlaps the locks

struct qvoLockTableEntry {
  qvoLock* lock;
  qvoThreadRecord* owner;  // null when not held through the extension
};

struct qvoSyncTables {
  uint8_t lockStates[QVO_LOCK_TABLE_SIZE];  // qvoSlotState
  qvoLockTableEntry locks[QVO_LOCK_TABLE_SIZE];
  uint32_t lockCounter;
  uint8_t semStates[QVO_SEM_TABLE_SIZE];
  qvoSemaphore* sems[QVO_SEM_TABLE_SIZE];
  uint32_t semCounter;
  // Calls that are using a slot's lock or semaphore right now (acquire,
  // wait, post, ...), so that a destroy never frees what another thread
  // waits on: the last user frees a closed slot.
  int32_t lockUsers[QVO_LOCK_TABLE_SIZE];
  int32_t semUsers[QVO_SEM_TABLE_SIZE];
};

// Destroys every lock and closes every semaphore of the tables.
void qvoSyncTablesEmpty(qvoSyncTables& tables);
