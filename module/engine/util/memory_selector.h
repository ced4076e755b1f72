// The bucket layer's selector: the table of buckets by index, the search
// list (newest last), the stack of current buckets and the current bucket.
// Record 0 is "System"; index 1 stands for a debug heap this build does
// not have, so nothing is ever made or set there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/engine/util/mem_bucket_selector.h"

constexpr int QK_MEM_STACK_DEPTH = 20;
constexpr int QK_MEM_NAME_SIZE = 20;
constexpr int QK_MEM_FIRST_BUCKET = 2;

struct QkMemBucketRecord {
  void* block;           // the block the bucket lives in; null for "System"
  CQkMemBucket* bucket;  // null while the record is empty
  int32_t parent;        // the index of the bucket the block came from
  int32_t children;      // live buckets made inside this one
  char name[QK_MEM_NAME_SIZE];
};

class QkMemorySelector : public CQkMemBucketSelector {
 public:
  // A selector with `count` records (at least one), allocated through the
  // module's allocator; null when there is no memory for it.
  static QkMemorySelector* Create(int count, CQkMemBucket* system);
  static void Release(QkMemorySelector* selector);

  // The current bucket when no bucket lives inside it and it owns the
  // block, else the newest bucket that owns it.
  CQkMemBucket* FindBucket(const void* pointer) override;
  CQkMemBucket* GetCurrentBucket(size_t size) override;
  // A block stays in its own bucket.
  CQkMemBucket* ChooseReallocBucket(CQkMemBucket* bucket, const void* pointer, size_t size) override;

  // Each answers 0, or 1 for a refusal (reported).
  int CreateBucket(int index, const char* name, size_t size);
  int DestroyBucket(int index);
  int SetBucket(int index);
  int PushBucket(int index);
  void PopBucket();
  // Makes "System" current and destroys every bucket, each after the
  // buckets made inside it.
  void DestroyAll();

  const QkMemBucketRecord& Record(int index) const { return records_[index]; }

 private:
  friend struct QkMemorySelectorTestAccess;
  QkMemorySelector(int count, QkMemBucketRecord* records, CQkMemBucket** search, CQkMemBucket* system);
  bool inTable(int index) const;

  int count_;
  QkMemBucketRecord* records_;
  CQkMemBucket** search_;  // "System" first, then the buckets in order of creation
  int searchCount_ = 0;
  int stack_[QK_MEM_STACK_DEPTH] = {};
  int depth_ = 0;
  CQkMemBucket* current_;
  int currentIndex_ = 0;
};
