// The stack allocator: a bump allocator over one fixed region whose blocks
// are reclaimed last-in first-out, for frame-style use. Each block has a
// two-word header (the block made before it, and its size with bit 0 as the
// freed mark) and starts on a 16-byte boundary; freeing an older block
// reclaims nothing until every block above it is freed too. The size word's
// top 16 bits hold a tag derived from the header's address, so that a
// pointer into the middle of a block is not taken for a block.
#pragma once

#include <cstddef>

struct qvoStackBlockHeader {
  qvoStackBlockHeader* previous;  // the last block when this one was made
  size_t sizeAndFreed;            // tag << 48 | requested size << 1 | freed
};

struct qvoStackAllocator {
  char* base;
  size_t capacity;
  char* top;                  // next free byte
  qvoStackBlockHeader* last;  // most recent live-or-freed block, or null
};

namespace qvoStackAlloc {
constexpr size_t kHeaderBytes = sizeof(qvoStackBlockHeader);  // 16
constexpr size_t kAlignment = 16;
}  // namespace qvoStackAlloc

enum class qvoStackFreeResult { kFreed, kAlreadyFreed, kNotABlock };

// `region` must be 16-byte aligned.
void qvoStackAllocatorInit(qvoStackAllocator* stack, void* region, size_t capacity);
void* qvoStackAllocatorAlloc(qvoStackAllocator* stack, size_t size);
qvoStackFreeResult qvoStackAllocatorFree(qvoStackAllocator* stack, void* block);
// Null when the block cannot grow in place and no new block fits, or when
// `block` is not a live block (`*notABlock` then says so).
void* qvoStackAllocatorRealloc(qvoStackAllocator* stack, void* block, size_t size, bool* notABlock);
bool qvoStackAllocatorContains(const qvoStackAllocator* stack, const void* address);
size_t qvoStackAllocatorFreeBytes(const qvoStackAllocator* stack);
size_t qvoStackAllocatorLargestFree(const qvoStackAllocator* stack);
