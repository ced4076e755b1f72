// What tests read of the memory buckets beyond their face.
#pragma once

#include "module/engine/util/mem_buckets.h"

// The current selector.
CQkMemBucketSelector* QkMemGetSelector();
// "System" while the layer is installed, else null.
CQkMemBucket* QkMemSystemBucket();
