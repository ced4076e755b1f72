// The game's memory, in the sanitizer build, from the sanitizer's heap.
#pragma once

namespace soak {

// The module's heap functions (the host's base heap) are bound to the C
// heap, which AddressSanitizer watches: a block freed and then used is
// found where it is used, not frames later where its reuse shows. Blocks
// the host's heap gave before this call go back to it. Without the
// sanitizer it does nothing: the game keeps the host's heap, as shipped.
void routeModuleHeapToTheSanitizer();

}  // namespace soak
