// The thread core's state, its start and stop, and the per-thread host state
// of application threads.
#include <atomic>

#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/semaphore.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/threads/lock.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/thread/threads/thread_hooks.h"
#include "host/core/util/descriptor_table.h"
#include "host/core/util/qvo_string.h"

namespace {

qvoThreadCoreBlock g_core;
// Read by any thread that asks for its record, also while the core starts
// or stops; the key itself is only valid while this is set.
std::atomic<bool> g_tlsSlotReady{false};

// Closes what a start made, in any state of completion.
void releaseCore() {
  // Undoes init in reverse, from any point a failed init reached: the tables are emptied before
  // the table lock is destroyed.
  qvoSyncTablesEmpty(g_core.sync);
  qvoLockDestroy(g_core.tableLock);
  qvoSemClose(g_core.threadEnded);
  qvoSemClose(g_core.oneSuspended);
  qvoSemClose(g_core.resume);
  qvoPostedCallSlotClose(g_core.posted);
  if (g_core.tlsSlotAllocated) {
    // Cleared before the key is freed, so a concurrent `qvoThreadGetCurrent` stops reading the key
    // before it becomes invalid.
    g_tlsSlotReady.store(false, std::memory_order_release);
    qvoTlsFree_platform(g_core.tlsSlot);
  }
  qvoStateBlockRelease(QVO_STATE_BLOCK_THREAD_CORE, &g_core, sizeof g_core);
}

}  // namespace

qvoThreadCoreBlock& qvoThreadCoreState() { return g_core; }

int qvoThreadCoreInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_THREAD_CORE, &g_core, sizeof g_core);
  g_core.tableLock = qvoLockCreate();
  g_core.cancelAtExit = 1;
  // Starts at 1: the engine thread counts as an application thread.
  g_core.threadCount = 1;
  const uint32_t engineId = qvoNativeThreadId_platform();
  g_core.threadEnded = qvoSemCreate(0);
  g_core.tlsSlot = qvoTlsAlloc_platform();
  g_core.tlsSlotAllocated = g_core.tlsSlot >= 0;
  g_core.oneSuspended = qvoSemCreate(0);
  g_core.resume = qvoSemCreate(0);
  const int postedCallsMade = qvoPostedCallSlotCreate(g_core.posted);
  // Any missing resource, or a full thread-id map, rolls everything back and reports 1.
  if (!g_core.tableLock || !g_core.threadEnded || !g_core.tlsSlotAllocated || !g_core.oneSuspended ||
      !g_core.resume || postedCallsMade != 0 || !qvoThreadIdMapAdd(engineId, qvoNativeThreadSelf_platform())) {
    releaseCore();
    return 1;
  }
  // Published only once the key is valid; pairs with the acquire load in `qvoThreadGetCurrent`.
  g_tlsSlotReady.store(true, std::memory_order_release);

  const int slot = qvoSlotAllocate(g_core.threadStates, QVO_THREAD_TABLE_SIZE, &g_core.threadCounter);
  qvoThreadRecord& engine = g_core.threads[slot];
  // The engine record is detached and gets its OS thread id before attach, because attach finds
  // the caller's record by matching that id.
  engine.detached = 1;
  engine.osThreadId = engineId;
  g_core.engineRecord = &engine;
  if (qvoThreadAttach() != 0) {
    releaseCore();
    return 1;
  }
  // Set only after attach succeeded; the API lock is created and taken last, and the engine thread
  // keeps it from here on.
  g_core.engineThreadId = engineId;
  qvoApiLockCreate();
  qvoApiLock();
  return 0;
}

int qvoThreadCoreTerminate() {
  if (qvoThreadRecord* engine = g_core.engineRecord) {
    qvoApiLock();
    // The engine thread's end runs with the API lock held, then its record is freed under the
    // table lock like any reaped thread.
    qvoThreadEnd(engine, 0, true);
    qvoThreadTableLock();
    qvoThreadRecordFree(engine);
    qvoThreadTableUnlock();
    g_core.engineRecord = nullptr;
  }
  qvoApiLockReleaseAll();
  qvoApiLockDestroy();
  releaseCore();
  return 0;
}

// ---- per-thread host state ---------------------------------------------------------

int qvoThreadAttach() {
  // Zeroed, so `record` and `yieldState` stay null unless set below.
  auto* tls = static_cast<qvoThreadTlsBlock*>(qvoMallocOS(sizeof(qvoThreadTlsBlock), 0));
  if (!tls) return 1;
  qvoMemZero(tls, sizeof *tls);
  qvoTlsSet_platform(g_core.tlsSlot, tls);

  const uint32_t self = qvoNativeThreadId_platform();
  qvoThreadTableLock();
  for (int slot = 0; slot < QVO_THREAD_TABLE_SIZE; ++slot) {
    qvoThreadRecord& record = g_core.threads[slot];
    // A thread whose id matches no in-use record keeps a null `record`, so `qvoThreadGetCurrent`
    // returns null for it.
    if (g_core.threadStates[slot] != QVO_SLOT_IN_USE || record.osThreadId != self) continue;
    record.tls = tls;
    tls->record = &record;
    break;
  }
  const qvoThreadHooks& hooks = qvoThreadPartHooks;
  hooks.attachFibre();
  hooks.attachStackSwitch(tls);
  // `yieldState` is set only when device init returns 0, and the result follows it: 0 exactly when
  // it is non-null.
  if (qvoDeviceThreadInit() == 0) tls->yieldState = qvoDeviceYieldState();
  if (qvoSubsystemIsActive(QVO_SUBSYSTEM_TIMER)) hooks.attachTimers();
  if (qvoSubsystemIsActive(QVO_SUBSYSTEM_MEMORY)) hooks.attachMemory();
  qvoThreadTableUnlock();
  return tls->yieldState ? 0 : 1;
}

void qvoThreadDetach() {
  auto* tls = static_cast<qvoThreadTlsBlock*>(qvoTlsGet_platform(g_core.tlsSlot));
  qvoThreadTableLock();
  const qvoThreadHooks& hooks = qvoThreadPartHooks;
  // Parts are detached in the reverse order of attach, with the device state last.
  hooks.removeCallbacks();
  if (qvoSubsystemIsActive(QVO_SUBSYSTEM_MEMORY)) hooks.detachMemory();
  if (qvoSubsystemIsActive(QVO_SUBSYSTEM_TIMER)) hooks.detachTimers();
  hooks.detachStackSwitch(tls);
  hooks.detachFibre();
  qvoDeviceThreadTerminate();
  // The block itself goes with the record when the thread is reaped.
  if (tls) tls->yieldState = nullptr;
  qvoThreadTableUnlock();
}

qvoThreadRecord* qvoThreadGetCurrent() {
  if (!g_tlsSlotReady.load(std::memory_order_acquire)) return nullptr;
  auto* tls = static_cast<qvoThreadTlsBlock*>(qvoTlsGet_platform(g_core.tlsSlot));
  return tls ? tls->record : nullptr;
}

// Pointer difference into `g_core.threads`; the record must be one of its elements.
int qvoThreadSlotOf(const qvoThreadRecord* record) { return int(record - g_core.threads); }

int32_t qvoThreadDescriptorOf(const qvoThreadRecord* record) {
  // Null gives 0; slot 5 gives 4005.
  return record ? QVO_THREAD_DESCRIPTOR_BASE + qvoThreadSlotOf(record) : 0;
}

int32_t qvoThreadCount() { return qvoSharedLoad(g_core.threadCount); }
// An atomic add, since the count is touched without the API lock.
void qvoThreadCountAdd(int32_t delta) { std::atomic_ref<int32_t>(g_core.threadCount).fetch_add(delta); }

void qvoThreadSetSingleThreaded(bool singleThreaded) { g_core.singleThreaded = singleThreaded ? 1 : 0; }
bool qvoThreadIsSingleThreaded() { return g_core.singleThreaded != 0; }

void qvoThreadTableLock() { qvoLockAcquire(g_core.tableLock, -1); }
void qvoThreadTableUnlock() { qvoLockRelease(g_core.tableLock); }

void qvoThreadRecordFree(qvoThreadRecord* record) {
  if (record->tls) {
    // The slot is cleared only when the caller frees its own block, so its later lookups return
    // null instead of a freed pointer.
    if (qvoTlsGet_platform(g_core.tlsSlot) == record->tls) qvoTlsSet_platform(g_core.tlsSlot, nullptr);
    qvoFreeOS(record->tls);
  }
  qvoThreadIdMapRemove(record->osThreadId);
  const int slot = qvoThreadSlotOf(record);
  // The record is zeroed before its slot is marked free, so a later allocation of the slot starts
  // from a zeroed record.
  qvoMemZero(record, sizeof *record);
  g_core.threadStates[slot] = QVO_SLOT_FREE;
}

// ---- thread-id map ------------------------------------------------------------------

bool qvoThreadIdMapAdd(uint32_t osThreadId, qvoNativeThread handle) {
  // Takes the first unused entry; false when all 128 are used.
  for (qvoThreadIdEntry& entry : g_core.idMap) {
    if (entry.used) continue;
    entry = {1, osThreadId, handle};
    return true;
  }
  return false;
}

bool qvoThreadIdMapFind(uint32_t osThreadId, qvoNativeThread* handle) {
  for (const qvoThreadIdEntry& entry : g_core.idMap) {
    if (!entry.used || entry.osThreadId != osThreadId) continue;
    *handle = entry.handle;
    return true;
  }
  return false;
}

void qvoThreadIdMapRemove(uint32_t osThreadId) {
  // Clears every entry with that id, while `qvoThreadIdMapFind` returns only the first.
  for (qvoThreadIdEntry& entry : g_core.idMap)
    if (entry.used && entry.osThreadId == osThreadId) entry = {};
}
