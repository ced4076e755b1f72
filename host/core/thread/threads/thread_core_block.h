// State block 30: everything the thread core keeps, shared by the files of
// the thread core and of the lock and semaphore descriptors.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/core/thread/thread_platform.h"
#include "host/core/thread/threads/posted_call.h"
#include "host/core/thread/threads/sync_tables.h"
#include "host/core/thread/threads/thread_core.h"

struct qvoLock;
struct qvoSemaphore;

// OS thread id -> OS handle of that thread.
struct qvoThreadIdEntry {
  uint8_t used;
  uint32_t osThreadId;
  qvoNativeThread handle;
};

struct qvoThreadCoreBlock {
  uint8_t threadStates[QVO_THREAD_TABLE_SIZE];  // qvoSlotState
  qvoThreadRecord threads[QVO_THREAD_TABLE_SIZE];
  uint32_t threadCounter;
  qvoSyncTables sync;
  uint8_t cancelAtExit;    // cleared when the engine thread exits without cancelling others
  uint8_t singleThreaded;
  qvoLock* tableLock;      // thread table, creation, record freeing, attach and detach
  // Suspend handshake.
  int32_t suspendRequests;
  qvoSemaphore* oneSuspended;
  qvoSemaphore* resume;
  qvoSemaphore* threadEnded;  // released once each time an application thread ends
  uint32_t engineThreadId;
  qvoThreadRecord* engineRecord;
  int32_t threadCount;     // starts at 1 for the engine thread
  int32_t tlsSlot;
  uint8_t tlsSlotAllocated;
  qvoPostedCallSlot posted;  // calls posted to the OS thread
  uint32_t queuedCallCounter;  // 24 bits, for queued thread calls
  qvoThreadIdEntry idMap[QVO_THREAD_TABLE_SIZE];
};

qvoThreadCoreBlock& qvoThreadCoreState();

// Fields that threads touch without the API lock (the suspended marks, the
// suspend requests, the thread count).
template <typename T>
T qvoSharedLoad(T& field) {
  return std::atomic_ref<T>(field).load();
}
template <typename T>
void qvoSharedStore(T& field, T value) {
  std::atomic_ref<T>(field).store(value);
}

// Internals shared by the files of the thread core.
int qvoThreadSlotOf(const qvoThreadRecord* record);
// The record of a thread descriptor, or null with the invalid-descriptor
// error recorded.
qvoThreadRecord* qvoThreadRecordOfDescriptor(int32_t thread);
void qvoThreadTableLock();
void qvoThreadTableUnlock();
bool qvoThreadIdMapAdd(uint32_t osThreadId, qvoNativeThread handle);
bool qvoThreadIdMapFind(uint32_t osThreadId, qvoNativeThread* handle);
void qvoThreadIdMapRemove(uint32_t osThreadId);
// Frees a reaped record: its TLS block, its map entry and its slot. Under
// the table lock.
void qvoThreadRecordFree(qvoThreadRecord* record);
// The calling thread's end (see qvoThreadExit): exit callback, finished,
// detach, thread-ended release, API lock released.
void qvoThreadEnd(qvoThreadRecord* record, int32_t value, bool lockHeld);
// Step 8.1 of the wait for all: other threads that finished joinable are
// joined, every other one is detached and cancelled. API lock held.
void qvoThreadCancelOthers(qvoThreadRecord* caller);
// Waits for the record's OS thread and frees the record; the exit value
// goes to `exitValue` when given. API lock held; released while waiting.
int qvoThreadJoinRecord(qvoThreadRecord* record, int32_t* exitValue);
void qvoThreadCountAdd(int32_t delta);
// True for a thread that handles the pause itself and must not park.
bool qvoThreadInPauseHandling(const qvoThreadRecord* record);
