// The fake host's memory files: read-only handles over a caller's buffer,
// which must outlive them, in the same handle table as files by path.
#include <mutex>

#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

qvoFile fileOpenFromMemory(void* buffer, int32_t length) {
  // Decoding threads open memory files while the engine thread opens others.
  const std::lock_guard<std::recursive_mutex> guard(FakeHost::get().lock);
  if (!buffer || length < 0) {
    FakeHost::get().fileError = kFileErrorParam;
    return 0;
  }
  OpenFile file;
  file.path = "<memory>";
  file.canRead = true;
  file.memory = static_cast<const char*>(buffer);
  file.memoryLength = size_t(length);
  return addOpenFile(file);
}

}  // namespace

void addMemoryFileFunctions(std::map<std::string, void*>& functions) {
  functions["qvoFileOpenFromMemory"] = reinterpret_cast<void*>(fileOpenFromMemory);
}

}  // namespace qkfake
