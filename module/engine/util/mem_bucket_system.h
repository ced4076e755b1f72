// The bucket "System": the host's base heap.
#pragma once

#include "module/engine/util/mem_bucket.h"

class CQkMemBucketSystem : public CQkMemBucket {
 public:
  CQkMemBucketSystem() : CQkMemBucket("System") {}
  void Free(void* pointer) override;
  void* Realloc(void* pointer, size_t size) override;
  // Every block the others do not hold is the host's.
  bool Owns(const void* pointer) override;
  int GetBlockSize(void* pointer) override;
  int GetFree() override;
  int GetUsed() override;
  int GetLargestFreeBlock() override;
  int GetSize() override;
};
