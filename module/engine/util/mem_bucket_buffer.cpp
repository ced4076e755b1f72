/*
 * Trims the caller's buffer in to the heap alignment at both ends and keeps the result; ownership
 * is a plain address-range test, and this bucket frees and allocates nothing.
 */
#include "module/engine/util/mem_bucket_buffer.h"

#include "common/dlheap/dl_heap.h"

namespace {

constexpr uintptr_t kAlignMask = qvoDl::kAlignment - 1;

}  // namespace

CQkMemBucketBuffer::CQkMemBucketBuffer(const char* name, void* buffer, size_t size) : CQkMemBucket(name) {
  const auto start = reinterpret_cast<uintptr_t>(buffer);
  const uintptr_t end = start + size;
  // Example with 16-byte alignment: start 0x1004 and size 100 give start 0x1010 and end 0x1068;
  // the 88 bytes between them round down to 80.
  const uintptr_t alignedStart = (start + kAlignMask) & ~kAlignMask;
  base_ = reinterpret_cast<char*>(alignedStart);
  // A buffer too small to reach an aligned address gets size 0, so Owns is false for every
  // pointer.
  size_ = end > alignedStart ? (end - alignedStart) & ~kAlignMask : 0;
}

void CQkMemBucketBuffer::Free(void*) {}
void* CQkMemBucketBuffer::Realloc(void*, size_t) { return nullptr; }

bool CQkMemBucketBuffer::Owns(const void* pointer) {
  const auto* p = static_cast<const char*>(pointer);
  return p >= base_ && p < base_ + size_;
}

int CQkMemBucketBuffer::GetSize() { return QkMemBytesForFigure(size_); }
