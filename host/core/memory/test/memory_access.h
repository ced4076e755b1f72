// What tests read of the memory subsystem beyond its face: the heaps' total
// and the loader heap's state.
#pragma once

#include "host/core/memory/memory.h"
#include "host/core/memory/memory_internal.h"

// Bytes of all heaps created since the Memory subsystem started, for the
// loader's out-of-memory message.
int64_t qvoMemoryTotalHeapBytes();

// The loader heap's state.
qvoDlState* qvoLoaderHeapState();
