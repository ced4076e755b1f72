// Chooses the bucket of an allocation and finds the bucket of a block.
#pragma once

#include <cstddef>

class CQkMemBucket;

class CQkMemBucketSelector {
 public:
  CQkMemBucketSelector() = default;
  virtual ~CQkMemBucketSelector();
  // The bucket that holds the block, or null.
  virtual CQkMemBucket* FindBucket(const void* pointer) = 0;
  // The bucket a new allocation of `size` bytes goes to, or null.
  virtual CQkMemBucket* GetCurrentBucket(size_t size) = 0;
  // Where a resize of a block of `bucket` goes; another bucket moves it.
  virtual CQkMemBucket* ChooseReallocBucket(CQkMemBucket* bucket, const void* pointer, size_t size) = 0;

  CQkMemBucketSelector(const CQkMemBucketSelector&) = delete;
  CQkMemBucketSelector& operator=(const CQkMemBucketSelector&) = delete;
};
