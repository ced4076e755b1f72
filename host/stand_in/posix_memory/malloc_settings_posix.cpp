// glibc's allocator, as the host runs it.
//
// glibc gives a block of its mmap threshold or more a mapping of its own,
// returned whole on free, when its heap has no free room for it; smaller
// blocks come from the heap, whose free pages go back only from its top.
// Left to itself it raises the threshold to the size of each mapped block
// freed (up to 32 MB): after the first pictures are freed, the later ones
// (0.1-12 MB of pixels, and Mesa's texture storage alike) grow the heap,
// and each one freed leaves a hole that stays resident. So the threshold is
// fixed here, above every block made each frame (the rasteriser's 64 KiB
// bins; the shader compiler's 143 KiB blocks at start) and below the
// pictures.
//
// Fixing it also fixes the trim threshold, which would otherwise stay at
// its 128 KiB default: the bins a frame frees at the heap's top would go
// back to the system and fault in again the next frame. The trim
// threshold sits above a frame's bins (about 2 MB in a run).
//
// One arena for every thread: each extra arena (the rasteriser's threads,
// the decoder's) keeps free pages of its own that no other thread reuses.
// The threads' large blocks are mapped, so they seldom meet on its lock.
#include <malloc.h>

#include "host/core/memory/memory_platform.h"

namespace {

constexpr int kMmapThreshold = 256 * 1024;
constexpr int kTrimThreshold = 4 * 1024 * 1024;
constexpr int kArenas = 1;

}  // namespace

void qvoMallocSettingsApply_platform() {
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  mallopt(M_ARENA_MAX, kArenas);
}
