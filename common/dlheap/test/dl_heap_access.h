// What tests read of a heap's state beyond its face.
#pragma once

#include "common/dlheap/dl_heap.h"

int qvoDlExtensionCount(const qvoDlState* state);
