// The allocation front-end: every module allocation goes through the
// calling thread's memory-manager record, which holds the host's base heap
// functions until something (the memory buckets) replaces them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

alignas(16) unsigned char g_crtPool[QK_CRT_POOL_SIZE];
size_t g_crtPoolOffset = 0;

// The run-time layer's own tables live on this host heap.
constexpr int32_t kSystemHeap = 7;

qkcrt::pthread_key_t g_memMgrKey = nullptr;

// Answers threads that have no record of their own yet (before start-up,
// or a thread the key table cannot hold).
qvoUserMemMgr g_baseRecord;

// What the host calls for qvoMalloc and its siblings on a thread whose
// record the module installed.
const qvoUserMemMgr kRouting = {QkMemMgrMalloc, QkMemMgrRealloc, QkMemMgrFree};

void setBase(qvoUserMemMgr& record) {
  record.allocate = qkapi::qvoMallocBase;
  record.resize = qkapi::qvoReallocBase;
  record.release = qkapi::qvoFreeBase;
}

size_t& poolSizeWord(void* block) {
  return *reinterpret_cast<size_t*>(static_cast<unsigned char*>(block) - QK_CRT_POOL_HEADER);
}

alignas(CQkDefaultMallocRouter) unsigned char g_routerStorage[sizeof(CQkDefaultMallocRouter)];
CQkDefaultMallocRouter* g_router = nullptr;

}  // namespace

namespace qkcrt::detail {

void memMgrStart() {
  if (!g_memMgrKey) qkcrt::pthread_key_create(&g_memMgrKey, nullptr);
}

void memMgrStop() {
  // Every thread's record goes with the key table at shutdown; the
  // calling thread falls back to the base functions.
  if (!g_memMgrKey) return;
  if (qkcrt::pthread_getspecific(g_memMgrKey)) qkapi::qvoMemorySetUserMemMgr(nullptr);
  keyReleaseValues(g_memMgrKey, qkapi::qvoFreeBase);
  g_memMgrKey = nullptr;
}

}  // namespace qkcrt::detail

void* QkCrtPoolAlloc(size_t bytes) {
  const size_t at = g_crtPoolOffset;
  // The offset advances even for a refused request, so once one fails
  // every later one fails too.
  g_crtPoolOffset += bytes;
  return g_crtPoolOffset < QK_CRT_POOL_SIZE ? g_crtPool + at : nullptr;
}

bool QkCrtPoolHolds(const void* block) {
  const auto* p = static_cast<const unsigned char*>(block);
  return p >= g_crtPool && p < g_crtPool + sizeof g_crtPool;
}

qvoUserMemMgr* QkMemMgrGet() {
  if (!g_memMgrKey) {
    if (!g_baseRecord.allocate) setBase(g_baseRecord);
    return &g_baseRecord;
  }
  if (auto* record = static_cast<qvoUserMemMgr*>(qkcrt::pthread_getspecific(g_memMgrKey))) return record;
  auto* record = static_cast<qvoUserMemMgr*>(QkCrtSysMalloc(sizeof(qvoUserMemMgr)));
  if (!record || qkcrt::pthread_setspecific(g_memMgrKey, record) != 0) {
    if (record) qkapi::qvoFreeBase(record);
    if (!g_baseRecord.allocate) setBase(g_baseRecord);
    return &g_baseRecord;
  }
  setBase(*record);
  qkapi::qvoMemorySetUserMemMgr(&kRouting);
  setBase(*record);
  return record;
}

void* QkMemMgrMalloc(size_t size) { return QkMemMgrGet()->allocate(size); }
void* QkMemMgrRealloc(void* block, size_t size) { return QkMemMgrGet()->resize(block, size); }
void QkMemMgrFree(void* block) { QkMemMgrGet()->release(block); }

void QkMemMgrSet(const qvoUserMemMgr* manager) {
  qvoUserMemMgr* record = QkMemMgrGet();
  if (manager)
    *record = *manager;
  else
    setBase(*record);
}

void QkMemMgrGetFuncs(qvoUserMemMgr* out) {
  if (out) *out = *QkMemMgrGet();
}

void* QkCrtMalloc(size_t size) { return QkMemMgrMalloc(size); }
void QkCrtFree(void* block) { QkMemMgrFree(block); }
void* QkCrtRealloc(void* block, size_t size) { return QkMemMgrRealloc(block, size); }

void* QkCrtCalloc(size_t count, size_t size) {
  if (size && count > SIZE_MAX / size) return nullptr;
  void* block = QkMemMgrMalloc(count * size);
  if (block) std::memset(block, 0, count * size);
  return block;
}

namespace {

void* onSystemHeap(void* block, size_t size, bool resize) {
  const int32_t previous = qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_HEAP_ID);
  qkapi::qvoMemorySetInt(QVO_MEMORY_PROP_HEAP_ID, kSystemHeap);
  void* result = resize ? qkapi::qvoReallocBase(block, size) : qkapi::qvoMallocBase(size);
  if (!result) QkCrtErrorReport("CRT out of memory (%d)", int(size));
  qkapi::qvoMemorySetInt(QVO_MEMORY_PROP_HEAP_ID, previous);
  return result;
}

}  // namespace

void* QkCrtSysMalloc(size_t size) { return onSystemHeap(nullptr, size, false); }
void* QkCrtSysRealloc(void* block, size_t size) { return onSystemHeap(block, size, true); }

namespace qkcrt {

void* malloc(size_t size) {
  if (!QkCrtStarted() && size == QK_CRT_POOL_REQUEST) {
    if (void* block = QkCrtPoolAlloc(QK_CRT_POOL_REQUEST + QK_CRT_POOL_HEADER)) {
      void* user = static_cast<unsigned char*>(block) + QK_CRT_POOL_HEADER;
      poolSizeWord(user) = QK_CRT_POOL_REQUEST;
      return user;
    }
  }
  return QkCrtMalloc(size);
}

void free(void* block) {
  if (!block) return;
  if (QkCrtPoolHolds(block)) {
    // Only the most recent pool block is reclaimed.
    auto* end = static_cast<unsigned char*>(block) + poolSizeWord(block);
    if (end == g_crtPool + g_crtPoolOffset) g_crtPoolOffset -= poolSizeWord(block) + QK_CRT_POOL_HEADER;
    return;
  }
  QkCrtFree(block);
}

void* calloc(size_t count, size_t size) { return QkCrtCalloc(count, size); }

void* realloc(void* block, size_t size) {
  if (block && QkCrtPoolHolds(block)) {
    // A pool block moves to the heap; the pool keeps its bytes.
    void* moved = QkMemMgrMalloc(size);
    if (moved) std::memcpy(moved, block, std::min<size_t>(size, poolSizeWord(block)));
    if (moved) qkcrt::free(block);
    return moved;
  }
  return QkMemMgrRealloc(block, size);
}

}  // namespace qkcrt

// ---- CQkDefaultMallocRouter ---------------------------------------------------------------

CQkDefaultMallocRouter::~CQkDefaultMallocRouter() {
  if (g_router == this) g_router = nullptr;
}

void* CQkDefaultMallocRouter::Alloc(size_t size) { return QkMemMgrMalloc(size); }
void CQkDefaultMallocRouter::Free(void* block) { QkMemMgrFree(block); }
void* CQkDefaultMallocRouter::Realloc(void* block, size_t size) { return QkMemMgrRealloc(block, size); }

CQkDefaultMallocRouter* CQkDefaultMallocRouter::Get() {
  // Static storage: the router must not depend on the allocator it routes.
  if (!g_router) g_router = new (g_routerStorage) CQkDefaultMallocRouter;
  return g_router;
}

void CQkDefaultMallocRouter::Destroy() {
  if (g_router) g_router->~CQkDefaultMallocRouter();
}

int64_t CQkDefaultMallocRouter::GrowCapacity(int64_t needed, int64_t capacity) {
  if (needed <= capacity) return capacity;
  return capacity > 15 ? needed + capacity / 8 : needed + 2;
}
