/*
 * Gives the abstract bucket selector its out-of-line virtual destructor.
 */
#include "module/engine/util/mem_bucket_selector.h"

CQkMemBucketSelector::~CQkMemBucketSelector() = default;
