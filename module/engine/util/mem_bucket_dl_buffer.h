// A bucket whose buffer holds a Doug Lea heap. The whole buffer is the
// heap's top chunk from the start, and the top never grows beyond it.
#pragma once

#include "common/dlheap/dl_heap.h"
#include "module/engine/util/mem_bucket_buffer.h"

class CQkMemBucketDLBuffer : public CQkMemBucketBuffer {
 public:
  CQkMemBucketDLBuffer(const char* name, void* buffer, size_t size);
  // Blocks the heap did not hand out are reported and left alone.
  void Free(void* pointer) override;
  void* Realloc(void* pointer, size_t size) override;
  // The usable bytes of a block the heap handed out, -1 for any other
  // pointer: a block moved to another bucket keeps its bytes.
  int GetBlockSize(void* pointer) override;
  // The buffer's bytes the heap has not taken, plus its free chunks.
  int GetFree() override;
  int GetUsed() override;
  // The largest request that succeeds: the top chunk less the smallest
  // chunk it must keep, or the largest free chunk, less one size word.
  int GetLargestFreeBlock() override;

 private:
  bool holds(const void* pointer) const;

  qvoDlState heap_;
};

// The bytes at the start of a heap bucket's block that its object takes;
// the heap has the rest.
constexpr size_t QK_MEM_BUCKET_OBJECT_SIZE = (sizeof(CQkMemBucketDLBuffer) + qvoDl::kAlignment - 1) & ~(qvoDl::kAlignment - 1);
