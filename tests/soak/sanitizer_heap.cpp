/*
 * Under AddressSanitizer, the module's allocate, resize and release slots point at C-heap
 * wrappers. Resize and release ask the sanitizer who owns each block, so older host blocks return
 * to the host.
 */
#include "tests/soak/sanitizer_heap.h"

#if defined(__SANITIZE_ADDRESS__)

#include <cstdlib>

#include "tests/replay/replay_driver.h"

// AddressSanitizer's answer to whether its heap gave a block.
extern "C" int __sanitizer_get_ownership(const volatile void* block);

namespace {

using Allocate = void* (*)(size_t);
using Resize = void* (*)(void*, size_t);
using Release = void (*)(void*);
Resize g_hostResize = nullptr;
Release g_hostRelease = nullptr;

// Size 0 becomes 1, so a zero request still gets its own block.
void* allocate(size_t size) { return std::malloc(size ? size : 1); }

void* resize(void* block, size_t size) {
  // A null block goes to realloc, which then allocates.
  if (block && !__sanitizer_get_ownership(block)) return g_hostResize(block, size);
  return std::realloc(block, size ? size : 1);
}

void release(void* block) {
  if (block && !__sanitizer_get_ownership(block))
    g_hostRelease(block);
  else
    std::free(block);
}

}  // namespace

namespace soak {

void routeModuleHeapToTheSanitizer() {
  replay::rebindSlot<Allocate>(QkApiSlot_qvoMallocBase, &allocate);
  // Holds what rebindSlot returns for the slot, and uses it as the host's function.
  g_hostResize = replay::rebindSlot<Resize>(QkApiSlot_qvoReallocBase, &resize);
  g_hostRelease = replay::rebindSlot<Release>(QkApiSlot_qvoFreeBase, &release);
}

}  // namespace soak

#else

namespace soak {

void routeModuleHeapToTheSanitizer() {}

}  // namespace soak

#endif
