// The Doug Lea heap that the host and the game module share: a
// boundary-tag allocator in the manner of Doug Lea's malloc 2.7.0 (fast
// bins, an unsorted bin, exact small bins, sorted large bins with a bin map,
// a top chunk and a last remainder) that lives over one fixed region handed
// to it at creation. The region is consumed from its start like a break
// pointer; a heap given growth functions takes further chunks from them
// when the region is used up, and one without grows only inside its region.
// Memory is never given back before qvoDlReleaseExtensions; a heap given a
// discard function hands the pages inside large freed chunks back to it,
// so that they stop counting as resident until they are used again.
//
// The library depends on nothing but the C++ run time: whoever owns the
// memory passes it in.
//
// On x86-64 a chunk carries 8-byte size words and user blocks are 16-byte
// aligned (SSE, long double and operator new expect it), so the chunk
// figures differ from the 32-bit design; the constants below are the ones
// the tests pin.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvoDl {
constexpr size_t kSizeWord = 8;
constexpr size_t kAlignment = 16;
constexpr size_t kMinChunk = 32;            // size words plus the two free-list links
constexpr size_t kFastLimit = 80;           // largest fast chunk: requests up to 72 bytes
constexpr int kFastBinCount = 10;           // chunk sizes 32, 48, ... 176 (only up to the limit used)
constexpr int kBinCount = 96;               // bin 1 unsorted, 2-31 small, 32-95 large
constexpr int kSmallBinCount = 32;
constexpr size_t kMinLargeSize = 512;       // chunks below this go to exact small bins
constexpr int kBinMapWords = 3;
constexpr size_t kMaxRequest = ~size_t{0} - 2 * kMinChunk + 1;  // requests from here on fail
constexpr size_t kConsolidateThreshold = 0x20000;  // a free building this much merges fast chunks
constexpr size_t kExtensionMinimum = 32 * 1024;    // smallest extension chunk of a growing heap
constexpr size_t kDiscardMinimum = 256 * 1024;     // freed chunks from this size on give their pages back

// Chunk size that serves a request, or 0 for a request of kMaxRequest or more.
size_t requestToChunkSize(size_t request);
int fastBinIndex(size_t chunkSize);
int binIndex(size_t chunkSize);  // small or large bin of a free chunk
}  // namespace qvoDl

struct qvoDlChunk {
  size_t prevSize;  // size of the previous chunk while it is free
  size_t size;      // bit 0: previous chunk in use; bit 1: handed out to a caller
  qvoDlChunk* fd;   // free-list links, only while free
  qvoDlChunk* bk;
};

// Extension chunk of a growing heap: these two words, then the memory.
struct qvoDlExtension {
  qvoDlExtension* next;
  char* end;
};

// Where a growing heap takes its extension chunks from and gives them back
// to: `obtain` answers null when it has nothing.
struct qvoDlGrowth {
  void* (*obtain)(size_t size);
  void (*release)(void* chunk);
};

struct qvoDlState {
  size_t fastLimit;
  bool fastChunksExist;
  bool contiguous;  // cleared once a piece lies below the old top
  qvoDlChunk* fastBins[qvoDl::kFastBinCount];
  qvoDlChunk* top;
  qvoDlChunk* lastRemainder;
  qvoDlChunk bins[qvoDl::kBinCount];  // list heads; bin 0 unused
  uint32_t binMap[qvoDl::kBinMapWords];
  size_t morecoreBytes;
  size_t maxMorecoreBytes;
  // The region, consumed like a break pointer.
  char* regionBase;
  size_t regionSize;
  size_t regionUsed;
  qvoDlGrowth growth;          // null functions: the heap never grows
  qvoDlExtension* extensions;  // oldest first
  char* newestEnd;             // end of the newest extension chunk
  // Drops the contents of whole pages (they read as zero afterwards); null:
  // freed memory stays resident.
  void (*discard)(void* start, size_t length);
  size_t pageSize;
};

struct qvoDlStatistics {
  size_t morecoreBytes;
  size_t maxMorecoreBytes;
  size_t freeChunks;
  size_t freeBytes;  // top, binned and fast chunks
  size_t fastChunks;
  size_t fastBytes;
  size_t inUseBytes;  // morecore bytes minus free bytes
  size_t topSize;
  size_t largestFree;  // the largest request that would succeed without growing
};

// Sets the heap up over [region, region + size) (trimmed to 16-byte
// boundaries) and makes the whole region one free chunk. A heap with growth
// functions (copied; null for none) is marked not contiguous.
void qvoDlInitState(qvoDlState* state, void* region, size_t size, const qvoDlGrowth* growth);
// From now on the pages inside each freed chunk of kDiscardMinimum bytes
// or more, past its header and free-list links, go to `discard`.
void qvoDlSetDiscard(qvoDlState* s, void (*discard)(void* start, size_t length), size_t pageSize);
void* qvoDlMalloc(qvoDlState* state, size_t request);
// `block` must be one qvoDlIsHandedOut accepts (null does nothing).
void qvoDlFree(qvoDlState* state, void* block);
void* qvoDlRealloc(qvoDlState* state, void* block, size_t request);
void qvoDlConsolidate(qvoDlState* state);
qvoDlStatistics qvoDlStats(qvoDlState* state);  // consolidates first

// The region or one of the extension chunks holds the address.
bool qvoDlContains(const qvoDlState* state, const void* address);
// The address is a block this heap handed out and has not taken back: the
// test that keeps double frees and stray pointers out of the free lists.
bool qvoDlIsHandedOut(const qvoDlState* state, const void* block);
size_t qvoDlUsableSize(const void* block);

// Gives the extension chunks back through the growth's release (the heap
// is unusable after).
void qvoDlReleaseExtensions(qvoDlState* state);
