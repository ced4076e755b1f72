/*
 * Serves the host's qvoMemoryGetErrorString from one process-wide string. Tests write it through
 * memoryErrorText, and resetMemoryErrors empties it back to "".
 */
#include "module/engine/test/fake_host_memory_errors.h"

#include "module/engine/test/fake_host_internal.h"

namespace qkfake {

namespace {
const char* memoryGetErrorString() { return memoryErrorText().c_str(); }
}  // namespace

std::string& memoryErrorText() {
  static auto* text = new std::string;
  return *text;
}

void addMemoryErrorFunctions(std::map<std::string, void*>& functions) {
  functions["qvoMemoryGetErrorString"] = reinterpret_cast<void*>(memoryGetErrorString);
}

void resetMemoryErrors() { memoryErrorText().clear(); }

}  // namespace qkfake
