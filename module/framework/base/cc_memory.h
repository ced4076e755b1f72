// Framework memory. Every framework block comes from the run-time layer's
// allocator, so it lives on the host's heaps; nothing global is replaced.
// The framework cannot go on without a block it asked for, so running out
// of memory ends the process with status -1.
#pragma once

#include <cstddef>

namespace scene2d {

void* ccAllocate(size_t size);
void* ccReallocate(void* block, size_t size);
void ccFree(void* block);

[[noreturn]] void ccOutOfMemory(const char* what);

}  // namespace scene2d
