/*
 * Carves blocks from the region bottom up. Alloc writes a header at `top`, links it to the
 * previous `last` and moves `top` past the header and the rounded size. Free sets the freed bit,
 * then pops every freed block off `last`, lowering `top` to each one's header. Realloc shrinks or
 * grows the last block in place, or else allocates, copies and frees. Each call that takes a block
 * checks it with isBlock first, and Init must run before any other call.
 */
#include "host/core/memory/stack_allocator.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kFreed = 1;
constexpr int kTagShift = 48;
// Bits 1 to 47 only: the size field without the freed bit or the tag.
constexpr size_t kSizeMask = (size_t{1} << kTagShift) - 2;

// Rounds up to a multiple of 16, e.g. 17 gives 32 and 0 gives 0. Sizes near SIZE_MAX would wrap,
// which Alloc and Realloc rule out by refusing any size above the capacity.
size_t roundUp(size_t size) { return (size + qvoStackAlloc::kAlignment - 1) & ~(qvoStackAlloc::kAlignment - 1); }
size_t tagOf(const qvoStackBlockHeader* h) {
  const auto address = reinterpret_cast<uintptr_t>(h);
  return ((address >> 4) ^ (address >> 20) ^ 0xA5C3) & 0xFFFF;
}
size_t sizeWord(const qvoStackBlockHeader* h, size_t size) { return tagOf(h) << kTagShift | size << 1; }
size_t sizeOf(const qvoStackBlockHeader* h) { return (h->sizeAndFreed & kSizeMask) >> 1; }
bool isFreed(const qvoStackBlockHeader* h) { return (h->sizeAndFreed & kFreed) != 0; }
char* endOf(qvoStackBlockHeader* h) { return reinterpret_cast<char*>(h + 1) + roundUp(sizeOf(h)); }
qvoStackBlockHeader* headerOf(void* block) { return static_cast<qvoStackBlockHeader*>(block) - 1; }

// The room left above the top, in bytes.
size_t room(const qvoStackAllocator* s) { return static_cast<size_t>(s->base + s->capacity - s->top); }

// A block this allocator made that is still below the top. Blocks freed
// but not yet reclaimed pass too; the caller tells them by the freed mark.
bool isBlock(const qvoStackAllocator* s, void* block) {
  auto* b = static_cast<char*>(block);
  if (reinterpret_cast<uintptr_t>(b) % qvoStackAlloc::kAlignment != 0) return false;
  // b equal to the top is allowed, since a zero-size last block starts exactly there.
  if (b < s->base + qvoStackAlloc::kHeaderBytes || b > s->top) return false;
  qvoStackBlockHeader* h = headerOf(block);
  if (h->sizeAndFreed >> kTagShift != tagOf(h)) return false;
  auto* previous = reinterpret_cast<char*>(h->previous);
  // Headers chain downwards, so a real previous lies below this header, or is null for the first
  // block.
  if (previous && (previous < s->base || previous >= reinterpret_cast<char*>(h))) return false;
  const size_t size = sizeOf(h);
  return size <= static_cast<size_t>(s->top - b) && endOf(h) <= s->top;
}

}  // namespace

void qvoStackAllocatorInit(qvoStackAllocator* s, void* region, size_t capacity) {
  s->base = static_cast<char*>(region);
  s->capacity = capacity;
  s->top = s->base;
  s->last = nullptr;
}

void* qvoStackAllocatorAlloc(qvoStackAllocator* s, size_t size) {
  if (size > s->capacity) return nullptr;  // also refuses sizes that were negative
  // A header plus the rounded size, e.g. 100 costs 16 + 112 = 128; a zero size still costs the
  // 16-byte header.
  const size_t need = qvoStackAlloc::kHeaderBytes + roundUp(size);
  if (need > room(s)) return nullptr;
  auto* h = reinterpret_cast<qvoStackBlockHeader*>(s->top);
  h->previous = s->last;
  h->sizeAndFreed = sizeWord(h, size);
  s->last = h;
  s->top += need;
  return h + 1;
}

qvoStackFreeResult qvoStackAllocatorFree(qvoStackAllocator* s, void* block) {
  if (!isBlock(s, block)) return qvoStackFreeResult::kNotABlock;
  qvoStackBlockHeader* h = headerOf(block);
  if (isFreed(h)) return qvoStackFreeResult::kAlreadyFreed;
  h->sizeAndFreed |= kFreed;
  // Popping stops at the first live block, so a freed block under a live one waits until that one
  // goes too.
  while (s->last && isFreed(s->last)) {
    s->top = reinterpret_cast<char*>(s->last);
    s->last = s->last->previous;
  }
  return qvoStackFreeResult::kFreed;
}

void* qvoStackAllocatorRealloc(qvoStackAllocator* s, void* block, size_t size, bool* notABlock) {
  *notABlock = false;
  if (size > s->capacity) return nullptr;
  if (!block) return qvoStackAllocatorAlloc(s, size);
  if (!isBlock(s, block) || isFreed(headerOf(block))) {
    *notABlock = true;
    return nullptr;
  }
  qvoStackBlockHeader* h = headerOf(block);
  const size_t oldSize = sizeOf(h);
  // Shrinking rewrites the size; only the last block also gives the trimmed bytes back by lowering
  // the top.
  if (size <= oldSize) {
    h->sizeAndFreed = sizeWord(h, size);
    if (h == s->last) s->top = endOf(h);
    return block;
  }
  if (h == s->last) {
    // Only the rounded difference is needed, e.g. growing 100 to 1000 takes 1008 - 112 = 896 more
    // bytes.
    const size_t extra = roundUp(size) - roundUp(oldSize);
    if (extra > room(s)) return nullptr;
    h->sizeAndFreed = sizeWord(h, size);
    s->top = endOf(h);
    return block;
  }
  void* moved = qvoStackAllocatorAlloc(s, size);
  if (!moved) return nullptr;
  std::memcpy(moved, block, oldSize);
  // The old block lies under the new last block, so this only marks it freed and reclaims nothing
  // yet.
  qvoStackAllocatorFree(s, block);
  return moved;
}

bool qvoStackAllocatorContains(const qvoStackAllocator* s, const void* address) {
  auto* a = static_cast<const char*>(address);
  return a >= s->base && a < s->base + s->capacity;
}

size_t qvoStackAllocatorFreeBytes(const qvoStackAllocator* s) { return room(s); }

size_t qvoStackAllocatorLargestFree(const qvoStackAllocator* s) {
  const size_t left = room(s);
  // The room after one header, or 0 when not even a header fits.
  return left > qvoStackAlloc::kHeaderBytes ? left - qvoStackAlloc::kHeaderBytes : 0;
}
