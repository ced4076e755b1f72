// The hash-table and list macros of the framework's tables: blocks from the
// run-time layer, and a table that cannot grow ends the process (-1).
// Include this header, never uthash.h or utlist.h directly.
#pragma once

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_memory.h"

#define uthash_malloc(size) qkcrt::malloc(size)
#define uthash_free(block, size) qkcrt::free(block)
#define uthash_fatal(message) scene2d::ccOutOfMemory(message)

#include <uthash.h>
#include <utlist.h>
