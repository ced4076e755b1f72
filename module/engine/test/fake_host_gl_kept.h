// The ES 2.0 contexts the fake host's GL mode keeps between starts that
// ask for it. Making a context is most of what a GL start costs (a third of
// a second under AddressSanitizer), and a test process makes one a case;
// a kept context comes back as a new one would: no objects, every state
// the module can set at GL's defaults, its pbuffer cleared to zeros. After
// each reset its state is compared with what it held when it was new; a
// context that differs is destroyed, not kept.
#pragma once

#include <cstdint>

namespace qkfake::kept {

// Makes the context kept for that depth current on a kept pbuffer of that
// size, cleared, with the viewport and scissor box a first make-current
// gives; false when no context of that depth is kept alive on `display`.
bool take(void* display, int32_t depthBits, int32_t width, int32_t height, void*& config, void*& surface,
          void*& context);
// Keeps `context`, just made and current on `surface`, untouched yet.
void keep(void* display, void* config, void* context, void* surface, int32_t depthBits);
// Resets the kept `context` and lets go of it (nothing current after);
// false when it is no kept context (or no longer alive), so that the
// caller ends it the usual way.
bool park(void* display, void* context);
// The display was terminated: what was kept went with it.
void forget();

}  // namespace qkfake::kept
