// The memory bucket layer: named heaps that every allocation of the module
// can be routed to. It is down (allocations go straight to the host's base
// heap) until QkUtilInit starts it, and the game never does.
#pragma once

#include <cstddef>

#include "module/engine/util/mem_bucket.h"
#include "module/engine/util/mem_bucket_selector.h"

class CQkMemBucketSystem;
class QkMemorySelector;

// The layer's state: "System" while the layer is installed, the current
// selector, and the table QkMemInit made. "System" lives in static storage,
// made and unmade explicitly: nothing here runs in a static constructor.
// The functions below run the shared layer.
class QkMemLayer {
 public:
  static QkMemLayer& Shared();

  // Prepares "System" and installs the routed allocator in the calling
  // thread's memory-manager record.
  void Install();
  // Installs, then makes a QkMemorySelector of `bucketCount` records the
  // current selector.
  void Init(int bucketCount);
  // Takes the layer down: "System" current, every bucket destroyed, the
  // selector dropped, the base functions back in the record, "System"
  // forgotten.
  void Shutdown();
  void SetSelector(CQkMemBucketSelector* selector) { selector_ = selector; }

  // "System" while the layer is installed, else null.
  CQkMemBucket* System() const;
  CQkMemBucketSelector* Selector() const { return selector_; }
  // The selector QkMemInit made, or null.
  QkMemorySelector* Table() const { return table_; }

 private:
  CQkMemBucketSystem* system_ = nullptr;
  CQkMemBucketSelector* selector_ = nullptr;
  QkMemorySelector* table_ = nullptr;
};

void QkMemInit(int bucketCount);
void QkMemShutdown();
void QkMemSetSelector(CQkMemBucketSelector* selector);
void QkMemInstall();

// The table of the selector QkMemInit made; each answers 0, or 1 when
// refused (reported) or when the layer is down.
// Makes a heap bucket of `size` bytes from the current bucket; its object
// takes the first QK_MEM_BUCKET_OBJECT_SIZE bytes of the block.
int QkMemCreateBucket(int index, const char* name, size_t size);
// Gives the bucket's block back to its parent; refused while buckets live
// inside it.
int QkMemDestroyBucket(int index);
int QkMemSetBucket(int index);
// A full stack first pops its top entry.
int QkMemPushBucket(int index);
void QkMemPopBucket();

// The routed allocator.
void* QkMemMalloc(size_t size);
void* QkMemRealloc(void* pointer, size_t size);
void QkMemFree(void* pointer);

// The bucket's Realloc; a failure is reported with the bucket's figures.
void* QkMemBucketAlloc(CQkMemBucket* bucket, void* pointer, size_t size);
void QkMemBucketFree(CQkMemBucket* bucket, void* pointer);
// Moves a block to `target` with its bytes (as many as the new size holds).
void* QkMemBucketMove(CQkMemBucket* bucket, void* pointer, CQkMemBucket* target, size_t size);
