/*
 * Holds the shared layer state and the routed allocator that Install puts in the memory-manager
 * record. QkMemRealloc is the one path for malloc and realloc: the selector picks a bucket by
 * block or by size and may pick another bucket for a resize. QkMemBucketAlloc then calls that
 * bucket's Realloc and reports a failure. Frees find their bucket the same way, and the table
 * functions answer 1 while no table exists.
 */
#include "module/engine/util/mem_buckets.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/util/mem_bucket_system.h"
#include "module/engine/util/memory_selector.h"

namespace {

// Raw storage, so System is built only when Install runs and no static constructor is needed.
alignas(CQkMemBucketSystem) unsigned char g_systemStorage[sizeof(CQkMemBucketSystem)];
QkMemLayer g_layer;

const qvoUserMemMgr kRouted = {QkMemMalloc, QkMemRealloc, QkMemFree};

}  // namespace

QkMemLayer& QkMemLayer::Shared() { return g_layer; }

CQkMemBucket* QkMemLayer::System() const { return system_; }

void QkMemLayer::Install() {
  if (!system_) system_ = new (g_systemStorage) CQkMemBucketSystem;
  QkMemMgrSet(&kRouted);
}

void QkMemLayer::Init(int bucketCount) {
  Install();
  table_ = QkMemorySelector::Create(bucketCount, system_);
  SetSelector(table_);
}

void QkMemLayer::Shutdown() {
  QkMemorySelector* table = table_;
  if (table) table->DestroyAll();
  // Both pointers are cleared before the table's memory is released, so the routed allocator stops
  // consulting it.
  table_ = nullptr;
  selector_ = nullptr;
  QkMemorySelector::Release(table);
  QkMemMgrSet(nullptr);
  // System was placed in static storage, so it is destroyed by hand, never deleted.
  if (system_) system_->~CQkMemBucketSystem();
  system_ = nullptr;
}

void QkMemInstall() { QkMemLayer::Shared().Install(); }
void QkMemInit(int bucketCount) { QkMemLayer::Shared().Init(bucketCount); }
void QkMemShutdown() { QkMemLayer::Shared().Shutdown(); }
void QkMemSetSelector(CQkMemBucketSelector* selector) { QkMemLayer::Shared().SetSelector(selector); }

namespace {

QkMemorySelector* table() { return QkMemLayer::Shared().Table(); }

}  // namespace

int QkMemCreateBucket(int index, const char* name, size_t size) {
  return table() ? table()->CreateBucket(index, name, size) : 1;
}
int QkMemDestroyBucket(int index) { return table() ? table()->DestroyBucket(index) : 1; }
int QkMemSetBucket(int index) { return table() ? table()->SetBucket(index) : 1; }
int QkMemPushBucket(int index) { return table() ? table()->PushBucket(index) : 1; }
void QkMemPopBucket() {
  if (table()) table()->PopBucket();
}

void* QkMemRealloc(void* pointer, size_t size) {
  const QkMemLayer& layer = QkMemLayer::Shared();
  CQkMemBucketSelector* selector = layer.Selector();
  // With no selector, System serves everything; before Install it is null, so the answer is null.
  if (!selector) return QkMemBucketAlloc(layer.System(), pointer, size);
  // A resize looks up the block's own bucket; a new block asks for the current one.
  CQkMemBucket* bucket = pointer ? selector->FindBucket(pointer) : selector->GetCurrentBucket(size);
  // A block no bucket claims, or no current bucket, falls back to System.
  if (!bucket) bucket = layer.System();
  if (!bucket) return nullptr;
  if (pointer) {
    CQkMemBucket* target = selector->ChooseReallocBucket(bucket, pointer, size);
    // If the move fails, for instance because System gives -1 as the size, the block is resized in
    // its own bucket.
    if (target && target != bucket) {
      if (void* moved = QkMemBucketMove(bucket, pointer, target, size)) return moved;
    }
  }
  return QkMemBucketAlloc(bucket, pointer, size);
}

void* QkMemMalloc(size_t size) { return QkMemRealloc(nullptr, size); }

void QkMemFree(void* pointer) {
  if (!pointer) return;
  const QkMemLayer& layer = QkMemLayer::Shared();
  if (!layer.Selector()) {
    qkapi::qvoFreeBase(pointer);
    return;
  }
  CQkMemBucket* bucket = layer.Selector()->FindBucket(pointer);
  QkMemBucketFree(bucket ? bucket : layer.System(), pointer);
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
  // An unknown size means nothing can be copied, so the block stays where it is.
  if (held < 0) return nullptr;
  void* moved = QkMemBucketAlloc(target, nullptr, size);
  if (!moved) return nullptr;
  // Copies the smaller of the two sizes, so a 104-byte block moved to 40 keeps its first 40 bytes;
  // the old block is freed only after the copy.
  std::memcpy(moved, pointer, std::min(size_t(held), size));
  bucket->Free(pointer);
  return moved;
}
