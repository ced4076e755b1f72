/*
 * Records every path passed to qvoFileDelete in a shared list, then erases that path from the
 * fake's in-memory files. A missing path sets fileError to not-found (4) and returns 1.
 */
#include "module/engine/test/fake_host_file_delete.h"

#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

constexpr int32_t kNotFound = 4;

int32_t fileDelete(const char* path) {
  fileDeletes().push_back(path);
  if (!FakeHost::get().files.erase(path)) {
    FakeHost::get().fileError = kNotFound;
    return 1;
  }
  return 0;
}

}  // namespace

std::vector<std::string>& fileDeletes() {
  static std::vector<std::string>* const paths = new std::vector<std::string>;
  return *paths;
}

void resetFileDeletes() { fileDeletes().clear(); }

void addFileDeleteFunctions(std::map<std::string, void*>& functions) {
  functions["qvoFileDelete"] = reinterpret_cast<void*>(fileDelete);
}

}  // namespace qkfake
