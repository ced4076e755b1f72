#include "module/engine/util/mem_buckets.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/util/mem_bucket_system.h"
#include "module/engine/util/memory_selector.h"

namespace {

// Static storage, made and unmade explicitly: nothing here runs in a static
// constructor.
alignas(CQkMemBucketSystem) unsigned char g_systemStorage[sizeof(CQkMemBucketSystem)];
CQkMemBucketSystem* g_system = nullptr;
CQkMemBucketSelector* g_selector = nullptr;
QkMemorySelector* g_table = nullptr;

const qvoUserMemMgr kRouted = {QkMemMalloc, QkMemRealloc, QkMemFree};

}  // namespace

void QkMemInstall() {
  if (!g_system) g_system = new (g_systemStorage) CQkMemBucketSystem;
  QkMemMgrSet(&kRouted);
}

void QkMemInit(int bucketCount) {
  QkMemInstall();
  g_table = QkMemorySelector::Create(bucketCount, g_system);
  QkMemSetSelector(g_table);
}

void QkMemShutdown() {
  QkMemorySelector* table = g_table;
  if (table) table->DestroyAll();
  g_table = nullptr;
  g_selector = nullptr;
  QkMemorySelector::Release(table);
  QkMemMgrSet(nullptr);
  if (g_system) g_system->~CQkMemBucketSystem();
  g_system = nullptr;
}

void QkMemSetSelector(CQkMemBucketSelector* selector) { g_selector = selector; }
CQkMemBucketSelector* QkMemGetSelector() { return g_selector; }
CQkMemBucket* QkMemSystemBucket() { return g_system; }

int QkMemCreateBucket(int index, const char* name, size_t size) {
  return g_table ? g_table->CreateBucket(index, name, size) : 1;
}
int QkMemDestroyBucket(int index) { return g_table ? g_table->DestroyBucket(index) : 1; }
int QkMemSetBucket(int index) { return g_table ? g_table->SetBucket(index) : 1; }
int QkMemPushBucket(int index) { return g_table ? g_table->PushBucket(index) : 1; }
void QkMemPopBucket() {
  if (g_table) g_table->PopBucket();
}

void* QkMemRealloc(void* pointer, size_t size) {
  if (!g_selector) return QkMemBucketAlloc(g_system, pointer, size);
  CQkMemBucket* bucket = pointer ? g_selector->FindBucket(pointer) : g_selector->GetCurrentBucket(size);
  if (!bucket) bucket = g_system;
  if (!bucket) return nullptr;
  if (pointer) {
    CQkMemBucket* target = g_selector->ChooseReallocBucket(bucket, pointer, size);
    if (target && target != bucket) {
      if (void* moved = QkMemBucketMove(bucket, pointer, target, size)) return moved;
    }
  }
  return QkMemBucketAlloc(bucket, pointer, size);
}

void* QkMemMalloc(size_t size) { return QkMemRealloc(nullptr, size); }

void QkMemFree(void* pointer) {
  if (!pointer) return;
  if (!g_selector) {
    qkapi::qvoFreeBase(pointer);
    return;
  }
  CQkMemBucket* bucket = g_selector->FindBucket(pointer);
  QkMemBucketFree(bucket ? bucket : g_system, pointer);
}

void* QkMemBucketAlloc(CQkMemBucket* bucket, void* pointer, size_t size) {
  if (!bucket) return nullptr;
  void* block = bucket->Realloc(pointer, size);
  if (!block) {
    QkCrtErrorReport("Bucket '%s' out of memory. Allocating %d bytes but only %d available (%d LFB)",
                     bucket->GetName(), QkMemBytesForFigure(size), bucket->GetFree(),
                     bucket->GetLargestFreeBlock());
  }
  return block;
}

void QkMemBucketFree(CQkMemBucket* bucket, void* pointer) {
  if (bucket) bucket->Free(pointer);
}

void* QkMemBucketMove(CQkMemBucket* bucket, void* pointer, CQkMemBucket* target, size_t size) {
  const int held = bucket->GetBlockSize(pointer);
  if (held < 0) return nullptr;
  void* moved = QkMemBucketAlloc(target, nullptr, size);
  if (!moved) return nullptr;
  std::memcpy(moved, pointer, std::min(size_t(held), size));
  bucket->Free(pointer);
  return moved;
}
