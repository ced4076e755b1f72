/*
 * Runs a Doug Lea heap inside the trimmed buffer. Free and Realloc first ask the heap whether it
 * handed the pointer out, and report and refuse any other pointer. Figures come from the heap's
 * statistics, clipped to the int range.
 */
#include "module/engine/util/mem_bucket_dl_buffer.h"

#include "module/engine/qkcrt/qkcrt.h"

CQkMemBucketDLBuffer::CQkMemBucketDLBuffer(const char* name, void* buffer, size_t size)
    : CQkMemBucketBuffer(name, buffer, size) {
  // this->size() is the trimmed size; the parameter of the same name is the untrimmed one.
  qvoDlInitState(&heap_, base(), this->size(), nullptr);
}

bool CQkMemBucketDLBuffer::holds(const void* pointer) const { return qvoDlIsHandedOut(&heap_, pointer); }

void CQkMemBucketDLBuffer::Free(void* pointer) {
  if (!pointer) return;
  if (!holds(pointer)) {
    QkCrtErrorReport("Bucket '%s' does not hold block %p", GetName(), pointer);
    return;
  }
  qvoDlFree(&heap_, pointer);
}

void* CQkMemBucketDLBuffer::Realloc(void* pointer, size_t size) {
  if (pointer && !holds(pointer)) {
    QkCrtErrorReport("Bucket '%s' does not hold block %p", GetName(), pointer);
    return nullptr;
  }
  // A null pointer passes the check and reaches qvoDlRealloc, which then allocates.
  return qvoDlRealloc(&heap_, pointer, size);
}

int CQkMemBucketDLBuffer::GetBlockSize(void* pointer) {
  return holds(pointer) ? QkMemBytesForFigure(qvoDlUsableSize(pointer)) : -1;
}

int CQkMemBucketDLBuffer::GetFree() {
  const qvoDlStatistics stats = qvoDlStats(&heap_);
  // Example: a 1024-byte buffer of which the heap has taken 512 bytes, with 64 of those in free
  // chunks, reports 1024 - 512 + 64 = 576.
  return QkMemBytesForFigure(size() - stats.morecoreBytes + stats.freeBytes);
}

int CQkMemBucketDLBuffer::GetUsed() { return QkMemBytesForFigure(qvoDlStats(&heap_).inUseBytes); }

int CQkMemBucketDLBuffer::GetLargestFreeBlock() { return QkMemBytesForFigure(qvoDlStats(&heap_).largestFree); }
