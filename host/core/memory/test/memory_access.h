// What tests read of the memory subsystem beyond its face: the heaps' total
// and the loader heap's state.
#pragma once

#include "host/core/memory/memory.h"
#include "host/core/memory/memory_internal.h"

struct qvoMemoryTestAccess {
  // Bytes of all heaps created since the Memory subsystem started.
  static int64_t TotalHeapBytes() { return qvoMemoryState().totalHeapBytes; }
  // The loader heap's state.
  static qvoDlState* LoaderHeap() { return qvoMemoryState().loaderHeap; }
};
