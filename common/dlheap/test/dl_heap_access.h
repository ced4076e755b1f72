// What tests read of a heap's state beyond its face.
#pragma once

#include "common/dlheap/dl_heap.h"

// The extension chunks the heap holds.
inline int qvoDlExtensionCount(const qvoDlState* state) {
  int count = 0;
  for (const qvoDlExtension* e = state->extensions; e; e = e->next) ++count;
  return count;
}
