// A bucket over a caller's buffer: it knows the buffer and allocates
// nothing itself. The buffer is trimmed to the heaps' 16-byte alignment.
#pragma once

#include "module/engine/util/mem_bucket.h"

class CQkMemBucketBuffer : public CQkMemBucket {
 public:
  CQkMemBucketBuffer(const char* name, void* buffer, size_t size);
  void Free(void* pointer) override;
  void* Realloc(void* pointer, size_t size) override;
  bool Owns(const void* pointer) override;
  int GetSize() override;

 protected:
  char* base() const { return base_; }
  size_t size() const { return size_; }

 private:
  char* base_;
  size_t size_;
};
