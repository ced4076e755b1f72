#include "module/framework/base/cc_memory.h"


#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace scene2d {

void* ccAllocate(size_t size) {
  void* block = qkcrt::malloc(size);
  if (!block) ccOutOfMemory("allocation");
  return block;
}

void* ccReallocate(void* block, size_t size) {
  void* moved = qkcrt::realloc(block, size);
  if (!moved) ccOutOfMemory("growth");
  return moved;
}

void ccFree(void* block) { qkcrt::free(block); }

void ccOutOfMemory(const char* what) {
  char line[96];
  qkcrt::snprintf(line, sizeof line, "scene2d: out of memory (%s)\n", what);
  qkapi::qvoDebugOutputString(line);
  qkcrt::exit(-1);
  // The host's exit does not come back; a host that returns must not see
  // the framework go on without its block.
  __builtin_trap();
}

}  // namespace scene2d
