/*
 * Keeps the bucket table, the search list, the current-bucket stack and the current bucket, all in
 * one block made by Create. Each heap bucket sits at the start of a block taken from its parent
 * bucket, with its own heap over the rest. Nested buckets therefore lie inside their parents'
 * heaps. Children counts make destruction go inside out, and FindBucket searches newest first.
 */
#include "module/engine/util/memory_selector.h"

#include <cstring>
#include <new>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/util/mem_bucket_dl_buffer.h"
#include "module/engine/util/mem_buckets.h"

namespace {

// Rounds up to the heap alignment, which the mask requires to be a power of two; with 16, 8000
// stays 8000 and 8001 becomes 8016.
constexpr size_t align(size_t bytes) { return (bytes + qvoDl::kAlignment - 1) & ~(qvoDl::kAlignment - 1); }

}  // namespace

QkMemorySelector* QkMemorySelector::Create(int count, CQkMemBucket* system) {
  if (count < 1) count = 1;
  const size_t n = size_t(count);
  // One block holds the selector, then the aligned records, then the search list. The list needs
  // count entries at most, since it holds System and at most count - 2 buckets.
  const size_t recordsAt = align(sizeof(QkMemorySelector));
  const size_t searchAt = recordsAt + align(n * sizeof(QkMemBucketRecord));
  void* block = QkCrtMalloc(searchAt + n * sizeof(CQkMemBucket*));
  if (!block) return nullptr;
  auto* bytes = static_cast<char*>(block);
  auto* records = reinterpret_cast<QkMemBucketRecord*>(bytes + recordsAt);
  auto* search = reinterpret_cast<CQkMemBucket**>(bytes + searchAt);
  std::memset(static_cast<void*>(records), 0, n * sizeof(QkMemBucketRecord));
  return new (block) QkMemorySelector(count, records, search, system);
}

void QkMemorySelector::Release(QkMemorySelector* selector) {
  if (!selector) return;
  selector->~QkMemorySelector();
  QkCrtFree(selector);
}

QkMemorySelector::QkMemorySelector(int count, QkMemBucketRecord* records, CQkMemBucket** search,
                                   CQkMemBucket* system)
    : count_(count), records_(records), search_(search), current_(system) {
  records_[0].bucket = system;
  QkStrLCopy(records_[0].name, "System", sizeof records_[0].name);
  search_[searchCount_++] = system;
}

bool QkMemorySelector::inTable(int index) const {
  if (index >= 0 && index < count_) return true;
  QkCrtErrorReport("Bucket index %d is outside the table of %d buckets", index, count_);
  return false;
}

CQkMemBucket* QkMemorySelector::FindBucket(const void* pointer) {
  // A bucket made inside the current one lies inside its buffer, so the
  // current bucket answers only while it has none.
  if (current_ && records_[currentIndex_].children == 0 && current_->Owns(pointer)) return current_;
  // Newest first, so a nested bucket answers before the parent whose heap contains it; System, at
  // index 0, owns every address.
  for (int i = searchCount_ - 1; i >= 0; --i)
    if (search_[i]->Owns(pointer)) return search_[i];
  return nullptr;
}

CQkMemBucket* QkMemorySelector::GetCurrentBucket(size_t) { return current_; }

CQkMemBucket* QkMemorySelector::ChooseReallocBucket(CQkMemBucket* bucket, const void*, size_t) { return bucket; }

int QkMemorySelector::CreateBucket(int index, const char* name, size_t size) {
  if (!name) name = "";
  if (!inTable(index)) return 1;
  // Indices 0 and 1 are reserved, and an occupied record is refused.
  if (index < QK_MEM_FIRST_BUCKET || records_[index].bucket) {
    QkCrtErrorReport("Bucket index %d cannot take a new bucket", index);
    return 1;
  }
  const size_t smallest = QK_MEM_BUCKET_OBJECT_SIZE + qvoDl::kMinChunk;
  // The block must hold the object plus one smallest chunk; the upper bound keeps align from
  // wrapping past SIZE_MAX.
  if (size < smallest || size > SIZE_MAX - qvoDl::kAlignment) {
    QkCrtErrorReport("Bucket '%s' of %d bytes is too small or too large (at least %d)", name,
                     QkMemBytesForFigure(size), int(smallest));
    return 1;
  }
  const size_t rounded = align(size);
  // SetBucket can make an empty index current, leaving current_ null; the new block then comes
  // from System.
  const int parent = current_ ? currentIndex_ : 0;
  void* block = QkMemBucketAlloc(records_[parent].bucket, nullptr, rounded);
  if (!block) return 1;

  QkMemBucketRecord& record = records_[index];
  QkStrLCopy(record.name, name, sizeof record.name);
  record.block = block;
  // The object takes the block's first QK_MEM_BUCKET_OBJECT_SIZE bytes and its heap the rest, so
  // that size plus 80 gives an 80-byte heap.
  record.bucket = new (block)
      CQkMemBucketDLBuffer(record.name, static_cast<char*>(block) + QK_MEM_BUCKET_OBJECT_SIZE,
                           rounded - QK_MEM_BUCKET_OBJECT_SIZE);
  record.parent = parent;
  record.children = 0;
  ++records_[parent].children;
  search_[searchCount_++] = record.bucket;
  return 0;
}

int QkMemorySelector::DestroyBucket(int index) {
  if (!inTable(index)) return 1;
  QkMemBucketRecord& record = records_[index];
  if (index < QK_MEM_FIRST_BUCKET || !record.bucket) return 1;
  // Its children live inside its heap: they go first.
  if (record.children > 0) {
    QkCrtErrorReport("Bucket '%s' still holds %d buckets", record.name, record.children);
    return 1;
  }
  CQkMemBucket* bucket = record.bucket;
  for (int i = 0; i < searchCount_; ++i) {
    if (search_[i] != bucket) continue;
    std::memmove(&search_[i], &search_[i + 1], sizeof(CQkMemBucket*) * size_t(searchCount_ - i - 1));
    --searchCount_;
    break;
  }
  // Hands over to System so that no allocation reaches the destroyed bucket.
  if (current_ == bucket) {
    current_ = records_[0].bucket;
    currentIndex_ = 0;
  }
  const int parent = record.parent;
  void* block = record.block;
  // The object lives inside its own block, so it is destroyed before the block goes back to the
  // parent.
  bucket->~CQkMemBucket();
  record = QkMemBucketRecord{};
  QkMemBucketFree(records_[parent].bucket, block);
  --records_[parent].children;
  return 0;
}

int QkMemorySelector::SetBucket(int index) {
  // Checked before the range, so index 1 gets this report whatever the table size.
  if (index == 1) {
    QkCrtErrorReport("Can never set bucket 1 in release builds - it represents the system debug heap");
    return 1;
  }
  if (!inTable(index)) return 1;
  current_ = records_[index].bucket;
  currentIndex_ = index;
  return 0;
}

int QkMemorySelector::PushBucket(int index) {
  if (!inTable(index)) return 1;
  // A full stack pops first, making its top current, so the bucket current before this push is
  // lost.
  if (depth_ == QK_MEM_STACK_DEPTH) PopBucket();
  stack_[depth_++] = currentIndex_;
  return SetBucket(index);
}

void QkMemorySelector::PopBucket() {
  if (depth_ == 0) return;
  SetBucket(stack_[depth_ - 1]);
  --depth_;
}

void QkMemorySelector::DestroyAll() {
  SetBucket(0);
  // In index order, each bucket once the buckets made inside it are gone.
  for (bool destroyed = true; destroyed;) {
    destroyed = false;
    // Repeats passes until one destroys nothing. With parent 5, child 2 and grandchild 3, the
    // first pass frees 3, and the second frees 2 and then 5.
    for (int i = QK_MEM_FIRST_BUCKET; i < count_; ++i)
      if (records_[i].bucket && records_[i].children == 0) destroyed |= DestroyBucket(i) == 0;
  }
}
