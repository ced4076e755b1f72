// The Memory device: its start and stop over the application heaps
// (host/core/memory), the calling thread's memory state and the memory API
// that application code calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"
#include "abi/qvo_properties.h"

// The Memory subsystem: the heaps from the settings MemSize, "MemSize%d",
// "MemFlags%d" and MemNoMsgOnFail (sections qvo, then CORE), the memory
// check, and the calling thread's memory state. 0 or 1.
int qvoMemoryInit();
int qvoMemoryTerminate();

// The calling thread's memory state (current heap 0, the base functions as
// its manager); the thread core calls these at attach and detach.
void qvoMemoryThreadInit();
void qvoMemoryThreadTerminate();

// ---- memory API ---------------------------------------------------------------------------
// Through the calling thread's user memory manager.
void* qvoMalloc(size_t size);
void* qvoRealloc(void* pointer, size_t size);
void qvoFree(void* pointer);

// The calling thread's current heap; reallocation and free find the heap
// that holds the pointer.
void* qvoMallocBase(size_t size);
void* qvoReallocBase(void* pointer, size_t size);
void qvoFreeBase(void* pointer);

// Null installs the base functions again. 0, or 1 for a null member.
int32_t qvoMemorySetUserMemMgr(const qvoUserMemMgr* manager);
int32_t qvoMemoryGetUserMemMgr(qvoUserMemMgr* out);  // 0, or 1 for a null argument

// A qvoMemoryProperty of the calling thread's current heap; -1 otherwise.
int32_t qvoMemoryGetInt(int32_t property);
// QVO_MEMORY_PROP_HEAP_ID sets the calling thread's current heap (0-7). 0 or 1.
int32_t qvoMemorySetInt(int32_t property, int32_t value);
