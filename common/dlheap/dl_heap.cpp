#include "common/dlheap/dl_heap.h"

#include <cstring>

using namespace qvoDl;

namespace {

constexpr size_t kPrevInUse = 0x1;
constexpr size_t kHandedOut = 0x2;
constexpr size_t kFlagBits = kPrevInUse | kHandedOut;
constexpr size_t kAlignMask = kAlignment - 1;
constexpr size_t kHeaderBytes = 2 * kSizeWord;  // a block starts this far into its chunk

// ---- chunk helpers ----------------------------------------------------------------

char* bytes(qvoDlChunk* p) { return reinterpret_cast<char*>(p); }
qvoDlChunk* chunkAt(void* base, size_t offset) {
  return reinterpret_cast<qvoDlChunk*>(static_cast<char*>(base) + offset);
}
qvoDlChunk* chunkOf(void* block) { return reinterpret_cast<qvoDlChunk*>(static_cast<char*>(block) - kHeaderBytes); }
void* blockOf(qvoDlChunk* p) { return bytes(p) + kHeaderBytes; }

size_t chunkSize(const qvoDlChunk* p) { return p->size & ~kFlagBits; }
bool prevInUse(const qvoDlChunk* p) { return (p->size & kPrevInUse) != 0; }
// Whether the chunk at `offset` from p counts as in use: its successor's bit.
bool inUseAt(qvoDlChunk* p, size_t offset) { return (chunkAt(p, offset)->size & kPrevInUse) != 0; }
void setInUseAt(qvoDlChunk* p, size_t offset) { chunkAt(p, offset)->size |= kPrevInUse; }
void clearInUseAt(qvoDlChunk* p, size_t offset) { chunkAt(p, offset)->size &= ~kPrevInUse; }
void setHead(qvoDlChunk* p, size_t sizeAndBits) { p->size = sizeAndBits; }
void setHeadSize(qvoDlChunk* p, size_t size) { p->size = (p->size & kFlagBits) | size; }
void setFoot(qvoDlChunk* p, size_t size) { chunkAt(p, size)->prevSize = size; }

bool inSmallBinRange(size_t size) { return size < kMinLargeSize; }
qvoDlChunk* bin(qvoDlState* s, int index) { return &s->bins[index]; }
qvoDlChunk* unsortedBin(qvoDlState* s) { return bin(s, 1); }
void markBin(qvoDlState* s, int index) { s->binMap[index >> 5] |= 1u << (index & 31); }

void unlink(qvoDlChunk* p) {
  qvoDlChunk* fd = p->fd;
  qvoDlChunk* bk = p->bk;
  fd->bk = bk;
  bk->fd = fd;
}

// Puts a free chunk at the front of the unsorted bin.
void pushUnsorted(qvoDlState* s, qvoDlChunk* p) {
  qvoDlChunk* head = unsortedBin(s);
  qvoDlChunk* first = head->fd;
  p->bk = head;
  p->fd = first;
  first->bk = p;
  head->fd = p;
}

// Splits `nb` bytes off the front of free chunk `victim` (already unlinked)
// and hands them out; a remainder big enough to be a chunk goes to the
// unsorted bin.
void* carve(qvoDlState* s, qvoDlChunk* victim, size_t nb, bool remainderIsLast) {
  const size_t size = chunkSize(victim);
  const size_t remainderSize = size - nb;
  if (remainderSize < kMinChunk) {
    setInUseAt(victim, size);
  } else {
    qvoDlChunk* remainder = chunkAt(victim, nb);
    pushUnsorted(s, remainder);
    if (remainderIsLast) s->lastRemainder = remainder;
    setHead(victim, nb | kPrevInUse);
    setHead(remainder, remainderSize | kPrevInUse);
    setFoot(remainder, remainderSize);
  }
  victim->size |= kHandedOut;
  return blockOf(victim);
}

// ---- morecore ---------------------------------------------------------------------

char* alignUp(char* p) {
  return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + kAlignMask) & ~uintptr_t{kAlignMask});
}
char* alignDown(char* p) { return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{kAlignMask}); }

char* currentBreak(qvoDlState* s) { return s->newestEnd ? s->newestEnd : s->regionBase + s->regionUsed; }

// Hands out `increment` bytes from the region; a growing heap whose region
// is used up takes a new extension chunk and hands out all of it (the
// caller learns its end from a request of 0). Null when nothing is left.
char* qvoDlMorecore(qvoDlState* s, size_t increment) {
  if (increment == 0) return currentBreak(s);
  if (!s->extensions && increment <= s->regionSize - s->regionUsed) {
    char* piece = s->regionBase + s->regionUsed;
    s->regionUsed += increment;
    return piece;
  }
  return nullptr;
}

char* qvoDlExtend(qvoDlState* s, size_t increment) {
  if (!s->growth.obtain) return nullptr;
  const size_t want = increment > kExtensionMinimum ? increment : kExtensionMinimum;
  if (want > kMaxRequest - sizeof(qvoDlExtension) - kAlignment) return nullptr;
  const size_t total = sizeof(qvoDlExtension) + want + kAlignMask;
  auto* raw = static_cast<char*>(s->growth.obtain(total));
  if (!raw) return nullptr;
  auto* extension = reinterpret_cast<qvoDlExtension*>(raw);
  extension->next = nullptr;
  extension->end = alignDown(raw + total);
  qvoDlExtension** link = &s->extensions;
  while (*link) link = &(*link)->next;
  *link = extension;
  s->newestEnd = extension->end;
  return alignUp(raw + sizeof(qvoDlExtension));
}

void freeChunk(qvoDlState* s, qvoDlChunk* p);

// Grows the top chunk so that it can serve `nb`, as the 2.7.0 design does
// for memory that may not be contiguous, then serves the request from it.
void* qvoDlSysAlloc(qvoDlState* s, size_t nb) {
  qvoDlChunk* oldTop = s->top;
  size_t oldSize = chunkSize(oldTop);
  char* oldEnd = bytes(oldTop) + oldSize;

  const size_t size = nb + kMinChunk;
  char* brk = qvoDlMorecore(s, size);
  if (!brk) brk = qvoDlExtend(s, size);
  if (!brk) return nullptr;
  char* secondBrk = qvoDlMorecore(s, 0);
  const size_t obtained = static_cast<size_t>(secondBrk - brk);
  s->morecoreBytes += obtained;
  if (s->morecoreBytes > s->maxMorecoreBytes) s->maxMorecoreBytes = s->morecoreBytes;

  if (brk == oldEnd) {
    setHead(oldTop, (oldSize + obtained) | kPrevInUse);
  } else {
    if (brk < oldEnd) s->contiguous = false;
    s->top = reinterpret_cast<qvoDlChunk*>(brk);
    setHead(s->top, obtained | kPrevInUse);
    if (oldSize != 0) {
      // Close the old top with two fence posts so that nothing ever merges
      // across the gap, and keep what is left of it as a free chunk.
      oldSize = (oldSize - 3 * kSizeWord) & ~kAlignMask;
      setHeadSize(oldTop, oldSize);
      chunkAt(oldTop, oldSize)->size = kSizeWord | kPrevInUse;
      chunkAt(oldTop, oldSize + kSizeWord)->size = kSizeWord | kPrevInUse;
      if (oldSize >= kMinChunk) freeChunk(s, oldTop);
    }
  }

  qvoDlChunk* top = s->top;
  const size_t topSize = chunkSize(top);
  if (topSize < nb + kMinChunk) return nullptr;
  s->top = chunkAt(top, nb);
  setHead(top, nb | kPrevInUse | kHandedOut);
  setHead(s->top, (topSize - nb) | kPrevInUse);
  return blockOf(top);
}

// ---- free and consolidation --------------------------------------------------------

// Merges free chunk p of `size` with its free neighbours and files it in
// the unsorted bin or the top. Returns the merged size.
size_t mergeAndFile(qvoDlState* s, qvoDlChunk* p, size_t size) {
  qvoDlChunk* next = chunkAt(p, size);
  if (!prevInUse(p)) {
    const size_t prevSize = p->prevSize;
    size += prevSize;
    p = reinterpret_cast<qvoDlChunk*>(bytes(p) - prevSize);
    unlink(p);
  }
  if (next != s->top) {
    const size_t nextSize = chunkSize(next);
    if (!inUseAt(next, nextSize)) {
      unlink(next);
      size += nextSize;
    } else {
      clearInUseAt(next, 0);
    }
    setHead(p, size | kPrevInUse);
    setFoot(p, size);
    pushUnsorted(s, p);
  } else {
    size += chunkSize(next);
    setHead(p, size | kPrevInUse);
    s->top = p;
  }
  return size;
}

// The whole pages of a large free chunk past its header and links, which
// nothing reads while it is free, are dropped.
void discardInside(qvoDlState* s, qvoDlChunk* p, size_t size) {
  if (!s->discard || size < kDiscardMinimum) return;
  const uintptr_t page = s->pageSize;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + sizeof(qvoDlChunk) + page - 1) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + size) & ~(page - 1);
  if (to > from) s->discard(reinterpret_cast<void*>(from), to - from);
}

void freeChunk(qvoDlState* s, qvoDlChunk* p) {
  p->size &= ~kHandedOut;
  const size_t size = chunkSize(p);
  if (size <= s->fastLimit) {
    // Fast chunks stay marked in use so that nothing merges with them.
    qvoDlChunk** fb = &s->fastBins[fastBinIndex(size)];
    p->fd = *fb;
    *fb = p;
    s->fastChunksExist = true;
    return;
  }
  discardInside(s, p, size);
  const size_t merged = mergeAndFile(s, p, size);
  if (merged >= kConsolidateThreshold && s->fastChunksExist) qvoDlConsolidate(s);
}

}  // namespace

// ---- figures ---------------------------------------------------------------------------

size_t qvoDl::requestToChunkSize(size_t request) {
  if (request >= kMaxRequest) return 0;
  const size_t size = (request + kSizeWord + kAlignMask) & ~kAlignMask;
  return size < kMinChunk ? kMinChunk : size;
}

int qvoDl::fastBinIndex(size_t chunkSize) { return static_cast<int>(chunkSize >> 4) - 2; }

int qvoDl::binIndex(size_t chunkSize) {
  if (inSmallBinRange(chunkSize)) return static_cast<int>(chunkSize >> 4);
  // Four bins per power of two of the size, from 512 bytes; 2^25 and up share the last.
  const size_t x = chunkSize >> 9;
  if (x >= 0x10000) return kBinCount - 1;
  const int m = 31 - __builtin_clz(static_cast<unsigned>(x));
  return kSmallBinCount + (m << 2) + static_cast<int>((chunkSize >> (m + 7)) & 3);
}

// ---- life cycle ----------------------------------------------------------------------

void qvoDlInitState(qvoDlState* s, void* region, size_t size, const qvoDlGrowth* growth) {
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  s->fastLimit = kFastLimit;
  s->contiguous = !growth || !growth->obtain;
  for (int i = 1; i < kBinCount; ++i) s->bins[i].fd = s->bins[i].bk = &s->bins[i];
  char* start = alignUp(static_cast<char*>(region));
  char* end = alignDown(static_cast<char*>(region) + size);
  s->regionBase = start;
  s->regionSize = end > start ? static_cast<size_t>(end - start) : 0;

  // The whole region becomes the top chunk at once.
  const size_t whole = s->regionSize;
  char* piece = qvoDlMorecore(s, whole);
  s->morecoreBytes = s->maxMorecoreBytes = whole;
  s->top = reinterpret_cast<qvoDlChunk*>(piece);
  if (whole >= kMinChunk) {
    setHead(s->top, whole | kPrevInUse);
  } else {
    // Too small to hold even the top: every allocation goes to the
    // morecore, which refuses.
    s->regionSize = 0;
    s->regionUsed = 0;
    s->morecoreBytes = s->maxMorecoreBytes = 0;
    static qvoDlChunk empty{};
    s->top = &empty;
  }
  if (growth) s->growth = *growth;
}

void qvoDlSetDiscard(qvoDlState* s, void (*discard)(void* start, size_t length), size_t pageSize) {
  s->discard = discard;
  s->pageSize = pageSize;
}

void qvoDlReleaseExtensions(qvoDlState* s) {
  qvoDlExtension* e = s->extensions;
  while (e) {
    qvoDlExtension* next = e->next;
    s->growth.release(e);
    e = next;
  }
  s->extensions = nullptr;
  s->newestEnd = nullptr;
}

// ---- allocation --------------------------------------------------------------------------

void* qvoDlMalloc(qvoDlState* s, size_t request) {
  const size_t nb = requestToChunkSize(request);
  if (nb == 0) return nullptr;

  if (nb <= s->fastLimit) {
    qvoDlChunk** fb = &s->fastBins[fastBinIndex(nb)];
    if (qvoDlChunk* victim = *fb) {
      *fb = victim->fd;
      victim->size |= kHandedOut;
      return blockOf(victim);
    }
  }

  int index;
  if (inSmallBinRange(nb)) {
    index = binIndex(nb);
    qvoDlChunk* b = bin(s, index);
    qvoDlChunk* victim = b->bk;
    if (victim != b) {
      unlink(victim);
      setInUseAt(victim, nb);
      victim->size |= kHandedOut;
      return blockOf(victim);
    }
  } else {
    index = binIndex(nb);
    if (s->fastChunksExist) qvoDlConsolidate(s);
  }

  for (;;) {
    // Sort the unsorted chunks, taking an exact fit or, for a small request,
    // a piece of the last remainder when it is the only one.
    qvoDlChunk* unsorted = unsortedBin(s);
    qvoDlChunk* victim;
    while ((victim = unsorted->bk) != unsorted) {
      qvoDlChunk* bck = victim->bk;
      const size_t size = chunkSize(victim);
      if (inSmallBinRange(nb) && bck == unsorted && victim == s->lastRemainder && size > nb + kMinChunk) {
        unlink(victim);
        return carve(s, victim, nb, true);
      }
      unsorted->bk = bck;
      bck->fd = unsorted;
      if (size == nb) {
        setInUseAt(victim, size);
        victim->size |= kHandedOut;
        return blockOf(victim);
      }
      const int victimIndex = binIndex(size);
      qvoDlChunk* back = bin(s, victimIndex);
      qvoDlChunk* fwd = back->fd;
      if (!inSmallBinRange(size) && fwd != back) {
        // Large bins are kept largest first.
        if (size < chunkSize(back->bk)) {
          fwd = back;
          back = back->bk;
        } else {
          while (size < chunkSize(fwd)) fwd = fwd->fd;
          back = fwd->bk;
        }
      }
      markBin(s, victimIndex);
      victim->bk = back;
      victim->fd = fwd;
      fwd->bk = victim;
      back->fd = victim;
    }

    // A large request: the smallest fitting chunk of its own bin.
    if (!inSmallBinRange(nb)) {
      qvoDlChunk* b = bin(s, index);
      for (victim = b->bk; victim != b; victim = victim->bk) {
        if (chunkSize(victim) >= nb) {
          unlink(victim);
          return carve(s, victim, nb, false);
        }
      }
    }

    // The next non-empty bin above, found through the bin map.
    int i = index + 1;
    while (i < kBinCount) {
      const int word = i >> 5;
      const uint32_t pending = s->binMap[word] & (~0u << (i & 31));
      if (pending == 0) {
        i = (word + 1) << 5;
        continue;
      }
      i = (word << 5) + __builtin_ctz(pending);
      qvoDlChunk* b = bin(s, i);
      victim = b->bk;
      if (victim == b) {
        s->binMap[word] &= ~(1u << (i & 31));  // stale mark
        ++i;
        continue;
      }
      unlink(victim);
      return carve(s, victim, nb, inSmallBinRange(nb));
    }

    // The top chunk, keeping at least a minimal chunk as the new top.
    qvoDlChunk* top = s->top;
    const size_t topSize = chunkSize(top);
    if (topSize >= nb + kMinChunk) {
      s->top = chunkAt(top, nb);
      setHead(top, nb | kPrevInUse | kHandedOut);
      setHead(s->top, (topSize - nb) | kPrevInUse);
      return blockOf(top);
    }
    // Merged fast chunks may make room; try again once they are.
    if (s->fastChunksExist) {
      qvoDlConsolidate(s);
      continue;
    }
    return qvoDlSysAlloc(s, nb);
  }
}

void qvoDlFree(qvoDlState* s, void* block) {
  if (!block) return;
  freeChunk(s, chunkOf(block));
}

void qvoDlConsolidate(qvoDlState* s) {
  s->fastChunksExist = false;
  for (qvoDlChunk*& head : s->fastBins) {
    qvoDlChunk* p = head;
    head = nullptr;
    while (p) {
      qvoDlChunk* next = p->fd;
      mergeAndFile(s, p, chunkSize(p));
      p = next;
    }
  }
}

void* qvoDlRealloc(qvoDlState* s, void* block, size_t request) {
  if (!block) return qvoDlMalloc(s, request);
  const size_t nb = requestToChunkSize(request);
  if (nb == 0) return nullptr;

  qvoDlChunk* old = chunkOf(block);
  const size_t oldSize = chunkSize(old);
  size_t newSize = oldSize;

  if (oldSize < nb) {
    qvoDlChunk* next = chunkAt(old, oldSize);
    const size_t nextSize = chunkSize(next);
    if (next == s->top && oldSize + nextSize >= nb + kMinChunk) {
      // Grow into the top.
      setHeadSize(old, nb);
      s->top = chunkAt(old, nb);
      setHead(s->top, (oldSize + nextSize - nb) | kPrevInUse);
      return block;
    }
    if (next != s->top && !inUseAt(next, nextSize) && oldSize + nextSize >= nb) {
      // Grow into the free chunk that follows.
      unlink(next);
      newSize = oldSize + nextSize;
    } else {
      void* moved = qvoDlMalloc(s, nb - kAlignMask);
      if (!moved) return nullptr;
      std::memcpy(moved, block, oldSize - kSizeWord);
      freeChunk(s, old);
      return moved;
    }
  }

  // Keep the chunk; give back a tail big enough to be a chunk of its own.
  const size_t remainderSize = newSize - nb;
  if (remainderSize < kMinChunk) {
    setHeadSize(old, newSize);
    setInUseAt(old, newSize);
  } else {
    qvoDlChunk* remainder = chunkAt(old, nb);
    setHeadSize(old, nb);
    setHead(remainder, remainderSize | kPrevInUse);
    setInUseAt(remainder, remainderSize);
    freeChunk(s, remainder);
  }
  return block;
}

// ---- queries -------------------------------------------------------------------------------

qvoDlStatistics qvoDlStats(qvoDlState* s) {
  qvoDlConsolidate(s);
  qvoDlStatistics st{};
  st.morecoreBytes = s->morecoreBytes;
  st.maxMorecoreBytes = s->maxMorecoreBytes;
  st.topSize = chunkSize(s->top);
  st.freeBytes = st.topSize;
  size_t largest = st.topSize >= kMinChunk ? st.topSize - kMinChunk : 0;
  for (qvoDlChunk* p : s->fastBins) {
    for (; p; p = p->fd) {
      ++st.fastChunks;
      st.fastBytes += chunkSize(p);
    }
  }
  st.freeBytes += st.fastBytes;
  for (int i = 1; i < kBinCount; ++i) {
    qvoDlChunk* b = bin(s, i);
    for (qvoDlChunk* p = b->bk; p != b; p = p->bk) {
      const size_t size = chunkSize(p);
      ++st.freeChunks;
      st.freeBytes += size;
      if (size > largest) largest = size;
    }
  }
  st.inUseBytes = st.morecoreBytes - st.freeBytes;
  st.largestFree = largest > kSizeWord ? largest - kSizeWord : 0;
  return st;
}

bool qvoDlContains(const qvoDlState* s, const void* address) {
  auto* a = static_cast<const char*>(address);
  if (a >= s->regionBase && a < s->regionBase + s->regionSize) return true;
  for (const qvoDlExtension* e = s->extensions; e; e = e->next) {
    if (a >= reinterpret_cast<const char*>(e) && a < e->end) return true;
  }
  return false;
}

bool qvoDlIsHandedOut(const qvoDlState* s, const void* block) {
  auto address = reinterpret_cast<uintptr_t>(block);
  if (!block || (address & kAlignMask) != 0) return false;
  // The segment (region or extension chunk) that holds the chunk header.
  auto* chunk = static_cast<const char*>(block) - kHeaderBytes;
  const char* start = nullptr;
  const char* end = nullptr;
  if (chunk >= s->regionBase && chunk < s->regionBase + s->regionSize) {
    start = s->regionBase;
    end = s->regionBase + s->regionSize;
  } else {
    for (const qvoDlExtension* e = s->extensions; e; e = e->next) {
      auto* first = reinterpret_cast<const char*>(e) + sizeof(qvoDlExtension);
      if (chunk >= first && chunk < e->end) {
        start = first;
        end = e->end;
        break;
      }
    }
  }
  if (!start) return false;
  auto* p = reinterpret_cast<const qvoDlChunk*>(chunk);
  if (p == s->top || !(p->size & kHandedOut)) return false;
  const size_t size = chunkSize(p);
  if (size < kMinChunk || (size & kAlignMask) != 0) return false;
  if (size > static_cast<size_t>(end - chunk) - kHeaderBytes) return false;
  auto* next = reinterpret_cast<const qvoDlChunk*>(chunk + size);
  return (next->size & kPrevInUse) != 0;
}

size_t qvoDlUsableSize(const void* block) {
  return chunkSize(reinterpret_cast<const qvoDlChunk*>(static_cast<const char*>(block) - kHeaderBytes)) - kSizeWord;
}
